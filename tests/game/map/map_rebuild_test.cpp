// The rebuild of the live map from a folded square sheet: which cells take which face's node, at
// which reflected position, with which mirrored axis, one-way direction and edge; the order of the
// map-changed events; a map that keeps re-dirtying itself; the runtime copies' lifetime.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/math/mathf.h"
#include "engine/render/null_render_device.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"
#include "game/map/map_debug_overlay.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"
#include "game/map/paper_side_map.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "tests/game/map/square_map_test.h"
#include "tests/support/level_test_bed.h"
#include "tests/support/test_access.h"

using engine::Vector2Int;

namespace {

class MapRebuildTest : public SquareMapTest {};

struct CellRow {
  const char* what;
  Vector2Int cell;
  bool onPaper;
  int fold;  // -1: the front face's node
  MapNodeAxis axis;
  NodeWalkFlags walk;
};

void ExpectCells(std::initializer_list<CellRow> rows, const std::function<const MapNode&(Vector2Int)>& node) {
  for (const CellRow& r : rows) {
    SCOPED_TRACE(r.what);
    const MapNode& n = node(r.cell);
    EXPECT_EQ(!n.isOutsidePaper, r.onPaper);
    if (!r.onPaper) continue;
    EXPECT_EQ(n.foldIndex, r.fold);
    EXPECT_EQ(n.axis(), r.axis) << ToString(n.axis());
    EXPECT_EQ(n.walkMask, r.walk) << WalkFlagsText(n.walkMask);
  }
}

}  // namespace

TEST_F(MapRebuildTest, UnfoldedEveryCellTakesTheFrontNode) {
  EXPECT_EQ(live().rect(), engine::RectInt(-5, -5, 10, 10));
  EXPECT_EQ(live().nodeCount(), 100);
  auto node = [this](Vector2Int p) -> const MapNode& { return Node(p); };
  ExpectCells({{"the wall", {-5, 4}, true, -1, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::None},
               {"vertical", {0, -1}, true, -1, MapNodeAxis::Vertical, NodeWalkFlags::All},
               {"one way up", {1, -1}, true, -1, MapNodeAxis::ForwardUp, NodeWalkFlags::All},
               {"plain", {3, 3}, true, -1, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All}},
              node);
  EXPECT_EQ(map().CountWalkableNodes(NodeWalkFlags::Player), 99);
}

TEST_F(MapRebuildTest, AnEdgeFoldShowsTheBackMirroredUpsideDown) {
  // Point 2 by (0, 4): the bottom edge turned over y = -3.007. The bottom two rows leave the
  // paper; row -3 shows back row -4 (local 1) and row -2 back row -5 (local 0).
  Commit(2, {0, 4});
  auto node = [this](Vector2Int p) -> const MapNode& { return Node(p); };
  ExpectCells({{"folded away", {0, -5}, false, 0, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All},
               {"folded away", {0, -4}, false, 0, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All},
               {"back row 1", {0, -3}, true, 0, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::Player},
               // Up mirrored across a level fold points down: ForwardUp turns into BackDown.
               {"back one way", {-3, -3}, true, 0, MapNodeAxis::BackDown, NodeWalkFlags::All},
               // A level fold keeps a two-way axis.
               {"back vertical", {-2, -3}, true, 0, MapNodeAxis::Vertical, NodeWalkFlags::All},
               {"back row 0", {0, -2}, true, 0, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All},
               {"front above the flap", {0, -1}, true, -1, MapNodeAxis::Vertical, NodeWalkFlags::All}},
              node);
  EXPECT_TRUE(Node({0, -2}).isClimbable);
  EXPECT_EQ(Node({0, -2}).cost, 3);
  // The back edge between local rows 0 and 1 at x 4 lies between paper rows -2 and -3 at x -1.
  MapEdge* e = nullptr;
  ASSERT_TRUE(live().HasEdge(Vector2Int(-1, -3), MapNodeDirection::Up, e));
  EXPECT_EQ(e->walkMask, NodeWalkFlags::None);
  ASSERT_TRUE(live().HasEdge(Vector2Int(0, -3), MapNodeDirection::Up, e));
  EXPECT_EQ(e->walkMask, NodeWalkFlags::All);
  EXPECT_EQ(e->foldIndex, 0);
}

