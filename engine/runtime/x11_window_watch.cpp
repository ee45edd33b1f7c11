#include "engine/runtime/x11_window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace engine::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

XErrorHandler s_Previous = nullptr;
bool s_Watching = false;
bool s_Lost = false;
XID s_Window = 0;
Display* s_Display = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  // Once the window is gone, whatever still names it (drawing, the swap, its own destruction) fails.
  if (s_Lost || error->resourceid == s_Window) {
    s_Lost = true;
    return 0;
  }
  return s_Previous ? s_Previous(display, error) : 0;
}

}  // namespace

void WatchWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  s_Window = info.info.x11.window;
  s_Display = info.info.x11.display;
  s_Lost = false;
  if (!s_Watching) s_Previous = XSetErrorHandler(&OnError);
  s_Watching = true;
}

bool WindowLost() { return s_Lost; }

void StopWatching() {
  if (!s_Watching) return;
  // The window's own destruction fails too when it was lost, and its answer comes later: taken here.
  if (s_Display) XSync(s_Display, False);
  XSetErrorHandler(s_Previous);
  s_Previous = nullptr;
  s_Watching = false;
  s_Window = 0;
  s_Display = nullptr;
}

#else

void WatchWindow(SDL_Window*) {}
bool WindowLost() { return false; }
void StopWatching() {}

#endif

}  // namespace engine::x11
