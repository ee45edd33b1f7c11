// The pause menu and the settings screens on the game's managers in a small game: escape pauses a
// level (never a menu scene, never during a load) and a second escape resumes; a level unloading
// while paused closes the menus and resumes; the pause menu's confirmations reopen it on cancel;
// the settings hub's way back; a volume applied at once, written to the settings file and read
// back; the language switched under every open screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/host/game_manager.h"
#include "game/input/input_manager.h"
#include "game/save/save_manager.h"
#include "game/story/audio_manager.h"
#include "game/ui/credits_ui_screen.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/origami_ui_screens.h"
#include "game/ui/pause_menu_ui_screen.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/scrapbook_ui_screen.h"
#include "game/ui/settings_ui_screens.h"
#include "game/ui/title_menu_ui_screen.h"
#include "game/ui/world_select_ui_screen.h"
#include "tests/game/ui/menu_test_bed.h"

namespace {

// Drives the menu screens of a started game and checks after the steps which screen is open and
// whether the game is paused. SetUp lets the start scene settle and fetches the managers, so a
// test begins outside a level and enters one itself where it needs it. Screens are reached by
// raising a button's onClick, and frames run between the steps to let input and level changes take
// effect. MenuKeysTest builds on the same fixture but sends keys, pad and mouse through the
// engine's input. The rows of a case table share one running game, so a row must leave the state
// in which the next one starts.
class PauseAndSettingsTest : public MenuTestBed {
 protected:
  // A fatal failure in here makes the test framework skip the test body, so the tests use these
  // pointers without checking them again.
  void SetUp() override {
    MenuTestBed::SetUp();  // the shipped texts in both languages
    // Runs once the data path points at the shipped folder and before the game starts, so an
    // override can still change the assets that the start reads.
    BeforeStart();
    Start();
    ASSERT_TRUE(Settle());
    menu = GlobalManagers::menuManager();
    game = GlobalManagers::gameManager();
    input = GlobalManagers::inputManager();
    ASSERT_TRUE(menu && game && input);
    pause = menu->pauseMenuScreen();
    ASSERT_NE(pause, nullptr);
  }
  virtual void BeforeStart() {}
  // Waits until the change is complete, so the caller continues in a settled gameplay level. A
  // failed ASSERT returns from this helper alone; the calling test runs on.
  void EnterLevel(const char* name) {
    ASSERT_TRUE(levels().ChangeLevel(Level(name)));
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(levels().isInGameplayLevel());
  }
  // The escape of this frame, then one frame on.
  void Escape() {
    // Calls the input manager directly, without any key event. The frame that follows keeps two
    // escapes in a row in separate frames.
    input->Escape();
    Frame();
  }
  static std::string Text(const engine::UIText* text) { return text ? text->text() : "<none>"; }

