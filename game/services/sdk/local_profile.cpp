/*
 * Makes a signed-in profile from environment variables and random bytes, with no service involved.
 * FromEnvironment gathers the player id, falling back on the login name, then the locale and the
 * token. The locale goes through ParseLocale, which cuts a POSIX name into its parts.
 */
#include "game/services/sdk/local_profile.h"

#include <openssl/rand.h>

#include <cctype>
#include <cstdlib>

#include "engine/base/format.h"

namespace {

// Unset and empty variables both give "", so callers need only test for empty.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string Hex(const unsigned char* bytes, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += engine::Format("{0:02x}", bytes[i]);
  return out;
}

}  // namespace

std::string LocalProfile::Handle() {
  for (const char* name : {"USER", "LOGNAME"})
    if (std::string value = Env(name); !value.empty()) return value;
  return "player";
}

OstrelSdk::Locale LocalProfile::ParseLocale(const std::string& posixName) {
  OstrelSdk::Locale locale;
  std::string name = posixName;
  // The variant is cut before the charset: cutting "fr_CA.UTF-8@euro" at the dot first would lose
  // "euro".
  if (const size_t at = name.find('@'); at != std::string::npos) {
    locale.variant = name.substr(at + 1);
    name.resize(at);
  }
  if (const size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  // Tested after the cuts, so "C.UTF-8" counts as "C" and gives English.
  if (name.empty() || name == "C" || name == "POSIX") return {"en", "", ""};
  const size_t sep = name.find_first_of("_-");
  locale.language = name.substr(0, sep);
  if (sep != std::string::npos) locale.country = name.substr(sep + 1);
  for (char& c : locale.language) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : locale.country) c = char(std::toupper(static_cast<unsigned char>(c)));
  return locale;
}

OstrelSdk::Locale LocalProfile::LocaleFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (std::string value = Env(name); !value.empty()) return ParseLocale(value);
  return ParseLocale("");
}

OstrelSdk::OstrelProfile LocalProfile::FromEnvironment() {
  OstrelSdk::OstrelProfile profile;
  profile.playerId = Env("PF_PLAYER_ID");
  if (profile.playerId.empty()) profile.playerId = "local-" + Handle();
  profile.locale = LocaleFromEnvironment();
  unsigned char token[24];
  // When RAND_bytes fails, the token keeps the profile's default.
  if (RAND_bytes(token, sizeof token) == 1) profile.ostrelAccessToken = "local." + Hex(token, sizeof token);
  return profile;
}
