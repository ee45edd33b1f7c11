/*
 * Carries out the game's scene changes and holds what belongs to the loaded level: its reference,
 * instance, dialogue runner and sections. A request starts a coroutine on the manager host, which
 * closes the screen, unloads the old scenes and loads the new ones; for a level it then restores
 * the save and picks the active section before the screen opens. Separate flags mark unloading,
 * loading and preparing, and a new scene change is refused while one of them is set. Persistent
 * collectables and played cutscenes outlast single levels and are saved along with the current
 * level's record.
 */
#include "game/levels/level_manager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/assets/object_template.h"
#include "engine/async/routine.h"
#include "engine/base/error_text.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/core/scene_object_utils.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_map.h"
#include "game/levels/level_online_service.h"
#include "game/levels/level_player.h"
#include "game/levels/level_save.h"
#include "game/levels/level_section_group.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/section_sheet.h"
#include "game/levels/transition_controller.h"

PF_REGISTER_TYPE(LevelManager, "Project.LevelManager", GlobalManagers::Manager)

namespace {

using engine::AsyncOperation;
using engine::Log;
using engine::NextFrame;
using engine::Routine;
using engine::World;

// A failing subscriber must not stop a scene change half-way: the busy flags would stay set and
// every later change would be refused for the rest of the run.
void Announce(engine::Event<>& event, const char* name) {
  engine::GuardedCall([&] { return engine::Format("LevelManager.{0} handler", name); }, [&] { event.Raise(); });
}

// A scene the world lists but has not finished loading does not count as found.
engine::Scene* FindLoadedScene(const std::string& path) {
  World& world = World::Get();
  for (size_t i = 0; i < world.sceneCount(); ++i)
    if (engine::Scene* s = world.GetSceneAt(i); s->isLoaded() && s->path() == path) return s;
  return nullptr;
}

// A null entry counts as done, or waiting for it would never end. An empty list is done at once.
bool AllDone(const std::vector<std::shared_ptr<AsyncOperation>>& ops) {
  return std::all_of(ops.begin(), ops.end(), [](const auto& op) { return !op || op->isDone; });
}

// Polls once per frame; done on the frame after every operation first reports done.
Routine WaitForOperations(std::vector<std::shared_ptr<AsyncOperation>> ops) {
  for (;;) {
    // Read before the frame is waited for, so the routine takes one frame even with no operations
    // at all.
    const bool done = AllDone(ops);
    co_await NextFrame{};
    if (done) co_return;
  }
}

// Like MapDirty below, false without a bound map, so the waits in LoadLevel pass at once when
// there is none.
bool MovesLive() {
  LevelMap* map = LevelMap::Bound();
  return map && map->hasTransactions();
}

bool MapDirty() {
  LevelMap* map = LevelMap::Bound();
  return map && map->mapDirty();
}

}  // namespace

void LevelManager::DeclareFields(engine::Fields<LevelManager>& f) {
  f.Add("m_LevelReferences", &LevelManager::m_LevelReferences)
      .Add("m_GameFlowController", &LevelManager::m_GameFlowController)
      .Add("m_TransitionControllerTemplate", &LevelManager::m_TransitionControllerTemplate)
      .Add("m_StartScene", &LevelManager::m_StartScene)
      .Add("m_SplashScene", &LevelManager::m_SplashScene)
      .Add("m_LevelSelectionScene", &LevelManager::m_LevelSelectionScene)
      .Add("m_StartMenuScene", &LevelManager::m_StartMenuScene);
}

// A gameplay level takes precedence over a cutscene. LoadLevel sets one of the two, after
// UnloadLevel has cleared both.
LevelReference* LevelManager::currentLevel() const {
  if (LevelReference* gameplay = m_CurrentGameplayLevel.Get()) return gameplay;
  return m_CurrentCutsceneLevel.Get();
}

// --- begin and end of play ------------------------------------------------------------------------

