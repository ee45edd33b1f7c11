/*
 * Asks the screen once, in Start, for a fixed window size, whatever size was set before.
 */
#include "game/render/set_resolution.h"

#include <algorithm>
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_DEFINE_TYPE(SetResolution, "Project.SetResolution", engine::Component)

void SetResolution::Start() { engine::Screen::SetResolution(1280, 720, engine::FullScreenMode::Windowed, 0); }
