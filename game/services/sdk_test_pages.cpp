/*
 * Turns typed field values into SDK calls and the answers into text or rows. Handlers start a call
 * and return; SdkAwait runs their callback where the task completes, and the callback passes its
 * outcome through SdkOnMainThread, because rows and text are read by the drawing code without a
 * lock. Leaderboard queries that yield entries meet in ShowEntries, which also supplies the
 * cursors for paging on. GameAppEventHandler works apart from these pages: it swaps itself in as
 * event receiver and keeps the latest event as text.
 */
#include "game/services/sdk_test_pages.h"

#include <charconv>

#include "engine/base/log.h"
#include "game/services/ostrel_helper.h"

namespace {

// Accepts the text only when from_chars consumes all of it and the value fits T. For int32_t, "10"
// gives 10 and "-5" gives -5, while "10x", " 10", "+10", an empty string and "3000000000" give
// nothing.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || text.empty()) return std::nullopt;
  return value;
}

std::string ErrorText(const char* status) { return std::string("Error result, status: ") + status; }

}  // namespace

// Wraps the action as a response for ResponseManager, which SdkProvider::Update dispatches;
// without a live provider updating, that dispatch does not happen.
void SdkOnMainThread(std::function<void()> action) {
  ResponseManager::AddNewResponseFromAnyThread(ResponseDispatcher(std::move(action)));
}

// --- rows and text -------------------------------------------------------------------------------

void SdkResultPage::ClearRows() {
  m_Rows.clear();
  // Only the flag drops; m_Text keeps the old string until the next ShowMessage, so readers must
  // check textShown() first.
  m_TextShown = false;
}

void SdkResultPage::ShowMessage(const std::string& message) {
  ClearRows();
  m_Text = message;
  // Set after ClearRows, which has just switched it off.
  m_TextShown = true;
}

// The returned reference holds only until the next AddRow or ClearRows, since growing the vector
// can move the rows.
SdkResultRow& SdkResultPage::AddRow(std::map<std::string, std::string> texts) {
  SdkResultRow& row = m_Rows.emplace_back();
  row.texts = std::move(texts);
  // The new row is already counted, hence the minus 1: the first row sits at -700, the second at
  // -775 and the third at -850.
  row.y = -700.0f - 75.0f * float(m_Rows.size() - 1);
  return row;
}

void SdkResultPage::ShowMessageLater(std::string message) {
  // The closure carries its own copy of the message, because the caller's string may be gone by
  // the time it runs.
  SdkOnMainThread([this, message] { ShowMessage(message); });
}

// --- achievements --------------------------------------------------------------------------------

void AchievementsPanel::OnUnlockAchievement() {
  // The call's outcome is not awaited, so the text below says only that the request was sent, not
  // that it succeeded.
  Achievements::UnlockAchievement(achievementName);
  ShowMessage("Achievement unlock fired and forgotten!");
}

void AchievementsPanel::ListAchievements() {
  SdkAwait<AchievementsResult>(Achievements::GetAchievements(), [this](const AchievementsResult& r) {
    if (r.status != AchievementStatus::Ok) return ShowMessageLater(ErrorText(ToString(r.status)));
    if (!r.achievements) return ShowMessageLater("GetAchievements status: Ok, no achievements");
    // Copied because r is a reference that need not outlive this callback, while the lambda below
    // runs later on the main thread.
    const std::vector<Achievement> list = *r.achievements;
    SdkOnMainThread([this, list] {
      ClearRows();
      for (const Achievement& a : list) AddRow({{"Name", a.name}, {"isLocked", a.isLocked ? "True" : "False"}});
    });
  });
}

void AchievementsPanel::ShowAchievementsPanel() { Achievements::ShowAchievementsPanel(); }

// --- leaderboards and stats ------------------------------------------------------------------------

void LeaderboardsPanel::Start() {
  // Replaces whatever was typed into these four fields; cursorValue is left as it was.
  submitStatName = "SAMPLE_STAT";
  submitStatValue = "10";
  leaderboardName = "SAMPLE_LEADERBOARD";
  leaderboardValue = "10";
}

// The value must fit 32 bits, as the leaderboard calls take it; stat values go through StatValue
// and may use 64.
std::optional<int32_t> LeaderboardsPanel::Count() const {
  const std::optional<int32_t> count = ParseWhole<int32_t>(leaderboardValue);
  if (!count) engine::Log::Info("Invalid leaderboard count value {0}", leaderboardValue);
  return count;
}

