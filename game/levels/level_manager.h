#pragma once
// LevelManager: the manager that loads and unloads what the player sees: a menu scene, or a level
// (gameplay or cutscene) made of a main scene and its dependent scenes. Every change runs behind
// the screen transition: the screen is covered, the old scenes are unloaded, the new ones loaded,
// the level's saved state restored, the player placed and the active section chosen, and only
// then is the screen uncovered. Each stage is announced by an event, in a fixed order:
//
//   onBeforeUnloadLevel, onAfterUnloadGameplayLevel | onAfterUnloadCutsceneLevel   (old level)
//   onBeforeLoadGameplayLevel | onBeforeLoadCutsceneLevel, onBeforeLoadLevel        (new level)
//   gameplay: onActiveSectionChange, onAfterLoadGameplayLevel; cutscene: onAfterLoadCutsceneLevel
//
// The unload events are skipped when no level was current; a menu scene raises none. While a
// change runs the busy flags are set and further changes are refused with a warning. The manager
// also keeps the loaded level's sections, the active section and the sets derived from it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "game/host/game_level.h"
#include "game/host/global_managers.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_enum.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_reference.h"
#include "game/levels/level_section_registry.h"
#include "game/levels/scene_reference.h"
#include "game/levels/transition_controller.h"

namespace engine {
class GameObject;
class ObjectTemplate;
class Scene;
}  // namespace engine
class GameFlow;
class LevelCollectables;
class LevelSectionGroup;
class LevelSectionReference;
class PaperSheetCollisions;

class LevelManager : public GlobalManagers::Manager, public GameLevel {
  PF_OBJECT(LevelManager, GlobalManagers::Manager)

 public:
  // --- events, each without arguments -----------------------------------------------------------
  engine::Event<> onBeforeUnloadLevel;
  engine::Event<> onAfterUnloadGameplayLevel;
  engine::Event<> onBeforeLoadGameplayLevel;
  engine::Event<> onAfterLoadGameplayLevel;
  engine::Event<> onBeforeLoadLevel;
  engine::Event<> onAfterUnloadCutsceneLevel;
  engine::Event<> onBeforeLoadCutsceneLevel;
  engine::Event<> onAfterLoadCutsceneLevel;
  // After every change of the active section, once the sets are rebuilt.
  engine::Event<> onActiveSectionChange;

  // --- state --------------------------------------------------------------------------------------
  bool isInGameplayLevel() const { return bool(m_CurrentGameplayLevel); }
  bool isInCutsceneLevel() const { return bool(m_CurrentCutsceneLevel); }
  // The gameplay level, else the cutscene level, else null.
  LevelReference* currentLevel() const;
  LevelReference* lastLoadedLevel() const { return m_LastLoadedLevel.Get(); }
  const SceneReference& currentMainScene() const { return m_CurrentMainScene; }
  GameFlowController* gameFlowController() const { return m_GameFlowController.Get(); }
  TransitionController* transitionController() const { return m_TransitionController.Get(); }
  bool isInMenuScene() const override { return m_IsInMenuScene; }
  bool isLoadingScene() const { return m_IsLoadingScene; }
  // A menu scene (the title, say) that did not load or was empty: the run was asked to end, as a failure.
  bool menuSceneFailed() const { return m_MenuSceneFailed; }
  bool isUnloadingScene() const { return m_IsUnloadingScene; }
  bool isPreparingLevelScene() const { return m_IsPreparingLevelScene; }
  bool skippingLevelSave() const { return m_ResetNextLoadLevelData; }
  bool activePaperClipRunning() const { return m_ActivePaperClipRunning; }
  void SetActivePaperClipRunning(bool running) { m_ActivePaperClipRunning = running; }
  // The dialogue runner of the loaded level instance, null outside levels.
  engine::DialogueRunner* levelDialogueRunner() const override { return m_LevelDialogueRunner.Get(); }

  // Set by the loaded level instance when it wakes (null clears it).
  void SetLevelDialogueRunner(engine::DialogueRunner* runner) { m_LevelDialogueRunner = runner; }
  // While set, the player manager leaves the active section where a timeline put it.
  bool playableActive = false;

  // --- the loaded level -----------------------------------------------------------------------
  LevelInstance* levelInstance() const { return m_CurrentLevelInstance.Get(); }
  // Set by the instance when it wakes and cleared when it goes.
  void SetCurrentLevelInstance(LevelInstance* instance);
  // The instance's current checkpoint; empty without an instance.
  std::string GetCurrentLevelCheckpoint() const;
  // The instance's record of keys and collectables; null without an instance.
  LevelCollectables* GetCurrentLevelCollectables() const;

