// The cursor half of the input manager: pointer, touch and gamepad cursor, handle selection,
// highlights, press, drag and release.

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "game/core/math_utils.h"
#include "game/input/input_manager.h"
#include "game/input/menu_selection.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

using engine::Vector2;
using engine::Vector3;
#include "game/host/platform_manager.h"

namespace {

// Returns null when no frame driver is current, so callers check the result before reading any
// device.
const engine::InputState* RawInput() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  return driver ? &driver->input() : nullptr;
}

Vector2 ToWorld(engine::Camera& camera, Vector2 screen) { return engine::CameraScreenToWorld(camera, screen); }
Vector2 ToScreen(engine::Camera& camera, Vector2 world) { return engine::CameraWorldToScreen(camera, world); }

}  // namespace

// Consulted in the pointer routine, where a paused lock stops a press from raising onInteractDown
// and onCursorDown.
bool InputManager::hasPausedLock() const { return PaperLinks::IsPaused(); }

// Until the manager is set up this falls back to the raw mouse position, or to zero when there is
// no frame driver either.
Vector2 InputManager::cursorScreenPosition() const {
  if (isSetUp()) return cursorPosition();
  const engine::InputState* raw = RawInput();
  return raw ? raw->MousePosition() : Vector2();
}

// ---- Registration -------------------------------------------------------------------------------

void InputManager::AddCursorConstrain(ICursorConstrain* constrain) {
  // Null and duplicates are ignored, so ApplyGamepadBounds can call every entry without a check
  // and applies each constraint once per pass. The list does not own its entries: a constraint has
  // to be removed before it is destroyed.
  if (constrain &&
      std::find(m_CursorConstrains.begin(), m_CursorConstrains.end(), constrain) == m_CursorConstrains.end())
    m_CursorConstrains.push_back(constrain);
}

void InputManager::RemoveCursorConstrain(ICursorConstrain* constrain) { std::erase(m_CursorConstrains, constrain); }

void InputManager::AddHiglighter(UIHighlighter* highlighter) {
  if (!highlighter) return;
  for (const engine::Ref<UIHighlighter>& h : m_Highlighters)
    if (h.Get() == highlighter) return;
  m_Highlighters.emplace_back(highlighter);
}

void InputManager::RemoveHiglighter(UIHighlighter* highlighter) {
  // Entries whose reference no longer resolves are swept out along with the requested one.
  std::erase_if(m_Highlighters,
                [&](const engine::Ref<UIHighlighter>& h) { return h.Get() == highlighter || !h.Get(); });
}

// Moves the cursor without setting m_CursorMoved, and does nothing while there is no player
// camera.
void InputManager::SetWorldCursorPositionAt(Vector3 worldPosition) {
  if (engine::Camera* camera = PaperLinks::PlayerCamera())
    m_CursorPosition = ToScreen(*camera, {worldPosition.x, worldPosition.y});
}

void InputManager::SetWorldUICursorPositionAt(Vector3 worldPosition) {
  if (engine::Camera* camera = PaperLinks::PlayerCamera()) {
    // Only the menu cursor is moved here; m_CursorPosition stays where it was. While a joystick
    // user is paused, UpdateUICursor leaves this value alone.
    m_UIMenuCursor = ToScreen(*camera, {worldPosition.x, worldPosition.y});
    m_CursorMoved = true;
  }
}

Vector2 InputManager::cursorNodePositionNotSnapped() const {
  return MapUtils::GetMapSidePosition(Vector3(m_CursorWorldPosition.x, m_CursorWorldPosition.y, 0));
}

engine::Vector2Int InputManager::cursorNodePosition() const {
  return MathUtils::RoundToInt(cursorNodePositionNotSnapped());
}

// Uses the world position stored when the press began, so the node stays the same however far the
// cursor has travelled since.
engine::Vector2Int InputManager::startCursorDownNodePosition() const {
  return MathUtils::RoundToInt(MapUtils::GetMapSidePosition(
      Vector3(m_InteractPressedCursorWorldPosition.x, m_InteractPressedCursorWorldPosition.y, 0)));
}

