/*
 * Gives each object a running instance id and a life block, whose target the destructor nulls so
 * that remaining Refs read null.
 */
#include "engine/base/object.h"

#include "engine/base/type_registry.h"

namespace engine {

namespace {
uint32_t s_NextInstanceId = 1;
}

PF_DEFINE_TYPE(Object, "Engine.Object", void)

Object::Object() : m_InstanceId(s_NextInstanceId++), m_Life(new detail::Life{this}) {}

Object::~Object() {
  m_Life->target = nullptr;
  m_Life->Release();
}

bool Object::IsA(const TypeInfo& type) const { return GetType().IsA(type); }

}  // namespace engine
