// The credits and the rebinding screens on the game's managers in a small game: the end-of-game
// credits fade in from nothing, roll, fade out, load the start menu and leave end-of-game mode;
// from a menu they open half faded and stop while held; they name every library with its licence.
// A binding changed on the screen is written with the settings and read back at start, an input
// another action holds is refused with a line naming it, the rows name both sides of an axis in
// each language, and the reset puts the shipped ones back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/base/time.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "engine/runtime/frame_driver.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/host/game_manager.h"
#include "game/input/input_bindings.h"
#include "game/input/input_manager.h"
#include "game/save/save_manager.h"
#include "game/ui/credits_ui_screen.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/rebinding_ui_screens.h"
#include "tests/game/ui/menu_test_bed.h"

namespace {

using engine::ControllerType;
using engine::Key;

class CreditsAndRebindingTest : public MenuTestBed {
 protected:
  void SetUp() override {
    MenuTestBed::SetUp();
    Start();
    ASSERT_TRUE(Settle());
    menu = GlobalManagers::menuManager();
    input = GlobalManagers::inputManager();
    ASSERT_TRUE(menu && input && input->inputMapper());
    credits = menu->creditsScreen();
    ASSERT_NE(credits, nullptr);
  }
  std::string Bound(const char* action, BindingPole pole = BindingPole::Positive,
                    ControllerType controller = ControllerType::Keyboard) {
    engine::InputMapper& mapper = *input->inputMapper();
    return InputBindings::DescribeBinding(*mapper.GetPlayer(0), mapper.mapTemplate(), controller, action, pole);
  }
  static std::string Text(const engine::UIText* text) { return text ? text->text() : "<none>"; }
  static BindingInput KeyInput(Key key) { return {ControllerType::Keyboard, key}; }

