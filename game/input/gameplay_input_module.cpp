/*
 * Drives the UI's events from the game's input manager: its cursor, axis and interact button give
 * the pointer, move and submit events, while scrolling and the right and middle buttons are read
 * from the raw input. UpdateModule stores the cursor position, which Process then uses to refresh
 * the pointer data before it sends presses, moves, drags and scrolls. The selected object gets its
 * update event first, and if it uses that event, no move or submit follows in the same pass. The
 * repeat timing of moves is carried from pass to pass in members.
 */
#include "game/input/gameplay_input_module.h"

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"

PF_REGISTER_TYPE(GameplayInputModule, "Project.GameplayInputModule", engine::PointerInputModule)

using engine::PointerEventData;
using engine::Vector2;

void GameplayInputModule::DeclareFields(engine::Fields<GameplayInputModule>& f) {
  f.Add("m_InputActionsPerSecond", &GameplayInputModule::m_InputActionsPerSecond)
      .Add("m_RepeatDelay", &GameplayInputModule::m_RepeatDelay)
      .Add("m_ForceModuleActive", &GameplayInputModule::m_ForceModuleActive);
}

bool GameplayInputModule::isPaused() const {
  GameManager* game = GlobalManagers::gameManager();
  return game && game->paused();
}

// ---- Reading the input manager ------------------------------------------------------------------

GameplayInputModule::ButtonState GameplayInputModule::StateForMainMouseButton() {
  InputManager* input = GlobalManagers::inputManager();
  const bool pressed = input && input->cursorPressed();
  const bool released = input && input->cursorReleased();
  // Both must be tested first: a click that starts and ends within one frame would otherwise count
  // as a press alone, and its release would be lost.
  if (pressed && released) return ButtonState::PressedAndReleased;
  if (pressed) return ButtonState::Pressed;
  if (released) return ButtonState::Released;
  return ButtonState::NotChanged;
}

Vector2 GameplayInputModule::GetRawMoveVector() const {
  InputManager* input = GlobalManagers::inputManager();
  return input ? input->uiAxis() : Vector2();
}

// ---- Activation ---------------------------------------------------------------------------------

void GameplayInputModule::UpdateModule() {
  InputManager* input = GlobalManagers::inputManager();
  if (engine::Application::isFocused()) {
    m_LastMousePosition = m_MousePosition;
    if (input) m_MousePosition = input->uiCursorPosition();
    return;
  }
  // Losing the focus ends a drag in progress: its release would never come.
  if (PointerEventData* data = m_HasInputPointerEvent ? GetPointerData(m_InputPointerId) : nullptr;
      data && data->pointerDrag && data->dragging)
    ProcessPress(*data, false, true);
  // m_InputPointerId means something only while this flag is set. Clearing it ends the drag once,
  // not on each update without focus; the next press or release sets it again.
  m_HasInputPointerEvent = false;
}

bool GameplayInputModule::IsModuleSupported() const {
  return m_ForceModuleActive || mousePresent() || engine::Application::isMobilePlatform();
}

bool GameplayInputModule::ShouldActivateModule() const {
  if (!isActiveAndEnabled()) return false;
  // Comes before the input manager is looked up, so a forced module activates even without one.
  if (m_ForceModuleActive) return true;
  InputManager* input = GlobalManagers::inputManager();
  if (!input) return false;
  return input->cursorPressed() || input->interactPressed() ||
         (input->touchPadEnabled() && input->touchPadAnyTouch()) || input->cursorMoved();
}

void GameplayInputModule::ActivateModule() {
  if (!engine::Application::isFocused()) return;
  if (InputManager* input = GlobalManagers::inputManager()) m_MousePosition = input->uiCursorPosition();
  // Both positions start out equal, so the distance the cursor covered before activation doesn't
  // count as movement.
  m_LastMousePosition = m_MousePosition;
  if (engine::EventSystem* system = eventSystem()) {
    engine::GameObject* selected = system->currentSelectedGameObject();
    // Keeps the present selection and falls back to the system's first object only when nothing is
    // selected.
    system->SetSelectedGameObject(selected ? selected : system->firstSelectedGameObject());
  }
}

void GameplayInputModule::DeactivateModule() {
  if (engine::EventSystem* system = eventSystem()) system->SetSelectedGameObject(nullptr);
}

