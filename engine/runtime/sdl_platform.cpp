/*
 * Runs the game's window on SDL2 with an OpenGL 3.3 core context. Open starts video and
 * controllers, then makes the window, the context and the render device, each of these three
 * needing the one before; when one fails, Close undoes what was made so far. PollEvents drains
 * SDL's queue into the InputState, translating codes, coordinates and axis directions on the way,
 * and Present swaps the buffers. The window, context and device are shared by nearly all methods,
 * which check for null before using them.
 */
#include "engine/runtime/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/render/driver_allocations.h"
#include "engine/runtime/application.h"
#include "engine/runtime/x11_window_watch.h"

namespace engine {

namespace {

// A type without a case here becomes Unknown; the pad is still connected, only its label is less
// exact.
GamepadType ToGamepadType(SDL_GameControllerType t) {
  switch (t) {
    case SDL_CONTROLLER_TYPE_XBOX360: return GamepadType::Xbox360;
    case SDL_CONTROLLER_TYPE_XBOXONE: return GamepadType::XboxOne;
    case SDL_CONTROLLER_TYPE_PS3: return GamepadType::PS3;
    case SDL_CONTROLLER_TYPE_PS4: return GamepadType::PS4;
    case SDL_CONTROLLER_TYPE_PS5: return GamepadType::PS5;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO: return GamepadType::SwitchPro;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT: return GamepadType::SwitchJoyConLeft;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT: return GamepadType::SwitchJoyConRight;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return GamepadType::SwitchJoyConPair;
    case SDL_CONTROLLER_TYPE_VIRTUAL: return GamepadType::Virtual;
    case SDL_CONTROLLER_TYPE_AMAZON_LUNA: return GamepadType::AmazonLuna;
    case SDL_CONTROLLER_TYPE_GOOGLE_STADIA: return GamepadType::GoogleStadia;
    case SDL_CONTROLLER_TYPE_NVIDIA_SHIELD: return GamepadType::NvidiaShield;
    default: return GamepadType::Unknown;
  }
}

// Returns false and leaves `out` unset for buttons beyond these five, so the caller must not read
// it then.
bool ToMouseButton(uint8_t sdlButton, MouseButton& out) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
    case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
    case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
    case SDL_BUTTON_X1: out = MouseButton::Back; return true;
    case SDL_BUTTON_X2: out = MouseButton::Forward; return true;
    default: return false;
  }
}

// SDL's sticks are y-down; the game's are y-up.
float ToAxisValue(GamepadAxis axis, int16_t raw) {
  // The raw range is lopsided: -32768 / 32767 is slightly below -1, which the clamp corrects. A
  // LeftY of 32767, the stick pulled fully down, becomes 1 here and is returned as -1.
  float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
  return axis == GamepadAxis::LeftY || axis == GamepadAxis::RightY ? -v : v;
}

uint32_t FullscreenFlags(FullScreenMode mode) {
  switch (mode) {
    case FullScreenMode::ExclusiveFullScreen: return SDL_WINDOW_FULLSCREEN;
    case FullScreenMode::FullScreenWindow: return SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Windowed and MaximizedWindow both end here: maximizing is not a full-screen state, so Open
    // and SetFullscreen request it separately.
    default: return 0;
  }
}

// One id for a finger across every touch device.
int64_t FingerId(SDL_TouchID touch, SDL_FingerID finger) {
  // Finger 2 of device 1 gives 0x100000002 and finger 2 of device 3 gives 0x300000002, so equal
  // finger numbers on two devices stay apart.
  return static_cast<int64_t>((static_cast<uint64_t>(touch) << 32) ^ static_cast<uint64_t>(finger));
}

// A variable set to an empty string counts as not set.
bool HasEnv(const char* name) {
  const char* value = SDL_getenv(name);
  return value && *value;
}

