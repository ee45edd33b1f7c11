#pragma once
// The signed-in profile of a machine without the service: one local player per user account of
// the machine, so desktop play signs in and saves. Its player id is PF_PLAYER_ID when set,
// otherwise made from the user's login name; its locale is the environment's (LC_ALL, else
// LC_MESSAGES, else LANG: "fr_CA.UTF-8@euro" is language "fr", country "CA", variant "euro"). The
// access token is made at random for each run and means nothing outside it.

#include <string>

#include "game/services/sdk/ostrel_sdk.h"

class LocalProfile {
 public:
  static OstrelSdk::OstrelProfile FromEnvironment();
  static OstrelSdk::Locale LocaleFromEnvironment();
  // The locale of one POSIX locale name; "C", "POSIX" and "" are English.
  static OstrelSdk::Locale ParseLocale(const std::string& posixName);
  // The user's public name on this machine.
  static std::string Handle();
};
