#pragma once
// OstrelSdk: the game's one way to the Ostrel games service. Every call goes to the SDK
// implementation the provider made (sdk_provider.h): the bridge to the service's Android SDK on
// Android, the local fallback everywhere else. OtLog is the layer's log; nothing in the layer logs
// an access token, a whole user-state text or a slot's content (OtLog::Describe gives sizes and a
// digest instead).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class InGameEvent;

class OstrelSdk {
 public:
  struct Locale {
    std::string language;
    std::string country;
    std::string variant;
    bool operator==(const Locale&) const = default;
  };

  // One signed-in user. A profile without a playerId counts as no profile.
  struct OstrelProfile {
    std::string gamerProfileId;  // deprecated: playerId is the key for local and cloud storage
    std::string ostrelAccessToken;  // never logged or shown
    Locale locale;
    std::string playerId;
  };

  struct OstrelSdkState {
    std::optional<OstrelProfile> currentProfile;
    std::optional<OstrelProfile> previousProfile;
  };

  // True once an implementation exists; asking never creates one.
  static bool IsInitialized();
  static void ShowOstrelAccessButton();
  static void HideOstrelAccessButton();
  static void SetLocale(const Locale& locale);
  // Hands one in-game event record (its name and JSON text) to the service.
  static void LogInGameEvent(const InGameEvent& gameEvent);
  static std::string GetSdkVersion();
};

// An in-game event record for the service: a type name and its JSON text.
class InGameEvent {
 public:
  explicit InGameEvent(std::string eventName) : name(std::move(eventName)) {}
  virtual ~InGameEvent() = default;
  virtual std::string ToJson() const = 0;

  std::string name;
};

class OtLog {
 public:
  // To the engine's information log.
  static void Log(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  // What may be logged of a secret or a payload: "<n> bytes, sha256 <first 12 hex digits>".
  static std::string Describe(std::string_view bytes);
  static std::string Describe(const std::vector<uint8_t>& bytes);
};
