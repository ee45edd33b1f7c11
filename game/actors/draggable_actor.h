#pragma once
// DraggableActor: a tile (one that floats on water, say) that the user grabs with the cursor and
// slides along its row or its column. While dragged it holds the `ActorSelection` lock, follows the
// cursor with a critically damped spring between limits found by stepping the live map graph, and
// carries the actor standing on it (found by the modifier that actor carries); its modifier's walk
// flags are none while it is dragged and come back however the drag ends. On release it snaps to
// the nearest node and moves there by a 0.25 s `Teleport` move, together with that actor. While
// dragged it holds the gamepad cursor to its row and column (`ICursorConstrain`). Its sounds are
// silent while a level is being prepared.
//
// DraggableAnimator: drives the tile's sprite animator from the drag.

#include <string>

#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "game/actors/game_actor.h"
#include "game/core/cursor_constrain.h"

namespace engine {
class SpriteAnimator;
}
class UIHighlighter;

class DraggableActor : public GameActor, public ICursorConstrain {
  PF_OBJECT(DraggableActor, GameActor)

 public:
  DraggableActor();
  static void DeclareFields(engine::Fields<DraggableActor>& f);

  // May be dragged while another actor stands on it.
  bool canDragWithActor = true;
  // Played while dragging, its volume following the drag speed.
  std::string dragSfx = "Gameplay/Draggable/WaterDrag";
  float lastDragSfxVolume = 0;

  // Its modifier goes before those of priority 0.
  int priority() const override { return -1; }
  bool IsDragging() const { return m_IsDragging; }
  bool isGrabbed() const { return m_IsGrabbed; }
  float DragDelta() const { return m_DragDelta; }
  float DragDirection() const { return m_DragDirection; }
  engine::Vector2 DragVelocity() const { return m_DragVelocity; }
  engine::Vector2 currentPosition() const { return m_CurrentPosition; }
  GameActor* topGameActor() const;
  int mapModifiersCount() const { return m_MapModifiersCount; }
  NodeWalkFlags savedNodeWalkFlags() const { return m_SavedNodeWalkFlags; }
  engine::Vector2Int minHorizontalPoint() const { return m_MinHorizontalPoint; }
  engine::Vector2Int maxHorizontalPoint() const { return m_MaxHorizontalPoint; }
  engine::Vector2Int minVerticalPoint() const { return m_MinVerticalPoint; }
  engine::Vector2Int maxVerticalPoint() const { return m_MaxVerticalPoint; }

  engine::Vector2 ConstrainCursorWorldPosition(engine::Vector2 worldPosition) override;
  virtual void UpdateHighlightInfo();
  virtual bool CanBeGrabbed() const;
  void GrabPlatform();
  void ReleasePlatform();
  void UpdateDragLimits();
  // Where the tile is drawn toward for an unsnapped cursor node position.
  engine::Vector2 SnapToLimits(engine::Vector2 cursorNodePosition) const;
  // The release move to a node, for the tile and the actor on top.
  void CheckAndDoMove(engine::Vector2Int nodePosition);

  void OnActivateBySection() override;
  void OnDeactivateBySection() override;
  void OnTransactionStarted(ActorTransaction& transaction) override;
  void OnStartUserMoved() override;
  void OnEndUserMoved() override;
  void OnEarlyMapChanged() override;
  bool ShouldSerialize() const override { return true; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  void OnPlayerCursorDown();
  void OnPlayerCursorUp();
  void OnPlayerDragStarted();
  void OnPlayerDragEnded();
  void OnLateMapChanged();

 private:
  friend struct TestAccess;

  void SubscribeDrag(bool subscribe);
  // The actor on top (blocking owners of the same coverage on its node, not its own) and how many.
  GameActor* FindTopActor();
  bool AcceptsStep(engine::Vector2Int from, engine::Vector2Int to) const;
  engine::Vector2Int StepLimit(engine::Vector2Int step) const;
  void PostSound(bool stop) const;

  engine::Ref<UIHighlighter> m_Highlighter;
  bool m_CanMoveVertically = false;
  bool m_CanMoveHorizontally = false;
  bool m_IsGrabbed = false;
  bool m_IsDragging = false;
  engine::Ref<GameActor> m_TopGameActor;
  engine::Vector2 m_CurrentPosition;
  float m_DragDelta = 0;
  float m_DragDirection = 0;
  engine::Vector2 m_DragOffset;
  engine::Vector2 m_DragVelocity;
  engine::Vector2Int m_MinHorizontalPoint, m_MaxHorizontalPoint;
  engine::Vector2Int m_MinVerticalPoint, m_MaxVerticalPoint;
  NodeWalkFlags m_SavedNodeWalkFlags = NodeWalkFlags::All;
  int m_MapModifiersCount = 0;

  // The highlight pass, heard while enabled; the cursor's presses and the late map change, while
  // the section is active; the drag, while the tile is grabbed.
  engine::Subscriptions m_HighlightSubscriptions{this};
  engine::Subscriptions m_ActiveSectionSubscriptions{this};
  engine::Subscriptions m_DragSubscriptions{this};
};

class DraggableAnimator : public engine::Component {
  PF_OBJECT(DraggableAnimator, engine::Component)

 public:
  static void DeclareFields(engine::Fields<DraggableAnimator>& f);

  float DeltaStrength = 7.5f;
  float drag() const { return m_Drag; }
  // The moving average of the last m_AvgLength samples (the first ones average what came so far).
  float MovingAverage(float value);

 protected:
  void Awake() override;
  void Update() override;

 private:
  friend struct TestAccess;

  engine::Ref<engine::SpriteAnimator> m_TargetAnimator;
  engine::Ref<DraggableActor> m_Draggable;
  float m_Drag = 0;
  int32_t m_AvgCount = 0;
  float m_MovingAverage = 0;
  int32_t m_AvgLength = 10;
};
