#include "engine/scene/world.h"
#include "engine/base/error_text.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {
// Pre-order walk of a hierarchy.
template <class F>
void ForEachInTree(GameObject& root, F&& f) {
  f(root);
  for (size_t i = 0; i < root.transform().childCount(); ++i)
    ForEachInTree(*root.transform().GetChild(i)->gameObject(), f);
}

std::string NameOfPath(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

World& World::Get() {
  static World s_World;
  return s_World;
}

std::string World::DescribeCallback(const Object& who, const char* step) {
  const auto* c = dynamic_cast<const Component*>(&who);
  const std::string& name = c && c->gameObject() ? c->gameObject()->Name() : who.Name();
  return Format("{0}.{1} on '{2}'", who.GetType().fullName, step, name);
}

// --- callback scopes and walks ---------------------------------------------------------------------

World::CallbackScope::~CallbackScope() {
  if (--m_World.m_ScopeDepth == 0 && !m_World.m_Buried.empty()) m_World.FreeBuried();
}

void World::Bury(std::unique_ptr<Object> dead) {
  if (!dead) return;
  m_Buried.push_back(std::move(dead));
  if (m_ScopeDepth == 0) FreeBuried();
}

void World::FreeBuried() {
  // Destructors that destroy more bury it for the next round rather than free it under this one.
  ++m_ScopeDepth;
  while (!m_Buried.empty()) {
    m_Freeing.swap(m_Buried);
    m_Freeing.clear();
  }
  --m_ScopeDepth;
}

World::WalkList::WalkList(World& world)
    : items(world.m_WalkDepth < world.m_WalkLists.size() ? world.m_WalkLists[world.m_WalkDepth]
                                                         : world.m_WalkLists.emplace_back()),
      m_World(world) {
  ++world.m_WalkDepth;
}

World::WalkList::~WalkList() {
  items.clear();
  --m_World.m_WalkDepth;
}

// --- lifecycle ------------------------------------------------------------------------------------

bool World::CanWake(const GameObject& object) const {
  if (m_Suspended > 0 || m_ShuttingDown || object.m_PendingDestroy || object.IsDestroyed()) return false;
  if (object.scene() && object.scene()->m_Unloading) return false;
  return object.activeInHierarchy();
}

void World::Wake(Component& c) {
  if (c.IsDestroyed() || c.m_PendingDestroy || !CanWake(*c.gameObject())) return;
  if (!c.m_Awoken) {
    c.m_Awoken = true;
    Guard(c, "Awake", [&] { c.Awake(); });
  }
  EnableComponent(c);  // checks again: Awake may have disabled it, or switched its object off
}

void World::OnComponentAdded(Component& c) {
  c.m_BehaviourIndex = m_Behaviours.size();
  m_Behaviours.push_back(&c);
  // A component added to an object on its way out takes no part, as the object doesn't.
  if (c.gameObject()->m_PendingDestroy) c.m_PendingDestroy = true;
  if (m_Suspended > 0)
    m_WakeOnResume.push_back(Ref<Object>(&c));
  else
    Wake(c);
}

void World::EnableComponent(Component& c) {
  if (c.IsDestroyed() || c.m_IsEnabledCalled || !c.m_Enabled || c.m_PendingDestroy) return;
  if (m_Suspended > 0) {
    m_WakeOnResume.push_back(Ref<Object>(&c));
    return;
  }
  if (!CanWake(*c.gameObject())) return;
  if (!c.m_Awoken) {
    Wake(c);
    return;
  }
  c.m_IsEnabledCalled = true;
  Guard(c, "OnEnable", [&] { c.OnEnable(); });
  if (!c.m_Started && !c.m_StartQueued) {
    c.m_StartQueued = true;
    m_StartQueue.push_back(Ref<Component>(&c));
  }
}

void World::DisableComponent(Component& c) {
  if (!c.m_IsEnabledCalled) return;
  c.m_IsEnabledCalled = false;
  Guard(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::ResumeLifecycle() {
  if (m_Suspended == 0 || --m_Suspended > 0 || m_WakeOnResume.empty()) return;
  CallbackScope scope(*this);
  // In the order asked for, which for a read is parents before children. A wake that reads more
  // (an Instantiate in Awake) queues and resumes on a list of its own.
  std::vector<Ref<Object>> work;
  work.swap(m_WakeOnResume);
  for (Ref<Object>& ref : work) {
    Object* o = ref.Get();
    if (!o) continue;
    if (auto* go = dynamic_cast<GameObject*>(o))
      Awaken(*go);
    else
      Wake(*static_cast<Component*>(o));
  }
  if (m_WakeOnResume.empty()) {
    work.clear();
    m_WakeOnResume.swap(work);  // keeps the capacity
  }
}

void World::Activate(GameObject& root) {
  if (m_Suspended > 0) {
    m_WakeOnResume.push_back(Ref<Object>(&root));
    return;
  }
  CallbackScope scope(*this);
  // Each object is judged when the walk reaches it, so callbacks that switch objects off, move
  // them or destroy them are followed; the lists are taken first, so no sibling is skipped.
  auto walk = [&](auto& self, GameObject& object) -> void {
    if (!CanWake(object)) return;
    WalkList list(*this);
    for (const auto& c : object.m_Components) list.items.push_back(c.get());
    for (Object* o : list.items)
      if (auto* c = static_cast<Component*>(o); !c->IsDestroyed() && c->gameObject() == &object) Wake(*c);
    list.items.clear();
    for (Transform* child : object.transform().children()) list.items.push_back(child->gameObject());
    for (Object* o : list.items)
      if (!o->IsDestroyed()) self(self, *static_cast<GameObject*>(o));
  };
  walk(walk, root);
}

void World::Awaken(GameObject& root) {
  if (root.activeInHierarchy()) Activate(root);
}

void World::Deactivate(GameObject& root) {
  CallbackScope scope(*this);
  // Objects a callback moved to an active place, or switched back on, stay on.
  auto walk = [&](auto& self, GameObject& object) -> void {
    if (object.IsDestroyed() || object.activeInHierarchy()) return;
    WalkList list(*this);
    for (const auto& c : object.m_Components) list.items.push_back(c.get());
    for (Object* o : list.items) {
      auto* c = static_cast<Component*>(o);
      if (!c->IsDestroyed() && c->gameObject() == &object && !object.activeInHierarchy()) DisableComponent(*c);
    }
    list.items.clear();
    for (Transform* child : object.transform().children()) list.items.push_back(child->gameObject());
    for (Object* o : list.items) self(self, *static_cast<GameObject*>(o));
  };
  walk(walk, root);
}

// --- frame steps ----------------------------------------------------------------------------------

void World::RunPendingStarts() {
  // Starts may add components; those start in the same step.
  for (size_t i = 0; i < m_StartQueue.size(); ++i) {
    Component* c = static_cast<Component*>(m_StartQueue[i].Get());
    if (!c) continue;
    c->m_StartQueued = false;
    if (c->m_Started || !c->m_IsEnabledCalled || c->m_PendingDestroy) continue;
    c->m_Started = true;
    Guard(*c, "Start", [&] { c->Start(); });
  }
  m_StartQueue.clear();
}

void World::RunStep(const char* name, void (Component::*step)()) {
  CallbackScope scope(*this);
  // Components added during the step wait for the next frame (they have not started yet).
  const size_t count = m_Behaviours.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = m_Behaviours[i];
    if (!c || !c->m_Started || !c->m_IsEnabledCalled || c->m_PendingDestroy) continue;
    Guard(*c, name, [&] { (c->*step)(); });
  }
}

void World::RunUpdates() { RunStep("Update", &Component::Update); }
void World::RunLateUpdates() { RunStep("LateUpdate", &Component::LateUpdate); }
void World::RunPreRenders() { RunStep("OnPreRender", &Component::OnPreRender); }

void World::RunDeferredDestroys() {
  CallbackScope scope(*this);
  while (!m_DestroyQueue.empty()) {
    m_DestroyScratch.swap(m_DestroyQueue);
    for (Ref<Object>& ref : m_DestroyScratch)
      if (Object* o = ref.Get()) DestroyNow(*o);
    m_DestroyScratch.clear();
  }
  if (m_BehavioursDirty) CompactBehaviours();
}

void World::CompactBehaviours() {
  size_t out = 0;
  for (Component* c : m_Behaviours) {
    if (!c) continue;
    c->m_BehaviourIndex = out;
    m_Behaviours[out++] = c;
  }
  m_Behaviours.resize(out);
  m_BehavioursDirty = false;
}

size_t World::liveComponentCount() const {
  return size_t(std::count_if(m_Behaviours.begin(), m_Behaviours.end(), [](Component* c) { return c != nullptr; }));
}

// --- destruction ----------------------------------------------------------------------------------

void World::MarkForDestroy(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    if (go->m_PendingDestroy) return;
    // From here on the tree takes no further part in the frame.
    ForEachInTree(*go, [](GameObject& o) {
      o.m_PendingDestroy = true;
      for (auto& c : o.m_Components) c->m_PendingDestroy = true;
    });
  } else if (auto* c = dynamic_cast<Component*>(&object)) {
    if (c->m_PendingDestroy) return;
    c->m_PendingDestroy = true;
  } else {
    return;  // scenes and assets are not destroyed this way
  }
  m_DestroyQueue.push_back(Ref<Object>(&object));
}

void World::DestroyNow(Object& object) {
  if (auto* go = dynamic_cast<GameObject*>(&object)) {
    DestroyGameObjectNow(*go);
    return;
  }
  auto* c = dynamic_cast<Component*>(&object);
  // A component whose object is being destroyed goes with it, each hook once.
  if (!c || c->IsDestroyed() || c->m_Destroying || c->gameObject()->m_Destroying) return;
  CallbackScope scope(*this);
  c->m_Destroying = true;
  c->m_PendingDestroy = true;
  DisableComponent(*c);
  if (c->IsDestroyed()) return;  // its OnDisable destroyed its object, and it with it
  if (c->m_Awoken) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
  if (c->IsDestroyed()) return;
  c->MarkDestroyed();
  if (c->m_BehaviourIndex < m_Behaviours.size() && m_Behaviours[c->m_BehaviourIndex] == c) {
    m_Behaviours[c->m_BehaviourIndex] = nullptr;
    m_BehavioursDirty = true;
  }
  auto& list = c->gameObject()->m_Components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
  if (it == list.end()) return;
  std::unique_ptr<Component> dead = std::move(*it);
  list.erase(it);
  Bury(std::move(dead));
}

void World::DestroyGameObjectNow(GameObject& root) {
  if (root.IsDestroyed() || root.m_Destroying) return;
  CallbackScope scope(*this);
  std::vector<GameObject*> tree;
  // Rounds until the hooks add nothing: an object parented into the tree by one of its hooks goes
  // with it. Within a round every OnDisable runs before any OnDestroy.
  for (size_t done = 0;;) {
    ForEachInTree(root, [&](GameObject& o) {
      if (o.m_Destroying) return;
      o.m_Destroying = true;
      o.m_PendingDestroy = true;
      for (auto& c : o.m_Components) c->m_PendingDestroy = true;
      tree.push_back(&o);
    });
    if (tree.size() == done) break;
    // Components added by a hook are marked on arrival and never wake, so they need neither step.
    for (size_t t = done; t < tree.size(); ++t)
      for (size_t i = 0; i < tree[t]->m_Components.size(); ++i) DisableComponent(*tree[t]->m_Components[i]);
    for (size_t t = done; t < tree.size(); ++t)
      for (size_t i = 0; i < tree[t]->m_Components.size(); ++i) {
        Component& c = *tree[t]->m_Components[i];
        if (c.m_Awoken && !c.IsDestroyed()) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
      }
    done = tree.size();
  }
  for (GameObject* o : tree) {
    for (auto& c : o->m_Components) {
      c->MarkDestroyed();
      if (c->m_BehaviourIndex < m_Behaviours.size() && m_Behaviours[c->m_BehaviourIndex] == c.get()) {
        m_Behaviours[c->m_BehaviourIndex] = nullptr;
        m_BehavioursDirty = true;
      }
    }
    o->MarkDestroyed();
  }
  // A hook may have moved a member of the tree anywhere: each leaves its parent (or roots) itself.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    o->m_Transform.DetachFromParent();
    o->m_Transform.m_Children.clear();
    if (Scene* scene = o->scene()) Bury(scene->Release(o));
  }
}

