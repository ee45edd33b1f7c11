// The paper's hooks filled from the managers built on top of it: the map (dirty areas, the late
// update), the player (the fold lock, folding allowed, pause, camera) and the input (the cursor
// and the selected handle). This is the first folder that sees all three; the binding installs
// itself when the program starts and asks the host for each manager at every call, so it
// follows managers that come and go with play (and keeps the defaults while one is missing).

#include "game/actors/player_manager.h"
#include "game/input/input_manager.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_hooks.h"

namespace {

class ManagerPaperHooks : public PaperHooks {
 public:
  void SetMapDirty(const MathUtils::SimpleRectInt& rect, bool extend) override {
    if (MapManager* map = GlobalManagers::mapManager()) map->SetMapDirty(rect, extend);
  }
  void UpdateMapNow() override {
    if (MapManager* map = GlobalManagers::mapManager()) map->LateUpdate();
  }
  bool canFoldInteract() override {
    PlayerManager* player = GlobalManagers::playerManager();
    if (!player) return true;
    // Holding a fold (and the tutorial's movement lock) does not stop folding.
    const PlayerLocksFlags others = player->locks() & ~(PlayerLocksFlags::DraggingFold | PlayerLocksFlags::TutorialMovementLock);
    return others == PlayerLocksFlags::None;
  }
  bool isPaused() override {
    PlayerManager* player = GlobalManagers::playerManager();
    return player && (player->locks() & PlayerLocksFlags::Paused) != PlayerLocksFlags::None;
  }
  void SetDraggingFoldLock(bool locked) override {
    PlayerManager* player = GlobalManagers::playerManager();
    if (!player) return;
    if (locked) player->Lock(PlayerLocksFlags::DraggingFold);
    else player->Unlock(PlayerLocksFlags::DraggingFold);
  }
  engine::Camera* playerCamera() override {
    PlayerManager* player = GlobalManagers::playerManager();
    if (engine::Camera* camera = player ? player->camera() : nullptr) return camera;
    return PaperHooks::playerCamera();
  }
  PaperHandle* selectedPaperHandle() override {
    InputManager* input = GlobalManagers::inputManager();
    return input ? input->selectedPaperHandle() : nullptr;
  }
  engine::Vector2 cursorScreenPosition() override {
    InputManager* input = GlobalManagers::inputManager();
    return input ? input->cursorScreenPosition() : PaperHooks::cursorScreenPosition();
  }
};

ManagerPaperHooks s_Hooks;
[[maybe_unused]] const bool s_Installed = (PaperHooks::Install(&s_Hooks), true);

}  // namespace
