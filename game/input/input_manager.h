#pragma once
// InputManager: the manager that turns the player's devices into the game's input. It owns the
// input-mapping layer and reads its fifteen actions every frame, tracks which cursor sources are
// in use (mouse, touch, the gamepad-driven cursor) and which kind of controller, and moves one
// cursor: its screen and world positions, the paper handle nearest to it (within 1.5 handle sizes),
// the highlighter under it, and the press, drag and release with their events. The cursor half is
// in input_manager_cursor.cpp.
//
// On a pad the left stick and the d-pad walk ("Move Horizontal", "Move Vertical") and the right
// stick moves the cursor ("Gamepad Horizontal", "Gamepad Vertical"), so aiming never walks; South
// (or the right trigger) grabs. What it asks of the player (the highlight switch, the pause, the
// player camera) goes through the paper's `PaperPlayer`; it implements `UIHighlighterHost` and the
// paper's `PaperInput` and binds them while it plays.
//
// A player on the keyboard alone folds with the same ringed cursor as a pad: the "Fold Cursor"
// action (Tab) switches it on and off. While it is on, the keyboard's "Fold Cursor" maps are on
// (the arrow keys and WASD aim the cursor instead of walking, and Space grabs), the cursor is the
// gamepad cursor (bounded to the paper, pulled onto handles, a ring round it) and nothing walks;
// the device stays `KeyboardAndMouse` but is reported changed, so the prompts show the keyboard's
// own keys. Using the mouse, a finger or a pad switches it off.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/flags.h"
#include "engine/base/subscriptions.h"
#include "engine/input/input_mapper.h"
#include "engine/math/bounds.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/core/cursor_constrain.h"
#include "game/core/save_records.h"
#include "game/core/ui_highlighter.h"
#include "game/host/global_managers.h"
#include "game/input/input_bindings.h"
#include "game/paper/paper_links.h"

namespace engine {
class Camera;
}
class PaperHandle;
class PaperSheetCollisions;
class GamepadInterface;
class ControllerIconMap;

enum class ControllerDevice {
  Unknown = 0,
  XboxOneController = 1,
  Xbox360Controller = 2,
  SonyDualshock3 = 3,
  SonyDualshock4 = 4,
  SonyDualSense = 5,
  SteamController = 6,
  NintendoSwitch = 7,
  JoyConDual = 8,
  SwitchProController = 9,
  SteamDeck = 10,
  KeyboardAndMouse = 11,
  Touch = 12
};

class InputManager : public GlobalManagers::Manager, public UIHighlighterHost, public PaperInput {
  PF_OBJECT(InputManager, GlobalManagers::Manager)

 public:
  enum class CursorMode : int {
    None = 0,
    Mouse = 1,
    Touch = 2,
    Joystick = 4,
    MouseAndJoystick = 5,
    TouchAndJoystick = 6,
    MouseAndTouch = 3,
    All = 7
  };
  static std::string_view CursorModeName(CursorMode mode);

  static void DeclareFields(engine::Fields<InputManager>& f);
  InputManager();
  ~InputManager() override;

  // The host's frame step, between the paper manager's two handle updates.
  virtual void Update();

  // The input-mapping layer is set up (queued on the dispatcher when play begins) and ready.
  bool isSetUp() const { return m_Mapper && m_Mapper->isReady(); }
  // The player's own bindings, over the shipped maps from the set-up on.
  InputBindings& bindings() { return m_Bindings; }
  const InputBindings& bindings() const { return m_Bindings; }
  // Binds and applies at once; false with a warning in the log when it cannot.
  bool Rebind(std::string_view action, BindingPole pole, const BindingInput& input);
  void ResetBindings();
  // The bindings go with the settings file: written as one line, read back at start.
  void CaptureSettings(SaveRecords::GameSettings& settings) const;
  void RestoreSettings(const SaveRecords::GameSettings& settings, const std::string& source);
  engine::InputMapper* inputMapper() const { return m_Mapper.get(); }

