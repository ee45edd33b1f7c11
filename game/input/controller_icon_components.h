#pragma once
// The small components that put controller icons on screen:
// - InlineTextIconReplacement: on a text with inline sprites, replaces each action token
//   ("{action:Interact}") by the sprite tag of its icon in the controller-icon library, or by
//   "Error" when the library has none.
// - ButtonDisplay: a sprite showing the library's icon of an action, again when the device changes.
// - ControllerIconSpriteAction: the same for a player id, refreshed after every input update,
//   with a picture of its own for an action without an icon.
// - FollowPlayer: an icon of an action that follows the player at an offset.
// - KeyboardInputEvent: a scene event raised when a key goes down.

#include <string>
#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/input/controller_icons.h"
#include "engine/input/key.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class InlineSpriteText;
class SpriteRenderer;
}  // namespace engine

class InlineTextIconReplacement : public engine::Component {
  PF_OBJECT(InlineTextIconReplacement, engine::Component)

 public:
  using Mapping = std::vector<std::pair<std::string, const engine::ControllerIconEntry*>>;

  // The text with its tokens replaced; the UI text's sprite sheet becomes the icons' sheet.
  std::string FormatText(std::string text);
  // Each action named by a token, in order of first appearance, with the library's entry (null
  // when it has none). A token without its "}" runs to the end of the text and ends the scan.
  static void GetMapping(const std::string& text, Mapping& out);

  engine::InlineSpriteText* uiText() const;

 protected:
  void Awake() override;

 private:
  engine::Ref<engine::InlineSpriteText> m_UIText;
};

class ButtonDisplay : public engine::Component {
  PF_OBJECT(ButtonDisplay, engine::Component)

 public:
  std::string actionName = "Interact";
  static void DeclareFields(engine::Fields<ButtonDisplay>& f);
  virtual void UpdateLocalization();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Subscriptions m_Subscriptions{this};
};

class ControllerIconSpriteAction : public engine::Component {
  PF_OBJECT(ControllerIconSpriteAction, engine::Component)

 public:
  int playerId = 0;
  std::string actionName = "Horizontal";
  // The picture for an action without an icon: a sheet's data path and cell; none when empty.
  std::string notFoundSpriteSheet, notFoundSprite;
  static void DeclareFields(engine::Fields<ControllerIconSpriteAction>& f);
  void UpdateUI();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Subscriptions m_Subscriptions{this};
  // The controller the sprite was chosen for: the lookup runs again only when it changes.
  bool m_Chosen = false;
  engine::ControllerType m_ChosenType = engine::ControllerType::Keyboard;
  engine::HardwareFamily m_ChosenFamily = engine::HardwareFamily::Generic;
};

class FollowPlayer : public engine::Component {
  PF_OBJECT(FollowPlayer, engine::Component)

 public:
  std::string actionName;
  engine::InputElementType actionType = engine::InputElementType::Button;
  engine::Vector3 offset;
  static void DeclareFields(engine::Fields<FollowPlayer>& f);
  void Localize();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Subscriptions m_Subscriptions{this};
};

class KeyboardInputEvent : public engine::Component {
  PF_OBJECT(KeyboardInputEvent, engine::Component)

 public:
  engine::Key keyCode = engine::Key::Unknown;
  engine::SceneEvent keyEvent;
  static void DeclareFields(engine::Fields<KeyboardInputEvent>& f);

 protected:
  void Update() override;
};
