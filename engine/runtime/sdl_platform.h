#pragma once
// SdlPlatform: a real window with an OpenGL 3.3 core context through SDL2, its events pumped
// into the raw input state, game controllers opened as they are plugged in and closed as they go.
// SDL is started in Open and stopped in Close (only the parts this platform started).

#include <memory>
#include <utility>
#include <vector>

#include "engine/render/gl_render_device.h"
#include "engine/render/null_render_device.h"
#include "engine/runtime/platform.h"

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace engine {

class SdlPlatform final : public Platform {
 public:
  SdlPlatform() = default;
  ~SdlPlatform() override;

  bool Open(const WindowSettings& settings, std::string& error) override;
  void Close() override;
  void PollEvents(InputState& input) override;
  bool QuitRequested() const override { return m_QuitRequested; }
  RenderDevice& Renderer() override;
  void Present() override;
  bool IsHeadless() const override { return false; }

  DisplayInfo Display() const override;
  Resolution CurrentDisplayMode() const override;
  float DisplayDpi() const override;
  Vector2Int RenderSize() const override;
  float PixelScale() const override;
  void SetVSync(int count) override;
  int VSync() const override { return m_VSync; }
  void SetFullscreen(FullScreenMode mode) override;
  FullScreenMode Fullscreen() const override { return m_Fullscreen; }
  void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) override;
  void SetCursorVisible(bool visible) override;
  bool CursorVisible() const override { return m_CursorVisible; }

 private:
  void HandleEvent(const SDL_Event& event, InputState& input);
  void AddController(int deviceIndex, InputState& input);
  void RemoveController(int32_t instanceId, InputState& input);
  // The display the window is on (the first without a window); -1 before video starts.
  int DisplayIndex() const;

  uint32_t m_Subsystems = 0;  // what Open started, for Close to stop
  SDL_Window* m_Window = nullptr;
  void* m_Context = nullptr;
  std::unique_ptr<GlRenderDevice> m_Device;
  NullRenderDevice m_Closed;  // what Renderer() gives while no window is open
  std::vector<std::pair<int32_t, _SDL_GameController*>> m_Controllers;
  bool m_QuitRequested = false;
  int m_VSync = 1;
  FullScreenMode m_Fullscreen = FullScreenMode::Windowed;
  bool m_CursorVisible = true;
};

}  // namespace engine
