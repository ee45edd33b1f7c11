#pragma once
// OnlyActiveWithLevelSectionSide: keeps its scene object active exactly while the nearest level
// section side among its parents is active.

#include "engine/base/event_token.h"
#include "engine/scene/component.h"

class LevelSectionSide;

class OnlyActiveWithLevelSectionSide : public engine::Component {
  PF_OBJECT(OnlyActiveWithLevelSectionSide, engine::Component)

 public:
  // Finds the side again and applies its state.
  void UpdateComponents();
  void OnChangeActiveSide();
  LevelSectionSide* levelSectionSide() const { return m_LevelSectionSide.Get(); }

 protected:
  void Start() override { UpdateComponents(); }
  void OnDestroy() override;

 private:
  void Unsubscribe();

  engine::Ref<LevelSectionSide> m_LevelSectionSide;
  engine::EventToken m_SideToken;
};
