#pragma once
// EventSystem: the scene component that runs the UI event system: each frame its input module
// turns raw input into pointer events, which go to the objects the raycasters find under each
// pointer. It keeps the selected object and the drag threshold. One is current: the most
// recently enabled.
//
// BaseRaycaster: finds the objects under a screen position (Physics2DRaycaster over the 2D
// colliders). BaseInputModule: the input half (PointerInputModule and what derives from it).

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

  static EventSystem* current();

  GameObject* currentSelectedGameObject() const { return m_Selected.Get(); }
  void SetSelectedGameObject(GameObject* selected) { m_Selected = selected; }

  // Every raycaster's results, best first: sorting order, then nearer, then the raycaster's order.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  BaseInputModule* currentInputModule() const { return m_Module.Get(); }

  static void DeclareFields(Fields<EventSystem>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Ref<GameObject> m_Selected;
  Ref<BaseInputModule> m_Module;
};

class BaseInputModule : public Component {
  PF_OBJECT(BaseInputModule, Component)

 public:
  // Runs once per frame from the event system.
  virtual void Process() = 0;

 protected:
  EventSystem* eventSystem() const;
  // The first result, or an empty one.
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& results) {
    return results.empty() ? RaycastResult{} : results.front();
  }
  std::vector<RaycastResult> m_RaycastResultCache;
};

}  // namespace engine
