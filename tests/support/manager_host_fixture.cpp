/*
 * Records which manager hooks run, and in what order, as lines in the log. The recording types
 * below log a "call ..." line from their overrides, and WriteRecordingManagers writes assets whose
 * `type:` selects them. After running frames, a test filters the log with Trace and compares it
 * with lists such as BeginPlayTrace builds.
 */
#include "tests/support/manager_host_fixture.h"

#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"

// The quoted names are what the assets' `type:` lines refer to, so they must match the strings in
// WriteRecordingManagers.
PF_REGISTER_TYPE(RecordingPlatformManager, "Test.Host.RecordingPlatformManager", PlatformManager)
PF_REGISTER_TYPE(RecordingInputManager, "Test.Host.RecordingInputManager", InputManager)
PF_REGISTER_TYPE(RecordingPlayerManager, "Test.Host.RecordingPlayerManager", PlayerManager)
PF_REGISTER_TYPE(RecordingSaveManager, "Test.Host.RecordingSaveManager", SaveManager)
PF_REGISTER_TYPE(RecordingMapManager, "Test.Host.RecordingMapManager", MapManager)
PF_REGISTER_TYPE(RecordingPaperManager, "Test.Host.RecordingPaperManager", PaperManager)
PF_REGISTER_TYPE(RecordingPlayerCamera, "Test.Host.RecordingPlayerCamera", PlayerCamera)

void RecordingPlatformManager::Update() { engine::Log::Debug("call PlatformManager.Update"); }
// Replaces the base step instead of extending it, as the platform, player, map and paper recorders
// do; only the save manager's Update and the camera's still run theirs.
void RecordingInputManager::Update() { engine::Log::Debug("call InputManager.Update"); }
void RecordingPlayerManager::Update() { engine::Log::Debug("call PlayerManager.Update"); }
void RecordingSaveManager::Update() {
  // The base runs first, so anything it logs comes before the "call" line.
  SaveManager::Update();
  engine::Log::Debug("call SaveManager.Update");
}
void RecordingSaveManager::OnEndPlay() {
  engine::Log::Debug("call SaveManager.OnEndPlay isPlaying={0} gameManager={1} instance={2}",
                     GlobalManagers::isPlaying(), GlobalManagers::gameManager() != nullptr,
                     GlobalManagers::instance() != nullptr);
}
void RecordingMapManager::LateUpdate() { engine::Log::Debug("call MapManager.LateUpdate"); }
void RecordingPaperManager::UpdatePaperVisiblity() { engine::Log::Debug("call PaperManager.UpdatePaperVisiblity"); }
void RecordingPlayerCamera::UpdatePanningState() {
  PlayerCamera::UpdatePanningState();
  engine::Log::Debug("call PlayerCamera.UpdatePanningState");
}

namespace {

std::vector<std::string> PlayTrace(const char* what, std::initializer_list<const char*> order,
                                   const std::map<std::string, std::string>& renamed) {
  std::vector<std::string> out;
  for (const char* name : order) {
    // Names missing from `renamed` stay as they are: {"InputManager", "RecordingInputManager"}
    // changes just that entry, to "Begin play: RecordingInputManager".
    auto it = renamed.find(name);
    out.push_back(std::string(what) + ": " + (it == renamed.end() ? name : it->second));
  }
  return out;
}
}  // namespace

std::vector<std::string> BeginPlayTrace(const std::map<std::string, std::string>& renamed) {
  return PlayTrace(
      "Begin play",
      {"AnalyticsManager", "BuildManager", "PlatformManager", "AudioManager", "GameManager", "InputManager",
       "MenuManager", "SaveManager", "LevelManager", "ActorManager", "MapManager", "PaperManager", "PlayerManager"},
      renamed);
}

// Not simply the begin order reversed: BuildManager and PlatformManager end first, and
// InputManager ends before ActorManager although it began earlier.
std::vector<std::string> EndPlayTrace(const std::map<std::string, std::string>& renamed) {
  return PlayTrace(
      "End play",
      {"BuildManager", "PlatformManager", "PlayerManager", "PaperManager", "MapManager", "InputManager", "ActorManager",
       "LevelManager", "SaveManager", "MenuManager", "GameManager", "AudioManager", "AnalyticsManager"},
      renamed);
}

void ManagerHostTest::SetUp() {
  GameTest::SetUp();
  // Set after the base set-up, whose reset of the global state includes the screen.
  engine::Screen::SetDisplay(&display);
}

void ManagerHostTest::WriteRecordingManagers(std::map<std::string, std::string> more) const {
  // emplace keeps an existing entry, so a text the test passes in `more` wins over the recording
  // one, even an empty text that leaves the asset out. The input manager is written apart from the
  // loop because its asset must also name the input map.
  more.emplace("InputManager",
               "type: Test.Host.RecordingInputManager\nm_InputBinderTemplate: Input/InputBinder.yaml\n");
  for (const char* name : {"PlatformManager", "PlayerManager", "SaveManager", "MapManager", "PaperManager"})
    more.emplace(name, std::string("type: Test.Host.Recording") + name + "\n");
  WriteManagers(more);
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