void GameplayInputModule::OnDisable() {
  // Forgets the pointer, so that losing the focus later doesn't end a drag from before the module
  // was disabled.
  m_HasInputPointerEvent = false;
  PointerInputModule::OnDisable();
}

// ---- Processing ---------------------------------------------------------------------------------

void GameplayInputModule::Process() {
  if (!engine::Application::isFocused()) return;
  bool used = SendUpdateEventToSelectedObject();
  if (!isPaused()) {
    ProcessMouseEvent(0);
  } else {
    // While playing, real touches reach the UI only through the manager's cursor.
    InputManager* input = GlobalManagers::inputManager();
    // ProcessTouches always runs here; the mouse path follows only if it returns false and the
    // mouse is the cursor. A gamepad cursor thus sends no pointer events through this branch.
    if (!ProcessTouches() && input && input->isUsingMouseAsCursor()) ProcessMouseEvent(0);
  }
  engine::EventSystem* system = eventSystem();
  if (system && system->sendNavigationEvents && !used) {
    used = SendMoveEventToSelectedObject();
    // Submit is tried only if the move was not used, so one pass never has both of them used.
    if (!used) SendSubmitEventToSelectedObject();
  }
}

PointerEventData& GameplayInputModule::GetMousePointerEventData(int id) {
  (void)id;  // one mouse: the manager's cursor
  bool created = false;
  // This reference stays in use while the other two pointers are created below, so GetOrCreate
  // must not move existing entries.
  PointerEventData& left = GetOrCreate(PointerEventData::kMouseLeftId, created);
  // A new pointer starts at the cursor instead of at its default position, which would look like a
  // jump.
  if (created) left.position = m_MousePosition;
  UpdatePointerRaycast(left, m_MousePosition);
  const engine::InputState* raw = RawInput();
  left.scrollDelta = raw ? raw->MouseScrollDelta() : Vector2();
  left.button = PointerEventData::InputButton::Left;
  // The gamepad cursor starts a drag on its first movement.
  InputManager* input = GlobalManagers::inputManager();
  left.useDragThreshold = !(input && input->isUsingJoystickAsCursor());
  const std::pair<int64_t, PointerEventData::InputButton> others[] = {
      {PointerEventData::kMouseRightId, PointerEventData::InputButton::Right},
      {PointerEventData::kMouseMiddleId, PointerEventData::InputButton::Middle}};
  // The right and middle pointers copy the left one's position and hit, so one raycast serves all
  // three. Reset has to come before the copying, and the copying after the left pointer's update.
  for (auto [otherId, button] : others) {
    PointerEventData& other = GetOrCreate(otherId, created);
    other.Reset();
    other.position = left.position;
    other.delta = left.delta;
    other.scrollDelta = left.scrollDelta;
    other.pointerCurrentRaycast = left.pointerCurrentRaycast;
    other.pointerEnter = left.pointerEnter;
    other.button = button;
  }
  return left;
}

void GameplayInputModule::ProcessMouseEvent(int id) {
  PointerEventData& left = GetMousePointerEventData(id);
  m_CurrentFocusedObject = left.pointerCurrentRaycast.gameObject;
  const ButtonState state = StateForMainMouseButton();
  // PressedAndReleased sets both flags, so a quick click reaches ProcessPress as a press and a
  // release in a single call.
  const bool pressed = state == ButtonState::Pressed || state == ButtonState::PressedAndReleased;
  const bool released = state == ButtonState::Released || state == ButtonState::PressedAndReleased;
  ProcessPress(left, pressed, released);
  // Pressing switches the drag threshold back on; the gamepad cursor keeps it off.
  InputManager* input = GlobalManagers::inputManager();
  if (pressed && input && input->isUsingJoystickAsCursor()) left.useDragThreshold = false;
  // Remembers which pointer acted last, so that UpdateModule can find its drag if the focus is
  // lost.
  if (pressed || released) {
    m_InputPointerId = left.pointerId;
    m_HasInputPointerEvent = true;
  }
  ProcessMove(left);
  if (input && (input->cursorDown() || input->cursorReleased())) ProcessDrag(left);

  const engine::InputState* raw = RawInput();
  const std::pair<int64_t, engine::MouseButton> others[] = {
      {PointerEventData::kMouseRightId, engine::MouseButton::Right},
      {PointerEventData::kMouseMiddleId, engine::MouseButton::Middle}};
  // These pointers were filled by GetMousePointerEventData above. They get presses and releases
  // only; moving and dragging are done by the left pointer alone.
  for (auto [otherId, button] : others)
    if (PointerEventData* other = GetPointerData(otherId); other && raw)
      ProcessPress(*other, raw->GetMouseButtonDown(button), raw->GetMouseButtonUp(button));

  if (!engine::Mathf::Approximately(left.scrollDelta.SqrMagnitude(), 0.0f)) {
    // The handler is looked up from the object under the cursor, not from the selected one, so
    // scrolling works without a selection.
    engine::GameObject* target =
        engine::ExecuteEvents::GetEventHandler<engine::IScrollHandler>(left.pointerCurrentRaycast.gameObject);
    engine::ExecuteEvents::Execute<engine::IScrollHandler>(target,
                                                           [&](engine::IScrollHandler& h) { h.OnScroll(left); });
  }
}

