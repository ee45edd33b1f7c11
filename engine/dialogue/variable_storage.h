#pragma once
// VariableStorage: a dialogue's variables, numbers, texts and bools, by name (names start with
// '$'). A name holds one kind at a time: setting it with another kind replaces it. Each kind keeps
// its names in the order they were first set, which is the order a save records them in.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class VariableStorage {
 public:
  template <class T>
  using Entries = std::vector<std::pair<std::string, T>>;

  void SetValue(std::string_view name, float value);
  void SetValue(std::string_view name, bool value);
  void SetValue(std::string_view name, std::string value);
  void SetValue(std::string_view name, const char* value) { SetValue(name, std::string(value)); }

  bool TryGetValue(std::string_view name, float& out) const;
  bool TryGetValue(std::string_view name, bool& out) const;
  bool TryGetValue(std::string_view name, std::string& out) const;
  bool Contains(std::string_view name) const;

  // A variable as a number: a text that reads as a number counts (a value marker stores every
  // value as text), a bool is 0 or 1. False when the name is unknown or the text is no number.
  bool TryGetNumber(std::string_view name, float& out) const;
  // A variable as a condition reads it: a bool as it is, a number other than 0, a text that is
  // "true" or a non-zero number; false when unknown.
  bool IsTrue(std::string_view name) const;
  // The variable written as a script writes a value ("3", "true", "Fox"); empty when unknown.
  std::string AsText(std::string_view name) const;

  const Entries<float>& floats() const { return m_Floats; }
  const Entries<std::string>& strings() const { return m_Strings; }
  const Entries<bool>& bools() const { return m_Bools; }
  // Replaces every variable (restoring a save).
  void SetAllVariables(Entries<float> floats, Entries<std::string> strings, Entries<bool> bools);
  void Clear();

 private:
  void Forget(std::string_view name);

  Entries<float> m_Floats;
  Entries<std::string> m_Strings;
  Entries<bool> m_Bools;
};

// Reads a number the way scripts write one ("3", "-0.5"); false for anything else.
bool ParseDialogueNumber(std::string_view text, float& out);

}  // namespace engine
