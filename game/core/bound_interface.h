#pragma once
// Calls up the subsystem order. A subsystem that needs something of one declared after it declares
// what it needs as an interface in its own folder (or in core) deriving from BoundInterface<I>; the
// later subsystem implements it and binds its implementation while it plays (a manager binds in
// OnBeginPlay and unbinds in OnEndPlay). The lower side asks `I::Bound()` at each call and copes
// with null: nothing is bound when the subsystem above is missing (a test that does not build it).
//
//   // game/levels/level_player.h (low)              // game/actors/player_manager.h (high)
//   class LevelPlayer : public BoundInterface<LevelPlayer> {   class PlayerManager : public Manager,
//    public:                                                      public LevelPlayer { ... };
//     virtual void SetSpawn(...) = 0;                // PlayerManager::OnBeginPlay: LevelPlayer::Bind(this);
//   };                                               // PlayerManager::OnEndPlay:   LevelPlayer::Unbind(this);
//   if (LevelPlayer* player = LevelPlayer::Bound()) player->SetSpawn(...);
//
// Every interface that is ever asked for is listed (BoundInterfaces::All), so the shipped game can
// be checked for one that nothing binds; the host clears every binding when play ends.

#include <string>
#include <typeinfo>
#include <vector>

class BoundInterfaces {
 public:
  struct Slot {
    explicit Slot(const char* mangledName);
    std::string name() const;
    void* impl = nullptr;

   private:
    const char* m_MangledName;
  };

  // Every interface that some code asks for, in no fixed order.
  static const std::vector<Slot*>& All();
  // The names of the interfaces with nothing bound.
  static std::vector<std::string> Unbound();
  // Forgets every binding (the host when play ends, and the tests' global reset).
  static void UnbindAll();
};

template <class I>
class BoundInterface {
 public:
  // The bound implementation, or null.
  static I* Bound() { return static_cast<I*>(s_Slot.impl); }
  // The last binding wins.
  static void Bind(I* impl) { s_Slot.impl = static_cast<void*>(impl); }
  // Unbinds `impl` only if it is still the bound one, so a newer binding survives an older owner's end.
  static void Unbind(I* impl) {
    if (s_Slot.impl == static_cast<void*>(impl)) s_Slot.impl = nullptr;
  }

 protected:
  BoundInterface() = default;
  ~BoundInterface() = default;

 private:
  static inline BoundInterfaces::Slot s_Slot{typeid(I).name()};
};