// ---- Gamepad bounds -----------------------------------------------------------------------------

void InputManager::UpdateGamepadCursorBounds() {
  // The list is emptied before the loading check. During a scene load or unload no sheet can
  // therefore offer handles to UpdateHandleSelection, while the previous bounds rectangle stays in
  // force until the next full update.
  m_ActivePaperCollisions.clear();
  LevelManager* levels = GlobalManagers::levelManager();
  if (levels && (levels->isLoadingScene() || levels->isUnloadingScene())) return;
  if (levels) {
    std::vector<LevelSectionReference*> sections;
    levels->GetAllActiveSections(sections, false);
    for (LevelSectionReference* section : sections) {
      PaperSheet* sheet = section ? section->paperSheet() : nullptr;
      if (sheet && sheet->collisions()) m_ActivePaperCollisions.push_back(sheet->collisions());
    }
  }
  SetGamepadBoundsFromActiveCollisions();
}

void InputManager::SetGamepadBoundsFromActiveCollisions() {
  constexpr float kLargest = 3.402823466e+38f;
  m_RectGamepadBoundsFrame = nullptr;
  // With no active sheets the range is practically unlimited in x and y. The depth is zero, so
  // ApplyGamepadBounds clamps the local z to 0.
  m_RectGamepadBounds = engine::Bounds(Vector3(), Vector3(kLargest, kLargest, 0));
  if (m_ActivePaperCollisions.empty()) return;
  PaperSheetCollisions* first = m_ActivePaperCollisions.front();
  m_RectGamepadBounds = MathUtils::RectIntToBounds(first->rect);
  // The bounds are expressed in the space of the first sheet's parent. The other rects are merged
  // in as they stand, so all active sheets are taken to share that space; with no parent the
  // bounds are read as world coordinates.
  engine::Transform* parent = first->paperSheet ? first->paperSheet->transform().parent() : nullptr;
  m_RectGamepadBoundsFrame = parent ? parent->gameObject() : nullptr;
  for (PaperSheetCollisions* c : m_ActivePaperCollisions)
    m_RectGamepadBounds.Encapsulate(MathUtils::RectIntToBounds(c->rect));
}

// Clamps the cursor by going from screen to world to the local space of the bounds, and back
// again. Clamping in local space keeps the limit aligned with the paper even when its parent is
// moved or rotated.
void InputManager::ApplyGamepadBounds(engine::Camera& camera) {
  const Vector2 world = ToWorld(camera, m_CursorPosition);
  engine::GameObject* frame = m_RectGamepadBoundsFrame.Get();
  Vector3 local =
      frame ? frame->transform().InverseTransformPoint(Vector3(world.x, world.y, 0)) : Vector3(world.x, world.y, 0);
  const Vector3 mn = m_RectGamepadBounds.min(), mx = m_RectGamepadBounds.max();
  local = Vector3(std::clamp(local.x, mn.x, mx.x), std::clamp(local.y, mn.y, mx.y), std::clamp(local.z, mn.z, mx.z));
  const Vector3 back = frame ? frame->transform().TransformPoint(local) : local;
  Vector2 point = ToScreen(camera, {back.x, back.y});
  // Constraints run in registration order, each receiving the point the previous one returned, so
  // a later constraint has the last word.
  for (ICursorConstrain* c : m_CursorConstrains)
    point = ToScreen(camera, c->ConstrainCursorWorldPosition(ToWorld(camera, point)));
  m_ClosestPointInsideGamepadBounds = point;
  // Converting there and back leaves rounding noise. Only a shift of at least 0.00001 pixel (1e-10
  // squared) is written back, otherwise a resting cursor would keep reporting movement.
  if ((m_CursorPosition - point).SqrMagnitude() >= 1e-10f) {
    m_CursorPosition = point;
    m_CursorMoved = true;
  }
}

// ---- Pointer reading ----------------------------------------------------------------------------

