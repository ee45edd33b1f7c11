/*
 * Keeps dialogue variables in three lists, one for each kind of value, and finds them by linear
 * search. Each SetValue looks in the list of its own kind first; if the name is not there, Forget
 * removes it from all three before Put appends it. That order keeps a name in at most one list, so
 * the readers can try the lists one after another and take the first hit. Put overwrites in place,
 * which preserves the order of first setting.
 */
#include "engine/dialogue/variable_storage.h"

#include <charconv>
#include <cmath>

#include "engine/base/format.h"

namespace engine {

namespace {

// The pointer leads into the list and holds only until the list changes.
template <class T>
const T* Find(const VariableStorage::Entries<T>& entries, std::string_view name) {
  for (const auto& [key, value] : entries)
    if (key == name) return &value;
  return nullptr;
}

template <class T>
void Put(VariableStorage::Entries<T>& entries, std::string_view name, T value) {
  for (auto& [key, stored] : entries)
    if (key == name) {
      stored = std::move(value);
      return;
    }
  entries.emplace_back(std::string(name), std::move(value));
}

// Later entries move up, so their order stays. The loop must end here, as erasing invalidates
// `it`.
template <class T>
void Erase(VariableStorage::Entries<T>& entries, std::string_view name) {
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->first == name) {
      entries.erase(it);
      return;
    }
}

}  // namespace

// `out` is written only on success.
bool ParseDialogueNumber(std::string_view text, float& out) {
  if (text.empty()) return false;
  const char* first = text.data();
  // std::from_chars takes a leading '-' but no '+', so the plus is stepped over.
  if (*first == '+') ++first;
  float value = 0;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  // The whole text must be used up: for "3x" parsing stops at the x and the result is false.
  // from_chars also accepts "inf" and "nan", which the isfinite test turns away.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return false;
  out = value;
  return true;
}

void VariableStorage::Forget(std::string_view name) {
  Erase(m_Floats, name);
  Erase(m_Strings, name);
  Erase(m_Bools, name);
}

void VariableStorage::SetValue(std::string_view name, float value) {
  // If $a holds the text "x", setting it to 3 removes it from the strings and appends it to the
  // floats. If it already holds a number, its place in the list is kept.
  if (!Find(m_Floats, name)) Forget(name);
  // NaN and infinity are stored as 0, so every stored number is finite.
  Put(m_Floats, name, std::isfinite(value) ? value : 0.0f);
}

void VariableStorage::SetValue(std::string_view name, bool value) {
  if (!Find(m_Bools, name)) Forget(name);
  Put(m_Bools, name, value);
}

void VariableStorage::SetValue(std::string_view name, std::string value) {
  if (!Find(m_Strings, name)) Forget(name);
  Put(m_Strings, name, std::move(value));
}

// The typed getters do not convert: a number stored as text is not found here, and `out` stays as
// it was. TryGetNumber is the one that converts.
bool VariableStorage::TryGetValue(std::string_view name, float& out) const {
  const float* v = Find(m_Floats, name);
  if (v) out = *v;
  return v;
}

bool VariableStorage::TryGetValue(std::string_view name, bool& out) const {
  const bool* v = Find(m_Bools, name);
  if (v) out = *v;
  return v;
}

bool VariableStorage::TryGetValue(std::string_view name, std::string& out) const {
  const std::string* v = Find(m_Strings, name);
  if (v) out = *v;
  return v;
}

bool VariableStorage::Contains(std::string_view name) const {
  return Find(m_Floats, name) || Find(m_Strings, name) || Find(m_Bools, name);
}

bool VariableStorage::TryGetNumber(std::string_view name, float& out) const {
  if (const float* v = Find(m_Floats, name)) {
    out = *v;
    return true;
  }
  if (const bool* v = Find(m_Bools, name)) {
    out = *v ? 1.0f : 0.0f;
    return true;
  }
  if (const std::string* v = Find(m_Strings, name)) return ParseDialogueNumber(*v, out);
  return false;
}

// A text counts as true only if it is "true" or a number other than 0: "2" is true, while "0",
// "false" and "Fox" are not.
bool VariableStorage::IsTrue(std::string_view name) const {
  if (const bool* v = Find(m_Bools, name)) return *v;
  if (const float* v = Find(m_Floats, name)) return *v != 0;
  if (const std::string* v = Find(m_Strings, name)) {
    float number = 0;
    return *v == "true" || (ParseDialogueNumber(*v, number) && number != 0);
  }
  return false;
}

std::string VariableStorage::AsText(std::string_view name) const {
  if (const bool* v = Find(m_Bools, name)) return *v ? "true" : "false";
  if (const float* v = Find(m_Floats, name)) return Format("{0}", *v);
  if (const std::string* v = Find(m_Strings, name)) return *v;
  return {};
}

// The lists come by value, so passing this storage's own lists works although Clear runs first.
// Going through SetValue keeps one kind for each name: if a name is in several lists, bools win
// over strings and strings over floats.
void VariableStorage::SetAllVariables(Entries<float> floats, Entries<std::string> strings, Entries<bool> bools) {
  Clear();
  for (auto& [k, v] : floats) SetValue(k, v);
  for (auto& [k, v] : strings) SetValue(k, std::move(v));
  for (auto& [k, v] : bools) SetValue(k, v);
}

void VariableStorage::Clear() {
  m_Floats.clear();
  m_Strings.clear();
  m_Bools.clear();
}

}  // namespace engine
