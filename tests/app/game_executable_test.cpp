// The executable as a user runs it: exit codes, messages, and a real window's picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/png.h"
#include "tests/support/test_data_folder.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

RunResult RunGame(const std::string& args, const std::string& prefix = "") {
  // The window backend loads system libraries whose leaks are not ours (sanitizer builds only).
  ::setenv("LSAN_OPTIONS", "suppressions=" PF_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0", 0);
  // A run in a window loads the GL driver, whose dynamically loaded thread-local storage can leave
  // the leak checker a stale range to scan at exit, where it crashes (about one window run in two
  // on some builds): those runs skip the scan of thread-local storage.
  const std::string leakOptions = prefix.empty() ? ""
                                                 : "env LSAN_OPTIONS='suppressions=" PF_SOURCE_DIR
                                                   "/tests/lsan.supp:print_suppressions=0:use_tls=0' ";
  std::string command = prefix + leakOptions + "'" PF_GAME_EXE "' " + args + " 2>&1";
  RunResult r;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(GameExecutable, HeadlessRunOfFramesExitsCleanly) {
  RunResult r = RunGame("--headless --frames 120 --fixed-dt 0.016 --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Shut down cleanly"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
}

TEST(GameExecutable, LevelOptionStartsTheNamedLevelAndReportsItsSections) {
  RunResult r = RunGame("--headless --frames 400 --fixed-dt 0.016 --level Demo --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Level 'Demo' ready with 2 sections"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  // The level is the run's first flow state: the title screen of the default flow never comes.
  EXPECT_EQ(r.output.find("@Title"), std::string::npos) << r.output;
}

TEST(GameExecutable, AnUnknownLevelIsABadOptionSaidBeforeTheFirstFrame) {
  // A hundred frames are over before the level manager plays: the name is checked before them.
  RunResult r = RunGame("--headless --frames 100 --fixed-dt 0.016 --level Nowhere --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(r.exitCode, 2) << r.output;
  EXPECT_NE(r.output.find("Level 'Nowhere' is not one of the game's levels (Demo, PowerLines, Platforms, Beams, "
                          "Village, Cave, Swamp, Treetops, Autumn, Ruins, Cathedral, Ocean, City, Endgame)"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("Game flow"), std::string::npos) << "nothing has run: " << r.output;
}

TEST(GameExecutable, AScriptedDragFoldsAndUnfoldsADemoSheet) {
  // The demo's top-left corner, world (-5, 5) at (86, 83) on the 1280 x 720 screen, is dragged
  // three cells into the paper and let go, then dragged back out and let go.
  RunResult r = RunGame("--headless --frames 400 --fixed-dt 0.016 --level Demo --input '" +
                        FixturePath("app/demo_fold_and_unfold.input") + "' --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const size_t folded = r.output.find("[info] Paper 'Demo_SectionA' folded at point 1 by (3, -3)");
  const size_t unfolded = r.output.find("[info] Paper 'Demo_SectionA' unfolded at point 1");
  EXPECT_NE(folded, std::string::npos) << r.output;
  EXPECT_NE(unfolded, std::string::npos) << r.output;
  EXPECT_LT(folded, unfolded);
  EXPECT_EQ(r.output.find("Player arrived"), std::string::npos) << "folding walks nowhere\n" << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
}

TEST(GameExecutable, ADemoCrateHoldsTheFoldOverItAndTheBoxesTakeTheirCells) {
  // The top-left corner of section B is folded over the crate's upper cell; the crate holds that
  // fold's handle, so dragging the folded corner back out unfolds nothing.
  RunResult r = RunGame("--headless --frames 400 --fixed-dt 0.016 --level Demo --input '" +
                        FixturePath("app/demo_fold_over_crate.input") + "' --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const size_t folded = r.output.find("[info] Paper 'Demo_SectionB' folded at point 1 by (3, -3)");
  const size_t held = r.output.find("[info] Actor 'Crate' holds the handle of point 1 of 'Demo_SectionB'");
  EXPECT_NE(folded, std::string::npos) << r.output;
  EXPECT_NE(held, std::string::npos) << r.output;
  EXPECT_LT(folded, held);
  // The grab of the held corner is refused (its ring shakes) and unfolds nothing.
  const size_t refused =
      r.output.find("[info] The handle of point 1 of 'Demo_SectionB' can't be moved: the grab is refused");
  EXPECT_NE(refused, std::string::npos) << r.output;
  EXPECT_LT(held, refused);
  EXPECT_EQ(r.output.find("unfolded at point 1"), std::string::npos) << r.output;
  // The two fronts' 177 cells the player may walk less the box's one, the crate's two, the
  // boulder's one, the villager's one and the closed doors' four (the key door, the exit's door,
  // the bridge gate's two lanes), and the river cell the floating crate and the two the ladder
  // give the walkers.
  EXPECT_NE(r.output.find("Map rebuilt: 171 cells walkable before"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
}

TEST(GameExecutable, AScriptedDragPushesTheDemoBoulderOntoTheFlapAndSlidesTheFloatingCrate) {
  // After the fold of section A's corner, a press on the boulder dragged to the flap's cell
  // (-4, 2): the character walks round to lean on it and pushes it onto the flap, where it holds
  // the fold; then the crate on section B's river is dragged two cells along it.
  RunResult r = RunGame("--headless --frames 720 --fixed-dt 0.016 --level Demo --input '" +
                        FixturePath("app/demo_push_and_drag.input") + "' --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const size_t folded = r.output.find("[info] Paper 'Demo_SectionA' folded at point 1 by (3, -3)");
  const size_t leans = r.output.find("[info] Player goes to lean on 'Pushable Boulder' to move it to node (-4, 2)");
  const size_t held = r.output.find("[info] Actor 'Pushable Boulder' holds the handle of point 1 of 'Demo_SectionA'");
  const size_t pushed = r.output.find("[info] 'Pushable Boulder' reached node (-4, 2)");
  const size_t dragged = r.output.find("[info] 'Floating Crate' dragged to node (14, 0)");
  EXPECT_NE(folded, std::string::npos) << r.output;
  EXPECT_NE(leans, std::string::npos) << r.output;
  EXPECT_NE(held, std::string::npos) << r.output;
  EXPECT_NE(pushed, std::string::npos) << r.output;
  EXPECT_NE(dragged, std::string::npos) << r.output;
  EXPECT_LT(folded, leans);
  EXPECT_LT(leans, pushed);
  EXPECT_LT(pushed, dragged);
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[warning]"), std::string::npos) << r.output;
}

TEST(GameExecutable, AFingerOrTheGamepadCursorFoldsADemoSheet) {
  struct Case {
    const char* fixture;
    const char* how;
  };
  const Case cases[] = {
      // A second finger put down on the way holds the fold where it is (the first finger's moves
      // are not followed while it is down), and the fold is let go of when no finger is left.
      {"app/demo_fold_touch.input", "one finger, then a second one"},
      // The pad's cursor is pushed onto the top-left corner's handle by the right stick; South
      // grabs, the right stick drags three cells in, letting go of South releases. Aiming with the
      // right stick never walks the character (the left stick and the d-pad do).
      {"app/demo_fold_pad.input", "the gamepad cursor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    RunResult r = RunGame("--headless --frames 345 --fixed-dt 0.016 --level Demo --input '" + FixturePath(c.fixture) +
                          "' --data '" PF_TEST_DATA_DIR "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("[info] Paper 'Demo_SectionA' folded at point 1 by (3, -3)"), std::string::npos)
        << r.output;
    EXPECT_EQ(r.output.find("Player arrived"), std::string::npos) << "folding walks nowhere\n" << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  }
}

TEST(GameExecutable, AfterAScriptedFoldAClickWalksThePlayerOntoTheFlap) {
  // The fold of the run above, then a click on the flap's cell (-3, 3): the character walks there
  // from its start node over the folded paper.
  RunResult r = RunGame("--headless --frames 700 --fixed-dt 0.016 --level Demo --input '" +
                        FixturePath("app/demo_fold_and_walk.input") + "' --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const size_t folded = r.output.find("[info] Paper 'Demo_SectionA' folded at point 1 by (3, -3)");
  const size_t arrived = r.output.find("[info] Player arrived at node (-3, 3)");
  EXPECT_NE(folded, std::string::npos) << r.output;
  EXPECT_NE(arrived, std::string::npos) << r.output;
  EXPECT_LT(folded, arrived);
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[warning]"), std::string::npos) << r.output;
}

// The demo's talk in a window: the click on the cell by the signpost walks the character there and
// its line comes up in its bubble; the screenshot, taken while that line waits for the next click,
// shows the character's bubble and not the signpost's (the whole talk: demo_dialogue_test.cpp).
TEST(GameExecutable, TheDemoCharactersLineShowsInItsBubble) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const TestDataFolder dir;
  const fs::path png = dir.outside() / "talk.png";
  RunResult r = RunGame("--frames 600 --fixed-dt 0.0166667 --size 1280x720 --level Demo --input '" +
                            FixturePath("app/demo_dialogue.input") + "' --screenshot '" + png.string() +
                            "' --data '" PF_TEST_DATA_DIR "'",
                        "xvfb-run -a -s '-screen 0 1280x720x24' env -u SDL_VIDEODRIVER ");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("'Pip Bubble' says 'Dialogue/Demo:meadow_hello'"), std::string::npos) << r.output;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(engine::LoadPng(png.string(), rgba, w, h, error)) << error;
  ASSERT_EQ(w, 1280);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - want[i]) > 8) return false;
    return true;
  };
  // A pixel of the character's bubble body (world (-5.0, -2.0)) and one that only the signpost's
  // would cover (world (-0.1, -2.6)), still bare paper.
  EXPECT_TRUE(near(pixel(120, 470), {249, 244, 228})) << ::testing::PrintToString(pixel(120, 470));
  EXPECT_TRUE(near(pixel(400, 500), {237, 227, 199})) << ::testing::PrintToString(pixel(400, 500));
}

// The keys and a pad as a new player uses them: each way of asking for one step to the left walks
// the character one node, from its start node (0, 0) to (-1, 0); aiming the pad's cursor walks
// nowhere.
TEST(GameExecutable, EachWayOfAskingForOneStepWalksOneNodeAndAimingWalksNowhere) {
  struct Case {
    const char* how;
    const char* script;
    bool walks;
  };
  const Case cases[] = {
      // The press and the release delivered together, as a window system sends an instant tap.
      {"an instant tap of the left arrow", "300 key press LeftArrow 0\n", true},
      {"the left arrow held for two frames", "300 key press LeftArrow 2\n", true},
      {"A held for twenty frames", "300 key press A 20\n", true},
      {"an instant tap of the pad's d-pad",
       "290 pad connect 0 XboxOne\n300 pad down 0 DpadLeft\n300 pad up 0 DpadLeft\n", true},
      {"the left stick pushed left for two frames",
       "290 pad connect 0 XboxOne\n300 pad axis 0 LeftX -1\n302 pad axis 0 LeftX 0\n", true},
      // The right stick moves the pad's cursor only.
      {"the right stick held left and up",
       "290 pad connect 0 XboxOne\n300 pad axis 0 RightX -1\n300 pad axis 0 RightY 1\n"
       "360 pad axis 0 RightX 0\n360 pad axis 0 RightY 0\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const TestDataFolder dir;
    dir.Write("play.input", c.script);
    RunResult r = RunGame("--headless --frames 420 --fixed-dt 0.016 --level Demo --input '" + dir.File("play.input") +
                          "' --data '" PF_TEST_DATA_DIR "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("[info] Player arrived at node (-1, 0)") != std::string::npos, c.walks) << r.output;
    EXPECT_EQ(r.output.find("Player arrived") != std::string::npos, c.walks) << r.output;
    EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  }
}

TEST(GameExecutable, BadFlagsPrintUsageAndExitTwo) {
  const char* cases[] = {"--bogus", "--frames", "--frames ten", "--fixed-dt -1", "--log-level loud", "--size 10"};
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    RunResult r = RunGame(std::string("--headless ") + args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("Usage: game"), std::string::npos) << r.output;
  }
  RunResult help = RunGame("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("--headless"), std::string::npos);
}

TEST(GameExecutable, MissingOrMalformedDataExitsOneWithOneClearLine) {
  RunResult missing = RunGame("--headless --frames 1 --data /nonexistent/pf-data");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.output.find("Data folder '/nonexistent/pf-data' not found"), std::string::npos) << missing.output;

  const TestDataFolder empty;
  RunResult noStart = RunGame("--headless --frames 1 --data '" + empty.path().string() + "'");
  EXPECT_EQ(noStart.exitCode, 1);
  EXPECT_NE(noStart.output.find("has no start scene 'Scenes/Start.scene'"), std::string::npos) << noStart.output;

  // Its start scene names a component type that does not exist.
  RunResult bad = RunGame("--headless --frames 1 --data '" PF_FIXTURES_DIR "/app/unknown_component'");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("object 'A': unknown component type 'Nope'"), std::string::npos) << bad.output;
}

// Paths of the wrong kind and a level manager that can't be read: each says what is wrong with
// which path, and the run ends at start-up with 1.
TEST(GameExecutable, WrongKindOfPathOrUnreadableLevelManagerExitsOneSayingWhy) {
  const TestDataFolder folder;
  const fs::path dir = folder.outside();
  const std::string file = (dir / "not_a_folder").string();
  std::ofstream(file) << "x\n";
  const fs::path data = folder.path();
  fs::copy(PF_TEST_DATA_DIR, data, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  folder.Write("Managers/LevelManager.asset", ",\n");
  const std::string levelManager = folder.File("Managers/LevelManager.asset");
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"--data '" + file + "'", "Data folder '" + file + "' is a file, not a folder"},
      {"--input '" + dir.string() + "' --data '" PF_TEST_DATA_DIR "'",
       "Input script '" + dir.string() + "' is a folder, not a file"},
      {"--data '" + data.string() + "'", levelManager + ": the level manager can't be loaded, so the game can't start"},
      {"--data '" + data.string() + "'", levelManager + ": bad YAML at line 1, column 1: unexpected ','"},
  };
  for (const Case& c : cases) {
    RunResult r = RunGame("--headless --frames 1 " + c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
}

// The title scene missing or empty: nothing would ever show or move on, so the run ends at once
// with 1 and says which scene, rather than idling to its last frame and ending with 0. And the
// input script given as a device or a pipe is refused before the first frame.
TEST(GameExecutable, AMissingOrEmptyTitleSceneEndsTheRunWithOne) {
  const std::string title = "Scenes/Menus/Title.scene";
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "empty");
    const TestDataFolder dir;
    fs::copy(PF_TEST_DATA_DIR, dir.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (missing)
      dir.Remove(title);
    else
      dir.Write(title, FixtureText("bad_data/empty_title.scene"));
    RunResult r = RunGame("--headless --frames 2000 --fixed-dt 0.016 --data '" + dir.path().string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(
        r.output.find(std::string("Menu scene 'Scenes/Menus/Title' ") + (missing ? "couldn't be loaded" : "is empty")),
        std::string::npos)
        << r.output;
  }
  RunResult r = RunGame("--headless --frames 1 --input /dev/zero --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("Input script '/dev/zero' not read: /dev/zero: not a regular file"), std::string::npos)
      << r.output;
}

// Without a screen the game never plays on unseen (SDL would fall back on its offscreen driver):
// one line says so and the run ends with 1, whether a driver was asked for or not, and whether
// Wayland has a runtime folder to look in or not.
TEST(GameExecutable, NoDisplayWithoutHeadlessExitsOneWithOneLine) {
  const TestDataFolder runtime;
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  const std::string cases[] = {
      noDisplay + "SDL_VIDEODRIVER=x11 ",
      noDisplay + "-u XDG_RUNTIME_DIR ",
      noDisplay + "XDG_RUNTIME_DIR='" + runtime.path().string() + "' ",
  };
  for (const std::string& prefix : cases) {
    SCOPED_TRACE(prefix);
    RunResult r = RunGame("--frames 30 --data '" PF_TEST_DATA_DIR "'", prefix);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("No display available"), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

TEST(GameExecutable, WindowUnderXvfbDrawsTheStartSceneIntoTheScreenshot) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const TestDataFolder dir;
  fs::path shot = dir.outside() / "frame.png";
  RunResult r = RunGame(
      "--frames 3 --fixed-dt 0.016 --size 640x480 --screenshot '" + shot.string() + "' --data '" PF_TEST_DATA_DIR "'",
      "xvfb-run -a -s '-screen 0 640x480x24' env -u SDL_VIDEODRIVER ");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(engine::LoadPng(shot.string(), rgba, w, h, error)) << error;
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 480);
  auto pixel = [&](int x, int y) {
    const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The camera shows 10 world units of height (orthographic size 5) over 480 pixels: 48 px a unit,
  // the world origin at the centre (320, 240), y up. The red square's centre is at world (1.5, 0.5):
  // pixel (320 + 72, 240 - 24). The paper at world (-2, -1) is pixel (224, 288). The corner is background.
  auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - want[i]) > 6) return false;
    return true;
  };
  EXPECT_TRUE(near(pixel(392, 216), {204, 51, 38}));  // 0.8, 0.2, 0.15
  EXPECT_TRUE(near(pixel(224, 288), {237, 227, 199}));  // 0.93, 0.89, 0.78
  EXPECT_TRUE(near(pixel(5, 5), {20, 23, 31}));  // 0.08, 0.09, 0.12
}

// The README's screenshot example, run as written (in a 1280 x 720 window under Xvfb): its
// picture shows the demo (its river), not the loading overlay that covers the first frames.
TEST(GameExecutable, TheReadmesScreenshotExampleShowsTheGame) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  std::ifstream readme(PF_SOURCE_DIR "/README.md");
  std::string line, example;
  while (std::getline(readme, line))
    if (line.rfind("    game ", 0) == 0 && line.find("--screenshot shot.png") != std::string::npos) example = line;
  ASSERT_FALSE(example.empty()) << "the README has no 'game ... --screenshot shot.png' example";
  std::string args = example.substr(std::string("    game ").size());
  args = args.substr(0, args.find('#'));
  const TestDataFolder dir;
  const fs::path shot = dir.outside() / "shot.png";
  args.replace(args.find("shot.png"), 8, "'" + shot.string() + "'");
  RunResult r = RunGame(args + " --data '" PF_TEST_DATA_DIR "'",
                        "xvfb-run -a -s '-screen 0 1280x720x24' env -u SDL_VIDEODRIVER ");
  ASSERT_EQ(r.exitCode, 0) << args << "\n" << r.output;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(engine::LoadPng(shot.string(), rgba, w, h, error)) << error;
  int river = 0;  // 0.36, 0.6, 0.78
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (std::abs(rgba[i] - 92) <= 6 && std::abs(rgba[i + 1] - 153) <= 6 && std::abs(rgba[i + 2] - 199) <= 6) ++river;
  EXPECT_GT(river, 5000) << args;
}

// The demo level played in a 1280 x 720 window under Xvfb with an input script, for 345 frames,
// and its last frame.
struct DemoPicture {
  RunResult run;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::string error;
  bool loaded = false;
  // The pixel's colour is within 6 of `want` on each channel.
  bool Near(int x, int y, std::array<int, 3> want) const {
    const uint8_t* c = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    for (int i = 0; i < 3; ++i)
      if (std::abs(c[i] - want[i]) > 6) return false;
    return true;
  }
};

// An empty script plays without input; the window is 1280 x 720 unless another size is given,
// `flags` go before the rest of the command line, and each frame is `dt` seconds.
DemoPicture PlayDemoInAWindow(const std::string& script, const std::string& size = "1280x720", int frames = 345,
                              const std::string& flags = "", const std::string& dt = "0.016") {
  DemoPicture p;
  const TestDataFolder dir;
  const fs::path shot = dir.path() / "frame.png";
  const std::string input = script.empty() ? "" : " --input '" + FixturePath(script) + "'";
  p.run = RunGame(flags + "--frames " + std::to_string(frames) + " --fixed-dt " + dt + " --size " + size +
                      " --level Demo" + input + " --screenshot '" + shot.string() + "' --data '" PF_TEST_DATA_DIR "'",
                  "xvfb-run -a -s '-screen 0 " + size + "x24' env -u SDL_VIDEODRIVER ");
  if (p.run.exitCode == 0) p.loaded = engine::LoadPng(shot.string(), p.rgba, p.width, p.height, p.error);
  return p;
}

// The pixels of a rectangle (x, y, width, height) of the picture that pass a test.
template <class Test>
int CountPixels(const DemoPicture& p, std::array<int, 4> box, Test test) {
  int n = 0;
  for (int y = box[1]; y < box[1] + box[3] && y < p.height; ++y)
    for (int x = box[0]; x < box[0] + box[2] && x < p.width; ++x)
      if (test(&p.rgba[(size_t(y) * p.width + x) * 4])) ++n;
  return n;
}

// The hint's letters, 0.85, 0.85, 0.8 (their cores, not the blended rims).
bool HintInk(const uint8_t* c) {
  return std::abs(c[0] - 217) <= 8 && std::abs(c[1] - 217) <= 8 && std::abs(c[2] - 204) <= 8;
}

TEST(GameExecutable, AFoldDraggedInAWindowShowsInThePicture) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  // Section A's top-left corner dragged three cells in, as in the headless run above.
  const DemoPicture picture = PlayDemoInAWindow("app/demo_fold.input");
  const RunResult& r = picture.run;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Paper 'Demo_SectionA' folded at point 1 by (3, -3)"), std::string::npos) << r.output;
  ASSERT_TRUE(picture.loaded) << picture.error;
  ASSERT_EQ(picture.width, 1280);
  const std::vector<uint8_t>& rgba = picture.rgba;
  const int w = picture.width;
  auto near = [&](int x, int y, std::array<int, 3> want) { return picture.Near(x, y, want); };
  // 13 world units over 720 pixels, the camera at world (5, 0) between the two sections it frames.
  // The fold line runs from (-5, 2) to (-2, 5): the corner beyond it is gone (background), the flap
  // lies over (-3, 3), the paper further in is the front.
  EXPECT_TRUE(near(92, 100, {20, 23, 31}));  // world (-4.7, 4.7)
  EXPECT_TRUE(near(197, 194, {199, 184, 153}));  // world (-3, 3): the flap's back, 0.78, 0.72, 0.6
  EXPECT_TRUE(near(418, 471, {237, 227, 199}));  // world (1, -2): 0.93, 0.89, 0.78
  // The sides' scenery reaches the paper: the front's river at world (0, 4.5), and on the flap the
  // back side's red square, authored in the corner at (-4.55, 4.55) and mirrored by the fold to
  // (-2.45, 2.45).
  EXPECT_TRUE(near(363, 111, {92, 153, 199}));
  EXPECT_TRUE(near(227, 224, {191, 51, 51}));
  // The fold's shadow darkens the front beside the flap's edge (world (-1.9, 3.5)) and is gone a
  // cell further on.
  const uint8_t* shadow = &rgba[(size_t(166) * w + 258) * 4];
  EXPECT_LT(shadow[0], 237 - 30);
  EXPECT_LT(shadow[2], 199 - 30);
  EXPECT_TRUE(near(300, 166, {237, 227, 199}));
  // The first fold took the hint under the paper away.
  EXPECT_EQ(CountPixels(picture, {0, 640, 1280, 80}, HintInk), 0);
}

TEST(GameExecutable, AFoldMadeWithTheGamepadCursorInAWindowShowsTheFoldAndTheCursorRing) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const DemoPicture p = PlayDemoInAWindow("app/demo_fold_pad.input");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  EXPECT_NE(p.run.output.find("Paper 'Demo_SectionA' folded at point 1 by (3, -3)"), std::string::npos) << p.run.output;
  ASSERT_TRUE(p.loaded) << p.error;
  ASSERT_EQ(p.width, 1280);
  auto at = [&](int x, int y) { return &p.rgba[(size_t(y) * p.width + x) * 4]; };
  // The same fold as the mouse's: the corner gone, the flap's back over world (-3, 3).
  EXPECT_LE(std::abs(at(92, 100)[0] - 20), 6);
  EXPECT_LE(std::abs(at(197, 194)[0] - 199), 6);
  // The ring round the pad's cursor, on the dragged handle near the flap's tip: white, which
  // neither the paper nor the flap is.
  int white = 0;
  for (int y = 120; y < 260; ++y)
    for (int x = 120; x < 280; ++x)
      if (at(x, y)[0] > 240 && at(x, y)[1] > 240 && at(x, y)[2] > 240) ++white;
  EXPECT_GT(white, 20);
}

TEST(GameExecutable, BeforeTheFirstFoldTheHintShowsTheGrabButtonOfTheDeviceInUse) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  struct Case {
    const char* fixture;
    const char* device;
    bool (*icon)(const uint8_t*);
    int least;
  };
  const Case cases[] = {
      // The mouse resting on a corner: the mouse icon's lit left button.
      {"app/demo_hover.input", "mouse", [](const uint8_t* c) { return c[0] > 180 && c[1] < 110 && c[2] < 90; }, 10},
      // The pad's cursor pushed onto a corner, nothing grabbed: the green rim of the Xbox pad's A.
      {"app/demo_pad_cursor.input", "gamepad", [](const uint8_t* c) { return c[1] > 150 && c[0] < 130 && c[2] < 120; },
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    const DemoPicture p = PlayDemoInAWindow(c.fixture);
    ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
    EXPECT_EQ(p.run.output.find("folded"), std::string::npos) << p.run.output;
    ASSERT_TRUE(p.loaded) << p.error;
    ASSERT_EQ(p.width, 1280);
    EXPECT_GT(CountPixels(p, {395, 650, 55, 60}, c.icon), c.least);
  }
}

// The camera frames the demo's two sections as the group they are, centred: section A's left edge
// (world -5) at pixel 86, section B's right edge (world 15) at 1194, 13 world units over 720 pixels.
TEST(GameExecutable, TheCameraFramesTheDemoSectionsCentred) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const DemoPicture p = PlayDemoInAWindow("app/demo_hover.input");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  ASSERT_TRUE(p.loaded) << p.error;
  ASSERT_EQ(p.width, 1280);
  // Along world y -0.7 (pixel row 400): background, A's front, B's front, background.
  EXPECT_TRUE(p.Near(80, 400, {20, 23, 31}));
  EXPECT_TRUE(p.Near(92, 400, {237, 227, 199}));
  EXPECT_TRUE(p.Near(1188, 400, {219, 230, 204}));
  EXPECT_TRUE(p.Near(1200, 400, {20, 23, 31}));
  // The paper's top and bottom edges, world 5 and -5, at rows 83 and 637.
  EXPECT_TRUE(p.Near(200, 78, {20, 23, 31}));
  EXPECT_TRUE(p.Near(200, 88, {237, 227, 199}));
  EXPECT_TRUE(p.Near(900, 632, {219, 230, 204}));
  EXPECT_TRUE(p.Near(900, 642, {20, 23, 31}));
}

// The demo's sheets draw with the paper material: plain paper shows its grain (the pixels of an
// empty stretch differ a little, where the built-in drawing gives one flat colour) around the
// paper's own colour, which the grain keeps on average.
TEST(GameExecutable, ThePaperShowsItsGrainAroundItsColour) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const DemoPicture p = PlayDemoInAWindow("");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  ASSERT_TRUE(p.loaded) << p.error;
  ASSERT_EQ(p.width, 1280);
  // Empty paper of A's front and of B's front, 100 x 100 pixels each, and the paper's colour there.
  const struct {
    const char* name;
    int x, y;
    std::array<int, 3> paper;
  } stretches[] = {{"A's front", 400, 450, {237, 227, 199}}, {"B's front", 850, 390, {219, 230, 204}}};
  for (const auto& s : stretches) {
    SCOPED_TRACE(s.name);
    for (int c = 0; c < 3; ++c) {
      int low = 255, high = 0;
      double sum = 0;
      for (int y = s.y; y < s.y + 100; ++y)
        for (int x = s.x; x < s.x + 100; ++x) {
          const int v = p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4 + size_t(c)];
          low = std::min(low, v), high = std::max(high, v), sum += v;
        }
      EXPECT_GE(high - low, 4) << "channel " << c << ": the paper is flat, without its grain";
      EXPECT_LE(high - low, 16) << "channel " << c << ": the grain is more than a grain";
      EXPECT_NEAR(sum / 10000.0, s.paper[size_t(c)], 3.0) << "channel " << c;
    }
  }
}

// In narrow windows the hint keeps inside the window, under the paper: none of its ink touches the
// window's sides or bottom, and all of it is there (the same count of ink as in a wide window,
// give or take the rasteriser).
TEST(GameExecutable, TheHintFitsNarrowWindows) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  for (const char* size : {"900x900", "480x300"}) {
    SCOPED_TRACE(size);
    const DemoPicture p = PlayDemoInAWindow("", size);
    ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
    ASSERT_TRUE(p.loaded) << p.error;
    const int ink = CountPixels(p, {0, 0, p.width, p.height}, HintInk);
    EXPECT_GT(ink, 30);
    EXPECT_EQ(CountPixels(p, {0, 0, 3, p.height}, HintInk), 0);
    EXPECT_EQ(CountPixels(p, {p.width - 3, 0, 3, p.height}, HintInk), 0);
    EXPECT_EQ(CountPixels(p, {0, p.height - 2, p.width, 2}, HintInk), 0);
  }
}

// The crate that holds the fold of section B's top-left corner stands half under the flap: its
// upper cell (world (7.5, 2.5), pixel (778, 222)) is hidden by the flap's back, its lower one
// (world (7.5, 1.5), pixel (778, 277)) shows on the front.
TEST(GameExecutable, TheCrateUnderAFlapIsDrawnUnderIt) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const DemoPicture p = PlayDemoInAWindow("app/demo_fold_over_crate.input");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  EXPECT_NE(p.run.output.find("Actor 'Crate' holds the handle of point 1 of 'Demo_SectionB'"), std::string::npos)
      << p.run.output;
  ASSERT_TRUE(p.loaded) << p.error;
  EXPECT_TRUE(p.Near(778, 222, {179, 199, 163}));  // the flap's back, 0.7, 0.78, 0.64
  EXPECT_TRUE(p.Near(778, 277, {107, 69, 41}));  // the crate, 0.42, 0.27, 0.16
}

