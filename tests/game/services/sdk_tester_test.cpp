// The SDK test panel's page: its texts and the in-game events it sends through the local SDK.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "game/services/sdk/sdk_provider.h"
#include "game/services/sdk_tester.h"
#include "tests/game/services/sdk_test_support.h"

namespace {

// Runs the tester page without the panel around it. After two checks of the shortening it sends
// the in-game events and reads them back from the log's Sending lines, then checks the texts the
// page shows.
class SdkTesterTest : public SdkTest {};

TEST_F(SdkTesterTest, LongTextsAreShortenedAndTheEventsGoOutInOrderAsJson) {
  EXPECT_EQ(SdkTester::Shorten(std::string(200, 'a')), std::string(200, 'a'));
  // 200 characters pass whole; 230 keep the first 200 and gain the full length.
  EXPECT_EQ(SdkTester::Shorten(std::string(230, 'b')), std::string(200, 'b') + " ...(230)");

  engine::LogCapture log;
  SdkProvider::GetSdk();
  SdkTester tester;
  tester.SendInGameEvents();
  std::vector<std::string> sent;
  for (const std::string& m : log.Messages())
    if (m.rfind("Sending ", 0) == 0) sent.push_back(m);
  // Eight named events and the malformed one; the checks below index them, so a wrong count ends
  // the test here.
  ASSERT_EQ(sent.size(), 9u);
  const char* names[] = {"game.inGame.NewGameStart",
                         "game.inGame.FTUEStart",
                         "game.inGame.FTUEStepComplete",
                         "game.inGame.FTUEComplete",
                         "game.inGame.ProgressCheckpointComplete",
                         "game.inGame.GameComplete",
                         "game.inGame.Action",
                         "inGame.Failure"};
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(names[i]);
    const std::string prefix = std::string("Sending ") + names[i] + " - ";
    ASSERT_EQ(sent[i].rfind(prefix, 0), 0u) << sent[i];
    // With exceptions off, parse returns a discarded value for bad JSON, so the check fails
    // instead of throwing.
    EXPECT_FALSE(nlohmann::json::parse(sent[i].substr(prefix.size()), nullptr, false).is_discarded());
  }
  EXPECT_EQ(sent[8], "Sending badJsonEvent {{}");

  tester.CheckSupportedFeatures();
  EXPECT_EQ(tester.text(), "TODO");
  // The id tester is the PF_PLAYER_ID that SdkTest::SetUp sets.
  tester.GetCurrentPlayer();
  EXPECT_EQ(tester.text().rfind("Current player: playerId=tester", 0), 0u) << tester.text();
}

}  // namespace
