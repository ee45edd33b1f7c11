/*
 * Makes the camera and the character and steers them by the events of the level, game, input and
 * map managers, to which OnBeginPlay subscribes and OnEndPlay stops listening. Loading a gameplay
 * level locks the player, creates the character, frames the papers and unlocks; Update then aims
 * the camera until the unload destroys the character. m_LevelObjectsCreated ties these steps
 * together: the camera transform and the clean-up do nothing while it is false. A spawn is
 * collected by priority in SetSpawnPosition and used by ApplySpawnPosition, so a restored save has
 * to come before that call.
 */
#include "game/actors/player_manager.h"

#include <charconv>
#include <cmath>

#include "engine/assets/object_template.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_mimic.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/tutorial_handle_lock.h"
#include "game/core/math_utils.h"
#include "game/core/scene_object_utils.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_save.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_utils.h"

PF_REGISTER_TYPE(PlayerManager, "Project.PlayerManager", GlobalManagers::Manager)

namespace {

bool InGameplayLevel() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  return levels && levels->isInGameplayLevel();
}

// A decimal number filling the whole text.
bool ParseFloat(std::string_view text, float& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it can't use, so '1.5s' is refused by the end test. It
  // also reads 'inf' and 'nan', which isfinite refuses.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// The level's tutorial blocks every handle of the level; nothing without one.
void BlockAllPaperHandles(bool block) { TutorialHandleLock::onBlockAllPaperHandles.Raise(block); }

}  // namespace

void PlayerManager::DeclareFields(engine::Fields<PlayerManager>& f) {
  f.Add("m_CameraPrefab", &PlayerManager::m_CameraPrefab).Add("m_PlayerPrefab", &PlayerManager::m_PlayerPrefab);
}

// ---- locks -------------------------------------------------------------------------------------------

engine::Routine PlayerManager::UnlockAfterFrame(PlayerLocksFlags locks, uint64_t frame) {
  // Waits for the count to differ from the given frame, so the locks hold for the rest of that
  // frame however often the condition is tested in it.
  co_await engine::WaitUntil{[frame] { return engine::Time::frameCount() != frame; }};
  Unlock(locks);
}

engine::RoutineHandle PlayerManager::UnlockNextFrame(PlayerLocksFlags locks) {
  GlobalManagers* host = GlobalManagers::instance();
  // Without a host nothing could run the routine and the locks would stay for good, so they are
  // released at once and the handle is empty.
  if (!host) {
    Unlock(locks);
    return {};
  }
  // The frame is read at the call, not inside the routine, so a routine that starts late still
  // counts from here.
  return host->DoRoutine(UnlockAfterFrame(locks, engine::Time::frameCount()));
}

void PlayerManager::LockTutorialMovement() {
  if (PlayerActor* player = playerActor(); player && player->isMovingToTargetPosition()) player->CancelTargetPosition();
  Lock(PlayerLocksFlags::TutorialMovementLock);
}

// Interactions are held back by a flag and an event rather than by a lock, so releasing player
// locks does not bring them back; UnlockTutorialInteractions or the unload of the gameplay level
// does.
void PlayerManager::LockTutorialInteractions() {
  m_CanHighlight = false;
  BlockAllPaperHandles(true);
}

void PlayerManager::UnlockTutorialInteractions() {
  m_CanHighlight = true;
  BlockAllPaperHandles(false);
}

// ---- camera and character ------------------------------------------------------------------------------

engine::Camera* PlayerManager::camera() const {
  PlayerCamera* c = m_PlayerCamera.Get();
  return c ? c->GetComponent<engine::Camera>() : nullptr;
}

// The object goes into the persistent scene without a parent and survives scene loads. No level
// unload removes it by itself, so whoever creates one here has to destroy it, as OnEndPlay and
// DestroyAllLevelObjects do.
engine::GameObject* PlayerManager::CreateFromTemplate(engine::ObjectTemplate* t, const char* what) const {
  if (!t) {
    engine::Log::Warning("The player manager has no {0} template: there is no {0}", what);
    return nullptr;
  }
  engine::World& world = engine::World::Get();
  engine::GameObject* o = t->Instantiate(nullptr, world.persistentScene());
  if (!o) return nullptr;  // the template reader has said what is wrong
  o->SetName(t->Name());
  engine::DontDestroyOnLoad(o);
  return o;
}