// The push and the drag of the run above in a window: the boulder's grey stone lies on the flap's
// cell (-4, 2), around pixel (169, 221), and the crate's wood floats on the river at (14, 0), around
// pixel (1166, 332), where it was dragged.
TEST(GameExecutable, ThePushedBoulderAndTheDraggedCrateShowWhereTheyWent) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const DemoPicture p = PlayDemoInAWindow("app/demo_push_and_drag.input", "1280x720", 700);
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  ASSERT_TRUE(p.loaded) << p.error;
  auto stone = [](const uint8_t* c) {
    return std::abs(c[0] - 148) <= 12 && std::abs(c[1] - 143) <= 12 && std::abs(c[2] - 138) <= 12;
  };
  auto wood = [](const uint8_t* c) {
    return std::abs(c[0] - 168) <= 14 && std::abs(c[1] - 115) <= 14 && std::abs(c[2] - 64) <= 14;
  };
  EXPECT_GT(CountPixels(p, {145, 197, 48, 48}, stone), 200) << "the boulder on the flap";
  // (The character stands there now: a few of its pixels come near the stone's grey.)
  EXPECT_LT(CountPixels(p, {145, 253, 48, 48}, stone), 20) << "nothing left where it stood";
  EXPECT_GT(CountPixels(p, {1141, 307, 50, 50}, wood), 200) << "the crate at the river's end";
  EXPECT_EQ(CountPixels(p, {1030, 307, 50, 50}, wood), 0) << "nothing left where it floated";
}