  // --- Actions and devices ---
  void EnableMenuInput();
  void DisableMenuInput();
  void Escape() { onEscape.Raise(); }
  void UpdateControllerDevice();
  ControllerDevice GetActiveControllerDeviceType() const;
  void DetectMouse() { Detect(CursorMode::Mouse); }
  void DetectTouch() { Detect(CursorMode::Touch); }
  void DetectJoystick() { Detect(CursorMode::Joystick); }
  void MissingMouse() { Missing(CursorMode::Mouse); }
  void MissingTouch() { Missing(CursorMode::Touch); }
  void MissingJoystick() { Missing(CursorMode::Joystick); }

  int inputPlayerId() const { return m_InputPlayerId; }
  engine::InputPlayer* inputPlayer() const;
  const engine::InputController* lastUsedController() const {
    return m_HasLastUsedController ? &m_LastUsedController : nullptr;
  }
  ControllerDevice controllerDevice() const { return m_ControllerDevice; }
  CursorMode presentCursorMode() const { return m_PresentCursorMode; }
  CursorMode lastCursorMode() const { return m_LastCursorMode; }
  bool isUsingMouseAsCursor() const { return Has(CursorMode::Mouse); }
  bool isUsingTouchAsCursor() const override { return Has(CursorMode::Touch); }
  bool isUsingJoystickAsCursor() const override { return Has(CursorMode::Joystick); }
  bool isLastCursorModeJoystick() const { return m_LastCursorMode == CursorMode::Joystick; }
  // The keyboard drives the gamepad cursor (the Fold Cursor key switched it on).
  bool isKeyboardDrivingCursor() const { return m_KeyboardCursor; }
  // The category of the keyboard maps that are on while the keyboard drives the cursor.
  static constexpr std::string_view kFoldCursorCategory = "Fold Cursor";
  bool autoSelectMenuElements() const {
    return m_ControllerDevice == ControllerDevice::SteamDeck || m_LastCursorMode == CursorMode::Joystick;
  }
  std::string_view lastCursorModeName() const { return CursorModeName(m_LastCursorMode); }
  std::string_view presentCursorModeName() const { return CursorModeName(m_PresentCursorMode); }
  bool interactPressed() const { return m_InteractPressed; }
  bool interactReleased() const { return m_InteractReleased; }
  bool interactDown() const { return m_InteractDown; }
  bool reverseDown() const { return m_ReverseDown; }
  bool foldHintDown() const { return m_FoldHintDown; }
  bool backDown() const { return m_BackDown; }
  float grabAxis() const { return m_CursorGrabAxis; }
  float grabDelta() const { return m_CursorGrabAxis - m_PrevCursorGrabAxis; }
  engine::Vector2 moveAxis() const { return m_MovementInputAxis; }
  engine::Vector2 uiAxis() const { return m_UINavigationAxis; }
  engine::Vector2 joyMovementOffset() const { return m_JoyMovementOffset; }
  bool joyMovementDragging() const { return m_JoyMovementDragging; }
  engine::Vector2 joyROffset() const { return m_JoystickROffset; }
  bool isUsingOnJoyDrag() const { return onJoyDrag.Count() > 0; }
  float gamepadMoveDeadzone() const { return m_GamepadMoveDeadzone; }

  // --- Controller icons ---
  // The icon map of the platform (read when the input is set up); null when it has none.
  const ControllerIconMap* controllerIconMap() const { return m_ControllerIconMapData.get(); }
  void SetControllerIconMap(std::unique_ptr<ControllerIconMap> map);

  // --- Gamepad interaction prompts ---
  void AddGamepadInterface(GamepadInterface* prompt);
  void RemoveGamepadInterface(GamepadInterface* prompt);
  // The prompt in front of the player among the enabled ones (the later one on a tie); null
  // without a player or prompts.
  GamepadInterface* GetGamepadInterfaceSelected() const;
  bool IsGamepadInterfaceSelected(const GamepadInterface* prompt) const {
    return prompt && prompt == GetGamepadInterfaceSelected();
  }
  size_t activeGamepadInterfaceCount() const { return m_ActiveGamepadInterfaces.size(); }
  void OnInteractButtonDown();
  void OnInteractButtonUp();