  // These four belong to the running game; the fixture borrows them and SetUp fetches them anew
  // for each test.
  MenuManager* menu = nullptr;
  GameManager* game = nullptr;
  InputManager* input = nullptr;
  PauseMenuUIScreen* pause = nullptr;
};

TEST_F(PauseAndSettingsTest, EscapePausesALevelAndResumesItButNeverAMenuOrALoad) {
  Escape();
  EXPECT_FALSE(pause->isOpen()) << "the start scene is no level";
  EXPECT_FALSE(game->paused());

  EnterLevel("Alpha");
  Escape();
  EXPECT_TRUE(pause->isOpen());
  EXPECT_TRUE(game->paused()) << "gameplay and its timers stop";
  Escape();
  EXPECT_FALSE(pause->isOpen());
  EXPECT_FALSE(game->paused());

  // Opens the menu once more, so that resuming is checked through the button as well as through
  // the second escape.
  Escape();
  ASSERT_TRUE(pause->isOpen());
  pause->m_ResumeButton->onClick.Raise();
  EXPECT_FALSE(pause->isOpen());
  EXPECT_FALSE(game->paused());

  // ChangeLevel starts the change and one frame carries it into unloading or loading. The ASSERT
  // after it makes certain that the escape falls inside the change; on a settled level it would
  // open the menu.
  ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
  Frame();
  ASSERT_TRUE(levels().isLoadingScene() || levels().isUnloadingScene());
  // Called without the helper's extra frame, so the result is looked at while the scene is still
  // changing.
  input->Escape();
  EXPECT_FALSE(pause->isOpen()) << "no pause while a scene loads";
  ASSERT_TRUE(Settle());
  // The escape sent during the load is not kept for later either: once the level stands, the game
  // still runs.
  EXPECT_FALSE(game->paused());
}

TEST_F(PauseAndSettingsTest, ALevelUnloadingWhilePausedClosesEveryMenuAndResumes) {
  struct Case {
    const char* name;
    bool inSettings;
  } cases[] = {{"pause menu", false}, {"a settings screen", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second case comes from Beta, where the first one ended, so this is a change of level
    // again.
    EnterLevel("Alpha");
    Escape();
    ASSERT_TRUE(pause->isOpen());
    // The screen that is open when the level goes: the pause menu in the first case, the audio
    // settings two clicks deeper in the second.
    BaseUIScreen* open = pause;
    if (c.inSettings) {
      pause->m_SettingsButton->onClick.Raise();
      menu->settingsScreen()->m_AudioElement->onClick.Raise();
      open = menu->audioSettingsScreen();
      ASSERT_TRUE(open->isOpen());
    }
    ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(open->isOpen());
    EXPECT_FALSE(game->paused());
    // The history may keep entries after the menus have closed, so an empty one is not required;
    // it is enough that its last screen is no longer open.
    EXPECT_TRUE(menu->screenHistory().empty() || !menu->screenHistory().back()->isOpen());
  }
}

TEST_F(PauseAndSettingsTest, EachConfirmationOfThePauseMenuAsksItsQuestionAndReopensItOnCancel) {
  EnterLevel("Alpha");
  struct Case {
    // A pointer to member, applied to the pause menu in the loop, so one loop body serves all
    // three buttons.
    engine::Ref<MenuButton> PauseMenuUIScreen::*button;
    const char* title;
  } cases[] = {{&PauseMenuUIScreen::m_RestartLevelButton, "RESTART THE LEVEL?"},
               {&PauseMenuUIScreen::m_MainMenuButton, "BACK TO THE TITLE?"},
               {&PauseMenuUIScreen::m_QuitButton, "QUIT THE GAME?"}};
  DialogueUIScreen* window = menu->dialogueWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    Escape();
    ASSERT_TRUE(pause->isOpen());
    (pause->*c.button)->onClick.Raise();
    EXPECT_FALSE(pause->isOpen());
    ASSERT_TRUE(window->isOpen());
    // Compared with the shipped English text, so it relies on the language being English, which
    // the test bed's TearDown puts back after a test that switched it.
    EXPECT_EQ(Text(window->m_TitleText.Get()), c.title);
    EXPECT_TRUE(game->paused()) << "the window holds the pause";
    input->Escape();  // cancels the window
    Frame();
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(pause->isOpen()) << "the cancel reopens the pause menu";
    EXPECT_TRUE(game->paused());
    // Resumes play before the next case, whose first Escape has to open the pause menu and would
    // close it if it were still open.
    Escape();
    ASSERT_FALSE(pause->isOpen());
  }
  // Accepting the restart loads the level again and plays on.
  Escape();
  pause->m_RestartLevelButton->onClick.Raise();
  // The result is dropped on purpose: what was traced up to here goes, and the trace taken after
  // the restart holds what the restart caused.
  TakeTrace();
  window->AcceptDialogue();
  ASSERT_TRUE(Settle());
  const std::vector<std::string> t = TakeTrace();
  // This is the proof of the reload. The current level would be Alpha even if accepting had done
  // nothing, so the check after this one is not enough alone.
  EXPECT_NE(std::find(t.begin(), t.end(), "onBeforeLoadGameplayLevel"), t.end()) << ::testing::PrintToString(t);
  EXPECT_EQ(levels().currentLevel(), Level("Alpha"));
  EXPECT_FALSE(game->paused());
}

TEST_F(PauseAndSettingsTest, EachScreenEntryOfThePauseMenuOpensItsScreenWhoseBackReopensThePauseMenu) {
  EnterLevel("Alpha");
  struct Case {
    const char* name;
    engine::Ref<MenuButton> PauseMenuUIScreen::*button;
    // Fetched when the table is built; the loop checks it for null before using it.
    BaseUIScreen* screen;
  } cases[] = {
      {"world select", &PauseMenuUIScreen::m_WorldSelectButton, menu->worldSelectScreen()},
      {"collection", &PauseMenuUIScreen::m_OrigamiButton, menu->origamiScreen()},
      {"scrapbook", &PauseMenuUIScreen::m_ScrapbookButton, menu->scrapbookScreen()},
      {"save slots", &PauseMenuUIScreen::m_LoadButton, menu->loadGameScreen()},
      {"credits", &PauseMenuUIScreen::m_CreditsButton, menu->creditsScreen()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.screen, nullptr);
    Escape();
    ASSERT_TRUE(pause->isOpen());
    // Checked before the click, so an entry missing from the menu is reported by this case instead
    // of being dereferenced.
    ASSERT_TRUE((pause->*c.button).Get());
    (pause->*c.button)->onClick.Raise();
    EXPECT_FALSE(pause->isOpen());
    ASSERT_TRUE(c.screen->isOpen());
    EXPECT_TRUE(game->paused()) << "the level stays paused under it";
    c.screen->Back();
    EXPECT_FALSE(c.screen->isOpen());
    EXPECT_TRUE(pause->isOpen()) << "its back returns to the pause menu";
    EXPECT_TRUE(game->paused());
    // Keeps the reopening of the pause menu and the escape that closes it in separate frames.
    Frame();
    Escape();
    ASSERT_FALSE(pause->isOpen());
    EXPECT_FALSE(game->paused());
  }
}

// The entries stand in one column in this order, so the keys walk them so from Resume: the first
// four keep their places (scripted runs and players' habits count on Quit to Title three down),
// and Quit Game is last.
TEST_F(PauseAndSettingsTest, ThePauseMenuEntriesStandInTheirOrderFromResume) {
  // The position in this array is the expected place in the column: Resume is 0, Quit to Title 3
  // and Quit Game 9. An entry put in the middle moves all later ones and has to be added here at
  // the same place.
  const engine::Ref<MenuButton> PauseMenuUIScreen::*order[] = {
      &PauseMenuUIScreen::m_ResumeButton,      &PauseMenuUIScreen::m_RestartLevelButton,
      &PauseMenuUIScreen::m_SettingsButton,    &PauseMenuUIScreen::m_MainMenuButton,
      &PauseMenuUIScreen::m_WorldSelectButton, &PauseMenuUIScreen::m_OrigamiButton,
      &PauseMenuUIScreen::m_ScrapbookButton,   &PauseMenuUIScreen::m_LoadButton,
      &PauseMenuUIScreen::m_CreditsButton,     &PauseMenuUIScreen::m_QuitButton};
  // Resume's parent serves as the reference. The menu need not be open for this, since its objects
  // exist once the game has started.
  engine::Transform* column = (pause->*order[0])->transform().parent();
  ASSERT_NE(column, nullptr);
  for (size_t i = 0; i < std::size(order); ++i) {
    SCOPED_TRACE(i);
    MenuButton* button = (pause->*order[i]).Get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->transform().parent(), column);
    // The sibling index counts all children of the parent, so a heading or spacer placed in this
    // column before a button would shift the numbers too.
    EXPECT_EQ(button->transform().GetSiblingIndex(), int(i));
  }
}

