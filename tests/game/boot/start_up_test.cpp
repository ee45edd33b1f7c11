// The start-up sequence: the overlay's timed exit, the platform-specific object, the host's
// creation and the start of the game once the online service is ready; the spinner, overlay
// replacement and clean-up; and the shipped start scene run end to end, with every interface the
// subsystems call up through bound by the shipped managers.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/runtime/application.h"
#include "engine/scene/world.h"
#include "game/actors/actor_manager.h"
#include "game/actors/player_manager.h"
#include "game/boot/platform_init.h"
#include "game/boot/start_game_on_enable.h"
#include "game/core/bound_interface.h"
#include "game/host/global_managers.h"
#include "game/host/loading_transition.h"
#include "game/host/platform_specific_asset_loader.h"
#include "game/host/transition_cleanup.h"
#include "game/levels/level_manager.h"
#include "game/map/map_manager.h"
#include "game/paper/paper_manager.h"
#include "game/save/save_manager.h"
#include "game/services/analytics_manager.h"
#include "game/services/ostrel_helper.h"
#include "game/services/sdk/sdk_provider.h"
#include "tests/support/manager_host_fixture.h"
#include "tests/support/test_access.h"

using engine::GameObject;
using engine::Image;
using engine::World;

namespace {

constexpr const char* kFlowStarted = "Game flow 'TestFlow' asked to start";

struct StartScene {
  bool logo = true;
  std::string linuxAddress;  // empty: nothing to load on Linux
  bool cleanupInStartScene = false;  // a TransitionCleanup authored into the start scene by mistake
};

class StartUpTest : public ManagerHostTest {
 protected:
  void WriteStartScene(const StartScene& s) {
    std::string overlay =
        "  - name: Overlay\n"
        "    components:\n"
        "      - type: Project.LoadingTransition\n" +
        std::string(s.logo ? "        LogoImage: 11\n" : "") +
        "        BackgroundImage: 12\n"
        "        LoadingSpinnerImage: 13\n"
        "    children:\n"
        "      - name: Logo\n"
        "        components:\n"
        "          - type: Engine.Image\n"
        "            id: 11\n"
        "            enabled: false\n"
        "      - name: Background\n"
        "        components:\n"
        "          - type: Engine.Image\n"
        "            id: 12\n"
        "            enabled: false\n"
        "      - name: Spinner\n"
        "        components:\n"
        "          - type: Engine.Image\n"
        "            id: 13\n"
        "            enabled: false\n";
    std::string loader =
        "  - name: Loader\n"
        "    components:\n"
        "      - type: Project.PlatformSpecificAssetLoader\n"
        "        m_TargetObjectPath:\n"
        "          m_Elements:\n"
        "            - platformTarget: StandaloneLinux64\n"
        "              targetObject: \"" +
        s.linuxAddress + "\"\n";
    std::string init =
        "  - name: Platform Init\n"
        "    components:\n"
        "      - type: Project.PlatformInit\n"
        "        StartSceneInitTemplate: Initial\n";
    std::string cleanup = s.cleanupInStartScene ? "  - name: Early Cleanup\n"
                                                  "    components:\n"
                                                  "      - type: Project.TransitionCleanup\n"
                                                : "";
    WriteFile("Scenes/Start.scene", "objects:\n" + overlay + loader + init + cleanup);
    WriteFile("Templates/Initial.template", "object:\n  name: Initial\n");
    WriteFile("Templates/LinuxThings.template", "object:\n  name: Linux Things Node\n");
    WriteFile("catalogue.yaml", "addresses:\n  \"Platform/Linux\": LinuxThings\n  \"Platform/Broken\": Missing\n");
  }
  void StartWith(const StartScene& s) {
    WriteManagers();
    WriteStartScene(s);
    StartDriver();
    ASSERT_TRUE(World::Get().LoadScene("Scenes/Start"));
  }
  // Steps until the host exists (at most `limit` frames); the frame it appeared in, or -1.
  int FramesUntilHost(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (GlobalManagers::instance()) return frame;
    }
    return -1;
  }
  static LoadingTransition& Overlay() { return *LoadingTransition::Instance(); }
};