void LevelManager::OnBeginPlay() {
  GameLevel::Bind(this);
  // A controller that still exists is kept, so the transition object is not created twice.
  if (m_TransitionController) return;
  engine::ObjectTemplate* t = m_TransitionControllerTemplate.Get();
  if (!t) {
    Log::Warning("The level manager has no transition template: scene changes will not be covered");
    return;
  }
  World& world = World::Get();
  // Created in the active scene, or in the persistent one when none is active, then exempted from
  // scene unloading: the cover has to outlive the scenes it hides.
  engine::GameObject* o = t->Instantiate(nullptr, world.activeScene() ? world.activeScene() : world.persistentScene());
  if (!o) return;  // the template reader has said what is wrong
  o->SetName(t->Name());
  engine::DontDestroyOnLoad(o);
  // Keeps this play-time object out of a scene that is saved in the editor.
  SceneObjectUtils::SetHideFlagsRecursive(*o, engine::HideFlags::DontSaveInEditor);
  m_TransitionObject = engine::Ref<engine::GameObject>(o);
  m_TransitionController = engine::Ref<TransitionController>(o->GetComponent<TransitionController>());
  if (!m_TransitionController)
    Log::Warning("The transition template '{0}' has no transition controller: scene changes will not be covered",
                 t->Name());
}

void LevelManager::OnEndPlay() {
  GameLevel::Unbind(this);
  ClearLevelSections();
  SceneObjectUtils::DestroyBranched(m_TransitionObject.Get());
  m_TransitionObject = nullptr;
  m_TransitionController = nullptr;
  m_CurrentGameplayLevel = nullptr;
  m_CurrentCutsceneLevel = nullptr;
  m_CurrentMainScene = SceneReference();
  m_Sections.ClearActive();
  // A routine cut short by the end of play cannot clear its own flags, and one left set would have
  // RefuseWhileBusy turn down every scene change if this manager plays again.
  m_IsUnloadingScene = false;
  m_IsInMenuScene = false;
  m_IsLoadingScene = false;
  m_IsPreparingLevelScene = false;
  m_ActivePaperClipRunning = false;
  m_SaveAndAdvancePending = false;
  m_CurrentLevelInstance = nullptr;
  m_LevelDialogueRunner = nullptr;
  if (GameFlowController* flow = m_GameFlowController.Get()) flow->Reset();
}

// --- requests -------------------------------------------------------------------------------------

bool LevelManager::RefuseWhileBusy() {
  // Preparing counts as busy too: a second load started while the first restores its level would
  // run both sequences over the same scenes and flags.
  if (!m_IsLoadingScene && !m_IsUnloadingScene && !m_IsPreparingLevelScene) return false;
  // During an unload m_CurrentMainScene still names the scene being left, not the one asked for.
  Log::Warning("There's a scene being loaded at the moment {0}, ignoring...", m_CurrentMainScene.scenePath());
  return true;
}

// True means the sequence was started, not that it has finished. Callers that set a flag
// beforehand need the false result to take it back, as RequestSaveAndAdvance does.
bool LevelManager::StartRoutine(Routine routine) {
  GlobalManagers* host = GlobalManagers::instance();
  if (!host) {
    Log::Error("The level manager changes scenes through the manager host, which does not exist");
    return false;
  }
  return host->DoRoutine(std::move(routine)).IsValid();
}

bool LevelManager::ChangeLevel(LevelReference* level, const std::string& checkpoint) {
  if (RefuseWhileBusy()) return false;
  // The routine runs on after this call returns, so it gets its own copies: a Ref, which notices
  // when the level is destroyed, and the checkpoint by value. A null level is accepted and only
  // unloads, leaving the screen covered.
  return StartRoutine(ChangeLevelRoutine(engine::Ref<LevelReference>(level), checkpoint));
}

void LevelManager::LoadMenuScene(const SceneReference& scene) {
  if (RefuseWhileBusy()) return;
  StartRoutine(LoadMenuSceneRoutine(scene));
}

