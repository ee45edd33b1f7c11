#pragma once
// GameFlowController: the game-flow state machine the level manager holds. It runs the current
// flow: starting a flow runs its first state, and whenever a level is finished the level manager
// saves and asks for the next state. States marked do-not-repeat run once per save: the keys of
// those already run ("flow@state path") are saved with the slot.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/base/event.h"
#include "game/core/save_records.h"
#include "game/levels/game_flow.h"

namespace engine {
template <class C>
class Fields;
}

class GameFlowController : public engine::Asset {
  PF_OBJECT(GameFlowController, engine::Asset)

 public:
  // Raised whenever the current flow is set, also to the same flow or to none.
  engine::Event<> onGameFlowChange;

  // The registered flow whose name is exactly `path`, else the first whose name contains it; null
  // when none does. An exact name wins, so "X" never finds "X_Night" registered before "X".
  GameFlow* GetGameFlow(const std::string& path) const;

  // The five named flows are authored by name.
  const std::string& GetDefaultGameFlowPath() const { return m_DefaultGameFlow; }
  const std::string& GetNewSaveGameFlowPath() const { return m_NewSaveGameFlow; }
  const std::string& GetSaveErrorGameFlowPath() const { return m_SaveErrorGameFlow; }
  const std::string& GetLoadGameFlowPath() const { return m_LoadGameFlow; }
  const std::string& GetEndGameFlowPath() const { return m_EndGameFlow; }
  // Empty when no flow is current.
  std::string GetCurrentGameFlowPath() const;
  GameFlow* currentGameFlow() const { return m_CurrentGameFlow.Get(); }
  int currentFlowStateIndex() const { return m_CurrentFlowStateIndex; }
  const std::vector<std::string>& playedFlowStates() const { return m_FlowStates; }

  // The flow found by path, else the default flow; a checkpoint replaces the first state's.
  void StartGameFlow(const std::string& path, std::optional<std::string> checkpoint = std::nullopt);
  // A null flow is replaced by the save-error flow.
  void StartGameFlow(GameFlow* flow, std::optional<std::string> checkpoint = std::nullopt);
  // Makes the flow current at state 0 without running anything.
  void ChangeGameFlow(GameFlow* flow);
  // Runs the state after the current one; false when it did not run (the index stays).
  bool NextGameFlowState();
  // No current flow, index 0, no played keys. Called at the end of play.
  void Reset();

  void CaptureSaveData(SaveRecords::GameData& data) const;
  void RestoreSaveData(const SaveRecords::GameData& data, bool changeGameFlow);

  // For controllers built in code (tests, tools): what the asset file would author.
  void RegisterGameFlow(GameFlow* flow) { m_GameFlows.emplace_back(flow); }
  // A run started at one level plays its own flow in place of the authored default.
  void SetDefaultGameFlowPath(std::string path) { m_DefaultGameFlow = std::move(path); }
  // Makes a flow of its own the default: the level, then the menu scene at `menuScenePath` (left
  // out when empty). The controller keeps the flow for the rest of the run; the flow is named
  // "LevelOption_" and the level's name.
  GameFlow* UseLevelAsDefaultGameFlow(engine::Asset& level, const std::string& menuScenePath);

  static void DeclareFields(engine::Fields<GameFlowController>& f);

 private:
  enum class StateRun { Ran, NotRun, AlreadyPlayed };

  void SetCurrentGameFlow(GameFlow* flow);
  // Runs `state` (at the current index), passing over do-not-repeat states already played; when
  // nothing runs the index is back where it was.
  bool RunFlowStates(GameFlow::FlowState state);
  StateRun ProcessFlowState(const GameFlow::FlowState& state);
  bool HasPlayed(const std::string& key) const;
  void ForgetPlayed(const std::string& key);

  // Authored.
  std::vector<engine::Ref<GameFlow>> m_GameFlows;
  std::unique_ptr<GameFlow> m_LevelGameFlow;  // made by UseLevelAsDefaultGameFlow
  std::string m_DefaultGameFlow;
  std::string m_NewSaveGameFlow;
  std::string m_SaveErrorGameFlow;
  std::string m_LoadGameFlow;
  std::string m_EndGameFlow;

  // The flows started by NextFlow states within the current start, each with the number of played
  // keys it was started at: meeting the same pair again means the chain can only go round for good.
  std::vector<std::pair<const GameFlow*, size_t>> m_StartChain;

  // Run time. The played keys keep the order they were run in, so saves come out stable.
  std::vector<std::string> m_FlowStates;
  engine::Ref<GameFlow> m_CurrentGameFlow;
  int m_CurrentFlowStateIndex = 0;
};