TEST_F(PauseAndSettingsTest, SettingsHubLeadsToItsScreensAndEachBackLeadsHome) {
  EnterLevel("Alpha");
  Escape();
  SettingsUIScreen* hub = menu->settingsScreen();
  struct Case {
    engine::Ref<MenuButton> SettingsUIScreen::*button;
    BaseUIScreen* screen;
  } cases[] = {{&SettingsUIScreen::m_AudioElement, menu->audioSettingsScreen()},
               {&SettingsUIScreen::m_TextSettingsElement, menu->textSettingsScreen()}};
  pause->m_SettingsButton->onClick.Raise();
  ASSERT_TRUE(hub->isOpen());
  EXPECT_FALSE(pause->isOpen());
  for (const Case& c : cases) {
    (hub->*c.button)->onClick.Raise();
    EXPECT_FALSE(hub->isOpen());
    ASSERT_TRUE(c.screen->isOpen());
    EXPECT_TRUE(game->paused());
    c.screen->Back();
    EXPECT_FALSE(c.screen->isOpen());
    EXPECT_TRUE(hub->isOpen());
  }
  hub->Back();
  EXPECT_TRUE(pause->isOpen());
  // Escape on a settings screen closes it and play resumes.
  pause->m_SettingsButton->onClick.Raise();
  hub->m_AudioElement->onClick.Raise();
  Frame();
  // In a level a single escape from two screens deep ends the pause altogether, passing over the
  // hub and the pause menu, whereas Back goes one screen at a time. Over the title, escape goes
  // step by step as well, as the start menu test below shows.
  Escape();
  EXPECT_FALSE(menu->audioSettingsScreen()->isOpen());
  EXPECT_FALSE(pause->isOpen());
  EXPECT_FALSE(game->paused());
}