// The demo's puzzle in a window, as the recorded solution plays it: just after the fold, the key
// shows on the flap and every door is shut; before the exit is taken, the key and the crane are
// gone, the doors stand open (their dark floor showing) and the lever is thrown (its knob green).
// Cells of 55.4 pixels: cell (x, y) from pixel (640 + 55.4 (x - 5), 360 - 55.4 (y + 1)).
TEST(GameExecutable, TheDemoPuzzleShowsItsDoorsKeyLeverAndCraneAsTheSolutionGoes) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  auto near = [](std::array<int, 3> want, int tolerance) {
    return [=](const uint8_t* c) {
      for (int i = 0; i < 3; ++i)
        if (std::abs(c[i] - want[i]) > tolerance) return false;
      return true;
    };
  };
  const auto gold = near({245, 199, 51}, 20), floor = near({77, 66, 61}, 14), slate = near({107, 122, 148}, 14),
             pink = near({242, 115, 158}, 20), green = near({64, 179, 82}, 24), red = near({217, 56, 51}, 24);
  struct Cell {
    const char* what;
    std::array<int, 4> box;
  };
  const Cell key{"the key on the flap at (-3, 3)", {197, 139, 55, 55}};
  const Cell keyDoor{"the key door at (4, 1)", {585, 249, 55, 55}};
  const Cell exitDoor{"the exit's door at (2, 4)", {474, 83, 55, 55}};
  const Cell gate{"the bridge gate at (9, 0) and (10, 0)", {861, 305, 111, 55}};
  const Cell crane{"the crane at (3, 2)", {529, 194, 55, 55}};
  const Cell lever{"the lever at (4, 4)", {585, 83, 55, 55}};
  for (const bool solved : {false, true}) {
    SCOPED_TRACE(solved ? "solved" : "folded");
    const DemoPicture p = PlayDemoInAWindow("app/demo_solution.input", "1280x720", solved ? 515 : 160, "", "0.05");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
    ASSERT_TRUE(p.loaded) << p.error;
    auto count = [&](const Cell& c, auto test) { return CountPixels(p, c.box, test); };
    EXPECT_EQ(count(key, gold) > 100, !solved) << key.what;
    EXPECT_EQ(count(crane, pink) > 100, !solved) << crane.what;
    EXPECT_EQ(count(keyDoor, gold) > 60, !solved) << keyDoor.what << ": its lock";
    for (const Cell* door : {&keyDoor, &exitDoor, &gate}) EXPECT_EQ(count(*door, floor) > 300, solved) << door->what;
    EXPECT_EQ(count(exitDoor, slate) > 600, !solved) << exitDoor.what;
    EXPECT_EQ(count(gate, slate) > 1200, !solved) << gate.what;
    EXPECT_GT(count(lever, solved ? green : red), 20) << lever.what;
    EXPECT_EQ(count(lever, solved ? red : green), 0) << lever.what;
  }
}

