#include "engine/scene/world.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {
// Pre-order walk of a hierarchy.
template <class F>
void ForEachInTree(GameObject& root, F&& f) {
  f(root);
  for (size_t i = 0; i < root.transform().childCount(); ++i) ForEachInTree(*root.transform().GetChild(i)->gameObject(), f);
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

void World::ReportUnhandled(const Object& who, const char* step, const char* what) {
  const auto* c = dynamic_cast<const Component*>(&who);
  const std::string& name = c && c->gameObject() ? c->gameObject()->Name() : who.Name();
  Log::Error("Unhandled error in {0}.{1} on '{2}': {3}", who.GetType().fullName, step, name, what);
}

// --- lifecycle ------------------------------------------------------------------------------------

void World::OnComponentAdded(Component& c) {
  c.m_BehaviourIndex = m_Behaviours.size();
  m_Behaviours.push_back(&c);
  if (m_Suspended == 0 && c.gameObject()->activeInHierarchy()) {
    c.m_Awoken = true;
    Guard(c, "Awake", [&] { c.Awake(); });
    if (c.m_Enabled && !c.m_PendingDestroy && !c.IsDestroyed()) EnableComponent(c);
  }
}

void World::EnableComponent(Component& c) {
  if (m_Suspended > 0 || c.m_IsEnabledCalled || !c.m_Enabled || !c.gameObject()->activeInHierarchy()) return;
  if (!c.m_Awoken) {
    c.m_Awoken = true;
    Guard(c, "Awake", [&] { c.Awake(); });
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

void World::CallAwakeAndEnable(GameObject& object) {
  // Components added by a callback are woken by OnComponentAdded itself.
  for (size_t i = 0; i < object.m_Components.size(); ++i) {
    Component& c = *object.m_Components[i];
    if (c.m_PendingDestroy) continue;
    if (!c.m_Awoken) {
      c.m_Awoken = true;
      Guard(c, "Awake", [&] { c.Awake(); });
    }
    if (c.m_Enabled) EnableComponent(c);
  }
}

void World::Activate(GameObject& root) {
  if (m_Suspended > 0) return;
  // Only the parts of the tree that are now active in the hierarchy.
  auto walk = [&](auto& self, GameObject& object) -> void {
    if (!object.m_ActiveSelf || object.m_PendingDestroy) return;
    CallAwakeAndEnable(object);
    for (size_t i = 0; i < object.transform().childCount(); ++i) self(self, *object.transform().GetChild(i)->gameObject());
  };
  walk(walk, root);
}

void World::Awaken(GameObject& root) {
  if (root.activeInHierarchy()) Activate(root);
}

void World::Deactivate(GameObject& root) {
  ForEachInTree(root, [&](GameObject& object) {
    for (size_t i = 0; i < object.m_Components.size(); ++i) DisableComponent(*object.m_Components[i]);
  });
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
  if (!c || c->IsDestroyed()) return;
  c->m_PendingDestroy = true;
  DisableComponent(*c);
  if (c->m_Awoken) Guard(*c, "OnDestroy", [&] { c->OnDestroy(); });
  c->MarkDestroyed();
  if (c->m_BehaviourIndex < m_Behaviours.size() && m_Behaviours[c->m_BehaviourIndex] == c) {
    m_Behaviours[c->m_BehaviourIndex] = nullptr;
    m_BehavioursDirty = true;
  }
  auto& list = c->gameObject()->m_Components;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void World::DestroyGameObjectNow(GameObject& root) {
  if (root.IsDestroyed()) return;
  std::vector<GameObject*> tree;
  ForEachInTree(root, [&](GameObject& o) {
    o.m_PendingDestroy = true;
    tree.push_back(&o);
  });
  // Every OnDisable of the tree runs before any OnDestroy.
  for (GameObject* o : tree)
    for (size_t i = 0; i < o->m_Components.size(); ++i) {
      Component& c = *o->m_Components[i];
      c.m_PendingDestroy = true;
      DisableComponent(c);
    }
  for (GameObject* o : tree)
    for (size_t i = 0; i < o->m_Components.size(); ++i) {
      Component& c = *o->m_Components[i];
      if (c.m_Awoken && !c.IsDestroyed()) Guard(c, "OnDestroy", [&] { c.OnDestroy(); });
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
  root.transform().DetachFromParent();
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* o = *it;
    o->m_Transform.m_Children.clear();
    o->m_Transform.m_Parent = nullptr;
    if (Scene* scene = o->scene()) scene->Release(o);  // the released pointer deletes the object
  }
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
  Scene* scene = CreateScene(path);
  scene->m_IsLoaded = false;
  SuspendLifecycle();
  bool ok = false;
  try {
    ok = m_Source->Read(path, *scene, error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  ResumeLifecycle();
  if (!ok) {
    RemoveScene(scene);
    return nullptr;
  }
  scene->m_IsLoaded = true;
  std::vector<GameObject*> roots = scene->GetRootGameObjects();
  for (GameObject* root : roots)
    if (IsAlive(root)) Awaken(*root);
  return scene;
}

std::unique_ptr<Scene> World::RemoveScene(Scene* scene) {
  std::vector<GameObject*> roots = scene->GetRootGameObjects();
  for (GameObject* root : roots)
    if (IsAlive(root)) DestroyGameObjectNow(*root);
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
  if (!scene || it == m_Scenes.end()) return false;
  // Handlers see the scene (empty, no longer loaded) before it goes.
  std::unique_ptr<Scene> gone = RemoveScene(scene);
  sceneUnloaded.Raise(scene);
  return true;
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& path, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  m_Pending.push_back({path, mode, op, 0, false});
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
  m_Pending.push_back({scene->path(), LoadSceneMode::Additive, op, 0, true});
  return op;
}

void World::RunSceneLoads() {
  if (m_Pending.empty()) return;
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
      UnloadScene(op.scene);  // a no-op when the scene went meanwhile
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
    try {
      op.completed.Raise(op);
    } catch (const std::exception& e) {
      Log::Error("Unhandled error in scene operation callback: {0}", e.what());
    }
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
  m_ShuttingDown = true;
  RunDeferredDestroys();
  m_Pending.clear();
  while (!m_Scenes.empty()) UnloadScene(m_Scenes.back().get());
  if (m_Persistent) {
    std::vector<GameObject*> roots = m_Persistent->GetRootGameObjects();
    for (GameObject* root : roots)
      if (IsAlive(root)) DestroyGameObjectNow(*root);
    m_PersistentOwner.reset();
    m_Persistent = nullptr;
  }
  RunDeferredDestroys();
  m_StartQueue.clear();
  CompactBehaviours();
  m_Active = nullptr;
  sceneLoaded.Clear();
  sceneUnloaded.Clear();
  activeSceneChanged.Clear();
  m_ShuttingDown = false;
}

}  // namespace engine
