#pragma once
// OstrelSdk: the game's one way to the Ostrel games service. Every call goes to the SDK
// implementation the provider made (sdk_provider.h): the bridge to the service's Android SDK on
// Android, the local fallback everywhere else. The layer logs through engine::Log like the rest
// of the game; it never logs an access token, a whole user-state text or a slot's content
// (PayloadDigest, payload_digest.h, gives their size and a digest instead).

#include <optional>
#include <string>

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
