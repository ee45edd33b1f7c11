#pragma once
// The level of the map tests: one square section, sheet (-5, -5) to (5, 5), whose faces carry
// authored maps (below), made active; the live graph, its nodes and a fold commit as a release
// makes it.

#include <gtest/gtest.h>

#include "game/host/global_managers.h"
#include "game/map/map_manager.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "tests/support/level_test_bed.h"

// The square sheet (-5, -5) to (5, 5): point 0 is the top-right corner, point 2 the bottom-left.
inline const char* const kSquareLevel =
    "objects:\n"
    "  - name: Beta_S1\n"
    "    components:\n"
    "      - type: Project.LevelSectionReference\n"
    "        m_SceneReference: Scenes/Beta_S1\n"
    "    children:\n"
    "      - name: Paper\n"
    "        components:\n"
    "          - type: Project.PaperSheet\n"
    "            m_PaperPoints: [{m_StartPosition: [5, 5]}, {m_StartPosition: [-5, 5]}, {m_StartPosition: [-5, -5]},\n"
    "                            {m_StartPosition: [5, -5]}]\n"
    "            m_BoundsRect: {x: -5, y: -5, width: 10, height: 10}\n";

// Front: 'v' Vertical at local (5, 4) = paper (0, -1); 'u' ForwardUp at local (6, 4) = paper (1, -1);
// 'w' a wall at local (0, 9) = paper (-5, 4). Back, in sheet-local cells:
//   row 1 (paper y -4): 'u' ForwardUp at x 2 and 'v' Vertical at x 3, 'p' Player-only elsewhere;
//   row 0 (paper y -5): 'c' climbable, cost 3; an edge between rows 0 and 1 at x 4 that no one crosses;
//   the top-right corner region: 'u' at (7, 9), 'v' at (9, 7), 'n' no one at (9, 9).
inline const char* const kSquareSection =
    "objects:\n"
    "  - name: Section\n"
    "    components:\n"
    "      - type: Project.LevelSection\n"
    "        id: 10\n"
    "        m_FrontSide: 3\n"
    "        m_BackSide: 5\n"
    "  - name: Front\n"
    "    components:\n"
    "      - type: Project.LevelSectionSide\n"
    "        id: 3\n"
    "        m_PaperSide: 0\n"
    "        m_LevelSection: 10\n"
    "        m_PaperSideMap: 6\n"
    "      - type: Project.PaperSideMap\n"
    "        id: 6\n"
    "        m_SectionSide: 3\n"
    "        m_MapGraph:\n"
    "          legend: {v: {axis: Vertical}, u: {axis: ForwardUp}, w: {walk: None}}\n"
    "          rows: [w#########, '##########', '##########', '##########', '##########',\n"
    "                 '#####vu###', '##########', '##########', '##########', '##########']\n"
    "  - name: Back\n"
    "    components:\n"
    "      - type: Project.LevelSectionSide\n"
    "        id: 5\n"
    "        m_PaperSide: 1\n"
    "        m_LevelSection: 10\n"
    "        m_PaperSideMap: 7\n"
    "      - type: Project.PaperSideMap\n"
    "        id: 7\n"
    "        m_SectionSide: 5\n"
    "        m_MapGraph:\n"
    "          legend: {v: {axis: Vertical}, u: {axis: ForwardUp}, p: {walk: Player}, n: {walk: None},\n"
    "                   c: {climbable: true, cost: 3}}\n"
    "          rows: ['#######u#n', '##########', '#########v', '##########', '##########',\n"
    "                 '##########', '##########', '##########', 'ppuvpppppp', 'cccccccccc']\n"
    "          edges:\n"
    "            - {cell: [4, 0], direction: Up, walk: None}\n";

class SquareMapTest : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    WriteFile("Scenes/Beta.scene", kSquareLevel);
    WriteFile("Scenes/Beta_S1.scene", kSquareSection);
    Start();
    ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(levels().GetActiveSection(), Section("Beta_S1"));
    sheet = Section("Beta_S1")->paperSheet();
    ASSERT_NE(sheet, nullptr);
    TakeTrace();
  }

  MapManager& map() const { return *GlobalManagers::mapManager(); }
  MapGraph& live() const { return *map().mapGraph(); }
  const MapNode& Node(engine::Vector2Int p) const {
    MapNode* n = nullptr;
    EXPECT_TRUE(live().HasNode(p, n)) << p.x << ", " << p.y;
    static MapNode missing({0, 0}, nullptr);
    return n ? *n : missing;
  }
  // Commits a fold as a release does: the map dirty over the sheet, the gameplay solve; then
  // the late step of one frame rebuilds it.
  void Commit(int point, engine::Vector2Int offset) {
    sheet->GetPointAt(point)->SetGameplayPositionOffset(offset);
    map().SetMapDirty(sheet->boundsRect(), false);
    sheet->UpdateGameplayColliders();
    Frame();
  }

  PaperSheet* sheet = nullptr;
};
