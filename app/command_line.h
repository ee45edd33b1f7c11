#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/math/vector2.h"

namespace app {

struct AppOptions {
  std::string dataDir;
  bool headless = false;
  std::optional<uint64_t> frames;
  std::optional<float> fixedDt;
  std::string screenshot;
  engine::LogLevel logLevel = engine::LogLevel::Info;
  std::string level;  // start this level directly
  std::string platform;  // pretend to be this platform ("android")
  std::string inputScript;
  int width = 1280;
  int height = 720;
  // --size was given: the window keeps that size, over the one the settings hold, and it is not
  // saved as the player's (a size chosen in the settings during the run is).
  bool sizeGiven = false;
  // Headless runs: the display the platform reports, its usable area the same (tests; none: the
  // headless platform's own).
  std::optional<engine::Vector2Int> headlessDisplay;
  bool sdkPanel = false;  // the SDK test panel as a development overlay
};

enum class ParseStatus { Run, Help, Error };

ParseStatus ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string Usage();

}  // namespace app
