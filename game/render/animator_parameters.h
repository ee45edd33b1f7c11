#pragma once
// AnimatorParameters: the named float, bool and trigger values a sprite animator reads.
// Interim: the sprite animator comes with the player animation; until then this holds the values
// faders and helpers write, so the animator can take them over by name.

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/component.h"

class AnimatorParameters : public engine::Component {
  PF_OBJECT(AnimatorParameters, engine::Component)

 public:
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value) { m_Floats[std::string(name)] = value; }
  bool GetBool(std::string_view name) const;
  void SetBool(std::string_view name, bool value) { m_Bools[std::string(name)] = value; }
  void SetTrigger(std::string_view name) { ++m_Triggers[std::string(name)]; }
  // How often the trigger was fired.
  int TriggerCount(std::string_view name) const;
  // Applies the values now rather than at the next frame step (nothing to apply yet).
  void Advance(float seconds) { m_AdvancedSeconds += seconds; }
  float advancedSeconds() const { return m_AdvancedSeconds; }

 private:
  std::unordered_map<std::string, float> m_Floats;
  std::unordered_map<std::string, bool> m_Bools;
  std::unordered_map<std::string, int> m_Triggers;
  float m_AdvancedSeconds = 0;
};