void InputManager::GetMouseAndTouchInput() {
  const engine::InputState* input = RawInput();
  if (!input) return;
  if (input->TouchCount() == 0) {
    if (PlatformManager::IsStandaloneTarget() && input->MousePresent()) MissingTouch();
    // A second finger cancelled the press; a drag it left under way ends once the last finger
    // lifts, so no fold stays held with nothing left to release it. The release is the cursor's
    // too: the UI pointer that carries the drag lets go of it.
    const bool lastFingerLifted = m_TouchIsMultiple && m_CursorDragging;
    if (lastFingerLifted) {
      // m_CursorDown was already cleared when the second finger landed, so the release branch in
      // GetKeyboardMouseInput would not end this drag. That is why the closing events are raised
      // here.
      m_CursorDragging = false;
      onDragEnded.Raise();
      onInteractUp.Raise();
      onCursorUp.Raise();
    }
    m_TouchIsMultiple = false;
    m_TouchPresent = false;
    // Holding a mouse button is enough to drop joystick mode, even if the pointer has not moved.
    if (input->GetMouseButton(engine::MouseButton::Left) || input->GetMouseButton(engine::MouseButton::Right))
      MissingJoystick();
    m_CursorPressed = input->GetMouseButtonDown(engine::MouseButton::Left);
    m_CursorReleased = input->GetMouseButtonUp(engine::MouseButton::Left);
    if (lastFingerLifted) {
      // Has to come after the button reads above, which would otherwise overwrite it with false.
      m_CursorReleased = true;
    } else if (m_CursorPressed || m_CursorReleased) {
      MissingTouch();
      DetectMouse();
    }
    if (Has(CursorMode::Mouse) && m_LastCursorMode == CursorMode::Mouse) {
      // The comparison must precede the assignment below it. The limit is on the squared distance,
      // so 0.01 means a move of more than 0.1 pixel.
      m_CursorMoved = (m_CursorPosition - input->MousePosition()).SqrMagnitude() > 0.01f;
      m_CursorPosition = input->MousePosition();
    }
  } else {
    m_LastCursorMode = CursorMode::Touch;
    m_PresentCursorMode = (m_PresentCursorMode | CursorMode::Touch) & ~(CursorMode::Mouse | CursorMode::Joystick);
    // m_TouchIsMultiple stays set until the touch count reaches zero. Going from two fingers back
    // to one therefore does not start a new press with the finger that remains.
    if (input->TouchCount() > 1 || m_TouchIsMultiple) {
      m_TouchIsMultiple = true;
      // Dropping the held state without a release keeps the cancelled press from ending as a
      // click.
      m_CursorDown = false;
    } else {
      const engine::Touch& t = input->Touches()[0];
      m_CursorMoved = (m_CursorPosition - t.position).SqrMagnitude() > 0.01f;
      m_CursorPosition = t.position;
      const bool ended = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
      // A finger first seen after its Began phase still counts as a press, as long as the cursor
      // is not already down. Once the press has set m_CursorDown, later Moved or Stationary frames
      // no longer qualify.
      m_CursorPressed = t.phase == engine::TouchPhase::Began || (!ended && !m_CursorDown);
      m_CursorReleased = ended;
      m_TouchPresent = true;
    }
  }
  engine::Screen::display().SetCursorVisible(
      !Has(CursorMode::Touch) && (m_LastCursorMode == CursorMode::Mouse || m_LastCursorMode == CursorMode::Touch));
  // A release of the mouse or a finger over a paused menu leaves nothing selected.
  if (m_CursorReleased && !Has(CursorMode::Joystick) && isPaused())
    if (MenuSelection* menus = MenuSelection::Bound()) menus->ClearMenuSelection();
}

