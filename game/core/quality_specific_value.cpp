#include "game/core/quality_specific_value.h"

#include "game/core/game_manager.h"

int32_t CurrentQualityMask() {
  const GameManager* game = GlobalManagers::gameManager();
  if (!game) return 0;
  const int index = game->quality();
  // Outside the flag's 32 bits no level matches.
  return index >= 0 && index < 31 ? int32_t(1) << index : 0;
}
