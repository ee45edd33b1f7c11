#pragma once
// IRemoteActivable: what a lever or a fading sequence switches remotely, on one of the components of
// the actor's object. Interim: the doors and platforms that implement it come with remote activation.

namespace engine {
class GameObject;
}

class IRemoteActivable {
 public:
  virtual void OnRemoteQuickActivate() = 0;
  virtual void OnRemoteQuickDeactivate() = 0;
  virtual void OnRemoteActivate() = 0;
  virtual void OnRemoteDeactivate() = 0;

  // The first component of `object` that implements it; null for none.
  static IRemoteActivable* Find(const engine::GameObject& object);

 protected:
  ~IRemoteActivable() = default;
};