TEST_F(MapRebuildTest, ACornerFoldShowsTheBackMirroredAcrossTheDiagonal) {
  // Point 0 by (-4, -4): the corner turned over x + y = 6; the flap holds the cells with
  // x, y >= 1 and x + y <= 5, each showing the back cell (5 - y, 5 - x).
  Commit(0, {-4, -4});
  auto node = [this](Vector2Int p) -> const MapNode& { return Node(p); };
  ExpectCells({{"folded away", {4, 4}, false, 0, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All},
               {"back (4, 4): no one", {1, 1}, true, 0, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::None},
               // Up mirrored across the diagonal points left, still forward: ForwardLeft.
               {"back (2, 4) one way", {1, 3}, true, 0, MapNodeAxis::ForwardLeft, NodeWalkFlags::All},
               // The diagonal turns a node sideways: Vertical becomes Horizontal.
               {"back (4, 2) vertical", {3, 1}, true, 0, MapNodeAxis::Horizontal, NodeWalkFlags::All},
               {"back (3, 3) plain", {2, 2}, true, 0, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All},
               {"front beside the flap", {0, 0}, true, -1, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All}},
              node);
}

TEST_F(MapRebuildTest, BothFoldsAtOnceEachCellTakesItsOwnFlap) {
  Commit(2, {0, 4});
  Commit(0, {-4, -4});
  ASSERT_EQ(sheet->collisions()->gameplayCollisionFolds->size(), 2u);
  const int corner = sheet->collisions()->GetGameplayFoldIndexWithPointIndex(0);
  const int edge = sheet->collisions()->GetGameplayFoldIndexWithPointIndex(2);
  ASSERT_NE(corner, edge);
  auto node = [this](Vector2Int p) -> const MapNode& { return Node(p); };
  ExpectCells({{"edge flap", {-3, -3}, true, edge, MapNodeAxis::BackDown, NodeWalkFlags::All},
               {"corner flap", {1, 3}, true, corner, MapNodeAxis::ForwardLeft, NodeWalkFlags::All},
               {"corner flap", {1, 1}, true, corner, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::None},
               {"front", {0, 0}, true, -1, MapNodeAxis::HorizontalNVertical, NodeWalkFlags::All}},
              node);
  // Unfolding both brings the front back everywhere.
  Commit(2, {0, 0});
  Commit(0, {0, 0});
  EXPECT_EQ(Node({1, 1}).foldIndex, -1);
  EXPECT_EQ(Node({0, -5}).isOutsidePaper, false);
  EXPECT_EQ(map().CountWalkableNodes(NodeWalkFlags::Player), 99);
}

TEST_F(MapRebuildTest, AHeldPointBlocksItsFlapAndThePlayersQuarterTurnTurnsTheAxes) {
  Commit(2, {0, 4});
  // Holding a point leaves it out of the gameplay solve: held while its fold is solved, its
  // cells are fold-blocked. Here the solve is kept and only the flag is read by the pass.
  sheet->GetPointAt(2)->isBeingHolded = true;
  map().SetAllMapDirty();
  Frame();
  EXPECT_TRUE(Node({0, -3}).isFoldBlocked);
  EXPECT_FALSE(Node({0, 0}).isFoldBlocked);
  sheet->GetPointAt(2)->isBeingHolded = false;

  engine::GameObject* player = engine::GameObject::Create("Player");
  MapTransform* t = player->AddComponent<MapTransform>();
  map().SetPlayerTransform(t);
  struct Row {
    float degrees;
    MapNodeAxis vertical;  // the front's Vertical node at (0, -1)
    NodeWalkFlags upWalk;  // the front's ForwardUp node at (1, -1)
  } rows[] = {{0, MapNodeAxis::Vertical, NodeWalkFlags::All},
              {90, MapNodeAxis::Horizontal, NodeWalkFlags::None},
              {180, MapNodeAxis::Vertical, NodeWalkFlags::All},
              {270, MapNodeAxis::Horizontal, NodeWalkFlags::All}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.degrees);
    t->SetRotationRounded(r.degrees * engine::Mathf::kDeg2Rad);
    map().SetAllMapDirty();
    Frame();
    EXPECT_EQ(Node({0, -1}).axis(), r.vertical);
    EXPECT_EQ(Node({1, -1}).walkMask, r.upWalk);
  }
  map().SetPlayerTransform(nullptr);
  engine::Destroy(player);
  Frame();
}