void LevelManager::UnloadAll(std::function<void()> callback) {
  if (RefuseWhileBusy()) return;
  StartRoutine(UnloadAllRoutine(std::move(callback)));
}

// Unloading alone does not hold it up, so it has to be awaited once the load has begun.
engine::Task<> LevelManager::WaitForLevelReady() {
  while (m_IsLoadingScene || m_IsPreparingLevelScene) co_await NextFrame{};
}

bool LevelManager::ChangeLevel(LevelEnum) {
  Log::Warning("Trying to use deprecated method: {0}", "ChangeLevel(LevelEnum)");
  Log::Error("ChangeLevel(LevelEnum) is not implemented: change level with its level reference");
  return false;
}

bool LevelManager::TryChangeLevelCutscene(LevelEnum, CutsceneLevelReference::CutsceneType) {
  Log::Warning("Trying to use deprecated method: {0}", "TryChangeLevelCutscene");
  return false;
}

bool LevelManager::IsCutscenePlayedBefore(const LevelReference* level) const {
  if (!level) return false;
  return std::any_of(m_CutscenesPlayed.begin(), m_CutscenesPlayed.end(),
                     [&](const auto& r) { return r.Get() == level; });
}

bool LevelManager::ContainsPersistentCollectable(const std::string& guid) const {
  return std::find(m_PersistentCollectables.begin(), m_PersistentCollectables.end(), guid) !=
         m_PersistentCollectables.end();
}

void LevelManager::AddPersistentCollectable(const std::string& guid) {
  if (!ContainsPersistentCollectable(guid)) m_PersistentCollectables.push_back(guid);
}

// --- the loaded level ----------------------------------------------------------------------------

void LevelManager::SetCurrentLevelInstance(LevelInstance* instance) {
  // The runner is replaced along with the instance, so clearing the instance also drops the old
  // level's runner.
  m_CurrentLevelInstance = instance;
  m_LevelDialogueRunner = instance ? instance->dialogueRunner() : nullptr;
}

// Asking can change the level: LevelInstance::GetCurrentCheckpoint makes the first declared
// checkpoint current when there is none.
std::string LevelManager::GetCurrentLevelCheckpoint() const {
  LevelInstance* instance = m_CurrentLevelInstance.Get();
  return instance ? instance->GetCurrentCheckpoint() : std::string();
}

// The pointer leads into the level instance, so it must not be kept across a level change.
LevelCollectables* LevelManager::GetCurrentLevelCollectables() const {
  LevelInstance* instance = m_CurrentLevelInstance.Get();
  return instance ? &instance->levelCollectables() : nullptr;
}

// --- save record ----------------------------------------------------------------------------------

void LevelManager::CaptureSaveState(SaveRecords::LevelsData& data) const {
  data.collectables = m_PersistentCollectables;
  data.cutscenesPlayed.clear();
  // Cutscenes are saved by name, and RestoreSaveState looks the names up among the level
  // references again.
  for (const auto& cutscene : m_CutscenesPlayed)
    if (cutscene) data.cutscenesPlayed.push_back(cutscene->Name());
  LevelInstance* instance = m_CurrentLevelInstance.Get();
  // Outside a gameplay level only the two lists above are written, and the records of the levels
  // stay as they were.
  if (!instance || !isInGameplayLevel()) return;
  const std::string& key = m_CurrentGameplayLevel->Name();
  SaveRecords::LevelReferenceData record;
  // Starts from the level's existing record, so that what the instance does not overwrite, such as
  // snapshots of earlier checkpoints, survives when it is written back. A level without one starts
  // from a default record, so the result is not checked.
  data.TryGetLevelReference(key, record);
  instance->CaptureSaveState(record);
  data.SetLevelReference(key, record);
}

