#pragma once
// PushableActor: an object the player moves by leaning against it and pushing it away or pulling it
// along a straight line of nodes (boulders, weights). A press on it (or the gamepad prompt) selects
// it; while selected it holds the player's `PushAndPull` lock and its valid targets (ActorUtils)
// are recomputed every frame, and a drag to one of them, or a stick tilted toward one, hands the
// job to the player actor (PlayerActor::StartPushOrPull), which walks to the lean node, leans
// (`leaningTime`, none with the gamepad) and moves together with it node by node, each step a pair
// of `Pushing` moves, the character's and the pushable's, each naming the other (a refused first
// move pairs nothing). Its handle (PushableActorUIHandle) is its hover target and draws the drag's
// line.
//
// PushableWeightActor: a weight that a fold never covers. BoulderActor: a rolling boulder whose
// texture turns with its roll.

#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/matrix4x4.h"
#include "game/actors/game_actor.h"
#include "game/core/list_pool.h"

class GamepadInterface;
class PushableActorUIHandle;

class PushableActor : public GameActor {
  PF_OBJECT(PushableActor, GameActor)

 public:
  static constexpr const char* WHOOSHIN_SFX = "Gameplay/Boulder/WhooshIn";
  static constexpr const char* WHOOSHOUT_SFX = "Gameplay/Boulder/WhooshOut";
  static constexpr const char* kNoSheetWarning = "Cant find the paper sheet of this actor";

  // Its saved state: a plain actor's record.
  using PushableActorData = GameActorData;

  PushableActor();
  static void DeclareFields(engine::Fields<PushableActor>& f);

  // Looped while a move of the pushable runs.
  std::string SFX_Roll = "Gameplay/Boulder/RollLoop";
  // Raised when a pointer drag on the pushable starts.
  engine::Event<> onDragging;

  bool isSelected() const { return m_IsSelected; }
  bool isJoySelected() const { return m_IsJoySelected; }
  bool isDragging() const { return m_IsDragging; }
  bool doesNodePositionContains() const { return m_DoesNodePositionContains; }
  PushableActorUIHandle* highlighter() const;
  // The valid targets while selected (the own node first); empty otherwise.
  const std::vector<engine::Vector2Int>& pushPullPositions() const;
  // The faces that stop a light beam. The beams (a folder above this one) read them off every
  // pushable; the mirror boulders there turn a beam met on any other face.
  MapNodeDirectionFlag GetBeamBlockingSides() const { return m_BlockedIncomingDirectionFlag; }
  void SetBeamBlockingSides(MapNodeDirectionFlag faces) { m_BlockedIncomingDirectionFlag = faces; }

  virtual void UpdateHighlightInfo();
  virtual void HighlightPossiblePositions();
  // The side of the pushable the player stands on (inverse: the side away from it); None unless
  // they are neighbours.
  virtual MapNodeDirection FindPlayerFacingDirection(bool inverse) const;
  virtual void SelectPushableActor();
  virtual void DeselectPushableActor();
  virtual void OnJoyDrag();
  // The player may lean here: a neighbour (up, down, left, right) of a pushable that blocks its node.
  virtual bool CanLeanAt(engine::Vector2Int nodePosition) const;
  virtual void OnPlayerInteractUp();
  virtual void OnPlayerInteractDown();
  // A chosen node on the pushable's row or column (not its own) starts a push or pull; either way
  // the pushable is deselected.
  void CheckAndDoSelectedPosition(engine::Vector2Int nodePosition);

  bool OverrideTargetNodePosition(engine::Vector2Int& nodePosition) override {
    (void)nodePosition;
    return false;
  }
  void OnActivateBySection() override;
  void OnDeactivateBySection() override;
  void OnTransactionStarted(ActorTransaction& transaction) override;
  void OnTransactionCanceled(ActorTransaction& transaction) override;
  void OnTransactionCompleted(ActorTransaction& transaction) override;
  void OnTransactionIssued(ActorTransaction& transaction) override;
  void OnJoyInteractStart() override;
  void OnJoyInteractCancel() override;
  void OnJoyInteractEnd() override;
  void OnEarlyMapChanged() override;
  bool UpdateMapModifier() override;
  bool ShouldSerialize() const override { return true; }
  bool CaptureState(SaveRecords::ActorState& state) const override;
  // Unlike a plain actor's, a pending fold change is kept.
  void RestoreState(const SaveRecords::ActorState& state) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  void OnPlayerDragStarted();
  void OnPlayerDragEnded();

 private:
  friend struct TestAccess;

  void SubscribeDrag(bool subscribe);
  void SubscribeJoyDrag(bool subscribe);
  void PostSound(const char* eventName) const;

  engine::Ref<PushableActorUIHandle> m_Highlighter;
  engine::Ref<GamepadInterface> m_GamepadInterface;
  ListPool<engine::Vector2Int>::List m_PushPullPositions;
  bool m_IsSelected = false;
  bool m_IsJoySelected = false;
  bool m_IsDragging = false;
  bool m_DoesNodePositionContains = false;
  // A deselection under way: asking for the targets while deselecting may deselect again.
  bool m_IsDeselecting = false;
  MapNodeDirectionFlag m_BlockedIncomingDirectionFlag = MapNodeDirectionFlag::Everything;

  // The interact presses, heard while the section is active; the cursor's drag and the gamepad's,
  // while the actor is grabbed by either.
  engine::Subscriptions m_InteractSubscriptions{this};
  engine::Subscriptions m_DragSubscriptions{this};
  engine::Subscriptions m_JoyDragSubscriptions{this};
};

class PushableWeightActor : public PushableActor {
  PF_OBJECT(PushableWeightActor, PushableActor)

 public:
  // A fold coming over the weight leaves it uncovered; it is covered only by a move under a fold.
  void CheckForFoldChange(const MapNode& node) override;
};

class BoulderActor : public PushableActor {
  PF_OBJECT(BoulderActor, PushableActor)

 public:
  // The boulder's texture transform: a horizontal roll turns it, a vertical one slides it.
  engine::Matrix4x4 boulderTextureMatrix = engine::Matrix4x4::identity();

 protected:
  void Update() override;
};