  MenuManager* menu = nullptr;
  InputManager* input = nullptr;
  CreditsUIScreen* credits = nullptr;
};

TEST_F(CreditsAndRebindingTest, EndGameCreditsFadeInRollToTheEndLoadTheStartMenuAndEndTheirMode) {
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  dt = 0.1f;
  menu->OpenEndgameCredits();
  ASSERT_TRUE(credits->isOpen());
  EXPECT_TRUE(credits->endGame());
  EXPECT_EQ(credits->fadeTime(), 0) << "the end-game credits start from nothing";
  EXPECT_EQ(engine::Time::timeScale(), 1) << "the game slows behind them instead of stopping at once";
  EXPECT_EQ(Text(credits->m_BackButton->textMesh.Get()), "Skip");
  Frame(5);
  EXPECT_NEAR(credits->fadeTime(), 0.5f, 1e-4);
  EXPECT_NEAR(engine::Time::timeScale(), 0.6f, 0.11f);
  EXPECT_EQ(credits->position(), 1) << "no roll before the fade is complete";
  Frame(6);
  EXPECT_EQ(credits->fadeTime(), 1);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  Frame(20);
  EXPECT_NEAR(credits->velocity(), 1, 1e-4) << "full speed two seconds after the fade";
  EXPECT_LT(credits->position(), 1);
  // The roll reaches its end by itself; then the fade-out and the start menu.
  Until([&] { return credits->fadingOut(); }, 20000);
  ASSERT_TRUE(credits->fadingOut());
  credits->Back();  // "Skip" again while fading out does nothing more
  EXPECT_TRUE(credits->fadingOut());
  Until([&] { return !credits->isOpen(); });
  EXPECT_FALSE(credits->isOpen());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(levels().isInMenuScene()) << "the start menu is loaded";
  EXPECT_FALSE(credits->endGame()) << "closing ends the end-of-game mode";
  // The next opening from a menu is a normal one.
  menu->OpenCreditsScreen(nullptr);
  EXPECT_FALSE(credits->endGame());
  EXPECT_EQ(Text(credits->m_BackButton->textMesh.Get()), "Back");
  EXPECT_EQ(credits->fadeTime(), 0.5f);
  credits->Back();
  EXPECT_FALSE(credits->isOpen());
}

TEST_F(CreditsAndRebindingTest, MenuCreditsOpenHalfFadedStopWhileHeldAndNameEveryLibraryWithItsLicence) {
  dt = 0.1f;
  menu->OpenCreditsScreen(nullptr);
  ASSERT_TRUE(credits->isOpen());
  EXPECT_EQ(credits->fadeTime(), 0.5f);
  Frame(5);
  EXPECT_EQ(credits->fadeTime(), 1) << "half a second to full opacity";
  Frame(10);
  const float rolled = credits->position();
  EXPECT_LT(rolled, 1);
  // What a held cursor does each frame: the list stops where it is.
  credits->OnChangeScroll(rolled);
  EXPECT_EQ(credits->velocity(), 0) << "held, the list stops";
  EXPECT_EQ(credits->position(), rolled);
  Frame();
  EXPECT_GT(credits->velocity(), 0);
  EXPECT_LT(credits->velocity(), 0.1f) << "released, it starts again from a standstill";

  struct Library {
    const char* name;
    const char* licence;
  } libraries[] = {{"SDL2", "zlib licence"},      {"SDL2_mixer", "zlib licence"},
                   {"libepoxy", "MIT licence"},   {"FreeType", "FreeType licence (FTL)"},
                   {"yaml-cpp", "MIT licence"},   {"JSON for Modern C++ (nlohmann-json)", "MIT licence"},
                   {"{fmt}", "MIT licence"},      {"OpenSSL libcrypto", "Apache License 2.0"},
                   {"Dear ImGui", "MIT licence"}, {"libX11", "MIT/X11 licence"}};
  for (const Library& l : libraries) {
    SCOPED_TRACE(l.name);
    bool found = false;
    for (int i = 0; i < credits->builtRowCount() && !found; ++i)
      found = Text(credits->rowTitle(i)) == l.name && Text(credits->rowNames(i)) == l.licence;
    EXPECT_TRUE(found);
  }
  // A row without a title: its names take the whole width, centred.
  const engine::UIText* thanks = credits->rowNames(credits->builtRowCount() - 1);
  ASSERT_NE(thanks, nullptr);
  EXPECT_EQ(Text(credits->rowTitle(credits->builtRowCount() - 1)), "");
  EXPECT_EQ(thanks->alignment, engine::TextAnchor::UpperCenter);
}

// Each row is as tall as the lines its title and its names wrap to, and the rows follow one another
// without overlapping, in both languages and at a larger menu text step.
TEST_F(CreditsAndRebindingTest, TheCreditsRowsHoldTheirWrappedLinesAndNeverOverlap) {
  struct Case {
    const char* language;
    int step;
  } cases[] = {{"en", 0}, {"fr", 0}, {"en", 2}, {"fr", 2}};
  GameManager* game = GlobalManagers::gameManager();
  menu->OpenCreditsScreen(nullptr);
  Frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " step " + std::to_string(c.step));
    engine::LocalizationService::SetCurrentLanguageCode(c.language);
    game->ChangeMenuTextScale(c.step);
    Frame();
    float above = 1e9f;  // the previous row's lower edge
    int wrapped = 0;
    for (int i = 0; i < credits->builtRowCount(); ++i) {
      SCOPED_TRACE(Text(credits->rowNames(i)));
      float top = -1e9f, bottom = 1e9f;
      for (const engine::UIText* text : {credits->rowTitle(i), credits->rowNames(i)}) {
        auto* t = const_cast<engine::UIText*>(text);
        if (t->text().empty()) continue;
        const engine::Rect r = t->rectTransform()->GetWorldRect();
        EXPECT_GE(r.height + 0.5f, t->preferredHeight()) << "its wrapped lines fit in its row";
        wrapped += t->wrappedText().find('\n') != std::string::npos;
        top = std::max(top, r.yMax());
        bottom = std::min(bottom, r.y);
      }
      EXPECT_LE(top, above) << "under the row before it";
      above = bottom;
    }
    EXPECT_GT(wrapped, 0) << "some rows wrap, or the case shows nothing";
  }
  game->ChangeMenuTextScale(0);
}

