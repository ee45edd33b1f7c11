/*
 * Decides when an actor's button prompt shows and passes the interact press on to that actor.
 * CheckForPlayerProximity runs on events (map changes, device changes, starting moves) and enters
 * the prompt in the input manager's list or takes it out. Update then decides each frame whether a
 * listed prompt is the selected one and may show, and fades it accordingly. That answer,
 * m_CanInteract, gates the press; an accepted press leaves m_Interacting set until it is released
 * or cancelled.
 */
#include "game/input/gamepad_interface.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/fading/sprite_fading.h"
#include "game/host/global_managers.h"
#include "game/input/controller_icon_mapping.h"
#include "game/input/input_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_transactions.h"
#include "game/paper/paper_links.h"

PF_REGISTER_TYPE(GamepadInterface, "Project.GamepadInterface", engine::Component)

void GamepadInterface::DeclareFields(engine::Fields<GamepadInterface>& f) {
  f.Add("actionName", &GamepadInterface::actionName)
      .Add("actionType", &GamepadInterface::actionType)
      .Add("m_SpriteRenderer", &GamepadInterface::m_SpriteRenderer)
      .Add("m_SpriteFader", &GamepadInterface::m_SpriteFader)
      .Add("m_InteractionDistance", &GamepadInterface::m_InteractionDistance)
      .Add("m_ScreenScaleSize", &GamepadInterface::m_ScreenScaleSize)
      .Add("m_Interactable", &GamepadInterface::m_Interactable);
}

void GamepadInterface::Setup(engine::Component* actor) {
  // The interface isn't a component itself, so the reference is stored as a component and actor()
  // casts it again on each call. Checking here reports a wrong binding once, with the object's
  // name. Null unbinds without a warning.
  if (actor && !dynamic_cast<GamepadInteractionActor*>(actor)) {
    engine::Log::Warning("Gamepad prompt on '{0}': its actor gives no interaction to bind", gameObject()->Name());
    actor = nullptr;
  }
  m_Actor = actor;
}