bool World::DestroyRoots(Scene& scene) {
  scene.m_Unloading = true;
  // Objects made in the scene by the hooks of those going (an OnDestroy that spawns) don't wake,
  // and go in the next round. A root whose destroy is already running is left to that destroy.
  std::vector<Ref<GameObject>> roots;
  bool any = false;
  for (bool progress = true; progress;) {
    progress = false;
    const std::vector<GameObject*>& listed = scene.GetRootGameObjects();
    roots.assign(listed.begin(), listed.end());
    for (Ref<GameObject>& ref : roots) {
      GameObject* o = ref.Get();
      if (!o || o->m_Destroying) continue;
      DestroyGameObjectNow(*o);
      progress = any = true;
    }
  }
  return any;
}

void World::MoveToScene(GameObject& root, Scene& scene) {
  Scene* from = root.scene();
  if (from == &scene) return;
  bool isRoot = root.transform().parent() == nullptr;
  ForEachInTree(root, [&](GameObject& o) {
    std::unique_ptr<GameObject> owned = o.scene() ? o.scene()->Release(&o) : nullptr;
    if (owned) scene.Adopt(std::move(owned));
  });
  if (isRoot) scene.AddRoot(&root);
}

// --- scenes ---------------------------------------------------------------------------------------

Scene* World::CreateScene(std::string path) {
  auto scene = std::make_unique<Scene>();
  scene->SetName(NameOfPath(path));
  scene->m_Path = std::move(path);
  scene->m_IsLoaded = true;
  Scene* raw = scene.get();
  m_Scenes.push_back(std::move(scene));
  return raw;
}