TEST_F(CreditsAndRebindingTest, ABindingIsWrittenWithTheSettingsAndReadBackAtStart) {
  SaveManager* save = GlobalManagers::saveManager();
  ASSERT_NE(save, nullptr);
  RebindingGameUIScreen* screen = menu->rebindingGameScreen();
  ASSERT_NE(screen, nullptr);
  screen->OpenScreen();
  Frame();
  struct Case {
    const char* action;
    BindingPole pole;
    BindingInput input;
    const char* shown;
  } cases[] = {
      {"Interact", BindingPole::Positive, KeyInput(Key::K), "K"},
      {"Move Horizontal", BindingPole::Negative, KeyInput(Key::J), "J"},
      {"Reverse",
       BindingPole::Positive,
       {ControllerType::Mouse, Key::Unknown, engine::MouseButton::Right},
       "Mouse Right"},
      {"FoldHint",
       BindingPole::Positive,
       {ControllerType::Joystick, Key::Unknown, engine::MouseButton::Left, engine::GamepadButton::LeftShoulder},
       "Pad LeftShoulder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    int row = -1;
    for (size_t i = 0; i < screen->m_Rows.size(); ++i)
      if (screen->m_Rows[i].action == c.action && screen->m_Rows[i].pole == c.pole) row = int(i);
    ASSERT_GE(row, 0) << "every action has its row";
    screen->m_Rows[size_t(row)].button->onClick.Raise();
    EXPECT_EQ(screen->listeningRow(), row);
    ASSERT_TRUE(screen->Bind(c.input));
    EXPECT_EQ(Bound(c.action, c.pole, c.input.controller), c.shown);
  }
  EXPECT_EQ(Text(screen->m_Rows[0].button->textMesh.Get()), "Walk right: D") << "the row shows the key in use";
  const int interact = input->inputMapper()->GetActionId("Interact");
  screen->CloseScreen();
  FinishSaves();
  // Another run: the shipped bindings, then the file read as a start reads it.
  input->ResetBindings();
  EXPECT_EQ(Bound("Interact"), "Space");
  engine::Task<> load = save->LoadSettingsData();
  Until([&] { return load.IsDone(); });
  ASSERT_TRUE(load.IsDone());
  for (const Case& c : cases) EXPECT_EQ(Bound(c.action, c.pole, c.input.controller), c.shown) << c.action;
  // And the game hears it: K interacts.
  engine::FrameDriver* driver = engine::FrameDriver::current();
  ASSERT_NE(driver, nullptr);
  driver->input().SetKey(Key::K, true);
  input->inputMapper()->Update(driver->input());
  EXPECT_TRUE(input->inputMapper()->GetPlayer(0)->GetButton(interact));
  driver->input().SetKey(Key::K, false);
}

// An input another action already answers to is refused with a line naming the side that holds
// it; the shipped maps' own sharing (the pad's South both interacts and grabs) is no conflict.
TEST_F(CreditsAndRebindingTest, ATakenInputIsRefusedNamingItsHolderAndTheResetBringsBackTheShippedOnes) {
  RebindingGameUIScreen* screen = menu->rebindingGameScreen();
  screen->OpenScreen();
  Frame();
  const InputBindings& bindings = input->bindings();
  engine::InputMapper& mapper = *input->inputMapper();
  EXPECT_TRUE(bindings.Conflicts(mapper, ControllerType::Joystick, "Interact", BindingPole::Positive).empty());
  auto rowOf = [&](const char* action, BindingPole pole) {
    for (size_t i = 0; i < screen->m_Rows.size(); ++i)
      if (screen->m_Rows[i].action == action && screen->m_Rows[i].pole == pole) return int(i);
    return -1;
  };
  const BindingInput padNorth{ControllerType::Joystick, Key::Unknown, engine::MouseButton::Left,
                              engine::GamepadButton::North};
  const BindingInput mouseLeft{ControllerType::Mouse, Key::Unknown, engine::MouseButton::Left};
  struct Case {
    const char* action;
    BindingPole pole;
    BindingInput input;
    const char* line;  // under the rows; "" when bound
    const char* bound;  // the row's binding afterwards
  } cases[] = {
      {"FoldHint", BindingPole::Positive, KeyInput(Key::Space),
       "Space is already used by Interact: nothing was changed", "H"},
      {"Move Horizontal", BindingPole::Positive, KeyInput(Key::A),
       "A is already used by Walk left: nothing was changed", "D"},
      {"Move Horizontal", BindingPole::Positive, KeyInput(Key::LeftArrow),
       "LeftArrow is already used by Walk left: nothing was changed", "D"},
      {"Move Vertical", BindingPole::Negative, KeyInput(Key::D), "D is already used by Walk right: nothing was changed",
       "S"},
      {"Reverse", BindingPole::Positive, mouseLeft, "Mouse Left is already used by Interact: nothing was changed", ""},
      {"Interact", BindingPole::Positive, padNorth,
       "Pad North is already used by Turn the paper over: nothing was changed", "Pad South"},
      {"Grab", BindingPole::Positive, {ControllerType::Joystick}, "", "Pad South"},  // shipped shared
      {"Move Horizontal", BindingPole::Positive, KeyInput(Key::RightArrow), "", "RightArrow"},  // its own other key
      {"FoldHint", BindingPole::Positive, KeyInput(Key::G), "", "G"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.line);
    const int row = rowOf(c.action, c.pole);
    ASSERT_GE(row, 0);
    screen->BeginListening(row);
    EXPECT_EQ(screen->Bind(c.input), std::string(c.line).empty());
    EXPECT_EQ(Text(screen->m_ConflictText.Get()), c.line);
    EXPECT_EQ(Bound(c.action, c.pole, c.input.controller), c.bound);
  }
  EXPECT_EQ(Bound("Interact"), "Space") << "a refusal leaves the holder as it was";
  EXPECT_EQ(Bound("Move Horizontal", BindingPole::Negative), "A");
  // The next wait clears the line.
  screen->BeginListening(rowOf("FoldHint", BindingPole::Positive));
  ASSERT_FALSE(screen->Bind(KeyInput(Key::Space)));
  screen->BeginListening(rowOf("Reverse", BindingPole::Positive));
  EXPECT_EQ(Text(screen->m_ConflictText.Get()), "");
  screen->Bind(KeyInput(Key::T));
  // Reset asks first; the cancel keeps the bindings, the accept brings back the shipped ones.
  DialogueUIScreen* window = menu->dialogueWindow();
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept);
    screen->m_ResetButton->onClick.Raise();
    ASSERT_TRUE(window->isOpen());
    if (accept)
      window->AcceptDialogue();
    else
      window->CancelDialogue();
    Frame();
    EXPECT_TRUE(screen->isOpen()) << "both return to the screen";
    EXPECT_EQ(Bound("Reverse"), accept ? "R" : "T");
    EXPECT_EQ(Bound("FoldHint"), accept ? "H" : "G");
  }
  EXPECT_TRUE(bindings.overrides().empty());
  EXPECT_EQ(Text(screen->m_ConflictText.Get()), "");
}