void LevelManager::RestoreSaveState(const SaveRecords::LevelsData& data, const std::string& checkpoint) {
  m_PersistentCollectables.clear();
  // Added one by one so that a GUID repeated in the save is kept once.
  for (const std::string& guid : data.collectables) AddPersistentCollectable(guid);
  m_CutscenesPlayed.clear();
  for (const std::string& name : data.cutscenesPlayed) {
    LevelReference* level = GetLevelReferenceByName(name);
    // A name that no longer belongs to a listed cutscene is dropped, and so is missing from the
    // next capture as well.
    if (level && level->isCutscene() && !IsCutscenePlayedBefore(level)) m_CutscenesPlayed.emplace_back(level);
  }
  LevelInstance* instance = m_CurrentLevelInstance.Get();
  if (instance && isInGameplayLevel()) {
    SaveRecords::LevelReferenceData record;
    // A level finished before, or one marked for a reset, starts afresh. Only a record that was
    // found is reset; otherwise the default one goes to the instance, which ignores it unless it
    // is marked valid.
    if (data.TryGetLevelReference(m_CurrentGameplayLevel->Name(), record) &&
        (m_ResetNextLoadLevelData || record.completed))
      instance->ResetSaveState(record);
    instance->RestoreSaveState(record, checkpoint);
  }
  // Cleared outside the block, so one restore uses up the request even when no gameplay level was
  // there to reset.
  m_ResetNextLoadLevelData = false;
}

// --- moving the game flow on ----------------------------------------------------------------------

void LevelManager::SaveAndNextGameFlow() { RequestSaveAndAdvance(nullptr, false); }

void LevelManager::SaveAndStartGameFlow(GameFlow* flow) { RequestSaveAndAdvance(flow, true); }

bool LevelManager::CanSaveAndAdvance() const {
  // Two exits reached while one save is still being written would move the flow on twice.
  return !m_IsUnloadingScene && !m_IsLoadingScene && !m_IsPreparingLevelScene && !m_SaveAndAdvancePending;
}

bool LevelManager::RequestSaveAndAdvance(GameFlow* flow, bool startFlow) {
  if (!CanSaveAndAdvance()) return false;
  // Set before the routine starts, so that a second request is refused from the first moment. If
  // the routine does not start, nothing else would clear the flag, hence the reset below.
  m_SaveAndAdvancePending = true;
  if (StartRoutine(SaveAndAdvance(engine::Ref<GameFlow>(flow), startFlow))) return true;
  m_SaveAndAdvancePending = false;
  return false;
}

Routine LevelManager::SaveAndAdvance(engine::Ref<GameFlow> flow, bool startFlow) {
  // The destructor clears the flag on each way out: after the flow has moved on, at the early
  // co_return, and when the coroutine is destroyed while it waits for the save. It holds a
  // reference to the member, so the manager has to outlive the routine.
  struct ClearPending {
    bool& pending;
    ~ClearPending() { pending = false; }
  } clear{m_SaveAndAdvancePending};
  // Awaited before the flow moves on, because the next state may change the level and the save has
  // to capture the one being left.
  if (LevelSave* save = LevelSave::Bound()) co_await save->SaveSlotAsync();
  GameFlowController* controller = m_GameFlowController.Get();
  if (!controller) {
    Log::Error("The level manager has no game-flow controller to move on with");
    co_return;
  }
  // The flag decides, not the pointer: if the flow to start is destroyed during the save, the
  // controller gets null instead of the running flow being advanced.
  if (startFlow)
    controller->StartGameFlow(flow.Get());
  else
    controller->NextGameFlowState();
}

void LevelManager::StartLoadGameFlow() {
  LevelOnlineService* service = LevelOnlineService::Bound();
  if (!service || !service->IsOnlineUserSignedIn() || m_IsLoadingScene || m_IsPreparingLevelScene) return;
  if (GameFlowController* controller = m_GameFlowController.Get())
    controller->StartGameFlow(controller->GetLoadGameFlowPath());
}

// --- the screen -----------------------------------------------------------------------------------