  // --- save record ----------------------------------------------------------------------------
  void CaptureSaveState(SaveRecords::LevelsData& data) const;
  void RestoreSaveState(const SaveRecords::LevelsData& data, const std::string& checkpoint);

  // --- moving the game flow on ----------------------------------------------------------------
  // Unless a scene loads, unloads or is being prepared, or another request is on its way: saves
  // the current slot, then runs the flow's next state (or starts the given flow).
  void SaveAndNextGameFlow();
  void SaveAndStartGameFlow(GameFlow* flow);
  // Whether a save-and-advance asked now would be taken rather than ignored.
  bool CanSaveAndAdvance() const;
  // With a signed-in user of the online service and no level loading or being prepared, starts
  // the controller's load flow.
  void StartLoadGameFlow();

  // --- scene changes --------------------------------------------------------------------------
  // Unloads whatever is loaded and loads the level, to be restored at the checkpoint. False, with
  // the busy warning, while a scene loads, unloads or is being prepared.
  bool ChangeLevel(LevelReference* level, const std::string& checkpoint = {});
  // Unloads whatever is loaded and loads the menu scene; refused as ChangeLevel is.
  void LoadMenuScene(const SceneReference& scene);
  void LoadSplashScene() { LoadMenuScene(m_SplashScene); }
  void LoadLevelSelectionScene() { LoadMenuScene(m_LevelSelectionScene); }
  void LoadStartMenuScene() { LoadMenuScene(m_StartMenuScene); }
  const SceneReference& startMenuScene() const { return m_StartMenuScene; }
  // Unloads whatever is loaded, then calls the callback; refused while busy.
  void UnloadAll(std::function<void()> callback);
  // Completes once no level is loading or being prepared, tested once per frame.
  engine::Task<> WaitForLevelReady();

  // The next gameplay level restored starts from a reset record.
  void LoadNextGameplayLevelWithoutSave() { m_ResetNextLoadLevelData = true; }
  void CancelLoadNextGameplayLevelWithoutSave() { m_ResetNextLoadLevelData = false; }

  bool IsCutscenePlayedBefore(const LevelReference* level) const;
  const std::vector<engine::Ref<LevelReference>>& cutscenesPlayed() const { return m_CutscenesPlayed; }
  bool ContainsPersistentCollectable(const std::string& guid) const;
  void AddPersistentCollectable(const std::string& guid);

  // Kept so old callers are told what to use; both refuse.
  bool ChangeLevel(LevelEnum level);
  bool TryChangeLevelCutscene(LevelEnum level, CutsceneLevelReference::CutsceneType type);

  // --- level references -----------------------------------------------------------------------
  int levelReferencesCount() const { return int(m_LevelReferences.size()); }
  LevelReference* GetLevelReferenceByIndex(int index) const;
  LevelReference* GetLevelReferenceByScenePath(std::string_view scenePath) const;
  LevelReference* GetLevelReferenceByName(std::string_view name) const;
  LevelReference* GetLevelReferenceByLevel(LevelEnum level) const;
  // The level whose main scene's file is `name` (its path is `name` or ends with "/" + name).
  LevelReference* GetLevelReferenceByMainSceneName(std::string_view name) const;

  // --- sections -------------------------------------------------------------------------------
  void RegisterLevelSection(LevelSectionReference& section) { m_Sections.Register(section); }
  void UnregisterLevelSection(LevelSectionReference& section) { m_Sections.Unregister(section); }
  void RegisterLevelSectionGroup(LevelSectionGroup& group) { m_Sections.RegisterGroup(group); }
  void UnregisterLevelSectionGroup(LevelSectionGroup& group) { m_Sections.UnregisterGroup(group); }
  void ClearLevelSections() { m_Sections.Clear(); }

