// Move transactions frame by frame on the square level (dt 0.25 s): issue and completion on the
// frames the times give, cancellation and its Stationary replacement, one live move per actor,
// paired moves and missing partners; map modifiers patching the live graph in priority order; the
// step tests and modifier queries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/map/map_modifier.h"
#include "game/map/map_transactions.h"
#include "tests/game/map/square_map_test.h"
#include "tests/support/test_map_actor.h"

using engine::Vector2;
using engine::Vector2Int;

namespace {

class MapMovesTest : public SquareMapTest {
 protected:
  void SetUp() override {
    SquareMapTest::SetUp();
    dt = 0.25f;
    moves = map().mapTransactions();
    ASSERT_NE(moves, nullptr);
    tokens[0] = moves->onActorChanged.Add([this](ActorTransaction* t) { Note("changed", t); });
    tokens[1] = moves->onSuccessfulActorTransaction.Add([this](ActorTransaction* t) { Note("success", t); });
  }
  void TearDown() override {
    if (moves) {
      moves->onActorChanged.Remove(tokens[0]);
      moves->onSuccessfulActorTransaction.Remove(tokens[1]);
    }
    SquareMapTest::TearDown();
  }
  void Note(const char* what, ActorTransaction* t) {
    MapActor* a = t->gameActor.Get();
    events.push_back(std::string(what) + " " + (a ? a->gameObject()->Name() : "?") + " frame " + std::to_string(frame));
  }
  void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
      ++frame;
      Frame();
    }
  }
  TestMapActor* Actor(const char* name, Vector2Int at) { return TestMapActor::Create(name, {at, WorldSide::Paper}); }
  static MoveInfo Move(MoveType type, Vector2Int from, Vector2Int to, float issue, float duration) {
    MoveInfo m;
    m.moveType = type;
    m.startPosition = from;
    m.targetPosition = to;
    m.visualStartPosition = Vector2(from);
    m.issueDuration = issue;
    m.duration = duration;
    m.targetSpeed = 1;
    return m;
  }
  MapModifier* Modifier(TestMapActor* a) { return a->gameObject()->AddComponent<MapModifier>(); }

  MapTransactions* moves = nullptr;
  engine::EventToken tokens[2];
  std::vector<std::string> events;
  int frame = 0;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(MapMovesTest, ALinealMoveIsIssuedAfterItsIssueTimeAndEndsAfterItsDuration) {
  TestMapActor* a = Actor("A", {0, 0});
  ASSERT_NE(moves->IssueActorChange(a, Move(MoveType::Lineal, {0, 0}, {1, 0}, 0.75f, 1.0f)), nullptr);
  EXPECT_TRUE(map().hasTransactions());
  Step(3);  // elapsed 0.75: equal to the issue time is not past it
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(0, 0));
  EXPECT_NEAR(a->mapTransform()->visualNodePosition().x, 0.75f, 1e-5f);
  Step();  // 1.0: issued; equal to the duration is not past it
  EXPECT_EQ(events, Strings{"changed A frame 4"});
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(1, 0));
  Step();  // 1.25: ends, and the same late step removes it
  EXPECT_EQ(events, (Strings{"changed A frame 4", "success A frame 5"}));
  EXPECT_EQ(a->calls, (Strings{"started", "issued", "completed"}));
  EXPECT_FALSE(map().hasTransactions());
  EXPECT_EQ(a->visualVelocity(), 0);
}

TEST_F(MapMovesTest, RotationAndTeleportCompleteWhenTheirTimeIsReached) {
  TestMapActor* r = Actor("R", {0, 0});
  TestMapActor* t = Actor("T", {2, 2});
  MoveInfo turn = Move(MoveType::Rotation, {0, 0}, {0, 0}, 0, 0.5f);
  turn.targetRotation = engine::Mathf::kPi / 2;
  moves->IssueActorChange(r, turn);
  moves->IssueActorChange(t, Move(MoveType::Teleport, {2, 2}, {-3, 3}, 0, 0.5f));
  Step();
  EXPECT_EQ(events, (Strings{"changed R frame 1", "changed T frame 1"}));
  EXPECT_EQ(t->mapTransform()->mapPosition().nodePosition, Vector2Int(-3, 3));
  Step();
  EXPECT_EQ(events, (Strings{"changed R frame 1", "changed T frame 1", "success R frame 2", "success T frame 2"}));
  EXPECT_NEAR(r->mapTransform()->visualRotation(), engine::Mathf::kPi / 2, 1e-4f);
}

