/*
 * Reports real changes of a component's enabled flag to the world, which runs the lifecycle.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

PF_DEFINE_TYPE(Component, "Engine.Component", Object)

Transform& Component::transform() const { return m_GameObject->transform(); }

void Component::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  m_Enabled = enabled;
  // Without an object, or with destruction pending, only the flag changes.
  if (!m_GameObject || m_PendingDestroy) return;
  if (enabled)
    World::Get().EnableComponent(*this);
  else
    World::Get().DisableComponent(*this);
}

}  // namespace engine