TEST_F(PauseAndSettingsTest, AVolumeIsAppliedAtOnceWrittenOnClosingAndReadBack) {
  AudioManager* audio = GlobalManagers::audioManager();
  SaveManager* save = GlobalManagers::saveManager();
  ASSERT_TRUE(audio && save);
  AudioSettingsUIScreen* screen = menu->audioSettingsScreen();
  screen->OpenScreen();
  Frame();
  struct Case {
    // Six channels with six different values, among them both ends, 0 and 1. If two channels were
    // mixed up on the way to the file or back, their values would not match.
    AudioSettingsUIScreen::Channel channel;
    float value;
  } cases[] = {{AudioSettingsUIScreen::Master, 0.3f},     {AudioSettingsUIScreen::Music, 0.55f},
               {AudioSettingsUIScreen::Ambience, 0},      {AudioSettingsUIScreen::SFX, 0.8f},
               {AudioSettingsUIScreen::Voiceover, 0.25f}, {AudioSettingsUIScreen::UI, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.channel));
    screen->slider(c.channel)->SetValue(c.value);  // as the player drags it
    EXPECT_FLOAT_EQ(AudioSettingsUIScreen::Volume(c.channel), c.value) << "applied at once";
  }
  // Closing starts the write, and FinishSaves waits for it. Without the wait the file could be
  // absent or incomplete when it is opened below.
  screen->CloseScreen();
  FinishSaves();
  std::ifstream file(save->GetSettingsFilePath());
  ASSERT_TRUE(file.good()) << save->GetSettingsFilePath();
  // Another run's volumes, then the file read as a start reads it.
  for (const Case& c : cases) screen->SetVolume(c.channel, 0.9f);
  // Before this, all channels were set to 0.9, a value no case uses, so a load that changed
  // nothing would fail: Ambience has to go from 0.9 back to 0.
  engine::Task<> load = save->LoadSettingsData();
  Until([&] { return load.IsDone(); });
  // Catches a wait that ended before the load was done, so the volumes are not compared too early.
  ASSERT_TRUE(load.IsDone());
  // Allows a small difference, unlike the exact check above, because these values have been
  // through the settings file.
  for (const Case& c : cases) EXPECT_NEAR(AudioSettingsUIScreen::Volume(c.channel), c.value, 1e-4) << int(c.channel);
  // The reopened screen shows what the mixer has.
  screen->OpenScreen();
  EXPECT_NEAR(screen->slider(AudioSettingsUIScreen::Master)->value(), 0.3f, 1e-4);
}

