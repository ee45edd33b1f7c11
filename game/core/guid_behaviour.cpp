/*
 * Registers the component and declares its authored text, not the cached parse.
 */
#include "game/core/guid_behaviour.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(GUIDBehaviour, "Project.GUIDBehaviour", engine::Component)

void GUIDBehaviour::DeclareFields(engine::Fields<GUIDBehaviour>& f) { f.Add("m_GUID", &GUIDBehaviour::m_GUID); }
