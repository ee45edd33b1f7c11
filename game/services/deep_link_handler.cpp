/*
 * Checks the addresses the game is opened with or receives while running, and stores the latest
 * accepted one. Both routes meet in onDeepLinkActivated, where TryDescribe decides on acceptance
 * and also yields the shortened form for the log. A launch address has to be set before the
 * handler wakes, because Awake reads it once.
 */
#include "game/services/deep_link_handler.h"

#include <cctype>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(OstrelDeepLinkHandler, "Project.OstrelDeepLinkHandler", engine::Component)

bool OstrelDeepLinkHandler::TryDescribe(std::string_view url, std::string& schemeAndHost) {
  if (url.empty() || url.size() > kMaxLength) return false;
  // The cast matters where char is signed: bytes above 0x7f would be negative and be refused as
  // blanks.
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char c = url[i];
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  std::string_view rest = url.substr(colon + 1);
  if (rest.substr(0, 2) != "//") {
    schemeAndHost = scheme + ":";
    return true;
  }
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // Cuts at the last '@', so user details stay out of the log.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  // A bracketed host contains colons itself, so it ends at ']' and not at the first colon:
  // "[a:b]:80" gives "[a:b]", while "host:80" gives "host".
  if (!host.empty() && host.front() == '[') {
    const size_t close = host.find(']');
    if (close == std::string_view::npos) return false;
    host = host.substr(0, close + 1);
  } else if (const size_t port = host.find(':'); port != std::string_view::npos) {
    host = host.substr(0, port);
  }
  for (const char c : host)
    if (c == '<' || c == '>' || c == '"' || c == '\\' || c == '{' || c == '}' || c == '|' || c == '^' || c == '`')
      return false;
  // The host may be empty; the text is then just the scheme and "://".
  schemeAndHost = scheme + "://" + std::string(host);
  return true;
}

void OstrelDeepLinkHandler::Awake() {
  engine::Log::Info("OstrelDeepLinkHandler awake");
  if (Instance() && Instance() != this) {
    // A second handler removes its object and returns before subscribing, so an address is not
    // handled twice.
    engine::Destroy(gameObject());
    return;
  }
  s_Instance = this;
  m_Subscriptions.Add(deepLinkActivated, [this](const std::string& url) { onDeepLinkActivated(url); });
  if (s_LaunchURL.empty())
    deeplinkURL = "[none]";
  else
    onDeepLinkActivated(s_LaunchURL);
  // Only a root object is kept across scene loads; a child lives as long as its parent.
  if (!gameObject()->transform().parent()) engine::DontDestroyOnLoad(gameObject());
}

void OstrelDeepLinkHandler::OnDestroy() { m_Subscriptions.Clear(); }

void OstrelDeepLinkHandler::onDeepLinkActivated(const std::string& url) {
  std::string described;
  if (!TryDescribe(url, described)) {
    engine::Log::Warning(
        "OstrelDeepLinkHandler: ignored a deep link that is not a well-formed address ({0} characters)", url.size());
    // The previously stored address stays in place.
    return;
  }
  deeplinkURL = url;
  engine::Log::Info("deeplinkURL = {0}", described);
}
