// The actor base on the square level: footprints turned with the actor and placed on the paper,
// the sheet lookup cache, a back-side actor that no fold shows, and moves: a Lineal move's
// callbacks on the times the registry's duration gives, one live move at a time, a teleport
// that only turns, and the user-move events raised before the flag changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/support/test_access.h"

using engine::Vector2;
using engine::Vector2Int;

namespace {

constexpr float kQuarter = engine::Mathf::kPi / 2;

// Records its move callbacks and whether a move is live.
class RecordingActor : public StaticActor {
  PF_OBJECT(RecordingActor, StaticActor)

 public:
  void OnTransactionStarted(ActorTransaction& t) override {
    StaticActor::OnTransactionStarted(t);
    calls.push_back("started");
  }
  void OnTransactionIssued(ActorTransaction& t) override {
    StaticActor::OnTransactionIssued(t);
    calls.push_back("issued");
  }
  void OnTransactionCanceled(ActorTransaction& t) override {
    StaticActor::OnTransactionCanceled(t);
    calls.push_back("cancelled");
  }
  void OnTransactionCompleted(ActorTransaction& t) override {
    StaticActor::OnTransactionCompleted(t);
    calls.push_back("completed");
  }
  std::vector<std::string> calls;
};

class ActorBaseTest : public ActorTestBed {};

using Strings = std::vector<std::string>;

}  // namespace

PF_DEFINE_TYPE(RecordingActor, "Test.RecordingActor", StaticActor)

TEST_F(ActorBaseTest, AFootprintTurnsWithTheActorAndIsPlacedOnItsNode) {
  struct Case {
    float rotation;
    engine::RectInt relative;
  };
  // A 2 x 1 footprint at (0, 0): each turn keeps it on the cells the turned box covers.
  for (const Case& c : {Case{0, {0, 0, 2, 1}}, Case{kQuarter, {0, 0, 1, 2}}, Case{2 * kQuarter, {-1, 0, 2, 1}},
                        Case{3 * kQuarter, {0, -1, 1, 2}}}) {
    SCOPED_TRACE(c.rotation);
    StaticActor* a = Box("A", {2, 1}, WorldSide::Paper, {0, 0, 2, 1}, false, c.rotation);
    EXPECT_EQ(a->GetCollisionsRect(), c.relative);
    EXPECT_EQ(a->GetCollisionsRect(c.rotation, {2, 1}),
              engine::RectInt(c.relative.x + 2, c.relative.y + 1, c.relative.width, c.relative.height));
    EXPECT_EQ(a->GetWorldCollisionsRect(true), a->GetCollisionsRect(c.rotation, {2, 1}));
    engine::Destroy(a->gameObject());
    Frame();
  }

  StaticActor* a = Box("A", {2, 1}, WorldSide::Paper, {0, 0, 2, 1});
  EXPECT_TRUE(a->OverlapsMapPosition({2.0f, 1.0f}));  // minimum edge: inside
  EXPECT_TRUE(a->OverlapsMapPosition({3.9f, 1.9f}));
  EXPECT_FALSE(a->OverlapsMapPosition({4.0f, 1.5f}));  // maximum edge: outside
  EXPECT_FALSE(a->OverlapsMapPosition({3.0f, 2.0f}));
  EXPECT_TRUE(a->OverlapsSelectionMapPosition({2.5f, 1.5f}));
}

TEST_F(ActorBaseTest, TheSheetUnderAnActorIsLookedUpOncePerNode) {
  StaticActor* a = Box("A", {1, 1});
  EXPECT_EQ(a->activePaperSheet(), sheet);
  const int lookups = TestAccess::activePaperSheetLookups(*a);
  EXPECT_EQ(lookups, 1);
  a->UpdateActivePaperSheet();
  EXPECT_EQ(TestAccess::activePaperSheetLookups(*a), lookups);
  a->TeleportToPosition({2, 1}, 0);
  Frame();
  EXPECT_EQ(TestAccess::activePaperSheetLookups(*a), lookups + 1);

  // Off the paper there is no sheet, and no section to follow.
  StaticActor* off = Box("Off", {20, 0});
  EXPECT_EQ(off->activePaperSheet(), nullptr);
  EXPECT_FALSE(off->isActiveBySection());
  EXPECT_FALSE(off->preservable());
}

