// The host's start-up, frame steps and shutdown: the composition root of the managers. It alone
// includes every manager, so it is declared after all of them; the host's header (game/host)
// declares what the subsystems below reach.

#include <stdexcept>

#include "engine/async/wait.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/actors/actor_manager.h"
#include "game/actors/actor_puzzles.h"
#include "game/actors/player_manager.h"
#include "game/core/bound_interface.h"
#include "game/core/routine_starter.h"
#include "game/core/scene_object_utils.h"
#include "game/host/build_manager.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/host/platform_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_manager.h"
#include "game/puzzles/power_line_controller.h"
#include "game/save/save_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/ostrel_helper.h"
#include "game/services/sdk_test_panel.h"
#include "game/story/audio_manager.h"
#include "game/ui/menu_manager.h"

void GlobalManagers::CreateInstance() {
  if (s_Instance) return;
  engine::GameObject* object = engine::GameObject::Create("[Global Systems]", engine::World::Get().persistentScene());
  // Attaching runs the host's start-up: every manager has begun play when this returns.
  GlobalManagers* host = object->AddComponent<GlobalManagers>();
  s_Instance = host;
  // Kept out of saved scenes, with whatever it carries.
  SceneObjectUtils::SetHideFlagsRecursive(*object, engine::HideFlags::DontSaveInEditor);
}

// --- start-up and shutdown --------------------------------------------------------------------------

void GlobalManagers::Awake() {
  s_Instance = this;
  m_AnalyticsManager = FindManager<AnalyticsManager>();
  m_BuildManager = FindManager<BuildManager>();
  m_PlatformManager = FindManager<PlatformManager>();
  m_AudioManager = FindManager<AudioManager>();
  m_GameManager = FindManager<GameManager>();
  m_InputManager = FindManager<InputManager>();
  m_SaveManager = FindManager<SaveManager>();
  m_LevelManager = FindManager<LevelManager>();
  m_MenuManager = FindManager<MenuManager>();
  m_PaperManager = FindManager<PaperManager>();
  m_ActorManager = FindManager<ActorManager>();
  m_MapManager = FindManager<MapManager>();
  m_PlayerManager = FindManager<PlayerManager>();
  s_IsPlaying = true;
  // What the actor manager starts with play in the puzzles above it.
  ActorPuzzles::Bind(&PowerLineController::PlayHooks());
  // The SDK test panel the development screen opens.
  DebugSdkPanel::Bind(&SdkTestPanelHost::Get());

  // Not the lookup order: the menu manager begins before the save and level managers, the paper
  // manager after the actor and map managers.
  Manager* const order[] = {m_AnalyticsManager.Get(), m_BuildManager.Get(), m_PlatformManager.Get(),
                            m_AudioManager.Get(),     m_GameManager.Get(),  m_InputManager.Get(),
                            m_MenuManager.Get(),      m_SaveManager.Get(),  m_LevelManager.Get(),
                            m_ActorManager.Get(),     m_MapManager.Get(),   m_PaperManager.Get(),
                            m_PlayerManager.Get()};
  for (Manager* manager : order)
    if (manager) manager->BeginPlay();
  onBeginPlay.Raise();
}

void GlobalManagers::OnDestroy() {
  // An end-play hook that fails ends this step where it failed, but the component is gone all
  // the same: the instance must not be left pointing at it.
  struct ForgetInstance {
    const GlobalManagers* host;
    ~ForgetInstance() {
      if (s_Instance == host) s_Instance = nullptr;
      // A manager whose end-play hook failed must not stay reachable through an interface.
      BoundInterfaces::UnbindAll();
    }
  } forget{this};
  s_IsPlaying = false;
  onEndPlay.Raise();
  Manager* const order[] = {
      m_BuildManager.Get(), m_PlatformManager.Get(), m_PlayerManager.Get(),   m_PaperManager.Get(), m_MapManager.Get(),
      m_InputManager.Get(), m_ActorManager.Get(),    m_LevelManager.Get(),    m_SaveManager.Get(),  m_MenuManager.Get(),
      m_GameManager.Get(),  m_AudioManager.Get(),    m_AnalyticsManager.Get()};
  for (Manager* manager : order)
    if (manager) manager->EndPlay();
  // The instance is forgotten only now, on the way out: the end-play hooks may still reach every
  // manager through the static properties.
}

// --- frame steps ------------------------------------------------------------------------------------

void GlobalManagers::Update() {
  MainThreadDispatcher::DispatchQueued();
  if (!s_IsPlaying) return;
  if (PlatformManager* platform = m_PlatformManager.Get()) platform->Update();
  PaperManager* paper = m_PaperManager.Get();
  if (paper) paper->UpdateHandles();
  if (InputManager* input = m_InputManager.Get()) input->Update();
  // Again, so handles that this frame's input changed are refreshed in the same frame.
  if (paper) paper->UpdateHandles();
  if (PlayerManager* player = m_PlayerManager.Get()) player->Update();
  if (SaveManager* save = m_SaveManager.Get()) save->Update();
  onEarlyUpdate.Raise();
}

void GlobalManagers::LateUpdate() {
  if (!s_IsPlaying) return;
  if (MapManager* map = m_MapManager.Get()) map->LateUpdate();
  onLateUpdate.Raise();
  // Without a level manager nothing is loading.
  if (LevelManager* level = m_LevelManager.Get(); level && (level->isLoadingScene() || level->isPreparingLevelScene()))
    return;
  if (PlayerManager* player = m_PlayerManager.Get())
    if (PlayerCamera* camera = player->playerCamera()) camera->UpdatePanningState();
  if (PaperManager* paper = m_PaperManager.Get()) paper->UpdatePaperVisiblity();
}

void GlobalManagers::OnPreRender() { onStartRender.Raise(); }

// --- starting the game ------------------------------------------------------------------------------

void GlobalManagers::StartGame() { StartRoutine(StartGameRoutine(), s_Instance); }

engine::Routine GlobalManagers::ConfigureOstrel() {
  while (true) {
    OstrelHelper* helper = OstrelHelper::Instance();
    if (helper && helper->IsReady()) break;
    co_await engine::NextFrame{};
  }
  co_await engine::WaitForSecondsRealtime{0.001f};
}

engine::Routine GlobalManagers::StartGameRoutine() {
  co_await ConfigureOstrel();
  LevelManager* level = levelManager();
  if (!level) throw std::runtime_error("StartGame needs the manager host and its level manager");
  GameFlowController* flow = level->gameFlowController();
  if (!flow) throw std::runtime_error("StartGame: the level manager has no game-flow controller");
  flow->StartGameFlow(flow->GetDefaultGameFlowPath());
}
