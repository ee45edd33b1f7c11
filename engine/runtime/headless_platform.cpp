/*
 * Stands in for a window by keeping state only: Open checks and copies the requested settings,
 * later requests overwrite them, and the getters in the header report them back.
 */
#include "engine/runtime/headless_platform.h"

#include "engine/base/format.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform() {
  // A common desktop display; tests change it to what they need (refresh 0 = unknown).
  m_Display.resolution = {1920, 1080, 60};
  m_Display.dpi = 96;
  m_Display.modes = {{1920, 1080, 60}, {1280, 720, 60}};
  m_Display.usable = {1920, 1080};
}

HeadlessPlatform::~HeadlessPlatform() { Close(); }

bool HeadlessPlatform::Open(const WindowSettings& settings, std::string& error) {
  if (settings.width <= 0 || settings.height <= 0) {
    error = Format("Window size {0} x {1} is not usable", settings.width, settings.height);
    return false;
  }
  m_RenderSize = {settings.width, settings.height};
  m_Fullscreen = settings.fullscreen;
  m_VSync = settings.vsync;
  // Clearing an earlier quit request lets the same object be opened again after RequestQuit.
  m_QuitRequested = false;
  m_Open = true;
  return true;
}

void HeadlessPlatform::Close() { m_Open = false; }

void HeadlessPlatform::PollEvents(InputState&) { ++m_Polls; }

void HeadlessPlatform::SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
  if (width > 0 && height > 0) m_RenderSize = {width, height};
  m_Fullscreen = mode;
  // The display's own rate changes only in exclusive full screen: asking for 144 while windowed
  // leaves 60 in place, as does a rate of zero or less.
  if (refreshRate > 0 && mode == FullScreenMode::ExclusiveFullScreen) m_Display.resolution.refreshRate = refreshRate;
}

std::unique_ptr<HeadlessPlatform> CreateHeadlessPlatform() { return std::make_unique<HeadlessPlatform>(); }

}  // namespace engine
