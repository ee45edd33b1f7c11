// The manager host: the order of every call it makes into the managers over a run, a missing
// manager asset, a second creation, the static events' raise semantics, and the loading guard of
// its late step.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/world.h"
#include "game/host/global_managers.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/levels/level_manager.h"
#include "game/save/save_manager.h"
#include "game/ui/menu_manager.h"
#include "tests/support/manager_host_fixture.h"
#include "tests/support/test_access.h"

// A menu manager whose end-play hook fails.
class FailingMenuManager : public MenuManager {
  // The type and its base are named here and again in the registration below. The registered name
  // is what a manager asset's type line must use to have this class created.
  PF_OBJECT(FailingMenuManager, MenuManager)

 protected:
  // Throws in place of the normal hook, so the shutdown is interrupted in the middle of the
  // managers' end order.
  void OnEndPlay() override { throw std::runtime_error("menu end-play failed"); }
};
PF_REGISTER_TYPE(FailingMenuManager, "Test.Host.FailingMenuManager", MenuManager)

using engine::GameObject;
using engine::Log;
using engine::World;

namespace {

// Maps a manager's plain name to the recording subclass that stands in for it, as the name appears
// in the trace. Managers not listed here run as themselves and are traced under their own names.
const std::map<std::string, std::string> kRecordingNames = {
    {"PlatformManager", "RecordingPlatformManager"}, {"InputManager", "RecordingInputManager"},
    {"PlayerManager", "RecordingPlayerManager"},     {"SaveManager", "RecordingSaveManager"},
    {"MapManager", "RecordingMapManager"},           {"PaperManager", "RecordingPaperManager"}};

// Joins lists in the order given, so an expected trace can be put together from the fixture's
// begin or end order and the events around it.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class GlobalManagersTest : public ManagerHostTest {
 protected:
  // Handlers on every static event and on the paper manager's handle refresh, each logging "event <name>".
  void TraceEvents() {
    // Builds a handler that keeps only the name's pointer, which stays valid because the callers
    // pass string literals.
    auto trace = [](const char* name) { return [name] { Log::Debug("event {0}", name); }; };
    m_Tracer = GameObject::Create("Tracer");
    GlobalManagers::onBeginPlay.Add(trace("onBeginPlay"), m_Tracer);
    GlobalManagers::onEarlyUpdate.Add(trace("onEarlyUpdate"), m_Tracer);
    GlobalManagers::onLateUpdate.Add(trace("onLateUpdate"), m_Tracer);
    GlobalManagers::onStartRender.Add(trace("onStartRender"), m_Tracer);
    GlobalManagers::onEndPlay.Add(trace("onEndPlay"), m_Tracer);
  }
  void TraceHandleRefresh() {
    // Needs the paper manager, so it can be called only after the host is created, and after
    // TraceEvents, which creates the tracer that owns the handler.
    GlobalManagers::paperManager()->onUpdateHandles.Add([] { Log::Debug("call PaperManager.UpdateHandles"); },
                                                        m_Tracer);
  }
  void GivePlayerCamera() {
    GameObject* camera = GameObject::Create("Player Camera");
    // The camera is handed to the player manager, so the host must already exist. Without a camera
    // no panning call would show up in the trace.
    GlobalManagers::playerManager()->SetPlayerCamera(camera->AddComponent<RecordingPlayerCamera>());
  }
  void DestroyHost() { engine::DestroyImmediate(GlobalManagers::instance()->gameObject()); }

  GameObject* m_Tracer = nullptr;
};

