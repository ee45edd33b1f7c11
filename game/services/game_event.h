#pragma once
// GameEvent and GameEventParameter: one analytics event of the game, a name and its typed
// parameters in order. The text form is "name@key:value,key:value"; parsing it back gives text
// parameters (a value may hold ':' but not ',').

#include <string>
#include <variant>
#include <vector>

#include "game/levels/level_enum.h"

struct GameEventParameter {
  using Value = std::variant<std::string, int, float, bool, LevelEnum>;

  GameEventParameter() = default;
  // Keeps the key, the name of the value's type, its text form and the value.
  GameEventParameter(std::string parameterKey, Value value);
  // "key:value", split at the first ':'; throws std::invalid_argument on an empty text or one
  // without ':'.
  static GameEventParameter Parse(const std::string& combined);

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
  // The text form back into an event of text parameters; throws std::invalid_argument with the
  // reason for an empty text, one without '@' or a bad parameter.
  static GameEvent Parse(const std::string& elementsString);

  const std::string& eventName() const { return m_EventName; }
  const std::vector<GameEventParameter>& parameters() const { return m_Parameters; }
  virtual std::string ToString() const;
  virtual ~GameEvent() = default;

 private:
  std::string m_EventName;
  std::vector<GameEventParameter> m_Parameters;
};
