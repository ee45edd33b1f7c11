#pragma once
// ActionPromptText: a text with action tokens ("Hold {action:Interact} to grab") on a text with
// inline sprites, formatted again whenever the device in use changes, so the token shows the
// button of the controller in hand. The text is the translation of `m_LocalizationTerm` (the
// authored `m_Text` when it has no term), taken again when the language changes.

#include <string>

#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class InlineSpriteText;
}  // namespace engine

class ActionPromptText : public engine::Component {
  PF_OBJECT(ActionPromptText, engine::Component)

 public:
  static void DeclareFields(engine::Fields<ActionPromptText>& f);
  void Refresh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string m_Text;  // the authored text, tokens and all
  std::string m_LocalizationTerm;  // the term of the text; `m_Text` when empty
  engine::Ref<engine::InlineSpriteText> m_UIText;
  engine::Subscriptions m_Subscriptions{this};
};
