// The game's command line: the input is its arguments, one a line.
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(std::move(arg));
      arg.clear();
    } else {
      arg += char(data[i]);
    }
  }
  if (!arg.empty()) args.push_back(arg);
  app::AppOptions options;
  std::string error;
  app::ParseCommandLine(args, options, error);
  return 0;
}