// The character walked onto the flap stands on it: its red hood shows over the flap's back around
// world (-2.5, 3.5), pixel (225, 166).
TEST(GameExecutable, TheCharacterWalkedOntoAFlapIsDrawnOverIt) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const DemoPicture p = PlayDemoInAWindow("app/demo_fold_and_walk.input", "1280x720", 640);
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  ASSERT_TRUE(p.loaded) << p.error;
  EXPECT_GT(CountPixels(p, {195, 130, 60, 70}, [](const uint8_t* c) { return c[0] > 180 && c[1] < 110 && c[2] < 90; }),
            40);
}

// A finger on the paper, on the desktop and as on a phone: the hint under the paper shows the touch
// icon's blue rings (neither a pad's button nor the mouse). The hint goes with the first fold, so
// the finger only taps a cell.
TEST(GameExecutable, AfterATouchTheHintShowsTheTouchIcon) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  for (const char* platform : {"", "--platform android "}) {
    SCOPED_TRACE(platform);
    const DemoPicture p = PlayDemoInAWindow("app/demo_touch_tap.input", "1280x720", 345, platform);
    ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
    EXPECT_EQ(p.run.output.find("folded"), std::string::npos) << p.run.output;
    ASSERT_TRUE(p.loaded) << p.error;
    EXPECT_GT(
        CountPixels(p, {395, 650, 55, 60}, [](const uint8_t* c) { return c[2] > 170 && c[0] < 120 && c[1] < 190; }),
        20);
  }
}