TEST_F(GlobalManagersTest, OneRunCallsEveryHookInItsOrder) {
  WriteRecordingManagers();
  StartDriver();
  // Subscribed before the host is created, as onBeginPlay is raised during creation and would
  // otherwise be missed.
  TraceEvents();
  GlobalManagers::CreateInstance();
  EXPECT_EQ(Trace(), Concat({BeginPlayTrace(kRecordingNames), {"event onBeginPlay"}}));
  ASSERT_TRUE(GlobalManagers::isPlaying());

  TraceHandleRefresh();
  GivePlayerCamera();
  MainThreadDispatcher::Enqueue([] { Log::Debug("call dispatcher action"); });
  // Drops the begin-play records so that the next comparison covers one frame alone.
  ClearTrace();
  Frame();
  // The whole frame in order. Queued dispatcher actions run before any manager, and the paper
  // handles are refreshed twice, once after the platform update and again after the input update,
  // so the player update comes after both.
  const std::vector<std::string> frame = {"call dispatcher action",
                                          "call PlatformManager.Update",
                                          "call PaperManager.UpdateHandles",
                                          "call InputManager.Update",
                                          "call PaperManager.UpdateHandles",
                                          "call PlayerManager.Update",
                                          "call SaveManager.Update",
                                          "event onEarlyUpdate",
                                          "call MapManager.LateUpdate",
                                          "event onLateUpdate",
                                          "call PlayerCamera.UpdatePanningState",
                                          "call PaperManager.UpdatePaperVisiblity",
                                          "event onStartRender"};
  EXPECT_EQ(Trace(), frame);

  ClearTrace();
  DestroyHost();
  // What the save manager can reach from its end-play hook: isPlaying is already false, but the
  // host and the game manager must still be available. Clearing them earlier would change this
  // record.
  const std::string reach = "call SaveManager.OnEndPlay isPlaying=false gameManager=true instance=true";
  // onEndPlay is raised before any manager ends, so its handlers run while the managers are still
  // in play.
  std::vector<std::string> end = Concat({{"event onEndPlay"}, EndPlayTrace(kRecordingNames)});
  // The save manager's own record comes with its hook, right after its "End play" line.
  end.insert(std::find(end.begin(), end.end(), "End play: RecordingSaveManager") + 1, reach);
  EXPECT_EQ(Trace(), end);
  EXPECT_FALSE(GlobalManagers::isPlaying());
  EXPECT_EQ(GlobalManagers::instance(), nullptr);
  EXPECT_EQ(GlobalManagers::gameManager(), nullptr);
}

TEST_F(GlobalManagersTest, FailingEndPlayHookEndsTheShutdownThereAndTheHostIsStillForgotten) {
  WriteRecordingManagers({{"MenuManager", "type: Test.Host.FailingMenuManager\n"}});
  StartDriver();
  GlobalManagers::CreateInstance();
  ClearTrace();
  DestroyHost();
  // The end order runs up to the menu manager, whose hook fails: the game, audio and analytics
  // managers are not ended, but the host is gone and must not be reachable any more.
  std::map<std::string, std::string> names = kRecordingNames;
  // The trace prints the name of the class that runs, so the expected order has to carry the
  // failing subclass's name.
  names["MenuManager"] = "FailingMenuManager";
  std::vector<std::string> ended = EndPlayTrace(names);
  // The + 1 keeps the failing manager's own line, which is logged before its hook throws, and cuts
  // off everything after it.
  ended.erase(std::find(ended.begin(), ended.end(), "End play: FailingMenuManager") + 1, ended.end());
  EXPECT_EQ(Trace({"End play"}), ended);
  // The exception does not leave DestroyImmediate: it is caught around OnDestroy and logged with
  // the object's name and the error text.
  EXPECT_TRUE(
      log.Contains("Unhandled error in Project.GlobalManagers.OnDestroy on '[Global Systems]': menu end-play failed",
                   engine::LogLevel::Error));
  EXPECT_FALSE(GlobalManagers::isPlaying());
  EXPECT_EQ(GlobalManagers::instance(), nullptr);
  EXPECT_EQ(GlobalManagers::gameManager(), nullptr);
}

// Every manager looks through the managers' folder: a file there that can't be read says so once,
// not once for each of them.
TEST_F(GlobalManagersTest, BrokenManagerAssetReportsItsErrorOnce) {
  // A single unknown field is enough to make the asset unreadable, which leaves the host without a
  // menu manager.
  WriteRecordingManagers({{"MenuManager", "type: Project.MenuManager\nm_Nope: 1\n"}});
  StartDriver();
  GlobalManagers::CreateInstance();
  const std::string file = (Data() / "Managers" / "MenuManager.asset").string();
  size_t reported = 0;
  // rfind with position 0 matches only at the start, so this counts the messages that begin with
  // the file's path; each match adds 1.
  for (const std::string& m : log.Messages(engine::LogLevel::Error)) reported += m.rfind(file, 0) == 0;
  EXPECT_EQ(reported, 1u) << file;
  EXPECT_TRUE(log.Contains(file + ": object 'MenuManager', field 'm_Nope': unknown field", engine::LogLevel::Error));
  EXPECT_EQ(GlobalManagers::menuManager(), nullptr);
}

