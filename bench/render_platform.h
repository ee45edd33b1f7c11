#pragma once
// The offscreen SDL window every GL benchmark of a render program shares (SDL's offscreen
// driver needs no display); null, with a note on stderr, where no GL context can be made.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/runtime/sdl_platform.h"

namespace bench {

inline engine::Platform* OffscreenGlPlatform(engine::Vector2Int size, const char* title) {
  static std::unique_ptr<engine::Platform> s_Platform = [&] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    auto platform = engine::CreateSdlPlatform();
    engine::WindowSettings settings;
    settings.title = title;
    settings.width = size.x;
    settings.height = size.y;
    settings.vsync = 0;
    std::string error;
    if (!platform->Open(settings, error)) {
      std::fprintf(stderr, "GL benchmarks skipped: %s\n", error.c_str());
      return std::unique_ptr<engine::Platform>();
    }
    return platform;
  }();
  return s_Platform.get();
}

}  // namespace bench
