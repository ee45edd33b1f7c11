/*
 * Forwards the game's calls to one Java SDK object and carries that side's events back. Bridge
 * calls and the Create factories go through otgSdk(), which builds and initialises the object once
 * and caches it in static state guarded by s_BridgeLock. Events travel the other way, from Invoke
 * through onOtEvent to OstrelEventSenderImpl. The converter throws JavaError on a null
 * configuration, while FromBase64 returns nothing for text it cannot decode.
 */
#include "game/services/sdk/ostrel_sdk_android_impl.h"

#include <openssl/evp.h>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "game/services/sdk/payload_digest.h"
#include "game/services/sdk/sdk_events.h"

JavaRef OstrelSdkAndroidImpl::CurrentActivity() {
  return m_Runtime.GetStaticField(kPlayerActivityClass, "currentActivity").AsObject();
}

JavaRef OstrelSdkAndroidImpl::otgSdk() {
  std::lock_guard lock(s_BridgeLock);
  if (otgSdkImpl) return otgSdkImpl;
  JavaRef sdk = m_Runtime.NewObject(std::string(kOstrelJavaPackage) + "OtBridgeSdk", {});
  JavaRef activity = CurrentActivity();
  // The activity is needed just to reach the application context. Throwing here leaves otgSdkImpl
  // empty, so the next call starts again.
  if (!activity) throw JavaError("No current activity to take the application context from");
  JavaValue context = activity->Call("getApplicationContext", {});
  engine::Log::Info("SdkBridge calling init");
  sdk->Call("init", {context});
  gOstrelCallback = std::make_shared<OstrelAndroidCallback>();
  sdk->Call("registerOstrelCallback", {gOstrelCallback});
  engine::Log::Info("SdkBridge init called");
  // Cached last: if init or the registration throws, the next call retries with a new object, and
  // no caller is handed a half-initialised one.
  otgSdkImpl = sdk;
  return otgSdkImpl;
}

// Clears both statics under the lock, so the next otgSdk() builds and registers afresh. API
// objects made earlier keep the reference they were given.
void OstrelSdkAndroidImpl::ResetBridge() {
  std::lock_guard lock(s_BridgeLock);
  otgSdkImpl.reset();
  gOstrelCallback.reset();
}

void OstrelSdkAndroidImpl::ShowOstrelAccessButton() {
  engine::Log::Info("OstrelSdkAndroidImpl ShowOstrelAccessButton");
  otgSdk()->Call("showOstrelAccessButton", {CurrentActivity()});
}

void OstrelSdkAndroidImpl::HideOstrelAccessButton() {
  engine::Log::Info("OstrelSdkAndroidImpl HideOstrelAccessButton");
  otgSdk()->Call("hideOstrelAccessButton", {CurrentActivity()});
}

void OstrelSdkAndroidImpl::SetLocale(const OstrelSdk::Locale& locale) {
  engine::Log::Info("OstrelSdkAndroidImpl SetLocale");
  otgSdk()->Call("setLocale", {locale.language, locale.country, locale.variant});
}

SdkApi::CrashReporterConfig OstrelSdkAndroidImpl::GetCrashReporterConfig() {
  engine::Log::Info("OstrelSdkAndroidImpl GetCrashReporterConfig");
  CrashReporterConfig config =
      OstrelJavaConverter::ToCrashReporterConfig(otgSdk()->Call("getCrashReporterConfig", {}).AsObject());
  engine::Log::Info("OstrelSdkAndroidImpl crash reporter guid: {0}", config.guid.value_or(""));
  return config;
}

void OstrelSdkAndroidImpl::SendCLEvent(const std::string& clTypeName, const std::string& eventDataJson) {
  engine::Log::Info("OstrelSdkAndroidImpl SendInGameEvent");
  otgSdk()->Call("sendCLEvent", {clTypeName, eventDataJson});
}

std::string OstrelSdkAndroidImpl::GetNativeSdkVersion() { return otgSdk()->Call("getOtgSdkVersion", {}).AsString(); }

std::unique_ptr<SdkApi::ILeaderboards> OstrelSdkAndroidImpl::CreateLeaderboardsApi() {
  return std::make_unique<OstrelAndroidLeaderboardsApi>(otgSdk());
}
std::unique_ptr<SdkApi::IStats> OstrelSdkAndroidImpl::CreateStatsApi() {
  return std::make_unique<OstrelAndroidStatsApi>(otgSdk());
}
std::unique_ptr<SdkApi::IPlayerIdentity> OstrelSdkAndroidImpl::CreatePlayerIdentityApi() {
  return std::make_unique<OstrelAndroidPlayerIdentitiesApi>(otgSdk());
}
std::unique_ptr<SdkApi::IAchievements> OstrelSdkAndroidImpl::CreateAchievementsApi() {
  return std::make_unique<OstrelAndroidAchievementsApi>(otgSdk());
}
std::unique_ptr<SdkApi::ICloudSave> OstrelSdkAndroidImpl::CreateCloudSaveApi() {
  return std::make_unique<OstrelAndroidCloudSaveApi>(otgSdk());
}

// Logs a digest because the message may hold a whole user state. An event the sender refuses goes
// back to the Java caller as a JavaError.
void OstrelAndroidCallback::onOtEvent(const std::string& eventMessage) {
  engine::Log::Info("OstrelAndroidCallback onOtEvent {0}", PayloadDigest(eventMessage));
  std::string error;
  if (!OstrelEventSenderImpl::AddOstrelEvent(eventMessage, &error)) throw JavaError(error);
}

JavaValue OstrelAndroidCallback::Invoke(const std::string& method, const JavaArgs& args) {
  if (method != "onOtEvent" || args.size() != 1)
    throw JavaError(engine::Format("OstrelPluginCallback has no method '{0}' of {1} arguments", method, args.size()));
  onOtEvent(args[0].AsString());
  return {};
}

SdkApi::CrashReporterConfig OstrelJavaConverter::ToCrashReporterConfig(const JavaRef& config) {
  if (!config) throw JavaError("No crash reporter configuration");
  return {config->Call("getProjectId", {}).AsString(), config->Call("getGuid", {}).AsOptionalString()};
}

std::string ToBase64(const OstrelCloudSave::Bytes& bytes) {
  // Four characters for each started group of three bytes: 1 byte gives 4 characters, 4 bytes give
  // 8. EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), int(bytes.size()));
  text.resize(size_t(n < 0 ? 0 : n));
  return text;
}

std::optional<OstrelCloudSave::Bytes> FromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // '=' counts as padding just in the last two places, and in the last but one only if another
    // '=' follows: "TQ==" passes, "TQ=A" does not.
    const bool padding = c == '=' && i + 2 >= text.size() && (i + 1 == text.size() || text.back() == '=');
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/' && !padding) return std::nullopt;
  }
  OstrelCloudSave::Bytes bytes(3 * text.size() / 4);
  const int n = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  if (n < 0) return std::nullopt;
  size_t pad = 0;
  if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut off here: "TQ==" gives n
  // = 3 and pad = 2, leaving one byte. Empty text gives an empty result, not nullopt.
  bytes.resize(size_t(n) - pad);
  return bytes;
}
