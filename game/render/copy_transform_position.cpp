/*
 * Copies the target's position in LateUpdate, leaving rotation and scale alone; while the
 * reference yields no target, the object stays where it is.
 */
#include "game/render/copy_transform_position.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(CopyTransformPosition, "Project.CopyTransformPosition", engine::Component)

void CopyTransformPosition::DeclareFields(engine::Fields<CopyTransformPosition>& f) {
  f.Add("transformToCopy", &CopyTransformPosition::transformToCopy);
}

void CopyTransformPosition::LateUpdate() {
  if (engine::GameObject* target = transformToCopy.Get()) transform().SetPosition(target->transform().position());
}
