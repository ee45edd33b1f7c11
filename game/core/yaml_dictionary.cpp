/*
 * Keeps the process-wide registry of saved state types and the YAMLObject operations that depend
 * on it. Writing emits the type's name followed by what its registered writer returns; reading
 * looks that name up and lets the registered reader build the value. Registered types are never
 * removed or changed, so the pointers Find returns stay usable after the lock is released.
 */
#include "game/core/yaml_dictionary.h"

#include <map>
#include <mutex>

#include "engine/base/format.h"

namespace {

// Filled by static initialisers before anything reads a save, then only read (from the main
// thread and from the workers that convert saves); the lock covers registrations made later.
struct Registry {
  std::mutex mutex;
  // Owns the types; byCppType only points into it. The transparent comparison lets Find search by
  // string_view without building a string.
  std::map<std::string, std::unique_ptr<StateType>, std::less<>> byName;
  std::map<std::type_index, const StateType*> byCppType;
};

Registry& TheRegistry() {
  // Built on first use, so static initialisers in other source files can register types whatever
  // order they run in.
  static Registry registry;
  return registry;
}

// The plain boolean state (a checkpoint's used flag); named so that no record of the game can share the name.
const bool kBoolRegistered = StateTypes::Register<bool>("System.Boolean");
const bool kTypeMapRegistered = StateTypes::Register<YAMLTypeObjectMap>("Project.YAMLTypeObjectMap");

}  // namespace

bool StateTypes::Add(StateType type, bool findByCppType) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  // The first registration of a name wins; a later one changes nothing and gets false.
  if (reg.byName.count(type.name)) return false;
  auto owned = std::make_unique<StateType>(std::move(type));
  // emplace leaves an existing entry alone, so a C++ type registered under two names is found by
  // type as the first.
  if (findByCppType) reg.byCppType.emplace(owned->cppType, owned.get());
  const std::string name = owned->name;
  reg.byName.emplace(name, std::move(owned));
  return true;
}

const StateType* StateTypes::Find(std::string_view name) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.byName.find(name);
  return it == reg.byName.end() ? nullptr : it->second.get();
}

const StateType* StateTypes::Find(std::type_index type) {
  Registry& reg = TheRegistry();
  std::lock_guard lock(reg.mutex);
  auto it = reg.byCppType.find(type);
  return it == reg.byCppType.end() ? nullptr : it->second;
}

bool YAMLObject::operator==(const YAMLObject& other) const {
  if (m_Type != other.m_Type || m_CppType != other.m_CppType) return false;
  // Copies share one value, so equal pointers settle it without a comparison. Two empty objects of
  // the same type also match here.
  if (m_Value == other.m_Value) return true;
  if (!m_Value || !other.m_Value || !m_StateType || !m_StateType->equal) return false;
  return m_StateType->equal(m_Value.get(), other.m_Value.get());
}

bool YAMLObject::Write(SaveYaml::Writer& w, YAML::Node& out) const {
  if (!m_Value) {
    w.Warn("a saved state without a value is left out");
    return false;
  }
  // The writer casts the untyped pointer to its own C++ type, so a name registered for a different
  // type must be stopped here.
  if (!m_StateType || m_StateType->cppType != m_CppType) {
    w.Warn(engine::Format("a state of type '{0}' is left out: the type is not registered as a saved state",
                          m_Type.empty() ? std::string(m_CppType.name()) : m_Type));
    return false;
  }
  out = YAML::Node(YAML::NodeType::Sequence);
  out.push_back(YAML::Node(m_Type));
  out.push_back(m_StateType->write(*m_StateType, m_Value.get(), w));
  return true;
}

bool YAMLObject::Read(const YAML::Node& n, SaveYaml::Reader& r, const std::string& path) {
  *this = YAMLObject();
  if (!n.IsSequence() || n.size() != 2)
    return r.Fail(path, "a saved state is a list of two items: its type and its value");
  SaveYaml::Nest nest(r, path);
  if (!nest.ok()) return false;
  std::string type;
  if (!n[0].IsScalar() || (type = n[0].Scalar()).empty()) return r.Fail(path, "a saved state without its type");
  const StateType* info = StateTypes::Find(type);
  if (!info) return r.Fail(path, engine::Format("'{0}' is not a type of saved state", type));
  std::shared_ptr<const void> value = info->read(*info, n[1], r, path);
  if (!value) return r.Fail(path, "unreadable state");
  // Members are filled only once a value exists, so a failed read leaves the object empty.
  m_Type = std::move(type);
  m_StateType = info;
  m_CppType = info->cppType;
  m_Value = std::move(value);
  return true;
}

// "Project.SaveObjectsActive, Project.Runtime" gives "Project.SaveObjectsActive". Without a comma
// the whole text is the name; text with nothing before the comma fails.
bool YAMLTypeKeys::Parse(const std::string& text, std::string& typeName) {
  // The full name is what comes before the module part.
  typeName = text.substr(0, text.find(','));
  while (!typeName.empty() && typeName.back() == ' ') typeName.pop_back();
  return !typeName.empty();
}
