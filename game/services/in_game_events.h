#pragma once
// The in-game event records the Ostrel service accepts (OstrelSdk::LogInGameEvent): a type name
// and a JSON object of the record's properties in declaration order. Every string is escaped as
// JSON requires (quote, backslash and the control characters), so a record's text always parses.
// A property equal to its declared default is left out.

#include <string>
#include <string_view>

#include "game/services/sdk/ostrel_sdk.h"

namespace InGameJson {
// The text between the quotes of a JSON string holding `text`.
std::string EscapeJsonString(std::string_view text);
}  // namespace InGameJson

class NewGameStart : public InGameEvent {
 public:
  NewGameStart() : InGameEvent("game.inGame.NewGameStart") {}
  std::string ToJson() const override { return "{}"; }
};

class FirstTimeUserExperienceStart : public InGameEvent {
 public:
  FirstTimeUserExperienceStart() : InGameEvent("game.inGame.FTUEStart") {}
  std::string ToJson() const override { return "{}"; }
};

class FirstTimeUserExperienceStepComplete : public InGameEvent {
 public:
  FirstTimeUserExperienceStepComplete(double number, std::string name, std::string desc = "")
      : InGameEvent("game.inGame.FTUEStepComplete"),
        stepNumber(number),
        stepName(std::move(name)),
        stepDesc(std::move(desc)) {}
  std::string ToJson() const override;

  double stepNumber;
  std::string stepName;
  std::string stepDesc;
};

class FirstTimeUserExperienceComplete : public InGameEvent {
 public:
  FirstTimeUserExperienceComplete() : InGameEvent("game.inGame.FTUEComplete") {}
  std::string ToJson() const override { return "{}"; }
};

class ProgressCheckpointComplete : public InGameEvent {
 public:
  ProgressCheckpointComplete(double number, std::string name, std::string type, std::string desc = "")
      : InGameEvent("game.inGame.ProgressCheckpointComplete"),
        checkpointNumber(number),
        checkpointName(std::move(name)),
        checkpointType(std::move(type)),
        checkpointDesc(std::move(desc)) {}
  std::string ToJson() const override;

  double checkpointNumber;
  std::string checkpointName;
  std::string checkpointType;
  std::string checkpointDesc;
};

class GameComplete : public InGameEvent {
 public:
  GameComplete() : InGameEvent("game.inGame.GameComplete") {}
  std::string ToJson() const override { return "{}"; }
};

// A record of the caller's name whose text is sent as given, unchecked.
class Custom : public InGameEvent {
 public:
  Custom(std::string eventName, std::string text) : InGameEvent(std::move(eventName)), json(std::move(text)) {}
  std::string ToJson() const override { return json; }

  std::string json;
};
