// The player character on the square level: targets from taps and the move axes, the walk's
// timeline (one move per idle frame, each issued and completed on time), walking onto a fold's
// flap, and what the animator is fed each frame.
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/drawable.h"
#include "game/map/ai_map_graph_behaviour.h"
#include "tests/game/actors/player_test_bed.h"

namespace {

using engine::Vector2;
using engine::Vector2Int;

TEST_F(PlayerTestBed, TheCharacterSpawnsOnItsNodeAndTheCameraFramesTheSection) {
  EXPECT_EQ(node(), Vector2Int(0, 0));
  EXPECT_EQ(player()->mapTransform()->mapPosition().worldSide, WorldSide::Paper);
  EXPECT_EQ(map().playerTransform(), player()->mapTransform());
  EXPECT_EQ(players().spawnPriority(), -1);
  PlayerCamera* camera = players().playerCamera();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(players().camera(), nullptr);
  // The section's sheet is 10 x 10 cells: with the margin of 3 on a 16:9 screen the height fit
  // (6.5) is the larger one.
  EXPECT_EQ(camera->targetPosition(), Vector2(0, 0));
  EXPECT_NEAR(players().camera()->orthographicSize, 6.5f, 0.01f);
  EXPECT_FALSE(players().locks() != PlayerLocksFlags::None);
}

TEST_F(PlayerTestBed, ATapWalksTheShortestWayOneMoveAtATimeOnTime) {
  MapTransactions& moves = *map().mapTransactions();
  int frame = 0;
  std::vector<std::string> events;
  auto note = [&](const char* what, ActorTransaction* t) {
    if (t->gameActor.Get() != player()) return;
    events.push_back(std::to_string(frame) + " " + what + " " + std::to_string(t->moveInfo.targetPosition.x) + "," +
                     std::to_string(t->moveInfo.targetPosition.y));
  };
  moves.onStartActorTransaction.Add([&](ActorTransaction* t) { note("start", t); });
  moves.onActorChanged.Add([&](ActorTransaction* t) { note("issued", t); });
  moves.onSuccessfulActorTransaction.Add([&](ActorTransaction* t) { note("done", t); });

  players().SelectTargetPlayerPosition({3, 0});
  EXPECT_EQ(player()->targetMovePosition(), Vector2Int(3, 0));
  EXPECT_TRUE(player()->isMovingToTargetPosition());
  for (frame = 1; frame <= 40; ++frame) Frame();
  // A move takes 0.525 s and is issued (the node changes) after three quarters of it, 0.39 s:
  // 8 frames of 0.05 s; the next move starts on the frame after the issue, while the last one
  // slides on, and each completes once its 0.525 s (11 frames) are over.
  const std::vector<std::string> expected = {"1 start 1,0", "8 issued 1,0",  "9 start 2,0",
                                             "9 done 1,0",  "16 issued 2,0", "17 start 3,0",
                                             "17 done 2,0", "24 issued 3,0", "27 done 3,0"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(node(), Vector2Int(3, 0));
  EXPECT_FALSE(player()->isMovingToTargetPosition());
  EXPECT_TRUE(log.Contains("Player arrived at node (3, 0)", engine::LogLevel::Info));
  // Once it stands, it is drawn on its node.
  EXPECT_EQ(player()->mapTransform()->visualNodePosition(), Vector2(3, 0));
}

TEST_F(PlayerTestBed, AWalkSearchesAgainOnlyWhenTheMapChanged) {
  // Each step rebuilds the cells the character left and entered, but they come out the same: the
  // walk keeps the route it found.
  const uint64_t before = AIMapGraphBehaviour::searchCount();
  const uint32_t revision = map().mapRevision();
  players().SelectTargetPlayerPosition({3, 0});
  for (int i = 0; i < 40; ++i) Frame();
  ASSERT_EQ(node(), Vector2Int(3, 0));
  EXPECT_EQ(AIMapGraphBehaviour::searchCount() - before, 1u);
  EXPECT_EQ(map().mapRevision(), revision);
  // A rebuild of everything that changes nothing keeps it too; a reset of the map is a change,
  // and the walk searches again from where it stands.
  players().SelectTargetPlayerPosition({0, 0});
  for (int i = 0; i < 10; ++i) Frame();
  map().SetAllMapDirty();
  Frame();
  EXPECT_EQ(AIMapGraphBehaviour::searchCount() - before, 2u);
  map().ResetMapGraph();
  EXPECT_NE(map().mapRevision(), revision);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_EQ(node(), Vector2Int(0, 0));
  EXPECT_EQ(AIMapGraphBehaviour::searchCount() - before, 3u);
}

TEST_F(PlayerTestBed, ATapOutsideTheMapChangesNothingAndAWallTurnsTheCharacterAway) {
  players().SelectTargetPlayerPosition({40, 40});
  EXPECT_FALSE(player()->isMovingToTargetPosition());
  EXPECT_EQ(player()->targetMovePosition(), Vector2Int(0, 0));

  // Paper (-5, 4) is a wall: the walk searches, finds no way, turns toward it and stops.
  players().SelectTargetPlayerPosition({-5, 4});
  EXPECT_TRUE(player()->isMovingToTargetPosition());
  Frame();
  EXPECT_FALSE(player()->isMovingToTargetPosition());
  EXPECT_EQ(player()->targetMovePosition(), Vector2Int(0, 0));
  EXPECT_EQ(node(), Vector2Int(0, 0));
  EXPECT_TRUE(log.Contains("Player can't reach node (-5, 4) from (0, 0)", engine::LogLevel::Info));
  // The body faces (-5, 4): the angle points the other way.
  EXPECT_NEAR(animation().targetAngle(), std::atan2(-4.0f, 5.0f), 1e-5f);
}

TEST_F(PlayerTestBed, TheMoveAxesAcceptOneOrTwoStepsAndOtherwiseOnlyTurn) {
  struct Case {
    Vector2 axis;
    bool moves;
    Vector2Int target;  // when it moves
  };
  const Case cases[] = {
      {{1, 0}, true, {1, 0}},  // a straight neighbour: a one-node path
      {{0.4f, 0.9f}, true, {0, 1}},  // rounds to the upper neighbour
      {{0.6f, 0.8f}, true, {0, 1}},  // the diagonal (1, 1): two nodes round a corner, the first taken
      {{0.5f, -0.5f}, true, {0, 0}},  // halves round to even: the own node
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.axis.x << ", " << c.axis.y);
    players().SelectTargetPlayerPositionByDirection(c.axis);
    EXPECT_EQ(player()->isMovingToTargetPosition(), c.moves);
    EXPECT_EQ(player()->targetMovePosition(), c.target);
    player()->CancelTargetPosition();
  }
  // From (-4, 4) up-left is the wall's diagonal: no way there, so the character only turns.
  player()->TeleportToPosition(MapPosition({-4, 3}, WorldSide::Paper), 0);
  Frame(2);
  ASSERT_EQ(node(), Vector2Int(-4, 3));
  players().SelectTargetPlayerPositionByDirection({-1, 1});
  EXPECT_FALSE(player()->isMovingToTargetPosition());
  EXPECT_NEAR(animation().targetAngle(), std::atan2(-1.0f, 1.0f), 1e-5f);
}

TEST_F(PlayerTestBed, TargetsAreRefusedWhileTheGateIsShutAndAllowedWhileAFoldIsDragged) {
  players().Lock(PlayerLocksFlags::DialogueRunning);
  players().SelectTargetPlayerPositionByDirection({1, 0});
  EXPECT_FALSE(player()->isMovingToTargetPosition());
  players().Unlock(PlayerLocksFlags::DialogueRunning);

  players().Lock(PlayerLocksFlags::DraggingFold | PlayerLocksFlags::PushAndPull);
  players().SelectTargetPlayerPositionByDirection({1, 0});
  EXPECT_TRUE(player()->isMovingToTargetPosition());
  players().Unlock(PlayerLocksFlags::DraggingFold | PlayerLocksFlags::PushAndPull);

  // The tutorial's movement lock cancels a walk under way.
  players().LockTutorialMovement();
  EXPECT_FALSE(player()->isMovingToTargetPosition());
  EXPECT_EQ(player()->targetMovePosition(), node());
  players().UnlockTutorialMovement();
}

TEST_F(PlayerTestBed, TheCharacterWalksOverAFoldOntoTheBackSidesCells) {
  // The top-left corner (point 1) folded three cells in: its flap lies over paper (-5..-2, 2..5)
  // with the back's nodes reflected onto it.
  Commit(1, {3, -3});
  MapNode* flap = nullptr;
  ASSERT_TRUE(map().mapGraph()->HasNode({-3, 3}, flap));
  ASSERT_NE(flap->foldIndex, -1);
  players().SelectTargetPlayerPosition({-3, 3});
  ASSERT_TRUE(WalkEnds());
  EXPECT_EQ(node(), Vector2Int(-3, 3));
  EXPECT_TRUE(log.Contains("Player arrived at node (-3, 3)", engine::LogLevel::Info));
  // The corner cut away by the fold is no longer paper: there is no way back to it.
  players().SelectTargetPlayerPosition({-5, 4});
  Frame();
  EXPECT_EQ(node(), Vector2Int(-3, 3));
  EXPECT_FALSE(player()->isMovingToTargetPosition());
}

TEST_F(PlayerTestBed, ARefusedTeleportLeavesNoTargetWaiting) {
  players().SelectTargetPlayerPosition({2, 0});
  Frame();  // the first step is under way and not yet issued
  ASSERT_TRUE(map().hasTransactions());
  EXPECT_EQ(player()->TeleportToPosition(MapPosition({4, 4}, WorldSide::Paper), 0), nullptr);
  EXPECT_TRUE(log.Contains("Player teleport to (4, 4) refused: it has a move under way", engine::LogLevel::Warning));
  EXPECT_FALSE(player()->isMovingToTargetPosition());
  EXPECT_EQ(player()->targetMovePosition(), node());
  ASSERT_TRUE(WalkEnds());
  EXPECT_EQ(node(), Vector2Int(1, 0));  // the step under way ends; nothing waits for (4, 4) or (2, 0)
}

TEST_F(PlayerTestBed, TheAnimatorIsFedEveryFrameFromTheWalk) {
  using V = PlayerAnimatorValues;
  players().SelectTargetPlayerPosition({0, 3});
  Frame(4);
  const V& values = animation().animatorValues();
  EXPECT_TRUE(animation().isWalking());
  EXPECT_TRUE(values.bools[V::Walking]);
  EXPECT_GT(animation().visualVelocity(), 0.01f);
  EXPECT_EQ(animation().walkDirection(), WalkDirection::Up);
  EXPECT_TRUE(values.bools[V::Up]);
  EXPECT_FALSE(values.bools[V::Right]);
  ASSERT_TRUE(WalkEnds());
  Frame();
  EXPECT_FALSE(values.bools[V::Walking]);
  EXPECT_EQ(animation().walkDirection(), WalkDirection::Up);  // it stops facing the way it went
}

TEST_F(PlayerTestBed, UnloadingTheLevelWhilePausedKeepsOnlyThePause) {
  players().Lock(PlayerLocksFlags::Paused | PlayerLocksFlags::DialogueRunning | PlayerLocksFlags::TutorialMovementLock |
                 PlayerLocksFlags::ActorSelection);
  players().LockTutorialInteractions();
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(players().locks(), PlayerLocksFlags::Paused);
  EXPECT_TRUE(players().canHighlight());
  players().Unlock(PlayerLocksFlags::Paused);
}

TEST_F(PlayerTestBed, AOneFrameUnlockLastsUntilTheFrameIsOver) {
  players().Lock(PlayerLocksFlags::ActorSelection);
  players().UnlockNextFrame(PlayerLocksFlags::ActorSelection);
  EXPECT_EQ(players().locks(), PlayerLocksFlags::ActorSelection);
  Frame();
  Frame();
  EXPECT_EQ(players().locks(), PlayerLocksFlags::None);
}

TEST_F(PlayerTestBed, AnActorIsPreciselyVisibleOnlyInsideThePlayerCamerasView) {
  // The camera frames the section, the character stands in it, on its sheet from the start (its
  // spawn node was once looked up before the section existed and never again).
  ASSERT_NE(players().camera(), nullptr);
  ASSERT_NE(player()->activePaperSheet(), nullptr);
  EXPECT_TRUE(player()->activePaperSheet()->isVisibleByPlayerCamera());
  EXPECT_FALSE(player()->isCoveredByFold());
  EXPECT_TRUE(player()->IsVisibleByCamera(true));
  // The camera turned away to somewhere far off the paper: the sheet still counts as seen, so only
  // the precise test, which wants the actor inside the camera's view, says no.
  const engine::Vector3 framed = players().camera()->transform().position();
  players().camera()->transform().SetPosition(framed + engine::Vector3(500, 0, 0));
  EXPECT_TRUE(player()->IsVisibleByCamera(false));
  EXPECT_FALSE(player()->IsVisibleByCamera(true));
  players().camera()->transform().SetPosition(framed);
  EXPECT_TRUE(player()->IsVisibleByCamera(true));
}

}  // namespace