TEST_F(GlobalManagersTest, MissingManagerIsReportedOnceAndSkipped) {
  // The empty text leaves the host without a menu manager; the other managers keep their normal
  // assets.
  WriteRecordingManagers({{"MenuManager", ""}});
  StartDriver();
  GlobalManagers::CreateInstance();
  EXPECT_TRUE(log.Contains(
      "Can't find, or is not loaded 'Project.MenuManager' in Resources: no asset of that type loads from " +
          (Data() / "Managers").string(),
      engine::LogLevel::Error));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
  std::vector<std::string> begun = BeginPlayTrace(kRecordingNames);
  // Only the menu manager's line is taken out, so the test also proves that the others still begin
  // in their usual order.
  begun.erase(std::find(begun.begin(), begun.end(), "Begin play: MenuManager"));
  EXPECT_EQ(Trace({"Begin play"}), begun);
  EXPECT_EQ(GlobalManagers::menuManager(), nullptr);

  ClearTrace();
  Frame(2);
  EXPECT_EQ(Trace({"call PlatformManager"}).size(), 2u);
  // ClearTrace dropped the earlier error too, so 0 here means that two frames with the manager
  // absent reported nothing new.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(GlobalManagersTest, SecondCreationChangesNothing) {
  WriteManagers();
  StartDriver();
  TraceEvents();
  GlobalManagers::CreateInstance();
  GlobalManagers* host = GlobalManagers::instance();
  // Counted between the two creations: a second host object would add a root to the persistent
  // scene.
  const size_t persistentRoots = World::Get().persistentScene()->rootCount();
  GlobalManagers::CreateInstance();
  EXPECT_EQ(GlobalManagers::instance(), host);
  EXPECT_EQ(World::Get().persistentScene()->rootCount(), persistentRoots);
  // Thirteen managers begin in one creation. If the second call began them again there would be 26
  // lines.
  EXPECT_EQ(Trace({"Begin play"}).size(), 13u);
  EXPECT_EQ(Trace({"event onBeginPlay"}).size(), 1u);
  EXPECT_EQ(host->gameObject()->Name(), "[Global Systems]");
  EXPECT_EQ(host->gameObject()->hideFlags, engine::HideFlags::DontSaveInEditor);
  EXPECT_TRUE(host->gameObject()->scene()->IsPersistent());
}

TEST_F(GlobalManagersTest, StaticEventRaiseWorksOnTheListAsItStoodWhenItBegan) {
  WriteManagers();
  StartDriver();
  GlobalManagers::CreateInstance();
  GameObject* owner = GameObject::Create("Handlers");
  std::vector<std::string> calls;
  // Declared before the handler, which captures it by reference: the token is known only once Add
  // returns, and the handler first reads it later, when a frame raises the event.
  engine::EventToken self;
  self = GlobalManagers::onEarlyUpdate.Add(
      [&] {
        calls.push_back("self-removing");
        GlobalManagers::onEarlyUpdate.Remove(self);
        GlobalManagers::onEarlyUpdate.Add([&] { calls.push_back("added during raise"); }, owner);
      },
      owner);
  GlobalManagers::onEarlyUpdate.Add([&] { calls.push_back("second"); }, owner);

  Frame();
  // Removing itself does not make the raise skip the next handler, and the handler added meanwhile
  // waits for the next raise.
  EXPECT_EQ(calls, (std::vector<std::string>{"self-removing", "second"}));
  calls.clear();
  Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"second", "added during raise"}));
}

// The loading flags to set and whether a level manager exists, with the expectation that panning
// and paper visibility run or are skipped.
struct LateStepCase {
  const char* name;
  bool loading;
  bool preparing;
  bool levelManager;
  bool panningAndVisibility;
};

TEST_F(GlobalManagersTest, LateStepSkipsCameraAndVisibilityWhileALevelSceneLoads) {
  const LateStepCase cases[] = {
      {"idle", false, false, true, true},
      {"loading a scene", true, false, true, false},
      {"preparing a level scene", false, true, true, false},
      {"no level manager: nothing can be loading", false, false, false, true},
  };
  for (const LateStepCase& row : cases) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    // The last row leaves the level manager out through an empty text. The late step must cope
    // with its absence and treat it as not loading.
    WriteRecordingManagers(row.levelManager ? std::map<std::string, std::string>{}
                                            : std::map<std::string, std::string>{{"LevelManager", ""}});
    StartDriver();
    GlobalManagers::CreateInstance();
    GivePlayerCamera();
    if (LevelManager* level = GlobalManagers::levelManager()) {
      // Written after creation, as the flags belong to the level manager that the host has just
      // loaded. Either one alone must be enough to hold back the guarded calls.
      TestAccess::isLoadingScene(*level) = row.loading;
      TestAccess::isPreparingLevelScene(*level) = row.preparing;
    }
    TraceEvents();
    ClearTrace();
    Frame();
    // The map manager's late update and the onLateUpdate event are expected in every row; only the
    // camera panning and paper visibility depend on loading.
    std::vector<std::string> late = {"call MapManager.LateUpdate", "event onLateUpdate"};
    if (row.panningAndVisibility)
      late = Concat({late, {"call PlayerCamera.UpdatePanningState", "call PaperManager.UpdatePaperVisiblity"}});
    EXPECT_EQ(Trace({"call MapManager", "event onLateUpdate", "call PlayerCamera", "call PaperManager.UpdatePaper"}),
              late);
  }
}

}  // namespace