// The demo sheet folded at one corner in a window, against the picture committed beside the
// fixtures: the flap shows the back side mirrored, the shadow lies beside the fold line. A pixel
// counts as the same within 12 per channel (the software rasteriser's rounding); 0.5% may differ.
// PF_UPDATE_GOLDEN=1 writes the new picture over the committed one (and fails, so a run that
// rewrote it is never taken for a pass); nothing else ever writes it.
TEST(GameExecutable, TheFoldedDemoSheetMatchesItsGoldenPicture) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const DemoPicture p = PlayDemoInAWindow("app/demo_fold.input");
  ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
  ASSERT_TRUE(p.loaded) << p.error;
  const std::vector<uint8_t>& got = p.rgba;
  const int w = p.width, h = p.height;
  std::string error;
  const std::string golden = FixturePath("render/demo_fold_golden.png");
  if (const char* update = std::getenv("PF_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    ASSERT_TRUE(engine::SavePng(golden, got, w, h, error)) << error;
    GTEST_FAIL() << "The golden picture was rewritten: " << golden << " (look at it, then commit it)";
  }
  std::vector<uint8_t> want;
  int gw = 0, gh = 0;
  ASSERT_TRUE(engine::LoadPng(golden, want, gw, gh, error)) << error << " (PF_UPDATE_GOLDEN=1 writes it from this run)";
  ASSERT_EQ(w, gw);
  ASSERT_EQ(h, gh);
  size_t differing = 0;
  int worst = 0;
  for (size_t i = 0; i + 3 < got.size(); i += 4) {
    int d = 0;
    for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(int(got[i + c]) - int(want[i + c])));
    worst = std::max(worst, d);
    if (d > 12) ++differing;
  }
  const size_t pixels = size_t(w) * size_t(h);
  EXPECT_LE(differing, pixels / 200) << differing << " of " << pixels << " pixels differ (worst by " << worst
                                     << "); the picture of this run: "
                                     << (fs::temp_directory_path() / "demo_fold_failed.png");
  if (::testing::Test::HasFailure()) {
    // Keep the picture for a look.
    engine::SavePng((fs::temp_directory_path() / "demo_fold_failed.png").string(), got, w, h, error);
  }
}

