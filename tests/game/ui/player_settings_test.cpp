// The interface, accessibility and controls settings on the game's managers in a small game: the
// hub leads to each; each control's change reaches the game manager at once, is written to the
// settings file on closing and comes back when the file is read as a start reads it (subtitles
// excepted: they are not kept); a change reports the screen's values to the shipped analytics
// manager once when the screen closes, no change reports nothing; reset puts back only the
// screen's own settings; the controls screen leads to both rebinding screens and back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/save/save_manager.h"
#include "game/services/analytics_manager.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/player_settings_ui_screens.h"
#include "game/ui/rebinding_ui_screens.h"
#include "game/ui/settings_ui_screens.h"
#include "game/ui/video_settings_ui_screen.h"
#include "tests/game/ui/menu_test_bed.h"

namespace {

// Changes settings through the controls of the interface, accessibility and controls screens and
// compares them with what the game manager, the settings file and the analytics manager then hold.
// Opening a screen shows the current values, a change goes to the game manager at once, and
// closing the screen starts the write and the report. The tests therefore close a screen before
// they read the file back or count reports. Saves run on after the close, so ReadSettingsBack
// waits for them before it loads. Most tests work straight from the start scene; those that follow
// the way through the hub enter a level first.
class PlayerSettingsTest : public MenuTestBed {
 protected:
  void SetUp() override {
    MenuTestBed::SetUp();
    Start();
    ASSERT_TRUE(Settle());
    menu = GlobalManagers::menuManager();
    game = GlobalManagers::gameManager();
    save = GlobalManagers::saveManager();
    analytics = GlobalManagers::analyticsManager();
    ASSERT_TRUE(menu && game && save && analytics);
    interface = menu->interfaceSettingsScreen();
    accessibility = menu->accessibilitySettingsScreen();
    controls = menu->controlsSettingsScreen();
    ASSERT_TRUE(interface && accessibility && controls);
  }
  void EnterLevel() {
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
  }
  // The settings file as a start reads it.
  void ReadSettingsBack() {
    // Waits for saves still under way, as the load could otherwise read the file from before the
    // last change.
    FinishSaves();
    engine::Task<> load = save->LoadSettingsData();
    Until([&] { return load.IsDone(); });
    ASSERT_TRUE(load.IsDone());
  }
  // The analytics events named `name` since `from`, in their text form.
  std::vector<std::string> Events(const char* name, size_t from) const {
    // The manager's list keeps growing during a test, so a caller notes its size first and passes
    // it as `from`. With nothing added since then the result is empty.
    std::vector<std::string> out;
    const auto& events = analytics->gameEvents();
    for (size_t i = from; i < events.size(); ++i)
      if (events[i].eventName() == name) out.push_back(events[i].ToString());
    return out;
  }

  // All of these belong to the running game, and SetUp fetches them anew for each test.
  MenuManager* menu = nullptr;
  GameManager* game = nullptr;
  SaveManager* save = nullptr;
  AnalyticsManager* analytics = nullptr;
  InterfaceSettingsUIScreen* interface = nullptr;
  AccessibilitySettingsUIScreen* accessibility = nullptr;
  ControlsSettingsUIScreen* controls = nullptr;
};

TEST_F(PlayerSettingsTest, TheHubLeadsToEverySettingsScreenAndEachBackLeadsToIt) {
  EnterLevel();
  GlobalManagers::inputManager()->Escape();
  Frame();
  PauseMenuUIScreen* pause = menu->pauseMenuScreen();
  ASSERT_TRUE(pause->isOpen());
  pause->m_SettingsButton->onClick.Raise();
  SettingsUIScreen* hub = menu->settingsScreen();
  ASSERT_TRUE(hub->isOpen());
  struct Case {
    engine::Ref<MenuButton> SettingsUIScreen::*button;
    BaseUIScreen* screen;
  } cases[] = {{&SettingsUIScreen::m_InterfaceElement, interface},
               {&SettingsUIScreen::m_TextSettingsElement, menu->textSettingsScreen()},
               {&SettingsUIScreen::m_ControlsElement, controls},
               {&SettingsUIScreen::m_VideoElement, menu->videoSettingsScreen()},
               {&SettingsUIScreen::m_AudioElement, menu->audioSettingsScreen()},
               {&SettingsUIScreen::m_AccessibilityElement, accessibility}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen->gameObject()->Name());
    ASSERT_TRUE((hub->*c.button).Get());
    (hub->*c.button)->onClick.Raise();
    EXPECT_FALSE(hub->isOpen());
    ASSERT_TRUE(c.screen->isOpen());
    EXPECT_TRUE(game->paused());
    // Holds for a screen below the hub too, although the hub itself is closed at this point.
    EXPECT_TRUE(menu->IsSettingsScreenOpen());
    c.screen->Back();
    EXPECT_FALSE(c.screen->isOpen());
    ASSERT_TRUE(hub->isOpen());
  }
  // Escape on one of the new screens closes it and play resumes.
  hub->m_AccessibilityElement->onClick.Raise();
  Frame();
  // One escape leads from the screen straight back to play, passing over the hub and the pause
  // menu that Back would return to.
  GlobalManagers::inputManager()->Escape();
  Frame();
  EXPECT_FALSE(accessibility->isOpen());
  EXPECT_FALSE(game->paused());
}

