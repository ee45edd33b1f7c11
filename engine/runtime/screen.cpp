/*
 * Keeps the current display behind Screen and falls back on a built-in fake while none is
 * installed.
 */
#include "engine/runtime/screen.h"

namespace engine {

namespace {
FakeDisplay& DefaultDisplay() {
  static FakeDisplay s_Fake;
  return s_Fake;
}
DisplaySettings* s_Display = nullptr;
}  // namespace

DisplaySettings& Screen::display() { return s_Display ? *s_Display : DefaultDisplay(); }
void Screen::SetDisplay(DisplaySettings* display) { s_Display = display; }

void Screen::SetVSyncCount(int count) {
  // Negative counts become 0, so a -1 never reaches the display as a request for adaptive vsync.
  s_VSyncCount = count < 0 ? 0 : count;
  display().ApplyVSync(s_VSyncCount);
}

void Screen::Reset() {
  s_VSyncCount = 1;
  s_TargetFrameRate = -1;
  s_RenderFrameInterval = 1;
  s_DpiScale = 1;
  s_WindowSizeGiven = false;
  DefaultDisplay() = FakeDisplay();
  s_Display = nullptr;
}

}  // namespace engine
