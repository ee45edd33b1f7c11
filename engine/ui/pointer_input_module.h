#pragma once
// PointerInputModule: the input module base of the UI event system for pointers. Each frame it
// follows the mouse's left button and every touch: it raycasts under each pointer and sends
// pointer-down and up, click (a release over the pressed object, not after a drag; presses on the
// same object less than 0.3 s apart count up the click count), initialize-potential-drag, begin-drag
// once the pointer has moved the event system's threshold from the press, drag, drop, end-drag,
// enter and exit, each up the hierarchy to the first receiver. Where its input comes from is virtual:
// by default the frame driver's raw input (which ScriptedInput feeds in tests and headless runs);
// a game module may derive and feed it from its own cursor.
//
// StandaloneInputModule: the plain module on raw mouse and touch input.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/ui/event_system.h"

namespace engine {

class PointerInputModule : public BaseInputModule {
  PF_OBJECT(PointerInputModule, BaseInputModule)

 public:
  void Process() override;

  // The pointer's data, when it exists.
  PointerEventData* GetPointerData(int64_t pointerId);

 protected:
  // The input this module reads; overridable by a module with its own pointer.
  virtual bool mousePresent() const;
  virtual Vector2 mousePosition() const;
  virtual bool GetMouseButtonDown() const;
  virtual bool GetMouseButtonUp() const;
  virtual std::span<const Touch> touches() const;

  // One pointer's frame: position and raycast updated, then press or release, move, drag.
  void ProcessPointer(PointerEventData& data, Vector2 position, bool pressed, bool released);
  // Every touch but indirect ones, each its own pointer; false when there was none.
  bool ProcessTouches();
  // Moves the pointer and finds the first object under it.
  void UpdatePointerRaycast(PointerEventData& data, Vector2 position);
  void ProcessPress(PointerEventData& data, bool pressed, bool released);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);
  static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);

  void OnDisable() override;

  PointerEventData& GetOrCreate(int64_t pointerId, bool& created);
  void Remove(int64_t pointerId);
  InputState* RawInput() const;

 private:
  std::vector<std::unique_ptr<PointerEventData>> m_Pointers;
  std::vector<std::unique_ptr<PointerEventData>> m_Spare;  // released data, reused
};

class StandaloneInputModule : public PointerInputModule {
  PF_OBJECT(StandaloneInputModule, PointerInputModule)
};

}  // namespace engine