TEST_F(MapRebuildTest, OnlyDirtyCellsAreRebuilt) {
  // A dirty rectangle over the left half: a change authored on the right half is not picked up
  // until the right half is dirty too.
  MapNode* right = nullptr;
  ASSERT_TRUE(live().HasNode({3, 3}, right));
  right->walkMask = NodeWalkFlags::Pushable;  // stands for stale content
  map().SetMapDirty(engine::RectInt(-5, -5, 5, 10), false);
  Frame();
  EXPECT_EQ(right->walkMask, NodeWalkFlags::Pushable);
  map().SetMapDirty(engine::RectInt(3, 3, 0, 0), true);  // an empty area is not grown
  Frame();
  EXPECT_EQ(right->walkMask, NodeWalkFlags::Pushable);
  map().SetMapDirty(engine::RectInt(3, 3, 1, 1), false);
  Frame();
  EXPECT_EQ(right->walkMask, NodeWalkFlags::All);
}

TEST_F(MapRebuildTest, EventsOfACommitFrameAndOfAReset) {
  std::vector<std::string> events;
  MapManager& m = map();
  const engine::EventToken tokens[] = {m.onUpdateMapChanged.Add([&] { events.push_back("update"); }),
                                       m.onEarlyMapChanged.Add([&] { events.push_back("early"); }),
                                       m.onStartLateMapChanged.Add([&] { events.push_back("start-late"); }),
                                       m.onLateMapChanged.Add([&] { events.push_back("late"); }),
                                       m.onMapWasChanged.Add([&] { events.push_back("was-changed"); })};
  Frame();
  EXPECT_TRUE(events.empty());  // nothing dirty: no pass
  Commit(0, {-4, -4});
  EXPECT_EQ(events, (std::vector<std::string>{"update", "early", "start-late", "late", "was-changed"}));
  events.clear();
  m.ResetMapGraph();
  EXPECT_EQ(events, (std::vector<std::string>{"update", "early", "start-late", "late"}));
  events.clear();
  Frame();
  EXPECT_TRUE(events.empty());
  m.onUpdateMapChanged.Remove(tokens[0]);
  m.onEarlyMapChanged.Remove(tokens[1]);
  m.onStartLateMapChanged.Remove(tokens[2]);
  m.onLateMapChanged.Remove(tokens[3]);
  m.onMapWasChanged.Remove(tokens[4]);
}

TEST_F(MapRebuildTest, AMapThatKeepsReDirtyingItselfStopsAfterFivePasses) {
  // Six passes in a row are needed: five run, the warning is logged, was-changed is raised, and
  // the remaining pass runs at the end of the late step with a second was-changed.
  int passes = 0, wasChanged = 0;
  MapManager& m = map();
  const engine::EventToken late = m.onLateMapChanged.Add([&] {
    if (++passes < 6) m.SetAllMapDirty();
  });
  const engine::EventToken was = m.onMapWasChanged.Add([&] { ++wasChanged; });
  log.Clear();
  m.SetAllMapDirty();
  Frame();
  EXPECT_EQ(passes, 6);
  EXPECT_EQ(wasChanged, 2);
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning), std::vector<std::string>{"Map dirty called more than 5 times"});
  EXPECT_FALSE(m.mapDirty());
  m.onLateMapChanged.Remove(late);
  m.onMapWasChanged.Remove(was);
}

