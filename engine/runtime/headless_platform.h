#pragma once
// HeadlessPlatform: no window and no OS events; draws into a NullRenderDevice and reports a fake
// display whose values tests set. Window requests (size, full screen, vsync, cursor) are kept
// and reported back, as a real window would.

#include "engine/render/null_render_device.h"
#include "engine/runtime/platform.h"

namespace engine {

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  bool Open(const WindowSettings& settings, std::string& error) override;
  void Close() override;
  void PollEvents(InputState& input) override;
  bool QuitRequested() const override { return m_QuitRequested; }
  RenderDevice& Renderer() override { return m_Device; }
  void Present() override { ++m_Presents; }
  bool IsHeadless() const override { return true; }

  DisplayInfo Display() const override { return m_Display; }
  Resolution CurrentDisplayMode() const override { return m_Display.resolution; }
  float DisplayDpi() const override { return m_Display.dpi; }
  Vector2Int RenderSize() const override { return m_RenderSize; }
  void SetVSync(int count) override { m_VSync = count; }
  int VSync() const override { return m_VSync; }
  void SetFullscreen(FullScreenMode mode) override { m_Fullscreen = mode; }
  FullScreenMode Fullscreen() const override { return m_Fullscreen; }
  void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) override;
  void SetCursorVisible(bool visible) override { m_CursorVisible = visible; }
  bool CursorVisible() const override { return m_CursorVisible; }

  // --- For tests and headless runs ---
  NullRenderDevice& NullDevice() { return m_Device; }
  void SetDisplay(const DisplayInfo& display) { m_Display = display; }
  void SetRenderSize(Vector2Int size) { m_RenderSize = size; }
  // As if the user closed the window.
  void RequestQuit() { m_QuitRequested = true; }
  bool IsOpen() const { return m_Open; }
  uint64_t Presents() const { return m_Presents; }
  uint64_t Polls() const { return m_Polls; }

 private:
  NullRenderDevice m_Device;
  DisplayInfo m_Display;
  Vector2Int m_RenderSize{1280, 720};
  FullScreenMode m_Fullscreen = FullScreenMode::Windowed;
  int m_VSync = 1;
  bool m_CursorVisible = true;
  bool m_QuitRequested = false;
  bool m_Open = false;
  uint64_t m_Presents = 0;
  uint64_t m_Polls = 0;
};

}  // namespace engine
