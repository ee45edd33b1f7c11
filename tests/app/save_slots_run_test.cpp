// The save slots in the shipped game, run in-process through app::RunGame on the headless backends:
// a player who picks a slot on the start menu and plays the demo gets the slot saved in the
// per-user data folder, and after a restart the slot's Load picks that game up again; a found
// origami in the demo shows its notice and reports its achievements.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/title_menu_ui_screen.h"
#include "tests/support/test_data_folder.h"

namespace {

namespace fs = std::filesystem;

app::AppOptions Headless(uint64_t frames) {
  app::AppOptions options;
  options.dataDir = PF_TEST_DATA_DIR;
  options.headless = true;
  options.frames = frames;
  options.fixedDt = 0.1f;
  return options;
}

// The first slot's text in the cloud save's folder under the per-user data folder; empty for none.
std::string FirstSlotText() {
  const fs::path cloud = fs::path(engine::Application::persistentDataPath()) / "OstrelCloud";
  std::error_code ec;
  for (fs::recursive_directory_iterator it(cloud, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() == "save0.slot") {
      std::ifstream in(it->path(), std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    }
  return {};
}

void WriteFirstSlot(const std::string& text) {
  const fs::path cloud = fs::path(engine::Application::persistentDataPath()) / "OstrelCloud";
  std::error_code ec;
  for (fs::recursive_directory_iterator it(cloud, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename() == "save0.slot") std::ofstream(it->path(), std::ios::binary | std::ios::trunc) << text;
}

size_t CountStarting(const std::vector<std::string>& messages, const std::string& prefix) {
  size_t n = 0;
  for (const std::string& m : messages) n += m.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

TitleMenuUIScreen* FindStartMenu() {
  engine::World& world = engine::World::Get();
  for (size_t i = 0; i < world.sceneCount(); ++i)
    for (engine::GameObject* root : world.GetSceneAt(i)->GetRootGameObjects()) {
      std::vector<TitleMenuUIScreen*> found;
      root->GetComponentsInChildren(found, true);
      if (!found.empty()) return found.front();
    }
  return nullptr;
}

// Plays the player's part each frame as the game gets there (scene loads and the slots' reads take
// real time): the title the game starts at, its New Game, then the first slot's `action` answered
// in its window, then the game's first level, the village.
class SlotPlayer {
 public:
  explicit SlotPlayer(bool newGame) : m_NewGame(newGame) {
    m_Token = GlobalManagers::onLateUpdate.Add([this] { Step(); });
  }
  ~SlotPlayer() { GlobalManagers::onLateUpdate.Remove(m_Token); }
  int stage() const { return m_Stage; }

 private:
  static bool Settled(const LevelManager* levels) {
    return !levels->isLoadingScene() && !levels->isUnloadingScene() && !levels->isPreparingLevelScene();
  }
  void Step() {
    MenuManager* menu = GlobalManagers::menuManager();
    LevelManager* levels = GlobalManagers::levelManager();
    if (!menu || !levels || !Settled(levels)) return;
    const LevelReference* level = levels->currentLevel();
    const bool inVillage = levels->isInGameplayLevel() && level && level->Name() == "Village";
    switch (m_Stage) {
      case 0:
        if (levels->isInMenuScene() && FindStartMenu() && ++m_Wait > 30) m_Stage = 1;
        break;
      case 1:
        if (levels->isInMenuScene())
          if (TitleMenuUIScreen* start = FindStartMenu()) {
            start->NewGame();
            m_Stage = menu->loadGameScreen()->isOpen() ? 2 : 1;
          }
        break;
      case 2: {
        LoadGameUIScreen* slots = menu->loadGameScreen();
        if (slots->isReading()) break;
        SaveSlotUI* first = slots->m_SaveSlotUI[0].Get();
        MenuButton* action = (m_NewGame ? first->m_NewSaveButton : first->m_LoadButton).Get();
        if (!action->IsInteractable()) break;
        action->Press();
        menu->dialogueWindow()->OnAccept();
        m_Stage = 3;
        break;
      }
      case 3:
        if (inVillage && ++m_Wait > 60) m_Stage = 4;
        break;
      default: break;
    }
  }

  bool m_NewGame;
  int m_Stage = 0;
  int m_Wait = 0;
  engine::EventToken m_Token;
};

TEST(SaveSlotsRun, APickedSlotIsSavedInTheDataFolderAndLoadedAgainAfterARestart) {
  ASSERT_EQ(FirstSlotText(), "") << "a fresh data folder";
  {
    engine::LogCapture log;
    SlotPlayer player(true);
    EXPECT_EQ(app::RunGame(Headless(3000)), 0);
    EXPECT_EQ(player.stage(), 4) << "the game reached every step";
    const std::vector<std::string> info = log.Messages(engine::LogLevel::Info);
    EXPECT_EQ(CountStarting(info, "DefaultGameFlow@Title,"), 1u);
    EXPECT_EQ(CountStarting(info, "DefaultGameFlow@StartMenu,"), 1u) << "the game starts at the title";
    EXPECT_EQ(CountStarting(info, "GameFlow_Village@Village,"), 1u) << "a new game starts at the village";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u)
        << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
  }
  const std::string saved = FirstSlotText();
  ASSERT_NE(saved, "") << "the chosen slot is written under " << engine::Application::persistentDataPath();
  EXPECT_NE(saved.find("lastPlayedLevel: Village"), std::string::npos) << saved;
  EXPECT_NE(saved.find("gameFlowPath: GameFlow_Village"), std::string::npos) << "the slot keeps its flow";
  // Marked, so the game that goes on can be told from a new one: five thousand seconds played.
  const size_t time = saved.find("timeSpent: ");
  ASSERT_NE(time, std::string::npos);
  std::string marked = saved;
  marked.replace(time, saved.find('\n', time) - time, "timeSpent: 5000");
  WriteFirstSlot(marked);

  engine::LogCapture log;
  SlotPlayer player(false);
  EXPECT_EQ(app::RunGame(Headless(3000)), 0);
  EXPECT_EQ(player.stage(), 4) << "the game reached every step";
  const std::vector<std::string> info = log.Messages(engine::LogLevel::Info);
  EXPECT_EQ(CountStarting(info, "GameFlow_Village@Village,"), 1u) << "the slot goes on in its flow";
  const std::string continued = FirstSlotText();
  EXPECT_NE(continued.find("timeSpent: 50"), std::string::npos) << "the play time went on from the slot's\n"
                                                                << continued;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << ::testing::PrintToString(log.Messages(engine::LogLevel::Error));
}

// The village's recorded solution takes its origami: the menus' notice counts it as the first of
// the game's ten, and the analytics grant the village's achievement but not the whole game's.
TEST(SaveSlotsRun, TheVillagesOrigamiShowsItsNoticeAndReportsItsAchievement) {
  engine::LogCapture log;
  app::AppOptions options = Headless(1400);
  options.fixedDt = 0.0166667f;
  options.inputScript = FixturePath("levels/solutions/Village.input");
  options.level = "Village";
  EXPECT_EQ(app::RunGame(options), 0);
  const std::vector<std::string> info = log.Messages(engine::LogLevel::Info);
  const char* steps[] = {"Origami 'Origami' collected: 1 in the level", "Achievement Grant: Collect_Home",
                         "Origami found: 'Village/Origami' (1 of 10)"};
  size_t at = 0;
  for (const char* step : steps) {
    SCOPED_TRACE(step);
    while (at < info.size() && info[at].find(step) == std::string::npos) ++at;
    ASSERT_LT(at, info.size()) << "missing, or out of order\n" << ::testing::PrintToString(info);
  }
  EXPECT_FALSE(log.Contains("Achievement Grant: Collect_All", engine::LogLevel::Info));
}

}  // namespace