TEST_F(ActorBaseTest, ABackSideActorThatNoFoldShowsHasNoFootprintAndIsNotVisible) {
  StaticActor* a = Box("Back", {1, 1}, WorldSide::Back);
  Frame();
  EXPECT_EQ(a->GetWorldCollisionsRect(true), engine::RectInt());
  EXPECT_FALSE(a->IsNodeVisible());
  EXPECT_FALSE(a->IsVisibleByCamera(true));
  EXPECT_FALSE(a->isCoveredByFold());
  StaticActor* paper = Box("Paper", {1, 2});
  Frame();
  EXPECT_TRUE(paper->IsNodeVisible());
}

TEST_F(ActorBaseTest, ALinealMoveIsIssuedAndCompletedOnTheRegistrysDuration) {
  dt = 0.04f;
  RecordingActor* a = Box<RecordingActor>("Mover", {0, 0}, WorldSide::Paper, {0, 0, 1, 1}, false);
  // The default mask, All, is refused by nodes that admit everyone: movers name what they are.
  a->SetWalkMask(NodeWalkFlags::Player);
  const MoveInfo info = a->GetMoveInfo({1, 0});
  EXPECT_FLOAT_EQ(info.duration, 0.2f);
  EXPECT_FLOAT_EQ(info.issueDuration, 0.15f);
  EXPECT_FLOAT_EQ(info.targetSpeed, 5.0f);
  EXPECT_EQ(info.moveType, MoveType::Lineal);

  ASSERT_NE(a->MoveToPosition({1, 0}), nullptr);
  EXPECT_EQ(a->calls, Strings{"started"});
  EXPECT_TRUE(a->transactionActive());
  EXPECT_TRUE(a->isForcingRender());
  {
    engine::LogCapture capture;
    EXPECT_EQ(a->MoveToPosition({0, 1}), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(capture.Contains("An actor may have only one transaction active at the same time, ignoring..."));
  }
  Frame(3);  // 0.12 s
  EXPECT_EQ(a->calls, Strings{"started"});
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(0, 0));
  Frame();  // 0.16 s
  EXPECT_EQ(a->calls, (Strings{"started", "issued"}));
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(1, 0));
  EXPECT_EQ(a->GetWorldCollisionsRect(), engine::RectInt(1, 0, 1, 1));
  Frame(3);  // 0.28 s
  EXPECT_EQ(a->calls, (Strings{"started", "issued", "completed"}));
  EXPECT_FALSE(a->transactionActive());
  EXPECT_FLOAT_EQ(a->GetVisualVelocity(), 0);
}

TEST_F(ActorBaseTest, AMoveOntoABlockedNodeIsCancelledAndTheActorStays) {
  RecordingActor* a = Box<RecordingActor>("Mover", {0, 0}, WorldSide::Paper, {0, 0, 1, 1}, false);
  a->SetWalkMask(NodeWalkFlags::Player);
  Box("Wall", {1, 0});
  Frame();
  ASSERT_NE(a->MoveToPosition({1, 0}), nullptr);
  Frame();
  // The cancelled move is followed by the map's short move back onto the node it holds.
  ASSERT_GE(a->calls.size(), 3u);
  EXPECT_EQ(Strings(a->calls.begin(), a->calls.begin() + 3), (Strings{"started", "cancelled", "completed"}));
  Frame(4);
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(0, 0));
  EXPECT_FALSE(a->transactionActive());
}

TEST_F(ActorBaseTest, ATeleportToTheSameNodeOnlyTurnsTheActor) {
  RecordingActor* a = Box<RecordingActor>("Turner", {2, 2});
  ASSERT_NE(a->TeleportToPosition({2, 2}, kQuarter), nullptr);
  Frame();
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, Vector2Int(2, 2));
  EXPECT_FLOAT_EQ(a->mapTransform()->rotationRounded(), kQuarter);
  EXPECT_EQ(a->calls, (Strings{"started", "issued", "completed"}));
}

TEST_F(ActorBaseTest, UserMoveEventsAreRaisedBeforeTheFlagChanges) {
  StaticActor* a = Box("Dragged", {0, 0});
  std::vector<bool> seen;
  a->onStartUserMove.Add([&] { seen.push_back(a->userMoving()); });
  a->onEndUserMove.Add([&] { seen.push_back(a->userMoving()); });
  a->OnStartUserMoved();
  EXPECT_TRUE(a->userMoving());
  EXPECT_TRUE(a->isForcingRender());
  a->OnEndUserMoved();
  EXPECT_FALSE(a->userMoving());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}
