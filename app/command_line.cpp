/*
 * Turns the argument list into an AppOptions in one pass from front to back, writing each setting
 * as it is met, so a repeated value option keeps its last value. The pass ends early at a help
 * request or at the first error, with the message in `error` and the earlier settings already in
 * `out`. Options that need a number go through the two strict parsers, which accept a string only
 * when the whole of it is the number.
 */
#include "app/command_line.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {
// from_chars skips no spaces and takes no plus sign, and a minus is no part of an unsigned number.
// The end check turns away "12x", while an empty string or a value too big for 64 bits comes back
// as an error code.
bool ParseUnsigned(const std::string& s, uint64_t& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
// stof throws on text with no number or one out of range, hence the catch. For "0.5s" it uses 3 of
// 4 characters, so the length test fails; "inf" and "nan" do parse and are stopped by isfinite.
bool ParsePositiveFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && std::isfinite(out) && out > 0;
  } catch (...) {
    return false;
  }
}
}  // namespace

std::string Usage() {
  return "Usage: game [options]\n"
         "  --data DIR           the data folder (default: the one the build points at)\n"
         "  --headless           no window, no sound: null backends\n"
         "  --frames N           run N frames, then shut down\n"
         "  --fixed-dt SECONDS   step every frame by this much time\n"
         "  --screenshot FILE    write the last frame to FILE.png (needs a window)\n"
         "  --log-level LEVEL    debug, info, warning, error or none\n"
         "  --level NAME         start the named level directly\n"
         "  --platform NAME      run as another platform (android)\n"
         "  --input FILE         play the scripted input in FILE\n"
         "  --size WxH           window size for this run, over the saved one (which it leaves)\n"
         "  --sdk-panel          show the SDK test panel (development overlay)\n"
         "  --help               this text\n";
}

ParseStatus ParseCommandLine(const std::vector<std::string>& args, AppOptions& out, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as this option's value and moves i onto it, so the loop's own step
    // then passes over it. `a` still refers to the option itself, which the message needs.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") return ParseStatus::Help;
    if (a == "--headless") {
      out.headless = true;
    } else if (a == "--sdk-panel") {
      out.sdkPanel = true;
    } else if (a == "--data") {
      if (!value(out.dataDir)) return ParseStatus::Error;
    } else if (a == "--frames") {
      uint64_t n;
      if (!value(v)) return ParseStatus::Error;
      // The comma operator sets the message first, then yields the status to return.
      if (!ParseUnsigned(v, n)) return error = "--frames takes a whole number, not '" + v + "'", ParseStatus::Error;
      out.frames = n;
    } else if (a == "--fixed-dt") {
      float dt;
      if (!value(v)) return ParseStatus::Error;
      if (!ParsePositiveFloat(v, dt))
        return error = "--fixed-dt takes a positive number of seconds, not '" + v + "'", ParseStatus::Error;
      out.fixedDt = dt;
    } else if (a == "--screenshot") {
      if (!value(out.screenshot)) return ParseStatus::Error;
    } else if (a == "--log-level") {
      if (!value(v)) return ParseStatus::Error;
      if (!engine::Log::ParseLevel(v, out.logLevel)) return error = "unknown log level '" + v + "'", ParseStatus::Error;
    } else if (a == "--level") {
      if (!value(out.level)) return ParseStatus::Error;
    } else if (a == "--platform") {
      if (!value(out.platform)) return ParseStatus::Error;
      if (out.platform != "android" && out.platform != "linux")
        return error = "unknown platform '" + out.platform + "'", ParseStatus::Error;
    } else if (a == "--input") {
      if (!value(out.inputScript)) return ParseStatus::Error;
    } else if (a == "--size") {
      if (!value(v)) return ParseStatus::Error;
      // Splits at the first x: "1280x720" gives 1280 and 720, while "1x2x3" fails since "2x3" is
      // not wholly a number.
      auto x = v.find('x');
      uint64_t w = 0, h = 0;
      // The missing x is tested before the substr calls that rely on its position. The upper bound
      // also keeps both casts to int in range.
      if (x == std::string::npos || !ParseUnsigned(v.substr(0, x), w) || !ParseUnsigned(v.substr(x + 1), h) || w == 0 ||
          h == 0 || w > 16384 || h > 16384)
        return error = "--size takes WIDTHxHEIGHT, not '" + v + "'", ParseStatus::Error;
      out.width = int(w);
      out.height = int(h);
      out.sizeGiven = true;
    } else {
      error = "unknown option '" + a + "'";
      return ParseStatus::Error;
    }
  }
  return ParseStatus::Run;
}

}  // namespace app