TEST_F(MapRebuildTest, DirtAreasDoNotPileUpWithoutAnActiveSection) {
  levels().SetActiveSectionReference(static_cast<LevelSectionReference*>(nullptr));
  for (int i = 0; i < 200; ++i) map().SetMapDirty(engine::RectInt(i, 0, 1, 1), true);
  EXPECT_LE(TestAccess::dirtySections(map()).size(), MapManager::kMaxDirtyRects);
  Frame();
  EXPECT_TRUE(TestAccess::dirtySections(map()).empty());
  // Nothing is lost: the next section rebuilds everything.
  levels().SetActiveSectionReference(Section("Beta_S1"));
  EXPECT_FALSE(TestAccess::changeAllMap(map()));
  EXPECT_EQ(map().CountWalkableNodes(NodeWalkFlags::Player), 99);
}

TEST_F(MapRebuildTest, AFoldOfNoGridDirectionStillCompletesThePass) {
  // Point 0 by (-4, -2): a corner fold whose line is neither level, upright nor diagonal, so the
  // mirror image of a direction is no grid direction. The pass completes and every flap cell
  // is on the paper with its fold.
  Commit(0, {-4, -2});
  ASSERT_EQ(sheet->collisions()->gameplayCollisionFolds->size(), 1u);
  int flap = 0;
  for (const MapNode* n : live().nodes())
    if (n->foldIndex == 0 && !n->isOutsidePaper) {
      ++flap;
      MapEdge* e;
      if (live().HasEdge(n->position(), MapNodeDirection::Up, e)) {
        EXPECT_EQ(e->walkMask, NodeWalkFlags::All);
      }
    }
  EXPECT_GT(flap, 0);
}

TEST_F(MapRebuildTest, RuntimeCopiesAreDroppedWithTheirLevel) {
  LevelSection* section = Section("Beta_S1")->linkedSection();
  ASSERT_NE(section, nullptr);
  auto* front = dynamic_cast<PaperSideMap*>(section->frontSide()->map());
  ASSERT_NE(front, nullptr);
  MapGraph* copy = map().GetRuntimeMap(front);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &front->graph());
  EXPECT_EQ(copy->nodeCount(), front->graph().nodeCount());
  EXPECT_EQ(map().runtimeMapCount(), 2u);

  log.Clear();
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(map().runtimeMapCount(), 0u);
  // Alpha's faces carry no map: each side says so once, and the live map is Alpha's.
  EXPECT_TRUE(log.Contains("There is no grid in Alpha_S1:Front ", engine::LogLevel::Warning));
  EXPECT_TRUE(log.Contains("There is no grid in Alpha_S2:Back ", engine::LogLevel::Warning));
  EXPECT_EQ(live().rect(), engine::RectInt(0, 0, 12, 5));
}

TEST_F(MapRebuildTest, WorldRotationOfABackNodeReadsTheFoldItWasFoundIn) {
  // The edge fold exists in the gameplay solution only (no visual offset was dragged): the turn
  // of a Back node it shows comes from that fold, 2 * 0 + pi, and reads no visual fold.
  Commit(2, {0, 4});
  ASSERT_TRUE(sheet->collisions()->visualCollisionFolds->empty());
  engine::GameObject* o = engine::GameObject::Create("Back Actor");
  MapTransform* t = o->AddComponent<MapTransform>();
  t->SetMapPosition({{0, -5}, WorldSide::Back});
  int fold = -2;
  EXPECT_EQ(MapUtils::GetPaperGameplayNodePosition(t->mapPosition(), fold), Vector2Int(0, -2));
  EXPECT_EQ(fold, 0);
  EXPECT_NEAR(MapUtils::GetWorldRotation(*t), engine::Mathf::kPi, 1e-5f);
  t->SetSide(WorldSide::Front);  // no fold term on the front
  EXPECT_NEAR(MapUtils::GetWorldRotation(*t), 0, 1e-6f);
  EXPECT_EQ(MapUtils::GetPaperGameplayNodePosition(t->mapPosition(), fold), Vector2Int(0, -5));
  EXPECT_EQ(fold, -1);
  engine::Destroy(o);
  Frame();
}