GamepadInteractionActor* GamepadInterface::actor() const {
  return dynamic_cast<GamepadInteractionActor*>(m_Actor.Get());
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void GamepadInterface::Awake() {
  VerifyInputMode();
  UpdateLocalization();
  engine::SpriteRenderer* sprite = m_SpriteRenderer.Get();
  if (!sprite) return;
  // Taken before any scaling: ScaleWithScreenSize multiplies this authored scale each time, so its
  // factors don't pile up from frame to frame.
  m_BaseScale = sprite->transform().localScale;
  // A sprite authored without a fader gets one; it takes the sprite's alpha as its full one.
  if (!m_SpriteFader) m_SpriteFader = engine::Ref<SpriteFading>(sprite->gameObject()->GetComponent<SpriteFading>());
  if (!m_SpriteFader) {
    SpriteFading* fader = sprite->gameObject()->AddComponent<SpriteFading>();
    fader->fadeSpeed = kFadeSpeed;
    m_SpriteFader = engine::Ref<SpriteFading>(fader);
  }
}

// The prompt starts hidden, once every fader on its objects has taken its sprite's full alpha.
void GamepadInterface::Start() {
  if (SpriteFading* fader = m_SpriteFader.Get()) fader->SnapOut();
}

void GamepadInterface::OnEnable() {
  m_Subscriptions.Add(GlobalManagers::mapManager(), &MapManager::onLateMapChanged,
                      [this] { CheckForPlayerProximity(); });
  m_Subscriptions.Add(GlobalManagers::inputManager(), &InputManager::onChangeInputDevice,
                      [this] { OnChangeInputDevice(); });
  CheckForPlayerProximity();
}

void GamepadInterface::OnDisable() {
  m_Subscriptions.Clear();
  m_TransactionSubscriptions.Clear();
  // Cancels a running press and takes this prompt out of the input manager's list, so that the
  // manager doesn't go on choosing a disabled prompt.
  DisableInteraction();
}

void GamepadInterface::VerifyInputMode() {
  InputManager* input = GlobalManagers::inputManager();
  MapManager* map = GlobalManagers::mapManager();
  MapTransactions* transactions = map ? map->mapTransactions() : nullptr;
  if (input && input->isUsingJoystickAsCursor()) {
    CheckForPlayerProximity();
    // This runs again on each device change; the Empty test keeps the handler from being added
    // twice.
    if (transactions && m_TransactionSubscriptions.Empty()) {
      // Every move that starts may be the player's; the check looks the player's up itself.
      m_TransactionSubscriptions.Add(transactions->onStartActorTransaction,
                                     [this](ActorTransaction*) { CheckForPlayerProximity(); });
    }
    return;
  }
  DisableInteraction();
  m_TransactionSubscriptions.Clear();
}

void GamepadInterface::OnChangeInputDevice() {
  VerifyInputMode();
  UpdateLocalization();
  CheckForPlayerProximity();
}

void GamepadInterface::UpdateLocalization() {
  if (engine::SpriteRenderer* sprite = m_SpriteRenderer.Get())
    sprite->SetSprite(ControllerIconMapping::GetSpriteOfAction(actionName, actionType));
}

void GamepadInterface::SetInteractable(bool interactable) {
  m_Interactable = interactable;
  if (!interactable) DisableInteraction();
}

// ---- Proximity ----------------------------------------------------------------------------------

bool GamepadInterface::NearCell(const engine::RectInt& rect, engine::Vector2Int cell) const {
  // The far edges are excluded, so a rect of zero width or height is near nothing. With a distance
  // of 1.1 a straight neighbour (1) is near, while a diagonal one (about 1.41) is not.
  for (int x = rect.x; x < rect.x + rect.width; ++x)
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
      const float dx = float(x - cell.x), dy = float(y - cell.y);
      if (std::sqrt(dx * dx + dy * dy) < m_InteractionDistance) return true;
    }
  return false;
}

// Has three outcomes: enable, disable, or leave the state as it is. The last applies without an
// actor or input manager, when the joystick isn't the cursor (VerifyInputMode disables the prompt
// on that change), and while the player moves this actor.
void GamepadInterface::CheckForPlayerProximity() {
  if (!m_Interactable) {
    DisableInteraction();
    return;
  }
  GamepadInteractionActor* a = actor();
  InputManager* input = GlobalManagers::inputManager();
  if (!a || !input || !input->isUsingJoystickAsCursor()) return;
  const GamepadInteractionPlayer* player = GamepadInteractionPlayer::Bound();
  // The player and the actor must share the same quarter turn; being close in cells is not enough.
  if (!player || !player->hasPlayer() || a->isCoveredByFold() ||
      player->playerRotationRounded() != a->rotationRounded()) {
    DisableInteraction();
    return;
  }
  const engine::RectInt rect = a->GetWorldCollisionsRect();
  if (!NearCell(rect, player->playerCell())) {
    DisableInteraction();
    return;
  }
  GamepadPlayerTransaction move;
  if (!player->FindPlayerTransaction(move)) {
    EnableInteraction();
    return;
  }
  // A push or pull of this very actor keeps things as they are.
  if (move.multipleActor == a) return;
  // During a move both the player's cell and the target cell must be near. A step away from the
  // actor therefore disables the prompt as the move starts, not when it ends.
  if (NearCell(rect, move.targetCell))
    EnableInteraction();
  else
    DisableInteraction();
}

void GamepadInterface::EnableInteraction() {
  if (m_InteractionEnabled) return;
  m_Interacting = false;
  m_InteractionEnabled = true;
  if (InputManager* input = GlobalManagers::inputManager()) input->AddGamepadInterface(this);
}