// The rows name both sides of an axis in the language in use, as the tables have them.
TEST_F(CreditsAndRebindingTest, TheRowsShowReadableActionNamesInEachLanguage) {
  RebindingGameUIScreen* screen = menu->rebindingGameScreen();
  struct Case {
    const char* language;
    const char* rows[4];  // walk right, walk left, walk up, walk down
    const char* grab;  // Space, from the keyboard's fold-cursor map
  } cases[] = {{"en", {"Walk right: D", "Walk left: A", "Walk up: W", "Walk down: S"}, "Grab: Space"},
               {"fr",
                {"Marcher à droite : D", "Marcher à gauche : A", "Marcher vers le haut : W", "Marcher vers le bas : S"},
                "Saisir : Space"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    engine::LocalizationService::SetCurrentLanguageCode(c.language);
    screen->OpenScreen();
    Frame();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(screen->m_Rows[size_t(i)].button->textMesh.Get()), c.rows[i]);
    for (const auto& row : screen->m_Rows)
      if (row.action == "Grab") {
        EXPECT_EQ(Text(row.button->textMesh.Get()), c.grab);
      }
    screen->CloseScreen();
    Frame();
  }
}

TEST(InputBindingsText, BadEntriesAreSkippedWithAWarningNamingTheFileAndTheRestRead) {
  InputBindings bindings;
  std::vector<std::string> warnings;
  bindings.Parse(
      "Keyboard|Interact|+|K;Keyboard|Grab|x|K;Pad|Back|+|South;Keyboard|Reverse|+|NoSuchKey;"
      "Joystick|FoldHint|-|East;Keyboard|Interact|+|L",
      "/tmp/settings.save", warnings);
  ASSERT_EQ(warnings.size(), 3u);
  for (const std::string& w : warnings) EXPECT_NE(w.find("/tmp/settings.save"), std::string::npos) << w;
  EXPECT_NE(warnings[1].find("Pad|Back|+|South"), std::string::npos);
  ASSERT_EQ(bindings.overrides().size(), 2u) << "the later binding of the same side wins";
  EXPECT_EQ(bindings.Serialize(), "Joystick|FoldHint|-|East;Keyboard|Interact|+|L");
  InputBindings again;
  again.Parse(bindings.Serialize(), "x", warnings);
  EXPECT_EQ(again.overrides(), bindings.overrides());
}

}  // namespace