bool LevelManager::ScreenIsOpen() const {
  // No controller counts as a closed screen, so the waits for it to close pass at once and scenes
  // change uncovered.
  TransitionController* t = m_TransitionController.Get();
  return t && t->isScreenOpen();
}

void LevelManager::CloseScreen() {
  if (TransitionController* t = m_TransitionController.Get()) t->CloseScreen();
}

void LevelManager::OpenScreen() {
  if (TransitionController* t = m_TransitionController.Get()) t->OpenScreen();
}

// --- the change sequences -------------------------------------------------------------------------

Routine LevelManager::ChangeLevelRoutine(engine::Ref<LevelReference> level, std::string checkpoint) {
  // The unload has to finish first: it ends by clearing the level references and the main scene,
  // which LoadLevel then sets.
  co_await UnloadLevel();
  co_await LoadLevel(level, checkpoint);
}

Routine LevelManager::LoadMenuSceneRoutine(SceneReference scene) {
  co_await UnloadLevel();
  CloseScreen();
  m_IsLoadingScene = true;
  // Set only after UnloadLevel, which reads this flag to learn whether a menu or a level is being
  // left, and clears it at its end.
  m_IsInMenuScene = true;
  m_CurrentMainScene = scene;
  co_await engine::WaitWhile{[this] { return ScreenIsOpen(); }};
  co_await LoadSingleScene(scene);
  m_IsLoadingScene = false;
  // A menu scene that did not load, or holds nothing, leaves nothing to show and nothing that moves on:
  // the run ends, as a failure, rather than idling on a blank screen.
  if (!scene.scenePath().empty()) {
    const engine::Scene* loaded = FindLoadedScene(scene.scenePath());
    if (!loaded || loaded->rootCount() == 0) {
      Log::Error("Menu scene '{0}' {1}{2}; the game can't go on", scene.scenePath(),
                 loaded ? "is empty" : "couldn't be loaded",
                 scene.origin().empty() ? "" : "; " + scene.origin() + " names it");
      m_MenuSceneFailed = true;
      engine::Application::Quit();
      co_return;
    }
  }
  OpenScreen();
}

Routine LevelManager::UnloadAllRoutine(std::function<void()> callback) {
  co_await UnloadLevel();
  // Runs with the screen still closed, and nothing in this routine opens it again.
  if (callback) callback();
}

// Leaves the current menu or level. Subscribers are told first, while the level's reference and
// scenes still exist; the scenes go only once the screen has closed. With nothing loaded the same
// steps run and find nothing to unload.
Routine LevelManager::UnloadLevel() {
  m_IsUnloadingScene = true;
  CloseScreen();
  World& world = World::Get();
  // A run started from some other scene: bring the start scene in, so something stays loaded.
  if (m_CurrentMainScene.scenePath().empty() && world.sceneCount() == 1 && !m_StartScene.scenePath().empty() &&
      world.GetSceneAt(0)->path() != m_StartScene.scenePath()) {
    if (engine::Scene* start = m_StartScene.CheckFound()
                                   ? world.LoadScene(m_StartScene.scenePath(), engine::LoadSceneMode::Additive)
                                   : nullptr)
      world.SetActiveScene(start);
  }
  if (currentLevel()) Announce(onBeforeUnloadLevel, "onBeforeUnloadLevel");
  co_await engine::WaitWhile{[this] { return ScreenIsOpen(); }};

  // Remembered because the members are cleared before the after-unload events, which depend on the
  // kind of level that was left. A Ref, since the level may be destroyed during the waits.
  engine::Ref<LevelReference> remembered(currentLevel());
  if (m_IsInMenuScene)
    co_await UnloadSingleScene(m_CurrentMainScene);
  else
    co_await UnloadLevelScenes(remembered);

  // The sets are emptied with the section: their members were destroyed with the level's scenes.
  m_Sections.ClearActive();
  // Cleared before the events below, so their handlers no longer find a current level.
  m_CurrentGameplayLevel = nullptr;
  m_CurrentCutsceneLevel = nullptr;
  m_ActivePaperClipRunning = false;
  if (LevelReference* old = remembered.Get()) {
    if (old->isCutscene())
      Announce(onAfterUnloadCutsceneLevel, "onAfterUnloadCutsceneLevel");
    else
      Announce(onAfterUnloadGameplayLevel, "onAfterUnloadGameplayLevel");
  }

  m_IsInMenuScene = false;
  // Still set while the handlers above run, so a scene change they ask for is refused.
  m_IsUnloadingScene = false;
  m_CurrentMainScene = SceneReference();
}

