#pragma once
// SdkTestPanel: the SDK test panel, drawn with Dear ImGui inside a development overlay
// (engine::ImGuiOverlay). Its main window has one button per SdkTester action and the text of the
// last result; "showAchievements" and "showLeaderboard" open the achievements and the leaderboards
// and stats pages as windows of their own, and "showEvents" runs the page that shows every SDK
// event (it is the SDK's event receiver while it runs). An action that throws is caught, logged as
// an error and noted on the crash reporter, and the game goes on.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "game/services/sdk_test_pages.h"
#include "game/services/sdk_tester.h"
#include "game/ui/debug_settings_ui_screen.h"

class SdkTestPanel {
 public:
  // Builds the windows; called by the overlay once a frame.
  void Build();
  // The main page's buttons, in the order drawn.
  static const std::vector<std::string>& ButtonNames();
  // What a press of the named main-page button does; false for a name that is no button.
  bool Press(const std::string& button);

  SdkTester& tester() { return m_Tester; }
  AchievementsPanel& achievements() { return m_Achievements; }
  LeaderboardsPanel& leaderboards() { return m_Leaderboards; }
  GameAppEventHandler& events() { return m_Events; }

 private:
  void BuildAchievements();
  void BuildLeaderboards();
  void BuildEvents();
  static void BuildRows(const SdkResultPage& page, LeaderboardsPanel* cursors);

  SdkTester m_Tester;
  AchievementsPanel m_Achievements;
  LeaderboardsPanel m_Leaderboards;
  GameAppEventHandler m_Events;
};

// The panel as the development screen opens it: one panel for the run, drawn in the development
// overlays while open. The composition root binds it while the game plays.
class SdkTestPanelHost : public DebugSdkPanel {
 public:
  static SdkTestPanelHost& Get();
  bool sdkPanelOpen() const override { return m_Open; }
  void SetSdkPanelOpen(bool open) override;
  void BuildSdkPanel() override;

 private:
  std::unique_ptr<SdkTestPanel> m_Panel;
  bool m_Open = false;
  engine::Subscriptions m_Subscriptions;
};
