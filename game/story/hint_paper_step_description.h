#pragma once
// HintPaperStepDescription: the hint of one solvable part of a level: the fold offsets of every
// paper point at each step of its solution, and how long the player must be stuck there before
// the hint is offered. The wait starts when the description wakes and only runs down through
// ConsumeTime (the HUD calls it with the frame's scaled time while this is the active section's
// description and hints are shown); once it has run out the hint stays available for the level.

#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}

struct HintPointState {
  int pointIndex = 0;
  engine::Vector2 pointOffset;
  static void DeclareFields(engine::Fields<HintPointState>& f);
};

struct HintPaperStep {
  std::vector<HintPointState> pointStates;
  static void DeclareFields(engine::Fields<HintPaperStep>& f);
};

struct HintStep {
  std::vector<HintPaperStep> paperSteps;
  static void DeclareFields(engine::Fields<HintStep>& f);
};

class HintPaperStepDescription : public engine::Component {
  PF_OBJECT(HintPaperStepDescription, engine::Component)

 public:
  // The menu's default wait, seconds, for a description without an override.
  static constexpr float kDefaultHintSystemDelay = 420;

  // The override when it is 0 or more, else `defaultDelay` (the menu manager's setting).
  float WaitTime(float defaultDelay = kDefaultHintSystemDelay) const;
  // Offered: the game's "hints always available" setting is on, or the wait has run out.
  bool isVisible() const;
  void ConsumeTime(float seconds);
  float remainingTime() const { return m_RemainingTime; }
  // Restarts the wait from WaitTime(defaultDelay) (what waking does).
  void StartWait(float defaultDelay = kDefaultHintSystemDelay) { m_RemainingTime = WaitTime(defaultDelay); }

  const std::vector<HintStep>& hintSteps() const { return m_HintSteps; }
  // The section scene a description that lives away from its section reference serves ("" for the
  // reference's own); the enabled ones, for finding them by section.
  const std::string& sectionName() const { return m_SectionName; }
  void SetSectionName(std::string name) { m_SectionName = std::move(name); }
  static const std::vector<HintPaperStepDescription*>& enabledDescriptions() { return s_Enabled; }
  void SetWaitTimeOverride(float seconds) { m_WaitTimeOverride = seconds; }

  static void DeclareFields(engine::Fields<HintPaperStepDescription>& f);

 protected:
  void Awake() override { StartWait(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string m_SectionName;
  static inline std::vector<HintPaperStepDescription*> s_Enabled;
  std::vector<HintStep> m_HintSteps;
  float m_WaitTimeOverride = -1;
  float m_RemainingTime = 0;
};