Scene* World::persistentScene() {
  if (!m_Persistent) {
    m_PersistentOwner = std::make_unique<Scene>();
    m_PersistentOwner->SetName("DontDestroyOnLoad");
    m_PersistentOwner->m_Path = "DontDestroyOnLoad";
    m_PersistentOwner->m_IsLoaded = true;
    m_PersistentOwner->m_IsPersistent = true;
    m_Persistent = m_PersistentOwner.get();
  }
  return m_Persistent;
}

Scene* World::GetSceneByName(std::string_view nameOrPath) const {
  for (const auto& s : m_Scenes)
    if (s->Name() == nameOrPath || s->path() == nameOrPath) return s.get();
  return nullptr;
}

bool World::SetActiveScene(Scene* scene) {
  if (!scene || !scene->isLoaded() || scene->IsPersistent()) return false;
  if (scene == m_Active) return true;
  Scene* previous = m_Active;
  m_Active = scene;
  activeSceneChanged.Raise(previous, scene);
  return true;
}

Scene* World::ReadScene(const std::string& path, std::string& error) {
  if (!m_Source) {
    error = "no scene source";
    return nullptr;
  }
  if (!m_Source->Exists(path)) {
    error = Format("Scene '{0}' couldn't be loaded because it was not found", path);
    return nullptr;
  }
  CallbackScope scope(*this);
  Scene* scene = CreateScene(path);
  Ref<Scene> alive(scene);
  scene->m_IsLoaded = false;
  SuspendLifecycle();
  bool ok = false;
  try {
    ok = m_Source->Read(path, *scene, error);
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = Format("Scene '{0}' couldn't be read: unknown error", path);
  }
  if (!ok) {
    // Gone before the lifecycle resumes, so nothing of it wakes.
    Bury(RemoveScene(scene));
    ResumeLifecycle();
    return nullptr;
  }
  scene->m_IsLoaded = true;
  ResumeLifecycle();  // wakes the scene's active objects, parents first
  if (!alive || scene->m_Unloading) {
    error = Format("Scene '{0}' was unloaded while it loaded", path);
    return nullptr;
  }
  return scene;
}

