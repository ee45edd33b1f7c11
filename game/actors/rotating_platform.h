#pragma once
// Rotating platforms: a group of tiles laid around a centre node that turns in quarter turns,
// carrying what stands on its tiles. RotatingPlatform is a plain scene component owning the tiles,
// the uncommitted turn a user adds and the committed angle; each RotatingPlatformTile is an actor
// standing on the centre node whose footprint (authored relative to the centre) turns with the
// platform, so a committed turn (to the nearest quarter, halves to even) is a Rotation move of each
// tile plus a 0.25 s Teleport of the actor each tile carries to its turned node (it keeps its
// facing).
//
// The player turns it by pointer, pressing a tile and dragging round the centre (the tiles follow
// the pointer's angle; the release commits), or by the gamepad's grab axis while the gamepad cursor
// is on it (a tilt previews, a push past the middle commits to a full quarter, a flick turns a
// quarter at once). It listens to the input manager itself and has no highlighter of its own. Its
// committed angle is saved with the level (an `ISaveableComponent` state through a SaveableObject
// on its object); a restore commits it without carrying anything, since the actors restore their
// own places.

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/actors/game_actor.h"
#include "game/core/saveable_object.h"

class InputManager;

class RotatingPlatformTile;

class RotatingPlatform : public engine::Component, public ISaveableComponent {
  PF_OBJECT(RotatingPlatform, engine::Component)

 public:
  static constexpr float kTurnDuration = 0.25f;

  // The saved state: the committed angle.
  struct RotatingActorData {
    float rotationAngle = 0;  // degrees
    bool operator==(const RotatingActorData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("rotationAngle", rotationAngle);
    }
  };
  YAMLObject CaptureState() override;
  // The saved angle, committed over a quarter-turn's time; the actors on the tiles restore their
  // own places, so none is carried by it.
  void RestoreState(const YAMLObject& state) override;

  // The user's turn of one frame from the pointer: the angle about the centre of the pointer's
  // node position (radians, the way atan2 gives it).
  static float PointerAngle(engine::Vector2 centre, engine::Vector2 cursor);
  // The gamepad's turn of one frame from the grab axis x and its change dx, with the committed
  // direction `sign` (0 until a push past the middle); returns whether the turn is to be
  // committed at once, and updates `userAngle` and `sign`.
  static bool GamepadTurn(float x, float dx, int& sign, float& userAngle);
  bool highlighted() const { return m_Highlighted; }
  bool dragging() const { return m_Dragging; }

  static void DeclareFields(engine::Fields<RotatingPlatform>& f);

  // The committed angle rounded to a quarter turn, halves to the even quarter (45 gives 0, 135
  // gives 180); not wrapped.
  static float SnapToQuarter(float degrees);
  // The node a point on the platform goes to when the platform turns by radians about centre.
  static engine::Vector2Int TurnedNode(engine::Vector2Int node, engine::Vector2Int centre, float radians);

  engine::SceneEvent onStartDrag;
  engine::SceneEvent onEndDrag;
  std::string dragSfx = "Gameplay/Draggable/WaterDrag";

  float rotationDegrees() const { return m_RotationAngle; }
  // Radians.
  float rotation() const;
  float visualRotation() const { return rotation() + m_UserRotationAngle; }
  float userRotation() const { return m_UserRotationAngle; }
  // Shows the uncommitted turn (radians).
  void SetUserRotation(float radians);
  engine::Vector2Int centre() const { return m_MapNodePosition; }
  void SetCentre(engine::Vector2Int node) { m_MapNodePosition = node; }
  bool userMoving() const { return m_UserMoving; }
  RotatingPlatformTile* centerTile() const;
  const std::vector<engine::Ref<RotatingPlatformTile>>& tiles() const { return m_Tiles; }

  // Commits the visual angle to the nearest quarter turn: each tile turns over duration, and the
  // actor it carries moves to its turned node.
  void ApplyChanges(float duration);
  void EvaluateUserRotation();
  void RotateLeft();
  void RotateRight();
  void OnStartUserMoved();
  void OnEndUserMoved();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  friend struct TestAccess;
  void CollectTiles();
  void UpdateHighlightInfo();
  void OnCursorDown();
  void OnCursorUp();
  void OnDragStarted();
  void OnDragEnded();
  void Deselect();
  void DragStep(const InputManager& input);
  // The turning loop's volume follows the angular speed.
  virtual void UpdateSoundFX();
  void GamepadStep(const InputManager& input);
  bool AllTilesCanInteract() const;

  float m_RotationAngle = 0;
  engine::Vector2Int m_MapNodePosition;
  float m_UserRotationAngle = 0;
  bool m_UserMoving = false;
  std::vector<engine::Ref<RotatingPlatformTile>> m_Tiles;
  engine::Ref<RotatingPlatformTile> m_CenterTile;
  // Input: the platform is under the cursor and free to turn; a press on it is pending; it is
  // being dragged; the gamepad's committed direction.
  bool m_Highlighted = false;
  bool m_Selected = false;
  bool m_Dragging = false;
  int m_CompleteRotationSign = 0;
  float m_LastDragSfxVolume = 0;
  float m_LastRotationAngle = 0;
  bool m_DragSfxPlaying = false;
  float m_RotationDelta = 0;
  float m_RotationOffset = 0;
  engine::Ref<InputManager> m_Input;
  engine::Subscriptions m_InputSubscriptions{this};
};

class RotatingPlatformTile : public GameActor {
  PF_OBJECT(RotatingPlatformTile, GameActor)

 public:
  static void DeclareFields(engine::Fields<RotatingPlatformTile>& f);

  // Tiles are changed before other actors' modifiers.
  int priority() const override { return -1; }
  bool ShouldSerialize() const override { return true; }

  RotatingPlatform* platform() const { return m_RotatingPlatform.Get(); }
  void SetPlatform(RotatingPlatform* platform) { m_RotatingPlatform = engine::Ref<RotatingPlatform>(platform); }
  // The actor standing on the tile since the last map rebuild.
  GameActor* carried() const { return m_GameActor.Get(); }
  void ForgetCarried() { m_GameActor = {}; }
  // No move of the tile is live and none starts or ends on its cell.
  bool CanInteract() const;

  // Shows the platform's visual angle: the tile turns and the carried actor's picture with it.
  void EvaluateUserRotation();
  // Turns to the platform's committed angle over duration and moves the carried actor.
  void IssueTurn(float duration);

  void OnStartUserMoved() override;
  void OnEndUserMoved() override;
  void OnActivateBySection() override;
  void OnDeactivateBySection() override;
  bool UpdateMapModifier() override;

 protected:
  void OnDestroy() override;

 private:
  friend struct TestAccess;
  void OnLateMapChanged();

  engine::Ref<RotatingPlatform> m_RotatingPlatform;
  NodeModifierType m_NodeModifierType = NodeModifierType::Combine;
  engine::Ref<GameActor> m_GameActor;
  // The late map change, heard while the tile's section is active.
  engine::Subscriptions m_LateMapSubscriptions{this};
};
