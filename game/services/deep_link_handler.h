#pragma once
// OstrelDeepLinkHandler: the one live handler of the address the game was opened with, and of the
// addresses it is sent while it runs. An address is taken only when it is a well-formed absolute
// address (a scheme, then ':'; no blanks or control characters; at most kMaxLength characters);
// the log shows its scheme and host only, never its path or query, which may carry a token.

#include <string>
#include <string_view>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"

class OstrelDeepLinkHandler : public engine::Component {
  PF_OBJECT(OstrelDeepLinkHandler, engine::Component)

 public:
  static constexpr size_t kMaxLength = 2048;

  static OstrelDeepLinkHandler* Instance() { return s_Instance.Get(); }
  // The address the platform opened the game with (empty: none); read when a handler wakes.
  static void SetLaunchURL(std::string url) { s_LaunchURL = std::move(url); }
  // Raised by the platform for an address received while running.
  static inline engine::Event<const std::string&> deepLinkActivated;

  // "scheme://host" of a well-formed address (the host without user or port; just "scheme:" when
  // it has none); false for anything else.
  static bool TryDescribe(std::string_view url, std::string& schemeAndHost);

  void onDeepLinkActivated(const std::string& url);

  std::string deeplinkURL;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_Subscriptions{this};
  static inline engine::Ref<OstrelDeepLinkHandler> s_Instance;
  static inline std::string s_LaunchURL;
};