void InputManager::GetSteamDeckMouseAndTouchInput() {
  const engine::InputState* input = RawInput();
  if (!input) return;
  m_CursorMoved = m_CursorPressed = m_CursorReleased = false;
  using engine::MouseButton;
  const bool extra = input->GetMouseButton(MouseButton::Middle) || input->GetMouseButton(MouseButton::Back) ||
                     input->GetMouseButton(MouseButton::Forward);
  const bool primary = input->GetMouseButton(MouseButton::Left);
  // The left button is treated as a touch. Testing the mode as well keeps this branch running on
  // the frame the button goes up, when primary is already false but the release still has to be
  // read.
  if (Has(CursorMode::Touch) || primary) {
    DetectTouch();
    m_TouchPresent = primary;
    MissingMouse();
    MissingJoystick();
    m_CursorPressed = input->GetMouseButtonDown(MouseButton::Left);
    m_CursorReleased = input->GetMouseButtonUp(MouseButton::Left);
  }
  if (extra && !primary) {
    DetectJoystick();
    // Set after DetectJoystick so that the last mode is Mouse whatever that call leaves. The
    // cursor then follows the mouse position below, and the stick branch of GetGamepadInput stays
    // out of it.
    m_LastCursorMode = CursorMode::Mouse;
    MissingTouch();
  }
  // The position is read only while a button is held, so on release the cursor stays at the last
  // held point.
  if ((extra || primary) && (m_LastCursorMode == CursorMode::Mouse || m_LastCursorMode == CursorMode::Touch)) {
    m_CursorMoved = (m_CursorPosition - input->MousePosition()).SqrMagnitude() > 0.01f;
    m_CursorPosition = input->MousePosition();
  }
  engine::Screen::display().SetCursorVisible(false);
}

void InputManager::GetTouchpadInput() {
  if (m_Touchpad0 || m_Touchpad1) {
    if (m_TouchpadEnabled) {
      // The old positions are saved before the new ones are read; GetGamepadInput moves the cursor
      // by the difference between them.
      m_TouchpadVector0_Prev = m_TouchpadVector0;
      m_TouchpadVector1_Prev = m_TouchpadVector1;
    }
  }
  // Remembers whether a finger was already tracked in the last frame, and has to be taken before
  // the flags are reset.
  const bool before = m_TouchpadEnabled && (m_Touchpad0 || m_Touchpad1);
  m_Touchpad0 = m_Touchpad1 = false;
  if (engine::InputPlayer* player = inputPlayer()) {
    const engine::InputState* input = RawInput();
    for (int32_t id : player->joysticks()) {
      const engine::Gamepad* pad = input ? input->FindGamepad(id) : nullptr;
      // Only PS4 and PS5 pads are considered, and the first one found supplies both fingers.
      if (!pad || (pad->type != engine::GamepadType::PS4 && pad->type != engine::GamepadType::PS5)) continue;
      const engine::GamepadTouchpadFinger f0 = m_Mapper->GetTouchpadFinger(id, 0),
                                          f1 = m_Mapper->GetTouchpadFinger(id, 1);
      m_Touchpad0 = f0.down;
      m_TouchpadVector0 = f0.position;
      m_Touchpad1 = f1.down;
      m_TouchpadVector1 = f1.position;
      break;
    }
  }
  if (!before && (m_Touchpad0 || m_Touchpad1)) {
    // On a fresh touch the previous position is set to the current one, so the first difference is
    // zero. Without this, lifting at x 0.9 and landing at 0.2 would throw the cursor 0.7 of the
    // screen width to the left. With the touchpad disabled this happens on each touched frame, so
    // the finger moves nothing.
    m_TouchpadVector0_Prev = m_TouchpadVector0;
    m_TouchpadVector1_Prev = m_TouchpadVector1;
  }
}

// ---- Gamepad routine ----------------------------------------------------------------------------

