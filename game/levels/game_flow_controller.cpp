#include "game/levels/game_flow_controller.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_player.h"
#include "game/levels/level_save.h"

PF_REGISTER_TYPE(GameFlowController, "Project.GameFlowController", engine::Asset)

using engine::Log;
using FlowStateType = GameFlow::FlowStateType;

namespace {

// The loaded endgame is saved as a return to the village at night.
constexpr const char* kAfterEndgameFlow = "GameFlow_Village_Night";

engine::Routine LoadLastSave() {
  LevelSave* save = LevelSave::Bound();
  if (!save) co_return;
  co_await save->RetrieveAllSaveSlots();
  if ((save = LevelSave::Bound())) save->LoadLastSaveSlot();
}

}  // namespace

void GameFlowController::DeclareFields(engine::Fields<GameFlowController>& f) {
  f.Add("m_GameFlows", &GameFlowController::m_GameFlows)
      .Add("m_DefaultGameFlow", &GameFlowController::m_DefaultGameFlow)
      .Add("m_NewSaveGameFlow", &GameFlowController::m_NewSaveGameFlow)
      .Add("m_SaveErrorGameFlow", &GameFlowController::m_SaveErrorGameFlow)
      .Add("m_LoadGameFlow", &GameFlowController::m_LoadGameFlow)
      .Add("m_EndGameFlow", &GameFlowController::m_EndGameFlow);
}

GameFlow* GameFlowController::GetGameFlow(const std::string& path) const {
  for (const auto& flow : m_GameFlows)
    if (flow && flow->Name() == path) return flow.Get();
  for (const auto& flow : m_GameFlows)
    if (flow && flow->Name().find(path) != std::string::npos) return flow.Get();
  return nullptr;
}

std::string GameFlowController::GetCurrentGameFlowPath() const {
  GameFlow* flow = m_CurrentGameFlow.Get();
  return flow ? flow->Name() : std::string();
}

// --- running flows ----------------------------------------------------------------------------------

void GameFlowController::StartGameFlow(const std::string& path, std::optional<std::string> checkpoint) {
  Log::Info("Game flow '{0}' asked to start", path);
  GameFlow* flow = GetGameFlow(path);
  if (!flow) {
    flow = GetGameFlow(m_DefaultGameFlow);
    if (!flow) Log::Warning("The default game flow '{0}' names no registered game flow", m_DefaultGameFlow);
  }
  StartGameFlow(flow, std::move(checkpoint));
}

void GameFlowController::StartGameFlow(GameFlow* flow, std::optional<std::string> checkpoint) {
  if (!flow) flow = GetGameFlow(m_SaveErrorGameFlow);
  if (!flow) {
    // Running the zeroed state of no flow would only report an invalid state: say what is missing.
    Log::Warning("There is no game flow to start: none is registered under '{0}'", m_SaveErrorGameFlow);
    return;
  }
  // Flows that lead only to each other (a NextFlow state naming its own flow, or a ring of them)
  // would start each other until the stack runs out. A do-not-repeat state on the way adds a key,
  // so a flow met again with more keys played may run differently and is let through.
  const std::pair<const GameFlow*, size_t> start{flow, m_FlowStates.size()};
  if (std::find(m_StartChain.begin(), m_StartChain.end(), start) != m_StartChain.end()) {
    Log::Error("Game flow '{0}' leads back to itself without running a state", flow->Name());
    return;
  }
  m_StartChain.push_back(start);
  ChangeGameFlow(flow);
  GameFlow::FlowState first = flow->GetFlowState(0);
  if (checkpoint) first.m_Checkpoint = std::move(*checkpoint);
  RunFlowStates(std::move(first));
  m_StartChain.pop_back();
}

void GameFlowController::ChangeGameFlow(GameFlow* flow) {
  SetCurrentGameFlow(flow);
  m_CurrentFlowStateIndex = 0;
}

void GameFlowController::SetCurrentGameFlow(GameFlow* flow) {
  m_CurrentGameFlow = flow;
  onGameFlowChange.Raise();
}

