// The game executable.
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_app.h"

// The program's own name is left out of the arguments. Help goes to stdout with exit code 0, a bad
// command line to stderr with 2; otherwise RunGame's result is the exit code.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  app::AppOptions options;
  std::string error;
  switch (app::ParseCommandLine(args, options, error)) {
    case app::ParseStatus::Help: std::fputs(app::Usage().c_str(), stdout); return 0;
    case app::ParseStatus::Error: std::fprintf(stderr, "game: %s\n%s", error.c_str(), app::Usage().c_str()); return 2;
    case app::ParseStatus::Run: break;
  }
  return app::RunGame(options);
}
