/*
 * Searches and updates the save-slot records, and lets actor states be written to and read from
 * YAML by a field list given at run time. Checkpoints and actor fields are found by a linear scan
 * on their names. RegisterRecord puts WriteRecord and ReadRecord into a StateType; these walk the
 * type's declared fields and pass each one to WriteField or ReadField, which choose the text form
 * by the field's kind. Reading stops at the first bad field, whose error stays in the Reader.
 */
#include "game/core/save_records.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "engine/base/format.h"
#include "engine/serialize/reflect.h"

// Names the fields for the engine's reflection, separately from Visit, which lists them for the
// save file; a new field has to go into both to reach both.
void SaveRecords::CollectedKey::DeclareFields(engine::Fields<CollectedKey>& f) {
  f.Add("GUID", &CollectedKey::GUID).Add("used", &CollectedKey::used);
}

// --- slot records ------------------------------------------------------------------------------------

bool SaveRecords::LevelReferenceData::HasCheckpoint(const std::string& name) const {
  // Asks the stored snapshots only; the checkpoints list of names is not consulted.
  return std::any_of(levelCheckpointsData.begin(), levelCheckpointsData.end(),
                     [&](const LevelStateData& s) { return s.name == name; });
}

void SaveRecords::LevelReferenceData::SetCheckpoint(const LevelStateData& state) {
  if (!state.valid || state.name.empty()) return;
  for (LevelStateData& s : levelCheckpointsData)
    if (s.name == state.name) {
      s = state;
      return;
    }
  levelCheckpointsData.push_back(state);
}

bool SaveRecords::LevelReferenceData::TryGetCheckpoint(const std::string& name, LevelStateData& out) const {
  for (const LevelStateData& s : levelCheckpointsData)
    if (s.name == name) {
      out = s;
      return true;
    }
  // A miss clears out, so no values from an earlier call survive; the GetState lookups below leave
  // it untouched instead.
  out = LevelStateData{};
  return false;
}

bool SaveRecords::LevelsData::TryGetLevelReference(const std::string& key, LevelReferenceData& out) const {
  const LevelReferenceData* stored = levelsData.Find(key);
  out = stored ? *stored : LevelReferenceData{};
  return stored && stored->valid;
}

void SaveRecords::ActorState::Set(const std::string& name, ActorStateValue value) {
  for (auto& [key, v] : fields)
    if (key == name) {
      v = std::move(value);
      return;
    }
  fields.emplace_back(name, std::move(value));
}

// The pointer leads into fields, so a later Set that appends can leave it dangling.
const SaveRecords::ActorStateValue* SaveRecords::ActorState::Find(const std::string& name) const {
  for (const auto& [key, v] : fields)
    if (key == name) return &v;
  return nullptr;
}

bool SaveRecords::ActorState::Get(const std::string& name, bool& out) const {
  const ActorStateValue* v = Find(name);
  if (!v || !std::holds_alternative<bool>(*v)) return false;
  out = std::get<bool>(*v);
  return true;
}

// A stored double is cut toward zero, so 2.7 reads as 2 and -2.7 as -2; a bool or a text is
// refused.
bool SaveRecords::ActorState::Get(const std::string& name, int64_t& out) const {
  const ActorStateValue* v = Find(name);
  if (v && std::holds_alternative<int64_t>(*v))
    out = std::get<int64_t>(*v);
  else if (v && std::holds_alternative<double>(*v))
    out = int64_t(std::get<double>(*v));
  else
    return false;
  return true;
}

bool SaveRecords::ActorState::Get(const std::string& name, double& out) const {
  const ActorStateValue* v = Find(name);
  if (v && std::holds_alternative<double>(*v))
    out = std::get<double>(*v);
  else if (v && std::holds_alternative<int64_t>(*v))
    out = double(std::get<int64_t>(*v));
  else
    return false;
  return true;
}

bool SaveRecords::ActorState::Get(const std::string& name, std::string& out) const {
  const ActorStateValue* v = Find(name);
  if (!v || !std::holds_alternative<std::string>(*v)) return false;
  out = std::get<std::string>(*v);
  return true;
}

