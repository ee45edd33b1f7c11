/*
 * Keeps the process-wide table of types, filled by static registrars and searched by full or short
 * name.
 */
#include "engine/base/type_registry.h"

namespace engine {

TypeRegistry& TypeRegistry::Get() {
  // Built on first use, so registrars in different source files may run in any order.
  static TypeRegistry s_Registry;
  return s_Registry;
}

void TypeRegistry::Add(const TypeInfo& type) {
  // The first type under a full name wins; a repeat is ignored.
  if (!m_ByFullName.emplace(type.fullName, &type).second) return;
  m_Types.push_back(&type);
  m_ByShortName.emplace(type.shortName, &type);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  std::string key(name);
  if (auto it = m_ByFullName.find(key); it != m_ByFullName.end()) return it->second;
  auto [first, last] = m_ByShortName.equal_range(key);
  // A short name shared by several types gives null.
  if (first != last && std::next(first) == last) return first->second;
  return nullptr;
}

namespace detail {
std::string ShortNameOf(std::string_view fullName) {
  auto dot = fullName.rfind('.');
  return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}
}  // namespace detail

}  // namespace engine