void GamepadInterface::DisableInteraction() {
  if (!m_InteractionEnabled) return;
  // Must come before the flags are cleared: CancelInteraction does nothing once m_Interacting is
  // false, and the actor would never hear that its interaction ended.
  CancelInteraction();
  m_InteractionEnabled = false;
  m_CanInteract = false;
  m_Interacting = false;
  if (InputManager* input = GlobalManagers::inputManager()) input->RemoveGamepadInterface(this);
}

// ---- Frame --------------------------------------------------------------------------------------

void GamepadInterface::InteractVisible(bool visible) {
  if (visible == m_Visible) return;
  // Recorded even without a fader, since visibility() then falls back to this flag.
  m_Visible = visible;
  SpriteFading* fader = m_SpriteFader.Get();
  if (!fader) return;
  if (visible)
    fader->FadeIn();
  else
    fader->FadeOut();
}

SpriteFading* GamepadInterface::spriteFader() const { return m_SpriteFader.Get(); }

float GamepadInterface::visibility() const {
  const SpriteFading* fader = m_SpriteFader.Get();
  const engine::SpriteRenderer* sprite = fader ? fader->spriteRenderer() : nullptr;
  if (!sprite) return m_Visible ? 1.0f : 0.0f;
  // Guards the division below against a sprite whose full alpha is zero. Otherwise the share is
  // relative: alpha 0.4 of a full 0.8 gives 0.5.
  if (!(fader->defaultAlpha > 0)) return 0.0f;
  return std::clamp(sprite->color.a / fader->defaultAlpha, 0.0f, 1.0f);
}

void GamepadInterface::Update() {
  InputManager* input = GlobalManagers::inputManager();
  GamepadInteractionActor* a = actor();
  const GamepadInteractionPlayer* player = GamepadInteractionPlayer::Bound();
  // Being enabled only makes the prompt a candidate; the input manager's selection picks among
  // those near the player. The null tests stand before the calls that need them.
  const bool show = m_InteractionEnabled && a && !a->isCoveredByFold() && input &&
                    input->IsGamepadInterfaceSelected(this) && player && player->canInteract();
  InteractVisible(show);
  m_CanInteract = show;
  if (show) ScaleWithScreenSize();
}

void GamepadInterface::ScaleWithScreenSize() {
  engine::Camera* camera = PaperLinks::PlayerCamera();
  engine::SpriteRenderer* sprite = m_SpriteRenderer.Get();
  const float width = float(engine::Screen::width());
  // Written as "not greater than zero" so that NaN is refused along with zero and negative sizes.
  if (!camera || !sprite || !(width > 0) || !(m_ScreenScaleSize > 0)) return;
  // The factor follows the camera size and the screen's height over its width. With an
  // orthographic size of 5 on 1920 x 1080 and a scale size of 6: 10 / 1920 * 1080 / 6 = 0.9375. A
  // narrower screen gives a larger prompt.
  const float s = (2 * camera->orthographicSize / width) * float(engine::Screen::height()) / m_ScreenScaleSize;
  sprite->transform().localScale = m_BaseScale * s;
}

// ---- Interaction --------------------------------------------------------------------------------

void GamepadInterface::DoInteractButtonDown() {
  GamepadInteractionActor* a = actor();
  if (!m_CanInteract || !a || a->hasTransaction()) return;
  a->OnJoyInteractStart();
  m_Interacting = true;
}

void GamepadInterface::DoInteractButtonUp() {
  // A release counts only after a press the actor accepted, so one whose press was refused, or
  // already cancelled, is dropped.
  if (!m_Interacting) return;
  m_Interacting = false;
  if (GamepadInteractionActor* a = actor()) a->OnJoyInteractEnd();
}

void GamepadInterface::CancelInteraction() {
  if (!m_Interacting) return;
  // Cleared before the actor is told: if its handler disables the prompt, the nested cancel finds
  // nothing left to do.
  m_Interacting = false;
  if (GamepadInteractionActor* a = actor()) a->OnJoyInteractCancel();
}