TEST_F(StartUpTest, WithAnInstantLoadTheHostComesAfterTheTwoTimedWaits) {
  StartWith({});
  // 0.25 s frames: the first 1 s wait adds frames 1-4, the fade's 1 s wait frames 5-8 and reports
  // completion; the start-up routine, which tested the flag earlier in frame 8, finds it in frame 9.
  EXPECT_EQ(FramesUntilHost(20), 9);
  EXPECT_TRUE(Overlay().BackgroundImage->enabled());
  EXPECT_TRUE(Overlay().LoadingSpinnerImage->enabled());
  EXPECT_TRUE(Overlay().isSpinnerTurning());
  EXPECT_FALSE(Overlay().LogoImage->enabled());
  EXPECT_EQ(Overlay().LogoImage->fadeAlpha(), 0.0f);
  EXPECT_NE(World::Get().Find("Initial"), nullptr);
  EXPECT_EQ(World::Get().Find("Platform Init"), nullptr) << "the start-up removes its own object";
  EXPECT_EQ(Trace({"Begin play"}), BeginPlayTrace());

  EXPECT_FALSE(log.Contains(kFlowStarted)) << "the 1 ms wait after the service is ready";
  Frame();
  EXPECT_TRUE(log.Contains(kFlowStarted));
  EXPECT_NE(World::Get().Find("OstrelHelper"), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(StartUpTest, OverlayWithoutALogoCompletesItsExitAtOnce) {
  StartWith({.logo = false});
  EXPECT_EQ(FramesUntilHost(20), 1);
  EXPECT_TRUE(Overlay().isSpinnerTurning());
}

TEST_F(StartUpTest, OverlayRemovedBeforeItsExitEndsDoesNotHoldTheStartUpForever) {
  StartWith({.cleanupInStartScene = true});
  // The clean-up removes the overlay at the end of frame 1, and the exit's waits go with it, so
  // no completion will ever come; the start-up's per-frame test in frame 2 finds the overlay gone.
  EXPECT_EQ(FramesUntilHost(20), 2);
  EXPECT_TRUE(log.Contains("The loading overlay went away before its exit finished", engine::LogLevel::Warning));
  EXPECT_EQ(World::Get().Find("Platform Init"), nullptr);
}

TEST_F(StartUpTest, PlatformObjectIsPlacedUnderTheLoaderWithTheTemplatesName) {
  StartWith({.linuxAddress = "Platform/Linux"});
  EXPECT_EQ(FramesUntilHost(20), 9) << "the catalogue answers at the next frame, well inside the exit";
  PlatformSpecificAssetLoader& loader = *PlatformSpecificAssetLoader::Instance();
  ASSERT_NE(loader.loadedInstance(), nullptr);
  EXPECT_EQ(loader.loadedInstance()->Name(), "LinuxThings");
  EXPECT_EQ(loader.loadedInstance()->transform().parent(), &loader.transform());

  // Destroyed while the host plays, the loader gives its template back.
  ASSERT_TRUE(engine::AssetDatabase::Get().IsLoaded("Templates/LinuxThings.template"));
  engine::DestroyImmediate(loader.gameObject());
  EXPECT_FALSE(engine::AssetDatabase::Get().IsLoaded("Templates/LinuxThings.template"));
}

TEST_F(StartUpTest, EmptyOrBrokenAddressesLeaveThePlatformObjectOut) {
  StartWith({.linuxAddress = "Platform/Broken"});
  EXPECT_EQ(FramesUntilHost(20), 9);
  EXPECT_EQ(PlatformSpecificAssetLoader::Instance()->loadedInstance(), nullptr);

  TearDown();
  SetUp();
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);  // the scene names no Android address
  StartWith({.linuxAddress = "Platform/Linux"});
  EXPECT_EQ(FramesUntilHost(20), 9);
  EXPECT_EQ(PlatformSpecificAssetLoader::Instance()->loadHandle(), nullptr) << "no catalogue request at all";
}

TEST_F(StartUpTest, StartGameWaitsForTheServiceAndThenOneMillisecond) {
  WriteManagers();
  StartDriver();
  GlobalManagers::CreateInstance();
  TestAccess::ResetOstrelSdk();  // no SDK implementation yet
  GlobalManagers::StartGame();
  Frame(5);
  EXPECT_FALSE(log.Contains(kFlowStarted));
  ASSERT_NE(OstrelHelper::Instance(), nullptr);
  EXPECT_FALSE(OstrelHelper::Instance()->IsReady());

  SdkProvider::GetSdk();
  Frame();  // the helper sees the SDK ready; the wait sees the helper ready and starts the 1 ms
  EXPECT_FALSE(log.Contains(kFlowStarted));
  Frame();
  EXPECT_TRUE(log.Contains(kFlowStarted));

  ClearTrace();
  GlobalManagers::StartGame();  // ready already: still the 1 ms
  EXPECT_FALSE(log.Contains(kFlowStarted));
  Frame();
  EXPECT_TRUE(log.Contains(kFlowStarted));
}

TEST_F(StartUpTest, StartGameOnEnableWithoutAHostEndsWithAnError) {
  WriteManagers();
  StartDriver();
  GameObject::Create("Starter")->AddComponent<StartGameOnEnable>();
  Frame(3);
  EXPECT_TRUE(log.Contains("StartGame needs the manager host", engine::LogLevel::Error));
  EXPECT_FALSE(log.Contains(kFlowStarted));
}

TEST_F(StartUpTest, SpinnerTurnsClockwiseInThirtyDegreeStepsUntilHidden) {
  StartWith({.logo = false});
  dt = 0.05f;  // one spinner step a frame
  LoadingTransition& overlay = Overlay();
  Image& spinner = *overlay.LoadingSpinnerImage;
  overlay.ShowLoadingSpinner(false);
  EXPECT_FALSE(spinner.enabled());
  EXPECT_FALSE(overlay.BackgroundImage->enabled());

  overlay.ShowLoadingSpinner(true);  // the first step runs at once
  for (int steps = 1; steps <= 14; ++steps) {
    SCOPED_TRACE(steps);
    // -(30 n mod 360) degrees, read back in [0, 360): 330 after one step, 0 after twelve.
    const float expected = float((360 - (30 * steps) % 360) % 360);
    EXPECT_NEAR(spinner.transform().localRotation.ZDegrees(), expected, 0.01f);
    Frame();
  }
  overlay.ShowLoadingSpinner(false);
  EXPECT_FALSE(overlay.isSpinnerTurning());
  const float stoppedAt = spinner.transform().localRotation.ZDegrees();
  Frame(3);
  EXPECT_EQ(spinner.transform().localRotation.ZDegrees(), stoppedAt);
}

TEST_F(StartUpTest, NewestOverlayReplacesTheOldOneAndCleanupRemovesIt) {
  StartWith({.logo = false});
  Frame();
  LoadingTransition* first = LoadingTransition::Instance();
  GameObject* newer = GameObject::Create("Newer Overlay");
  LoadingTransition* second = newer->AddComponent<LoadingTransition>();
  EXPECT_EQ(LoadingTransition::Instance(), second);
  Frame();
  EXPECT_EQ(World::Get().Find("Overlay"), nullptr);
  (void)first;

  GameObject* cleaner = GameObject::Create("Next Scene Root");
  cleaner->AddComponent<TransitionCleanup>();
  Frame();
  EXPECT_EQ(LoadingTransition::Instance(), nullptr);
  EXPECT_EQ(World::Get().Find("Newer Overlay"), nullptr);
  EXPECT_EQ(cleaner->GetComponent<TransitionCleanup>(), nullptr);
  EXPECT_NE(World::Get().Find("Next Scene Root"), nullptr);
}

// The start scene and manager assets the game ships with, run as the executable runs them.
TEST_F(StartUpTest, ShippedStartSceneBeginsEveryManagerStartsTheGameAndEndsThemAll) {
  // The shipped languages, which the account helper chooses from when the local player signs in.
  const std::string savedData = engine::Application::dataPath();
  engine::Application::SetDataPath(PF_TEST_DATA_DIR);
  struct Restore {
    std::string path;
    ~Restore() { engine::Application::SetDataPath(path); }
  } restore{savedData};
  StartDriver(PF_TEST_DATA_DIR);
  ASSERT_TRUE(World::Get().LoadScene("Scenes/Start"));
  dt = 0.016f;
  Frame(300);
  EXPECT_EQ(Trace({"Begin play"}), BeginPlayTrace());
  EXPECT_TRUE(log.Contains("Game flow 'DefaultGameFlow' asked to start"));
  ASSERT_NE(PlatformSpecificAssetLoader::Instance(), nullptr);
  ASSERT_NE(PlatformSpecificAssetLoader::Instance()->loadedInstance(), nullptr);
  EXPECT_EQ(PlatformSpecificAssetLoader::Instance()->loadedInstance()->Name(), "StandalonePlatformSystems");

  // What the host and the levels call up through is bound by the shipped managers while they play.
  ASSERT_NE(GlobalManagers::levelManager(), nullptr);
  EXPECT_EQ(GameLevel::Bound(), static_cast<GameLevel*>(GlobalManagers::levelManager()));
  EXPECT_EQ(LevelPlayer::Bound(), static_cast<LevelPlayer*>(GlobalManagers::playerManager()));
  EXPECT_EQ(LevelActors::Bound(), static_cast<LevelActors*>(GlobalManagers::actorManager()));
  EXPECT_EQ(LevelPaper::Bound(), static_cast<LevelPaper*>(GlobalManagers::paperManager()));
  EXPECT_EQ(LevelMap::Bound(), static_cast<LevelMap*>(GlobalManagers::mapManager()));
  EXPECT_EQ(LevelSave::Bound(), static_cast<LevelSave*>(GlobalManagers::saveManager()));
  EXPECT_EQ(LevelAnalytics::Bound(), static_cast<LevelAnalytics*>(GlobalManagers::analyticsManager()));
  EXPECT_EQ(LevelOnlineService::Bound(), static_cast<LevelOnlineService*>(GlobalManagers::analyticsManager()));
  EXPECT_EQ(BoundInterfaces::Unbound(), std::vector<std::string>()) << "interfaces that nothing in the game binds";
  driver->Shutdown();
  EXPECT_EQ(Trace({"End play"}), EndPlayTrace());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

}  // namespace