// Each control as the player changes it: applied at once, written, read back at start.
TEST_F(PlayerSettingsTest, EachSettingIsAppliedAtOnceWrittenOnClosingAndReadBackAtStart) {
  using G = GameManager;
  struct ToggleCase {
    const char* name;
    BaseUIScreen* screen;
    MenuToggle* toggle;
    // Getters are held as pointers to members, so one loop can compare any control with the game
    // manager's own value.
    bool (G::*get)() const;
    // False marks a setting that is applied but not written, so reading the file has to leave it
    // as it is.
    bool saved;
  } toggles[] = {
      {"subtitles", interface, interface->m_SubtitlesToggle.Get(), &G::subtitlesEnabled, false},
      {"camera rotation", accessibility, accessibility->m_CameraRotationToggle.Get(), &G::cameraRotationEnabled, true},
      {"camera shake", accessibility, accessibility->m_CameraShakeToggle.Get(), &G::cameraShake, true},
      {"reduced motion", accessibility, accessibility->m_ReducedMotionToggle.Get(), &G::reducedCameraMotion, true},
      {"text animation", accessibility, accessibility->m_TextAnimationToggle.Get(), &G::textAnimation, true},
      {"reduced flashing", accessibility, accessibility->m_ReducedFlashingToggle.Get(), &G::reducedFlashing, true},
      {"show grid", accessibility, accessibility->m_ShowGridToggle.Get(), &G::showGrid, true},
      {"hints always", accessibility, accessibility->m_HintsAlwaysToggle.Get(), &G::hintsAlwaysAvailable, true},
      {"high contrast", accessibility, accessibility->m_HighContrastToggle.Get(), &G::highContrast, true},
  };
  struct StepCase {
    const char* name;
    MenuDropdown* dropdown;
    int (G::*get)() const;
    // Each step differs from 1, the value set before the file is read back, so an unread setting
    // cannot pass by chance.
    int step;
  } steps[] = {{"menu text", interface->m_MenuTextSizeDropdown.Get(), &G::menuTextScale, 2},
               {"game text", interface->m_GameTextSizeDropdown.Get(), &G::gameTextScale, 0},
               {"subtitle text", interface->m_SubtitleTextSizeDropdown.Get(), &G::subtitleTextScale, 2}};

  // Entry i belongs to toggles[i]. The choices are noted here because the game's own values are
  // overwritten before the file is read.
  std::vector<bool> chosen;
  for (const ToggleCase& c : toggles) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.toggle, nullptr);
    c.screen->OpenScreen();
    ASSERT_TRUE(c.screen->isOpen());
    // The test flips whatever it finds, so it does not depend on the default of any setting.
    const bool before = (game->*c.get)();
    EXPECT_EQ(c.toggle->isOn(), before) << "the screen shows the setting";
    c.toggle->SetIsOn(!before);  // as the player clicks it
    EXPECT_EQ((game->*c.get)(), !before) << "applied at once";
    chosen.push_back(!before);
    // Closed after every toggle, since the rows belong to two different screens and closing is
    // what writes the change.
    c.screen->CloseScreen();
  }
  interface->OpenScreen();
  for (const StepCase& c : steps) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.dropdown, nullptr);
    // Checked before the change: the opened screen has to show the step the game already has.
    EXPECT_EQ(c.dropdown->value(), (game->*c.get)());
    c.dropdown->SetValue(c.step);
    EXPECT_EQ((game->*c.get)(), c.step) << "applied at once";
  }
  // The product is 61.2, and the size comes out as the whole number 61.
  EXPECT_EQ(menu->GetFontSize(TextLevel::H1), 61) << "the menus take the new step: 34 x 1.8";
  interface->CloseScreen();

  // Another run's values (the screens closed: nothing is written), then the file read as a start
  // reads it.
  FinishSaves();
  for (const ToggleCase& c : toggles) c.toggle->SetIsOn(!c.toggle->isOn(), true);
  // Makes certain that the flips reached the game manager although the screens are closed. If a
  // value still equalled the chosen one, reading it back below would prove nothing.
  for (size_t i = 0; i < std::size(toggles); ++i) ASSERT_NE((game->*toggles[i].get)(), chosen[i]) << toggles[i].name;
  // The steps chosen above were 2, 0 and 2, so 1 differs from all three and the load has to bring
  // each of them back.
  game->ChangeMenuTextScale(1);
  game->ChangeGameTextScale(1);
  game->ChangeSubtitleTextScale(1);
  ReadSettingsBack();
  for (size_t i = 0; i < std::size(toggles); ++i) {
    const ToggleCase& c = toggles[i];
    SCOPED_TRACE(c.name);
    // For subtitles the flipped value has to survive the load. If they were on at first, the
    // choice is off, the flip makes them on again, and they are still on after the file is read.
    if (c.saved)
      EXPECT_EQ((game->*c.get)(), chosen[i]) << "read back";
    else
      EXPECT_EQ((game->*c.get)(), !chosen[i]) << "not in the settings file: the file changes nothing";
  }
  for (const StepCase& c : steps) EXPECT_EQ((game->*c.get)(), c.step) << c.name;
}

