/*
 * Launches the game-start routine on the manager host when the component starts.
 */
#include "game/boot/start_game_on_enable.h"

#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"

PF_REGISTER_TYPE(StartGameOnEnable, "Project.StartGameOnEnable", engine::Component)

void StartGameOnEnable::Start() { GlobalManagers::StartGame(); }
