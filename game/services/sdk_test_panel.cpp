/*
 * Draws the SDK test windows with ImGui and routes their buttons to the tester and the pages. One
 * static table feeds the main window, ButtonNames and Press, so a click and a call by name take
 * the same guarded path. Each frame Build draws the main window, then a window for each page that
 * is active or running; closing one of these ends its page. SdkTestPanelHost creates the panel on
 * first drawing and destroys it when closed, which also discards typed values and results.
 */
#include "game/services/sdk_test_panel.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <utility>

#include "engine/base/log.h"
#include "game/host/global_managers.h"
#include "game/services/sdk/ostrel_sdk_impl.h"

namespace {

// The name serves as both the button's label and the key Press looks up, so renaming one changes
// what callers must pass.
struct Button {
  const char* name;
  std::function<void(SdkTestPanel&)> action;
};

// The actions capture nothing and receive the panel as an argument, so the table, built once,
// stays valid after a panel is destroyed and another made.
const std::vector<Button>& Buttons() {
  static const std::vector<Button> buttons = {
      {"showOstrelUi", [](SdkTestPanel& p) { p.tester().ShowOstrelUi(); }},
      {"hideOstrelUi", [](SdkTestPanel& p) { p.tester().HideOstrelUi(); }},
      {"setLocale", [](SdkTestPanel& p) { p.tester().SetLocale(); }},
      {"saveSlot", [](SdkTestPanel& p) { p.tester().SaveSlot(); }},
      {"readSlot", [](SdkTestPanel& p) { p.tester().ReadSlot(); }},
      {"deleteSlot", [](SdkTestPanel& p) { p.tester().DeleteSlot(); }},
      {"resolveConflict", [](SdkTestPanel& p) { p.tester().ResolveConflict(); }},
      {"getSlotIds", [](SdkTestPanel& p) { p.tester().GetSlotIds(); }},
      {"saveReadLoop", [](SdkTestPanel& p) { p.tester().SaveReadLoop(); }},
      {"getCurrentPlayer", [](SdkTestPanel& p) { p.tester().GetCurrentPlayer(); }},
      {"getPlayerIdentities", [](SdkTestPanel& p) { p.tester().GetPlayerIdentities(); }},
      {"sendInGameEvents", [](SdkTestPanel& p) { p.tester().SendInGameEvents(); }},
      {"showAchievements", [](SdkTestPanel& p) { p.achievements().SetActive(true); }},
      {"showLeaderboard",
       [](SdkTestPanel& p) {
         // Sample values are filled in only when the page was closed; pressing the button while it
         // is open keeps what was typed.
         if (!p.leaderboards().active()) p.leaderboards().Start();
         p.leaderboards().SetActive(true);
       }},
      {"showEvents", [](SdkTestPanel& p) { p.events().running() ? p.events().Stop() : p.events().Start(); }},
      {"checkSupportedFeatures", [](SdkTestPanel& p) { p.tester().CheckSupportedFeatures(); }},
      {"raiseException", [](SdkTestPanel& p) { p.tester().RaiseException(); }},
      {"setEditorCurrentProfile", [](SdkTestPanel& p) { p.tester().SetEditorCurrentProfile(); }},
      {"getSdkVersion", [](SdkTestPanel& p) { p.tester().GetSdkVersion(); }},
  };
  return buttons;
}

// Runs a handler; what it throws is logged and noted for the crash reporter, never let through.
template <class F>
void Guarded(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    engine::Log::Error("SDK test panel: {0}", e.what());
    // The reporter can be null, as it is after SdkProvider::ResetForTests, and then the error is
    // only logged.
    if (OstrelSdkImpl::crashReporterClient) OstrelSdkImpl::crashReporterClient->PrepareReport({{"error", e.what()}});
  }
}

void ButtonRow(std::initializer_list<std::pair<const char*, std::function<void()>>> buttons) {
  int column = 0;
  for (const auto& [label, action] : buttons) {
    // Lays buttons out in pairs: index 0 starts a line, index 1 joins it, index 2 starts the next.
    if (column++ % 2) ImGui::SameLine();
    if (ImGui::Button(label, ImVec2(200, 0))) Guarded(action);
  }
}

}  // namespace

// Derived from the button table in its order, so a button added there appears here without further
// change.
const std::vector<std::string>& SdkTestPanel::ButtonNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Button& b : Buttons()) out.emplace_back(b.name);
    return out;
  }();
  return names;
}

// True means the name was found, even when the handler threw an exception that Guarded logged;
// false means no button has that name.
bool SdkTestPanel::Press(const std::string& button) {
  for (const Button& b : Buttons())
    if (button == b.name) {
      Guarded([&] { b.action(*this); });
      return true;
    }
  return false;
}

void SdkTestPanel::Build() {
  // FirstUseEver applies the position and size only when ImGui has none stored for this window, so
  // moving or resizing it is not undone each frame.
  ImGui::SetNextWindowPos(ImVec2(16, 16), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(440, 460), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("SDK test panel")) {
    int column = 0;
    for (const Button& b : Buttons()) {
      if (column++ % 2) ImGui::SameLine();
      if (ImGui::Button(b.name, ImVec2(200, 0))) Press(b.name);
    }
    ImGui::Separator();
    // The "%s" keeps percent signs in the result from being read as format codes.
    ImGui::TextWrapped("%s", m_Tester.text().c_str());
  }
  // ImGui requires End after each Begin, even when Begin returned false for a collapsed window, so
  // it stands outside the if.
  ImGui::End();
  // Called after End because each page opens a top-level window of its own.
  BuildAchievements();
  BuildLeaderboards();
  BuildEvents();
}

