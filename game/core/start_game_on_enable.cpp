/*
 * Asks GlobalManagers to start the game when this component's Start runs.
 */
#include "game/core/start_game_on_enable.h"

#include "engine/serialize/reflect.h"
#include "game/core/global_managers.h"

PF_REGISTER_TYPE(StartGameOnEnable, "Project.StartGameOnEnable", engine::Component)

void StartGameOnEnable::Start() { GlobalManagers::StartGame(); }
