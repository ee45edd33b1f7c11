/*
 * Creates objects inside scenes, attaches components and passes changes of activity and
 * destruction on to the World. The scene owns each object made by Create and the object owns its
 * components, so the raw pointers returned here are not for the caller to delete.
 */
#include "engine/scene/game_object.h"

#include "engine/base/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"

namespace engine {

PF_DEFINE_TYPE(GameObject, "Engine.GameObject", Object)

GameObject::GameObject() : m_Transform(*this) {}
GameObject::~GameObject() = default;

// Without a scene the active one is used, and if there is none an "Untitled" scene is created and
// made active.
GameObject* GameObject::Create(std::string name, Scene* scene) {
  World& world = World::Get();
  if (!scene) scene = world.activeScene();
  if (!scene) {
    scene = world.CreateScene("Untitled");
    world.SetActiveScene(scene);
  }
  auto object = std::make_unique<GameObject>();
  object->SetName(std::move(name));
  GameObject* raw = object.get();
  scene->Adopt(std::move(object));
  scene->AddRoot(raw);
  return raw;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  GameObject* object = Create(std::move(name), parent ? parent->gameObject()->scene() : nullptr);
  if (parent) object->transform().SetParent(parent, false);
  return object;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &m_Transform; t; t = t->parent())
    if (!t->gameObject()->m_ActiveSelf) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (m_ActiveSelf == active) return;
  bool was = activeInHierarchy();
  m_ActiveSelf = active;
  bool now = activeInHierarchy();
  // The world is told only when the effective state changes. Under an inactive parent, switching a
  // child on leaves both values false, so just its own flag is stored.
  if (was == now || m_PendingDestroy) return;
  if (now)
    World::Get().Activate(*this);
  else
    World::Get().Deactivate(*this);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.IsA(TypeOf<Component>())) {
    Log::Error("Can't add '{0}' to '{1}': not a component type", type.fullName, Name());
    return nullptr;
  }
  if (type.IsAbstract()) {
    Log::Error("Can't add '{0}' to '{1}': the type is abstract", type.fullName, Name());
    return nullptr;
  }
  std::unique_ptr<Component> component(static_cast<Component*>(type.create()));
  // The owner is set and the component stored before the world hears of it, so code run from there
  // can already reach the object.
  component->m_GameObject = this;
  Component* raw = component.get();
  m_Components.push_back(std::move(component));
  World::Get().OnComponentAdded(*raw);
  return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  // Returns the first match in the order of adding, passing over components that await
  // destruction.
  for (const auto& c : m_Components)
    if (!c->IsPendingDestroy() && c->IsA(type)) return c.get();
  return nullptr;
}

void Destroy(Object* object) {
  if (IsAlive(object)) World::Get().MarkForDestroy(*object);
}

void DestroyImmediate(Object* object) {
  if (IsAlive(object)) World::Get().DestroyNow(*object);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!IsAlive(object)) return;
  // The root of the hierarchy is moved, even when a child was passed.
  Transform* root = object->transform().root();
  World::Get().MoveToScene(*root->gameObject(), *World::Get().persistentScene());
}

}  // namespace engine
