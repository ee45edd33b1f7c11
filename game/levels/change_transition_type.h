#pragma once
// ChangeTransitionType: lets a scene pick the style of the next screen transitions, when it is
// enabled (unless told not to) or when ChangeType is called.

#include "engine/scene/component.h"
#include "game/levels/screen_transition_type.h"

namespace engine {
template <class C>
class Fields;
}

class ChangeTransitionType : public engine::Component {
  PF_OBJECT(ChangeTransitionType, engine::Component)

 public:
  bool autoWhenEnabled = true;
  // Apply even while the manager host is not playing.
  bool ignoreIsPlaying = false;

  ScreenTransitionType screenTransitionType() const { return m_ScreenTransitionType; }
  void SetScreenTransitionType(ScreenTransitionType type) { m_ScreenTransitionType = type; }
  // Gives the level manager's transition this component's style.
  void ChangeType();

  static void DeclareFields(engine::Fields<ChangeTransitionType>& f);

 protected:
  void OnEnable() override;

 private:
  ScreenTransitionType m_ScreenTransitionType = ScreenTransitionType::Diamond;
};