void PlayerManager::CreateCamera() {
  if (m_PlayerCamera) return;
  engine::GameObject* o = CreateFromTemplate(m_CameraPrefab.Get(), "camera");
  if (!o) return;
  m_PlayerCamera = engine::Ref<PlayerCamera>(o->GetComponent<PlayerCamera>());
  if (!m_PlayerCamera) engine::Log::Error("The camera template '{0}' has no PlayerCamera", o->Name());
  onCameraCreated.Raise();
}

// Does nothing while a character exists. A missing or unusable template is logged and leaves the
// manager without one, which the other methods allow for by testing playerActor().
void PlayerManager::CreatePlayer() {
  if (m_PlayerActor) return;
  engine::GameObject* o = CreateFromTemplate(m_PlayerPrefab.Get(), "player");
  if (!o) return;
  m_PlayerActor = engine::Ref<PlayerActor>(o->GetComponent<PlayerActor>());
  if (!m_PlayerActor) {
    engine::Log::Error("The player template '{0}' has no PlayerActor", o->Name());
    return;
  }
  if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>())
    map->SetPlayerTransform(m_PlayerActor->mapTransform());
}

// Puts the camera back to its resting view and forgets the character without destroying it or
// touching the map manager. That is enough for a cutscene level, whose loading creates no
// character; DestroyAllLevelObjects does the rest for a gameplay level.
void PlayerManager::DestroyCutsceneLevelObjects() {
  if (!m_LevelObjectsCreated) return;
  if (PlayerCamera* cam = playerCamera()) {
    cam->SetTargetSize({10, 10}, kCameraMargin);
    cam->SetTargetPosition({0, 0});
  }
  m_PlayerActor = {};
  m_LevelObjectsCreated = false;
}

void PlayerManager::DestroyAllLevelObjects() {
  if (!m_LevelObjectsCreated) return;
  // The character has to be destroyed before the shared clean-up below, which drops the reference
  // to it and clears the flag. The map manager's pointer is taken back only if it is still this
  // character's, so a transform set by someone else stays.
  if (PlayerActor* player = playerActor()) {
    if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
        map && map->playerTransform() == player->mapTransform())
      map->SetPlayerTransform(nullptr);
    engine::Destroy(player->gameObject());
  }
  DestroyCutsceneLevelObjects();
}

// ---- play ------------------------------------------------------------------------------------------------

void PlayerManager::OnBeginPlay() {
  BindLinks(true);
  LevelPlayer::Bind(this);
  // The start scene's camera belongs to its loading overlay, which takes it away with itself.
  CreateCamera();
  if (PlayerCamera* cam = playerCamera()) {
    cam->SetTargetSize({10, 10}, kCameraMargin);
    cam->SetTargetPosition({0, 0});
  }

  // Wraps a handler without arguments for an event without arguments. All of these land in
  // m_Subscriptions, which OnEndPlay clears in one go. A manager that is absent at this moment is
  // passed over, and its events stay unheard for the whole play.
  auto subscribe = [this](engine::Event<>& event, void (PlayerManager::*handler)()) {
    m_Subscriptions.Add(event, [this, handler] { (this->*handler)(); });
  };
  if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>()) {
    subscribe(levels->onBeforeUnloadLevel, &PlayerManager::OnLevelUnloading);
    subscribe(levels->onBeforeLoadGameplayLevel, &PlayerManager::OnGameplayLevelLoading);
    subscribe(levels->onAfterUnloadGameplayLevel, &PlayerManager::OnGameplayLevelUnloaded);
    subscribe(levels->onAfterLoadGameplayLevel, &PlayerManager::OnGameplayLevelLoaded);
    subscribe(levels->onBeforeLoadCutsceneLevel, &PlayerManager::OnCutsceneLevelLoading);
    subscribe(levels->onAfterUnloadCutsceneLevel, &PlayerManager::OnCutsceneLevelUnloaded);
    subscribe(levels->onAfterLoadCutsceneLevel, &PlayerManager::OnCutsceneLevelLoaded);
  }
  if (GameManager* game = GlobalManagers::gameManager()) {
    subscribe(game->onPauseChange, &PlayerManager::OnPauseChange);
    subscribe(game->onCameraRotationChange, &PlayerManager::OnCameraRotationChange);
  }
  if (InputManager* input = GlobalManagers::inputManager()) {
    subscribe(input->onClick, &PlayerManager::OnPlayerClick);
    subscribe(input->onMove, &PlayerManager::OnMove);
  }
  if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>()) {
    subscribe(map->onEarlyMapChanged, &PlayerManager::OnEarlyMapChanged);
    // This event carries the transaction, so it can't go through the helper above.
    m_Subscriptions.Add(map->mapTransactions(), &MapTransactions::onActorChanged,
                        [this](ActorTransaction* t) { OnActorChanged(t); });
  }
}