TEST_F(MapMovesTest, ABlockedMoveIsCancelledAndReplacedByAShortMoveBack) {
  // (-5, 4) is a wall on the front face.
  TestMapActor* a = Actor("A", {-4, 4});
  moves->IssueActorChange(a, Move(MoveType::Lineal, {-4, 4}, {-5, 4}, 0.75f, 1.0f));
  Step();
  EXPECT_EQ(a->calls, (Strings{"started", "cancelled", "completed", "started"}));
  ActorTransaction* back = moves->FindActorTransactionByActor(a, true);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->moveInfo.moveType, MoveType::Stationary);
  EXPECT_EQ(back->moveInfo.targetPosition, Vector2Int(-4, 4));
  EXPECT_FLOAT_EQ(back->moveInfo.duration, 0.5f);
  EXPECT_FLOAT_EQ(back->moveInfo.issueDuration, 0.5f);
  // It keeps sliding in the pass that cancels it: the replacement starts from there.
  EXPECT_NEAR(back->moveInfo.visualStartPosition.x, -4.25f, 1e-5f);
  Step(3);  // 0.75 past both times: issued and ended in one step, reported as successful
  EXPECT_EQ(events, (Strings{"changed A frame 4", "success A frame 4"}));
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(-4, 4));
}

TEST_F(MapMovesTest, OneLiveMovePerActorAndReplacingAnIssuedMove) {
  TestMapActor* a = Actor("A", {0, 0});
  ActorTransaction* first = moves->IssueActorChange(a, Move(MoveType::Lineal, {0, 0}, {1, 0}, 0.25f, 1.0f));
  log.Clear();
  EXPECT_EQ(moves->IssueActorChange(a, Move(MoveType::Lineal, {0, 0}, {0, 1}, 0.25f, 1.0f)), nullptr);
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
            Strings{"An actor may have only one transaction active at the same time, ignoring..."});
  EXPECT_EQ(moves->FindActorTransactionByPosition({1, 0}, false), first);
  Step(2);  // issued at 0.5
  EXPECT_EQ(moves->FindActorTransactionByPosition({1, 0}, false), nullptr);
  EXPECT_EQ(moves->FindActorTransactionByPosition({0, 0}, true), first);  // by its start node too
  // An issued move is completed at once by the next, and reported by the next solve.
  ActorTransaction* second = moves->IssueActorChange(a, Move(MoveType::Lineal, {1, 0}, {2, 0}, 0.25f, 1.0f));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->completed());
  Step();
  EXPECT_EQ(events, (Strings{"changed A frame 2", "success A frame 3"}));
  // A wished cancel after the issue changes nothing.
  Step();
  second->WishCancel();
  Step(3);
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(2, 0));
  EXPECT_EQ(events.back(), "success A frame 7");
}

TEST_F(MapMovesTest, AMoveIssuedAfterItsDurationIsIssuedAtItsEnd) {
  TestMapActor* a = Actor("A", {0, 0});
  log.Clear();
  moves->IssueActorChange(a, Move(MoveType::Lineal, {0, 0}, {0, 1}, 2.0f, 0.5f));
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning),
            Strings{"A move's issue time 2 is after its duration 0.5, issuing it at its end"});
  Step(3);
  EXPECT_EQ(events, (Strings{"changed A frame 3", "success A frame 3"}));
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(0, 1));
}

