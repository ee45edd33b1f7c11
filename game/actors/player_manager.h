#pragma once
// PlayerManager: the manager of the player character, the game camera and the reasons that lock
// the player. Interim: the lock set and the camera reference exist; the player, the camera object
// and the frame step's camera aiming come with the player and camera. PlayerCamera is the camera
// component as far as the host and the game manager reach it.

#include "engine/base/flags.h"
#include <cstdint>

#include "engine/math/vector2.h"
#include "engine/runtime/drawable.h"
#include "engine/scene/component.h"
#include "game/host/global_managers.h"
#include "game/core/save_records.h"

enum class PlayerLocksFlags : int32_t {
  None = 0,
  LoadingLevel = 1,
  DraggingFold = 2,
  ActorSelection = 8,
  DialogueRunning = 16,
  PushAndPull = 64,
  Paused = 256,
  MapOfTheReverse = 512,
  TutorialMovementLock = 1024,
  GameplayLocks = 1626,
};
PF_FLAG_OPERATORS(PlayerLocksFlags)

class PlayerCamera : public engine::Component {
  PF_OBJECT(PlayerCamera, engine::Component)

 public:
  // Starts a transition toward the camera's targets, timed from now. Interim: remembers the
  // scale and the time; the transition comes with the camera.
  void BeginCameraAnimation(float animationScale);
  float animationScale() const { return m_AnimationScale; }
  double animationStartTime() const { return m_AnimationStartTime; }

  // The host's late step: the panning delta becomes the position's change since the last call;
  // a change longer than 0.01 world units sets the panning flag, a shorter one leaves it as it is.
  virtual void UpdatePanningState();
  engine::Vector2 panningDelta() const { return m_PanningDelta; }
  bool isPanning() const { return m_IsPanning; }

 private:
  float m_AnimationScale = 0;
  double m_AnimationStartTime = -1;
  engine::Vector2 m_PanningDelta;
  engine::Vector2 m_LastPosition;
  bool m_IsPanning = false;
};

class PlayerManager : public GlobalManagers::Manager {
  PF_OBJECT(PlayerManager, GlobalManagers::Manager)

 public:
  PlayerLocksFlags locks() const { return m_Locks; }
  void Lock(PlayerLocksFlags locks) { m_Locks = m_Locks | locks; }
  void Unlock(PlayerLocksFlags locks) { m_Locks = m_Locks & ~locks; }

  PlayerCamera* playerCamera() const { return m_PlayerCamera.Get(); }
  // The engine camera of the player camera's object; null while there is no player camera.
  engine::Camera* camera() const;
  // Interim: set by the camera creation that comes with the camera.
  void SetPlayerCamera(PlayerCamera* camera) { m_PlayerCamera = camera; }

  // The host's frame step, after the input manager.
  virtual void Update() {}

  // Interim: the spawn node and its priority; teleporting the player there comes with the player actor.
  engine::Vector2Int spawnPosition() const { return m_SpawnPosition; }
  int spawnPriority() const { return m_SpawnPriority; }
  void SetSpawnPosition(engine::Vector2Int nodePosition, float rotation, int priority);
  void ApplySpawnPosition() { m_SpawnPriority = -1; }
  float spawnRotation() const { return m_SpawnRotation; }

  // Interim: seconds of play on gameplay levels and the main game's end, set by the player's
  // progress that comes with the player.
  float timeOnGameplayLevel() const { return m_TimeOnGameplayLevel; }
  bool mainGameCompleted() const { return m_MainGameCompleted; }
  // Interim: the player's node is its spawn node until the player actor exists.
  void CaptureLevelSaveState(SaveRecords::LevelStateData& state) const;
  // A valid state's node becomes the spawn node with priority 1000 (the teleport waits for the
  // next ApplySpawnPosition).
  void RestoreLevelSaveState(const SaveRecords::LevelStateData& state);

 private:
  friend struct TestAccess;

  float m_TimeOnGameplayLevel = 0;
  bool m_MainGameCompleted = false;
  PlayerLocksFlags m_Locks = PlayerLocksFlags::None;
  engine::Ref<PlayerCamera> m_PlayerCamera;
  engine::Vector2Int m_SpawnPosition;
  float m_SpawnRotation = 0;
  int m_SpawnPriority = -1;
};