void PlayerManager::OnPauseChange() {
  // The event does not say which way the pause went, so the state is read back; a missing game
  // manager counts as not paused.
  GameManager* game = GlobalManagers::gameManager();
  if (game && game->paused())
    Lock(PlayerLocksFlags::Paused);
  else
    Unlock(PlayerLocksFlags::Paused);
}

void PlayerManager::OnCameraRotationChange() {
  if (PlayerCamera* camera = playerCamera()) camera->BeginCameraAnimation(2.0f);
}

void PlayerManager::OnEndPlay() {
  BindLinks(false);
  LevelPlayer::Unbind(this);
  m_Subscriptions.Clear();
  if (PlayerCamera* cam = playerCamera()) engine::Destroy(cam->gameObject());
  DestroyAllLevelObjects();
  m_PlayerCamera = {};
  // Clears the pause lock too, unlike the end of a level. With the priority at -1, the first spawn
  // of the next play is accepted from priority 0 up.
  m_Locks = PlayerLocksFlags::None;
  m_SpawnPriority = -1;
  m_WantToOverrideNextSavePosition = false;
}

// ---- level lifecycle --------------------------------------------------------------------------------------

void PlayerManager::OnGameplayLevelLoading() {
  Lock(PlayerLocksFlags::LoadingLevel);
  if (!m_LevelObjectsCreated) {
    CreatePlayer();
    // Set even when no character could be made, so the level runs on without one. It must come
    // before UpdateCameraTransform, which ignores the call while the flag is false.
    m_LevelObjectsCreated = true;
  }
  UpdateCameraTransform({0, 0}, m_SpawnRotation);
  if (PlayerCamera* cam = playerCamera()) {
    cam->SnapAllValues();
    cam->UpdatePanningState();
  }
}

void PlayerManager::OnGameplayLevelLoaded() {
  Unlock(PlayerLocksFlags::LoadingLevel);
  // Aims at the spawn node unless the active papers have bounds; then their centre wins. The snap
  // at the end makes the level open on its final view instead of gliding to it.
  engine::Vector2 aim(m_SpawnPosition);
  if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>()) {
    engine::Rect bounds;
    if (levels->GetActivePapersBoundsRect(bounds)) {
      UpdateCameraTargetBounds(bounds);
      aim = bounds.center();
    }
  }
  UpdateCameraTransform(aim, m_SpawnRotation);
  if (PlayerCamera* cam = playerCamera()) cam->SnapAllValues();
}

void PlayerManager::OnLevelUnloading() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // Scenes that are neither gameplay nor cutscene levels take no lock here, since the handlers
  // that release it belong to those two kinds.
  if (levels && !levels->isInGameplayLevel() && !levels->isInCutsceneLevel()) return;
  // A save position asked for in this level must not slip into the first save of the next one.
  m_WantToOverrideNextSavePosition = false;
  Lock(PlayerLocksFlags::LoadingLevel);
}

void PlayerManager::OnGameplayLevelUnloaded() {
  // Every gameplay lock goes with the level; a pause outlives it.
  Unlock(PlayerLocksFlags::LoadingLevel | PlayerLocksFlags::GameplayLocks);
  m_CanHighlight = true;
  BlockAllPaperHandles(false);
  DestroyAllLevelObjects();
}

void PlayerManager::OnCutsceneLevelLoading() {
  Lock(PlayerLocksFlags::LoadingLevel);
  // Set although no character is created: it lets UpdateCameraTransform through and makes the
  // clean-up after the cutscene run.
  m_LevelObjectsCreated = true;
}

void PlayerManager::OnCutsceneLevelLoaded() {
  Unlock(PlayerLocksFlags::LoadingLevel);
  if (PlayerCamera* cam = playerCamera()) {
    cam->SetTargetPosition({0, 0});
    cam->SnapToTargetPosition();
  }
}

void PlayerManager::OnCutsceneLevelUnloaded() {
  Unlock(PlayerLocksFlags::LoadingLevel);
  DestroyCutsceneLevelObjects();
}

// ---- spawn ------------------------------------------------------------------------------------------------

