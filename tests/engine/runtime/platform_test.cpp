// Platforms: the headless one reports what it is told; the SDL one opens a real window with a GL
// context (under SDL's offscreen driver, no display server needed), fails cleanly without a
// display, and pumps OS events into the raw input state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/runtime/headless_platform.h"
#include "engine/runtime/sdl_platform.h"

namespace engine {
namespace {

TEST(HeadlessPlatformTest, OpensWithTheSettingsAndDrawsNowhere) {
  auto platform = CreateHeadlessPlatform();
  WindowSettings settings;
  settings.width = 800;
  settings.height = 600;
  settings.fullscreen = FullScreenMode::FullScreenWindow;
  settings.vsync = 0;
  std::string error;
  ASSERT_TRUE(platform->Open(settings, error)) << error;
  EXPECT_TRUE(platform->IsHeadless());
  EXPECT_TRUE(platform->Renderer().IsNull());
  EXPECT_EQ(platform->RenderSize(), Vector2Int(800, 600));
  EXPECT_EQ(platform->Fullscreen(), FullScreenMode::FullScreenWindow);
  EXPECT_EQ(platform->VSync(), 0);

  InputState input;
  platform->PollEvents(input);
  platform->Renderer().BeginFrame(platform->RenderSize(), Color::black());
  platform->Renderer().EndFrame();
  platform->Present();
  EXPECT_EQ(platform->Presents(), 1u);
  EXPECT_EQ(platform->NullDevice().FramesEnded(), 1u);
  EXPECT_FALSE(platform->QuitRequested());
  platform->RequestQuit();
  EXPECT_TRUE(platform->QuitRequested());
}

TEST(HeadlessPlatformTest, DisplayAndWindowRequestsAreKept) {
  auto platform = CreateHeadlessPlatform();
  std::string error;
  ASSERT_TRUE(platform->Open({}, error));
  DisplayInfo display;
  display.resolution = {2560, 1440, 0};  // refresh 0: unknown, as offscreen and virtual displays say
  display.dpi = 0;
  platform->SetDisplay(display);
  EXPECT_EQ(platform->Display().resolution.width, 2560);
  EXPECT_EQ(platform->Display().resolution.refreshRate, 0);

  platform->SetResolution(1024, 768, FullScreenMode::Windowed, 0);
  EXPECT_EQ(platform->RenderSize(), Vector2Int(1024, 768));
  platform->SetResolution(1920, 1080, FullScreenMode::ExclusiveFullScreen, 144);
  EXPECT_EQ(platform->Fullscreen(), FullScreenMode::ExclusiveFullScreen);
  EXPECT_EQ(platform->Display().resolution.refreshRate, 144);
  EXPECT_EQ(platform->CurrentDisplayMode().refreshRate, 144);
  platform->SetResolution(-5, 0, FullScreenMode::Windowed, 0);  // nonsense size: the size stays
  EXPECT_EQ(platform->RenderSize(), Vector2Int(1920, 1080));
  platform->SetCursorVisible(false);
  EXPECT_FALSE(platform->CursorVisible());
  platform->SetVSync(2);
  EXPECT_EQ(platform->VSync(), 2);
}

TEST(HeadlessPlatformTest, RefusesAWindowWithoutArea) {
  auto platform = CreateHeadlessPlatform();
  WindowSettings settings;
  settings.width = 0;
  std::string error;
  EXPECT_FALSE(platform->Open(settings, error));
  EXPECT_EQ(error, "Window size 0 x 720 is not usable");
}

TEST(PlatformTest, SecondsRunForward) {
  auto platform = CreateHeadlessPlatform();
  double a = platform->Seconds();
  double b = platform->Seconds();
  EXPECT_GE(a, 0.0);
  EXPECT_GE(b, a);
  EXPECT_LT(b, 60.0);  // counted from the platform's making, not from boot
}

TEST(SdlPlatformTest, NoDisplayIsAOneLineError) {
  setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
  auto platform = CreateSdlPlatform();
  std::string error;
  EXPECT_FALSE(platform->Open({}, error));
  EXPECT_EQ(error.rfind("No display available: ", 0), 0u) << error;
  EXPECT_GT(error.size(), std::string("No display available: ").size());
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // Nothing open: drawing goes to a null device, queries answer "nothing".
  EXPECT_TRUE(platform->Renderer().IsNull());
  EXPECT_EQ(platform->RenderSize(), Vector2Int(0, 0));
  InputState input;
  platform->PollEvents(input);
  platform->Present();
  platform->Close();
  unsetenv("SDL_VIDEODRIVER");
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    m_Platform = CreateSdlPlatform();
    std::string error;
    WindowSettings settings;
    settings.width = 96;
    settings.height = 64;
    settings.vsync = 0;
    if (!m_Platform->Open(settings, error)) GTEST_SKIP() << "No GL context can be made here: " << error;
  }
  void TearDown() override { m_Platform.reset(); }

  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  static void PushKey(SDL_Scancode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.keysym.scancode = key;
    e.key.repeat = repeat;
    Push(e);
  }