  // --- Cursor, selection and drag ---
  void MarkUseDrag() override { m_UseDrag = true; }
  void AddCursorConstrain(ICursorConstrain* constrain) override;
  void RemoveCursorConstrain(ICursorConstrain* constrain) override;
  void AddHiglighter(UIHighlighter* highlighter) override;
  void RemoveHiglighter(UIHighlighter* highlighter) override;
  bool IsHighlighted(const UIHighlighter* highlighter) const {
    return highlighter && highlighter == m_CurrentHighlighter.Get();
  }
  bool IsSelected(const UIHighlighter* highlighter) const {
    return highlighter && highlighter == m_SelectedHighlighter.Get();
  }
  void SetWorldCursorPositionAt(engine::Vector3 worldPosition);
  void SetWorldUICursorPositionAt(engine::Vector3 worldPosition);
  void SetGamepadCursorVisibility(float visibility) { m_GamepadCursorVisibility = visibility; }
  void UpdateGamepadCursorBounds();

  engine::Vector2 cursorPosition() const { return m_CursorPosition + m_CursorPositionOffset; }
  engine::Vector2 uiCursorPosition() const { return m_UIMenuCursor; }
  engine::Vector2 cursorWorldPosition() const override { return m_CursorWorldPosition; }
  engine::Vector2 cursorInsideGamepadBounds() const { return m_ClosestPointInsideGamepadBounds; }
  engine::Vector2 cursorNodePositionNotSnapped() const;
  engine::Vector2Int cursorNodePosition() const;
  engine::Vector2Int startCursorDownNodePosition() const;
  bool cursorChangedNodeWhilePressed() const { return startCursorDownNodePosition() != cursorNodePosition(); }
  engine::Vector2 dragStartPosition() const { return m_StartCursorDownPosition + m_DragOffset; }
  PaperHandle* selectedPaperHandle() const override;
  bool cursorMoved() const { return m_CursorMoved; }
  bool touchPresent() const { return m_TouchPresent; }
  bool cursorPressed() const { return m_CursorPressed; }
  bool cursorDown() const { return m_CursorDown; }
  bool cursorReleased() const { return m_CursorReleased; }
  bool cursorDragging() const { return m_CursorDragging; }
  engine::Vector2 cursorAxis() const override { return m_CursorInputAxis; }
  // The cursor, or the mouse until the input is set up.
  engine::Vector2 cursorScreenPosition() const override;
  float gamepadCursorVisiblity() const override { return m_GamepadCursorVisibility; }
  float gamepadCursorSize() const { return m_SelectionSize; }
  float gamepadCursorVisualSize() const { return m_SelectionVisualSize; }
  bool touchPadEnabled() const { return m_TouchpadEnabled; }
  bool touchPadAnyTouch() const { return m_Touchpad0 || m_Touchpad1; }
  engine::Vector2 touchPadPos() const { return m_Touchpad0 ? m_TouchpadVector0 : m_TouchpadVector1; }
  engine::Vector2 touchPadDelta() const {
    return m_Touchpad0 ? m_TouchpadVector0 - m_TouchpadVector0_Prev : m_TouchpadVector1 - m_TouchpadVector1_Prev;
  }

  // UIHighlighterHost.
  UIHighlighter* currentHighlighter() const override { return m_CurrentHighlighter.Get(); }
  void SetCurrentHighlighter(UIHighlighter* highlighter) override { m_CurrentHighlighter = highlighter; }
  UIHighlighter* selectedHighlighter() const override { return m_SelectedHighlighter.Get(); }
  void SetSelectedHighlighter(UIHighlighter* highlighter) override { m_SelectedHighlighter = highlighter; }

  // PaperInput: the paper hears these two.
  engine::Event<>& interactDownEvent() override { return onInteractDown; }
  engine::Event<>& cursorUpEvent() override { return onCursorUp; }

