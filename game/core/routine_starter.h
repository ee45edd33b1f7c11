#pragma once
// Starting and stopping routines on the frame driver's runner, for the game's components and for
// the manager host (managers are assets and run theirs on the host). Without a frame driver a
// start is refused with an error and gives an invalid handle.

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"

// `owner` may be null: the routine then runs until it ends or is stopped.
engine::RoutineHandle StartRoutine(engine::Routine routine, const engine::Object* owner);
void StopRoutine(engine::RoutineHandle handle);
bool IsRoutineRunning(engine::RoutineHandle handle);
