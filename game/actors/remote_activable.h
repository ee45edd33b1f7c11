#pragma once
// IRemoteActivable: what a lever, a pressure pad or a fading sequence switches remotely, on one of
// the components of the actor's object (doors, including rising platforms, and beam emitters). The
// quick pair applies a saved state at once when a level is restored; the normal pair is a switch
// made while playing.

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