Vector2 InputManager::GamepadPull(engine::Camera& camera) const {
  PaperHandle* handle = m_SelectedPaperHandle.Get();
  if (!handle) return {};
  const Vector3 p = handle->transform().position();
  const Vector2 h(p.x, p.y);
  const Vector2 v = ToScreen(camera, h) - m_CursorPosition;
  if (v.SqrMagnitude() == 0) return {};
  const float size = Vector2::Distance(ToScreen(camera, h + Vector2(m_SelectionSize / 2, 0)),
                                       ToScreen(camera, h - Vector2(m_SelectionSize / 2, 0)));
  // Written as a negated comparison so that a NaN size is rejected too, along with the zero that
  // would break the division below.
  if (!(size > 0)) return {};
  const float t = engine::Mathf::Clamp01(std::pow(v.Magnitude() / size, m_GamepadSnapGravity));
  return v * (1 - t);
}

// Runs one frame for the gamepad: move and clamp the cursor, choose the handle, apply the pull,
// update highlights, then raise drag, press and release events. The later steps read what the
// earlier ones stored, so the order matters.
void InputManager::GetGamepadInput() {
  ReadGamepadActions();
  const float width = static_cast<float>(engine::Screen::width()),
              height = static_cast<float>(engine::Screen::height());
  if (isPaused()) {
    m_CursorMoved = false;
  } else if (m_LastCursorMode == CursorMode::Joystick) {
    // The stick reads up as positive; screen pixels count down from the top.
    Vector2 stick(m_CursorInputAxis.x, -m_CursorInputAxis.y);
    float speed = m_JoystickSensitivity;
    if (m_KeyboardCursor) {
      // Two keys at once go no faster than one.
      if (stick.SqrMagnitude() > 1) stick = stick.Normalized();
      speed = m_KeyboardCursorSensitivity;
    }
    // Speed is scaled to a screen 720 pixels high, so crossing the screen takes equally long at
    // any resolution: a sensitivity of 600 gives 1200 pixels per second at a height of 1440.
    // Unscaled time keeps the cursor independent of the game's time scale.
    m_CursorPosition += stick * (speed * engine::Time::unscaledDeltaTime() * height / 720.0f);
    m_CursorMoved = m_CursorInputAxis.SqrMagnitude() > 0.01f;
    if (m_Touchpad0) {
      m_CursorMoved = true;
      const Vector2 d = m_TouchpadVector0 - m_TouchpadVector0_Prev;
      // Touchpad movement is a fraction of the pad, so a swipe across its full width crosses the
      // full screen width.
      m_CursorPosition += Vector2(d.x * width, d.y * height);
    }
  }
  m_CursorPosition = {std::clamp(m_CursorPosition.x, 0.0f, width), std::clamp(m_CursorPosition.y, 0.0f, height)};
  engine::Camera* camera = PaperLinks::PlayerCamera();
  if (camera && m_LastCursorMode == CursorMode::Joystick)
    ApplyGamepadBounds(*camera);
  else
    m_ClosestPointInsideGamepadBounds = m_CursorPosition;
  // Must come before the pull, which depends on the selected handle and the inside-circle flag set
  // here.
  if (!isPaused()) UpdateHandleSelection(camera);
  m_CursorPositionOffset = {};
  if (camera) {
    // The pull goes into a separate offset and never into m_CursorPosition, so it cannot build up
    // from frame to frame. It is off while the cursor is held, leaving a drag to follow the
    // unpulled position.
    if (m_HandleInsideSelectionCircle && !m_CursorDown) m_CursorPositionOffset = GamepadPull(*camera);
    m_CursorWorldPosition = ToWorld(*camera, m_CursorPosition + m_CursorPositionOffset);
  }
  onUpdateHighlightInfo.Raise();
  EvalHighlights();
  UpdateMovement(true);
  // Dragging is handled ahead of the press below, so a press registered in this frame can start a
  // drag in the next frame at the earliest.
  if (m_CursorDown) {
    if (!m_CursorDragging && m_CursorMoved && m_UseDrag) {
      m_CursorDragging = true;
      m_DragOffset = m_CursorPosition - m_StartCursorDownPosition;
      onDragStarted.Raise();
    }
    if (m_CursorDragging) onDrag.Raise();
  }
  if (m_InteractDown) m_JoyMovementOffset = m_MovementInputAxis;
  if (m_JoyMovementDragging) onJoyDrag.Raise();
  if (m_CursorPressed) {
    // Listeners run while m_CursorDown is still false; the pointer routine sets the flag before
    // raising the same event.
    onCursorDown.Raise();
    m_CursorDown = true;
  }
  // A press and release within one frame still passes through here, because the flag was set just
  // above. A hold that never became a drag ends as a grab, otherwise as a drag end; onCursorUp
  // comes last in both cases.
  if (m_CursorDown && m_CursorReleased) {
    m_CursorDown = false;
    if (!m_CursorDragging) {
      onCursorGrab.Raise();
    } else {
      onDragEnded.Raise();
      m_CursorDragging = false;
    }
    onCursorUp.Raise();
  }
  UpdateHeldStates(true);
}