Routine LevelManager::LoadLevel(engine::Ref<LevelReference> levelRef, std::string checkpoint) {
  LevelReference* level = levelRef.Get();
  if (!level) co_return;  // nothing to show: the screen stays covered
  m_IsLoadingScene = true;
  if (level->isCutscene()) {
    // Both events, the specific one first, are raised before the level becomes current, so
    // handlers do not see it as the current level yet.
    Announce(onBeforeLoadCutsceneLevel, "onBeforeLoadCutsceneLevel");
    Announce(onBeforeLoadLevel, "onBeforeLoadLevel");
    m_CurrentCutsceneLevel = levelRef;
  } else {
    Announce(onBeforeLoadGameplayLevel, "onBeforeLoadGameplayLevel");
    Announce(onBeforeLoadLevel, "onBeforeLoadLevel");
    m_CurrentGameplayLevel = levelRef;
  }
  m_CurrentMainScene = *level->GetSceneReferenceAt(0);
  co_await engine::WaitWhile{[this] { return ScreenIsOpen(); }};
  co_await LoadLevelScenes(levelRef);
  level = levelRef.Get();
  if (!level) co_return;

  for (int i = 0; i < m_Sections.count(); ++i)
    if (const LevelSectionReference* section = m_Sections.GetByIndex(i)) section->CheckSceneReference();
  // The level stays current, but nothing is prepared: no restore takes place and no after-load
  // event is raised.
  if (m_Sections.count() == 0) {
    Log::Error("Level Sections on {0} are empty", level->Name());
    Log::Error("{0}: no scene of the level holds a level section reference",
               level->assetPath().empty() ? level->Name() : level->assetPath());
    // Leaving the loading flag set would refuse every later change for the rest of the run.
    m_IsLoadingScene = false;
    OpenScreen();
    co_return;
  }
  // Loading has to end before the section is chosen, since SetActiveSectionReference refuses while
  // this flag is set. Preparing takes over to keep other requests out, and with no wait between
  // the two assignments no routine resumes while both are clear.
  m_IsLoadingScene = false;
  m_LastLoadedLevel = levelRef;
  m_IsPreparingLevelScene = true;

  // The restore reports a bad record itself and skips it.
  if (LevelSave* save = LevelSave::Bound()) co_await save->LoadLevelInstanceFromSaveSlotAsync(checkpoint);

  if (level->isCutscene()) {
    // RestoreSaveState rebuilds this list, so the cutscene is added after the save was loaded; an
    // entry made earlier would be lost unless the save named it too.
    if (!IsCutscenePlayedBefore(level)) m_CutscenesPlayed.push_back(levelRef);
    Announce(onAfterLoadCutsceneLevel, "onAfterLoadCutsceneLevel");
  } else {
    LevelPlayer* player = LevelPlayer::Bound();
    if (player) player->ApplySpawnPosition();
    // The section is looked up from a node position, so map moves still under way have to end
    // first. The player is fetched again afterwards, because it may have been unbound in the
    // meantime.
    co_await engine::WaitWhile{[] { return MovesLive(); }};
    player = LevelPlayer::Bound();
    SetActiveSectionReference(player ? GetLevelSectionReferenceByNodePosition(player->spawnPosition()) : nullptr);
    Announce(onAfterLoadGameplayLevel, "onAfterLoadGameplayLevel");
  }
  // Both conditions are needed to keep waiting: a dirty map without moves under way does not hold
  // the screen closed.
  co_await engine::WaitWhile{[] { return MapDirty() && MovesLive(); }};
  m_IsPreparingLevelScene = false;
  OpenScreen();
}

