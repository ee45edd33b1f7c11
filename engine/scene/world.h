#pragma once
// World: every loaded scene and the lifecycle bookkeeping of their components. The frame driver
// calls its Run* steps in frame order; each component callback runs under its own error guard. It
// reads no files: scenes come from a `SceneSource`, and the serializer provides the YAML one.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/error_text.h"
#include "engine/base/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Where scenes come from: the serializer reads them from data files.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool Exists(const std::string& path) const = 0;
  // Creates the scene's objects inside `into` (inactive objects stay inactive). On failure the
  // scene is left empty and `error` says what was wrong.
  virtual bool Read(const std::string& path, Scene& into, std::string& error) = 0;
};

// A scene load or unload in progress, completed over the following frames.
class AsyncOperation {
 public:
  bool isDone = false;
  float progress = 0;
  bool failed = false;
  std::string error;
  Scene* scene = nullptr;  // the scene loaded or unloaded (null once an unloaded scene is gone)
  Event<AsyncOperation&> completed;
};

class World {
 public:
  static World& Get();

  // While one is open, destroyed objects, components and scenes keep their memory (their Refs read
  // null at once); it goes when the outermost scope closes. So a raw pointer held across a callback
  // (a component's own `this`, a list being walked) can still be asked IsAlive. Every callback the
  // world runs is inside one, and so is a frame step.
  class CallbackScope {
   public:
    explicit CallbackScope(World& world = World::Get()) : m_World(world) { ++world.m_ScopeDepth; }
    ~CallbackScope();
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

   private:
    World& m_World;
  };

  // --- scenes -------------------------------------------------------------------------------
  void SetSceneSource(SceneSource* source) { m_Source = source; }
  SceneSource* sceneSource() const { return m_Source; }

  Scene* CreateScene(std::string path);
  // Reads the scene now. Single mode unloads every other non-persistent scene first.
  Scene* LoadScene(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single);
  // Reads the scene at the next scene step and activates it the step after.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& path, LoadSceneMode mode = LoadSceneMode::Additive);
  // Destroys the scene's objects at once; the operation completes at the next scene step.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);
  bool UnloadScene(Scene* scene);

  Scene* activeScene() const { return m_Active; }
  bool SetActiveScene(Scene* scene);
  size_t sceneCount() const { return m_Scenes.size(); }
  Scene* GetSceneAt(size_t index) const { return m_Scenes.at(index).get(); }
  Scene* GetSceneByName(std::string_view nameOrPath) const;
  Scene* persistentScene();
  bool IsLoadingAny() const { return !m_Pending.empty(); }

  Event<Scene*, LoadSceneMode> sceneLoaded;
  Event<Scene*> sceneUnloaded;
  Event<Scene*, Scene*> activeSceneChanged;

  // --- frame steps ----------------------------------------------------------------------------
  void RunPendingStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunPreRenders();
  void RunSceneLoads();
  void RunDeferredDestroys();

  // Destroys everything, persistent objects included, so every OnDisable/OnDestroy runs.
  void Shutdown();

  // Every object of type T (or derived) in loaded scenes; inactive ones only when asked.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  GameObject* Find(std::string_view name) const;

  size_t liveComponentCount() const;

  // --- used by GameObject and Component -------------------------------------------------------
  void OnComponentAdded(Component& c);
  void Activate(GameObject& object);  // object became active in the hierarchy
  void Deactivate(GameObject& object);  // object stopped being active in the hierarchy
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void MarkForDestroy(Object& object);
  void DestroyNow(Object& object);
  void MoveToScene(GameObject& root, Scene& scene);

  // While suspended, added components are not woken: the scene reader fills their fields first.
  // Whatever was added, enabled or switched on meanwhile wakes when the last suspension ends.
  void SuspendLifecycle() { ++m_Suspended; }
  void ResumeLifecycle();
  void Awaken(GameObject& root);

  // Runs a callback of a component, logging an escaping error as unhandled.
  template <class F>
  void Guard(const Object& who, const char* step, F&& f);
  // "{Type}.{Step} on '{object}'": where an unhandled error of a callback is reported.
  static std::string DescribeCallback(const Object& who, const char* step);

 private:
  World() = default;
  struct PendingLoad {
    std::string path;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    int stage = 0;
    bool unload = false;
    Ref<Scene> target;  // of an unload: the scene itself, not whatever later lives at its address
  };

  // A list for one level of a walk that runs callbacks, taken from a pool kept across calls (one
  // list per nesting level), so walks allocate nothing once the pool is warm.
  class WalkList {
   public:
    explicit WalkList(World& world);
    ~WalkList();
    std::vector<Object*>& items;

   private:
    World& m_World;
  };

  void RunStep(const char* name, void (Component::*step)());
  Scene* ReadScene(const std::string& path, std::string& error);
  void UnloadAllExcept(Scene* keep);
  void DestroyGameObjectNow(GameObject& object);
  bool DestroyRoots(Scene& scene);  // false when there was nothing it could destroy
  bool CanWake(const GameObject& object) const;
  void Wake(Component& c);
  void CompactBehaviours();
  void Bury(std::unique_ptr<Object> dead);
  void FreeBuried();
  std::unique_ptr<Scene> RemoveScene(Scene* scene);

  SceneSource* m_Source = nullptr;
  std::vector<std::unique_ptr<Scene>> m_Scenes;
  Scene* m_Active = nullptr;
  Scene* m_Persistent = nullptr;
  std::unique_ptr<Scene> m_PersistentOwner;
  std::vector<PendingLoad> m_Pending;

  std::vector<Component*> m_Behaviours;  // every live component, in order of addition
  std::vector<Ref<Component>> m_StartQueue;
  std::vector<Ref<Object>> m_DestroyQueue;
  std::vector<Ref<Object>> m_DestroyScratch;
  bool m_BehavioursDirty = false;
  bool m_ShuttingDown = false;
  int m_Suspended = 0;
  std::vector<Ref<Object>> m_WakeOnResume;  // components and objects, in the order they asked
  int m_ScopeDepth = 0;
  std::vector<std::unique_ptr<Object>> m_Buried;  // destroyed, freed when the outermost scope closes
  std::vector<std::unique_ptr<Object>> m_Freeing;
  std::deque<std::vector<Object*>> m_WalkLists;
  size_t m_WalkDepth = 0;
};

template <class F>
void World::Guard(const Object& who, const char* step, F&& f) {
  CallbackScope scope(*this);  // `who` may destroy itself and then throw
  GuardedCall([&] { return DescribeCallback(who, step); }, std::forward<F>(f));
}

template <class T>
void World::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  for (Component* c : m_Behaviours) {
    if (!c || c->IsPendingDestroy() || !c->IsA(TypeOf<T>())) continue;
    if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
    out.push_back(static_cast<T*>(c));
  }
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (Component* c : m_Behaviours) {
    if (!c || c->IsPendingDestroy() || !c->IsA(TypeOf<T>())) continue;
    if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
    return static_cast<T*>(c);
  }
  return nullptr;
}

}  // namespace engine
