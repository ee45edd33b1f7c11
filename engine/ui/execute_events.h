#pragma once
// ExecuteEvents: delivers one UI event to an object's receivers, or to the first object up the
// hierarchy that has one. Receivers are the object's enabled components that implement the
// handler interface; a receiver that destroys objects is safe: each is looked up as it runs.

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

class ExecuteEvents {
 public:
  // Calls fn(handler) on every enabled receiver of the object; false when it has none.
  template <class Handler, class Fn>
  static bool Execute(GameObject* target, Fn&& fn) {
    if (!target || !IsAlive(target) || !target->activeInHierarchy()) return false;
    bool any = false;
    // By index: a receiver may add components to the object.
    for (size_t i = 0; i < target->components().size(); ++i) {
      Component* c = target->components()[i].get();
      if (!c || !c->isActiveAndEnabled()) continue;
      if (Handler* h = dynamic_cast<Handler*>(c)) {
        any = true;
        fn(*h);
        if (!IsAlive(target)) break;
      }
    }
    return any;
  }

  // The first object from target up to the root with an enabled receiver; null when none.
  template <class Handler>
  static GameObject* GetEventHandler(GameObject* target) {
    for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent())
      if (HasHandler<Handler>(t->gameObject())) return t->gameObject();
    return nullptr;
  }

  // Delivers to GetEventHandler's object and returns it.
  template <class Handler, class Fn>
  static GameObject* ExecuteHierarchy(GameObject* target, Fn&& fn) {
    GameObject* handler = GetEventHandler<Handler>(target);
    if (handler) Execute<Handler>(handler, fn);
    return handler;
  }

  template <class Handler>
  static bool HasHandler(GameObject* target) {
    if (!target || !target->activeInHierarchy()) return false;
    for (const auto& c : target->components())
      if (c && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
  }
};

}  // namespace engine
