#pragma once
// Platform: the window, its GL context and the OS event pump behind one interface, with a real
// backend (SDL2 + OpenGL) and a headless one (no window, null drawing, a display that reports
// whatever it is told). The app picks one; the frame driver only talks to this.

#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/math/vector2.h"
#include "engine/render/render_device.h"
#include "engine/runtime/screen.h"

namespace engine {

struct WindowSettings {
  std::string title = "Paper Fold";
  int width = 1280;
  int height = 720;
  FullScreenMode fullscreen = FullScreenMode::Windowed;
  int vsync = 1;  // vertical blanks to wait per frame; 0 none, -1 adaptive where the driver has it
};

struct DisplayInfo {
  Resolution resolution;  // the display's current mode; refreshRate 0 means unknown
  float dpi = 0;  // 0 means unknown
  std::vector<Resolution> modes;  // full-screen modes the display offers, largest first
  // What a window may cover of the display (less its panels and docks); 0 x 0 means unknown.
  Vector2Int usable;
};

class Platform {
 public:
  Platform();
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Makes the window and its drawing context. On failure returns false with a one-line reason.
  virtual bool Open(const WindowSettings& settings, std::string& error) = 0;
  // Safe to call twice, and called by the destructor of each backend.
  virtual void Close() = 0;
  // Pumps the OS events of this frame into `input` (call input.BeginFrame() first). A request to
  // close the window sets QuitRequested().
  virtual void PollEvents(InputState& input) = 0;
  virtual bool QuitRequested() const = 0;
  // Valid between Open and Close.
  virtual RenderDevice& Renderer() = 0;
  // Shows the frame the renderer finished.
  virtual void Present() = 0;
  virtual bool IsHeadless() const = 0;

  // Seconds on a monotonic clock since the platform was made.
  virtual double Seconds() const;

  virtual DisplayInfo Display() const = 0;
  // Display().resolution and Display().dpi without listing the modes (which allocates): these are
  // read every frame.
  virtual Resolution CurrentDisplayMode() const { return Display().resolution; }
  virtual float DisplayDpi() const { return Display().dpi; }
  // The drawable size of the window in pixels (what BeginFrame takes).
  virtual Vector2Int RenderSize() const = 0;
  // The scale from window (mouse) coordinates to render pixels, above 1 on high-DPI screens.
  virtual float PixelScale() const { return 1.0f; }
  virtual void SetVSync(int count) = 0;
  virtual int VSync() const = 0;
  virtual void SetFullscreen(FullScreenMode mode) = 0;
  virtual FullScreenMode Fullscreen() const = 0;
  // Windowed: the window's size; full screen: the display mode closest to it (refresh 0 = any).
  virtual void SetResolution(int width, int height, FullScreenMode mode, int refreshRate) = 0;
  virtual void SetCursorVisible(bool visible) = 0;
  virtual bool CursorVisible() const = 0;

 private:
  double m_StartSeconds;
};

class HeadlessPlatform;
std::unique_ptr<HeadlessPlatform> CreateHeadlessPlatform();
std::unique_ptr<Platform> CreateSdlPlatform();

}  // namespace engine
