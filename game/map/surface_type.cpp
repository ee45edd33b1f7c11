/*
 * Registers the ground sound asset and ties its two sound references to their serialized field
 * names.
 */
#include "game/map/surface_type.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SurfaceType, "Project.SurfaceType", engine::Asset)

void SurfaceType::DeclareFields(engine::Fields<SurfaceType>& f) {
  f.Add("footStepSoundEvent", &SurfaceType::footStepSoundEvent).Add("draggSoundEvent", &SurfaceType::draggSoundEvent);
}
