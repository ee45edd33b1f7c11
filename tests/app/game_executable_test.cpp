// The executable as a user runs it: exit codes, messages, and a real window's picture.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/png.h"

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

RunResult RunGame(const std::string& args, const std::string& prefix = "") {
  // The window backend loads system libraries whose leaks are not ours (sanitizer builds only).
  ::setenv("LSAN_OPTIONS", "suppressions=" PF_FIXTURES_DIR "/../lsan.supp:print_suppressions=0", 0);
  std::string command = prefix + "'" PF_GAME_EXE "' " + args + " 2>&1";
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

fs::path TempDir(const std::string& name) {
  fs::path p = fs::temp_directory_path() / ("pf_app_" + std::to_string(::getpid()) + "_" + name);
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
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

  RunResult unknown = RunGame("--headless --frames 400 --fixed-dt 0.016 --level Nowhere --data '" PF_TEST_DATA_DIR "'");
  EXPECT_EQ(unknown.exitCode, 1) << unknown.output;
  EXPECT_NE(unknown.output.find("Nowhere"), std::string::npos) << unknown.output;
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

  fs::path empty = TempDir("empty");
  RunResult noStart = RunGame("--headless --frames 1 --data '" + empty.string() + "'");
  EXPECT_EQ(noStart.exitCode, 1);
  EXPECT_NE(noStart.output.find("has no start scene 'Scenes/Start.scene'"), std::string::npos) << noStart.output;

  fs::path broken = TempDir("broken");
  fs::create_directories(broken / "Scenes");
  std::ofstream(broken / "Scenes" / "Start.scene") << "objects:\n  - name: A\n    components:\n      - type: Nope\n";
  RunResult bad = RunGame("--headless --frames 1 --data '" + broken.string() + "'");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.output.find("object 'A': unknown component type 'Nope'"), std::string::npos) << bad.output;
  fs::remove_all(empty);
  fs::remove_all(broken);
}

// Paths of the wrong kind and a level manager that can't be read: each says what is wrong with
// which path, and the run ends at start-up with 1.
TEST(GameExecutable, WrongKindOfPathOrUnreadableLevelManagerExitsOneSayingWhy) {
  fs::path dir = TempDir("kinds");
  const std::string file = (dir / "not_a_folder").string();
  std::ofstream(file) << "x\n";
  fs::path data = dir / "data";
  fs::copy(PF_TEST_DATA_DIR, data, fs::copy_options::recursive);
  std::ofstream(data / "Managers" / "LevelManager.asset", std::ios::trunc) << ",\n";
  const std::string levelManager = (data / "Managers" / "LevelManager.asset").string();
  struct Case {
    std::string args, message;
  };
  const Case cases[] = {
      {"--data '" + file + "'", "Data folder '" + file + "' is a file, not a folder"},
      {"--input '" + dir.string() + "' --data '" PF_TEST_DATA_DIR "'", "Input script '" + dir.string() + "' is a folder, not a file"},
      {"--data '" + data.string() + "'", levelManager + ": the level manager can't be loaded, so the game can't start"},
      {"--data '" + data.string() + "'", levelManager + ": bad YAML at line 1, column 1: unexpected ','"},
  };
  for (const Case& c : cases) {
    RunResult r = RunGame("--headless --frames 1 " + c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
  }
  fs::remove_all(dir);
}

TEST(GameExecutable, NoDisplayWithoutHeadlessExitsOne) {
  RunResult r = RunGame("--frames 1 --data '" PF_TEST_DATA_DIR "'", "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("No display available"), std::string::npos) << r.output;
}

TEST(GameExecutable, WindowUnderXvfbDrawsTheStartSceneIntoTheScreenshot) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  fs::path dir = TempDir("shot");
  fs::path shot = dir / "frame.png";
  RunResult r = RunGame("--frames 3 --fixed-dt 0.016 --size 640x480 --screenshot '" + shot.string() + "' --data '" PF_TEST_DATA_DIR "'",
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
  EXPECT_TRUE(near(pixel(392, 216), {204, 51, 38}));   // 0.8, 0.2, 0.15
  EXPECT_TRUE(near(pixel(224, 288), {237, 227, 199}));  // 0.93, 0.89, 0.78
  EXPECT_TRUE(near(pixel(5, 5), {20, 23, 31}));         // 0.08, 0.09, 0.12
  fs::remove_all(dir);
}

}  // namespace