TEST_F(PlayerSettingsTest, AChangeReportsTheScreensValuesOnceOnClosingAndNoChangeReportsNothing) {
  struct Case {
    const char* name;
    BaseUIScreen* screen;
    const char* event;
    // Run while the case's screen is open; it changes one setting and leaves the rest as they
    // were.
    std::function<void()> change;
    // The whole report in its text form, so names, order and values all count. A setting added to
    // the event has to be added here as well.
    const char* expected;
  };
  // The values a reset gives, so the reports are known.
  game->ChangeCameraRotationEnabled(false);
  Case cases[] = {
      {"interface", interface, "interfaceSettings", [&] { interface->m_MenuTextSizeDropdown->SetValue(2); },
       "interfaceSettings@menuFontSize:2,gameFontSize:1,subtitleFontSize:1,cursorMode:0,cursorSize:0,subtitles:true"},
      {"accessibility", accessibility, "accessibilitySettings", [&] { accessibility->m_ShowGridToggle->SetIsOn(true); },
       "accessibilitySettings@cameraRotationEnabled:false,reducedMotion:false,reducedCameraMotion:false,"
       "showGrid:true,highContrast:false,vibration:true,textAnimation:true,reducedFlashing:false,"
       "cameraShake:true,hintsAlwaysAvailable:true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Marks the end of the list, so that reports from earlier cases are not counted.
    size_t from = analytics->gameEvents().size();
    c.screen->OpenScreen();
    c.screen->CloseScreen();
    EXPECT_TRUE(Events(c.event, from).empty()) << "nothing changed";
    c.screen->OpenScreen();
    c.change();
    EXPECT_TRUE(Events(c.event, from).empty()) << "reported only on closing";
    c.screen->CloseScreen();
    const std::vector<std::string> events = Events(c.event, from);
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], c.expected);
    // Moves the mark past the report just checked, so the last open and close are judged by new
    // events alone.
    from = analytics->gameEvents().size();
    c.screen->OpenScreen();
    c.screen->CloseScreen();
    EXPECT_TRUE(Events(c.event, from).empty()) << "the change was reported already";
  }
}

TEST_F(PlayerSettingsTest, TheGameSpeedShowsNormalAgainOnReopeningAndThatCountsAsAChange) {
  accessibility->OpenScreen();
  MenuDropdown* speed = accessibility->m_GameSpeedDropdown.Get();
  ASSERT_NE(speed, nullptr);
  ASSERT_EQ(speed->options.size(), 2u);
  EXPECT_EQ(speed->options[0], "Normal");
  EXPECT_EQ(speed->options[1], "Fast");
  speed->SetValue(1);
  accessibility->CloseScreen();
  // Taken after the close that reported the choice of Fast, so the single event expected below can
  // come just from the reopening.
  size_t from = analytics->gameEvents().size();
  accessibility->OpenScreen();
  // The dropdown stood at 1 when the screen closed and shows 0 on reopening. That step from 1 to 0
  // marks the screen as changed without any action by the player, and the next close reports it.
  EXPECT_EQ(speed->value(), 0);
  EXPECT_TRUE(accessibility->valueChanged());
  accessibility->CloseScreen();
  EXPECT_EQ(Events("accessibilitySettings", from).size(), 1u);
}

