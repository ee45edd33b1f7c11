/*
 * Turns game events into JSON lines and appends them to a local file. Start draws a fresh session
 * id, RecordEvent serialises one event into the pending list and flushes at once, and Stop flushes
 * before it drops the session id. An event that arrives outside a session is discarded, so Start
 * has to come first.
 */
#include "game/services/analytics_client.h"

#include <openssl/rand.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "game/core/guid.h"

namespace {

nlohmann::json ValueJson(const GameEventParameter::Value& value) {
  return std::visit(
      [](const auto& v) -> nlohmann::json {
        // A level is written as its text, because the JSON library would turn an enum into a bare
        // number. The other kinds keep their own JSON type.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, LevelEnum>)
          return ToString(v);
        else
          return v;
      },
      value);
}

}  // namespace

std::string AnalyticsClient::NewGuidText() {
  uint8_t bytes[16] = {};
  RAND_bytes(bytes, sizeof bytes);
  bytes[6] = uint8_t((bytes[6] & 0x0f) | 0x40);  // version 4
  // Sets the top two bits to binary 10, the GUID variant mark: 0xff becomes 0xbf and 0x00 becomes
  // 0x80.
  bytes[8] = uint8_t((bytes[8] & 0x3f) | 0x80);
  return Guid::FromBytes(bytes).ToString();
}

std::string AnalyticsClient::FilePath() {
  return (std::filesystem::path(engine::Application::persistentDataPath()) / kFolder / kFile).string();
}

void AnalyticsClient::Start(const std::string& userID) {
  if (m_Started) Stop();
  m_UserID = userID;
  m_SessionID = NewGuidText();
  m_Started = true;
}

void AnalyticsClient::Stop() {
  if (!m_Started) return;
  Flush();
  m_Started = false;
  m_SessionID.clear();
}

void AnalyticsClient::RecordEvent(const GameEvent& gameEvent) {
  if (!m_Started) return;
  nlohmann::json params = nlohmann::json::object();
  // The JSON object sorts its keys, so this array keeps the sequence the parameters came in. A
  // repeated key is overwritten in params but listed twice here.
  nlohmann::json order = nlohmann::json::array();
  for (const GameEventParameter& p : gameEvent.parameters()) {
    params[p.key] = ValueJson(p.valueObject);
    order.push_back(p.key);
  }
  nlohmann::json line = {{"session", m_SessionID},
                         {"user", m_UserID},
                         {"event", gameEvent.eventName()},
                         {"params", params},
                         {"order", order}};
  // With the replace handler, invalid UTF-8 in a name or value becomes a replacement character;
  // the default handler would throw.
  m_Pending.push_back(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  Flush();
}

void AnalyticsClient::Flush() {
  if (m_Pending.empty()) return;
  const std::filesystem::path path = FilePath();
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::app | std::ios::binary);
  if (!out) {
    engine::Log::Warning("Analytics: cannot open {0} for writing; {1} events dropped", path.string(), m_Pending.size());
    // Dropping the lines keeps the list from growing while the file cannot be opened.
    m_Pending.clear();
    return;
  }
  for (const std::string& line : m_Pending) out << line << '\n';
  m_Pending.clear();
}