// Starts SDL's video on a driver that shows a window. Left to itself SDL falls back on drivers that
// draw nowhere (offscreen, dummy), and the game would play where nobody can see it; those serve
// only when asked for by name (SDL_VIDEODRIVER). Wayland is not tried where it has no socket to
// find (neither WAYLAND_DISPLAY nor XDG_RUNTIME_DIR), which its library would only complain about.
bool InitVideo(std::string& error) {
  constexpr uint32_t kVideo = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  // A driver asked for by name is the only one tried: if it fails, the error is returned rather
  // than moving on to another.
  if (HasEnv("SDL_VIDEODRIVER")) {
    if (SDL_InitSubSystem(kVideo) == 0) return true;
    error = std::string("No display available: ") + SDL_GetError();
    return false;
  }
  // The reason to report at the end. A missing DISPLAY takes precedence; otherwise the first
  // failing driver's message stays, since the loop writes only into an empty string.
  std::string why = HasEnv("DISPLAY") ? "" : "DISPLAY is not set";
  for (int i = 0, n = SDL_GetNumVideoDrivers(); i < n; ++i) {
    const std::string name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (name == "wayland" && !HasEnv("WAYLAND_DISPLAY") && !HasEnv("XDG_RUNTIME_DIR")) continue;
    // The hint limits SDL to this one driver for the attempt. It is reset straight after, so it
    // does not stay in force for a later start.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, name.c_str());
    const bool started = SDL_InitSubSystem(kVideo) == 0;
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started) return true;
    if (why.empty()) why = SDL_GetError();
  }
  error = "No display available: " + (why.empty() ? std::string("no video driver") : why) +
          "; run with --headless to play without a window";
  return false;
}

}  // namespace

SdlPlatform::~SdlPlatform() { Close(); }

bool SdlPlatform::Open(const WindowSettings& settings, std::string& error) {
  // Reopening starts from nothing: what an earlier Open made is released first.
  Close();
  m_QuitRequested = false;
  // Touches are touches and the mouse is the mouse: no made-up events from one for the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (!InitVideo(error)) return false;
  // Records what was started, so that Close quits these subsystems and no others. SDL counts the
  // starts of each subsystem, and each start needs one matching quit.
  m_Subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    m_Subsystems |= SDL_INIT_GAMECONTROLLER;
  } else {
    // Not fatal: the game goes on with keyboard, mouse and touch, and m_Subsystems leaves
    // controllers out so that Close does not quit them.
    Log::Warning("Game controllers are not available: {0}", SDL_GetError());
  }

  // SDL reads these attributes when it creates the window and the context, so they must all be set
  // before that.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  // With a stencil the device draws straight into the window (masks need one); a window without
  // one is drawn offscreen and copied.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  uint32_t flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | FullscreenFlags(settings.fullscreen);
  if (settings.fullscreen == FullScreenMode::MaximizedWindow) flags |= SDL_WINDOW_MAXIMIZED;
  {
    DriverAllocations quiet;
    m_Window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!m_Window) {
      // No window with a stencil here: one without is drawn offscreen.
      SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
      m_Window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(settings.width, 1), std::max(settings.height, 1), flags);
    }
  }
  if (!m_Window) {
    // The message is taken before Close, whose own SDL calls could replace SDL's last error.
    error = std::string("Could not create the window: ") + SDL_GetError();
    Close();
    return false;
  }
  x11::WatchWindow(m_Window);
  {
    DriverAllocations quiet;
    m_Context = SDL_GL_CreateContext(m_Window);
  }
  if (!m_Context) {
    error = std::string("Could not create an OpenGL 3.3 core context: ") + SDL_GetError();
    Close();
    return false;
  }
  // GL calls act on the context that is current on this thread, so this comes before both the swap
  // interval and the device.
  SDL_GL_MakeCurrent(m_Window, m_Context);
  m_Fullscreen = settings.fullscreen;
  // Only possible now: without a context SetVSync just stores the count.
  SetVSync(settings.vsync);

  std::string reason;
  m_Device = GlRenderDevice::Create(reason);
  if (!m_Device) {
    error = "Could not set up drawing: " + reason;
    Close();
    return false;
  }
  return true;
}

