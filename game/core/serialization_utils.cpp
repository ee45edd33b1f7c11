/*
 * Turns the three dictionaries of dialogue variables into parallel key and value arrays of one
 * JSON object, and reads such text back. Writing lets the JSON library format the arrays but joins
 * the outer object by hand. Reading parses without exceptions, checks that each kind is present,
 * then runs ReadPair once per kind. The results gather in a local record that replaces the
 * caller's only after all three kinds succeed.
 */
#include "game/core/serialization_utils.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace {

using Json = nlohmann::json;

// The keys and values of one kind, checked as arrays of texts and of values of that kind.
template <class T, class Accept>
bool ReadPair(const Json& root, const char* keysName, const char* valuesName, const char* kind,
              YAMLDictionary<std::string, T>& out, Accept accept, std::string& error) {
  // Indexing a const object by a missing key is not allowed, so contains must come first.
  const Json* keys = root.contains(keysName) ? &root[keysName] : nullptr;
  const Json* values = root.contains(valuesName) ? &root[valuesName] : nullptr;
  // A null on either side drops both, so null keys beside real values are reported as an
  // extraction failure, not as a mismatch.
  if ((keys && keys->is_null()) || (values && values->is_null())) keys = values = nullptr;
  if (!keys && !values) {
    error = std::string("Provided JSON string was not able to extract ") + kind + " variables";
    return false;
  }
  const std::string mismatch = std::string("Number of keys and values of ") + kind + " variables does not match";
  // One side missing counts as a mismatch, as do three keys with two values. Equal sizes are also
  // what keeps the index into values in range below.
  if (!keys || !values || !keys->is_array() || !values->is_array() || keys->size() != values->size()) {
    error = mismatch;
    return false;
  }
  for (size_t i = 0; i < keys->size(); ++i) {
    const Json& k = (*keys)[i];
    const Json& v = (*values)[i];
    if (!k.is_string() || !accept(v)) {
      error = std::string("Provided JSON string was not able to extract ") + kind + " variables";
      return false;
    }
    // Add has already stored the value when it returns false: keys a, b, a with values 1, 2, 3
    // give a = 3, still in first place, then b = 2.
    if (!out.Add(k.get<std::string>(), v.get<T>()))
      engine::Log::Warning("Dialogue variable '{0}' is saved twice; the last value is kept", k.get<std::string>());
  }
  return true;
}

}  // namespace

std::string SerializationUtils::SerializeDialogueVariables(const DialogueVariables& variables) {
  Json root = Json::object();
  Json floatKeys = Json::array(), floatValues = Json::array();
  for (const auto& [k, v] : variables.floats) {
    floatKeys.push_back(k);
    // JSON has no NaN or infinity; the library would write null, which the reader rejects as a
    // number.
    floatValues.push_back(std::isfinite(v) ? v : 0.0f);
  }
  Json stringKeys = Json::array(), stringValues = Json::array();
  for (const auto& [k, v] : variables.strings) {
    stringKeys.push_back(k);
    stringValues.push_back(v);
  }
  Json boolKeys = Json::array(), boolValues = Json::array();
  for (const auto& [k, v] : variables.bools) {
    boolKeys.push_back(k);
    boolValues.push_back(v);
  }
  // The members in the record's order (the JSON writer would sort an object's keys).
  std::string text = "{\n";
  const std::pair<const char*, const Json*> members[] = {{"floatKeys", &floatKeys},   {"floatValues", &floatValues},
                                                         {"stringKeys", &stringKeys}, {"stringValues", &stringValues},
                                                         {"boolKeys", &boolKeys},     {"boolValues", &boolValues}};
  for (size_t i = 0; i < std::size(members); ++i) {
    // Each array goes on one line. Text that is not valid UTF-8 gets replacement characters, where
    // the default handler would throw and lose the whole record.
    text += "    \"" + std::string(members[i].first) +
            "\": " + members[i].second->dump(-1, ' ', false, Json::error_handler_t::replace);
    text += i + 1 < std::size(members) ? ",\n" : "\n";
  }
  return text + "}";
}

bool SerializationUtils::DeserializeDialogueVariables(const std::string& json, DialogueVariables& out,
                                                      std::string& error) {
  // With exceptions off, malformed text comes back as a discarded value. Valid text that is not an
  // object, such as [], fails with the same message.
  Json root = Json::parse(json, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = "Provided JSON string was not able to extract numeric variables";
    return false;
  }
  // Every kind must be there before any count is compared.
  const char* const kinds[][3] = {{"floatKeys", "floatValues", "numeric"},
                                  {"stringKeys", "stringValues", "string"},
                                  {"boolKeys", "boolValues", "boolean"}};
  for (const auto& kind : kinds) {
    const bool keys = root.contains(kind[0]) && !root[kind[0]].is_null();
    const bool values = root.contains(kind[1]) && !root[kind[1]].is_null();
    // Text with unequal float arrays and no string members therefore reports the missing strings,
    // not the float mismatch.
    if (!keys && !values) {
      error = std::string("Provided JSON string was not able to extract ") + kind[2] + " variables";
      return false;
    }
  }
  DialogueVariables read;
  const auto isNumber = [](const Json& v) {
    // The value is tested as a double before it is narrowed: 1e39 is finite as a double but beyond
    // the largest float.
    return v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= 3.4028234663852886e38;
  };
  const auto isString = [](const Json& v) { return v.is_string(); };
  const auto isBool = [](const Json& v) { return v.is_boolean(); };
  if (!ReadPair(root, "floatKeys", "floatValues", "numeric", read.floats, isNumber, error) ||
      !ReadPair(root, "stringKeys", "stringValues", "string", read.strings, isString, error) ||
      !ReadPair(root, "boolKeys", "boolValues", "boolean", read.bools, isBool, error))
    return false;
  out = std::move(read);
  return true;
}
