#pragma once
// The maps of the save records and the typed objects in them. `YAMLDictionary<K,V>` keeps its
// entries in the order they were added and is written as one mapping in that order. `YAMLObject`
// is a saved state whose record type is known only at run time: written as a two-item sequence,
// the type's full name ("Project.SaveObjectsActive+SaveState") and then the state, so a reader
// can rebuild a value of the right type through `StateTypes`, the registry of every state type
// that a capture stores.
//
// Interim, until every actor's state is a record of its own: actor states are field-name records
// (`SaveRecords::ActorState`) whose fields each type registers by name and kind
// (`StateTypes::RegisterRecord`), enumerations and flag sets with their member names.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/format.h"
#include "game/core/guid.h"
#include "game/core/save_yaml.h"

// How a dictionary's keys are written and read.
template <class K>
struct YAMLKeys;

template <>
struct YAMLKeys<std::string> {
  using Hash = std::hash<std::string>;
  static std::string Text(const std::string& key) { return key; }
  static bool Parse(const std::string& text, std::string& key) {
    key = text;
    return true;
  }
  static constexpr const char* kWhat = "a text";
};

template <>
struct YAMLKeys<Guid> {
  using Hash = GuidHash;
  static std::string Text(const Guid& key) { return key.ToString(); }
  static bool Parse(const std::string& text, Guid& key) { return Guid::TryParse(text, key); }
  static constexpr const char* kWhat = "a GUID";
};

template <class K, class V, class Keys = YAMLKeys<K>>
class YAMLDictionary {
 public:
  using Entry = std::pair<K, V>;

  size_t Count() const { return m_Entries.size(); }
  bool empty() const { return m_Entries.empty(); }
  bool ContainsKey(const K& key) const { return m_Index.count(key) != 0; }
  const V* Find(const K& key) const {
    auto it = m_Index.find(key);
    return it == m_Index.end() ? nullptr : &m_Entries[it->second].second;
  }
  V* Find(const K& key) { return const_cast<V*>(static_cast<const YAMLDictionary*>(this)->Find(key)); }
  bool TryGetValue(const K& key, V& out) const {
    const V* v = Find(key);
    if (v) out = *v;
    return v != nullptr;
  }
  // Inserts, or replaces the value of a present key in place.
  void Set(const K& key, V value) {
    if (V* v = Find(key))
      *v = std::move(value);
    else
      Append(key, std::move(value));
  }
  // Inserts; a key already present keeps its place and takes the new value, and the result is
  // false so the caller can warn: one repeated key must not make a whole save fail.
  bool Add(const K& key, V value) {
    const bool fresh = !ContainsKey(key);
    Set(key, std::move(value));
    return fresh;
  }
  // The value under the key, a default one added first when there is none.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    Append(key, V{});
    return m_Entries.back().second;
  }
  bool Remove(const K& key) {
    auto it = m_Index.find(key);
    if (it == m_Index.end()) return false;
    const size_t at = it->second;
    m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(at));
    m_Index.erase(it);
    for (auto& [k, i] : m_Index)
      if (i > at) --i;
    return true;
  }
  void Clear() {
    m_Entries.clear();
    m_Index.clear();
  }
  auto begin() const { return m_Entries.begin(); }
  auto end() const { return m_Entries.end(); }
  std::vector<V> Values() const {
    std::vector<V> out;
    for (const auto& [k, v] : m_Entries) out.push_back(v);
    return out;
  }
  bool operator==(const YAMLDictionary& other) const { return m_Entries == other.m_Entries; }

 private:
  void Append(const K& key, V value) {
    m_Index.emplace(key, m_Entries.size());
    m_Entries.emplace_back(key, std::move(value));
  }

  std::vector<Entry> m_Entries;
  std::unordered_map<K, size_t, typename Keys::Hash> m_Index;
};

class YAMLObject;

// One field of a field-name state record, with its kind; enumerations and flag sets carry their
// members, by which their values are written.
struct StateField {
  enum class Kind { Bool, Int, Float, String, Enum, Flags };
  std::string name;
  Kind kind = Kind::Int;
  std::vector<std::pair<std::string, int64_t>> members;
};

// A registered state type: its full name and how its values are written, read and compared.
struct StateType {
  std::string name;
  std::type_index cppType = typeid(void);
  YAML::Node (*write)(const StateType& type, const void* value, SaveYaml::Writer& w) = nullptr;
  std::shared_ptr<const void> (*read)(const StateType& type, const YAML::Node& n, SaveYaml::Reader& r,
                                      const std::string& path) = nullptr;
  bool (*equal)(const void* a, const void* b) = nullptr;
  std::vector<StateField> fields;  // field-name records only
};