TEST_F(PauseAndSettingsTest, TheLanguageSwitchesUnderEveryOpenScreenAndComesBackOnReset) {
  TextSettingsUIScreen* screen = menu->textSettingsScreen();
  screen->OpenScreen();
  Frame();
  // Guards the indexing below: entry 0 is English and entry 1 is French.
  ASSERT_EQ(screen->m_LanguageButtons.size(), 2u);
  EXPECT_EQ(Text(screen->m_LanguageButtons[1].button->textMesh.Get()), "Français");
  EXPECT_EQ(Text(screen->m_TitleText.Get()), "LANGUAGE");
  EXPECT_EQ(Text(screen->m_BackButton->textMesh.Get()), "Back");
  // No frame runs between this click and the checks, so the texts of the open screen have to
  // change within the click itself.
  screen->m_LanguageButtons[1].button->onClick.Raise();
  EXPECT_EQ(game->textLanguage(), "fr");
  EXPECT_EQ(Text(screen->m_TitleText.Get()), "LANGUE");
  EXPECT_EQ(Text(screen->m_BackButton->textMesh.Get()), "Retour");
  EXPECT_EQ(Text(screen->m_LanguageButtons[0].button->textMesh.Get()), "English") << "names stay in their language";
  // A screen opened later reads the new language too.
  screen->Back();
  // The hub was not open when the language changed, yet its button shows the French text once Back
  // has led there.
  EXPECT_EQ(Text(menu->settingsScreen()->m_AudioElement->textMesh.Get()), "Son");
  menu->settingsScreen()->m_TextSettingsElement->onClick.Raise();
  // Reset asks through the dialogue window first; the language goes back to English when the
  // question is accepted.
  screen->m_ResetButton->onClick.Raise();
  menu->dialogueWindow()->AcceptDialogue();
  Frame();
  EXPECT_EQ(game->textLanguage(), "en");
  EXPECT_TRUE(screen->isOpen());
  EXPECT_EQ(Text(screen->m_TitleText.Get()), "LANGUAGE");
}

}  // namespace

