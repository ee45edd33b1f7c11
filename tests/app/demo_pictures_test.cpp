// The side pictures of the shipped demo as the game draws them in a window (SDL's offscreen
// driver, OpenGL, the app's own paper pass): frames in which nothing the pictures show changes
// draw none of them again. (That a change draws them is tried on the paper pass itself, and the
// folded demo's golden picture shows the flap drawn.)
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/game_app.h"
#include "game/render/paper_side_renderer.h"

namespace {

// The side renders of one run of the demo in a window, this many frames long.
uint64_t SideRenders(uint64_t frames) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.frames = frames;
  options.fixedDt = 0.016f;
  options.level = "Demo";
  const uint64_t before = PaperSideRenderer::totalRenderCount();
  EXPECT_EQ(app::RunGame(options), 0);
  return PaperSideRenderer::totalRenderCount() - before;
}

TEST(DemoPictures, StillFramesDrawNoSidePictureAgain) {
  const uint64_t opening = SideRenders(400);
  if (opening == 0) GTEST_SKIP() << "no window could be opened here";
  // 300 frames more of the demo standing still (its day holds for 30 seconds): drawn every
  // frame, its two sheets' pictures would be drawn 600 times more.
  const uint64_t longer = SideRenders(700);
  EXPECT_LE(longer - opening, 30u) << "pictures drawn again though nothing they show changed";
}

}  // namespace
