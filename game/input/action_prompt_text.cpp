/*
 * Shows a prompt whose tokens ControllerIconMapping turns into icons. Enabling finds the text
 * component and subscribes to device and language changes, both of which lead to Refresh.
 * Disabling drops the subscriptions; enabling again adds them anew and refreshes, which catches up
 * on changes missed meanwhile.
 */
#include "game/input/action_prompt_text.h"

#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/host/global_managers.h"
#include "game/input/controller_icon_mapping.h"
#include "game/input/input_manager.h"

PF_REGISTER_TYPE(ActionPromptText, "Project.ActionPromptText", engine::Component)

void ActionPromptText::DeclareFields(engine::Fields<ActionPromptText>& f) {
  f.Add("m_Text", &ActionPromptText::m_Text).Add("m_LocalizationTerm", &ActionPromptText::m_LocalizationTerm);
}

void ActionPromptText::OnEnable() {
  m_UIText = GetComponent<engine::InlineSpriteText>();
  m_Subscriptions.Add(GlobalManagers::inputManager(), &InputManager::onChangeInputDevice, [this] { Refresh(); });
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, [this] { Refresh(); });
  Refresh();
}

void ActionPromptText::OnDisable() { m_Subscriptions.Clear(); }

void ActionPromptText::Refresh() {
  engine::InlineSpriteText* text = m_UIText.Get();
  if (!text) return;
  // Before the input is set up the tokens can't be answered: nothing shows yet.
  InputManager* input = GlobalManagers::inputManager();
  if (!input || !input->inputPlayer()) {
    text->SetText("");
    return;
  }
  // Each refresh starts from the authored text, not from what is displayed, because the displayed
  // text no longer holds the tokens once they are replaced.
  std::string formatted = m_Text;
  if (!m_LocalizationTerm.empty()) engine::LocalizationService::TryGetTranslation(m_LocalizationTerm, formatted);
  ControllerIconMapping::FormatAction(formatted, text);
}
