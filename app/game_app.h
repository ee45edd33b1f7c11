#pragma once
// Runs the game as the executable does: data, backends, start scene, frames, shutdown.

#include "app/command_line.h"

namespace app {

// Returns the process exit code: 0 after a clean run, 1 when the game cannot run, 2 when the
// options name a level the game does not have (nothing has run then).
int RunGame(const AppOptions& options);

// The scene every run begins with.
inline constexpr const char* kStartScene = "Scenes/Start";

}  // namespace app