class StateTypes {
 public:
  // A state type written and read by its SaveYaml codec; false when the name is taken.
  template <class T>
  static bool Register(std::string name) {
    StateType t;
    t.name = std::move(name);
    t.cppType = typeid(T);
    t.write = [](const StateType&, const void* v, SaveYaml::Writer& w) {
      return SaveYaml::Write(*static_cast<const T*>(v), w);
    };
    t.read = [](const StateType&, const YAML::Node& n, SaveYaml::Reader& r,
                const std::string& path) -> std::shared_ptr<const void> {
      auto value = std::make_shared<T>();
      if (!SaveYaml::Read(n, *value, r, path)) return nullptr;
      return value;
    };
    t.equal = [](const void* a, const void* b) { return *static_cast<const T*>(a) == *static_cast<const T*>(b); };
    return Add(std::move(t), true);
  }
  // A field-name record (SaveRecords::ActorState) of this name and these fields, in writing order.
  static bool RegisterRecord(std::string name, std::vector<StateField> fields);
  static const StateType* Find(std::string_view name);
  // The type registered for a C++ type by Register (field-name records are found by name).
  static const StateType* Find(std::type_index type);

 private:
  static bool Add(StateType type, bool findByCppType);
};

// A saved state tagged with its record type's full name. The state is shared by copies and never
// changed once made.
class YAMLObject {
 public:
  YAMLObject() = default;
  // The type is the one registered for T (or, for a field-name record, the one it names); a value
  // of a type nobody registered is kept but left out of the text, with a warning.
  template <class T>
  static YAMLObject Of(T value);

  const std::string& type() const { return m_Type; }
  const StateType* stateType() const { return m_StateType; }
  bool empty() const { return m_Value == nullptr; }
  // The state when it is a T, else null.
  template <class T>
  const T* As() const {
    return m_Value && m_CppType == std::type_index(typeid(T)) ? static_cast<const T*>(m_Value.get()) : nullptr;
  }
  bool operator==(const YAMLObject& other) const;

  // The two-item sequence; false (and a warning) for a state of an unregistered type.
  bool Write(SaveYaml::Writer& w, YAML::Node& out) const;
  bool Read(const YAML::Node& n, SaveYaml::Reader& r, const std::string& path);

 private:
  std::string m_Type;
  std::type_index m_CppType = typeid(void);
  const StateType* m_StateType = nullptr;
  std::shared_ptr<const void> m_Value;
};

namespace SaveYaml {

template <class K, class V, class Keys>
struct Codec<YAMLDictionary<K, V, Keys>> {
  using D = YAMLDictionary<K, V, Keys>;
  static YAML::Node Write(const D& d, Writer& w) {
    YAML::Node map(YAML::NodeType::Map);
    for (const auto& [key, value] : d) {
      if constexpr (std::is_same_v<V, YAMLObject>) {
        YAML::Node item;
        if (value.Write(w, item)) map[Keys::Text(key)] = item;
      } else {
        map[Keys::Text(key)] = SaveYaml::Write(value, w);
      }
    }
    return map;
  }
  // A node that is not a mapping (an empty value) reads as an empty dictionary; a key given twice
  // (two texts of one GUID) keeps the last value, with a warning.
  static bool Read(const YAML::Node& n, D& d, Reader& r, const std::string& p) {
    d.Clear();
    if (!n.IsMap()) return n.IsNull() || n.IsScalar() ? true : r.Fail(p, "expected a map");
    Nest nest(r, p);
    if (!nest.ok()) return false;
    for (auto it = n.begin(); it != n.end(); ++it) {
      std::string text;
      if (!ReadKey(it->first, text, r, p)) return false;
      const std::string at = Join(p, text);
      K key;
      if (!Keys::Parse(text, key)) return r.Fail(at, engine::Format("a key that is not {0}", Keys::kWhat));
      if (!r.CountItem(at)) return false;
      V value;
      if constexpr (std::is_same_v<V, YAMLObject>) {
        if (!value.Read(it->second, r, at)) return false;
      } else {
        if (!SaveYaml::Read(it->second, value, r, at)) return false;
      }
      if (!d.Add(key, std::move(value)))
        r.Warn(engine::Format("{0}: the key is given twice; the last value is kept", at));
    }
    return true;
  }
};

}  // namespace SaveYaml

// The component type of a saveable object's state, by the type's full name; written in the
// qualified form ("Project.SaveObjectsActive, Project.Runtime, Version=...") and read in either.
struct YAMLTypeKeys {
  using Hash = std::hash<std::string>;
  static constexpr std::string_view kQualified =
      ", Project.Runtime, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static std::string Text(const std::string& typeName) { return typeName + std::string(kQualified); }
  static bool Parse(const std::string& text, std::string& typeName);
  static constexpr const char* kWhat = "a type name";
};

// Actor states and saveable-object states, by GUID.
using YAMLGuidObjectMap = YAMLDictionary<Guid, YAMLObject>;
// The states of one saveable object's components, by component type.
using YAMLTypeObjectMap = YAMLDictionary<std::string, YAMLObject, YAMLTypeKeys>;

template <class T>
YAMLObject YAMLObject::Of(T value) {
  YAMLObject o;
  if constexpr (requires(const T& t) { std::string(t.type); }) {
    o.m_Type = value.type;
    o.m_StateType = StateTypes::Find(value.type);
  } else {
    o.m_StateType = StateTypes::Find(std::type_index(typeid(T)));
    if (o.m_StateType) o.m_Type = o.m_StateType->name;
  }
  o.m_CppType = typeid(T);
  o.m_Value = std::make_shared<const T>(std::move(value));
  return o;
}
