/*
 * Mirrors a parent side's active flag onto this object, through a subscription made at start and
 * renewed by each call to UpdateComponents.
 */
#include "game/levels/only_active_with_level_section_side.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_section_side.h"

PF_REGISTER_TYPE(OnlyActiveWithLevelSectionSide, "Project.OnlyActiveWithLevelSectionSide", engine::Component)

void OnlyActiveWithLevelSectionSide::UpdateComponents() {
  m_Subscriptions.Clear();
  // Parents only: a side on this very object would be switched off with it and never come back.
  engine::Transform* parent = transform().parent();
  m_LevelSectionSide = parent ? parent->gameObject()->GetComponentInParent<LevelSectionSide>() : nullptr;
  if (LevelSectionSide* side = m_LevelSectionSide.Get()) {
    m_Subscriptions.Add(side->onChangeActiveState, [this] { OnChangeActiveSide(); });
    // The side reports changes only, so its present state is applied here.
    OnChangeActiveSide();
  }
}

void OnlyActiveWithLevelSectionSide::OnChangeActiveSide() {
  if (LevelSectionSide* side = m_LevelSectionSide.Get()) gameObject()->SetActive(side->active());
}

// Not released on disable: a switched-off object must still hear its side to come back.
void OnlyActiveWithLevelSectionSide::OnDestroy() { m_Subscriptions.Clear(); }
