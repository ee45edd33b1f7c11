#include "tests/support/manager_host_fixture.h"

#include <unistd.h>

#include <fstream>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/time.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/text/typewriter_database.h"
#include "game/host/game_manager.h"
#include "game/services/ostrel_helper.h"
#include "game/save/save_manager.h"

namespace fs = std::filesystem;

PF_REGISTER_TYPE(RecordingPlatformManager, "Test.Host.RecordingPlatformManager", PlatformManager)
PF_REGISTER_TYPE(RecordingInputManager, "Test.Host.RecordingInputManager", InputManager)
PF_REGISTER_TYPE(RecordingPlayerManager, "Test.Host.RecordingPlayerManager", PlayerManager)
PF_REGISTER_TYPE(RecordingSaveManager, "Test.Host.RecordingSaveManager", SaveManager)
PF_REGISTER_TYPE(RecordingMapManager, "Test.Host.RecordingMapManager", MapManager)
PF_REGISTER_TYPE(RecordingPaperManager, "Test.Host.RecordingPaperManager", PaperManager)
PF_REGISTER_TYPE(RecordingPlayerCamera, "Test.Host.RecordingPlayerCamera", PlayerCamera)

void RecordingPlatformManager::Update() { engine::Log::Debug("call PlatformManager.Update"); }
void RecordingInputManager::Update() { engine::Log::Debug("call InputManager.Update"); }
void RecordingPlayerManager::Update() { engine::Log::Debug("call PlayerManager.Update"); }
void RecordingSaveManager::Update() {
  SaveManager::Update();
  engine::Log::Debug("call SaveManager.Update");
}
void RecordingSaveManager::OnEndPlay() {
  engine::Log::Debug("call SaveManager.OnEndPlay isPlaying={0} gameManager={1} instance={2}", GlobalManagers::isPlaying(),
                     GlobalManagers::gameManager() != nullptr, GlobalManagers::instance() != nullptr);
}
void RecordingMapManager::LateUpdate() { engine::Log::Debug("call MapManager.LateUpdate"); }
void RecordingPaperManager::UpdatePaperVisiblity() { engine::Log::Debug("call PaperManager.UpdatePaperVisiblity"); }
void RecordingPlayerCamera::UpdatePanningState() {
  PlayerCamera::UpdatePanningState();
  engine::Log::Debug("call PlayerCamera.UpdatePanningState");
}

namespace {
const char* const kManagers[] = {"AnalyticsManager", "BuildManager", "PlatformManager", "AudioManager",
                                 "GameManager",      "InputManager", "SaveManager",     "LevelManager",
                                 "MenuManager",      "PaperManager", "ActorManager",    "MapManager",
                                 "PlayerManager"};

std::vector<std::string> PlayTrace(const char* what, std::initializer_list<const char*> order,
                                   const std::map<std::string, std::string>& renamed) {
  std::vector<std::string> out;
  for (const char* name : order) {
    auto it = renamed.find(name);
    out.push_back(std::string(what) + ": " + (it == renamed.end() ? name : it->second));
  }
  return out;
}
}  // namespace

std::vector<std::string> BeginPlayTrace(const std::map<std::string, std::string>& renamed) {
  return PlayTrace("Begin play",
                   {"AnalyticsManager", "BuildManager", "PlatformManager", "AudioManager", "GameManager", "InputManager",
                    "MenuManager", "SaveManager", "LevelManager", "ActorManager", "MapManager", "PaperManager",
                    "PlayerManager"},
                   renamed);
}

std::vector<std::string> EndPlayTrace(const std::map<std::string, std::string>& renamed) {
  return PlayTrace("End play",
                   {"BuildManager", "PlatformManager", "PlayerManager", "PaperManager", "MapManager", "InputManager",
                    "ActorManager", "LevelManager", "SaveManager", "MenuManager", "GameManager", "AudioManager",
                    "AnalyticsManager"},
                   renamed);
}

void ManagerHostTest::SetUp() {
  engine::Time::Reset();
  engine::Screen::Reset();
  engine::Screen::SetDisplay(&display);
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  engine::Application::SetSystemLanguage(engine::SystemLanguage::English);
  engine::AudioMiddleware::Reset();
  engine::LocalizationService::Reset();
  engine::TypewriterDatabase::Reset();
  OstrelHelper::sdkInitialized = true;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  root = fs::temp_directory_path() /
         ("pf_host_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
  fs::remove_all(root);
  fs::create_directories(root);
}

void ManagerHostTest::TearDown() {
  if (driver) driver->Shutdown();
  driver.reset();
  engine::World::Get().SetSceneSource(nullptr);
  engine::AssetCatalogue::Get().Clear();
  engine::AssetDatabase::Get().Clear();
  platform.reset();
  engine::Screen::Reset();
  engine::Time::Reset();
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxPlayer);
  OstrelHelper::sdkInitialized = true;
  fs::remove_all(root);
}

void ManagerHostTest::WriteFile(const std::string& relativePath, const std::string& text) {
  fs::path file = root / relativePath;
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

void ManagerHostTest::WriteManagers(const std::map<std::string, std::string>& assets) {
  for (const char* name : kManagers) {
    auto it = assets.find(name);
    std::string text = it == assets.end() ? std::string("type: Project.") + name + "\n" : it->second;
    if (!text.empty()) WriteFile(std::string("Managers/") + name + ".asset", text);
  }
  if (!assets.count("GameFlowController"))
    WriteFile("Managers/GameFlowController.asset", "type: Project.GameFlowController\nm_DefaultGameFlow: TestFlow\n");
  if (!assets.count("LevelManager"))
    WriteFile("Managers/LevelManager.asset", "type: Project.LevelManager\nm_GameFlowController: GameFlowController\n");
}

void ManagerHostTest::WriteRecordingManagers(std::map<std::string, std::string> more) {
  for (const char* name : {"PlatformManager", "InputManager", "PlayerManager", "SaveManager", "MapManager", "PaperManager"})
    more.emplace(name, std::string("type: Test.Host.Recording") + name + "\n");
  WriteManagers(more);
}

void ManagerHostTest::StartDriver() {
  std::string error;
  ASSERT_TRUE(engine::AssetDatabase::Get().Init(root.string(), error)) << error;
  ASSERT_TRUE(engine::AssetCatalogue::Get().Init(error)) << error;
  scenes = std::make_unique<engine::YamlSceneSource>(root.string());
  engine::World::Get().SetSceneSource(scenes.get());
  platform = engine::CreateHeadlessPlatform();
  ASSERT_TRUE(platform->Open(engine::WindowSettings{}, error)) << error;
  driver = std::make_unique<engine::FrameDriver>(*platform);
}

void ManagerHostTest::Frame(int count) {
  for (int i = 0; i < count; ++i) driver->Step(dt);
}

std::vector<std::string> ManagerHostTest::Trace(std::initializer_list<const char*> prefixes) const {
  std::vector<std::string> out;
  for (const std::string& m : log.Messages())
    for (const char* p : prefixes)
      if (m.rfind(p, 0) == 0) {
        out.push_back(m);
        break;
      }
  return out;
}