TEST_F(MapRebuildTest, TheOverlayDrawsTheLiveGraphOnlyWhenToggledOn) {
  std::vector<MapDebugOverlay*> overlays;
  for (engine::GameObject* root : engine::World::Get().persistentScene()->GetRootGameObjects())
    if (auto* o = root->GetComponent<MapDebugOverlay>()) overlays.push_back(o);
  ASSERT_EQ(overlays.size(), 1u);
  MapDebugOverlay& overlay = *overlays[0];
  engine::NullRenderDevice device;
  auto polygonsDrawn = [&] {
    device.BeginFrame({100, 100}, engine::Color());
    overlay.Draw(device);
    const uint32_t n = device.Stats().polygonCalls;
    device.EndFrame();
    return n;
  };
  EXPECT_FALSE(overlay.visible());
  EXPECT_EQ(polygonsDrawn(), 0u);
  overlay.SetVisible(true);
  EXPECT_EQ(polygonsDrawn(), 100u);  // one square per node on the paper
  Commit(2, {0, 4});
  EXPECT_EQ(polygonsDrawn(), 80u);  // the two folded-away rows are off the paper
  overlay.SetVisible(false);
}

// The level test bed's own levels: a cutscene level, and leaving play.
class MapLevelsTest : public LevelTestBed {};

TEST_F(MapLevelsTest, ACutsceneDropsDirtWithoutAPassAndAMenuFreezesTheMap) {
  Start();
  MapManager& map = *GlobalManagers::mapManager();
  int passes = 0;
  const engine::EventToken token = map.onUpdateMapChanged.Add([&] { ++passes; });
  ASSERT_TRUE(levels().ChangeLevel(Level("Intro")));
  ASSERT_TRUE(Settle());
  passes = 0;
  map.SetMapDirty(engine::RectInt(0, 0, 2, 2), true);
  EXPECT_TRUE(map.mapDirty());
  Frame();
  EXPECT_EQ(passes, 0);
  EXPECT_FALSE(map.mapDirty());
  EXPECT_TRUE(TestAccess::dirtySections(map).empty());  // folded into "everything" for the next pass

  levels().LoadStartMenuScene();
  ASSERT_TRUE(Settle());
  map.SetAllMapDirty();
  Frame(3);
  EXPECT_EQ(passes, 0);
  EXPECT_TRUE(map.mapDirty());  // outside levels the state is frozen until a level runs a pass
  map.onUpdateMapChanged.Remove(token);
}

TEST_F(MapRebuildTest, ThePaperManagersCommitMarksTheFoldsCellsDirty) {
  // A commit as the paper manager makes it, through the map it is bound to: the cells of the fold
  // as it lies after the solve (the flap and where it came from, with a ring); there was none
  // before it.
  sheet->GetPointAt(2)->SetGameplayPositionOffset({0, 4});
  EXPECT_FALSE(map().mapDirty());
  GlobalManagers::paperManager()->NotifyChangePaperPoint(sheet, 2);
  EXPECT_TRUE(map().mapDirty());
  ASSERT_EQ(TestAccess::dirtySections(map()).size(), 1u);
  const MathUtils::SimpleRectInt area = TestAccess::dirtySections(map())[0];
  for (Vector2Int p : {Vector2Int(-5, -5), Vector2Int(4, -5), Vector2Int(0, -2), Vector2Int(0, -1)})
    EXPECT_TRUE(area.Contains(p)) << p.x << ", " << p.y;
  EXPECT_FALSE(area.Contains(Vector2Int(0, 2)));
  Frame();
  EXPECT_TRUE(Node({0, -5}).isOutsidePaper);
  EXPECT_EQ(Node({0, -3}).foldIndex, 0);
}

