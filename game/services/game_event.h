#pragma once
// GameEvent and GameEventParameter: one analytics event of the game, a name and its typed
// parameters in order. The text form is "name@key:value,key:value"; parsing it back gives text
// parameters (a value may hold ':' but not ','). A text that does not parse gives none, with the
// reason in `error` for the caller to log; parsing never throws.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "game/levels/level_enum.h"

struct GameEventParameter {
  using Value = std::variant<std::string, int, float, bool, LevelEnum>;

  GameEventParameter() = default;
  // Keeps the key, the name of the value's type, its text form and the value.
  GameEventParameter(std::string parameterKey, Value value);
  // "key:value", split at the first ':'; none for an empty text or one without ':'.
  static std::optional<GameEventParameter> Parse(const std::string& combined, std::string& error);

  static constexpr char k_Separators[] = {':'};

  std::string key;
  std::string stringValue;
  std::string type;
  Value valueObject;
};

class GameEvent {
 public:
  GameEvent() = default;
  GameEvent(std::string eventName, std::vector<GameEventParameter> parameters);
  // The text form back into an event of text parameters; none for an empty text, one without '@'
  // or one with a bad parameter.
  static std::optional<GameEvent> Parse(const std::string& elementsString, std::string& error);

  const std::string& eventName() const { return m_EventName; }
  const std::vector<GameEventParameter>& parameters() const { return m_Parameters; }
  virtual std::string ToString() const;
  virtual ~GameEvent() = default;

 private:
  std::string m_EventName;
  std::vector<GameEventParameter> m_Parameters;
};