void PlayerManager::SetSpawnPosition(engine::Vector2Int nodePosition, float rotation, int priority) {
  // An equal priority replaces the earlier spawn, so among equals the last call wins. With 1 held,
  // a call with 0 is ignored and one with 1 or 2 is taken.
  if (priority < m_SpawnPriority) return;
  m_SpawnPosition = nodePosition;
  m_SpawnRotation = rotation;
  m_SpawnPriority = priority;
}

void PlayerManager::ApplySpawnPosition() {
  if (PlayerActor* player = playerActor())
    player->TeleportToPosition(MapPosition(m_SpawnPosition, WorldSide::Paper), m_SpawnRotation);
  // Opens the contest for the next spawn. Position and rotation stay as they are, because the
  // camera on a loaded level and a save without a character still read them.
  m_SpawnPriority = -1;
}

void PlayerManager::SetPlayerPosition(const MapPosition& position, float rotation) {
  if (PlayerActor* player = playerActor()) player->TeleportToPosition(position, rotation);
}

// ---- camera ------------------------------------------------------------------------------------------------

void PlayerManager::UpdateCameraTargetBounds(const engine::Rect& bounds) {
  PlayerCamera* cam = playerCamera();
  if (!cam) return;
  // The size is turned with the view: papers 8 wide and 4 high, seen after a quarter turn, need a
  // view 4 wide and 8 high, leaving aside the signs the turn gives.
  cam->SetTargetSize(MathUtils::Rotate(bounds.size(), cam->targetRotation()), kCameraMargin);
}

void PlayerManager::UpdateCameraTransform(engine::Vector2 targetPosition, float targetRotation) {
  if (!m_LevelObjectsCreated) return;
  if (PlayerCamera* cam = playerCamera()) {
    cam->SetTargetPosition(targetPosition);
    cam->SetTargetRotation(targetRotation);
  }
}

// Splits at the first dash: '1.5-2' gives duration 1.5 and strength 2. A leading minus leaves the
// first part empty and is refused with the error, while '1--2' passes with strength -2. A zero in
// either number means no shake and is not logged.
void PlayerManager::ActivateCameraShake(std::string_view text) {
  const size_t dash = text.find('-');
  float duration = 0, strength = 0;
  if (dash == std::string_view::npos || !ParseFloat(text.substr(0, dash), duration) ||
      !ParseFloat(text.substr(dash + 1), strength)) {
    engine::Log::Error("Camera shake '{0}' is not 'duration-strength' (two numbers, such as '1.5-2')", text);
    return;
  }
  if (duration == 0 || strength == 0) return;
  if (PlayerCamera* cam = playerCamera()) cam->ShakeCamera(duration, strength);
}

// Gives the upright box around the turned view, so at a slant it is larger than what the camera
// shows. With orthographicSize 5 on a screen of 1600 by 800, w is 10: unturned the box is 20 by
// 10, after a quarter turn 10 by 20. Without a camera it is empty.
engine::Rect PlayerManager::GetCameraRect(WorldSide side) const {
  engine::Camera* cam = camera();
  if (!cam) return {};
  // The view's world corners: an orthographic view turned by the camera's rotation.
  const float h = cam->orthographicSize;
  const int sw = engine::Screen::width(), sh = engine::Screen::height();
  // Cast before dividing, as whole numbers would cut the ratio; a screen without a size counts as
  // square.
  const float w = h * (sw > 0 && sh > 0 ? float(sw) / float(sh) : 1.0f);
  const engine::Vector3 p = cam->transform().position();
  const float r = m_PlayerCamera ? m_PlayerCamera->rotation() : 0.0f;
  float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  const engine::Vector2 corners[] = {{-w, h}, {w, -h}, {w, h}, {-w, -h}};
  for (int i = 0; i < 4; ++i) {
    const engine::Vector2 c = MathUtils::Rotate(corners[i], r) + engine::Vector2(p.x, p.y);
    // The first corner sets all four limits. Starting from the zeros above would stretch the box
    // to the world's origin whenever the camera is away from it.
    xMin = i == 0 ? c.x : std::min(xMin, c.x);
    xMax = i == 0 ? c.x : std::max(xMax, c.x);
    yMin = i == 0 ? c.y : std::min(yMin, c.y);
    yMax = i == 0 ? c.y : std::max(yMax, c.y);
  }
  // Stays zero for the paper itself; for the front or the back the box is moved by the offset of
  // that side.
  engine::Vector2 offset;
  if (PaperManager* paper = GlobalManagers::WhilePlaying<PaperManager>())
    if (side != WorldSide::Paper)
      offset = engine::Vector2(paper->GetPaperSideOffset(side == WorldSide::Back ? PaperSide::Back : PaperSide::Front));
  return engine::Rect::MinMaxRect(xMin + offset.x, yMin + offset.y, xMax + offset.x, yMax + offset.y);
}