TEST_F(MapMovesTest, PairedMovesIssueTogetherAndAMissingPartnerCancels) {
  // A pushes B, whose blocker holds B's cell: A's target is blocked but holds its partner.
  TestMapActor* a = Actor("A", {0, 0});
  TestMapActor* b = Actor("B", {1, 0});
  MapModifier* block = Modifier(b);
  block->SetIsBlocker(true);
  Step();
  ASSERT_TRUE(Node({1, 0}).hasActorBlocker);
  MoveInfo push = Move(MoveType::Pushing, {0, 0}, {1, 0}, 0.25f, 1.0f);
  push.multipleActor = engine::Ref<MapActor>(b);
  MoveInfo pushed = Move(MoveType::Pushing, {1, 0}, {2, 0}, 0.75f, 1.0f);
  pushed.multipleActor = engine::Ref<MapActor>(a);
  moves->IssueActorChange(a, push);
  moves->IssueActorChange(b, pushed);
  Step(2);  // A's issue time passes first: B is issued with it, B first
  EXPECT_EQ(events, (Strings{"changed B frame 3", "changed A frame 3"}));
  EXPECT_EQ(b->mapTransform()->mapPosition().nodePosition, Vector2Int(2, 0));
  Step(3);
  EXPECT_FALSE(map().hasTransactions());

  // No partner, and a partner without a move: each cancelled with a warning, then sent back.
  log.Clear();
  MoveInfo alone = Move(MoveType::Pushing, {2, 0}, {3, 0}, 0.25f, 1.0f);
  moves->IssueActorChange(b, alone);
  MoveInfo ride = Move(MoveType::Platform, {1, 0}, {1, 1}, 0.25f, 1.0f);
  ride.multipleActor = engine::Ref<MapActor>(Actor("C", {3, 3}));
  moves->IssueActorChange(a, ride);
  Step();
  EXPECT_EQ(log.Messages(engine::LogLevel::Warning), (Strings{"A paired move has no partner, cancelling it",
                                                              "A paired move's partner has no move, cancelling it"}));
  EXPECT_EQ(b->calls.back(), "started");  // the replacement
  EXPECT_EQ(moves->FindActorTransactionByActor(b, true)->moveInfo.moveType, MoveType::Stationary);
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(1, 0));
}

TEST_F(MapMovesTest, ADestroyedActorsMoveIsDroppedWithoutAReplacement) {
  TestMapActor* a = Actor("A", {0, 0});
  moves->IssueActorChange(a, Move(MoveType::Lineal, {0, 0}, {1, 0}, 0.75f, 1.0f));
  engine::Destroy(a->gameObject());
  Step(2);
  EXPECT_FALSE(map().hasTransactions());
  EXPECT_TRUE(events.empty());
}

TEST_F(MapMovesTest, ModifiersPatchTheLiveGraphInOwnerPriorityOrder) {
  TestMapActor* low = Actor("Low", {2, 2});
  TestMapActor* high = Actor("High", {2, 2});
  high->order = 5;
  low->footprint = {0, 0, 2, 1};
  MapModifier* h = Modifier(high);  // enabled first, applied last
  MapModifier* l = Modifier(low);
  h->SetModifierType(NodeModifierType::Override);
  h->SetWalkFlags(NodeWalkFlags::Draggable);
  l->SetModifierType(NodeModifierType::Override);
  l->SetWalkFlags(NodeWalkFlags::Player);
  Step();
  EXPECT_EQ(map().GetMapModifier(0), l);
  EXPECT_EQ(Node({2, 2}).walkMask, NodeWalkFlags::Draggable);
  EXPECT_EQ(Node({3, 2}).walkMask, NodeWalkFlags::Player);

  // Combine adds; the surface id keeps its low 8 bits; cost and climbable with their switches.
  l->SetModifierType(NodeModifierType::Combine);
  l->SetWalkFlags(NodeWalkFlags::Pushable);
  l->SetModifySurfaceType(true);
  l->SetSurfaceTypeID(300);
  l->SetCost(7);
  Step();
  EXPECT_EQ(Node({3, 2}).walkMask, NodeWalkFlags::All);  // authored All | Pushable
  EXPECT_EQ(Node({3, 2}).surfaceTypeID, 44);
  EXPECT_EQ(Node({3, 2}).cost, 7);
  EXPECT_FALSE(map().mapDirty());
  l->SetIsClimbable(true);  // stored, nothing marked while modifyClimbable is off
  EXPECT_FALSE(map().mapDirty());
  l->SetCost(7);
  EXPECT_FALSE(map().mapDirty());
  l->SetModifyClimbable(true);
  EXPECT_TRUE(map().mapDirty());
  Step();
  EXPECT_TRUE(Node({3, 2}).isClimbable);

  // A template shape with the blocker flag: the shape applies, the cells are not blocked.
  TestMapActor* shaped = Actor("Shaped", {-2, -2});
  shaped->footprint = {0, 0, 2, 2};
  MapModifier* s = Modifier(shaped);
  s->templateGraph().Reset({0, 0, 2, 2});
  s->templateGraph().GetOrCreateNode({1, 1})->SetAxis(MapNodeAxis::Vertical);
  s->SetIsBlocker(true);
  Step();
  EXPECT_EQ(Node({-1, -1}).axis(), MapNodeAxis::Vertical);
  EXPECT_FALSE(Node({-1, -1}).hasActorBlocker);
  EXPECT_TRUE(s->IsBlockingNode());
  EXPECT_EQ(map().GetMapModifiersCountAtPosition({-2, -2}), 1);  // counted without the template rule
  std::vector<MapModifier*> found;
  EXPECT_FALSE(map().GetMapModifierModifyingPosition({-2, -2}, found));
  EXPECT_TRUE(map().GetMapModifierModifyingPosition({-1, -1}, found));

  // An owner covered by a fold modifies nothing but stays registered; disabling unregisters.
  low->coveredByFold = true;
  map().SetAllMapDirty();
  Step();
  EXPECT_EQ(Node({3, 2}).cost, 0);
  EXPECT_EQ(map().mapModifierCount(), 3u);
  h->SetEnabled(false);
  Step();
  EXPECT_EQ(map().mapModifierCount(), 2u);
  EXPECT_EQ(Node({2, 2}).walkMask, NodeWalkFlags::All);
}