// Takes things down in the reverse of Open's order and clears each handle as it goes. A second
// call, or one after an Open that failed halfway, therefore skips what is not there.
void SdlPlatform::Close() {
  m_Device.reset();  // while its context is still current
  // Controllers must be closed while their subsystem is still running; it is quit further down.
  for (auto& [id, controller] : m_Controllers) SDL_GameControllerClose(controller);
  m_Controllers.clear();
  if (m_Context) SDL_GL_DeleteContext(m_Context);
  m_Context = nullptr;
  if (m_Window) SDL_DestroyWindow(m_Window);
  m_Window = nullptr;
  x11::StopWatching();
  if (m_Subsystems) {
    SDL_QuitSubSystem(m_Subsystems);
    m_Subsystems = 0;
    // Other parts of the program (sound) may still use SDL; it stops when the last part does.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }
}

RenderDevice& SdlPlatform::Renderer() {
  // Before a successful Open and after Close the caller gets m_Closed instead. A reference to the
  // real device must not be kept past Close, which destroys it.
  if (m_Device) return *m_Device;
  return m_Closed;
}

void SdlPlatform::Present() {
  if (!m_Window) return;
  SDL_GL_SwapWindow(m_Window);
  // Comes after the swap, so the device hears of a frame only once it has been handed to the
  // window.
  if (m_Device) m_Device->FramePresented();
}

void SdlPlatform::PollEvents(InputState& input) {
  if (!m_Window) return;
  input.SetMousePresent(true);  // a desktop always has a pointer
  // The whole queue is drained in order of arrival, so a press and a release within one frame both
  // reach the InputState.
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event, input);
  // Destroyed by another program: the game ends as on a close.
  if (x11::WindowLost() && !m_QuitRequested) {
    // The test of m_QuitRequested above keeps this message from repeating on every later poll.
    Log::Info("The window was destroyed from outside the game; shutting down");
    m_QuitRequested = true;
  }
}

