/*
 * Defines the runtime type of the abstract ActorMimic; implementing classes supply its behaviour.
 */
#include "game/actors/actor_mimic.h"

PF_DEFINE_TYPE(ActorMimic, "Project.ActorMimic", engine::Component)
