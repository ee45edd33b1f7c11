#pragma once
// GameActor: the base of everything that stands on the map graph of a level (the player, boxes,
// doors, levers, platforms ...). It keeps the actor's placement and footprint (the authored
// collision rectangle relative to its node, turned with the actor), follows the active section
// (only an actor whose sheet's section is active, or a neighbour of it, listens to folds and the
// map), keeps its fold coverage and the paper handle it holds, moves only through move
// transactions, offers its outline to the handle set as a fold obstacle, and captures and
// restores its state for the level's save record (driven by the ActorManager). It is what a
// gamepad interaction prompt knows its actor as; the actors that carry a prompt (pushables,
// levers, multi-key doors, characters, the cat) bind their authored one when they wake.

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/rect.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/scene/transform.h"
#include "game/core/save_records.h"
#include "game/input/gamepad_interaction.h"
#include "game/map/map_actor.h"
#include "game/map/map_transactions.h"
#include "game/map/map_transform.h"

namespace engine {
template <class C>
class Fields;
class GameObject;
}  // namespace engine
class ActorMimic;
class ActorSelectionArea;
class MapModifier;
class MapNode;
class PaperHandle;
class PaperSheet;
class VisualActorFoldCollsions;

class GameActor : public MapActor, public GamepadInteractionActor {
  PF_OBJECT(GameActor, MapActor)

 public:
  // The pending fold change of an actor. Restoring shares None's value: a change recorded while a
  // level is being restored is never resolved, so the restored coverage stands.
  enum class FoldChangeType : int32_t { None = -1, Restoring = -1, NewFold = 0, HadFold = 2 };

  // The saved state of a plain actor; the field names are the keys of its save entry.
  struct GameActorData {
    static constexpr const char* kTypeName = "Project.GameActor+GameActorData";
    bool isCoveredByFold = false;
    WorldSide worldSide = WorldSide::Front;
    int32_t xNodePosition = 0;
    int32_t yNodePosition = 0;
    float rotation = 0;

    engine::Vector2Int nodePosition() const { return {xNodePosition, yNodePosition}; }
    void WriteTo(SaveRecords::ActorState& state) const;
    // False when a field is missing or of the wrong kind (the record is then left as it was).
    bool ReadFrom(const SaveRecords::ActorState& state);
    // The fields as the save registers them, in writing order.
    static std::vector<StateField> StateFields();
  };

  GameActor();
  static void DeclareFields(engine::Fields<GameActor>& f);

  // ---- Events (any code may subscribe) -------------------------------------------------------
  engine::Event<> onStartUserMove;
  engine::Event<> onPlayerInteract;
  engine::Event<> onEndUserMove;

  // ---- Properties ----------------------------------------------------------------------------
  PaperSheet* activePaperSheet() const override;
  MapTransform* mapTransform() const override { return m_MapTransform.Get(); }
  MapModifier* mapModifier() const;
  NodeWalkFlags walkMask() const override { return m_WalkMask; }
  void SetWalkMask(NodeWalkFlags mask) { m_WalkMask = mask; }
  bool isActiveBySection() const override { return m_ActiveBySection; }
  bool userMoving() const { return m_UserMoving; }
  bool transactionActive() const { return m_TransactionActive; }
  bool initialized() const override { return m_Initialized; }
  bool preservable() const { return m_Preservable; }
  int priority() const override { return 0; }
  virtual bool isForcingRender() const { return m_UserMoving || m_TransactionActive; }
  bool isCoveredByFold() const override { return m_CoveredByFold; }
  bool isCollisionRectOutside() const { return m_PartiallyCollisionRectOutside; }
  bool isCollisionRectCovered() const { return m_CollisionRectCovered; }
  bool isPartiallyCoveredByFold() const { return m_CoveredByFold || m_CollisionRectCovered; }
  bool isMatchingPlayerRotation() const { return m_MatchingPlayerRotation; }
  bool paperCollidable() const { return m_PaperCollidable; }
  bool blocksFold() const { return m_BlocksFold; }
  bool playerInteractable() const { return m_PlayerInteractable; }
  engine::GameObject* audioReferenceObject() const;
  PaperHandle* blockedPaperHandle() const;
  FoldChangeType foldChange() const { return m_FoldChange; }
  VisualActorFoldCollsions* visualActorFoldCollsions() const;
  ActorSelectionArea* selectionArea() const;
  // The marker whose copies draw the actor into the paper's pictures; null without the mimics.
  ActorMimic* mimicReference() const;
  // What the actor draws, in the world: its mimic reference's bounds, else its visual selection
  // rectangle.
  engine::Rect GetWorldDrawnRect() const;
  const engine::RectInt& collisionRect() const { return m_CollisionRect; }
  void SetCollisionRect(const engine::RectInt& rect);

  // ---- Life and section --------------------------------------------------------------------------
  void MarkPreservable() { m_Preservable = true; }
  engine::Transform* GetVisualPivot() const;
  void SetActiveBySection(bool value);
  void MakeSureMapTransformExists();
  virtual void Initialize();
  virtual void SetVisualPivotOffset(engine::Vector2 offset);
  virtual void PlayerInteract() { onPlayerInteract.Raise(); }
  virtual void OnChangeActiveSection() {}
  virtual void OnActivateBySection() {}
  virtual void OnDeactivateBySection() {}
  virtual void UpdateAudioRefereceObject();
  virtual void UpdateActivePaperSheet();