std::unique_ptr<Scene> World::RemoveScene(Scene* scene) {
  CallbackScope scope(*this);
  DestroyRoots(*scene);
  scene->m_IsLoaded = false;
  bool wasActive = scene == m_Active;
  auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(), [&](const auto& p) { return p.get() == scene; });
  std::unique_ptr<Scene> owned;
  if (it != m_Scenes.end()) {
    owned = std::move(*it);
    m_Scenes.erase(it);
  }
  if (wasActive) {
    m_Active = nullptr;
    Scene* next = m_Scenes.empty() ? nullptr : m_Scenes.front().get();
    if (next) SetActiveScene(next);
  }
  return owned;
}

void World::UnloadAllExcept(Scene* keep) {
  std::vector<Scene*> doomed;
  for (const auto& s : m_Scenes)
    if (s.get() != keep) doomed.push_back(s.get());
  for (Scene* s : doomed) UnloadScene(s);
}

Scene* World::LoadScene(const std::string& path, LoadSceneMode mode) {
  std::string error;
  if (m_Source && !m_Source->Exists(path)) {
    Log::Error("Scene '{0}' couldn't be loaded because it was not found", path);
    return nullptr;
  }
  CallbackScope scope(*this);
  if (mode == LoadSceneMode::Single) UnloadAllExcept(nullptr);
  Scene* scene = ReadScene(path, error);
  if (!scene) {
    Log::Error("{0}", error);
    return nullptr;
  }
  if (mode == LoadSceneMode::Single || !m_Active) SetActiveScene(scene);
  sceneLoaded.Raise(scene, mode);
  return scene;
}

