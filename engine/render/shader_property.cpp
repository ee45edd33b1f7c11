/*
 * Gives property names lasting integer ids and keeps property values in a list searched by id.
 */
#include "engine/render/shader_property.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {
// Names live as long as the program; ids index this list.
std::vector<std::unique_ptr<std::string>>& Names() {
  // Each string has its own allocation, so the views Name returns stay valid when the vector
  // grows.
  static std::vector<std::unique_ptr<std::string>> s_Names;
  return s_Names;
}
}  // namespace

int ShaderProperty::ToID(std::string_view name) {
  auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (*names[i] == name) return static_cast<int>(i) + 1;
  }
  names.push_back(std::make_unique<std::string>(name));
  // An id is the index plus one: the first name gets 1, and 0 is never a valid id.
  return static_cast<int>(names.size());
}

std::string_view ShaderProperty::Name(int id) {
  auto& names = Names();
  if (id <= 0 || static_cast<size_t>(id) > names.size()) return {};
  return *names[static_cast<size_t>(id) - 1];
}

void PropertySet::Set(int id, const PropertyValue& value) {
  // Overwriting in place keeps one entry per id, which Find and Remove rely on when they stop at
  // the first match.
  for (Entry& e : m_Entries) {
    if (e.id == id) {
      e.value = value;
      return;
    }
  }
  m_Entries.push_back({id, value});
}

const PropertyValue* PropertySet::Find(int id) const {
  for (const Entry& e : m_Entries) {
    if (e.id == id) return &e.value;
  }
  return nullptr;
}

bool PropertySet::Remove(int id) {
  auto it = std::find_if(m_Entries.begin(), m_Entries.end(), [id](const Entry& e) { return e.id == id; });
  if (it == m_Entries.end()) return false;
  m_Entries.erase(it);
  return true;
}

}  // namespace engine
