#pragma once
// GameplayInputModule: the UI event system's input module during play. It feeds the event system
// from the input manager rather than the raw devices: the manager's cursor is the one pointer and
// its press and release are the left button (so the gamepad cursor presses and drags paper handles
// like the mouse, and starts a drag on its first movement), the manager's UI axes navigate the
// selection (a held direction repeats after `repeatDelay`, then `inputActionsPerSecond` times a
// second) and its Interact press submits. While the game is paused, real touches are UI pointers
// of their own. It sits on the event system's object.

#include <cstdint>

#include "engine/math/vector2.h"
#include "engine/ui/pointer_input_module.h"

namespace engine {
template <class C>
class Fields;
}

class GameplayInputModule : public engine::PointerInputModule {
  PF_OBJECT(GameplayInputModule, engine::PointerInputModule)

 public:
  enum class InputMode { Mouse = 0, Buttons = 1 };
  // Navigation vectors shorter than this make no move.
  static constexpr float kMoveDeadZone = 0.6f;

  static void DeclareFields(engine::Fields<GameplayInputModule>& f);

  void Process() override;
  bool ShouldActivateModule() const override;
  void DeactivateModule() override;
  void ActivateModule() override;
  void UpdateModule() override;
  bool IsModuleSupported() const override;

  InputMode inputMode() const { return InputMode::Mouse; }
  bool allowActivationOnMobileDevice() const { return m_ForceModuleActive; }
  void SetAllowActivationOnMobileDevice(bool value) { m_ForceModuleActive = value; }
  bool forceModuleActive() const { return m_ForceModuleActive; }
  void SetForceModuleActive(bool value) { m_ForceModuleActive = value; }
  float inputActionsPerSecond() const { return m_InputActionsPerSecond; }
  void SetInputActionsPerSecond(float value) { m_InputActionsPerSecond = value; }
  float repeatDelay() const { return m_RepeatDelay; }
  void SetRepeatDelay(float value) { m_RepeatDelay = value; }
  static bool ShouldIgnoreEventsOnNoFocus() { return true; }

  // The object under the pointer.
  engine::GameObject* GetCurrentFocusedObject() const { return m_CurrentFocusedObject.Get(); }
  int consecutiveMoveCount() const { return m_ConsecutiveMoveCount; }

 protected:
  // The left pointer's data for this tick (position, raycast, threshold), with the right and
  // middle ones beside it.
  engine::PointerEventData& GetMousePointerEventData(int id);
  void OnDisable() override;

 private:
  enum class ButtonState { NotChanged, Pressed, Released, PressedAndReleased };
  static ButtonState StateForMainMouseButton();
  engine::Vector2 GetRawMoveVector() const;
  void ProcessMouseEvent(int id);
  bool SendUpdateEventToSelectedObject();
  bool SendMoveEventToSelectedObject();
  bool SendSubmitEventToSelectedObject();
  bool isPaused() const;

  double m_PrevActionTime = 0;  // unscaled seconds
  engine::Vector2 m_LastMoveVector;
  int m_ConsecutiveMoveCount = 0;
  engine::Vector2 m_LastMousePosition, m_MousePosition;
  engine::Ref<engine::GameObject> m_CurrentFocusedObject;
  // The pointer last used for a press or release (its id in the base's pointer store), or none.
  int64_t m_InputPointerId = 0;
  bool m_HasInputPointerEvent = false;
  float m_InputActionsPerSecond = 10;
  float m_RepeatDelay = 0.5f;
  bool m_ForceModuleActive = false;
  engine::AxisEventData m_AxisEvent;
  engine::BaseEventData m_BaseEvent;
};
