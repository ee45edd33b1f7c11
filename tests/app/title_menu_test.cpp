// The shipped title (the start menu scene) on the shipped game's managers: its name cut from paper,
// its five buttons wired, the first answer selected for keys and pads, New Game into the village; the
// HUD over it bound as the subtitle line; and Quit ending the run after the end of play wrote the
// settings the player changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "game/save/save_manager.h"
#include "game/story/audio_manager.h"
#include "game/story/subtitle_line.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/global_ui_elements_controller.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/press_esc_to_quit.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/title_menu_ui_screen.h"

#include "engine/ui/rect_transform.h"

#define PF_BENCH_DATA_DIR PF_TEST_DATA_DIR
#include "bench/shipped_game.h"

namespace {

TEST(ShippedTitle, HasItsNameAndFiveButtonsAndNewGamePlaysTheVillage) {
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
  ASSERT_TRUE(game.ReachStartMenu());
  auto* title = engine::World::Get().FindObjectOfType<TitleMenuUIScreen>();
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->isOpen());
  for (MenuButton* b : {title->m_ContinueButton.Get(), title->m_NewGameButton.Get(), title->m_SettingsButton.Get(),
                        title->m_CreditsButton.Get(), title->m_QuitButton.Get()})
    ASSERT_NE(b, nullptr);
  ASSERT_NE(title->m_Logo.Get(), nullptr);
  EXPECT_EQ(title->m_Logo->transform().childCount(), 10u) << "PAPER: a tile and its shadow a letter";
  EXPECT_EQ(title->m_ContinueButton->gameObject()->activeSelf(), TitleMenuUIScreen::HasGameToContinue());
  MenuManager* menu = GlobalManagers::menuManager();
  EXPECT_EQ(menu->eventSystem()->currentSelectedGameObject(), title->firstButton()->gameObject());
  EXPECT_EQ(SubtitleLine::Bound(), static_cast<SubtitleLine*>(menu->hud())) << "the HUD holds the line";

  // New Game offers the save slots; a new game in the first slot plays the game's first level.
  title->m_NewGameButton->onClick.Raise();
  LoadGameUIScreen* slots = menu->loadGameScreen();
  ASSERT_NE(slots, nullptr);
  for (int i = 0; i < 2000 && (!slots->isOpen() || slots->isReading()); ++i) game.Frame();
  ASSERT_TRUE(slots->isOpen());
  MenuButton* newGame = slots->m_SaveSlotUI[0]->m_NewSaveButton.Get();
  ASSERT_TRUE(newGame->IsInteractable());
  newGame->Press();
  menu->dialogueWindow()->OnAccept();
  for (int i = 0; i < 2000 && !bench::LevelIsUp("Village"); ++i) game.Frame();
  EXPECT_TRUE(bench::LevelIsUp("Village"));
  EXPECT_TRUE(game.error().empty()) << game.error();
}

TEST(ShippedTitle, QuitEndsTheRunAfterTheEndOfPlayWroteTheChangedSettings) {
  std::string path;
  {
    bench::ShippedGame game(false);
    ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
    ASSERT_TRUE(game.ReachStartMenu());
    path = GlobalManagers::saveManager()->GetSettingsFilePath();
    std::filesystem::remove(path);
    // A change nothing has written yet.
    GlobalManagers::audioManager()->SetMusicVolume(0.125f);
    PressEscToQuit::QuitNow();
    for (int i = 0; i < 600 && !engine::Application::quitRequested(); ++i) game.Frame();
    ASSERT_TRUE(engine::Application::quitRequested()) << "the quit comes once everything is unloaded";
    game.driver().Shutdown();  // as the run does once its loop ends
  }
  std::ifstream file(path);
  ASSERT_TRUE(file.good()) << path;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("musicVolume: 0.125"), std::string::npos) << text;
}

}  // namespace