TEST_F(PlayerSettingsTest, ResetAsksFirstAndPutsBackOnlyTheScreensOwnSettings) {
  DialogueUIScreen* window = menu->dialogueWindow();
  // Far from the reset values on both screens, and a volume that no reset here may touch.
  game->ChangeSubtitlesEnabled(false);
  game->ChangeMenuTextScale(0);
  game->ChangeGameTextScale(2);
  game->ChangeSubtitleTextScale(0);
  game->ChangeCameraRotationEnabled(true);
  game->SetCameraShake(false);
  game->SetTextAnimation(false);
  game->SetReducedFlashing(true);
  game->ChangeShowHighContrast(true);
  game->SetHintsAlwaysAvailable(false);
  game->SetReducedCameraMotion(true);
  game->ChangeShowGrid(true);

  // A cancel reopens the screen and changes nothing.
  interface->OpenScreen();
  interface->m_ResetButton->onClick.Raise();
  EXPECT_FALSE(interface->isOpen());
  ASSERT_TRUE(window->isOpen());
  window->CancelDialogue();
  Frame();
  EXPECT_TRUE(interface->isOpen());
  // Still the 0 set above; a reset would have made it 1.
  EXPECT_EQ(game->menuTextScale(), 0);

  interface->m_ResetButton->onClick.Raise();
  window->AcceptDialogue();
  Frame();
  EXPECT_TRUE(interface->isOpen());
  EXPECT_TRUE(game->subtitlesEnabled());
  EXPECT_EQ(game->menuTextScale(), 1);
  EXPECT_EQ(game->gameTextScale(), 1);
  EXPECT_EQ(game->subtitleTextScale(), 1);
  EXPECT_EQ(interface->m_GameTextSizeDropdown->value(), 1) << "the controls show the reset values";
  EXPECT_TRUE(interface->valueChanged()) << "the next close reports the reset";
  // Its own screen's reset turns this off, as checked further down, so finding it still on shows
  // that the interface reset left it alone.
  EXPECT_TRUE(game->cameraRotationEnabled()) << "another screen's setting";
  interface->CloseScreen();

  accessibility->OpenScreen();
  accessibility->m_ResetButton->onClick.Raise();
  window->AcceptDialogue();
  Frame();
  EXPECT_TRUE(accessibility->isOpen());
  EXPECT_FALSE(game->cameraRotationEnabled());
  EXPECT_TRUE(game->cameraShake());
  EXPECT_TRUE(game->textAnimation());
  EXPECT_FALSE(game->reducedFlashing());
  EXPECT_FALSE(game->highContrast());
  EXPECT_TRUE(game->hintsAlwaysAvailable());
  EXPECT_FALSE(game->reducedCameraMotion());
  EXPECT_FALSE(game->showGrid());
  // The toggle has to follow the reset as well, not just the game manager's value.
  EXPECT_TRUE(accessibility->m_CameraShakeToggle->isOn());
  EXPECT_EQ(game->gameTextScale(), 1);
  accessibility->CloseScreen();
}

TEST_F(PlayerSettingsTest, TheControlsScreenLeadsToBothRebindingScreensAndTheirBackReturnsToIt) {
  EnterLevel();
  struct Case {
    engine::Ref<MenuButton> ControlsSettingsUIScreen::*button;
    BaseUIScreen* screen;
  } cases[] = {{&ControlsSettingsUIScreen::m_GameControlsButton, menu->rebindingGameScreen()},
               {&ControlsSettingsUIScreen::m_MenuControlsButton, menu->rebindingMenuScreen()}};
  // Opened directly, without the pause menu; the way from the hub is what matters here, since Back
  // returns to the screen one came from.
  menu->settingsScreen()->OpenScreen();
  menu->settingsScreen()->m_ControlsElement->onClick.Raise();
  ASSERT_TRUE(controls->isOpen());
  for (const Case& c : cases) {
    (controls->*c.button)->onClick.Raise();
    EXPECT_FALSE(controls->isOpen());
    ASSERT_TRUE(c.screen->isOpen());
    // The rebinding screens are left unchanged here, so this checks the way back and no binding.
    c.screen->Back();
    EXPECT_FALSE(c.screen->isOpen());
    EXPECT_TRUE(controls->isOpen());
  }
  // After two trips to the rebinding screens, the controls screen still leads back to the hub it
  // was opened from.
  controls->Back();
  EXPECT_TRUE(menu->settingsScreen()->isOpen());
}

}  // namespace