// ---- save data --------------------------------------------------------------------------------------------------

void PlayerManager::CaptureLevelSaveState(SaveRecords::LevelStateData& state) {
  // The override serves one save and is used up by it, with rotation 0. Later saves record the
  // character again.
  if (m_WantToOverrideNextSavePosition) {
    m_WantToOverrideNextSavePosition = false;
    state.playerData = {m_OverrideSavePosition.x, m_OverrideSavePosition.y, 0};
    return;
  }
  // Without a character (a level without one, or a manager without its template) the player is
  // where it would spawn.
  const MapTransform* m = playerActor() ? playerActor()->mapTransform() : nullptr;
  if (!m) {
    state.playerData = {m_SpawnPosition.x, m_SpawnPosition.y, m_SpawnRotation};
    return;
  }
  state.playerData = {m->mapPosition().nodePosition.x, m->mapPosition().nodePosition.y, m->rotationRounded()};
}

void PlayerManager::RestoreLevelSaveState(const SaveRecords::LevelStateData& state) {
  // A spawn of higher priority already asked for beats the saved place. The save is merely entered
  // as a spawn here; the character moves when ApplySpawnPosition runs.
  if (!state.valid || m_SpawnPriority > kSaveSpawnPriority) return;
  SetSpawnPosition({state.playerData.xNodePosition, state.playerData.yNodePosition}, state.playerData.rotation,
                   kSaveSpawnPriority);
}

void PlayerManager::CaptureSaveData(SaveRecords::GameData& data) const {
  // Outside a gameplay level the time already in the data is left as it was.
  if (InGameplayLevel()) data.timeSpent = m_TimeOnGameplayLevel;
  data.mainGameCompleted = m_MainGameCompleted;
}

void PlayerManager::RestoreSaveData(const SaveRecords::GameData& data, std::string_view checkpointName) {
  // Restoring with a checkpoint name keeps the running time, so going back to a checkpoint does
  // not take back the time played since.
  if (checkpointName.empty()) m_TimeOnGameplayLevel = data.timeSpent;
  m_MainGameCompleted = data.mainGameCompleted;
}

// Text such as '3,4' becomes a node. A request during the loading or preparing of a level scene is
// dropped without a message, and unreadable text is logged and leaves an earlier override in
// place. The overload taking a node makes neither check.
void PlayerManager::SetNextSavePosition(std::string_view text) {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (levels && (levels->isLoadingScene() || levels->isPreparingLevelScene())) return;
  const std::optional<engine::Vector2Int> position = SceneObjectUtils::Vector2IntFromString(text);
  if (!position) {
    engine::Log::Error("Next save position '{0}' is not 'x,y' (two whole numbers)", text);
    return;
  }
  SetNextSavePosition(*position);
}

void PlayerManager::SetNextSavePosition(engine::Vector2Int position) {
  m_WantToOverrideNextSavePosition = true;
  m_OverrideSavePosition = position;
}

void PlayerManager::CompleteMainGame() {
  GlobalManagers* host = GlobalManagers::instance();
  if (host) host->DoRoutine(CompleteMainGameRoutine());
}

engine::Routine PlayerManager::CompleteMainGameRoutine() {
  // The log entry and the analytics event happen the first time only, while the save below runs on
  // each call. The flag is set before the save so that CaptureSaveData can hand it on. Times are
  // cut to whole seconds: 125.9 is reported as 125.
  if (!m_MainGameCompleted) {
    m_MainGameCompleted = true;
    engine::Log::Info("Main game completed after {0} s on gameplay levels", int(m_TimeOnGameplayLevel));
    if (LevelAnalytics* analytics = LevelAnalytics::Bound())
      analytics->PushGameCompleteEvent(int(m_TimeOnGameplayLevel));
  }
  if (LevelSave* save = LevelSave::Bound()) co_await save->SaveSlotAsync();
}

// ---- frame --------------------------------------------------------------------------------------------------------

