#pragma once
// Test-only access to the private state of the managers, for tests that put a manager into a
// state its own code reaches only through a whole level change or a subsystem not built yet. Each
// manager names this struct as its friend; nothing in the game uses it.

#include "game/actors/draggable_actor.h"
#include "game/actors/draggable_ripple.h"
#include "game/actors/game_actor.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/node_modifier_actor.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/actors/pushable_actor.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/save/save_manager.h"
#include "game/services/achievement_granter.h"
#include "game/services/review_prompt.h"
#include "game/services/sdk/sdk_provider.h"

struct TestAccess {
  // Forgets the online service's SDK implementation, its queues and its bridge, as a new process
  // starts (the game keeps them for the whole run).
  static void ResetOstrelSdk() {
    SdkProvider::ResetForTests();
    ServicesInitializer::s_Initialized = false;
    ServicesInitializer::s_Environment.clear();
    StoreReviewService::Reset();
  }

  static bool& reverseDown(InputManager& m) { return m.m_ReverseDown; }
  static engine::Vector2& panningDelta(PlayerCamera& c) { return c.m_PanningDelta; }
  static float& currentFade(MapOfTheReverseController& c) { return c.m_CurrentFade; }

  static bool& isInMenuScene(LevelManager& m) { return m.m_IsInMenuScene; }
  static bool& isLoadingScene(LevelManager& m) { return m.m_IsLoadingScene; }
  static bool& isPreparingLevelScene(LevelManager& m) { return m.m_IsPreparingLevelScene; }
  static engine::Ref<LevelReference>& currentGameplayLevel(LevelManager& m) { return m.m_CurrentGameplayLevel; }
  static engine::Ref<LevelReference>& currentCutsceneLevel(LevelManager& m) { return m.m_CurrentCutsceneLevel; }

  static bool& mapDirty(MapManager& m) { return m.m_MapDirty; }
  // Ends every live move at once, without callbacks (for tests that hold a move up to here).
  static void DropMoves(MapManager& m) {
    if (MapTransactions* t = m.mapTransactions()) {
      t->m_GameActorTransactions.clear();
      t->m_TransactionCount = 0;
    }
  }
  static bool& changeAllMap(MapManager& m) { return m.m_ChangeAllMap; }
  static const std::vector<MathUtils::SimpleRectInt>& dirtySections(const MapManager& m) { return m.m_DirtySections; }

  static bool& completeFoldCovered(GameActor& a) { return a.m_CompleteFoldCovered; }
  static bool& paperCollidable(GameActor& a) { return a.m_PaperCollidable; }
  static bool& blocksFold(GameActor& a) { return a.m_BlocksFold; }
  static bool& considerNeighbourSetActiveSection(GameActor& a) { return a.m_ConsiderNeighbourSetActiveSection; }
  static int activePaperSheetLookups(const GameActor& a) { return a.m_ActivePaperSheetLookups; }
  static bool& modifierStartEnabled(NodeModifierActor& a) { return a.m_ModifierStartEnabled; }

  static engine::Ref<PushableActorUIHandle>& highlighter(PushableActor& a) { return a.m_Highlighter; }
  static engine::Ref<UIHighlighter>& highlighter(DraggableActor& a) { return a.m_Highlighter; }
  static bool& canMoveHorizontally(DraggableActor& a) { return a.m_CanMoveHorizontally; }
  static bool& canMoveVertically(DraggableActor& a) { return a.m_CanMoveVertically; }
  static void DragEnded(DraggableActor& a) { a.OnPlayerDragEnded(); }
  static void DragStarted(DraggableActor& a) { a.OnPlayerDragStarted(); }
  static engine::Ref<engine::GameObject>& visuals(DraggableRipple& r) { return r.m_Visuals; }

  static float& timeOnGameplayLevel(PlayerManager& m) { return m.m_TimeOnGameplayLevel; }
  static bool& mainGameCompleted(PlayerManager& m) { return m.m_MainGameCompleted; }

  static std::array<SaveManager::SaveSlot, 3>& saveSlots(SaveManager& m) { return m.m_SaveSlots; }
  static int& saveSlotIndex(SaveManager& m) { return m.m_SaveSlotIndex; }
  static bool& savingSlotData(SaveManager& m) { return m.m_IsSavingSlotData; }
  static bool& autoSaveOnlyNewLevelSection(SaveManager& m) { return m.m_AutoSaveOnlyNewLevelSection; }
  static float& autosaveTimer(SaveManager& m) { return m.m_AutosaveTimer; }
  static std::array<SaveManager::SlotState, 3>& slotStates(SaveManager& m) { return m.m_SlotStates; }
  static bool& settingsDirty(SaveManager& m) { return m.m_SettingsDirty; }
  static void BeginPlay(SaveManager& m) { m.OnBeginPlay(); }
  static void EndPlay(SaveManager& m) { m.OnEndPlay(); }
  // The save manager stops following the active section (tests of the level instance's own
  // checkpoint changes, which entering a section would otherwise make first).
  static void StopAutosave(SaveManager& m) { m.m_SectionChange.Clear(); }
  static std::vector<PaperSheetCollisions*>& activePaperCollisions(InputManager& m) {
    return m.m_ActivePaperCollisions;
  }
  static void SetGamepadBoundsFromActiveCollisions(InputManager& m) { m.SetGamepadBoundsFromActiveCollisions(); }
};