  // ---- Visibility --------------------------------------------------------------------------------
  virtual bool IsVisibleByCamera(bool precise) const;
  virtual bool IsNodeVisible() const;
  virtual bool IsNodeFullyVisible() const;
  virtual bool IsPlayerInSection() const;
  virtual void ValidateMatchingPlayerRotation();

  // ---- Rectangles ------------------------------------------------------------------------------
  virtual engine::Rect GetWorldSelectionRect() const;
  virtual engine::Rect GetWorldVisualSelectionRect() const;
  virtual bool OverlapsSelectionMapPosition(engine::Vector2 position) const;
  virtual bool OverlapsMapPosition(engine::Vector2 position) const;
  virtual engine::Vector2Int GetWorldRectPosition() const;
  virtual engine::Vector2Int GetWorldRectVisualPosition() const;
  // The footprint turned by a rotation (radians, a quarter-turn multiple) and placed at a node.
  virtual engine::RectInt GetCollisionsRect(float rotationRounded, engine::Vector2Int nodePosition) const;
  // The footprint for the current rounded rotation at node (0, 0), cached.
  engine::RectInt GetCollisionsRect() const override;
  engine::RectInt GetCollisionsRect(float rotationRadians) const override {
    return GetCollisionsRect(rotationRadians, engine::Vector2Int());
  }
  // The footprint on the paper plane; a back-side actor that no fold shows has the empty one.
  virtual engine::RectInt GetWorldCollisionsRect(bool forceUpdate) const;
  engine::RectInt GetWorldCollisionsRect() const override { return GetWorldCollisionsRect(false); }
  engine::RectInt ComputeWorldCollisionsRect() override { return GetWorldCollisionsRect(true); }
  virtual engine::Rect GetWorldVisualCollisionsRect() const;
  // The player manager lets a visible actor rewrite a chosen target node.
  virtual bool OverrideTargetNodePosition(engine::Vector2Int& nodePosition) {
    (void)nodePosition;
    return false;
  }
  virtual engine::Vector2 GetVisualVelocityDirection() const { return visualFacingDirection().Normalized(); }
  virtual float GetVisualVelocity() const { return visualVelocity(); }

  // ---- Moves -----------------------------------------------------------------------------------
  virtual ActorTransaction* TeleportToPosition(engine::Vector2Int nodePosition, float rotation);
  virtual ActorTransaction* MoveToPosition(engine::Vector2Int nodePosition);
  virtual MoveInfo GetMoveInfo() const;
  virtual MoveInfo GetMoveInfo(engine::Vector2Int nodePosition) const;
  virtual float GetDefaultMovementDuration() const;
  void OnTransactionStarted(ActorTransaction& transaction) override;
  void OnTransactionCanceled(ActorTransaction& transaction) override;
  void OnTransactionCompleted(ActorTransaction& transaction) override;
  void OnTransactionIssued(ActorTransaction& transaction) override;
  virtual void OnStartUserMoved();
  virtual void OnEndUserMoved();
  bool CanMoveFromTo(engine::Vector2Int from, engine::Vector2Int to) const override;

  // ---- Gamepad interaction prompt ------------------------------------------------------------
  engine::Vector2Int interactionNodePosition() const override;
  // The logical rotation in whole quarter turns, 0 to 3.
  int rotationRounded() const override;
  // A move of this actor is known to the map's moves, completed ones included.
  bool hasTransaction() const override;
  void OnJoyInteractStart() override {}
  void OnJoyInteractCancel() override {}
  void OnJoyInteractEnd() override {}

  // ---- Fold coverage and the handle it holds ---------------------------------------------------
  // The obstacle outline offered for a sheet: false unless collidable, off the back side and on
  // that sheet.
  virtual bool CreatePolylineCollider(PaperSheet* sheet, std::vector<engine::Vector2>& polyline);
  virtual void OnPaperChange(PaperSheet* sheet, int paperPointIndex);
  virtual void OnEarlyMapChanged();
  virtual void ValidateCoveredByFold();
  virtual void SolveRectOutsideBack(PaperSheet* sheet);
  virtual void SolveFoldCoveredAndOutside(PaperSheet* sheet, int& foldIndex);
  virtual void ValidateBlockedHandleAfterFoldChange(PaperSheet* sheet, int foldIndex) {
    (void)sheet;
    (void)foldIndex;
  }
  virtual void ValidateBlockedHandle(PaperSheet* sheet, int foldIndex);
  virtual void CheckForFoldChange(const MapNode& node);
  virtual bool UpdateMapModifier();
  virtual void ReleaseCoveredByFold();
  void ReleaseFoldHandle();
  // An actor that a fold covers, even in part (its own node not on a flap), puts the objects it
  // draws on this layer, which the player camera leaves out: its front mimic draws it into the
  // sheet's front picture, under the flap. They go back once it is uncovered.
  static constexpr const char* kUnderFoldLayerName = "UnderFold";
  bool isDrawnUnderFold() const { return m_DrawnUnderFold; }

