#pragma once
// Shared set-up of the manager host tests: the game test's data folder, managers and frame driver
// (see GameTest), any manager swappable for a recording one, and a display of the test's own. The
// log capture is the ordered trace of what ran:
// "Begin play: X" / "End play: X" from the managers, "call ..." from the recording managers and
// "event ..." from handlers the tests add.

#include <map>
#include <string>
#include <vector>

#include "engine/runtime/screen.h"
#include "game/actors/player_manager.h"
#include "game/host/platform_manager.h"
#include "game/input/input_manager.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_manager.h"
#include "game/save/save_manager.h"
#include "tests/support/game_test.h"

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

class ManagerHostTest : public GameTest {
 protected:
  void SetUp() override;

  // The recording managers in place of the six with a frame or late step.
  void WriteRecordingManagers(std::map<std::string, std::string> more = {}) const;
  // The trace: every captured message that starts with one of the prefixes, in order.
  std::vector<std::string> Trace(std::initializer_list<const char*> prefixes = {"Begin play", "End play", "call ",
                                                                                "event "}) const;
  void ClearTrace() { log.Clear(); }

  engine::FakeDisplay display;
};

// The begin-play and end-play orders of the thirteen managers, by short type name.
std::vector<std::string> BeginPlayTrace(const std::map<std::string, std::string>& renamed = {});
std::vector<std::string> EndPlayTrace(const std::map<std::string, std::string>& renamed = {});
