#pragma once
// Watches the X window the SDL platform opened. Another X client may destroy it (a window manager
// gone wrong, xkill's kin); every request on it then fails, and Xlib's own error handler would print
// each failure and end the process. The watch takes those failures instead and reports the window
// lost, which the platform treats as a close. A no-op on every video driver but X11.

struct SDL_Window;

namespace engine::x11 {

void WatchWindow(SDL_Window* window);
// True once a request on the watched window failed because the window is gone.
bool WindowLost();
// Gives the error handling back to what it was (after the window is closed).
void StopWatching();

}  // namespace engine::x11
