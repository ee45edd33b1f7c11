/*
 * Runs a countdown that starts from an override or a default and makes the hint available at zero
 * or below. A static list of the enabled instances lets the hint system find a description by its
 * section name.
 */
#include "game/story/hint_paper_step_description.h"

#include <cmath>

#include "engine/serialize/reflect.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"

PF_REGISTER_TYPE(HintPaperStepDescription, "Project.HintPaperStepDescription", engine::Component)

void HintPointState::DeclareFields(engine::Fields<HintPointState>& f) {
  f.Add("pointIndex", &HintPointState::pointIndex).Add("pointOffset", &HintPointState::pointOffset);
}

void HintPaperStep::DeclareFields(engine::Fields<HintPaperStep>& f) {
  f.Add("pointStates", &HintPaperStep::pointStates);
}

void HintStep::DeclareFields(engine::Fields<HintStep>& f) { f.Add("paperSteps", &HintStep::paperSteps); }

void HintPaperStepDescription::DeclareFields(engine::Fields<HintPaperStepDescription>& f) {
  f.Add("m_HintSteps", &HintPaperStepDescription::m_HintSteps)
      .Add("m_WaitTimeOverride", &HintPaperStepDescription::m_WaitTimeOverride)
      .Add("m_SectionName", &HintPaperStepDescription::m_SectionName);
}

// The list holds plain pointers in the order of enabling, so OnDisable has to take each one out
// again.
void HintPaperStepDescription::OnEnable() { s_Enabled.push_back(this); }

void HintPaperStepDescription::OnDisable() { std::erase(s_Enabled, this); }

float HintPaperStepDescription::WaitTime(float defaultDelay) const {
  // The initial -1 means no override, giving 420 with the default argument. An override of 0
  // counts, and makes the hint available from waking.
  return m_WaitTimeOverride >= 0 ? m_WaitTimeOverride : defaultDelay;
}

bool HintPaperStepDescription::isVisible() const {
  GameManager* game = GlobalManagers::WhilePlaying<GameManager>();
  return (game && game->hintsAlwaysAvailable()) || m_RemainingTime <= 0;
}

void HintPaperStepDescription::ConsumeTime(float seconds) {
  // A frame time that is not a number must not hold the hint back for ever.
  if (std::isfinite(seconds) && seconds > 0) m_RemainingTime -= seconds;
}
