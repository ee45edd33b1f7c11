// The game's window destroyed by another X client: the game shuts down as on a close (exit 0, no
// Xlib error printed), rather than Xlib's handler ending it with exit 1 mid-frame.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "tests/support/test_data_folder.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>

namespace {

struct Outcome {
  int exitCode = -1;
  std::string output;
};

Outcome RunCommand(const std::string& command) {
  Outcome r;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The top-level window called `name` on the display, or 0.
Window FindWindow(Display* display, Window parent, const char* name) {
  Window root = 0, up = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    if (XFetchName(display, children[i], &title) && title) {
      if (std::string(title) == name) found = children[i];
      XFree(title);
    }
    if (!found) found = FindWindow(display, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

TEST(GameWindow, DestroyedByAnotherXClientTheGameShutsDownAsOnAClose) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_FAIL() << "xvfb-run is missing: run ./scripts/deps";
  const TestDataFolder dir;
  const std::string where = (dir.outside() / "display").string();
  // Long enough to be found and destroyed while it plays; it ends either way, so the test never hangs.
  const std::string command =
      "xvfb-run -a -s '-screen 0 640x480x24' env -u SDL_VIDEODRIVER "
      "LSAN_OPTIONS='suppressions=" PF_SOURCE_DIR
      "/tests/lsan.supp:print_suppressions=0:use_tls=0' "
      "sh -c 'echo \"$DISPLAY $XAUTHORITY\" > \"" +
      where +
      "\"; exec \"" PF_GAME_EXE
      "\" --frames 30000 "
      "--fixed-dt 0.016 --size 320x240 --data \"" PF_TEST_DATA_DIR "\"'";
  std::future<Outcome> game = std::async(std::launch::async, [&] { return RunCommand(command); });

  Display* display = nullptr;
  Window window = 0;
  for (int tries = 0; tries < 600 && !window; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!display) {
      std::ifstream in(where);
      std::string name, auth;
      if (!(in >> name >> auth)) continue;
      ::setenv("XAUTHORITY", auth.c_str(), 1);
      display = XOpenDisplay(name.c_str());
      if (!display) continue;
    }
    window = FindWindow(display, DefaultRootWindow(display), "Paper");
  }
  ASSERT_NE(display, nullptr);
  ASSERT_NE(window, 0u) << "the game's window never showed";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // past its start-up, into its frames
  XDestroyWindow(display, window);
  XSync(display, False);
  XCloseDisplay(display);

  ASSERT_EQ(game.wait_for(std::chrono::seconds(120)), std::future_status::ready) << "the game went on";
  const Outcome r = game.get();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("X Error"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("The window was destroyed from outside the game; shutting down"), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Shut down cleanly"), std::string::npos) << r.output;
}

}  // namespace
