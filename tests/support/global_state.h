#pragma once
// The one place that puts the process-wide state of the engine and the game back to how a program
// starts, for tests that load data or run frames: the world (its scenes, persistent objects and
// scene source), the asset database and catalogue, the clock, the screen and its display, the
// running platform and system language, the audio middleware, the localisation and typewriter
// state, and the online service's readiness. Run before and after such a test; anything that
// still runs end-of-play hooks (a frame driver) is shut down first.

void ResetGlobalState();