  std::unique_ptr<Platform> m_Platform;
  InputState m_Input;
};

TEST_F(SdlWindowTest, OpensAWindowWithAGlDevice) {
  EXPECT_FALSE(m_Platform->IsHeadless());
  EXPECT_FALSE(m_Platform->Renderer().IsNull());
  EXPECT_EQ(m_Platform->RenderSize(), Vector2Int(96, 64));
  DisplayInfo display = m_Platform->Display();
  EXPECT_GT(display.resolution.width, 0);
  EXPECT_GT(display.resolution.height, 0);
  // The offscreen driver knows no refresh rate and says 0, which stands for unknown.
  EXPECT_EQ(display.resolution.refreshRate, 0);
  EXPECT_GE(display.dpi, 0.0f);
  // The per-frame queries read the same mode and DPI without listing the modes.
  const Resolution current = m_Platform->CurrentDisplayMode();
  EXPECT_EQ(current.width, display.resolution.width);
  EXPECT_EQ(current.height, display.resolution.height);
  EXPECT_EQ(current.refreshRate, display.resolution.refreshRate);
  EXPECT_EQ(m_Platform->DisplayDpi(), display.dpi);
  // Opening again replaces the window; closing twice is harmless.
  std::string error;
  WindowSettings settings;
  settings.width = 40;
  settings.height = 30;
  ASSERT_TRUE(m_Platform->Open(settings, error)) << error;
  EXPECT_EQ(m_Platform->RenderSize(), Vector2Int(40, 30));
  m_Platform->Close();
  m_Platform->Close();
  EXPECT_TRUE(m_Platform->Renderer().IsNull());
}

TEST_F(SdlWindowTest, KeyboardMouseAndTextEventsReachTheInputState) {
  uint32_t window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  PushKey(SDL_SCANCODE_A, true);
  PushKey(SDL_SCANCODE_A, true, true);  // auto-repeat of the same key: not a new press
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = window;
  m.motion.x = 30;
  m.motion.y = 20;
  Push(m);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.windowID = window;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 31;
  b.button.y = 21;
  Push(b);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.windowID = window;
  w.wheel.preciseY = 2.0f;
  w.wheel.y = 2;
  Push(w);
  SDL_Event t{};
  t.type = SDL_TEXTINPUT;
  t.text.windowID = window;
  std::snprintf(t.text.text, sizeof t.text.text, "%s", "ok");
  Push(t);

  m_Input.BeginFrame();
  m_Platform->PollEvents(m_Input);
  EXPECT_TRUE(m_Input.GetKeyDown(Key::A));
  EXPECT_TRUE(m_Input.GetKey(Key::A));
  EXPECT_TRUE(m_Input.MousePresent());
  EXPECT_EQ(m_Input.MousePosition(), Vector2(31, 21));  // 1:1 pixels without high-DPI scaling
  EXPECT_TRUE(m_Input.GetMouseButtonDown(MouseButton::Right));
  EXPECT_EQ(m_Input.MouseScrollDelta(), Vector2(0, 2));
  EXPECT_EQ(m_Input.Text(), "ok");

  PushKey(SDL_SCANCODE_A, false);
  m_Input.BeginFrame();
  m_Platform->PollEvents(m_Input);
  EXPECT_TRUE(m_Input.GetKeyUp(Key::A));
  EXPECT_FALSE(m_Input.GetKey(Key::A));
  EXPECT_TRUE(m_Input.GetMouseButton(MouseButton::Right));  // still held
  EXPECT_FALSE(m_Platform->QuitRequested());
}

TEST_F(SdlWindowTest, ClosingTheWindowRequestsQuit) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(e);
  m_Platform->PollEvents(m_Input);
  EXPECT_TRUE(m_Platform->QuitRequested());
}

TEST_F(SdlWindowTest, ControllersAreOpenedWhenAddedAndClosedWhenRemoved) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "SDL has no game-controller support here";
  // A virtual pad laid out like a standard controller: SDL maps it as one.
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  // SDL drops pad input while none of the program's windows has the focus, and an offscreen
  // window never gets it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  m_Input.BeginFrame();
  m_Platform->PollEvents(m_Input);
  ASSERT_EQ(m_Input.Gamepads().size(), 1u);
  const Gamepad pad = m_Input.Gamepads()[0];
  EXPECT_TRUE(pad.connectedThisFrame);
  EXPECT_FALSE(pad.name.empty());

  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad.id);
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up, in SDL's y-down
  m_Input.BeginFrame();
  m_Platform->PollEvents(m_Input);
  const Gamepad* live = m_Input.FindGamepad(pad.id);
  ASSERT_NE(live, nullptr);
  EXPECT_TRUE(live->GetButtonDown(GamepadButton::South));
  EXPECT_NEAR(live->GetAxis(GamepadAxis::LeftY), 1.0f, 1e-4);  // up is positive for the game

  SDL_JoystickDetachVirtual(device);
  m_Input.BeginFrame();
  m_Platform->PollEvents(m_Input);
  live = m_Input.FindGamepad(pad.id);
  ASSERT_NE(live, nullptr);
  EXPECT_FALSE(live->connected);
  EXPECT_TRUE(live->GetButtonUp(GamepadButton::South));
  m_Input.BeginFrame();
  EXPECT_TRUE(m_Input.Gamepads().empty());
}

}  // namespace
}  // namespace engine
