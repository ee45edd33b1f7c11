/*
 * Builds a small project in a temporary directory, runs the real managers on it and records the
 * order of level and transition events. SetUp only writes files; Start must follow, because it
 * adds the level manager's asset, opens the databases on that directory, loads the start scene and
 * creates the managers. Tests then advance time through Frame or Settle and read what happened
 * with TakeTrace. TearDown takes down the shared engine state, so the next test starts from
 * nothing.
 */
#include "tests/game/levels/level_test_bed.h"

#include <fstream>

#include "engine/animation/transition_animator.h"
#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/levels/transition_controller.h"
#include "game/save/save_manager.h"

namespace fs = std::filesystem;

namespace {

// Each name serves as both asset file name and type name. LevelManager is left out because Start
// writes it with the settings a test passes in.
const char* const kManagers[] = {"AnalyticsManager", "BuildManager", "PlatformManager", "AudioManager",
                                 "GameManager",      "InputManager", "SaveManager",     "MenuManager",
                                 "PaperManager",     "ActorManager", "MapManager",      "PlayerManager"};

// A level's main scene: one handle per section, "name x y w h neighbour..." (neighbours by name).
std::string MainScene(const std::vector<std::vector<std::string>>& sections) {
  std::string s = "objects:\n  - name: Level Root\n";
  for (size_t i = 0; i < sections.size(); ++i) {
    const auto& r = sections[i];
    s += "  - name: " + r[0] + "\n    components:\n      - type: Project.LevelSectionReference\n";
    // Ids follow from the position in the list, so a neighbour can be named before its own entry
    // is written. For Alpha, Alpha_S1 gets 100 and Alpha_S2 gets 101, and the neighbour list of
    // Alpha_S1 becomes [101].
    s += "        id: " + std::to_string(100 + i) + "\n";
    s += "        m_SceneReference: Scenes/" + r[0] + "\n";
    s += "        m_SheetBoundsPosition: [" + r[1] + ", " + r[2] + "]\n";
    s += "        m_SheetBoundsSize: [" + r[3] + ", " + r[4] + "]\n";
    s += "        m_SectionNeighbors: [";
    // Fields 0 to 4 are the name and rectangle; whatever follows is a neighbour name, turned into
    // the id of the section with that name.
    for (size_t n = 5; n < r.size(); ++n) {
      for (size_t j = 0; j < sections.size(); ++j)
        if (sections[j][0] == r[n]) s += (n > 5 ? ", " : "") + std::to_string(100 + j);
    }
    s += "]\n";
  }
  return s;
}

// Every section scene shares this text, so the scenes differ only by path, which is what the
// handles in the main scenes refer to.
const char* const kSectionScene =
    "objects:\n"
    "  - name: Section\n    components:\n      - type: Project.LevelSection\n        id: 10\n"
    "  - name: Front\n    components:\n      - type: Project.LevelSectionSide\n        m_PaperSide: 0\n"
    "  - name: Back\n    components:\n      - type: Project.LevelSectionSide\n        m_PaperSide: 1\n";

}  // namespace

void LevelTestBed::SetUp() {
  engine::Time::Reset();
  // The process id keeps test processes that run at the same time out of each other's files; the
  // removal below clears leftovers of an earlier run with the same id.
  root = fs::temp_directory_path() / ("pf_levels_" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "Managers");
  fs::create_directories(root / "Scenes");
  fs::create_directories(root / "Levels");
  for (const char* m : kManagers) WriteFile(std::string("Managers/") + m + ".asset", std::string("type: Project.") + m + "\n");
  fs::copy_file(fs::path(PF_TEST_DATA_DIR) / "Levels" / "TransitionScreen.template", root / "Levels" / "TransitionScreen.template");

  WriteFile("Scenes/Start.scene", "objects:\n  - name: Start Root\n");
  WriteFile("Scenes/Menu.scene", "objects:\n  - name: Menu Root\n");
  // Alpha: two sections side by side, each the other's neighbour; the spawn node (0, 0) is in Alpha_S1.
  WriteFile("Scenes/Alpha.scene", MainScene({{"Alpha_S1", "0", "0", "5", "5", "Alpha_S2"},
                                             {"Alpha_S2", "5", "0", "7", "5", "Alpha_S1"}}));
  // Starting at (-2, -2) with size 4 x 4, Beta_S1 covers cells -2 to 1 on both axes, so node (0,
  // 0) lies inside it and negative coordinates get used too.
  WriteFile("Scenes/Beta.scene", MainScene({{"Beta_S1", "-2", "-2", "4", "4"}}));
  WriteFile("Scenes/Intro.scene", MainScene({{"Intro_S1", "0", "0", "3", "3"}}));
  WriteFile("Scenes/Empty.scene", "objects:\n  - name: Nothing Here\n");
  for (const char* s : {"Alpha_S1", "Alpha_S2", "Beta_S1", "Intro_S1"}) WriteFile(std::string("Scenes/") + s + ".scene", kSectionScene);
  auto level = [&](const char* name, const char* type, std::vector<std::string> sections) {
    std::string a = std::string("type: Project.") + type + "\nm_Level: 1\nm_SceneReference: Scenes/" + name + "\n";
    a += "m_SceneDependencies:\n";
    for (const auto& s : sections) a += "  - m_SceneReference: Scenes/" + s + "\n";
    if (sections.empty()) a += "  []\n";
    WriteFile(std::string("Levels/") + name + ".asset", a);
  };
  level("Alpha", "LevelReference", {"Alpha_S1", "Alpha_S2"});
  level("Beta", "LevelReference", {"Beta_S1"});
  // Intro differs from the others by its type, which gives tests a cutscene level beside the
  // gameplay ones.
  level("Intro", "CutsceneLevelReference", {"Intro_S1"});
  // A level whose main scene holds no section handles and whose asset lists no dependencies.
  WriteFile("Levels/Empty.asset", "type: Project.LevelReference\nm_SceneReference: Scenes/Empty\n");
}