namespace {

// Outside a level the settings open over the title: their back and escape lead back to it.
TEST_F(PauseAndSettingsTest, OverTheStartMenuSettingsEscapeAndBackReturnToIt) {
  engine::GameObject* o = engine::GameObject::Create("Card", &menu->canvas()->transform());
  o->AddComponent<engine::RectTransform>();
  auto* card = o->AddComponent<TitleMenuUIScreen>();
  // The card is not opened by any call here: it opens by itself in the frame after it was added.
  Frame();
  ASSERT_TRUE(card->isOpen());
  SettingsUIScreen* hub = menu->settingsScreen();
  struct Case {
    const char* how;
    bool escape;
  } cases[] = {{"back", false}, {"escape", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    card->OpenSettings();
    ASSERT_TRUE(hub->isOpen());
    EXPECT_FALSE(card->isOpen());
    EXPECT_TRUE(menu->IsSettingsScreenOpen()) << "the start menu's escape does not quit now";
    hub->m_AudioElement->onClick.Raise();
    BaseUIScreen* audio = menu->audioSettingsScreen();
    ASSERT_TRUE(audio->isOpen());
    // Both ways take two steps, from audio to the hub and from the hub to the title, and the hub
    // is checked in between. So escape acts as Back here, other than in a level, where it would
    // end the pause at once.
    if (c.escape) {
      Escape();
      ASSERT_TRUE(hub->isOpen());
      Escape();
    } else {
      audio->Back();
      ASSERT_TRUE(hub->isOpen());
      hub->Back();
    }
    EXPECT_FALSE(hub->isOpen());
    EXPECT_FALSE(audio->isOpen());
    EXPECT_TRUE(card->isOpen());
    EXPECT_FALSE(menu->IsSettingsScreenOpen());
  }
}

}  // namespace

namespace {

// The menus driven as a player does, with scripted keys and the mouse.
class MenuKeysTest : public PauseAndSettingsTest {
 protected:
  // The shipped menus' own event system, with the game's input module on it.
  void BeforeStart() override { folder().Append("Managers/MenuManager.asset", "m_CreateEventSystem: true\n"); }
  // The script goes in after the base has started the game. The mouse is then made present and
  // parked at (2, 2), near the screen's origin, so that it hovers over no menu entry when a test
  // begins.
  void SetUp() override {
    PauseAndSettingsTest::SetUp();
    driver->SetScriptedInput(&script);
    script.MousePresent(Next(), true).MouseMove(Next(), {2, 2});
    Frame(2);
  }
  // Events are stamped with the frame in which they take effect, and the current one is already
  // under way. At frame 10 this gives 11, the first frame the following Frame call runs.
  uint64_t Next() const { return engine::Time::frameCount() + 1; }
  // Down at the next frame, up `hold` frames later (0: both within the one frame), then a few
  // frames on.
  void Press(engine::Key key, int hold = 1) {
    // With hold 5 at frame 10, the key goes down at 11 and up at 16, and eight frames run to 18,
    // two past the release. With hold 0, both fall in frame 11 and three frames run to 13.
    script.KeyDown(Next(), key).KeyUp(Next() + uint64_t(hold), key);
    Frame(hold + 3);
  }
  // The pointer over the centre of a control, in two steps (a move that comes to it).
  void PointAt(const engine::Selectable* control) {
    // The control's position is in canvas units and the script takes screen positions, hence the
    // conversion.
    const engine::Vector2 p = menu->canvas()->CanvasToScreen(control->rectTransform()->worldPosition());
    // The first step lands 3 units off, so the second is a real move even if the pointer already
    // stood on the control. Two frames take the moves and a third lets the menu react.
    script.MouseMove(Next(), p + engine::Vector2{3, 3}).MouseMove(Next() + 1, p);
    Frame(3);
  }
  void PointAway() {
    script.MouseMove(Next(), {2, 2});
    Frame(2);
  }
  // Null when nothing is selected, as after the pointer has left a button.
  engine::GameObject* Selected() const { return menu->eventSystem()->currentSelectedGameObject(); }
  // What the button shows: its fill's tint against its colour block.
  static const char* Shown(const MenuButton* button) {
    // Colours are compared exactly, so a tint between two states gives "other". If two states
    // share a colour, the one tested first wins, with selected before highlighted.
    const engine::Color c = button->targetGraphic.Get()->tint;
    const engine::ColorBlock& b = button->colors;
    if (c == b.selectedColor) return "selected";
    if (c == b.highlightedColor) return "highlighted";
    if (c == b.normalColor) return "normal";
    return "other";
  }

