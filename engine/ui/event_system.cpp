/*
 * Runs the per-frame loop of the UI event system. Enabled raycasters and event systems enter
 * process-wide lists in OnEnable and leave them in OnDisable, and only the last system in its list
 * acts in Update. That update ticks the input modules on its own object, settles which one is
 * current and lets it process. RaycastAll gathers and orders the hits of the listed raycasters,
 * and SetSelectedGameObject moves the selection with a deselect call followed by a select call.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"

namespace engine {

PF_REGISTER_TYPE(BaseRaycaster, "Engine.BaseRaycaster", Component)
PF_REGISTER_TYPE(EventSystem, "Engine.EventSystem", Component)
PF_REGISTER_TYPE(BaseInputModule, "Engine.BaseInputModule", Component)

namespace {
std::vector<BaseRaycaster*>& Raycasters() {
  // Built on first use, so it exists whenever the first raycaster is enabled. It holds plain
  // pointers: an object has to leave it in OnDisable before it dies.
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

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  // A handler that changes the selection from inside OnDeselect or OnSelect lands here; its
  // request is dropped, not queued.
  if (m_Selecting) return;
  GameObject* old = m_Selected.Get();
  if (old == selected) return;
  m_Selecting = true;
  BaseEventData data;
  ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(data); });
  // Assigned between the two calls: OnDeselect still finds the old object selected, OnSelect finds
  // the new one. A null selection passes through as well, since Execute ignores a null target.
  m_Selected = selected;
  // One data object serves both calls, so what a deselect handler left in it is wiped first.
  data.Reset();
  ExecuteEvents::Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(data); });
  m_Selecting = false;
}

void EventSystem::ChangeModule(BaseInputModule* module) {
  BaseInputModule* old = m_Module.Get();
  if (old == module) return;
  if (old && old->isActiveAndEnabled()) old->DeactivateModule();
  // Set before activation, so currentInputModule() already returns the new module inside
  // ActivateModule.
  m_Module = module;
  if (module) module->ActivateModule();
}

void EventSystem::Update() {
  // When the newest system is disabled, the one enabled before it becomes the last in the list and
  // takes over.
  if (current() != this) return;
  m_Modules.clear();
  for (const auto& c : gameObject()->components())
    if (auto* m = dynamic_cast<BaseInputModule*>(c.get()); m && m->isActiveAndEnabled()) m_Modules.push_back(m);
  // A module may disable itself or others while it ticks: each is asked again.
  for (BaseInputModule* m : m_Modules)
    if (m->isActiveAndEnabled()) m->UpdateModule();
  BaseInputModule* current = m_Module.Get();
  // A disabled module counts as none, which opens the fallback below.
  if (current && !current->isActiveAndEnabled()) current = nullptr;
  BaseInputModule* wanted = nullptr;
  for (BaseInputModule* m : m_Modules)
    if (m->isActiveAndEnabled() && m->IsModuleSupported() && m->ShouldActivateModule()) {
      // Component order decides: if two modules ask in the same frame, the earlier one wins even
      // when the later one is current.
      wanted = m;
      break;
    }
  // The fallback needs both to be null, so a current module that stops asking keeps its place
  // until another asks.
  if (!wanted && !current)
    for (BaseInputModule* m : m_Modules)
      if (m->isActiveAndEnabled() && m->IsModuleSupported()) {
        wanted = m;
        break;
      }
  if (wanted)
    ChangeModule(wanted);
  else if (!current)
    m_Module = nullptr;
  // The frame that makes a module current is processed too: the press that woke it is delivered.
  if (BaseInputModule* module = m_Module.Get(); module && module->isActiveAndEnabled()) module->Process();
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results.clear();
  for (BaseRaycaster* r : Raycasters())
    if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
  // Insertion sort: stable, and no scratch buffer.
  for (size_t i = 1; i < results.size(); ++i) {
    // Copied out, because the shifting below overwrites this slot.
    RaycastResult r = results[i];
    size_t j = i;
    for (; j > 0; --j) {
      const RaycastResult& p = results[j - 1];
      // Both comparisons are strict, so equal results keep their order. Pairs of order and
      // distance (0,1), (5,3), (5,2) end as (5,2), (5,3), (0,1).
      const bool before =
          r.sortingOrder > p.sortingOrder || (r.sortingOrder == p.sortingOrder && r.distance < p.distance);
      if (!before) break;
      results[j] = p;
    }
    results[j] = r;
  }
}

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

MoveDirection BaseInputModule::DetermineMoveDirection(Vector2 v, float deadZone) {
  // Squares are compared to spare a root: with a dead zone of 0.6, (0.3, 0.4) gives 0.25 against
  // 0.36 and no direction. Beyond it, equal components count as vertical.
  if (v.SqrMagnitude() < deadZone * deadZone) return MoveDirection::None;
  if (std::abs(v.x) > std::abs(v.y)) return v.x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return v.y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

void BaseInputModule::FillAxisEventData(AxisEventData& data, Vector2 v, float deadZone) {
  data.Reset();
  data.moveVector = v;
  data.moveDir = DetermineMoveDirection(v, deadZone);
}

}  // namespace engine