bool GameFlowController::NextGameFlowState() {
  GameFlow* flow = m_CurrentGameFlow.Get();
  if (!flow) {
    Log::Error("Current State Flow is null");
    StartGameFlow(m_DefaultGameFlow);
    return false;
  }
  ++m_CurrentFlowStateIndex;
  if (RunFlowStates(flow->GetFlowState(m_CurrentFlowStateIndex))) return true;
  --m_CurrentFlowStateIndex;
  return false;
}

bool GameFlowController::RunFlowStates(GameFlow::FlowState state) {
  // A loop, not a call per state passed over: a flow may repeat one do-not-repeat state
  // thousands of times, and each would take a frame of the stack.
  const int from = m_CurrentFlowStateIndex;
  for (;;) {
    switch (ProcessFlowState(state)) {
      case StateRun::Ran: return true;
      case StateRun::NotRun: m_CurrentFlowStateIndex = from; return false;
      case StateRun::AlreadyPlayed: break;
    }
    GameFlow* flow = m_CurrentGameFlow.Get();
    if (!flow) {
      m_CurrentFlowStateIndex = from;
      return false;
    }
    state = flow->GetFlowState(++m_CurrentFlowStateIndex);
  }
}

void GameFlowController::Reset() {
  SetCurrentGameFlow(nullptr);
  m_CurrentFlowStateIndex = 0;
  m_FlowStates.clear();
}

bool GameFlowController::HasPlayed(const std::string& key) const {
  return std::find(m_FlowStates.begin(), m_FlowStates.end(), key) != m_FlowStates.end();
}

void GameFlowController::ForgetPlayed(const std::string& key) {
  m_FlowStates.erase(std::remove(m_FlowStates.begin(), m_FlowStates.end(), key), m_FlowStates.end());
}

GameFlowController::StateRun GameFlowController::ProcessFlowState(const GameFlow::FlowState& state) {
  if (!state.valid()) {
    Log::Error("Invalid Game Flow State");
    return StateRun::NotRun;
  }
  const std::string key = GetCurrentGameFlowPath() + "@" + state.path();
  engine::Asset* object = state.stateObject();
  Log::Info("{0}, {1}, {2}", key, ToString(state.type()), object ? object->Name() : std::string("null"));

  bool addedKey = false;
  if (state.dontRepeat()) {
    if (HasPlayed(key)) return StateRun::AlreadyPlayed;
    m_FlowStates.push_back(key);
    addedKey = true;
  }

  LevelManager* levels = GlobalManagers::levelManager();
  auto notRun = [&](bool reportMissingLevel) {
    if (reportMissingLevel) Log::Error("Game flow state '{0}' names no level to load", key);
    // A state that never ran must run when the flow comes back to it.
    if (addedKey) ForgetPlayed(key);
    return StateRun::NotRun;
  };
  switch (state.type()) {
    case FlowStateType::MenuScene: {
      if (!levels) return notRun(false);
      levels->CancelLoadNextGameplayLevelWithoutSave();
      SceneReference menu = state.sceneReference();
      GameFlow* flow = m_CurrentGameFlow.Get();
      const std::string file =
          flow && !flow->assetPath().empty()
              ? (std::filesystem::path(engine::AssetDatabase::Get().root()) / flow->assetPath()).string() + ": "
              : std::string();
      menu.SetOrigin(engine::Format("{0}game flow state '{1}', field 'm_SceneReference'", file, key));
      levels->LoadMenuScene(menu);
      return StateRun::Ran;
    }
    case FlowStateType::Cutscene:
    case FlowStateType::Gameplay: {
      if (!levels) return notRun(false);
      // A level not authored yet, or not among the level manager's levels, is passed over: the
      // flow goes on with the states after it.
      auto* named = dynamic_cast<LevelReference*>(object);
      const bool unlisted = named && levels->GetLevelReferenceByName(named->Name()) != named;
      if (unlisted || (!object && !state.missingStateObject().empty())) {
        Log::Warning("Game flow state '{0}': the level '{1}' is not one of the level manager's levels; it is skipped",
                     key, named ? named->Name() : state.missingStateObject());
        if (addedKey) ForgetPlayed(key);
        return StateRun::AlreadyPlayed;
      }
      LevelReference* level = state.type() == FlowStateType::Cutscene ? dynamic_cast<CutsceneLevelReference*>(object)
                                                                      : dynamic_cast<LevelReference*>(object);
      // Without a level the change would leave the screen covered for good.
      if (!level) return notRun(true);
      // A refused change (a scene is still changing) did not run: the index must not pass a level
      // that never loaded.
      const std::string checkpoint = state.type() == FlowStateType::Cutscene ? std::string() : state.checkpoint();
      if (!levels->ChangeLevel(level, checkpoint)) return notRun(false);
      return StateRun::Ran;
    }
    case FlowStateType::LoadLastSave:
      if (levels) levels->CancelLoadNextGameplayLevelWithoutSave();
      if (GlobalManagers* host = GlobalManagers::instance()) host->DoRoutine(LoadLastSave());
      return StateRun::Ran;
    case FlowStateType::NextFlow:
      // A flow name that finds nothing is a mistake of the flow asset, not a flow still to come.
      if (!object && !state.missingStateObject().empty()) {
        Log::Error("Game flow state '{0}' names the flow '{1}', which is not one of the game's assets", key,
                   state.missingStateObject());
        return notRun(false);
      }
      StartGameFlow(dynamic_cast<GameFlow*>(object));
      return StateRun::Ran;
  }
  return StateRun::Ran;
}