  // The seventeen events, in their order of declaration.
  engine::Event<> onUpdateHighlightInfo, onChangeCursorMode, onChangeInputDevice, onBack, onEscape, onMove, onClick,
      onInteract, onInteractDown, onInteractUp, onCursorGrab, onCursorDown, onCursorUp, onJoyDrag, onDragStarted,
      onDrag, onDragEnded;
  // The hint action was pressed (the hint system opens or closes its hint on it).
  engine::Event<> onFoldHint;

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  friend struct TestAccess;

  bool Has(CursorMode m) const { return (static_cast<int>(m_PresentCursorMode) & static_cast<int>(m)) != 0; }
  void Detect(CursorMode m);
  void Missing(CursorMode m);

  void InitializeInputBinder();
  void LoadControllerIcons();
  // The asset file these settings came from, for messages about its fields.
  std::string AssetFile() const;
  void SetupInputBinder();
  void UpdateCursorModeUsingInputBinder();
  // The Fold Cursor key switches the keyboard's cursor; another controller in use switches it off.
  void UpdateKeyboardCursor();
  void SetKeyboardCursor(bool on);
  // The keyboard answers Escape on its release, and while paused as Back.
  void ReadKeyboardEscape(const engine::InputPlayer& p);
  void ReadKeyboardMouseActions();
  void ReadGamepadActions();
  // What both routines read alike.
  void ReadReverseFoldHintAndMovement(const engine::InputPlayer& p);
  void UpdateMovement(bool gamepad);
  void UpdateHeldStates(bool gamepad);
  void GetUIInput();

  // Cursor half.
  void GetMouseAndTouchInput();
  void GetSteamDeckMouseAndTouchInput();
  void GetTouchpadInput();
  void GetGamepadInput();
  void GetKeyboardMouseInput();
  void UpdateHandleSelection(engine::Camera* camera);
  void EvalHighlights();
  void UpdateUICursor();
  engine::Vector2 GamepadPull(engine::Camera& camera) const;
  void ApplyGamepadBounds(engine::Camera& camera);
  // The union of the active sheets' rectangles, in the first sheet's parent frame.
  void SetGamepadBoundsFromActiveCollisions();
  bool isPaused() const;
  bool hasPausedLock() const;

  // Authored settings.
  std::string m_InputBinderTemplate;
  std::string m_InputBinderTemplate_Mobile, m_InputBinderTemplate_Playstation, m_InputBinderTemplate_Switch,
      m_InputBinderTemplate_Xbox;
  std::string m_MoveHorizontalActionName = "Move Horizontal", m_MoveVerticalActionName = "Move Vertical",
              m_GamepadHorizontalActionName = "Gamepad Horizontal", m_GamepadVerticalActionName = "Gamepad Vertical",
              m_MouseHorizontalActionName = "Mouse Horizontal", m_MouseVerticalActionName = "Mouse Vertical",
              m_InteractActionName = "Interact", m_CursorGrabActionName = "Grab", m_BackActionName = "Back",
              m_EscapeActionName = "Escape", m_ReverseActionName = "Reverse", m_FoldHintActionName = "FoldHint",
              m_UIHorizontalActionName = "UIHorizontal", m_UIVerticalActionName = "UIVertical",
              m_FoldCursorActionName = "Fold Cursor";
  int m_MoveHorizontalActionID = -1, m_MoveVerticalActionID = -1, m_GamepadHorizontalActionID = -1,
      m_GamepadVerticalActionID = -1, m_MouseHorizontalActionID = -1, m_MouseVerticalActionID = -1,
      m_InteractActionID = -1, m_CursorGrabActionID = -1, m_BackActionID = -1, m_EscapeActionID = -1,
      m_ReverseActionID = -1, m_FoldHintActionID = -1, m_UIHorizontalActionID = -1, m_UIVerticalActionID = -1,
      m_FoldCursorActionID = -1;
  float m_GamepadMoveDeadzone = 0.5f;
  float m_SelectionSize = 2;
  float m_SelectionVisualSize = 0.75f;
  float m_GamepadSnapGravity = 10;
  float m_JoystickSensitivity = 1000;
  // The cursor's speed driven by the keys, in pixels per second on a screen 720 pixels high: keys
  // are all or nothing, so slower than a full stick.
  float m_KeyboardCursorSensitivity = 500;
  bool m_TouchpadEnabled = false;
  float m_GamepadCursorDeadzone = 0.05f;
  float m_GamepadCursorBoundsSpeed = 0.1f;
  std::string m_ControllerIconLibrary;  // empty: no icons
  std::string m_ControllerIconMap;  // empty: no icon map
  bool m_DebugControlsEnabled = false;
  bool m_JoystickRDragging = false;
  engine::Vector2 m_JoystickROffset;

