#pragma once
// The game's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"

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
  bool sdkPanel = false;  // the SDK test panel as a development overlay
};

enum class ParseStatus { Run, Help, Error };

ParseStatus ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string Usage();

}  // namespace app