namespace {

// Everything a pass writes into the live graph, one line per node and edge.
std::vector<std::string> GraphLines(const MapGraph& g) {
  std::vector<std::string> lines;
  for (const MapNode* n : g.nodes())
    lines.push_back(engine::Format(
        "node {0},{1} axis {2} walk {3} out {4} climb {5} blocked {6} surface {7} cost {8} "
        "fold {9} actor {10}",
        n->position().x, n->position().y, int(n->axis()), int(n->walkMask), n->isOutsidePaper, n->isClimbable,
        n->isFoldBlocked, int(n->surfaceTypeID), n->cost, n->foldIndex, n->hasActorBlocker));
  for (const MapEdge* e : g.edges())
    lines.push_back(engine::Format("edge {0},{1} {2} walk {3} fold {4}", e->edgeKey().position.x,
                                   e->edgeKey().position.y, int(e->edgeKey().direction), int(e->walkMask),
                                   e->foldIndex));
  return lines;
}

}  // namespace

TEST_F(MapRebuildTest, AFoldCommitRebuildsOnlyItsFlapsAndGivesTheGraphAFullPassGives) {
  // Commits as a release makes them, through the paper manager: each marks the cells its folds
  // changed (the flaps before and after), and the partial pass must leave the graph a pass over
  // the whole sheet gives.
  const struct {
    int point;
    Vector2Int offset;
  } commits[] = {{2, {0, 4}},   {0, {-4, -4}}, {0, {-2, -2}}, {2, {0, 2}}, {2, {0, 0}},
                 {0, {-6, -6}}, {2, {0, 6}},   {0, {0, 0}},   {2, {0, 0}}};
  PaperManager& paper = *GlobalManagers::paperManager();
  const MathUtils::SimpleRectInt bounds = sheet->boundsRect();
  const int cells = bounds.width() * bounds.height();
  int partial = 0;
  for (const auto& c : commits) {
    SCOPED_TRACE(engine::Format("point {0} by ({1}, {2})", c.point, c.offset.x, c.offset.y));
    sheet->GetPointAt(c.point)->SetGameplayPositionOffset(c.offset);
    paper.NotifyChangePaperPoint(sheet, c.point);
    ASSERT_TRUE(map().mapDirty());
    int marked = 0;
    for (int y = bounds.yMin; y < bounds.yMax; ++y)
      for (int x = bounds.xMin; x < bounds.xMax; ++x) marked += map().IsDirty({x, y});
    partial += marked < cells;
    Frame();
    const std::vector<std::string> afterCommit = GraphLines(live());
    map().SetAllMapDirty();
    Frame();
    const std::vector<std::string> full = GraphLines(live());
    ASSERT_EQ(afterCommit.size(), full.size());
    int differences = 0;
    for (size_t i = 0; i < full.size(); ++i)
      if (afterCommit[i] != full[i] && ++differences <= 3)
        ADD_FAILURE() << afterCommit[i] << "\n  full pass: " << full[i];
    EXPECT_EQ(differences, 0);
  }
  // The small folds rebuild part of the sheet only.
  EXPECT_GE(partial, 4);
}

TEST_F(MapRebuildTest, ASectionReferenceWithoutItsSectionIsNamedAndSkipped) {
  LevelSectionReference* beta = Section("Beta_S1");
  LevelSection* linked = beta->linkedSection();
  ASSERT_TRUE(linked);
  beta->Link(nullptr);
  map().SetMapDirty(engine::RectInt(-5, -5, 10, 10), true);
  Frame();
  std::string w;
  for (const std::string& m : log.Messages(engine::LogLevel::Warning))
    if (m.rfind("Trying to reset map with null level section", 0) == 0) w = m;
  EXPECT_EQ(w.rfind("Trying to reset map with null level section: 'Beta_S1' in ", 0), 0u) << w;
  EXPECT_NE(w.find("names section scene '" + beta->sceneReference().scenePath() + "'"), std::string::npos) << w;
  beta->Link(linked);
  map().SetMapDirty(engine::RectInt(-5, -5, 10, 10), true);
  Frame();
  EXPECT_EQ(map().CountWalkableNodes(NodeWalkFlags::Player), 99) << "the pass goes on once the section is back";
}