// ---- Keyboard, mouse and touch routine ----------------------------------------------------------

void InputManager::GetKeyboardMouseInput() {
  ReadKeyboardMouseActions();
  m_CursorPositionOffset = {};
  engine::Camera* camera = PaperLinks::PlayerCamera();
  if (camera) m_CursorWorldPosition = ToWorld(*camera, m_CursorPosition);
  onUpdateHighlightInfo.Raise();
  // Selection and highlights are settled before the press is handled, because both freeze once
  // m_CursorDown is set. A finger that has just landed thus gets the handle under it in the same
  // frame.
  UpdateHandleSelection(camera);
  EvalHighlights();
  UpdateMovement(false);
  if (m_CursorPressed && !hasPausedLock()) {
    // Dragging is off at each press. A drag can begin only if m_UseDrag is set again afterwards,
    // for instance by a listener of the events raised below.
    m_UseDrag = false;
    m_CursorDown = true;
    // The start positions are stored before the events go out, so listeners calling
    // startCursorDownNodePosition get this press and not the previous one.
    m_StartCursorDownPosition = m_CursorPosition;
    m_InteractPressedCursorWorldPosition = m_CursorWorldPosition;
    onInteractDown.Raise();
    onCursorDown.Raise();
  }
  if (m_CursorDown && !m_CursorDragging) {
    engine::EventSystem* events = engine::EventSystem::current();
    // The cursor must travel farther than this many pixels before a hold becomes a drag; 10
    // applies when there is no event system.
    const float threshold = static_cast<float>(events ? events->pixelDragThreshold : 10);
    if (Vector2::Distance(m_StartCursorDownPosition, m_CursorPosition) > threshold && m_UseDrag) {
      m_CursorDragging = true;
      m_DragOffset = m_CursorPosition - m_StartCursorDownPosition;
      onDragStarted.Raise();
    }
  }
  if (m_CursorDragging) onDrag.Raise();
  // A press under a paused lock skipped the block above. It still counts as held from here on, so
  // its release reaches the events below.
  if (m_CursorPressed) m_CursorDown = true;
  if (m_CursorDown && m_CursorReleased) {
    m_CursorDown = false;
    if (m_CursorDragging) {
      onDragEnded.Raise();
      m_CursorDragging = false;
    } else {
      // Only a release without a drag counts as an interaction and a click. The two up events
      // follow either way.
      onInteract.Raise();
      onCursorGrab.Raise();
      onClick.Raise();
    }
    onInteractUp.Raise();
    onCursorUp.Raise();
  }
  UpdateHeldStates(false);
}

// ---- Selection and highlights -------------------------------------------------------------------

