// The account helper as the shipped game binds it: the start scene's SDK provider makes the local
// SDK, the helper registers once it is ready and follows who is signed in.
#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/levels/level_online_service.h"
#include "game/services/ostrel_helper.h"
#include "tests/game/services/sdk_test_support.h"
#include "tests/support/game_test.h"

namespace {

class OstrelHelperTest : public GameTest {
 protected:
  // The player id and locale go into the environment before the SDK is reset, so that the SDK each
  // test then makes finds them. The old data paths are kept because they are process-wide and
  // later tests rely on them.
  void SetUp() override {
    GameTest::SetUp();
    ::setenv("PF_PLAYER_ID", "shipped-player", 1);
    ::setenv("LC_ALL", "es_MX.UTF-8", 1);
    m_SavedDataPath = engine::Application::persistentDataPath();
    m_SavedData = engine::Application::dataPath();
    engine::Application::SetDataPath(PF_TEST_DATA_DIR);  // the languages a sign-in chooses from
    engine::Application::SetPersistentDataPath((Outside() / "home" / "paperfold").string());
    TestAccess::ResetOstrelSdk();
  }
  // The base class tears down first, while the environment and paths are still those the test ran
  // with; only then are they put back.
  void TearDown() override {
    GameTest::TearDown();
    ::unsetenv("PF_PLAYER_ID");
    ::unsetenv("LC_ALL");
    engine::Application::SetPersistentDataPath(m_SavedDataPath);
    engine::Application::SetDataPath(m_SavedData);
  }

 private:
  std::string m_SavedDataPath;
  std::string m_SavedData;
};

TEST_F(OstrelHelperTest, TheShippedStartSceneSignsInTheLocalPlayerAndItsCloudSaveKeepsSlots) {
  StartDriver(PF_TEST_DATA_DIR);
  ASSERT_TRUE(engine::World::Get().LoadScene("Scenes/Start"));
  dt = 0.016f;
  // 300 frames of 0.016 s are 4.8 s of game time for the scene to make the SDK and for the queued
  // sign-in to arrive.
  Frame(300);
  ASSERT_TRUE(OstrelSdk::IsInitialized());
  OstrelHelper* helper = OstrelHelper::Instance();
  ASSERT_TRUE(helper->IsReady());
  EXPECT_EQ(OstrelEventSenderImpl::receiver(), static_cast<Event::OstrelEventReceiver*>(helper));
  EXPECT_TRUE(helper->IsOstrelUserLoggedIn());
  EXPECT_EQ(helper->CurrentPlayerID(), "shipped-player");
  // "es_MX.UTF-8" splits into language and country; the encoding is dropped and the variant stays
  // empty.
  EXPECT_EQ(helper->CurrentLocale(), (OstrelSdk::Locale{"es", "MX", ""}));
  ASSERT_NE(LevelOnlineService::Bound(), nullptr);
  EXPECT_TRUE(LevelOnlineService::Bound()->IsOnlineUserSignedIn()) << "what the levels ask of the services";
  EXPECT_NE(engine::World::Get().Find("Ostrel SDK"), nullptr) << "the provider outlives the start scene";

  engine::Task<OstrelCloudSave::SaveSlotResult> save =
      OstrelCloudSave::SaveSlot("save0", OstrelCloudSave::SlotInfo(BytesOf("x")));
  // The save completes across the worker and the frame step, so each round flushes the one and
  // runs the other. The limit of 200 makes a save that never ends fail the assertion below instead
  // of hanging the test.
  for (int i = 0; i < 200 && !save.IsDone(); ++i) {
    SdkWorker::Flush();
    Frame();
  }
  ASSERT_TRUE(save.IsDone());
  EXPECT_EQ(save.Result().status, OstrelCloudSave::CloudSaveStatus::Ok);
  // "shipped-player" is a plain name, so it serves as the folder name unchanged.
  EXPECT_TRUE(
      std::filesystem::exists(Outside() / "home" / "paperfold" / "OstrelCloud" / "shipped-player" / "save0.slot"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

TEST_F(OstrelHelperTest, SignOutSwitchAndTheSameUserAgainFollowTheProfile) {
  // The SDK has to exist before the reset below, because making it is what queues the local
  // sign-in. Done the other way round, that sign-in would be delivered with the first post and
  // spoil the count.
  SdkProvider::GetSdk();
  OstrelEventSenderImpl::Reset();  // the local sign-in: this test posts its own states
  OstrelHelper* helper = OstrelHelper::Instance();
  ASSERT_TRUE(helper->IsReady());
  int raised = 0;
  helper->OstrelUserStateChanged.Add([&](const OstrelSdk::OstrelSdkState&) { ++raised; });
  auto post = [](std::optional<std::string> id) { PostUserState(id, {"de", "", ""}); };
  post("a");
  EXPECT_EQ(helper->CurrentPlayerID(), "a");
  post("a");
  EXPECT_EQ(helper->CurrentPlayerID(), "a");
  post("b");
  EXPECT_EQ(helper->CurrentPlayerID(), "b");
  post(std::nullopt);
  EXPECT_FALSE(helper->IsOstrelUserLoggedIn());
  EXPECT_FALSE(helper->CurrentPlayerID());
  EXPECT_EQ(helper->CurrentLocale(), (OstrelSdk::Locale{"de", "", ""})) << "kept after the sign-out";
  // Four posts, four notifications: the repeated "a" raises the event too, so a listener must cope
  // with a state that names the same player again.
  EXPECT_EQ(raised, 4);

  // Adding only queues the event; the helper's menu flag changes during the dispatch.
  OstrelEventSenderImpl::AddOstrelEvent(R"({"eventId":"onOstrelUiVisible"})");
  OstrelEventSenderImpl::DispatchEventsToGameApp();
  EXPECT_TRUE(helper->IsShowingOstrelMenu());

  // A helper that goes is no longer the receiver, so no event reaches it.
  engine::DestroyImmediate(helper->gameObject());
  EXPECT_EQ(OstrelEventSenderImpl::receiver(), nullptr);
  post("c");
}

}  // namespace
