// The shipped demo's sound under the whole game loop, on the audio layer's null backend: the level's
// music and ambience play their "Demo" tracks, the welcome voice-over that its timeline hands the
// audio manager plays in the speech language with its captions on the subtitle line, translated and
// timed to it, and the character's walk plays the paper's footsteps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_app.h"
#include "engine/audio/event_audio.h"
#include "engine/base/log.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/story/audio_manager.h"
#include "game/story/subtitles_display.h"
#include "game/ui/global_ui_elements_controller.h"
#include "game/ui/menu_manager.h"

#define PF_BENCH_DATA_DIR PF_TEST_DATA_DIR
#include "bench/shipped_game.h"

namespace {

TEST(ShippedGame, TheDemoPlaysItsMusicAmbienceAndWelcomeWithCaptions) {
  // Made before the game, so it outlives the game's shutdown, which stops what plays.
  std::unique_ptr<engine::EventAudio> audio = engine::EventAudio::Create(PF_TEST_DATA_DIR, true);
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  engine::AudioMiddleware::SetInstance(audio.get());
  // From the start: the title, then the demo started from it as `--level Demo` starts it.
  for (int frame = 0; frame < bench::kSceneChangeLimit && !bench::TitleIsUp(); ++frame) game.Frame();
  ASSERT_TRUE(bench::TitleIsUp());
  LevelManager* levels = GlobalManagers::levelManager();
  ASSERT_TRUE(levels->ChangeLevel(levels->GetLevelReferenceByName("Demo")));
  SubtitlesDisplay* line = nullptr;
  // Each caption as it stood when it went (fully revealed by then), in order.
  std::vector<std::string> captions;
  std::string last;
  for (int frame = 0; frame < 4000 && captions.size() < 3; ++frame) {
    game.Frame();
    // The HUD's line, which the audio manager speaks to.
    if (!line)
      if (const MenuManager* menu = GlobalManagers::menuManager(); menu && menu->hud())
        line = menu->hud()->m_SubtitlesDisplay.Get();
    if (!line) continue;
    const std::string& text = line->shownText();
    if (!last.empty() && text.rfind(last, 0) != 0) captions.push_back(last);  // not revealed further
    last = text;
  }
  ASSERT_NE(line, nullptr) << "the HUD's subtitle line";
  EXPECT_TRUE(audio->IsEventActive("MusicSwitch", nullptr));
  EXPECT_TRUE(audio->IsEventActive("AmbienceSwitch", nullptr));
  EXPECT_EQ(captions, (std::vector<std::string>{"Welcome, traveller.", "The paper is your road.",
                                                "Fold it, and a new path opens."}));
  AudioManager& manager = *GlobalManagers::audioManager();
  for (int frame = 0; frame < 30 && manager.IsPlayingAnyVoiceover(); ++frame) game.Frame();
  EXPECT_FALSE(manager.IsPlayingAnyVoiceover()) << "the line ends just after its last caption";
  EXPECT_FALSE(line->isShowing());
  EXPECT_EQ(manager.GetVoiceoverRemainingTime(), 0.0);
}

TEST(RunGame, TheCharactersWalkPlaysFootstepsOnPaper) {
  engine::LogCapture log;
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = 900;
  options.fixedDt = 0.0166667f;
  options.level = "Demo";
  options.logLevel = engine::LogLevel::Debug;
  options.inputScript = std::string(PF_FIXTURES_DIR) + "/app/demo_fold_and_walk.input";
  EXPECT_EQ(app::RunGame(options), 0);
  int steps = 0;
  for (const std::string& m : log.Messages()) steps += m.rfind("Audio: play 'Gameplay/Footsteps/Paper'", 0) == 0;
  EXPECT_GE(steps, 4) << "two footfalls a walk cycle";
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u)
      << ::testing::PrintToString(log.Messages(engine::LogLevel::Warning));
}

}  // namespace
