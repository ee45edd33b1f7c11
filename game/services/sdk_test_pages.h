#pragma once
// The SDK test panel's other pages beside SdkTester's: achievements, leaderboards and stats, and
// the SDK's events. Each keeps what it shows (a result text, or rows of named texts) and the values
// typed into its fields; the panel (SdkTestPanel) draws them and calls the handlers. Results of
// asynchronous calls are turned into text where they complete and shown on the main thread.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "game/services/sdk/ostrel_sdk.h"
#include "game/services/sdk/ostrel_services.h"
#include "game/services/sdk/sdk_events.h"

// Runs `action` on the main thread, whatever thread this is.
void SdkOnMainThread(std::function<void()> action);

// Hands the task's result to `use` where it completes, without blocking.
template <class R>
void SdkAwait(engine::Task<R> task, std::function<void(const R&)> use) {
  [](engine::Task<R> t, std::function<void(const R&)> u) -> engine::Task<> { u(co_await t); }(std::move(task),
                                                                                              std::move(use));
}

// One row of a result list: its texts by name ("Name", "Rank", ...), where it sits, and the label
// of its cursor button (none: hidden).
struct SdkResultRow {
  std::map<std::string, std::string> texts;
  float x = 0;
  float y = 0;
  std::optional<std::string> cursor;
};

// A page's result: a text or rows, never both.
class SdkResultPage {
 public:
  bool active() const { return m_Active; }
  void SetActive(bool active) { m_Active = active; }
  bool textShown() const { return m_TextShown; }
  const std::string& textResult() const { return m_Text; }
  const std::vector<SdkResultRow>& resultRows() const { return m_Rows; }

  // Destroys the rows and hides the text.
  void ClearRows();
  // Clears the rows, then shows the text.
  void ShowMessage(const std::string& message);
  // Adds a row at (0, -700 - 75 x its index).
  SdkResultRow& AddRow(std::map<std::string, std::string> texts);

 protected:
  // ShowMessage on the main thread.
  void ShowMessageLater(std::string message);

 private:
  bool m_Active = false;
  bool m_TextShown = false;
  std::string m_Text;
  std::vector<SdkResultRow> m_Rows;
};

class AchievementsPanel : public SdkResultPage {
 public:
  void OnAchievementNameChanged(const std::string& name) { achievementName = name; }
  void OnUnlockAchievement();
  void ListAchievements();
  void ShowAchievementsPanel();
  void Exit() { SetActive(false); }

  std::string achievementName;
};

class LeaderboardsPanel : public SdkResultPage {
 public:
  // What the input fields hold when the page starts.
  void Start();

  void onSubmitStatNameChanged(const std::string& v) { submitStatName = v; }
  void onSubmitStatValueChanged(const std::string& v) { submitStatValue = v; }
  void onLeaderboardNameChanged(const std::string& v) { leaderboardName = v; }
  void onLeaderboardValueChanged(const std::string& v) { leaderboardValue = v; }
  void onCursorChanged(const std::string& v) { cursorValue = v; }
  void onSubmitStat();
  void onSubmitStatNow();
  void onGetAggregatedStat();
  void getTopEntries();
  void getMoreEntriesBeforeSubmit();
  void getMoreEntriesAfterSubmit();
  void getPlayerSurroundingEntries();
  void getCurrentPlayerEntry();
  void getInfo();
  void exit() { SetActive(false); }
  // A row's cursor button: its cursor goes into the cursor field.
  void PressCursor(size_t row);

  std::string submitStatName, submitStatValue, leaderboardName, leaderboardValue, cursorValue;

 private:
  // The typed count, or nothing (logged) when it is no whole number.
  std::optional<int32_t> Count() const;
  std::optional<int64_t> StatValue() const;
  void ShowEntries(const LeaderboardEntriesResult& result);
};

// Shows every SDK event while it runs, as the SDK's one receiver (in place of the account helper,
// which gets them back when the page stops).
class GameAppEventHandler {
 public:
  class EventConsumer : public Event::OstrelEventReceiver {
   public:
    explicit EventConsumer(GameAppEventHandler& handler) : m_Handler(handler) {}
    void OnOstrelUIVisible() override;
    void OnOstrelUIHidden() override;
    void OnUserStateChange(const OstrelSdk::OstrelSdkState& state) override;

   private:
    GameAppEventHandler& m_Handler;
  };

  GameAppEventHandler() : m_Consumer(*this) {}
  ~GameAppEventHandler() { Stop(); }
  GameAppEventHandler(const GameAppEventHandler&) = delete;
  GameAppEventHandler& operator=(const GameAppEventHandler&) = delete;

  void Start();
  void Stop();
  bool running() const { return m_Running; }
  // The text object "event".
  const std::string& event() const { return m_Event; }

  // "null", or ", locale=" language-country-variant ", playerId=" (past 16 characters shortened)
  // " }"; the access token is never shown.
  static std::string Describe(const std::optional<OstrelSdk::OstrelProfile>& profile);
  static bool WasLoggedOut(const OstrelSdk::OstrelSdkState& state) {
    return !state.currentProfile && state.previousProfile;
  }

 private:
  EventConsumer m_Consumer;
  bool m_Running = false;
  std::string m_Event;
};
