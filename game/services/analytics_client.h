#pragma once
// AnalyticsClient: the game's own analytics event client. It sends nothing over the network: a
// started client appends each event as one JSON object per line to "Analytics/events.jsonl" in the
// per-user data folder ({"session":..,"user":..,"event":..,"params":{..}}). A file that cannot be
// opened is one warning naming it, and the events go nowhere.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/services/game_event.h"

class AnalyticsClient {
 public:
  static constexpr const char* kFolder = "Analytics";
  static constexpr const char* kFile = "events.jsonl";

  // Answers, through the callback, whether the player's consent under the personal information
  // protection law must be recorded first. Ours stays on the device: never required.
  void CheckPiplConsentRequired(const std::function<void(bool)>& answer) const { answer(false); }
  void SetPiplConsents(bool dataUse, bool dataExport) { m_Consents = {dataUse, dataExport}; }
  std::pair<bool, bool> consents() const { return m_Consents; }

  // Starts a session for the user (a new session id); a started client is restarted.
  void Start(const std::string& userID);
  void Stop();
  bool started() const { return m_Started; }
  const std::string& sessionID() const { return m_SessionID; }
  const std::string& userID() const { return m_UserID; }

  // Appends the event's line; nothing unless started.
  void RecordEvent(const GameEvent& gameEvent);
  // Writes out what is buffered.
  void Flush();

  // The file the events go to (under the per-user data folder).
  static std::string FilePath();
  // A new random GUID in its hyphenated lower-case text form.
  static std::string NewGuidText();

 private:
  bool m_Started = false;
  std::string m_SessionID;
  std::string m_UserID;
  std::pair<bool, bool> m_Consents{false, false};
  std::vector<std::string> m_Pending;
};
