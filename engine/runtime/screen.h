#pragma once
// Screen: the display and window settings the game reads and changes (render size, resolution
// and refresh rate, full-screen mode, vsync, frame-rate targets, DPI, cursor), behind an interface
// with a platform backend and a settable fake for tests.

#include <memory>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

enum class FullScreenMode { ExclusiveFullScreen = 0, FullScreenWindow = 1, MaximizedWindow = 2, Windowed = 3 };

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz; 0 means unknown
};

class DisplaySettings {
 public:
  virtual ~DisplaySettings() = default;
  virtual Vector2Int renderSize() const = 0;  // the window's drawable size in pixels
  virtual Resolution currentResolution() const = 0;
  virtual FullScreenMode fullScreenMode() const = 0;
  virtual void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) = 0;
  virtual float dpi() const = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  virtual bool cursorVisible() const = 0;
  virtual void ApplyVSync(int count) = 0;
  // The display's modes (full screen), as the platform lists them: repeats and odd sizes included.
  virtual std::vector<Resolution> displayModes() const { return {}; }
  // What a window may cover of the display, in pixels (0 x 0: unknown).
  virtual Vector2Int usableSize() const { return {}; }
};

// A display that does what it is told and reports it; the headless backend and tests use it.
class FakeDisplay : public DisplaySettings {
 public:
  Vector2Int size{1280, 720};
  Resolution resolution{1920, 1080, 60};
  FullScreenMode mode = FullScreenMode::Windowed;
  float dotsPerInch = 96;
  bool cursor = true;
  int appliedVSync = 0;
  int setResolutionCalls = 0;
  std::vector<Resolution> modes;
  Vector2Int usable;

  Vector2Int renderSize() const override { return size; }
  Resolution currentResolution() const override { return resolution; }
  FullScreenMode fullScreenMode() const override { return mode; }
  // A window takes the size; exclusive full screen switches the display's mode as well.
  void SetResolution(int width, int height, FullScreenMode m, int refreshRate) override {
    ++setResolutionCalls;
    size = {width, height};
    mode = m;
    if (m == FullScreenMode::ExclusiveFullScreen) {
      resolution.width = width;
      resolution.height = height;
    }
    if (refreshRate > 0) resolution.refreshRate = refreshRate;
  }
  float dpi() const override { return dotsPerInch; }
  void SetCursorVisible(bool visible) override { cursor = visible; }
  bool cursorVisible() const override { return cursor; }
  void ApplyVSync(int count) override { appliedVSync = count; }
  std::vector<Resolution> displayModes() const override { return modes; }
  Vector2Int usableSize() const override { return usable; }
};

// The values of the frame pacing and the current display, as the game sees them. The time scale
// is Time's and the device language Application's.
class Screen {
 public:
  static DisplaySettings& display();
  // Installs the display (null restores a fake); the caller keeps ownership.
  static void SetDisplay(DisplaySettings* display);

  static int width() { return display().renderSize().x; }
  static int height() { return display().renderSize().y; }
  static Resolution currentResolution() { return display().currentResolution(); }
  static float dpi() { return display().dpi(); }
  static FullScreenMode fullScreenMode() { return display().fullScreenMode(); }
  // Windowed: the window's size; full screen: the display mode closest to it (refresh 0 = any).
  static void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
    display().SetResolution(width, height, mode, refreshRate);
  }
  // The display's modes as the platform lists them (allocates: read when a menu opens, not per frame).
  static std::vector<Resolution> resolutions() { return display().displayModes(); }
  // What a window may cover of the display (0 x 0: unknown; asks the platform: not per frame).
  static Vector2Int usableDisplaySize() { return display().usableSize(); }
  // Whether this run's window size was given from outside the game (the command line): the game
  // then neither applies a saved size over it nor saves it as the player's.
  static bool windowSizeGiven() { return s_WindowSizeGiven; }
  static void SetWindowSizeGiven(bool given) { s_WindowSizeGiven = given; }
  static bool cursorVisible() { return display().cursorVisible(); }
  static void SetCursorVisible(bool visible) { display().SetCursorVisible(visible); }

  // 0 = no vsync; n = wait n vertical blanks per frame.
  static int vSyncCount() { return s_VSyncCount; }
  static void SetVSyncCount(int count);
  // -1 = the platform's default.
  static int targetFrameRate() { return s_TargetFrameRate; }
  static void SetTargetFrameRate(int rate) { s_TargetFrameRate = rate; }
  // Render every n-th frame (on-demand rendering); 1 = every frame.
  static int renderFrameInterval() { return s_RenderFrameInterval; }
  static void SetRenderFrameInterval(int interval) { s_RenderFrameInterval = interval < 1 ? 1 : interval; }
  // Resolution scale for fixed-DPI rendering.
  static float resolutionScalingFixedDPIFactor() { return s_DpiScale; }
  static void SetResolutionScalingFixedDPIFactor(float f) { s_DpiScale = f; }

  static void Reset();

 private:
  static inline int s_VSyncCount = 1;
  static inline int s_TargetFrameRate = -1;
  static inline int s_RenderFrameInterval = 1;
  static inline float s_DpiScale = 1;
  static inline bool s_WindowSizeGiven = false;
};

}  // namespace engine