  // Refused with a warning while a scene loads or unloads; nothing when the section is already
  // active; otherwise the sets are rebuilt, the live map is reset (not in cutscene levels) and
  // onActiveSectionChange is raised.
  void SetActiveSectionReference(LevelSectionReference* section);
  // The registered section of that scene; null for an empty path or no match.
  void SetActiveSectionReference(const SceneReference* scene);
  LevelSectionReference* GetActiveSection() const { return m_Sections.activeSection(); }
  bool IsSectionActive(const LevelSectionReference* section, bool considerNeighbors) const {
    return m_Sections.IsSectionActive(section, considerNeighbors);
  }
  void GetAllActiveSections(std::vector<LevelSectionReference*>& out, bool includeNeighbors) const {
    m_Sections.GetAllActiveSections(out, includeNeighbors);
  }
  // Appends the fold solvers of the active sections' sheets, then of the neighbours' when asked;
  // sections without a sheet add nothing. The list is not cleared first.
  void GetAllActiveSectionCollisions(std::vector<PaperSheetCollisions*>& out, bool includeNeighbors) const;
  void GetAllGroupedPaperSheetsInSectionReference(LevelSectionReference* section,
                                                  std::vector<LevelSectionReference*>& out) const {
    m_Sections.GetAllGroupedPaperSheetsInSectionReference(section, out);
  }
  bool GetActivePapersBoundsRect(engine::Rect& bounds) const { return m_Sections.GetActivePapersBoundsRect(bounds); }
  LevelSectionGroup* GetLevelSectionGroup() const { return m_Sections.GetLevelSectionGroup(); }
  bool IsSectionPartOfGroup(const LevelSectionReference* section, LevelSectionGroup*& group) const {
    return m_Sections.IsSectionPartOfGroup(section, group);
  }
  LevelSectionReference* GetLevelSectionReferenceByNodePosition(engine::Vector2Int node) const {
    return m_Sections.GetByNodePosition(engine::Vector2(node));
  }
  LevelSectionReference* GetLevelSectionReferenceByName(std::string_view sceneName) const {
    return m_Sections.GetByName(sceneName);
  }
  LevelSectionReference* GetLevelSectionReferenceByIndex(int index) const { return m_Sections.GetByIndex(index); }
  int levelSectionReferenceCount() const { return m_Sections.count(); }
  int GetLevelSectionIndex(const LevelSectionReference* section) const { return m_Sections.IndexOf(section); }
  const LevelSectionRegistry& sections() const { return m_Sections; }

  static void DeclareFields(engine::Fields<LevelManager>& f);

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  friend struct TestAccess;

  bool m_IsInMenuScene = false;
  bool m_MenuSceneFailed = false;
  bool m_IsLoadingScene = false;
  bool m_IsUnloadingScene = false;
  bool m_IsPreparingLevelScene = false;
  engine::Ref<engine::DialogueRunner> m_LevelDialogueRunner;
  bool RefuseWhileBusy();
  bool StartRoutine(engine::Routine routine);
  bool ScreenIsOpen() const;
  void CloseScreen();
  void OpenScreen();

  bool RequestSaveAndAdvance(GameFlow* flow, bool startFlow);
  engine::Routine SaveAndAdvance(engine::Ref<GameFlow> flow, bool startFlow);
  engine::Routine ChangeLevelRoutine(engine::Ref<LevelReference> level, std::string checkpoint);
  engine::Routine LoadMenuSceneRoutine(SceneReference scene);
  engine::Routine UnloadAllRoutine(std::function<void()> callback);
  engine::Routine UnloadLevel();
  engine::Routine LoadLevel(engine::Ref<LevelReference> level, std::string checkpoint);
  engine::Routine LoadLevelScenes(engine::Ref<LevelReference> level);
  engine::Routine UnloadLevelScenes(engine::Ref<LevelReference> level);
  engine::Routine LoadSingleScene(SceneReference scene);
  engine::Routine UnloadSingleScene(SceneReference scene);

  // Authored.
  std::vector<engine::Ref<LevelReference>> m_LevelReferences;
  engine::Ref<GameFlowController> m_GameFlowController;
  engine::Ref<engine::ObjectTemplate> m_TransitionControllerTemplate;
  SceneReference m_StartScene;
  SceneReference m_SplashScene;
  SceneReference m_LevelSelectionScene;
  SceneReference m_StartMenuScene;

  // Run time.
  engine::Ref<TransitionController> m_TransitionController;
  engine::Ref<engine::GameObject> m_TransitionObject;
  std::vector<std::string> m_PersistentCollectables;
  std::vector<engine::Ref<LevelReference>> m_CutscenesPlayed;
  engine::Ref<LevelReference> m_CurrentGameplayLevel;
  engine::Ref<LevelReference> m_CurrentCutsceneLevel;
  engine::Ref<LevelReference> m_LastLoadedLevel;
  SceneReference m_CurrentMainScene;
  bool m_ResetNextLoadLevelData = false;
  bool m_ActivePaperClipRunning = false;
  bool m_SaveAndAdvancePending = false;
  engine::Ref<LevelInstance> m_CurrentLevelInstance;
  LevelSectionRegistry m_Sections;
};
