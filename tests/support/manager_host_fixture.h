#pragma once
// Shared set-up of the manager host tests: a data folder of their own with one asset per manager
// (any of them swappable for a recording one, or left out), the headless platform and a frame
// driver stepped by hand with a fixed dt. The log capture is the ordered trace of what ran:
// "Begin play: X" / "End play: X" from the managers, "call ..." from the recording managers and
// "event ..." from handlers the tests add.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/screen.h"
#include "engine/serialize/scene_io.h"
#include "game/actors/player_manager.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_manager.h"
#include "game/host/platform_manager.h"
#include "game/input/input_manager.h"
#include "game/save/save_manager.h"

// The managers with a per-frame call record it; the save manager's end-play hook also records
// what it can still reach.
class RecordingPlatformManager : public PlatformManager {
  PF_OBJECT(RecordingPlatformManager, PlatformManager)
 public:
  void Update() override;
};
class RecordingInputManager : public InputManager {
  PF_OBJECT(RecordingInputManager, InputManager)
 public:
  void Update() override;
};
class RecordingPlayerManager : public PlayerManager {
  PF_OBJECT(RecordingPlayerManager, PlayerManager)
 public:
  void Update() override;
};
class RecordingSaveManager : public SaveManager {
  PF_OBJECT(RecordingSaveManager, SaveManager)
 public:
  void Update() override;

 protected:
  void OnEndPlay() override;
};
class RecordingMapManager : public MapManager {
  PF_OBJECT(RecordingMapManager, MapManager)
 public:
  void LateUpdate() override;
};
class RecordingPaperManager : public PaperManager {
  PF_OBJECT(RecordingPaperManager, PaperManager)
 public:
  void UpdatePaperVisiblity() override;
};
class RecordingPlayerCamera : public PlayerCamera {
  PF_OBJECT(RecordingPlayerCamera, PlayerCamera)
 public:
  void UpdatePanningState() override;
};

class ManagerHostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file under the test's data folder.
  void WriteFile(const std::string& relativePath, const std::string& text);
  // One asset per manager in "Managers/": the real class unless `assets` gives another text for
  // that manager's name ("GameManager"), an empty text leaving the asset out.
  void WriteManagers(const std::map<std::string, std::string>& assets = {});
  // The recording managers in place of the six with a frame or late step.
  void WriteRecordingManagers(std::map<std::string, std::string> more = {});
  // Reads the data folder and starts the frame driver (and the scene source for the folder).
  void StartDriver();
  void Frame(int count = 1);
  // The trace: every captured message that starts with one of the prefixes, in order.
  std::vector<std::string> Trace(std::initializer_list<const char*> prefixes = {"Begin play", "End play", "call ", "event "}) const;
  void ClearTrace() { log.Clear(); }

  float dt = 0.25f;
  std::filesystem::path root;
  engine::FakeDisplay display;
  engine::LogCapture log;
  std::unique_ptr<engine::HeadlessPlatform> platform;
  std::unique_ptr<engine::FrameDriver> driver;
  std::unique_ptr<engine::YamlSceneSource> scenes;
};

// The begin-play and end-play orders of the thirteen managers, by short type name.
std::vector<std::string> BeginPlayTrace(const std::map<std::string, std::string>& renamed = {});
std::vector<std::string> EndPlayTrace(const std::map<std::string, std::string>& renamed = {});