// --- save record ------------------------------------------------------------------------------------

void GameFlowController::CaptureSaveData(SaveRecords::GameData& data) const {
  LevelManager* levels = GlobalManagers::levelManager();
  if (levels && levels->isInGameplayLevel()) {
    LevelPlayer* player = LevelPlayer::Bound();
    LevelReference* endgame = levels->GetLevelReferenceByLevel(LevelEnum::Endgame);
    if (player && player->mainGameCompleted() && endgame && levels->currentLevel() == endgame) {
      LevelReference* village = levels->GetLevelReferenceByLevel(LevelEnum::Village);
      data.lastPlayedLevel = village ? village->Name() : std::string();
      data.gameFlowPath = kAfterEndgameFlow;
      data.playedGameFlows = m_FlowStates;
      return;
    }
    data.lastPlayedLevel = levels->currentLevel()->Name();
    if (GameFlow* flow = m_CurrentGameFlow.Get()) data.gameFlowPath = flow->Name();
  }
  data.playedGameFlows = m_FlowStates;
}

void GameFlowController::RestoreSaveData(const SaveRecords::GameData& data, bool changeGameFlow) {
  if (changeGameFlow) {
    const std::string path = data.gameFlowPath.empty() ? m_SaveErrorGameFlow : data.gameFlowPath;
    GameFlow* flow = GetGameFlow(path);
    if (!flow) {
      Log::Warning("The GameFlow '{0}' could not be loaded because is not registered", path);
      return;
    }
    SetCurrentGameFlow(flow);
    m_FlowStates.clear();
    for (const std::string& key : data.playedGameFlows)
      if (!HasPlayed(key)) m_FlowStates.push_back(key);
  }
  if (!m_CurrentGameFlow) SetCurrentGameFlow(GetGameFlow(m_SaveErrorGameFlow));
}

GameFlow* GameFlowController::UseLevelAsDefaultGameFlow(engine::Asset& level, const std::string& menuScenePath) {
  GameFlow::FlowState play;
  play.m_Valid = true;
  play.m_Path = level.Name();
  play.m_Type = GameFlow::FlowStateType::Gameplay;
  play.m_StateObject = &level;
  std::vector<GameFlow::FlowState> states{play};
  if (!menuScenePath.empty()) {
    GameFlow::FlowState menu;
    menu.m_Valid = true;
    menu.m_Path = "StartMenu";
    menu.m_SceneReference = menuScenePath;
    states.push_back(menu);
  }
  m_LevelGameFlow = std::make_unique<GameFlow>();
  m_LevelGameFlow->SetName("LevelOption_" + level.Name());
  m_LevelGameFlow->SetStates(std::move(states));
  RegisterGameFlow(m_LevelGameFlow.get());
  SetDefaultGameFlowPath(m_LevelGameFlow->Name());
  return m_LevelGameFlow.get();
}