void InputManager::UpdateHandleSelection(engine::Camera* camera) {
  // While the cursor is held the selection is frozen, so a drag keeps its handle even when it
  // passes closer to another.
  if (!camera || m_CursorDown) return;
  const Vector2 w = ToWorld(*camera, m_CursorPosition);
  m_HandleInsideSelectionCircle = false;
  PaperManager* paper = GlobalManagers::paperManager();
  // The search radius is one and a half handle sizes, or 0.75 world units without a paper manager.
  // It shrinks to the distance of each accepted handle, so the nearest one wins.
  float best = (paper ? paper->GetPaperHandleSize() : 0.5f) * 1.5f;
  PaperHandle* previous = m_SelectedPaperHandle.Get();
  PaperHandle* selected = nullptr;
  auto consider = [&](PaperHandle* h) {
    if (!h || !h->isVisible()) return;
    const float d = h->GetWorldDistance(w);
    // Equal distances go to the later handle.
    if (d <= best && h->isInteractuable()) {
      m_HandleInsideSelectionCircle = true;
      best = d;
      selected = h;
    }
  };
  for (PaperSheetCollisions* collisions : m_ActivePaperCollisions) {
    PaperSheet* sheet = collisions ? collisions->paperSheet : nullptr;
    PaperSheetUI* ui = PaperSheetController::UIOf(sheet);
    if (!ui) continue;
    for (int i = 0; i < ui->cornerCount(); ++i) consider(ui->GetHandleCornerByIndex(i));
    for (int i = 0; i < ui->edgeCount(); ++i) consider(ui->GetHandleEdgeByIndex(i));
  }
  m_SelectedPaperHandle = selected;
  // Colliders and handles are refreshed only when the selection changes, for both the handle that
  // lost it and the one that gained it.
  if (selected == previous) return;
  if (previous) previous->SetColliderDirty();
  if (selected) selected->SetColliderDirty();
  if (paper) paper->UpdateHandles();
}

void InputManager::EvalHighlights() {
  if (m_CursorDown) return;
  // A highlighter may register or go while preparing; the list is walked by index.
  for (size_t i = 0; i < m_Highlighters.size(); ++i)
    if (UIHighlighter* h = m_Highlighters[i].Get()) h->PrepareFrame();
  UIHighlighter* previous = m_CurrentHighlighter.Get();
  // Cleared up front so that the early exit below leaves no current highlighter behind.
  m_CurrentHighlighter = nullptr;
  const bool canHighlight = PaperLinks::CanHighlight();
  const engine::InputState* input = RawInput();
  const bool fingerDown = input && input->TouchCount() > 0;
  // In touch mode nothing is highlighted once the finger is up, since the cursor position is then
  // only where the last touch ended.
  if (m_SelectedHighlighter.Get() || !canHighlight || (Has(CursorMode::Touch) && !fingerDown)) {
    if (previous) previous->Dehighlight();
    return;
  }
  PaperHandle* handle = m_SelectedPaperHandle.Get();
  UIHighlighter* best = nullptr;
  for (size_t i = 0; i < m_Highlighters.size(); ++i) {
    UIHighlighter* h = m_Highlighters[i].Get();
    if (!h || !h->isCursorOverlaped()) continue;
    // With a handle selected, fold highlighters belonging to other handles drop out. Highlighters
    // that are not folds still compete on priority.
    if (handle && h->isFold() && h->foldHandle() != handle) continue;
    // Equal priorities go to the later one.
    if (!best || h->priority() >= best->priority()) best = h;
  }
  m_CurrentHighlighter = best;
  // An unchanged winner is left alone, so Highlight and Dehighlight are called on changes only.
  if (best == previous) return;
  if (previous) previous->Dehighlight();
  const bool mayHighlight =
      (Has(CursorMode::Touch) && fingerDown) || Has(CursorMode::Mouse) || Has(CursorMode::Joystick);
  if (best && canHighlight && mayHighlight) {
    m_CurrentHighlighter = nullptr;  // Highlight does nothing for the one already highlighted
    best->Highlight();
    m_CurrentHighlighter = best;
  }
}

void InputManager::UpdateUICursor() {
  // A joystick user in a paused menu does not steer the menu cursor with the stick, so it keeps
  // its last position and reports no movement.
  if (Has(CursorMode::Joystick) && isPaused()) {
    m_CursorMoved = false;
    return;
  }
  m_UIMenuCursor = m_CursorPosition + m_CursorPositionOffset;
}
