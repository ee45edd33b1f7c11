#pragma once
// NodeModifierActor: an actor whose map modifier can be switched on and off or retyped while the
// game runs (the base of doors, rising platforms and platform blockers). Its saved state adds
// the modifier's enabled state, type and walk flags to the plain actor's.

#include "engine/event/scene_event.h"
#include "game/actors/game_actor.h"

class NodeModifierActor : public GameActor {
  PF_OBJECT(NodeModifierActor, GameActor)

 public:
  struct NodeModifierActorData : GameActorData {
    static constexpr const char* kTypeName = "Project.NodeModifierActor+NodeModifierActorData";
    bool modifierIsEnabled = true;
    NodeModifierType modifierType = NodeModifierType::Override;
    NodeWalkFlags walkFlags = NodeWalkFlags::None;

    void WriteTo(SaveRecords::ActorState& state) const;
    bool ReadFrom(const SaveRecords::ActorState& state);
    static std::vector<StateField> StateFields();
  };

  static void DeclareFields(engine::Fields<NodeModifierActor>& f);

  // Raised when the modifier's enabled state, type or walk flags change.
  engine::SceneEvent onChangeModifier;

  int priority() const override { return m_Priority; }
  // The modifier's current type with new flags.
  void SetNodeModifier(NodeWalkFlags flags);
  // Nothing when both equal the modifier's; else both are set, the footprint marked dirty and
  // onChangeModifier raised.
  void SetNodeModifier(NodeModifierType type, NodeWalkFlags flags);
  // Both are ignored before the actor is initialised.
  virtual void DisableModifier();
  virtual void EnableModifier();

  bool ShouldSerialize() const override { return true; }
  bool CaptureState(SaveRecords::ActorState& state) const override;
  // Unlike a plain actor's, a pending fold change is kept.
  void RestoreState(const SaveRecords::ActorState& state) override;

 protected:
  void Start() override;

 private:
  friend struct TestAccess;

  int32_t m_Priority = -1;
  bool m_ModifierStartEnabled = true;
};
