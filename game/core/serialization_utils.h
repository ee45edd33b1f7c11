#pragma once
// SerializationUtils: a level's dialogue variables as the JSON text its saved state keeps: one
// object with the members floatKeys, floatValues, stringKeys, stringValues, boolKeys and
// boolValues, keys and values in the same order.

#include <string>

#include "game/core/yaml_dictionary.h"

struct SerializationUtils {
  // The number, text and boolean variables of a dialogue's variable storage, in their order.
  struct DialogueVariables {
    YAMLDictionary<std::string, float> floats;
    YAMLDictionary<std::string, std::string> strings;
    YAMLDictionary<std::string, bool> bools;

    bool empty() const { return floats.empty() && strings.empty() && bools.empty(); }
    bool operator==(const DialogueVariables&) const = default;
  };

  // Pretty-printed JSON; a number that is not finite is written as 0.
  static std::string SerializeDialogueVariables(const DialogueVariables& variables);
  // False, `out` left as it was, and the reason in `error` (for example "Number of keys and values
  // of numeric variables does not match") when the text is not such a record. A key given twice
  // keeps its last value, with a warning.
  static bool DeserializeDialogueVariables(const std::string& json, DialogueVariables& out, std::string& error);
};