void SdlPlatform::HandleEvent(const SDL_Event& e, InputState& input) {
  // SDL gives mouse positions in window coordinates, while the InputState is fed render pixels.
  // For a window 1280 wide drawn at 2560 pixels the scale is 2, so x = 100 becomes 200.
  const float scale = PixelScale();
  switch (e.type) {
    case SDL_QUIT: m_QuitRequested = true; break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) m_QuitRequested = true;
      // Keys let go of while another window had the focus never send their release here.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input.ReleaseAll();
        Application::SetFocused(false);
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetFocused(true);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat of a held key is no new press. Repeated characters still arrive for text
      // fields, through SDL_TEXTINPUT.
      if (e.key.repeat) break;
      // The cast relies on Key using SDL's scancode numbers. 0 is SDL's unknown key, and codes
      // from kKeyCount up have no place in the game's range.
      if (e.key.keysym.scancode > 0 && e.key.keysym.scancode < kKeyCount) {
        input.SetKey(static_cast<Key>(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      }
      break;
    case SDL_TEXTINPUT: input.AddText(e.text.text); break;
    case SDL_MOUSEMOTION:
      // Mouse events that SDL made from a touch are dropped, since the finger events below already
      // report that touch.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.SetMousePosition({float(e.motion.x) * scale, float(e.motion.y) * scale});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button;
      if (e.button.which == SDL_TOUCH_MOUSEID || !ToMouseButton(e.button.button, button)) break;
      // The position goes first, so the button change is seen where the click happened even if no
      // motion event came before it.
      input.SetMousePosition({float(e.button.x) * scale, float(e.button.y) * scale});
      input.SetMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // With natural scrolling SDL marks the values as flipped; multiplying by -1 undoes it, so a
      // y of 1.5 becomes -1.5.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input.AddScroll(Vector2{e.wheel.preciseX, e.wheel.preciseY} * flip);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions of the window: x = 0.25 on a drawable 1920 pixels
      // wide becomes 480.
      Vector2Int size = RenderSize();
      TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      TouchType type = SDL_GetTouchDeviceType(e.tfinger.touchId) == SDL_TOUCH_DEVICE_DIRECT ? TouchType::Direct
                                                                                            : TouchType::Indirect;
      input.SetTouch(FingerId(e.tfinger.touchId, e.tfinger.fingerId), phase,
                     {e.tfinger.x * float(size.x), e.tfinger.y * float(size.y)}, type);
      break;
    }
    // The two `which` fields differ: here it is a device index, good only for opening the pad,
    // while on removal and in the button and axis events it is the instance id.
    case SDL_CONTROLLERDEVICEADDED: AddController(e.cdevice.which, input); break;
    case SDL_CONTROLLERDEVICEREMOVED: RemoveController(e.cdevice.which, input); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Buttons beyond the game's own range are dropped; the cast relies on GamepadButton
      // following SDL's numbering.
      if (e.cbutton.button < kGamepadButtonCount) {
        input.SetGamepadButton(e.cbutton.which, static_cast<GamepadButton>(e.cbutton.button),
                               e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < kGamepadAxisCount) {
        auto axis = static_cast<GamepadAxis>(e.caxis.axis);
        input.SetGamepadAxis(e.caxis.which, axis, ToAxisValue(axis, e.caxis.value));
      }
      break;
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
      // Motion counts as touching, so only the UP event lifts the finger. The position stays in
      // SDL's fractions of the pad, with no scaling to pixels.
      input.SetGamepadTouchpad(e.ctouchpad.which, e.ctouchpad.finger, e.type != SDL_CONTROLLERTOUCHPADUP,
                               {e.ctouchpad.x, e.ctouchpad.y});
      break;
    default: break;
  }
}

void SdlPlatform::AddController(int deviceIndex, InputState& input) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (!controller) {
    Log::Warning("Game controller {0} could not be opened: {1}", deviceIndex, SDL_GetError());
    return;
  }
  // Device indices shift as pads come and go. The instance id stays the same for as long as the
  // pad is connected, so it serves as the key.
  int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  for (auto& [known, c] : m_Controllers) {
    if (known == id) {  // told twice (at start-up SDL announces pads already plugged in)
      // SDL counts how often a controller is opened, so this balances the extra open above and
      // leaves the stored handle working.
      SDL_GameControllerClose(controller);
      return;
    }
  }
  m_Controllers.emplace_back(id, controller);
  const char* name = SDL_GameControllerName(controller);
  // SDL returns null for a pad whose name it does not know, hence the generic name.
  input.ConnectGamepad(id, name ? name : "Game Controller", ToGamepadType(SDL_GameControllerGetType(controller)),
                       SDL_GameControllerGetVendor(controller), SDL_GameControllerGetProduct(controller));
}

void SdlPlatform::RemoveController(int32_t instanceId, InputState& input) {
  for (size_t i = 0; i < m_Controllers.size(); ++i) {
    if (m_Controllers[i].first != instanceId) continue;
    SDL_GameControllerClose(m_Controllers[i].second);
    m_Controllers.erase(m_Controllers.begin() + static_cast<std::ptrdiff_t>(i));
    // AddController keeps the ids unique, so there is no second match to look for after the erase.
    break;
  }
  // Runs even if the id was not in the list, for example when the pad could not be opened.
  input.DisconnectGamepad(instanceId);
}

int SdlPlatform::DisplayIndex() const {
  // -1 tells the callers that video is not running and SDL cannot be asked about displays. Without
  // a window, or when the window's display cannot be found, display 0 answers.
  if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO)) return -1;
  return m_Window ? std::max(SDL_GetWindowDisplayIndex(m_Window), 0) : 0;
}

Resolution SdlPlatform::CurrentDisplayMode() const {
  const int index = DisplayIndex();
  SDL_DisplayMode mode;
  // On failure the result is all zeros, and a refresh rate of 0 reads as unknown.
  if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return {};
  return {mode.w, mode.h, mode.refresh_rate};
}

float SdlPlatform::DisplayDpi() const {
  const int index = DisplayIndex();
  float ddpi = 0;
  // Zero, negative, infinite and NaN values all become 0, so callers have a single value to test
  // for unknown.
  if (index < 0 || SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) != 0 || !std::isfinite(ddpi) || ddpi <= 0)
    return 0;
  return ddpi;
}

