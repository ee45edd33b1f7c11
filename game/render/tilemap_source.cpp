/*
 * Registers TilemapSource, whose tile queries are left to derived classes.
 */
#include "game/render/tilemap_source.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(TilemapSource, "Project.TilemapSource", engine::Component)