bool World::UnloadScene(Scene* scene) {
  auto it = std::find_if(m_Scenes.begin(), m_Scenes.end(), [&](const auto& p) { return p.get() == scene; });
  // A scene already on its way out (an unload from inside its own unload) goes once.
  if (!scene || it == m_Scenes.end() || scene->m_Unloading) return false;
  CallbackScope scope(*this);
  // Handlers see the scene (empty, no longer loaded) before it goes.
  std::unique_ptr<Scene> gone = RemoveScene(scene);
  sceneUnloaded.Raise(scene);
  Bury(std::move(gone));
  return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& path, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  m_Pending.push_back({path, mode, op, 0, false, nullptr});
  return op;
}

std::shared_ptr<AsyncOperation> World::UnloadSceneAsync(Scene* scene) {
  auto op = std::make_shared<AsyncOperation>();
  bool loaded = std::any_of(m_Scenes.begin(), m_Scenes.end(), [&](const auto& p) { return p.get() == scene; });
  if (!loaded) {
    op->failed = true;
    op->error = "Scene to unload is invalid";
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  op->scene = scene;
  m_Pending.push_back({scene->path(), LoadSceneMode::Additive, op, 0, true, Ref<Scene>(scene)});
  return op;
}

void World::RunSceneLoads() {
  if (m_Pending.empty()) return;
  CallbackScope scope(*this);
  // One stage per frame: operations queued during this step wait for the next one.
  std::vector<PendingLoad> work;
  work.swap(m_Pending);
  std::vector<PendingLoad> keep;
  for (PendingLoad& p : work) {
    AsyncOperation& op = *p.op;
    if (p.stage == 0) {
      p.stage = 1;
      op.progress = 0.5f;
      keep.push_back(std::move(p));
      continue;
    }
    if (p.unload) {
      if (Scene* target = p.target.Get()) UnloadScene(target);  // nothing to do when it went meanwhile
      op.scene = nullptr;
    } else {
      if (p.mode == LoadSceneMode::Single) UnloadAllExcept(nullptr);
      std::string error;
      Scene* scene = ReadScene(p.path, error);
      if (!scene) {
        Log::Error("{0}", error);
        op.failed = true;
        op.error = error;
      } else {
        op.scene = scene;
        if (p.mode == LoadSceneMode::Single || !m_Active) SetActiveScene(scene);
        sceneLoaded.Raise(scene, p.mode);
      }
    }
    op.progress = 1;
    op.isDone = true;
    GuardedCall("scene operation callback", [&] { op.completed.Raise(op); });
  }
  for (PendingLoad& p : keep) m_Pending.push_back(std::move(p));
}

GameObject* World::Find(std::string_view name) const {
  auto search = [&](auto& self, GameObject& o) -> GameObject* {
    if (!o.activeInHierarchy()) return nullptr;
    if (o.Name() == name) return &o;
    for (Transform* child : o.transform().children())
      if (GameObject* g = self(self, *child->gameObject())) return g;
    return nullptr;
  };
  for (const auto& s : m_Scenes)
    for (GameObject* root : s->GetRootGameObjects())
      if (GameObject* g = search(search, *root)) return g;
  if (m_Persistent)
    for (GameObject* root : m_Persistent->GetRootGameObjects())
      if (GameObject* g = search(search, *root)) return g;
  return nullptr;
}

void World::Shutdown() {
  CallbackScope scope(*this);
  m_ShuttingDown = true;  // from here nothing new wakes, so the hooks that make objects end
  RunDeferredDestroys();
  m_Pending.clear();
  // Rounds until nothing is left to go: an end-of-play hook may make objects, even a scene for them.
  for (bool progress = true; progress;) {
    progress = false;
    std::vector<Scene*> scenes;
    for (const auto& owned : m_Scenes) scenes.push_back(owned.get());
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) progress |= UnloadScene(*it);
    if (m_Persistent) progress |= DestroyRoots(*m_Persistent);
    RunDeferredDestroys();
  }
  if (m_Persistent) {
    Bury(std::move(m_PersistentOwner));
    m_Persistent = nullptr;
  }
  m_StartQueue.clear();
  m_WakeOnResume.clear();
  CompactBehaviours();
  m_Active = nullptr;
  sceneLoaded.Clear();
  sceneUnloaded.Clear();
  activeSceneChanged.Clear();
  m_ShuttingDown = false;
}

}  // namespace engine
