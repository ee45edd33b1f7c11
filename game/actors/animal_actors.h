#pragma once
// The animals on the paper.
// - CatActor: petted when the player walks onto it, taps it or presses the gamepad's interact at
//   it: the player plays its petting gesture and the cat its own.
// - FrogActor: sits on a node facing one way; a press on it shoots its tongue along that way
//   across the paper. The tongue stops at the first actor it meets; frog food it grabs and brings
//   back, and the frog, having eaten, swells and is pushed and pulled like a boulder from then on.
//   It sets its mimic's back copies itself: shown while its tongue is out, while it is moved, when
//   a move heads onto a flap, and while it stands uncovered on a flap.
// - FrogActorTongue: the tongue, out at 18 cells a second and back at the same pace. Every cell
//   the tip passes is looked at, however long the frame, so a slow frame never lets it through
//   food or an actor it would meet at a fast one.
// - FrogFoodActor: what the frog eats; gone once eaten.

#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/actors/game_actor.h"
#include "game/actors/pushable_actor.h"
#include "game/map/map_types.h"

namespace engine {
class LineRenderer;
class SpriteAnimator;
template <class C>
class Fields;
}  // namespace engine
class ActorTransaction;
class FrogActor;
class GamepadInterface;
class MapTransform;

class CatActor : public GameActor {
  PF_OBJECT(CatActor, GameActor)

 public:
  engine::Ref<engine::SpriteAnimator> m_Animator;

  void PlayerInteract() override;
  void OnActivateBySection() override;
  void OnDeactivateBySection() override;
  void OnJoyInteractStart() override { m_JoyInteractDown = true; }
  void OnJoyInteractEnd() override;
  bool ShouldSerialize() const override { return false; }

  static void DeclareFields(engine::Fields<CatActor>& f);

 protected:
  void Awake() override;

 private:
  void OnActorMoved(ActorTransaction* transaction);

  engine::Ref<GamepadInterface> m_GamepadInterface;
  bool m_PlayerMovedToCat = false;
  bool m_JoyInteractDown = false;
  // The map's successful moves, heard while the cat's section is active.
  engine::Subscriptions m_MoveSubscriptions{this};
};

class FrogFoodActor : public GameActor {
  PF_OBJECT(FrogFoodActor, GameActor)

 public:
  engine::Ref<engine::SpriteAnimator> m_Animator;

  void GrabByFrog();
  void EatByFrog();
  bool ShouldSerialize() const override { return false; }

  static void DeclareFields(engine::Fields<FrogFoodActor>& f);
};

class FrogActorTongue : public engine::Component {
  PF_OBJECT(FrogActorTongue, engine::Component)

 public:
  static constexpr float kSpeed = 18;  // cells a second, out and back

  engine::Ref<FrogActor> m_FrogActor;

  void ExtentToDirection(MapNodeDirection direction);
  bool isExtending() const { return m_Extending; }
  bool isOut() const { return m_ExtendDirection != MapNodeDirection::None; }
  // How far the tip is from the frog, in cells, and the farthest cell it has looked at (0: none).
  float extent() const { return m_Extent; }
  int reachedCells() const { return m_ReachedCells; }
  FrogFoodActor* grabbedFood() const { return m_GrabbedFood.Get(); }
  engine::LineRenderer* lineRenderer() const { return m_LineRenderer.Get(); }

  static void DeclareFields(engine::Fields<FrogActorTongue>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  // Looks at the k-th cell out: false when the tongue stops there.
  bool LookAtCell(int k);
  void Redraw();

  engine::Ref<engine::LineRenderer> m_LineRenderer;
  engine::Ref<MapTransform> m_MapTransform;
  engine::Ref<FrogFoodActor> m_GrabbedFood;
  MapNodeDirection m_ExtendDirection = MapNodeDirection::None;
  bool m_Extending = false;
  float m_Extent = 0;
  int m_ReachedCells = 0;
  engine::Vector2Int m_FrogNode;
  engine::Vector2 m_FrogVisual;
};

class FrogActor : public PushableActor {
  PF_OBJECT(FrogActor, PushableActor)

 public:
  engine::Ref<FrogActorTongue> m_FrogTongue;
  MapNodeDirection m_MapNodeDirection = MapNodeDirection::Right;
  engine::Ref<engine::SpriteAnimator> m_Animator;

  bool isFrogSelected() const { return m_FrogSelected; }
  // The frog has eaten: it is a pushable now.
  bool isPushable() const { return m_IsPushable; }

  void UpdateHighlightInfo() override;
  void SelectPushableActor() override;
  void DeselectPushableActor() override;
  void OnPlayerInteractUp() override;
  void OnPlayerInteractDown() override;
  bool UpdateMapModifier() override;
  // Its mirrored copies (the mimic's back copies) show while it is moved, and while it stands
  // uncovered on a flap; the tongue shows them too.
  void CheckForFoldChange(const MapNode& node) override;
  void OnStartUserMoved() override;
  void OnEndUserMoved() override;
  void OnTransactionStarted(ActorTransaction& transaction) override;

  virtual void ExtendTongue();
  virtual void OpenMouth();
  virtual void CloseMouth() {}
  virtual void Eat();

  static void DeclareFields(engine::Fields<FrogActor>& f);

 private:
  void LockSelection(bool lock);
  void ShowBackMimics(bool show);
  bool m_FrogSelected = false;
  bool m_IsPushable = false;
};
