#pragma once
// Collectables: actors the character picks up by reaching one of their cells as the folded paper
// shows them (a front-side one only where no flap hides it, a back-side one where a fold turns it
// up). Keys are recorded in the level's keys (collected, not yet used); origami in the level's
// collectables and the game-wide list. Each is saved once collected and hides itself whenever it is
// enabled collected. A collection tells the menus (`CollectableNotice`, bound by the menu manager)
// and saves the slot (`LevelSave`); a found origami also reports its analytics and achievements
// (`LevelAnalytics`).

#include <string>

#include "engine/math/animation_curve.h"
#include "game/actors/game_actor.h"
#include "game/core/bound_interface.h"
#include "game/levels/level_enum.h"

namespace engine {
class SpriteAnimator;
}
class LevelCollectables;

// What a collectable needs of the menus, which are declared after the actors and bind it while
// they play: the origami catalogue's counts and the notice that one was found.
class CollectableNotice : public BoundInterface<CollectableNotice> {
 public:
  struct OrigamiCounts {
    bool isOrigami = false;
    int levelCollected = 0, levelTotal = 0, collected = 0, total = 0;
  };
  // The found and the total origami of the world and of the game.
  virtual OrigamiCounts CountOrigami(const std::string& guid, LevelEnum level) const = 0;
  // Shows that a collectable was found (the origami notice, for an origami of the catalogue).
  virtual void NotifyCollectable(const std::string& guid) = 0;

 protected:
  ~CollectableNotice() = default;
};

class CollectableActor : public GameActor {
  PF_OBJECT(CollectableActor, GameActor)

 public:
  struct CollectedState {
    static constexpr const char* kTypeName = "Project.PersistentCollectableActor+PersistantCollectableState";
    bool collected = false;
  };
  static void DeclareFields(engine::Fields<CollectableActor>& f);

  bool collected() const { return m_Collected; }
  std::string collectSfx;

  void OnEarlyMapChanged() override;
  bool CaptureState(SaveRecords::ActorState& state) const override;

 protected:
  void OnEnable() override;
  // Decides from the level's records whether it was collected, and hides the actor if so.
  virtual void CheckCollected() = 0;
  virtual void OnCollect();
  void Collect();
  void SetCollected(bool value) { m_Collected = value; }
  // The saved flag, false (and a warning) for a record of another kind.
  bool ReadCollected(const SaveRecords::ActorState& state) const;
  virtual const char* stateTypeName() const = 0;
  static LevelCollectables* Collectables();

 private:
  engine::Ref<engine::SpriteAnimator> m_Animator;
  bool m_Collected = false;
};

// An origami figure, counted across the whole game.
class PersistentCollectableActor : public CollectableActor {
  PF_OBJECT(PersistentCollectableActor, CollectableActor)

 public:
  bool ShouldSerialize() const override { return true; }
  void RestoreState(const SaveRecords::ActorState& state) override;

 protected:
  void CheckCollected() override;
  // The analytics and achievements of a found origami.
  void ReportFound() const;
  void OnCollect() override;
  const char* stateTypeName() const override { return CollectedState::kTypeName; }

 private:
  void Record() const;
};

class KeyCollectableActor : public CollectableActor {
  PF_OBJECT(KeyCollectableActor, CollectableActor)

 public:
  static constexpr const char* kStateTypeName = "Project.KeyCollectableActor+KeyCollectableState";
  static void DeclareFields(engine::Fields<KeyCollectableActor>& f);

  // Lift of the key's picture after collection, in cells per second, by the time since collection.
  engine::AnimationCurve translationOverTime = engine::AnimationCurve::Constant(0, 0, 1);

  bool ShouldSerialize() const override { return collected(); }
  void RestoreState(const SaveRecords::ActorState& state) override;

 protected:
  void Update() override;
  void CheckCollected() override;
  void OnCollect() override;
  const char* stateTypeName() const override { return kStateTypeName; }

 private:
  engine::Ref<engine::GameObject> visuals;
  bool m_Lifting = false;
  float m_LiftTime = 0;
  engine::Vector2 m_LiftUp;
};