std::optional<int64_t> LeaderboardsPanel::StatValue() const {
  const std::optional<int64_t> value = ParseWhole<int64_t>(submitStatValue);
  if (!value) engine::Log::Info("Invalid stat value {0}", submitStatValue);
  return value;
}

void LeaderboardsPanel::onSubmitStat() {
  const std::optional<int64_t> value = StatValue();
  // Unreadable input ends the handler with just the log line from StatValue; the page keeps
  // showing its previous result.
  if (!value) return;
  Stats::SubmitStat(Stats::StatItem(submitStatName, *value));
  ShowMessage("Stat fired and forgotten!");
}

void LeaderboardsPanel::onSubmitStatNow() {
  const std::optional<int64_t> value = StatValue();
  if (!value) return;
  SdkAwait<Stats::SubmitStatResult>(
      Stats::SubmitStatNow(Stats::StatItem(submitStatName, *value)), [this](const Stats::SubmitStatResult& r) {
        // The status appears as name and number, whether or not the call succeeded.
        std::string text =
            std::string("SubmitStatNow status: ") + ToString(r.status) + "(" + std::to_string(int32_t(r.status)) + ")";
        // Either stat may be missing whatever the status, so each adds its line only when present.
        if (r.submittedStat)
          text +=
              "\nsubmittedStat = (" + r.submittedStat->name() + ", " + std::to_string(r.submittedStat->value()) + ")";
        if (r.aggregatedStat)
          text += "\naggregatedStat = (" + r.aggregatedStat->name() + ", " + std::to_string(r.aggregatedStat->value()) +
                  ")";
        ShowMessageLater(text);
      });
}

void LeaderboardsPanel::onGetAggregatedStat() {
  SdkAwait<Stats::AggregatedStatResult>(
      Stats::GetAggregatedStat(submitStatName), [this](const Stats::AggregatedStatResult& r) {
        std::string text = std::string("GetAggregatedStat status: ") + ToString(r.status);
        if (r.aggregatedStat)
          text += "\n(" + r.aggregatedStat->name() + ", " + std::to_string(r.aggregatedStat->value()) + ")";
        ShowMessageLater(text);
      });
}

// Common end of the entry queries. It may run on the thread that completed the task, so it leaves
// the page's rows and text alone and passes each outcome, messages included, to the main thread.
void LeaderboardsPanel::ShowEntries(const LeaderboardEntriesResult& r) {
  if (r.status != LeaderboardStatus::Ok) return ShowMessageLater(ErrorText(ToString(r.status)));
  if (!r.page) return ShowMessageLater("Leaderboard status: Ok, no page");
  const LeaderboardEntryPage page = *r.page;
  SdkOnMainThread([this, page] {
    ClearRows();
    const size_t count = page.leaderboardEntries.size();
    for (size_t i = 0; i < count; ++i) {
      const LeaderboardEntry& e = page.leaderboardEntries[i];
      // A player without a handle is listed by player id.
      SdkResultRow& row = AddRow({{"Name", e.playerIdentity.handle.value_or(e.playerIdentity.playerId)},
                                  {"Rank", std::to_string(e.rank)},
                                  {"Pos", std::to_string(e.position)},
                                  {"Score", std::to_string(e.score)}});
      // Only the edge rows carry a cursor: with three entries, row 0 gets the start cursor, row 2
      // the end cursor and row 1 none. A single entry gets the start cursor alone, as the first
      // test wins.
      if (i == 0)
        row.cursor = page.startCursor;
      else if (i + 1 == count)
        row.cursor = page.endCursor;
    }
    // The rows were cleared above, so without this an empty page would show nothing at all.
    // ShowMessage is called directly because this lambda already runs on the main thread.
    if (count == 0) ShowMessage("Leaderboard status: Ok, no entries");
  });
}

void LeaderboardsPanel::getTopEntries() {
  if (const std::optional<int32_t> count = Count())
    SdkAwait<LeaderboardEntriesResult>(Leaderboards::GetTopEntries(leaderboardName, *count),
                                       [this](const LeaderboardEntriesResult& r) { ShowEntries(r); });
}

// Pages from cursorValue, which is typed by hand or copied from a row by PressCursor; the After
// variant differs only in direction.
void LeaderboardsPanel::getMoreEntriesBeforeSubmit() {
  if (const std::optional<int32_t> count = Count())
    SdkAwait<LeaderboardEntriesResult>(
        Leaderboards::GetMoreEntries(leaderboardName, *count, cursorValue, FetchDirection::Before),
        [this](const LeaderboardEntriesResult& r) { ShowEntries(r); });
}

