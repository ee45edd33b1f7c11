// The hint screen on the game's managers in a small game: a hint of two steps on Alpha's second
// sheet (its top-left corner folded two cells in). Opening the hint opens the screen (the menu
// manager is the hint system's HintScreen) over the paused game with a node per step; the replay
// draws the sheet as the blend of the steps at its time (a moving sheet in full ink, a still one
// in 45 % of it); a node sets the time, through one click handler however often the hint opens;
// back closes the hint and resumes; a section without a hint closes it.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <string>

#include "engine/scene/game_object.h"
#include "engine/serialize/scene_io.h"
#include "engine/ui/rect_transform.h"
#include "game/host/game_manager.h"
#include "game/story/hint_system.h"
#include "game/ui/hint_ui_screen.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "tests/support/level_test_bed.h"

namespace {

class HintScreenTest : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    Start();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
    menu = GlobalManagers::menuManager();
    game = GlobalManagers::gameManager();
    screen = menu->hintUIScreen();
    ASSERT_NE(screen, nullptr);
    const std::string yaml =
        "name: Hints\n"
        "components:\n"
        "  - type: Project.HintSystem\n"
        "  - type: Project.HintPaperStepDescription\n"
        "    m_SectionName: Alpha_S2\n"
        "    m_WaitTimeOverride: 0\n"
        "    m_HintSteps:\n"
        "      - paperSteps: [{pointStates: [{pointOffset: [0, 0]}, {pointOffset: [0, 0]}, {pointOffset: [0, 0]},"
        " {pointOffset: [0, 0]}]}]\n"
        "      - paperSteps: [{pointStates: [{pointOffset: [0, 0]}, {pointOffset: [2, -2]}, {pointOffset: [0, 0]},"
        " {pointOffset: [0, 0]}]}]\n";
    YAML::Node node;
    std::string error;
    ASSERT_TRUE(engine::ParseYaml(yaml, "hints.scene", node, error)) << error;
    hintsObject = engine::InstantiateNode(node, "hints.scene", nullptr, nullptr, error);
    ASSERT_TRUE(hintsObject) << error;
    levels().SetActiveSectionReference(Section("Alpha_S2"));
    Frame();
    hints = HintSystem::current();
    ASSERT_NE(hints, nullptr);
    ASSERT_TRUE(hints->HintIsVisible());
  }
  void TearDown() override {
    if (engine::GameObject* o = hintsObject.Get()) engine::Destroy(o);
    LevelTestBed::TearDown();
  }
  const std::vector<HintFoldLines::Line>& Drawn() const { return screen->m_Lines->lines; }

  MenuManager* menu = nullptr;
  GameManager* game = nullptr;
  HintUIScreen* screen = nullptr;
  HintSystem* hints = nullptr;
  engine::Ref<engine::GameObject> hintsObject;
};

TEST_F(HintScreenTest, OpeningTheHintOpensTheScreenOverThePausedGameAndBackClosesBoth) {
  hints->ToggleHintSystem();
  ASSERT_TRUE(hints->isOpen());
  ASSERT_TRUE(screen->isOpen()) << "the hint system opens the menus' screen";
  EXPECT_TRUE(game->paused());
  ASSERT_NE(screen->description(), nullptr);
  EXPECT_EQ(screen->usedNodes(), 2);
  EXPECT_EQ(HintUIScreen::SheetsOf(*screen->description()).size(), 1u);
  ASSERT_EQ(Drawn().size(), 1u) << "the first step: the sheet flat";
  EXPECT_EQ(Drawn()[0].points.size(), 4u);

  screen->Back();
  EXPECT_FALSE(hints->isOpen()) << "back closes the hint, not just the screen";
  EXPECT_FALSE(screen->isOpen());
  EXPECT_FALSE(game->paused());

  // The hint key's toggle closes the screen too.
  hints->ToggleHintSystem();
  ASSERT_TRUE(screen->isOpen());
  hints->ToggleHintSystem();
  EXPECT_FALSE(screen->isOpen());
  EXPECT_FALSE(game->paused());
}

TEST_F(HintScreenTest, TheReplayDrawsTheBlendOfTheStepsAtItsTime) {
  hints->ToggleHintSystem();
  ASSERT_TRUE(screen->isOpen());
  const engine::Color ink = screen->m_LineColor;
  const engine::Color dim{ink.r * 0.45f, ink.g * 0.45f, ink.b * 0.45f, ink.a * 0.45f};
  struct Case {
    float time;
    size_t outlines;  // a flap for the corner folded, then the paper
    engine::Color color;
  } cases[] = {{0, 1, ink}, {0.5f, 2, ink}, {1, 2, dim}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    screen->SetTime(c.time);
    screen->Redraw();
    ASSERT_EQ(Drawn().size(), c.outlines);
    for (const HintFoldLines::Line& line : Drawn()) EXPECT_EQ(line.color, c.color);
  }
  EXPECT_FLOAT_EQ(HintUIScreen::StepEase(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(HintUIScreen::StepEase(0), 0);
  EXPECT_FLOAT_EQ(HintUIScreen::StepEase(1), 1);
  EXPECT_LT(HintUIScreen::StepEase(0.25f), 0.25f) << "eases in";

  // A node sets the time.
  MenuButton* last = screen->nodes()[1]->gameObject()->GetComponent<MenuButton>();
  ASSERT_NE(last, nullptr);
  last->onClick.Raise();
  EXPECT_FLOAT_EQ(screen->time(), 1);
  screen->nodes()[0]->gameObject()->GetComponent<MenuButton>()->onClick.Raise();
  EXPECT_FLOAT_EQ(screen->time(), 0);
}

TEST_F(HintScreenTest, EachOpeningPlacesTheNodesAgainWithOneClickEach) {
  for (int opening = 0; opening < 3; ++opening) {
    SCOPED_TRACE(opening);
    hints->ToggleHintSystem();
    ASSERT_TRUE(screen->isOpen());
    ASSERT_EQ(screen->usedNodes(), 2);
    for (int k = 0; k < 2; ++k) {
      MenuButton* button = screen->nodes()[size_t(k)]->gameObject()->GetComponent<MenuButton>();
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->onClick.Count(), 1u) << "node " << k << ": its click is replaced, not added to";
    }
    hints->ToggleHintSystem();
    ASSERT_FALSE(screen->isOpen());
  }
}

TEST_F(HintScreenTest, ASectionWithoutAHintClosesTheScreen) {
  hints->ToggleHintSystem();
  ASSERT_TRUE(screen->isOpen());
  levels().SetActiveSectionReference(Section("Alpha_S1"));
  Frame();
  EXPECT_FALSE(screen->isOpen());
  EXPECT_FALSE(hints->isOpen());
  EXPECT_FALSE(game->paused());
}

}  // namespace
