#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(BaseRaycaster, "Engine.BaseRaycaster", Component)
PF_REGISTER_TYPE(EventSystem, "Engine.EventSystem", Component)
PF_REGISTER_TYPE(BaseInputModule, "Engine.BaseInputModule", Component)

namespace {
std::vector<BaseRaycaster*>& Raycasters() {
  static std::vector<BaseRaycaster*> raycasters;
  return raycasters;
}
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> systems;
  return systems;
}
}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return Raycasters(); }
void BaseRaycaster::OnEnable() { Raycasters().push_back(this); }
void BaseRaycaster::OnDisable() {
  auto& all = Raycasters();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void EventSystem::DeclareFields(Fields<EventSystem>& f) { f.Add("m_DragThreshold", &EventSystem::pixelDragThreshold); }

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().back(); }

void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
  auto& all = Systems();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void EventSystem::Update() {
  if (current() != this) return;
  // The module is the first enabled one on this object, looked up again when it goes.
  BaseInputModule* module = m_Module.Get();
  if (!module || !module->isActiveAndEnabled()) {
    module = nullptr;
    for (const auto& c : gameObject()->components())
      if (auto* m = dynamic_cast<BaseInputModule*>(c.get()); m && m->isActiveAndEnabled()) {
        module = m;
        break;
      }
    m_Module = module;
  }
  if (module) module->Process();
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results.clear();
  for (BaseRaycaster* r : Raycasters())
    if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
  // Insertion sort: stable, and no scratch buffer.
  for (size_t i = 1; i < results.size(); ++i) {
    RaycastResult r = results[i];
    size_t j = i;
    for (; j > 0; --j) {
      const RaycastResult& p = results[j - 1];
      const bool before = r.sortingOrder > p.sortingOrder || (r.sortingOrder == p.sortingOrder && r.distance < p.distance);
      if (!before) break;
      results[j] = p;
    }
    results[j] = r;
  }
}

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

}  // namespace engine
