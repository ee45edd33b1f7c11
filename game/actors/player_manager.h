#pragma once
// PlayerManager: the manager of the player character and the game camera for the whole run. It
// makes the camera when play begins and the character whenever a gameplay level loads, from their
// two persistent templates (data/Templates/PlayerCamera.template, PlayerCharacter.template). It
// keeps the reasons that lock the player (`PlayerLocksFlags`, one bit set) and the gates other
// parts test before letting the user act (each allows a fixed set of bits), keeps the spawn node
// with a priority so several sources can propose it, follows the level manager's loads and unloads,
// aims the camera at the active paper group every frame (a `LevelSectionGroup` frames its sections
// as one), keeps the active section under the player, turns clicks, taps and the move axes into the
// player's target (player_target_selection.cpp), and captures and restores the player's part of the
// save data.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/base/event.h"
#include "engine/base/flags.h"
#include "engine/base/subscriptions.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_camera.h"
#include "game/core/save_records.h"
#include "game/host/global_managers.h"
#include "game/input/gamepad_interaction.h"
#include "game/levels/level_player.h"
#include "game/map/map_reverse_view.h"
#include "game/map/map_types.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_sheet.h"

namespace engine {
class Camera;
class GameObject;
class ObjectTemplate;
}  // namespace engine
class ActorTransaction;
class MapNode;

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

