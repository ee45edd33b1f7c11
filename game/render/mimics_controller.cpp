/*
 * Pairs each registered reference with its pool of copies and drives them all once per frame.
 * References add and remove themselves as they are enabled and disabled, and MimicStep sweeps out
 * entries whose reference has died before it runs its passes. A single static pointer names the
 * controller in charge; it is set in Awake together with the ActorMimics binding, and both are
 * released by whichever teardown path comes first.
 */
#include "game/render/mimics_controller.h"

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/render/mimic_object.h"
#include "game/render/mimic_reference.h"

PF_DEFINE_TYPE(MimicsController, "Project.MimicsController", engine::Component)

namespace {
// The controller lives exactly while play runs.
const bool kPlayHooks = [] {
  // Added during static initialisation, so nobody has to set the controller up; the bool exists
  // only to make this lambda run.
  GlobalManagers::onBeginPlay.Add([] { MimicsController::CreateInstance(); });
  GlobalManagers::onEndPlay.Add([] { MimicsController::DestroyInstance(); });
  return true;
}();
}  // namespace

MimicsController* MimicsController::instance() { return s_Instance; }

MimicsController* MimicsController::CreateInstance() {
  // Play may find a controller already there, since MimicReference::OnEnable also creates one on
  // demand.
  if (s_Instance) return s_Instance;
  engine::World& world = engine::World::Get();
  engine::GameObject* o = engine::GameObject::Create(kObjectName, world.persistentScene());
  if (!o) return nullptr;
  engine::DontDestroyOnLoad(o);
  // The static pointer is set by the component's Awake, not here.
  MimicsController* controller = o->AddComponent<MimicsController>();
  SceneObjectUtils::SetHideFlagsRecursive(*o, engine::HideFlags::DontSaveInEditor);
  return controller;
}

// The object is fetched before the pointer is cleared, and the pointer is cleared before the
// object is destroyed. OnDestroy and the destructor then find an empty table and nothing left to
// unbind.
void MimicsController::DestroyInstance() {
  if (!s_Instance) return;
  engine::GameObject* o = s_Instance->gameObject();
  s_Instance->Clear();
  ActorMimics::Unbind(s_Instance);
  s_Instance = nullptr;
  SceneObjectUtils::DestroyBranched(o);
}

// The first controller wins; a second one neither replaces it nor binds itself.
void MimicsController::Awake() {
  if (!s_Instance) s_Instance = this;
  if (s_Instance == this) ActorMimics::Bind(this);
}

MimicsController::~MimicsController() {
  if (s_Instance == this) {
    ActorMimics::Unbind(this);
    s_Instance = nullptr;
  }
}

void MimicsController::OnDestroy() {
  Clear();
  if (s_Instance == this) {
    ActorMimics::Unbind(this);
    s_Instance = nullptr;
  }
}

void MimicsController::Clear() {
  for (auto& entry : m_MimicTable) entry.second->Dispose();
  m_MimicTable.clear();
}

// Null and already registered references are ignored, so a reference has at most one pool and
// repeated calls do no harm.
void MimicsController::AddMimicReference(MimicReference* reference) {
  if (!reference || PoolOf(reference)) return;
  m_MimicTable.emplace_back(engine::Ref<MimicReference>(reference),
                            std::make_unique<MimicObjectPool>(*reference, &transform()));
}

void MimicsController::RemoveMimicReference(MimicReference* reference) {
  for (auto it = m_MimicTable.begin(); it != m_MimicTable.end(); ++it) {
    if (it->first.Get() != reference) continue;
    // The pool is taken out and its entry erased before disposal, so the table no longer lists it
    // while its copies go. The erase invalidates the iterator, hence the immediate return.
    std::unique_ptr<MimicObjectPool> pool = std::move(it->second);
    m_MimicTable.erase(it);
    pool->Dispose();
    return;
  }
}

// A linear search. The table owns the pool, so the pointer is good only while the entry stays
// registered.
MimicObjectPool* MimicsController::PoolOf(const MimicReference* reference) const {
  for (const auto& entry : m_MimicTable)
    if (entry.first.Get() == reference) return entry.second.get();
  return nullptr;
}

void MimicsController::LateUpdate() { MimicStep(engine::Time::deltaTime()); }

void MimicsController::MimicStep(float dt) {
  onPreMimicEvent.Raise();
  // A reference destroyed without being disabled (its scene went at once) leaves a dead entry.
  for (size_t i = 0; i < m_MimicTable.size();) {
    if (m_MimicTable[i].first.Get()) {
      ++i;
      continue;
    }
    m_MimicTable[i].second->Dispose();
    // The index stays put, because the erase moves the next entry into this slot. The passes below
    // use Get() without a null check, so dead entries must be gone by then.
    m_MimicTable.erase(m_MimicTable.begin() + long(i));
  }
  for (auto& [ref, pool] : m_MimicTable) {
    MimicReference* reference = ref.Get();
    reference->OnPreMimic();
    if (reference->isMimicking()) pool->OnPreMimic();
  }
  // Raised between the passes, when each mimicking reference's pool has had its pre-mimic call and
  // none has copied visual state yet.
  onMimicEvent.Raise();
  for (auto& [ref, pool] : m_MimicTable)
    if (ref.Get()->isMimicking()) pool->OnMimic();
  // Fades advance for references out of view too, and the new alphas are seen by the next frame's
  // passes.
  for (auto& entry : m_MimicTable) entry.first.Get()->StepFades(dt);
}

ActorMimic* MimicsController::MakeSureMimicReferenceExists(engine::GameObject& object, bool front, bool back) {
  // An existing reference is returned untouched; front and back apply only to one made here.
  if (MimicReference* own = object.GetComponent<MimicReference>()) return own;
  MimicReference* reference = object.AddComponent<MimicReference>();
  if (!reference) return nullptr;
  reference->hideFlags = engine::HideFlags::DontSave;
  // Made as authored: the copies asked for show at once.
  reference->SetCreateFrontMimics(front);
  reference->SetCreateBackMimics(back);
  return reference;
}