void PlayerManager::AimCamera() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  PlayerActor* player = playerActor();
  const MapTransform* m = player ? player->mapTransform() : nullptr;
  engine::Vector2 aim;
  if (player) {
    const engine::Vector3 p = player->transform().position();
    aim = {p.x, p.y};
  }
  engine::Rect bounds;
  if (levels && levels->GetActivePapersBoundsRect(bounds)) {
    UpdateCameraTargetBounds(bounds);
    aim = bounds.center();
  }
  if (PlayerCamera* cam = playerCamera()) cam->SetTargetPosition(aim);
  UpdateCameraTransform(aim, m ? m->visualRotationRounded() : 0.0f);
}

void PlayerManager::ForceRenderSheetsUnderPlayer() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  PlayerActor* player = playerActor();
  if (!levels || !player) return;
  // The character's drawn rectangle: its mimic reference's bounds, else its cell grown by half a cell.
  const engine::Vector3 p = player->transform().position();
  // The position is the cell's lower corner, so the grown cell is 2 by 2: at (2, 3) it runs from
  // 1.5 to 3.5 across and from 2.5 to 4.5 up.
  float xMin = p.x - 0.5f, xMax = p.x + 1.5f, yMin = p.y - 0.5f, yMax = p.y + 1.5f;
  if (const ActorMimic* mimic = player->mimicReference()) {
    const engine::Rect r = mimic->GetBoundsRect();
    xMin = r.xMin(), xMax = r.xMax(), yMin = r.yMin(), yMax = r.yMax();
  }
  for (int i = 0; i < levels->levelSectionReferenceCount(); ++i) {
    LevelSectionReference* section = levels->GetLevelSectionReferenceByIndex(i);
    PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    if (!sheet || !sheet->isVisibleByPlayerCamera()) continue;
    const MathUtils::SimpleRectInt& b = sheet->boundsRect();
    // Strict on all four sides, so a sheet that merely touches the rectangle's edge is not drawn
    // again. A character across a border refreshes each visible sheet it overlaps.
    if (xMin < float(b.xMax) && xMax > float(b.xMin) && yMin < float(b.yMax) && yMax > float(b.yMin))
      sheet->ForceRender();
  }
}

void PlayerManager::Update() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // Sheets may come and go while a scene changes, so the closest one is forgotten and neither time
  // nor camera moves on.
  if (levels && (levels->isLoadingScene() || levels->isUnloadingScene())) {
    m_ClosestPaperSheet = {};
    return;
  }
  if (levels && levels->isInGameplayLevel()) {
    m_TimeOnGameplayLevel += engine::Time::deltaTime();
    // Runs before UpdateCamera below, which thereby works with this frame's target; the closest
    // sheet is looked up after it, from the position the camera then has.
    AimCamera();
    ForceRenderSheetsUnderPlayer();
  }
  PlayerCamera* cam = playerCamera();
  if (!cam) {
    m_ClosestPaperSheet = {};
    return;
  }
  cam->UpdateCamera();
  // The sheet nearest the camera is always drawn fresh.
  const engine::Vector3 at = cam->transform().position();
  PaperSheet* closest = PaperUtils::GetClosestPaperSheetByPaperPosition({at.x, at.y});
  m_ClosestPaperSheet = engine::Ref<PaperSheet>(closest);
  if (closest) closest->ForceRender();
}

void PlayerManager::ChangeActivePlayerLevelSection() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  PlayerActor* player = playerActor();
  const MapTransform* m = player ? player->mapTransform() : nullptr;
  if (!levels || !m) return;
  LevelSectionReference* section = levels->GetLevelSectionReferenceByNodePosition(m->mapPosition().nodePosition);
  // A character on a node of no section leaves the active one as it is, and the same section is
  // not set twice, so this can be called after any move.
  if (section && section != levels->GetActiveSection()) levels->SetActiveSectionReference(section);
}

void PlayerManager::OnEarlyMapChanged() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  // The section follows the character only in a settled gameplay level, and not while
  // playableActive is set.
  if (!levels || levels->isLoadingScene() || levels->isPreparingLevelScene() || !levels->isInGameplayLevel() ||
      levels->playableActive)
    return;
  ChangeActivePlayerLevelSection();
}

void PlayerManager::OnActorChanged(ActorTransaction* transaction) {
  PlayerActor* player = playerActor();
  // Transactions of other actors are passed over, as they can't change the section the character
  // is in.
  if (transaction && player && transaction->gameActor.Get() == player) ChangeActivePlayerLevelSection();
}