  // The driver works on this very object through the pointer given in SetUp, so events added
  // during a test still count. As a member it outlives TearDown.
  engine::ScriptedInput script;
};

TEST_F(MenuKeysTest, TheEscapeKeyOpensThePauseMenuAndClosesItAgainHoweverQuicklyItIsTapped) {
  EnterLevel("Alpha");
  struct Case {
    const char* name;
    engine::Key close;
    // Used for the opening press and the closing press alike, so each way of tapping is tried in
    // both directions.
    int hold;
  } cases[] = {{"escape held", engine::Key::Escape, 5},
               {"escape tapped within a frame", engine::Key::Escape, 0},
               {"escape pressed and released the next frame", engine::Key::Escape, 1},
               {"back", engine::Key::Backspace, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(engine::Key::Escape, c.hold);
    ASSERT_TRUE(pause->isOpen());
    EXPECT_TRUE(game->paused());
    Press(c.close, c.hold);
    EXPECT_FALSE(pause->isOpen()) << "it resumes, as its back does";
    EXPECT_FALSE(game->paused());
  }
  // A pad's Start opens it on the press: letting go of that press keeps it open.
  using engine::GamepadButton;
  script.ConnectGamepad(Next(), 1);
  Frame(2);
  // The value is the state expected after the press. The menu is closed at first, so the opening
  // press has to come first.
  for (bool open : {true, false}) {
    SCOPED_TRACE(open ? "start opens" : "start closes");
    // Released two frames after the press, within the five frames run below, so the state is read
    // after the button was let go.
    script.GamepadButtonDown(Next(), 1, GamepadButton::Start).GamepadButtonUp(Next() + 2, 1, GamepadButton::Start);
    Frame(5);
    EXPECT_EQ(pause->isOpen(), open);
    EXPECT_EQ(game->paused(), open);
  }
}

TEST_F(MenuKeysTest, AfterThePointerLeftAButtonAKeySelectsTheScreensLastSelectionOrItsFirstAndTheNextMoves) {
  EnterLevel("Alpha");
  struct Case {
    const char* name;
    engine::Key key;
    // When false, the Settings button is switched off after the pointer has left it, so the key
    // has to fall back to the first entry.
    bool hoveredStaysUsable;
    engine::Ref<MenuButton> PauseMenuUIScreen::*selected;  // by the key
    engine::Ref<MenuButton> PauseMenuUIScreen::*next;  // by the same key again
  } cases[] = {
      {"down: the button the pointer left", engine::Key::DownArrow, true, &PauseMenuUIScreen::m_SettingsButton,
       &PauseMenuUIScreen::m_MainMenuButton},
      {"up: the button the pointer left", engine::Key::UpArrow, true, &PauseMenuUIScreen::m_SettingsButton,
       &PauseMenuUIScreen::m_RestartLevelButton},
      {"that button no longer usable: the first", engine::Key::DownArrow, false, &PauseMenuUIScreen::m_ResumeButton,
       &PauseMenuUIScreen::m_RestartLevelButton},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Press(engine::Key::Escape);
    ASSERT_TRUE(pause->isOpen());
    MenuButton* settings = pause->m_SettingsButton.Get();
    PointAt(settings);
    ASSERT_EQ(Selected(), settings->gameObject()) << "hovering selects";
    PointAway();
    ASSERT_EQ(Selected(), nullptr) << "leaving clears the selection";
    if (!c.hoveredStaysUsable) settings->SetInteractable(false);
    // With Down in the first case, this press selects Settings, at place 2, and the second moves
    // on to Quit to Title, at 3. With Up, the second goes to Restart, at 1. In the third case they
    // give Resume, then Restart.
    Press(c.key);
    EXPECT_EQ(Selected(), (pause->*c.selected)->gameObject()) << "the press selects, it does not move yet";
    Press(c.key);
    EXPECT_EQ(Selected(), (pause->*c.next)->gameObject());
    // The same button serves the next case, so it is made usable again.
    settings->SetInteractable(true);
    Press(engine::Key::Escape);
    ASSERT_FALSE(pause->isOpen());
  }
}

TEST_F(MenuKeysTest, OnlyOneButtonOfAScreenShowsTheSelectionMark) {
  EnterLevel("Alpha");
  DialogueUIScreen* window = menu->dialogueWindow();
  // Expects the pause menu to be closed, since its Escape would otherwise resume the game. The
  // three frames give the window time to select its default and show it.
  auto ask = [&] {
    Press(engine::Key::Escape);
    ASSERT_TRUE(pause->isOpen());
    pause->m_MainMenuButton->onClick.Raise();
    Frame(3);
    ASSERT_TRUE(window->isOpen());
  };
  MenuButton* accept = window->m_AcceptButton.Get();
  MenuButton* cancel = window->m_CancelButton.Get();
  ask();
  EXPECT_STREQ(Shown(cancel), "selected") << "cancel is the default";
  EXPECT_STREQ(Shown(accept), "normal");
  Press(engine::Key::LeftArrow);
  ASSERT_EQ(Selected(), accept->gameObject());
  EXPECT_STREQ(Shown(accept), "selected");
  EXPECT_STREQ(Shown(cancel), "normal");
  // Cancelled with accept selected, then asked again: cancel is the default again, alone.
  Press(engine::Key::Escape);
  ASSERT_FALSE(window->isOpen());
  // The first escape cancelled the window, which reopened the pause menu; this one closes that, so
  // the next ask starts from play.
  Press(engine::Key::Escape);
  ASSERT_FALSE(pause->isOpen());
  ask();
  EXPECT_STREQ(Shown(cancel), "selected");
  EXPECT_STREQ(Shown(accept), "normal") << "the window's last selection does not come back with it";
  // The pointer on accept selects it; the keys then take the selection back to cancel, and the
  // button under the pointer shows no mark beside it.
  PointAt(accept);
  ASSERT_EQ(Selected(), accept->gameObject());
  EXPECT_STREQ(Shown(accept), "selected");
  EXPECT_STREQ(Shown(cancel), "normal");
  // The pointer still rests on accept while the key moves the selection, which is the situation in
  // which two buttons could be marked at once.
  Press(engine::Key::RightArrow);
  ASSERT_EQ(Selected(), cancel->gameObject());
  EXPECT_STREQ(Shown(cancel), "selected");
  EXPECT_STREQ(Shown(accept), "normal");
  // Leaves first, so that the pointer enters the button anew; one that merely stayed there did not
  // win the selection back.
  PointAway();
  PointAt(accept);
  EXPECT_STREQ(Shown(accept), "selected") << "coming back, the pointer takes the selection again";
  EXPECT_STREQ(Shown(cancel), "normal");
  Press(engine::Key::Escape);
}

}  // namespace

namespace {

TEST_F(MenuKeysTest, AVolumeSliderTakesClicksOnItsTrackWhoseEndsAreSilenceAndFullVolume) {
  EnterLevel("Alpha");
  Press(engine::Key::Escape);
  pause->m_SettingsButton->onClick.Raise();
  menu->settingsScreen()->m_AudioElement->onClick.Raise();
  // Gives the opened screen a few frames before its rectangles are read below.
  Frame(3);
  AudioSettingsUIScreen* audio = menu->audioSettingsScreen();
  ASSERT_TRUE(audio->isOpen());
  MenuSlider* master = audio->m_MasterSlider.Get();
  const engine::Rect track = master->trackRect()->GetWorldRect();
  const engine::Rect row = master->rectTransform()->GetWorldRect();
  // All clicks share the track's middle height, so the cases differ just in where they fall along
  // the row.
  const float y = track.y + track.height * 0.5f;
  struct Case {
    const char* name;
    float x;  // canvas units
    float value;  // normalised, after the click
  } cases[] = {{"the track's right end", track.xMax(), 1},
               {"the track's left end", track.x, 0},
               {"the track's middle", track.x + track.width * 0.5f, 0.5f},
               {"the start of the label", row.x + 10, 0.5f},
               {"between the label and the track", track.x - 40, 0.5f}};
  // The order counts. The third case leaves the slider at 0.5, and the last two click on the row
  // outside the track, where the value has to stay at that 0.5. Moved to the front, they would be
  // measured against whatever value the slider had before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    script.Click(Next(), menu->canvas()->CanvasToScreen({c.x, y}));
    Frame(4);
    // A hundredth of the range is allowed for the way from canvas units to a screen position and
    // back to a value.
    EXPECT_NEAR(master->normalizedValue(), c.value, 0.01f);
  }
}

}  // namespace
