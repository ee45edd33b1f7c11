#pragma once
// PlatformDisplay: the display settings the game sees, served by the running platform's window.

#include "engine/runtime/platform.h"
#include "engine/runtime/screen.h"

namespace engine {

class PlatformDisplay final : public DisplaySettings {
 public:
  explicit PlatformDisplay(Platform& platform) : m_Platform(platform) {}

  Vector2Int renderSize() const override { return m_Platform.RenderSize(); }
  Resolution currentResolution() const override { return m_Platform.CurrentDisplayMode(); }
  FullScreenMode fullScreenMode() const override { return m_Platform.Fullscreen(); }
  void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) override {
    m_Platform.SetResolution(width, height, mode, refreshRate);
  }
  // 0 when the platform cannot tell; the game decides what an unknown DPI means.
  float dpi() const override { return m_Platform.DisplayDpi(); }
  void SetCursorVisible(bool visible) override { m_Platform.SetCursorVisible(visible); }
  bool cursorVisible() const override { return m_Platform.CursorVisible(); }
  void ApplyVSync(int count) override { m_Platform.SetVSync(count); }
  std::vector<Resolution> displayModes() const override { return m_Platform.Display().modes; }
  Vector2Int usableSize() const override { return m_Platform.Display().usable; }

 private:
  Platform& m_Platform;
};

}  // namespace engine
