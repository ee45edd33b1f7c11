#pragma once
// An SDL window of the given size with a GL 3.3 core device, made with SDL's offscreen driver
// (Mesa's software GL needs no display server), for the tests that check pictures.

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/runtime/sdl_platform.h"

namespace engine::test {

// Null, with the reason in `error`, where no GL context can be made.
inline std::unique_ptr<Platform> OpenOffscreenGl(int width, int height, const char* title, std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::unique_ptr<Platform> platform = CreateSdlPlatform();
  WindowSettings settings;
  settings.title = title;
  settings.width = width;
  settings.height = height;
  settings.vsync = 0;
  if (!platform->Open(settings, error)) return nullptr;
  return platform;
}

}  // namespace engine::test