// The extra text is appended to the asset as it is, so it must consist of whole top-level YAML
// lines. A failed ASSERT in here returns from Start alone; the calling test carries on unless it
// checks for the failure.
void LevelTestBed::Start(const std::string& levelManagerExtra) {
  WriteFile("Managers/LevelManager.asset",
            "type: Project.LevelManager\n"
            "m_LevelReferences: [Alpha, Beta, Intro, Empty]\n"
            "m_TransitionControllerTemplate: TransitionScreen\n"
            "m_StartScene: Scenes/Start\n"
            "m_StartMenuScene: Scenes/Menu\n" +
                levelManagerExtra);
  std::string error;
  ASSERT_TRUE(engine::AssetDatabase::Get().Init(root.string(), error)) << error;
  ASSERT_TRUE(engine::AssetCatalogue::Get().Init(error)) << error;
  platform = engine::CreateHeadlessPlatform();
  ASSERT_TRUE(platform->Open(engine::WindowSettings{}, error)) << error;
  driver = std::make_unique<engine::FrameDriver>(*platform);
  scenes = std::make_unique<engine::YamlSceneSource>(root.string());
  // The world needs its scene source before the first LoadScene, and keeps a plain pointer to it,
  // so TearDown resets that pointer.
  engine::World::Get().SetSceneSource(scenes.get());
  ASSERT_NE(engine::World::Get().LoadScene("Scenes/Start"), nullptr);
  GlobalManagers::CreateInstance();
  ASSERT_NE(GlobalManagers::levelManager(), nullptr);
  ASSERT_NE(levels().transitionController(), nullptr);

  LevelManager& l = levels();
  // Handlers are added after the managers exist, so events raised during their creation are not in
  // the trace. The names are string literals, so capturing the bare pointer is enough.
  auto add = [&](engine::Event<>& e, const char* name) { e.Add([this, name] { trace.push_back(name); }); };
  add(l.onBeforeUnloadLevel, "onBeforeUnloadLevel");
  add(l.onAfterUnloadGameplayLevel, "onAfterUnloadGameplayLevel");
  add(l.onAfterUnloadCutsceneLevel, "onAfterUnloadCutsceneLevel");
  add(l.onBeforeLoadGameplayLevel, "onBeforeLoadGameplayLevel");
  add(l.onBeforeLoadCutsceneLevel, "onBeforeLoadCutsceneLevel");
  add(l.onBeforeLoadLevel, "onBeforeLoadLevel");
  add(l.onActiveSectionChange, "onActiveSectionChange");
  add(l.onAfterLoadGameplayLevel, "onAfterLoadGameplayLevel");
  add(l.onAfterLoadCutsceneLevel, "onAfterLoadCutsceneLevel");
  TransitionController& t = *l.transitionController();
  // Screen events go into the same trace as level events, so a test can check how covering and
  // loading interleave.
  add(t.onTransitionInStart, "cover start");
  add(t.onTransitionInEnd, "cover end");
  add(t.onTransitionOutStart, "uncover start");
  add(t.onTransitionOutEnd, "uncover end");
}

// The null checks cover a test that never called Start or failed inside it. The driver was built
// on the platform by reference, so it is shut down and released before the platform closes.
void LevelTestBed::TearDown() {
  if (driver) driver->Shutdown();
  driver.reset();
  engine::World::Get().SetSceneSource(nullptr);
  if (platform) platform->Close();
  engine::AssetCatalogue::Get().Clear();
  engine::AssetDatabase::Get().Clear();
  engine::AudioMiddleware::Reset();
  engine::Time::Reset();
  fs::remove_all(root);
}

void LevelTestBed::WriteFile(const std::string& relativePath, const std::string& text) {
  fs::create_directories((root / relativePath).parent_path());
  // The temporary stream closes at the end of the statement, so the text is on disk when the
  // function returns. An existing file is replaced.
  std::ofstream(root / relativePath) << text;
}

void LevelTestBed::Frame(int count) {
  for (int i = 0; i < count; ++i) driver->Step(dt);
}

bool LevelTestBed::Busy() const {
  const LevelManager& l = levels();
  engine::TransitionAnimator* a = l.transitionController()->animator();
  // A trigger that is set but not yet consumed counts as busy: the animator is not playing yet,
  // but a transition is about to start.
  return l.isLoadingScene() || l.isUnloadingScene() || l.isPreparingLevelScene() || a->isPlaying() ||
         a->GetTrigger("DiamondIn") || a->GetTrigger("DiamondOut");
}

bool LevelTestBed::Settle(int limit) {
  // A frame is stepped before the first check, so a request made just before the call can get
  // under way. False means the limit ran out while still busy, so callers should assert the
  // result.
  for (int i = 0; i < limit; ++i) {
    Frame();
    if (!Busy()) return true;
  }
  return false;
}

// Taking the trace also empties it, so each call returns just the events since the previous one.
std::vector<std::string> LevelTestBed::TakeTrace() { return std::exchange(trace, {}); }