// ---- Selection events ---------------------------------------------------------------------------

bool GameplayInputModule::SendUpdateEventToSelectedObject() {
  engine::EventSystem* system = eventSystem();
  engine::GameObject* selected = system ? system->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  // The event object is shared with the submit event. Without the reset, a used mark left by an
  // earlier send would be returned as this one's answer.
  m_BaseEvent.Reset();
  engine::ExecuteEvents::Execute<engine::IUpdateSelectedHandler>(
      selected, [&](engine::IUpdateSelectedHandler& h) { h.OnUpdateSelected(m_BaseEvent); });
  return m_BaseEvent.used();
}

bool GameplayInputModule::SendMoveEventToSelectedObject() {
  // Unscaled time keeps menu navigation repeating at its normal rate when the game's time is
  // slowed or stopped.
  const double now = engine::Time::unscaledTime();
  const Vector2 v = GetRawMoveVector();
  if (engine::Mathf::Approximately(v.x, 0) && engine::Mathf::Approximately(v.y, 0)) {
    // Back at rest, the count starts over: the next push waits only the short interval since the
    // last move, even in the same direction.
    m_ConsecutiveMoveCount = 0;
    return false;
  }
  const bool sameDirection = Vector2::Dot(v, m_LastMoveVector) > 0;
  // The long delay applies only between the first and second move in one direction. With a delay
  // of 0.5 and 10 actions per second, a held stick that first moves at 0 s moves again just after
  // 0.5 s and then about every 0.1 s. A turn of 90 degrees or more makes the dot product zero or
  // negative, so it waits just 0.1 s.
  const double wait =
      sameDirection && m_ConsecutiveMoveCount == 1 ? double(m_RepeatDelay) : 1.0 / double(m_InputActionsPerSecond);
  if (now <= m_PrevActionTime + wait) return false;
  FillAxisEventData(m_AxisEvent, v, kMoveDeadZone);
  // A push too weak to give a direction sends nothing and resets the count, but leaves the time
  // and vector of the last move alone.
  if (m_AxisEvent.moveDir == engine::MoveDirection::None) {
    m_ConsecutiveMoveCount = 0;
    return false;
  }
  engine::EventSystem* system = eventSystem();
  engine::ExecuteEvents::Execute<engine::IMoveHandler>(system ? system->currentSelectedGameObject() : nullptr,
                                                       [&](engine::IMoveHandler& h) { h.OnMove(m_AxisEvent); });
  // Updated only once a move has gone out, so calls turned away by the wait don't count. The time
  // and vector stored below are what the next call measures against.
  m_ConsecutiveMoveCount = sameDirection ? m_ConsecutiveMoveCount + 1 : 1;
  m_PrevActionTime = now;
  m_LastMoveVector = v;
  return m_AxisEvent.used();
}

bool GameplayInputModule::SendSubmitEventToSelectedObject() {
  engine::EventSystem* system = eventSystem();
  engine::GameObject* selected = system ? system->currentSelectedGameObject() : nullptr;
  InputManager* input = GlobalManagers::inputManager();
  // Submit needs a selected object and a fresh interact press; without either, no event is sent
  // and the result is false.
  if (!selected || !input || !input->interactPressed()) return false;
  m_BaseEvent.Reset();
  engine::ExecuteEvents::Execute<engine::ISubmitHandler>(selected,
                                                         [&](engine::ISubmitHandler& h) { h.OnSubmit(m_BaseEvent); });
  return m_BaseEvent.used();
}
