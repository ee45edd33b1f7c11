/*
 * Builds events from typed values or from text, and writes them back as text. A parameter keeps
 * its value together with a text form and a type name, both worked out once at construction.
 * Parsing stops at the first bad piece and returns nothing, with the reason in the error argument.
 */
#include "game/services/game_event.h"

#include "engine/base/format.h"

namespace {

struct TextOf {
  std::string operator()(const std::string& v) const { return v; }
  std::string operator()(int v) const { return engine::Format("{0}", v); }
  std::string operator()(float v) const { return engine::Format("{0}", v); }
  std::string operator()(bool v) const { return v ? "true" : "false"; }
  std::string operator()(LevelEnum v) const { return ToString(v); }
};

struct TypeOf {
  const char* operator()(const std::string&) const { return "String"; }
  const char* operator()(int) const { return "Int32"; }
  const char* operator()(float) const { return "Single"; }
  const char* operator()(bool) const { return "Boolean"; }
  const char* operator()(LevelEnum) const { return "LevelEnum"; }
};

}  // namespace

// The text and type are read from value before it is moved away. Members are initialised in the
// order they are declared, so valueObject must stay declared after both.
GameEventParameter::GameEventParameter(std::string parameterKey, Value value)
    : key(std::move(parameterKey)),
      stringValue(std::visit(TextOf{}, value)),
      type(std::visit(TypeOf{}, value)),
      valueObject(std::move(value)) {}

std::optional<GameEventParameter> GameEventParameter::Parse(const std::string& combined, std::string& error) {
  if (combined.empty()) {
    error = "GameEventParameter combined cannot be null or empty";
    return std::nullopt;
  }
  const size_t colon = combined.find(k_Separators[0]);
  if (colon == std::string::npos) {
    error = engine::Format("GameEventParameter '{0}' does not have the correct format \"key:name\"", combined);
    return std::nullopt;
  }
  // Splits at the first separator, so "a:b:c" gives key "a" and value "b:c". The value stays a
  // string: "playTime:5" holds the text "5" with type "String".
  return GameEventParameter(combined.substr(0, colon), combined.substr(colon + 1));
}

GameEvent::GameEvent(std::string eventName, std::vector<GameEventParameter> parameters)
    : m_EventName(std::move(eventName)), m_Parameters(std::move(parameters)) {}

std::optional<GameEvent> GameEvent::Parse(const std::string& elementsString, std::string& error) {
  if (elementsString.empty()) {
    error = "GameEvent elementsString cannot be null or empty";
    return std::nullopt;
  }
  const size_t at = elementsString.find('@');
  if (at == std::string::npos) {
    error = engine::Format("GameEvent '{0}' has no '@' before its parameters", elementsString);
    return std::nullopt;
  }
  std::vector<GameEventParameter> parameters;
  const std::string rest = elementsString.substr(at + 1);
  size_t start = 0;
  // At least one parameter is required: "name@" and a trailing comma both leave an empty piece,
  // which is refused. A comma always separates, so a value cannot contain one.
  while (true) {
    const size_t comma = rest.find(',', start);
    // For the last piece comma is npos; the length is then huge and substr stops at the end of the
    // text.
    std::optional<GameEventParameter> parameter = GameEventParameter::Parse(rest.substr(start, comma - start), error);
    if (!parameter) return std::nullopt;
    parameters.push_back(std::move(*parameter));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return GameEvent(elementsString.substr(0, at), std::move(parameters));
}

// Gives the form Parse reads, but types are lost on the way back, and an event without parameters
// becomes "name@", which Parse refuses.
std::string GameEvent::ToString() const {
  std::string out = m_EventName + "@";
  for (size_t i = 0; i < m_Parameters.size(); ++i) {
    if (i) out += ',';
    out += m_Parameters[i].key + GameEventParameter::k_Separators[0] + m_Parameters[i].stringValue;
  }
  return out;
}
