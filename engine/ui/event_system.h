#pragma once
// EventSystem: the scene component that runs the UI event system: each frame its input module
// turns raw input into pointer events, which go to the objects the raycasters find under each
// pointer. It keeps the selected object and the drag threshold. One is current: the most
// recently enabled.
//
// BaseRaycaster: finds the objects under a screen position (Physics2DRaycaster over the 2D
// colliders). BaseInputModule: the input half (PointerInputModule and what derives from it).
// Every frame the event system ticks each enabled module on its object, makes the first
// supported one that asks to be active the current one (the first supported one when none asks)
// and lets the current one process.

#include <vector>

#include "engine/base/object.h"
#include "engine/scene/component.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

template <class C>
class Fields;
class BaseInputModule;

class BaseRaycaster : public Component {
  PF_OBJECT(BaseRaycaster, Component)

 public:
  // Appends the objects under the event's position.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
  virtual Camera* eventCamera() const = 0;

  static const std::vector<BaseRaycaster*>& all();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class EventSystem : public Component {
  PF_OBJECT(EventSystem, Component)

 public:
  // Pixels a pressed pointer must move before a drag begins.
  int pixelDragThreshold = 10;
  // Whether the modules send move and submit events to the selected object.
  bool sendNavigationEvents = true;

  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return m_Selected.Get(); }
  // Moves the selection: the old object hears its deselect, the new one its select. A selection
  // asked for while one is being made (from a select handler) is ignored.
  void SetSelectedGameObject(GameObject* selected);
  bool alreadySelecting() const { return m_Selecting; }
  // What a module selects when it becomes active and nothing is selected.
  GameObject* firstSelectedGameObject() const { return m_FirstSelected.Get(); }
  void SetFirstSelectedGameObject(GameObject* first) { m_FirstSelected = first; }

  // Every raycaster's results, best first: sorting order, then nearer, then the raycaster's order.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  BaseInputModule* currentInputModule() const { return m_Module.Get(); }

  static void DeclareFields(Fields<EventSystem>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ChangeModule(BaseInputModule* module);

  Ref<GameObject> m_Selected, m_FirstSelected;
  Ref<BaseInputModule> m_Module;
  bool m_Selecting = false;
  std::vector<BaseInputModule*> m_Modules;  // this frame's enabled modules (kept to avoid allocating)
};

class BaseInputModule : public Component {
  PF_OBJECT(BaseInputModule, Component)

 public:
  // Runs once per frame from the event system, for the current module only.
  virtual void Process() = 0;
  // Runs every frame for every enabled module, current or not.
  virtual void UpdateModule() {}
  virtual bool IsModuleSupported() const { return true; }
  virtual bool ShouldActivateModule() const { return isActiveAndEnabled(); }
  virtual void ActivateModule() {}
  virtual void DeactivateModule() {}

  // A navigation event from a raw vector: no direction inside the dead zone, else the larger
  // component's side.
  static MoveDirection DetermineMoveDirection(Vector2 v, float deadZone);
  static void FillAxisEventData(AxisEventData& data, Vector2 v, float deadZone);

 protected:
  EventSystem* eventSystem() const;
  // The first result, or an empty one.
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results) {
    return results.empty() ? RaycastResult{} : results.front();
  }
  std::vector<RaycastResult> m_RaycastResultCache;
};

}  // namespace engine