bool SaveRecords::ActorsData::GetState(const Guid& guid, ActorState& out) const {
  const YAMLObject* stored = gameActorsData.Find(guid);
  const ActorState* state = stored ? stored->As<ActorState>() : nullptr;
  if (!state) return false;
  out = *state;
  return true;
}

bool SaveRecords::SaveableObjectsData::GetState(const Guid& guid, YAMLTypeObjectMap& out) const {
  const YAMLObject* stored = objectsData.Find(guid);
  const YAMLTypeObjectMap* state = stored ? stored->As<YAMLTypeObjectMap>() : nullptr;
  if (!state) return false;
  out = *state;
  return true;
}

// --- field-name records as saved states ---------------------------------------------------------------

namespace {

using ActorState = SaveRecords::ActorState;
using Kind = StateField::Kind;

const std::pair<std::string, int64_t>* MemberByValue(const StateField& f, int64_t value) {
  for (const auto& m : f.members)
    if (m.second == value) return &m;
  return nullptr;
}

const std::pair<std::string, int64_t>* MemberByName(const StateField& f, std::string_view name) {
  for (const auto& m : f.members)
    if (m.first == name) return &m;
  return nullptr;
}

// A flag set as its members' names joined by ", " (the member of value 0 for none); bits no member
// names are written as the number.
std::string FlagsText(const StateField& f, int64_t value) {
  // An exact match goes first because the loop takes single bits only: a group, an all-bits member
  // or the zero member can be named just here.
  if (const auto* exact = MemberByValue(f, value)) return exact->first;
  std::string text;
  int64_t rest = value;
  // With members A = 1, B = 2 and C = 4, value 5 gives "A, C"; value 9 leaves bit 8 in rest, so
  // the whole value is written as "9".
  for (const auto& [name, bits] : f.members)
    if (bits > 0 && (bits & (bits - 1)) == 0 && (rest & bits) == bits) {
      text += (text.empty() ? "" : ", ") + name;
      rest &= ~bits;
    }
  if (rest != 0 || text.empty()) return std::to_string(value);
  return text;
}

// A value of another kind than the field's does not fail: it is written as false, 0 or an empty
// text, while numbers convert between whole and fractional.
YAML::Node WriteField(const StateField& f, const SaveRecords::ActorStateValue& v, SaveYaml::Writer& w) {
  int64_t number = 0;
  if (const auto* i = std::get_if<int64_t>(&v)) number = *i;
  if (const auto* d = std::get_if<double>(&v)) number = int64_t(*d);
  switch (f.kind) {
    case Kind::Bool: return SaveYaml::WriteScalar(std::holds_alternative<bool>(v) && std::get<bool>(v));
    case Kind::Int: return SaveYaml::WriteScalar(number);
    case Kind::Float: {
      const double* d = std::get_if<double>(&v);
      return SaveYaml::WriteScalar(d ? *d : double(number), w);
    }
    case Kind::String: {
      const std::string* s = std::get_if<std::string>(&v);
      return SaveYaml::WriteScalar(s ? *s : std::string());
    }
    case Kind::Enum: {
      const auto* m = MemberByValue(f, number);
      return m ? YAML::Node(m->first) : SaveYaml::WriteScalar(number);
    }
    case Kind::Flags: return YAML::Node(FlagsText(f, number));
  }
  return YAML::Node();
}

// Tries names before digits, so a member whose name looks like a number wins. The throwaway Reader
// swallows the generic number error, so that the caller's message with the offending text is the
// one recorded.
bool ReadMemberNumber(const StateField& f, const std::string& text, int64_t& out) {
  if (const auto* m = MemberByName(f, text)) {
    out = m->second;
    return true;
  }
  SaveYaml::Reader quiet;
  return SaveYaml::ReadScalar(YAML::Node(text), out, INT32_MIN, INT32_MAX, quiet, "");
}

bool ReadField(const StateField& f, const YAML::Node& n, SaveRecords::ActorStateValue& out, SaveYaml::Reader& r,
               const std::string& path) {
  switch (f.kind) {
    case Kind::Bool: {
      bool b = false;
      if (!SaveYaml::ReadScalar(n, b, r, path)) return false;
      out = b;
      return true;
    }
    case Kind::Int: {
      int64_t i = 0;
      if (!SaveYaml::ReadScalar(n, i, INT64_MIN, INT64_MAX, r, path)) return false;
      out = i;
      return true;
    }
    case Kind::Float: {
      double d = 0;
      if (!SaveYaml::ReadScalar(n, d, double(std::numeric_limits<float>::max()), r, path)) return false;
      out = d;
      return true;
    }
    case Kind::String: {
      std::string s;
      if (!SaveYaml::ReadScalar(n, s, r, path)) return false;
      out = std::move(s);
      return true;
    }
    case Kind::Enum:
    case Kind::Flags: {
      if (!n.IsScalar()) return r.Fail(path, "expected a member name");
      int64_t value = 0;
      if (f.kind == Kind::Enum) {
        if (!ReadMemberNumber(f, n.Scalar(), value))
          return r.Fail(path, engine::Format("'{0}' is not one of its members", n.Scalar()));
      } else {
        // Member names joined by commas.
        const std::string& text = n.Scalar();
        // The loop runs once more than there are commas: "A, C" yields A and C, trimmed of spaces,
        // and their bits are combined. An empty part, from an empty text or a trailing comma, is
        // looked up as well and fails unless a member has an empty name.
        size_t start = 0;
        while (start <= text.size()) {
          size_t comma = text.find(',', start);
          if (comma == std::string::npos) comma = text.size();
          std::string part = text.substr(start, comma - start);
          part.erase(0, part.find_first_not_of(' '));
          part.erase(part.find_last_not_of(' ') + 1);
          int64_t bits = 0;
          if (!ReadMemberNumber(f, part, bits))
            return r.Fail(path, engine::Format("'{0}' is not one of its members", part));
          value |= bits;
          start = comma + 1;
        }
      }
      out = value;
      return true;
    }
  }
  return false;
}

// value must point to an ActorState, the C++ type RegisterRecord declares. The declared order
// decides the order in the map, and a field absent from the state is left out rather than written
// as a default.
YAML::Node WriteRecord(const StateType& type, const void* value, SaveYaml::Writer& w) {
  const ActorState& state = *static_cast<const ActorState*>(value);
  YAML::Node map(YAML::NodeType::Map);
  for (const StateField& f : type.fields)
    if (const SaveRecords::ActorStateValue* v = state.Find(f.name)) map[f.name] = WriteField(f, *v, w);
  for (const auto& [name, v] : state.fields) {
    bool declared = false;
    for (const StateField& f : type.fields) declared |= f.name == name;
    if (!declared) w.Warn(engine::Format("'{0}' of a '{1}' state is not a declared field; left out", name, type.name));
  }
  return map;
}

// Gives null on failure, never a half-filled state. Keys in the map that the type does not declare
// are ignored without a warning.
std::shared_ptr<const void> ReadRecord(const StateType& type, const YAML::Node& n, SaveYaml::Reader& r,
                                       const std::string& path) {
  if (!n.IsMap() && !n.IsNull()) {
    r.Fail(path, "expected a map of fields");
    return nullptr;
  }
  auto state = std::make_shared<ActorState>();
  state->type = type.name;
  for (const StateField& f : type.fields) {
    const YAML::Node child = n.IsMap() ? n[f.name] : YAML::Node();
    // A key missing from the map leaves the field out of the state, so a later Get returns false
    // and the caller's own value stands.
    if (!child) continue;
    SaveRecords::ActorStateValue v;
    if (!ReadField(f, child, v, r, SaveYaml::Join(path, f.name))) return nullptr;
    // Fields arrive in declared order whatever the file's order; this matters because ActorState
    // equality compares them in sequence.
    state->fields.emplace_back(f.name, std::move(v));
  }
  return state;
}

}  // namespace

// Every record type shares the C++ type ActorState, so the name is what tells them apart;
// ReadRecord copies it into the state's type.
bool StateTypes::RegisterRecord(std::string name, std::vector<StateField> fields) {
  StateType t;
  t.name = std::move(name);
  t.cppType = typeid(ActorState);
  t.write = &WriteRecord;
  t.read = &ReadRecord;
  t.equal = [](const void* a, const void* b) {
    return *static_cast<const ActorState*>(a) == *static_cast<const ActorState*>(b);
  };
  t.fields = std::move(fields);
  return Add(std::move(t), false);
}