void LeaderboardsPanel::getMoreEntriesAfterSubmit() {
  if (const std::optional<int32_t> count = Count())
    SdkAwait<LeaderboardEntriesResult>(
        Leaderboards::GetMoreEntries(leaderboardName, *count, cursorValue, FetchDirection::After),
        [this](const LeaderboardEntriesResult& r) { ShowEntries(r); });
}

void LeaderboardsPanel::getPlayerSurroundingEntries() {
  if (const std::optional<int32_t> count = Count())
    SdkAwait<LeaderboardEntriesResult>(Leaderboards::GetEntriesAroundCurrentPlayer(leaderboardName, *count),
                                       [this](const LeaderboardEntriesResult& r) { ShowEntries(r); });
}

void LeaderboardsPanel::getCurrentPlayerEntry() {
  SdkAwait<LeaderboardEntryResult>(Leaderboards::GetCurrentPlayerEntry(leaderboardName),
                                   [this](const LeaderboardEntryResult& r) {
                                     // Repacks the single entry as a page of one so ShowEntries
                                     // can draw it. With status Ok but no entry, the page stays
                                     // unset and the "no page" message appears. The empty start
                                     // cursor still counts as present, so the row gets a cursor
                                     // button.
                                     LeaderboardEntriesResult page{r.status, std::nullopt};
                                     if (r.entry) page.page = LeaderboardEntryPage{"", "", false, false, {*r.entry}};
                                     ShowEntries(page);
                                   });
}

void LeaderboardsPanel::getInfo() {
  SdkAwait<LeaderboardInfoResult>(
      Leaderboards::GetLeaderboardInfo(leaderboardName), [this](const LeaderboardInfoResult& r) {
        // An error status is reported before the info is looked at, so the last message is reached
        // only with status Ok and info present.
        if (r.status != LeaderboardStatus::Ok) return ShowMessageLater(ErrorText(ToString(r.status)));
        if (!r.leaderboardInfo) return ShowMessageLater("Status: Ok, no info");
        ShowMessageLater(std::string("Status: ") + ToString(r.status) +
                         ", Count: " + std::to_string(r.leaderboardInfo->count) + ", Name: " + r.leaderboardInfo->name);
      });
}

void LeaderboardsPanel::PressCursor(size_t row) {
  // An index past the end, or a row without a cursor, leaves the cursor field unchanged.
  if (row < resultRows().size() && resultRows()[row].cursor) cursorValue = *resultRows()[row].cursor;
}

// --- events ----------------------------------------------------------------------------------------

void GameAppEventHandler::Start() {
  // The flag keeps a repeated Start from registering the consumer twice.
  if (m_Running) return;
  m_Running = true;
  Event::RegisterEventReceiver(&m_Consumer);
}

void GameAppEventHandler::Stop() {
  // The destructor calls Stop as well; without this test, a page that never ran would still
  // register the account helper again.
  if (!m_Running) return;
  m_Running = false;
  Event::UnregisterEventReceiver(&m_Consumer);
  // The account helper hears the events again (and the last user state) once it is ready.
  if (OstrelHelper* helper = OstrelHelper::Live(); helper && helper->IsReady()) Event::RegisterEventReceiver(helper);
}

std::string GameAppEventHandler::Describe(const std::optional<OstrelSdk::OstrelProfile>& profile) {
  if (!profile) return "null";
  std::string id = profile->playerId;
  // An id of 20 characters becomes its first 16 followed by "...(20)"; one of exactly 16 is shown
  // whole.
  if (id.size() > 16) id = id.substr(0, 16) + "...(" + std::to_string(id.size()) + ")";
  return ", locale=" + profile->locale.language + "-" + profile->locale.country + "-" + profile->locale.variant +
         ", playerId=" + id + " }";
}

// Each event overwrites the text of the one before, so only the latest can be read.
void GameAppEventHandler::EventConsumer::OnOstrelUIVisible() { m_Handler.m_Event = "event=OnOstrelUIVisible"; }

void GameAppEventHandler::EventConsumer::OnOstrelUIHidden() { m_Handler.m_Event = "event=OnOstrelUIHidden"; }

void GameAppEventHandler::EventConsumer::OnUserStateChange(const OstrelSdk::OstrelSdkState& state) {
  m_Handler.m_Event = "event=OnUserStateChange currentProfile = " + Describe(state.currentProfile) +
                      ", previousProfile = " + Describe(state.previousProfile);
}
