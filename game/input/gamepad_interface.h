#pragma once
// GamepadInterface: the interaction prompt an actor shows while the gamepad cursor is in use and
// the player stands (or is about to stand) next to it: the icon of the bound action's button on
// the controller in use. The input manager keeps the enabled prompts, chooses the one in front of
// the player and routes the interact press and release to it, which start and end the actor's
// gamepad interaction.

#include <string>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/input/controller_icons.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "game/input/gamepad_interaction.h"

namespace engine {
template <class C>
class Fields;
class SpriteRenderer;
}  // namespace engine
struct ActorTransaction;
class SpriteFading;

class GamepadInterface : public engine::Component {
  PF_OBJECT(GamepadInterface, engine::Component)

 public:
  // The fade speed of the fader a prompt gets when its sprite has none authored: 99 % of the way
  // in a sixth of a second.
  static constexpr float kFadeSpeed = 6;

  std::string actionName = "Interact";
  engine::InputElementType actionType = engine::InputElementType::Button;

  static void DeclareFields(engine::Fields<GamepadInterface>& f);

  // Binds the prompt to its actor: a component implementing GamepadInteractionActor (the actor
  // does this when it is made).
  void Setup(engine::Component* actor);
  GamepadInteractionActor* actor() const;
  void SetInteractable(bool interactable);
  bool interactable() const { return m_Interactable; }
  bool interactionEnabled() const { return m_InteractionEnabled; }
  bool canInteract() const { return m_CanInteract; }
  bool interacting() const { return m_Interacting; }
  // Fades the sprite in or out (its fader starts only when the wish changes).
  void InteractVisible(bool visible);
  // How far the prompt is shown, 0 to 1: the sprite's alpha against its full alpha, or, without a
  // sprite, 1 while it is shown.
  float visibility() const;
  SpriteFading* spriteFader() const;

  void ScaleWithScreenSize();
  virtual void UpdateLocalization();
  void DoInteractButtonDown();
  void DoInteractButtonUp();
  void CancelInteraction();
  void CheckForPlayerProximity();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void VerifyInputMode();
  void OnChangeInputDevice();
  void EnableInteraction();
  void DisableInteraction();
  bool NearCell(const engine::RectInt& rect, engine::Vector2Int cell) const;

  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Ref<SpriteFading> m_SpriteFader;
  float m_InteractionDistance = 1.1f;
  float m_ScreenScaleSize = 6;
  engine::Ref<engine::Component> m_Actor;
  bool m_Interactable = true;
  bool m_InteractionEnabled = false;
  bool m_CanInteract = false;
  bool m_Interacting = false;
  engine::Vector3 m_BaseScale = engine::Vector3::one();
  bool m_Visible = false;
  // The late map changes and input device changes while enabled; the moves that start while the
  // joystick is the cursor.
  engine::Subscriptions m_Subscriptions{this};
  engine::Subscriptions m_TransactionSubscriptions{this};
};
