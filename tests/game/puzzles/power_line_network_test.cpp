// The line solve against the square sheet's gameplay folds: which edges of a front or back line
// are live, where a fold or the paper's edge cuts them, and the points as authored.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/puzzles/power_line_graph.h"
#include "tests/game/puzzles/power_line_test_bed.h"

using engine::Vector2;

namespace {

struct Segment {
  Vector2 from, to;
  int foldIndex;
};

std::string Describe(const std::vector<PowerLineEdgeInfo>& edges) {
  std::string out;
  for (const PowerLineEdgeInfo& e : edges)
    out += "(" + std::to_string(e.fromNode.x) + ", " + std::to_string(e.fromNode.y) + ") -> (" +
           std::to_string(e.toNode.x) + ", " + std::to_string(e.toNode.y) + ") fold " + std::to_string(e.foldIndex) +
           "\n";
  return out;
}

// The gameplay solve keeps its flaps a hundredth of a cell inside the fold line.
bool Near(Vector2 a, Vector2 b, float tolerance = 0.02f) {
  return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance;
}

}  // namespace

class PowerLineNetworkTest : public PowerLineTestBed {};

// The top-right corner folded by (-6, -6) where a case asks: its flap lies on x >= -1, y >= -1,
// x + y <= 4, and the back's corner x + y > 4 shows there, mirrored across x + y = 4.
TEST_F(PowerLineNetworkTest, LiveEdgesFollowTheFoldsAndThePapersEdge) {
  struct Case {
    const char* name;
    WorldSide side;
    std::vector<Vector2> points;
    bool folded;
    bool held;  // the folded corner is held by a drag
    std::vector<Segment> live;
  };
  const Case cases[] = {
      {"front line on unfolded paper",
       WorldSide::Front,
       {{-4, 0.5f}, {-1, 0.5f}, {-1, 3.5f}},
       false,
       false,
       {{{-4, 0.5f}, {-1, 0.5f}, -1}, {{-1, 0.5f}, {-1, 3.5f}, -1}}},
      {"front line cut where the flap begins",
       WorldSide::Front,
       {{-3, 0.5f}, {3, 0.5f}},
       true,
       false,
       {{{-3, 0.5f}, {-1, 0.5f}, -1}}},
      {"front line wholly under the flap", WorldSide::Front, {{0, 0}, {2, 0}}, true, false, {}},
      {"a held fold neither cuts nor covers",
       WorldSide::Front,
       {{-3, 0.5f}, {3, 0.5f}},
       true,
       true,
       {{{-3, 0.5f}, {3, 0.5f}, -1}}},
      {"front line cut at the paper's edge",
       WorldSide::Front,
       {{3, 0.5f}, {7, 0.5f}},
       false,
       false,
       {{{3, 0.5f}, {5, 0.5f}, -1}}},
      {"front line off the paper", WorldSide::Front, {{6, 0}, {8, 0}}, false, false, {}},
      {"back line without a fold", WorldSide::Back, {{4, 2}, {4, 4}}, false, false, {}},
      {"back line turned up by the fold", WorldSide::Back, {{4, 2}, {4, 4}}, true, false, {{{2, 0}, {0, 0}, 0}}},
      {"back line cut where it leaves the flap",
       WorldSide::Back,
       {{4, 2}, {4, 6}},
       true,
       false,
       {{{2, 0}, {-1, 0}, 0}}},
      {"a single point is no line", WorldSide::Front, {{0, 0.5f}}, false, false, {}},
      {"a line on the paper side is never solved", WorldSide::Paper, {{-4, 0.5f}, {-1, 0.5f}}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PowerLineDescription* line = Line(c.points, c.side);
    Fold({0}, c.folded ? engine::Vector2Int{-6, -6} : engine::Vector2Int{0, 0});
    sheet->GetPointAt(0)->isBeingHolded = c.held;
    PowerLineController::FeedActivePowerLineEdges();
    const std::vector<PowerLineEdgeInfo>& edges = PowerLineController::ActivePowerLineEdgeInfos();
    ASSERT_EQ(edges.size(), c.live.size()) << Describe(edges);
    for (size_t i = 0; i < edges.size(); ++i) {
      EXPECT_TRUE(Near(edges[i].fromNode.position(), c.live[i].from) && Near(edges[i].toNode.position(), c.live[i].to))
          << Describe(edges);
      EXPECT_EQ(edges[i].foldIndex, c.live[i].foldIndex);
      EXPECT_EQ(edges[i].fromNode.sheet.Get(), sheet);
    }
    sheet->GetPointAt(0)->isBeingHolded = false;
    line->gameObject()->SetActive(false);
    engine::Destroy(line->gameObject());
  }
}

TEST_F(PowerLineNetworkTest, PointsAreRoundedToATenthWithHalvesToEven) {
  struct Case {
    Vector2 authored, rounded;
  };
  const Case cases[] = {
      {{0.25f, 0.75f}, {0.2f, 0.8f}},  // exact halves of a tenth go to the even neighbour
      {{-0.25f, 1.125f}, {-0.2f, 1.1f}},
      {{2.04f, -3.96f}, {2.0f, -4.0f}},
      {{1.5f, -1.5f}, {1.5f, -1.5f}},
  };
  std::vector<Vector2> authored;
  for (const Case& c : cases) authored.push_back(c.authored);
  PowerLineDescription* line = Line(authored);
  ASSERT_EQ(line->points().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(Near(line->points()[i], cases[i].rounded, 1e-6f))
        << i << ": " << line->points()[i].x << ", " << line->points()[i].y;
}

// The controller started with play through the shipped binding: a map rebuild alone solves a line.
TEST_F(PowerLineNetworkTest, TheActorManagerStartsTheControllerWhenPlayBegins) {
  ASSERT_TRUE(PowerLineController::started());
  Line({{-4, 0.5f}, {-1, 0.5f}});
  EXPECT_TRUE(PowerLineController::ActivePowerLineEdgeInfos().empty());
  Rebuild();
  EXPECT_EQ(PowerLineController::ActivePowerLineEdgeInfos().size(), 1u);
  EXPECT_EQ(PowerLineController::lineCount(), 1u);
}

// Node infos name their sheet by a slot: one slot per sheet, equal nodes on the same sheet only,
// and a node whose sheet is gone reads no sheet (its solver null) instead of a dangling one.
TEST(PowerLineSheet, OneSlotPerSheetAndNoneOnceTheSheetIsGone) {
  engine::GameObject* a = engine::GameObject::Create("Sheet A");
  engine::GameObject* b = engine::GameObject::Create("Sheet B");
  PaperSheet* sheetA = a->AddComponent<PaperSheet>();
  PaperSheet* sheetB = b->AddComponent<PaperSheet>();
  const PowerLineSheet slotA(sheetA), slotB(sheetB);
  EXPECT_EQ(PowerLineSheet(sheetA), slotA);
  EXPECT_FALSE(slotA == slotB);
  EXPECT_EQ(slotA.Get(), sheetA);
  EXPECT_EQ(PowerLineSheet(nullptr).Get(), nullptr);
  PowerLineNodeInfo onA, alsoOnA, onB;
  onA.sheet = alsoOnA.sheet = slotA;
  onB.sheet = slotB;
  EXPECT_TRUE(onA == alsoOnA);
  EXPECT_EQ(onA.Hash(), alsoOnA.Hash());
  EXPECT_FALSE(onA == onB);
  engine::DestroyImmediate(a);
  EXPECT_EQ(onA.sheet.Get(), nullptr);
  EXPECT_EQ(onA.collisions(), nullptr);
  EXPECT_EQ(onB.sheet.Get(), sheetB);
  engine::DestroyImmediate(b);
}