  // ---- Save state --------------------------------------------------------------------------------
  // Whether the registry saves this actor's state.
  virtual bool ShouldSerialize() const = 0;
  virtual bool CaptureState(SaveRecords::ActorState& state) const;
  virtual void RestoreState(const SaveRecords::ActorState& state);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Marks the live map dirty over the world footprint, grown by a cell.
  void SetFootprintDirty() const;
  // The paper position of the node: the reflection through the gameplay fold that shows a back
  // position (foldIndex -1 where none does), else the node.
  engine::Vector2Int GameplayNodePosition(int& foldIndex) const;
  void SetCoveredByFold(bool covered) { m_CoveredByFold = covered; }
  // The plain record of the actor as it stands; false without a map transform.
  bool FillActorData(GameActorData& data) const;
  // Takes the record's coverage and side, then teleports to its node and rotation (a pending fold
  // change is kept).
  void RestoreActorData(const GameActorData& data);
  void SetFoldChange(FoldChangeType change) { m_FoldChange = change; }

 private:
  friend struct TestAccess;

  void CheckActiveSection();
  void Activate();
  void Deactivate();
  void UnsubscribeSectionEvents();
  engine::RectInt RotatedRect(float rotationRounded) const;
  void UpdateDrawnUnderFold();
  // The copies a mimic reference the actor made for itself wants: the front one while a fold
  // covers the actor, the back ones while it is moved or stands uncovered on a flap.
  void UpdateMimics();

  // Authored.
  engine::RectInt m_CollisionRect{0, 0, 1, 1};
  bool m_PaperCollidable = true;
  NodeWalkFlags m_WalkMask = NodeWalkFlags::All;
  bool m_PlayerInteractable = true;
  bool m_CreateAudioReferenceObject = false;
  // The visual child shifted by SetVisualPivotOffset (its object: objects are what scenes refer to).
  engine::Ref<engine::GameObject> m_VisualPivot;
  bool m_BlocksFold = true;
  bool m_ConsiderNeighbourSetActiveSection = true;
  std::string m_AudioEvent;
  engine::Ref<MapModifier> m_MapModifier;
  engine::Ref<MapTransform> m_MapTransform;
  bool m_CompleteFoldCovered = false;

  // Run time.
  bool m_MatchingPlayerRotation = false;
  bool m_Initialized = false;
  bool m_ActiveBySection = false;
  bool m_Preservable = false;
  engine::Ref<PaperSheet> m_ActivePaperSheet;
  engine::Ref<PaperHandle> m_BlockedPaperHandle;
  engine::Ref<engine::GameObject> m_AudioReferenceObject;
  engine::Ref<engine::GameObject> m_VisualCollisionsObject;
  engine::Ref<VisualActorFoldCollsions> m_VisualActorFoldCollsions;
  engine::Ref<ActorSelectionArea> m_ActorSelectionArea;
  engine::Ref<ActorMimic> m_MimicReference;
  // The reference was made by the actor (not authored): the actor says which copies it wants.
  bool m_OwnsMimicFlags = false;
  FoldChangeType m_FoldChange = FoldChangeType::None;
  bool m_UserMoving = false;
  bool m_TransactionActive = false;
  bool m_CollisionRectCovered = false;
  bool m_CoveredByFold = false;
  bool m_PartiallyCollisionRectOutside = false;
  bool m_DrawnUnderFold = false;
  // The drawn objects moved under the fold, with the layers they had.
  std::vector<std::pair<engine::Ref<engine::GameObject>, int>> m_UnderFoldObjects;
  engine::Vector2 m_StartVisualOffset;
  static constexpr int32_t kNoNode = std::numeric_limits<int32_t>::max();
  int32_t m_AudioReference_NodePosition_X = kNoNode;
  int32_t m_AudioReference_NodePosition_Y = kNoNode;
  int32_t m_ActivePaperSheetCached_NodePosition_X = kNoNode;
  int32_t m_ActivePaperSheetCached_NodePosition_Y = kNoNode;
  // The relative footprint for one rotation and authored rectangle; the world footprint until the
  // next map update pass or issued move.
  mutable bool m_CollisionRectCacheValid = false;
  mutable float m_CollisionRectCache_Rotation = 0;
  mutable engine::RectInt m_CollisionRectCache_Source;
  mutable engine::RectInt m_CollisionRectCache_Rect;
  mutable bool m_WorldCollisionsRectNeedUpdate = true;
  mutable engine::RectInt m_WorldCollisionsRectCached;
  // How many times the active sheet was looked up (the cache keeps it to one per node).
  int m_ActivePaperSheetLookups = 0;

  // The map's updates and the level's section changes, heard while enabled; the early map change
  // and the paper's changes, heard while the actor's section is active.
  engine::Subscriptions m_EnabledSubscriptions{this};
  engine::Subscriptions m_SectionSubscriptions{this};
  int m_PolylineToken = 0;
};