TEST_F(MapMovesTest, AModifierWithoutAnActorDestroysItsObject) {
  engine::Ref<engine::GameObject> o(engine::GameObject::Create("Loose"));
  log.Clear();
  o->AddComponent<MapModifier>();
  EXPECT_TRUE(log.Contains("MapModifier has no GameActor, Destroying...", engine::LogLevel::Error));
  Step();
  EXPECT_EQ(o.Get(), nullptr);
  EXPECT_EQ(map().mapModifierCount(), 0u);
}

TEST_F(MapMovesTest, StepTests) {
  TestMapActor* b = Actor("Blocker", {2, 0});
  Modifier(b)->SetIsBlocker(true);
  TestMapActor* other = Actor("Other", {4, 4});
  Step();
  engine::GameObject* self = b->gameObject();
  engine::GameObject* none[] = {nullptr};
  engine::GameObject* mine[] = {nullptr, self};
  const NodeWalkFlags p = NodeWalkFlags::Player;
  // Unit steps only for the array form; the single-object form takes diagonals too.
  EXPECT_FALSE(map().CanMoveFromTo({0, 0}, {0, 0}, p, other->gameObject()));
  EXPECT_FALSE(map().CanMoveFromTo({0, 0}, {0, 2}, p, other->gameObject()));
  EXPECT_TRUE(map().CanMoveFromTo({0, 0}, {1, 1}, p, other->gameObject()));
  EXPECT_FALSE(map().CanMoveFromTo({0, 0}, {1, 1}, p, std::span<engine::GameObject* const>(none)));
  EXPECT_FALSE(map().CanMoveFromToSimple({0, 0}, {1, 1}, p, nullptr));
  // A blocked target admits the blocker itself only.
  EXPECT_FALSE(map().CanMoveFromTo({1, 0}, {2, 0}, p, other->gameObject()));
  EXPECT_TRUE(map().CanMoveFromTo({1, 0}, {2, 0}, p, self));
  EXPECT_TRUE(map().CanMoveFromTo({1, 0}, {2, 0}, p, std::span<engine::GameObject* const>(mine)));
  EXPECT_FALSE(map().CanMoveFromTo({1, 0}, {2, 0}, p, std::span<engine::GameObject* const>()));
  EXPECT_TRUE(map().DoesNodePositionContains({2, 0}, self));
  EXPECT_FALSE(map().DoesNodePositionContains({2, 1}, self));
  EXPECT_TRUE(map().DoesNodePositionIsModifiedByModifier({2, 0}));
  // A Horizontal target: refused by both full forms, admitted by the simple one.
  MapNode* n = live().Item({3, 3});
  n->SetAxis(MapNodeAxis::Horizontal);
  EXPECT_FALSE(map().CanMoveFromTo({3, 2}, {3, 3}, p, nullptr));
  EXPECT_FALSE(map().CanMoveFromTo({3, 2}, {3, 3}, p, std::span<engine::GameObject* const>()));
  EXPECT_TRUE(map().CanMoveFromToSimple({3, 2}, {3, 3}, p, nullptr));
  n->SetAxis(MapNodeAxis::HorizontalNVertical);
  // An edge that refuses the mask refuses the step both ways: the Up edge of (0, 0).
  ASSERT_TRUE(live().containEdges());
  live().GetOrCreateEdge({0, 0}, MapEdgeDirection::Up)->walkMask = NodeWalkFlags::Pushable;
  EXPECT_FALSE(map().CanMoveFromTo({0, 0}, {0, 1}, p, nullptr));
  EXPECT_FALSE(map().CanMoveFromTo({0, 1}, {0, 0}, p, nullptr));
  EXPECT_TRUE(map().CanMoveFromToSimple({0, 1}, {0, 0}, p, nullptr));
  // Walks: equal cells always; the far corner around the wall; a cell without a node never.
  EXPECT_TRUE(map().CanWalkTo({40, 40}, {40, 40}, p));
  EXPECT_TRUE(map().CanWalkTo({-5, -5}, {-4, 4}, p));
  EXPECT_FALSE(map().CanWalkTo({0, 0}, {40, 40}, p));
}