// --- scene steps ----------------------------------------------------------------------------------

Routine LevelManager::LoadLevelScenes(engine::Ref<LevelReference> levelRef) {
  co_await NextFrame{};
  // Resolved after the frame's wait, since a pointer taken before it might no longer be valid.
  LevelReference* level = levelRef.Get();
  if (!level) co_return;
  World& world = World::Get();
  std::vector<std::shared_ptr<AsyncOperation>> ops;
  const SceneReference* main = level->GetSceneReferenceAt(0);
  // The main scene is requested ahead of the others and is not among the operations waited for
  // below. A scene that is loaded already is left as it is.
  if (main && !main->scenePath().empty() && !FindLoadedScene(main->scenePath()) && main->CheckFound())
    world.LoadScene(main->scenePath(), engine::LoadSceneMode::Additive);
  // A scene listed twice would be loaded twice, and every section of each copy sorted into the map's
  // lists: loaded once, and the level's author told.
  std::unordered_set<std::string> listed, repeated;
  // The main scene counts as listed, so a second mention of it further down is caught too.
  if (main) listed.insert(main->scenePath());
  for (int i = 1; i < level->sceneCount(); ++i) {
    const SceneReference* s = level->GetSceneReferenceAt(i);
    if (!s || s->scenePath().empty()) continue;
    if (!listed.insert(s->scenePath()).second) {
      // Warns once per scene: with the list A, B, B, B the second B is reported and the third is
      // skipped silently.
      if (repeated.insert(s->scenePath()).second)
        Log::Warning("{0}: the scene '{1}' is listed more than once; it is loaded once",
                     level->assetPath().empty() ? level->Name() : level->assetPath(), s->scenePath());
      continue;
    }
    if (!FindLoadedScene(s->scenePath()) && s->CheckFound())
      ops.push_back(world.LoadSceneAsync(s->scenePath(), engine::LoadSceneMode::Additive));
  }
  co_await WaitForOperations(std::move(ops));
}

Routine LevelManager::UnloadLevelScenes(engine::Ref<LevelReference> levelRef) {
  co_await NextFrame{};
  LevelReference* level = levelRef.Get();
  if (!level) co_return;
  std::vector<std::shared_ptr<AsyncOperation>> ops;
  for (int i = 0; i < level->sceneCount(); ++i) {
    const SceneReference* s = level->GetSceneReferenceAt(i);
    if (!s) continue;
    // Scenes that did not load are not found and are passed over, so a partly loaded level can be
    // unloaded too.
    if (engine::Scene* scene = FindLoadedScene(s->scenePath())) ops.push_back(World::Get().UnloadSceneAsync(scene));
  }
  co_await WaitForOperations(std::move(ops));
}

Routine LevelManager::LoadSingleScene(SceneReference scene) {
  co_await NextFrame{};
  std::vector<std::shared_ptr<AsyncOperation>> ops;
  // A scene that cannot be found leaves the list empty and the routine ends normally;
  // LoadMenuSceneRoutine notices by looking for the scene afterwards.
  if (!scene.scenePath().empty() && !FindLoadedScene(scene.scenePath()) && scene.CheckFound())
    ops.push_back(World::Get().LoadSceneAsync(scene.scenePath(), engine::LoadSceneMode::Additive));
  co_await WaitForOperations(std::move(ops));
}

Routine LevelManager::UnloadSingleScene(SceneReference scene) {
  co_await NextFrame{};
  std::vector<std::shared_ptr<AsyncOperation>> ops;
  if (engine::Scene* loaded = FindLoadedScene(scene.scenePath())) ops.push_back(World::Get().UnloadSceneAsync(loaded));
  co_await WaitForOperations(std::move(ops));
}