// A null cursors argument means the page has no cursor field, and its rows are drawn without
// buttons.
void SdkTestPanel::BuildRows(const SdkResultPage& page, LeaderboardsPanel* cursors) {
  if (page.textShown()) ImGui::TextWrapped("%s", page.textResult().c_str());
  for (size_t i = 0; i < page.resultRows().size(); ++i) {
    const SdkResultRow& row = page.resultRows()[i];
    // The row index becomes part of the button's ImGui id, so two rows with equal cursor labels
    // still react separately.
    ImGui::PushID(int(i));
    std::string line;
    // The map yields names in sorted order, so a leaderboard row reads Name, Pos, Rank, Score
    // whatever order they were added in.
    for (const auto& [name, text] : row.texts) line += name + ": " + text + "   ";
    ImGui::TextUnformatted(line.c_str());
    if (cursors && row.cursor) {
      ImGui::SameLine();
      // An empty cursor would leave the button without a visible label, so a placeholder is drawn;
      // pressing it still copies the empty string.
      if (ImGui::SmallButton(row.cursor->empty() ? "(cursor)" : row.cursor->c_str())) cursors->PressCursor(i);
    }
    ImGui::PopID();
  }
}

void SdkTestPanel::BuildAchievements() {
  if (!m_Achievements.active()) return;
  AchievementsPanel& a = m_Achievements;
  ImGui::SetNextWindowPos(ImVec2(460, 16), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(430, 320), ImGuiCond_FirstUseEver);
  bool open = true;
  if (ImGui::Begin("Achievements", &open)) {
    // Edits achievementName in place, so the unlock button below uses the text as it stands in
    // this frame.
    ImGui::InputText("achievementNameInputField", &a.achievementName);
    ButtonRow({{"unlock", [&a] { a.OnUnlockAchievement(); }},
               {"list", [&a] { a.ListAchievements(); }},
               {"show panel", [&a] { a.ShowAchievementsPanel(); }},
               {"exit", [&a] { a.Exit(); }}});
    ImGui::Separator();
    // Drawn after the buttons, so a message set directly by a click shows in the same frame;
    // answers that go through the main-thread queue appear once dispatched.
    BuildRows(a, nullptr);
  }
  ImGui::End();
  // The title bar's close box clears open; acting on it after End lets the window finish its
  // frame.
  if (!open) a.Exit();
}

void SdkTestPanel::BuildLeaderboards() {
  if (!m_Leaderboards.active()) return;
  LeaderboardsPanel& l = m_Leaderboards;
  ImGui::SetNextWindowPos(ImVec2(460, 350), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(430, 420), ImGuiCond_FirstUseEver);
  bool open = true;
  if (ImGui::Begin("Leaderboards and stats", &open)) {
    ImGui::InputText("submitStatNameInputField", &l.submitStatName);
    ImGui::InputText("submitStatValueInputField", &l.submitStatValue);
    ImGui::InputText("GetEntriesName", &l.leaderboardName);
    ImGui::InputText("GetEntriesCount", &l.leaderboardValue);
    ImGui::InputText("GetEntriesCursor", &l.cursorValue);
    // These handlers read the fields bound above when clicked; the ones that need a number parse
    // it then, so half-typed text does no more than fail that click.
    ButtonRow({{"submit stat", [&l] { l.onSubmitStat(); }},
               {"submit stat now", [&l] { l.onSubmitStatNow(); }},
               {"aggregated stat", [&l] { l.onGetAggregatedStat(); }},
               {"top entries", [&l] { l.getTopEntries(); }},
               {"entries before cursor", [&l] { l.getMoreEntriesBeforeSubmit(); }},
               {"entries after cursor", [&l] { l.getMoreEntriesAfterSubmit(); }},
               {"entries around me", [&l] { l.getPlayerSurroundingEntries(); }},
               {"my entry", [&l] { l.getCurrentPlayerEntry(); }},
               {"info", [&l] { l.getInfo(); }},
               {"exit", [&l] { l.exit(); }}});
    ImGui::Separator();
    // The page is passed twice: as the source of the rows and as the target whose cursor field a
    // row's button fills.
    BuildRows(l, &l);
  }
  ImGui::End();
  if (!open) l.exit();
}

void SdkTestPanel::BuildEvents() {
  if (!m_Events.running()) return;
  ImGui::SetNextWindowPos(ImVec2(16, 490), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(430, 120), ImGuiCond_FirstUseEver);
  bool open = true;
  if (ImGui::Begin("SDK events", &open)) ImGui::TextWrapped("%s", m_Events.event().c_str());
  ImGui::End();
  // Stop gives the events back to the account helper if it is ready, so closing this window
  // matters beyond hiding it.
  if (!open) m_Events.Stop();
}

SdkTestPanelHost& SdkTestPanelHost::Get() {
  static SdkTestPanelHost s_Host;
  return s_Host;
}

void SdkTestPanelHost::BuildSdkPanel() {
  // Made when first shown: its pages are the SDK's event receiver only while they run.
  if (!m_Panel) m_Panel = std::make_unique<SdkTestPanel>();
  m_Panel->Build();
}

// Opening only sets the flag and, when no subscription is held yet, subscribes to the end of play,
// so repeated opens do not stack handlers. The panel itself waits for BuildSdkPanel.
void SdkTestPanelHost::SetSdkPanelOpen(bool open) {
  m_Open = open;
  // Destroying the panel also destroys its event page, whose destructor stops it as receiver if it
  // was still running.
  if (!open) m_Panel.reset();
  // The panel closes with play: its pages never outlive the SDK they call.
  if (open && m_Subscriptions.Empty())
    m_Subscriptions.Add(GlobalManagers::onEndPlay, [this] {
      m_Subscriptions.Clear();
      SetSdkPanelOpen(false);
    });
}
