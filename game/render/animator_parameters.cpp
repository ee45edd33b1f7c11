/*
 * Looks values up by exact name; a name that was never set reads as 0, false or a count of 0, and
 * the lookup adds no entry for it.
 */
#include "game/render/animator_parameters.h"

PF_DEFINE_TYPE(AnimatorParameters, "Project.AnimatorParameters", engine::Component)

float AnimatorParameters::GetFloat(std::string_view name) const {
  auto it = m_Floats.find(std::string(name));
  return it == m_Floats.end() ? 0.0f : it->second;
}

bool AnimatorParameters::GetBool(std::string_view name) const {
  auto it = m_Bools.find(std::string(name));
  return it != m_Bools.end() && it->second;
}

int AnimatorParameters::TriggerCount(std::string_view name) const {
  auto it = m_Triggers.find(std::string(name));
  return it == m_Triggers.end() ? 0 : it->second;
}
