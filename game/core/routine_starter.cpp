/*
 * Forwards starts, stops and queries to the routine runner of whichever frame driver is current at
 * the call; nothing is kept here between calls.
 */
#include "game/core/routine_starter.h"

#include "engine/base/log.h"
#include "engine/runtime/frame_driver.h"

engine::RoutineHandle StartRoutine(engine::Routine routine, const engine::Object* owner) {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  if (!driver) {
    engine::Log::Error("A routine was started with no frame driver running; it does not run");
    return {};
  }
  return driver->routines().Start(std::move(routine), owner);
}

// With no frame driver the stop is silently dropped, unlike a start, which logs an error.
void StopRoutine(engine::RoutineHandle handle) {
  if (engine::FrameDriver* driver = engine::FrameDriver::current()) driver->routines().Stop(handle);
}

bool IsRoutineRunning(engine::RoutineHandle handle) {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  return driver && driver->routines().IsRunning(handle);
}