DisplayInfo SdlPlatform::Display() const {
  DisplayInfo info;
  const int index = DisplayIndex();
  if (index < 0) return info;
  info.resolution = CurrentDisplayMode();
  info.dpi = DisplayDpi();
  // The desktop less its panels; where the window manager does not say, the whole display.
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(index, &usable) == 0 && usable.w > 0 && usable.h > 0)
    info.usable = {usable.w, usable.h};
  else
    info.usable = {info.resolution.width, info.resolution.height};
  SDL_DisplayMode mode;
  for (int i = 0, n = SDL_GetNumDisplayModes(index); i < n; ++i) {
    // SDL lists the modes largest first, which is the order DisplayInfo promises, so they are not
    // sorted here. A mode that cannot be read is left out.
    if (SDL_GetDisplayMode(index, i, &mode) == 0) info.modes.push_back({mode.w, mode.h, mode.refresh_rate});
  }
  return info;
}

Vector2Int SdlPlatform::RenderSize() const {
  if (!m_Window) return {};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(m_Window, &w, &h);
  return {w, h};
}

float SdlPlatform::PixelScale() const {
  if (!m_Window) return 1.0f;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(m_Window, &ww, &wh);
  Vector2Int drawable = RenderSize();
  // A drawable 1920 wide in a window 1280 wide gives 1.5. Only the widths are compared, and a
  // width of 0 gives 1 rather than a division by zero or a scale of 0.
  return ww > 0 && drawable.x > 0 ? float(drawable.x) / float(ww) : 1.0f;
}

void SdlPlatform::SetVSync(int count) {
  // Keeps the count that was asked for, even when the driver ends up on the fallback below.
  m_VSync = count;
  if (!m_Context) return;
  // Adaptive and multi-blank waits are not everywhere; fall back to every blank.
  if (SDL_GL_SetSwapInterval(count) != 0 && count != 0 && SDL_GL_SetSwapInterval(1) != 0) {
    Log::Warning("Vsync {0} is not available: {1}", count, SDL_GetError());
  }
}

void SdlPlatform::SetFullscreen(FullScreenMode mode) {
  m_Fullscreen = mode;
  if (!m_Window) return;
  if (SDL_SetWindowFullscreen(m_Window, FullscreenFlags(mode)) != 0) {
    Log::Warning("Full-screen mode could not be changed: {0}", SDL_GetError());
  }
  // FullscreenFlags gives 0 for both window modes, so the call above only leaves full screen;
  // maximizing or restoring has to follow as its own step.
  if (mode == FullScreenMode::MaximizedWindow) SDL_MaximizeWindow(m_Window);
  if (mode == FullScreenMode::Windowed) SDL_RestoreWindow(m_Window);
}

void SdlPlatform::SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
  if (!m_Window || width <= 0 || height <= 0) return;
  if (mode == FullScreenMode::ExclusiveFullScreen) {
    SDL_DisplayMode want{};
    want.w = width;
    want.h = height;
    // A rate of 0 lets SDL pick the refresh rate; negative values are treated the same.
    want.refresh_rate = std::max(refreshRate, 0);
    SDL_DisplayMode closest;
    int index = std::max(SDL_GetWindowDisplayIndex(m_Window), 0);
    // Must come before SetFullscreen, which then enters full screen in the chosen mode. If SDL
    // finds no fitting mode, the window keeps the one it had.
    if (SDL_GetClosestDisplayMode(index, &want, &closest)) SDL_SetWindowDisplayMode(m_Window, &closest);
  }
  SetFullscreen(mode);
  // Comes after SetFullscreen, which has left full screen and undone maximizing, so the size is
  // applied to an ordinary window.
  if (mode == FullScreenMode::Windowed) SDL_SetWindowSize(m_Window, width, height);
}

void SdlPlatform::SetCursorVisible(bool visible) {
  m_CursorVisible = visible;
  if (m_Window) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

std::unique_ptr<Platform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace engine
