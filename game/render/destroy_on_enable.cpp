/*
 * Destroys the whole game object from OnEnable, not just this component.
 */
#include "game/render/destroy_on_enable.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_DEFINE_TYPE(DestroyOnEnable, "Project.DestroyOnEnable", engine::Component)

void DestroyOnEnable::OnEnable() { engine::Destroy(gameObject()); }