// --- sections -------------------------------------------------------------------------------------

void LevelManager::GetAllActiveSectionCollisions(std::vector<PaperSheetCollisions*>& out, bool includeNeighbors) const {
  // Appends without clearing the output, active sections before neighbours. Sections that are
  // gone, or have no sheet or no collisions, are left out.
  auto add = [&out](const std::vector<engine::Ref<LevelSectionReference>>& set) {
    for (const auto& s : set) {
      SectionSheet* sheet = s ? s->sectionSheet() : nullptr;
      if (PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr) out.push_back(c);
    }
  };
  add(m_Sections.activeSet());
  if (includeNeighbors) add(m_Sections.neighbourSet());
}

void LevelManager::SetActiveSectionReference(LevelSectionReference* section) {
  // Refused while scenes come and go, as the sections change with them. Preparing is not refused:
  // LoadLevel sets the first active section in that state.
  if (m_IsLoadingScene || m_IsUnloadingScene) {
    Log::Warning("Trying to change level section while scene is changing");
    return;
  }
  // When SetActive reports no change, the map graph is not reset and no event is raised.
  if (!m_Sections.SetActive(section)) return;
  LevelReference* level = currentLevel();
  // The graph is reset before the event, so handlers already meet the map in its new state.
  // Cutscene levels leave the map alone.
  if (level && !level->isCutscene())
    if (LevelMap* map = LevelMap::Bound()) map->ResetMapGraph();
  Announce(onActiveSectionChange, "onActiveSectionChange");
}

void LevelManager::SetActiveSectionReference(const SceneReference* scene) {
  if (m_IsLoadingScene || m_IsUnloadingScene) {
    Log::Warning("Trying to change level section while scene is changing");
    return;
  }
  // A null or empty scene reference is passed on as no section, without a lookup.
  const bool named = scene && !scene->scenePath().empty();
  SetActiveSectionReference(named ? m_Sections.GetByScenePath(scene->scenePath()) : nullptr);
}

// --- level references -----------------------------------------------------------------------------

LevelReference* LevelManager::GetLevelReferenceByIndex(int index) const {
  // An index outside the list gives null, as does an entry whose reference is unset.
  if (index < 0 || index >= levelReferencesCount()) return nullptr;
  return m_LevelReferences[size_t(index)].Get();
}

LevelReference* LevelManager::GetLevelReferenceByScenePath(std::string_view scenePath) const {
  for (const auto& l : m_LevelReferences)
    if (l && l->ContainsSceneWithScenePath(scenePath)) return l.Get();
  return nullptr;
}

// Saves key level records and played cutscenes by this name, so renaming a level cuts it off from
// what was saved under the old one.
LevelReference* LevelManager::GetLevelReferenceByName(std::string_view name) const {
  for (const auto& l : m_LevelReferences)
    if (l && l->Name() == name) return l.Get();
  return nullptr;
}

LevelReference* LevelManager::GetLevelReferenceByLevel(LevelEnum level) const {
  // Several levels can belong to one world; the first one listed is returned.
  for (const auto& l : m_LevelReferences)
    if (l && l->level() == level) return l.Get();
  return nullptr;
}

LevelReference* LevelManager::GetLevelReferenceByMainSceneName(std::string_view name) const {
  // Without this check an empty name would equal the path of a level whose main scene is unset.
  if (name.empty()) return nullptr;
  for (const auto& l : m_LevelReferences) {
    if (!l) continue;
    const std::string& path = l->mainScene().scenePath();
    // Scene paths carry no extension here: the file name is what follows the last '/'.
    const bool whole = path == name;
    // For the name Cave, Levels/Cave matches because a '/' stands before the last four characters,
    // while Levels/IceCave has an 'e' there and does not. The size is compared first, so the
    // unsigned subtractions cannot wrap around.
    const bool tail = path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                      path[path.size() - name.size() - 1] == '/';
    if (whole || tail) return l.Get();
  }
  return nullptr;
}
