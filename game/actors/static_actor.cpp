/*
 * Ties StaticActor to its type name and its GameActor base.
 */
#include "game/actors/static_actor.h"

#include "engine/serialize/reflect.h"

PF_DEFINE_TYPE(StaticActor, "Project.StaticActor", GameActor)