TEST_F(MapMovesTest, AFrontOwnerUnderAFlapNeitherCountsNorModifies) {
  TestMapActor* a = TestMapActor::Create("Front owner", {{0, -3}, WorldSide::Front});
  a->sheet = sheet;
  MapModifier* m = Modifier(a);
  m->SetModifySurfaceType(true);
  m->SetCost(4);
  Step();
  EXPECT_EQ(map().GetMapModifiersCountAtPosition({0, -3}), 1);
  EXPECT_EQ(Node({0, -3}).cost, 4);
  Commit(2, {0, 4});  // the bottom edge folded over: (0, -3) now shows the back
  EXPECT_EQ(map().GetMapModifiersCountAtPosition({0, -3}), 0);
  std::vector<MapModifier*> found;
  EXPECT_FALSE(map().GetMapModifierModifyingPosition({0, -3}, found));
  EXPECT_EQ(Node({0, -3}).cost, 0);
}

TEST_F(MapMovesTest, AnIssuedMoveCarriesItsBlockerInTheSameFrame) {
  TestMapActor* a = Actor("A", {0, 0});
  Modifier(a)->SetIsBlocker(true);
  Step();
  ASSERT_TRUE(Node({0, 0}).hasActorBlocker);
  moves->IssueActorChange(a, Move(MoveType::Lineal, {0, 0}, {1, 0}, 0.25f, 1.0f));
  Step(2);  // issued: the old and the new footprint are rebuilt by the pass after the moves
  EXPECT_EQ(events, Strings{"changed A frame 3"});
  EXPECT_FALSE(Node({0, 0}).hasActorBlocker);
  EXPECT_TRUE(Node({1, 0}).hasActorBlocker);
  EXPECT_FALSE(map().mapDirty());
  // The blocker's own step test lets it stand where it blocks; another actor is refused.
  EXPECT_TRUE(map().CanMoveFromTo({0, 0}, {1, 0}, NodeWalkFlags::Player, a->gameObject()));
  EXPECT_FALSE(map().CanMoveFromTo({0, 0}, {1, 0}, NodeWalkFlags::Player, nullptr));
}

TEST_F(MapMovesTest, ABackOwnerCountsAndModifiesOnlyWhereAFoldShowsItsCell) {
  TestMapActor* a = TestMapActor::Create("Back owner", {{0, -4}, WorldSide::Back});
  a->sheet = sheet;
  MapModifier* m = Modifier(a);
  m->SetModifySurfaceType(true);
  m->SetCost(6);
  Step();
  EXPECT_EQ(map().GetMapModifiersCountAtPosition({0, -4}), 0);  // unfolded: the back shows nowhere
  Commit(2, {0, 4});  // back row -4 now shows at paper row -3
  EXPECT_EQ(map().GetMapModifiersCountAtPosition({0, -3}), 1);
  EXPECT_EQ(map().GetMapModifiersCountAtPosition({0, -4}), 0);
  std::vector<MapModifier*> found;
  EXPECT_TRUE(map().GetMapModifierModifyingPosition({0, -3}, found));
  EXPECT_TRUE(map().DoesNodePositionContains({0, -3}, a->gameObject()));
  EXPECT_EQ(Node({0, -3}).cost, 6);
  EXPECT_EQ(Node({1, -3}).cost, 0);
}
