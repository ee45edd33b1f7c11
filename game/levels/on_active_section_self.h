#pragma once
// OnActiveSectionSelf: raises designer events when its level section becomes active (after a
// delay) and when it stops being so, a limited number of times. Its remaining activations are
// saved with the level, so a section's one-time event stays spent after a reload.

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"

class OnActiveSectionSelf : public engine::Component {
  PF_OBJECT(OnActiveSectionSelf, engine::Component)

 public:
  struct OnActiveSectionSelfState {
    int activationsRemaining = -1;
  };

  // -1: unlimited.
  int activationsRemaining = -1;
  // Seconds of game time between the section becoming active and the enter event.
  float delay = 0;
  engine::SceneEvent onActiveSectionSelf;
  engine::SceneEvent onLeaveActiveSectionSelf;

  // The section among its parents, else the section of a side among its parents, else the section
  // of the registered handle named after its scene.
  void LocateLevelSection();
  void OnActiveSectionChange();
  LevelSection* levelSection() const { return m_LevelSection.Get(); }
  bool active() const { return m_Active; }

  OnActiveSectionSelfState CaptureState() const { return {activationsRemaining}; }
  void RestoreState(const OnActiveSectionSelfState& state) { activationsRemaining = state.activationsRemaining; }

  static void DeclareFields(engine::Fields<OnActiveSectionSelf>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine RaiseAfterDelay();

  engine::Ref<LevelSection> m_LevelSection;
  bool m_Active = false;
  engine::Subscriptions m_Subscriptions{this};
};