  // Run-time state.
  std::unique_ptr<engine::InputMapper> m_Mapper;
  InputBindings m_Bindings;
  int m_InputPlayerId = 0;
  engine::InputController m_LastUsedController;
  bool m_HasLastUsedController = false;
  CursorMode m_PresentCursorMode = CursorMode::None;
  CursorMode m_LastCursorMode = CursorMode::None;
  ControllerDevice m_ControllerDevice = ControllerDevice::Unknown;
  bool m_KeyboardCursor = false;
  // Whether the keyboard drove the cursor when the device was last told: the prompts change with it.
  bool m_DeviceKeyboardCursor = false;
  bool m_BackPressed = false, m_BackReleased = false, m_EscapeReleased = false, m_InteractPressed = false,
       m_InteractReleased = false, m_ReversePressed = false, m_ReverseReleased = false, m_FoldHintPressed = false,
       m_FoldHintReleased = false;
  bool m_BackDown = false, m_InteractDown = false, m_ReverseDown = false, m_FoldHintDown = false;
  float m_CursorGrabAxis = 0, m_PrevCursorGrabAxis = 0;
  engine::Vector2 m_MovementInputAxis;
  bool m_JoyMovementDragging = false;
  engine::Vector2 m_JoyMovementOffset;
  engine::Vector2 m_UINavigationAxis;
  engine::Subscriptions m_Subscriptions{this};
  std::unique_ptr<ControllerIconMap> m_ControllerIconMapData;
  std::vector<engine::Ref<GamepadInterface>> m_ActiveGamepadInterfaces;
  engine::Ref<GamepadInterface> m_InteractGamepadInterface;

  // Cursor state.
  engine::Vector2 m_CursorPosition, m_StartCursorDownPosition, m_InteractPressedCursorWorldPosition, m_DragOffset,
      m_CursorWorldPosition, m_CursorPositionOffset, m_UIMenuCursor, m_CursorInputAxis;
  bool m_CursorPressed = false, m_CursorReleased = false, m_CursorDown = false, m_CursorMoved = false,
       m_CursorDragging = false, m_UseDrag = false, m_TouchIsMultiple = false, m_TouchPresent = false;
  float m_GamepadCursorVisibility = 1;
  bool m_Touchpad0 = false, m_Touchpad1 = false;
  engine::Vector2 m_TouchpadVector0, m_TouchpadVector1, m_TouchpadVector0_Prev, m_TouchpadVector1_Prev;

  // Selection state.
  std::vector<ICursorConstrain*> m_CursorConstrains;
  engine::Ref<PaperHandle> m_SelectedPaperHandle;
  bool m_HandleInsideSelectionCircle = false;
  std::vector<engine::Ref<UIHighlighter>> m_Highlighters;
  engine::Ref<UIHighlighter> m_CurrentHighlighter, m_SelectedHighlighter;
  std::vector<PaperSheetCollisions*> m_ActivePaperCollisions;
  engine::Bounds m_RectGamepadBounds;
  // The bounds' frame: the parent of the first active sheet (none: the world).
  engine::Ref<engine::GameObject> m_RectGamepadBoundsFrame;
  engine::Vector2 m_ClosestPointInsideGamepadBounds;
};
PF_FLAG_OPERATORS(InputManager::CursorMode)
