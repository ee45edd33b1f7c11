// The cell highlights on the game's managers in a small game: the menu manager makes the
// highlighter panel as a level loads and drops it as the level unloads, and is what the actors
// reach (MenuHighlights); the panel places one pooled tile per cell, each of the kind its
// highlighted neighbours give, fades in and out in scaled time (standing still while paused) and
// puts its tiles away once faded out; with the panel switched off only the clearing acts.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "game/actors/menu_highlights.h"
#include "game/host/game_manager.h"
#include "game/map/map_transform.h"
#include "game/ui/menu_manager.h"
#include "game/ui/ui_highlighter_panel.h"
#include "tests/support/level_test_bed.h"

namespace {

using V = engine::Vector2Int;
using Tile = NodeHighlighterTile;

class CellHighlightsTest : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    Start();
    ASSERT_TRUE(Settle());
    menu = GlobalManagers::menuManager();
    ASSERT_NE(menu, nullptr);
  }
  void EnterLevel() {
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
    panel = menu->highlighterPanel();
    ASSERT_NE(panel, nullptr);
  }
  // The kind of each active tile, by its cell.
  std::map<std::pair<int, int>, Tile::SpriteType> Kinds() const {
    std::map<std::pair<int, int>, Tile::SpriteType> kinds;
    for (Tile* tile : panel->ActiveTiles()) {
      const V node = tile->mapTransform()->mapPosition().nodePosition;
      kinds[{node.x, node.y}] = tile->spriteType();
    }
    return kinds;
  }

  MenuManager* menu = nullptr;
  UIHighlighterPanel* panel = nullptr;
};

TEST_F(CellHighlightsTest, ThePanelLivesWithTheLevelAndIsWhatTheActorsReach) {
  EXPECT_EQ(menu->highlighterPanel(), nullptr) << "no level yet";
  EXPECT_EQ(MenuHighlights::Bound(), static_cast<MenuHighlights*>(menu));
  EnterLevel();
  MenuHighlights::Bound()->HighlightPaperPositions({{1, 1}, {2, 1}});
  EXPECT_EQ(panel->ActiveTiles().size(), 2u);
  ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
  ASSERT_TRUE(Settle());
  EXPECT_NE(menu->highlighterPanel(), nullptr) << "the next level has its own";
  EXPECT_NE(menu->highlighterPanel(), panel);
  EXPECT_TRUE(menu->highlighterPanel()->ActiveTiles().empty());
  levels().LoadStartMenuScene();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(menu->highlighterPanel(), nullptr) << "gone with the level";
}

TEST_F(CellHighlightsTest, EachTileTakesTheKindItsHighlightedNeighboursGive) {
  EnterLevel();
  struct Case {
    const char* name;
    std::vector<V> cells;
    std::map<std::pair<int, int>, Tile::SpriteType> kinds;
  } cases[] = {
      {"one cell", {{4, 4}}, {{{4, 4}, Tile::Empty}}},
      {"an L", {{0, 0}, {1, 0}, {0, 1}}, {{{0, 0}, Tile::UpRight}, {{1, 0}, Tile::Left}, {{0, 1}, Tile::Down}}},
      {"a cross",
       {{5, 5}, {5, 6}, {5, 4}, {4, 5}, {6, 5}},
       {{{5, 5}, Tile::Cross}, {{5, 6}, Tile::Down}, {{5, 4}, Tile::Up}, {{4, 5}, Tile::Right}, {{6, 5}, Tile::Left}}},
      {"a row", {{0, 2}, {1, 2}, {2, 2}}, {{{0, 2}, Tile::Right}, {{1, 2}, Tile::Horizontal}, {{2, 2}, Tile::Left}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    menu->HighlightPaperPositions(c.cells);
    EXPECT_EQ(Kinds(), c.kinds) << "fewer cells than before put the extra tiles away";
  }
  EXPECT_EQ(panel->cellsPool().size(), 5u) << "the pool only grows, to the most cells asked for";
  EXPECT_EQ(Tile::SpriteFor(Tile::Up), Tile::Down) << "a single neighbour shows the opposite piece";
  EXPECT_EQ(Tile::SpriteFor(Tile::UpLeft), Tile::UpLeft);
  EXPECT_EQ(panel->renderers().size(), 3u) << "the active tiles' outlines";
}

TEST_F(CellHighlightsTest, ThePanelFadesInAndOutInScaledTimeAndPutsItsTilesAwayOnceFadedOut) {
  EnterLevel();
  GameManager* game = GlobalManagers::gameManager();
  menu->HighlightPaperPositions({{1, 1}, {1, 2}});
  EXPECT_TRUE(panel->panelShown());
  Frame(20);
  EXPECT_FLOAT_EQ(panel->shown(), 1);
  EXPECT_EQ(panel->currentColor(), panel->m_Color);
  for (const auto& line : panel->renderers()) EXPECT_GT(line->colorGradient.Evaluate(0).a, 0.9f);

  game->PauseGame();
  menu->ClearHighlightPaperPositions();
  Frame(30);
  EXPECT_EQ(panel->ActiveTiles().size(), 2u) << "paused: the fade stands still";
  game->ResumeGame();
  Frame(30);
  EXPECT_TRUE(panel->ActiveTiles().empty());
  EXPECT_FALSE(panel->panelShown());
  EXPECT_EQ(panel->currentColor(), engine::Color::white()) << "white while hidden";

  // Switched off: nothing shows, and the clearing still fades out what shows.
  menu->HighlightPaperPositions({{3, 3}});
  Frame(20);
  menu->SetUseHighlighterPanel(false);
  menu->HighlightPaperPositions({{0, 0}, {0, 1}, {0, 2}});
  EXPECT_EQ(panel->ActiveTiles().size(), 1u);
  menu->ClearHighlightPaperPositions();
  Frame(30);
  EXPECT_TRUE(panel->ActiveTiles().empty());
}

}  // namespace