// The demo's moods in a window, through the sheets' own grades: by day section B's plain paper is
// its pale green; at 40 s the dusk's warm grade has turned it tan (red over green over blue).
TEST(GameExecutable, TheDemosDuskGradesItsPaperInTheWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const std::array<int, 4> paper{550, 205, 40, 25};  // section B, clear of its pieces
  const int all = paper[2] * paper[3];
  auto warm = [](const uint8_t* c) { return c[0] > c[1] + 20 && c[1] > c[2] + 15; };
  auto green = [](const uint8_t* c) { return c[1] > c[0] && c[1] > c[2]; };
  struct Case {
    int frames;
    bool dusk;
  };
  for (const Case c : {Case{100, false}, Case{400, true}}) {
    SCOPED_TRACE(c.dusk ? "dusk" : "day");
    const DemoPicture p = PlayDemoInAWindow("", "640x360", c.frames, "", "0.1");
    ASSERT_EQ(p.run.exitCode, 0) << p.run.output;
    ASSERT_TRUE(p.loaded) << p.error;
    EXPECT_EQ(CountPixels(p, paper, warm) > all * 3 / 4, c.dusk);
    EXPECT_EQ(CountPixels(p, paper, green) > all * 3 / 4, !c.dusk);
  }
}

TEST(GameExecutable, AHoveredHandleShowsItsRingInTheWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  // The mouse rests on section A's top-left corner, pressing nothing.
  const DemoPicture picture = PlayDemoInAWindow("app/demo_hover.input");
  const RunResult& r = picture.run;
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[error]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("folded"), std::string::npos) << r.output;
  ASSERT_TRUE(picture.loaded) << picture.error;
  ASSERT_EQ(picture.width, 1280);
  auto near = [&](int x, int y, std::array<int, 3> want) { return picture.Near(x, y, want); };
  // 13 world units over 720 pixels, the camera at world (5, 0): the corner (-5, 5) is pixel
  // (86, 83). The cursor on it opens the ring to 0.3 units (17 pixels) in the ring's ink,
  // 0.16, 0.2, 0.42, above the corner and to its left, over the background.
  EXPECT_TRUE(near(86, 67, {41, 51, 107}));
  EXPECT_TRUE(near(70, 83, {41, 51, 107}));
  EXPECT_TRUE(near(86, 60, {20, 23, 31}));  // beyond the ring
  // The bottom-left corner (-5, -5), pixel (86, 637), is not hovered: no ring there.
  EXPECT_TRUE(near(70, 637, {20, 23, 31}));
  EXPECT_TRUE(near(86, 653, {20, 23, 31}));
}

}  // namespace