class PlayerManager : public GlobalManagers::Manager,
                      public PaperPlayer,
                      public GamepadInteractionPlayer,
                      public MapReverseView,
                      public LevelPlayer {
  PF_OBJECT(PlayerManager, GlobalManagers::Manager)

 public:
  // The bits each gate lets through; any other bit refuses.
  static constexpr int32_t kMoveInteractAllowed = 586;  // fold drag, actor selection, push, reverse view
  static constexpr int32_t kInteractAllowed = 1032;  // actor selection, tutorial movement lock
  static constexpr int32_t kFoldInteractAllowed = 1026;  // fold drag, tutorial movement lock
  // Spawn priorities of the sources that propose one.
  static constexpr int kLevelStartSpawnPriority = 0;
  static constexpr int kLevelPortalSpawnPriority = 100;
  static constexpr int kSaveSpawnPriority = 1000;
  // Margin in cells around a rectangle the camera frames.
  static constexpr float kCameraMargin = 3;

  // Raised once the camera object exists.
  static inline engine::Event<> onCameraCreated;

  // ---- locks and gates ------------------------------------------------------------------------

  PlayerLocksFlags locks() const { return m_Locks; }
  void Lock(PlayerLocksFlags locks) { m_Locks = m_Locks | locks; }
  void Unlock(PlayerLocksFlags locks) { m_Locks = m_Locks & ~locks; }
  // Removes the bits once the frame is over (at the first routine step after it), on the host so
  // it survives scene changes; the handle can stop it.
  engine::RoutineHandle UnlockNextFrame(PlayerLocksFlags locks);
  void LockTutorialMovement();
  void UnlockTutorialMovement() { Unlock(PlayerLocksFlags::TutorialMovementLock); }
  void LockTutorialInteractions();
  void UnlockTutorialInteractions();

  static bool Allows(PlayerLocksFlags locks, int32_t allowed) { return (int32_t(locks) & ~allowed) == 0; }
  bool canMoveInteract() const { return Allows(m_Locks, kMoveInteractAllowed); }
  bool canInteract() const override { return Allows(m_Locks, kInteractAllowed); }
  bool canFoldInteract() const override { return Allows(m_Locks, kFoldInteractAllowed); }
  bool canHighlight() const override { return m_CanHighlight; }

  // ---- the character and the camera ------------------------------------------------------------

  PlayerActor* playerActor() const { return m_PlayerActor.Get(); }
  PlayerCamera* playerCamera() const { return m_PlayerCamera.Get(); }
  // The engine camera of the player camera's object; null while there is no player camera.
  engine::Camera* camera() const override;
  // Uses a camera made elsewhere (a test's, or one a scene brought) in place of the template's.
  void SetPlayerCamera(PlayerCamera* camera) { m_PlayerCamera = engine::Ref<PlayerCamera>(camera); }
  PaperSheet* closestPaperSheet() const { return m_ClosestPaperSheet.Get(); }
  bool levelObjectsCreated() const { return m_LevelObjectsCreated; }

  // ---- spawn and placement ---------------------------------------------------------------------

  // Ignored below the current proposal's priority; an equal one replaces it.
  void SetSpawnPosition(engine::Vector2Int nodePosition, float rotation, int priority) override;
  engine::Vector2Int GetSpawnPosition() const { return m_SpawnPosition; }
  engine::Vector2Int spawnPosition() const override { return m_SpawnPosition; }
  float GetSpawnRotation() const { return m_SpawnRotation; }
  float spawnRotation() const { return m_SpawnRotation; }
  int spawnPriority() const { return m_SpawnPriority; }
  // Teleports the player to the spawn node; any priority is accepted again afterwards.
  void ApplySpawnPosition() override;
  void SetPlayerPosition(const MapPosition& position, float rotation);

  // ---- camera ------------------------------------------------------------------------------------

  void UpdateCameraTargetBounds(const engine::Rect& bounds);
  void UpdateCameraTransform(engine::Vector2 targetPosition, float targetRotation);
  // "duration-strength", two decimal numbers; a malformed text is an error and nothing shakes,
  // a zero in either is ignored.
  void ActivateCameraShake(std::string_view durationStrength);
  // The world rectangle the camera sees, moved to the given side of the paper.
  engine::Rect GetCameraRect(WorldSide side) const;

  // ---- save data ---------------------------------------------------------------------------------

  void CaptureLevelSaveState(SaveRecords::LevelStateData& state) override;
  void RestoreLevelSaveState(const SaveRecords::LevelStateData& state) override;
  void CaptureSaveData(SaveRecords::GameData& data) const;
  void RestoreSaveData(const SaveRecords::GameData& data, std::string_view checkpointName);
  // "x,y": the next level-state capture stores that node; ignored while a level loads, and a
  // malformed text is an error that changes nothing.
  void SetNextSavePosition(std::string_view text);
  void SetNextSavePosition(engine::Vector2Int position);
  float timeOnGameplayLevel() const override { return m_TimeOnGameplayLevel; }
  bool isMainGameComplete() const { return m_MainGameCompleted; }
  bool mainGameCompleted() const override { return m_MainGameCompleted; }
  // Fire-and-forget: marks the main game completed (once) and saves the slot.
  void CompleteMainGame();

  // ---- frame and selection -----------------------------------------------------------------------

  // The host's frame step, after the input manager.
  virtual void Update();
  // Makes the section under the player the active one.
  void ChangeActivePlayerLevelSection();

  // The game manager's pause and camera rotation switch.
  void OnPauseChange();
  void OnCameraRotationChange();
  void OnPlayerClick();
  void OnMove();
  void SelectTargetPlayerPosition(engine::Vector2Int nodePosition);
  void SelectTargetPlayerPositionByDirection(engine::Vector2 direction);

  static void DeclareFields(engine::Fields<PlayerManager>& f);

  // ---- what the paper, the prompts and the map ask (player_manager_links.cpp) -------------------

  bool isPaused() const override { return (m_Locks & PlayerLocksFlags::Paused) != PlayerLocksFlags::None; }
  void SetDraggingFoldLock(bool locked) override;
  bool isCameraPanning() const override;
  bool hasPlayer() const override { return mappedPlayer() != nullptr; }
  engine::Vector2Int playerCell() const override;
  bool playerWorldPosition(engine::Vector3& out) const override;
  int playerRotationRounded() const override;
  engine::Vector2 playerVisualFacingDirection() const override;
  bool FindPlayerTransaction(GamepadPlayerTransaction& out) const override;
  bool isReverseViewShowing() const override;

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  friend struct TestAccess;

  void CreateCamera();
  void CreatePlayer();
  void DestroyAllLevelObjects();
  void DestroyCutsceneLevelObjects();
  engine::GameObject* CreateFromTemplate(engine::ObjectTemplate* t, const char* what) const;
  void AimCamera();
  void ForceRenderSheetsUnderPlayer();

  void OnLevelUnloading();
  void OnGameplayLevelLoading();
  void OnGameplayLevelUnloaded();
  void OnGameplayLevelLoaded();
  void OnCutsceneLevelLoading();
  void OnCutsceneLevelUnloaded();
  void OnCutsceneLevelLoaded();
  void OnEarlyMapChanged();
  void OnActorChanged(ActorTransaction* transaction);
  // Binds (or unbinds) the interfaces above.
  void BindLinks(bool bind);
  // The character, once it stands on the map.
  PlayerActor* mappedPlayer() const;

  void SelectTargetPosition(engine::Vector2Int selected, bool canBeModified, bool isDirection);
  engine::Routine UnlockAfterFrame(PlayerLocksFlags locks, uint64_t frame);
  engine::Routine CompleteMainGameRoutine();

  engine::Ref<engine::ObjectTemplate> m_CameraPrefab;
  engine::Ref<engine::ObjectTemplate> m_PlayerPrefab;
  PlayerLocksFlags m_Locks = PlayerLocksFlags::None;
  engine::Ref<PaperSheet> m_ClosestPaperSheet;
  engine::Ref<PlayerActor> m_PlayerActor;
  bool m_LevelObjectsCreated = false;
  engine::Ref<PlayerCamera> m_PlayerCamera;
  engine::Vector2Int m_SpawnPosition;
  float m_SpawnRotation = 0;
  float m_TimeOnGameplayLevel = 0;
  bool m_CanHighlight = true;
  bool m_WantToOverrideNextSavePosition = false;
  engine::Vector2Int m_OverrideSavePosition;
  bool m_MainGameCompleted = false;
  int m_SpawnPriority = -1;

  // The other managers' events, heard from the beginning of play to its end.
  engine::Subscriptions m_Subscriptions;
  // The path search's result, kept so a search allocates nothing once warm.
  std::vector<MapNode*> m_Path;
};
