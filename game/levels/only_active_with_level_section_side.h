#pragma once
// OnlyActiveWithLevelSectionSide: keeps its scene object active exactly while the nearest level
// section side among its parents is active.

#include "engine/base/subscriptions.h"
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
  engine::Ref<LevelSectionSide> m_LevelSectionSide;
  engine::Subscriptions m_Subscriptions{this};
};
