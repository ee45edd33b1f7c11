// Fold coverage and handle blocking on the square level. The top edge folded down by 4 lays its
// flap over rows y = 1 and 2; the top-right corner folded by (-4, -4) lays its flap over the
// triangle (1, 1), (5, 1), (1, 5). Actors under a flap are covered (and stop blocking, and are
// drawn under it), a paper-side actor half under one holds that fold's handle until the fold or
// the actor goes, a front-side one never does, and every collidable actor's outline stops a drag.

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_sheet_collisions.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/support/test_access.h"

using engine::Vector2;
using engine::Vector2Int;

namespace {

class ActorFoldCoverageTest : public ActorTestBed {
 protected:
  void SetUp() override {
    ActorTestBed::SetUp();
    Handles();
  }
  void EdgeFold() { Fold({0, 1}, {0, -4}); }
  void EdgeUnfold() { Fold({0, 1}, {0, 0}); }
};

}  // namespace

TEST_F(ActorFoldCoverageTest, ActorsUnderAnEdgeFoldAndACornerFoldAreCoveredAndUncoveredWithIt) {
  struct Case {
    const char* name;
    std::initializer_list<int> points;
    Vector2Int offset;
    Vector2Int under;
    Vector2Int clear;
  };
  for (const Case& c :
       {Case{"edge", {0, 1}, {0, -4}, {0, 1}, {0, 0}}, Case{"corner", {0}, {-4, -4}, {2, 2}, {-2, 2}}}) {
    SCOPED_TRACE(c.name);
    StaticActor* under = Box("Under", c.under);
    StaticActor* clear = Box("Clear", c.clear);
    Frame();
    ASSERT_TRUE(under->isActiveBySection());
    EXPECT_FALSE(map().CanMoveFromTo(c.under + Vector2Int(0, -1), c.under, NodeWalkFlags::Player, nullptr))
        << "the box blocks its node";

    Fold(c.points, c.offset);
    EXPECT_TRUE(under->isCoveredByFold());
    EXPECT_TRUE(under->isPartiallyCoveredByFold());
    EXPECT_FALSE(under->IsNodeVisible());
    EXPECT_FALSE(clear->isCoveredByFold());
    EXPECT_FALSE(clear->isPartiallyCoveredByFold());
    // Covered, its modifier no longer blocks the node.
    EXPECT_FALSE(under->mapModifier()->IsBlockingNode());
    EXPECT_TRUE(clear->mapModifier()->IsBlockingNode());

    Fold(c.points, {0, 0});
    EXPECT_FALSE(under->isCoveredByFold());
    EXPECT_TRUE(under->mapModifier()->IsBlockingNode());
    engine::Destroy(under->gameObject());
    engine::Destroy(clear->gameObject());
    Frame();
  }
}

TEST_F(ActorFoldCoverageTest, APaperActorHalfUnderAFoldHoldsItsHandleOnceUntilTheFoldGoes) {
  // Footprint (0, 0)-(0, 1): its upper cell lies under the edge fold's flap, its node does not.
  StaticActor* half = Box("Half", {0, 0}, WorldSide::Paper, {0, 0, 1, 2});
  Frame();
  EdgeFold();
  EXPECT_FALSE(half->isCoveredByFold());
  EXPECT_TRUE(half->isCollisionRectCovered());
  EXPECT_TRUE(half->isPartiallyCoveredByFold());
  EXPECT_FALSE(half->IsNodeFullyVisible());
  PaperHandle* held = half->blockedPaperHandle();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held, Handles()->GetHandleByGameplayFoldIndex(0));
  EXPECT_TRUE(held->isActorLocked());
  EXPECT_FALSE(held->isMovable());

  // Another rebuild with the same fold locks nothing twice: one unlock frees the handle.
  map().SetAllMapDirty();
  Frame();
  EXPECT_EQ(half->blockedPaperHandle(), held);
  held->UnlockByActor(half);
  EXPECT_FALSE(held->isActorLocked());
  held->LockByActor(half);

  // The fold of the held handle goes: the actor lets go.
  EdgeUnfold();
  EXPECT_EQ(half->blockedPaperHandle(), nullptr);
  EXPECT_FALSE(held->isActorLocked());
  EXPECT_FALSE(half->isPartiallyCoveredByFold());
}

TEST_F(ActorFoldCoverageTest, AHeldHandleIsReleasedWhenTheActorIsDisabledOrMovesAway) {
  StaticActor* half = Box("Half", {0, 0}, WorldSide::Paper, {0, 0, 1, 2});
  Frame();
  EdgeFold();
  PaperHandle* held = half->blockedPaperHandle();
  ASSERT_NE(held, nullptr);
  half->SetEnabled(false);
  EXPECT_FALSE(held->isActorLocked());
  EXPECT_EQ(half->blockedPaperHandle(), nullptr);

  half->SetEnabled(true);
  map().SetAllMapDirty();
  Frame();
  ASSERT_EQ(half->blockedPaperHandle(), held);
  ASSERT_NE(half->TeleportToPosition({0, -3}, 0), nullptr);
  Frame(2);
  EXPECT_EQ(half->blockedPaperHandle(), nullptr);
  EXPECT_FALSE(held->isActorLocked());
}

TEST_F(ActorFoldCoverageTest, AFrontSideActorHalfUnderAFoldHoldsNoHandle) {
  StaticActor* front = Box("Front", {0, 0}, WorldSide::Front, {0, 0, 1, 2});
  Frame();
  EdgeFold();
  EXPECT_TRUE(front->isCollisionRectCovered());
  EXPECT_EQ(front->blockedPaperHandle(), nullptr);
  EXPECT_FALSE(Handles()->GetHandleByGameplayFoldIndex(0)->isActorLocked());
}

TEST_F(ActorFoldCoverageTest, ACompleteCoverRuleNeedsEveryCellOnThePaperUnderAFold) {
  StaticActor* half = Box("Half", {0, 0}, WorldSide::Paper, {0, 0, 1, 2});
  TestAccess::completeFoldCovered(*half) = true;
  StaticActor* whole = Box("Whole", {-3, 1}, WorldSide::Paper, {0, 0, 1, 2});
  TestAccess::completeFoldCovered(*whole) = true;
  Frame();
  EdgeFold();
  EXPECT_FALSE(half->isCollisionRectCovered());
  EXPECT_EQ(half->blockedPaperHandle(), nullptr);
  EXPECT_TRUE(whole->isCollisionRectCovered());
}

TEST_F(ActorFoldCoverageTest, APaperChangeWhileTheLevelIsPreparedKeepsTheRestoredCoverage) {
  StaticActor* a = Box("Restored", {0, 1});
  Frame();
  TestAccess::isPreparingLevelScene(levels()) = true;
  EdgeFold();
  TestAccess::isPreparingLevelScene(levels()) = false;
  // Nothing was pending, so the flap over its node did not cover it.
  EXPECT_EQ(a->foldChange(), GameActor::FoldChangeType::None);
  EXPECT_FALSE(a->isCoveredByFold());
  EXPECT_EQ(GameActor::FoldChangeType::Restoring, GameActor::FoldChangeType::None);
}

TEST_F(ActorFoldCoverageTest, ActorOutlinesStopADragAndOnlyTheirSheetAndSideOfferThem) {
  PaperSheetCollisions& s = *sheet->collisions();
  auto reach = [&] {
    PaperSheetCollisions::Polygons outlines;
    PaperSheetUI::GetPolylineCollidersBySheet(sheet, outlines);
    const size_t count = outlines.size();
    const float d = s.GetMaxEdgeDistance(0, 0, 1, outlines, 100, {0, -1});
    PaperSheetUI::DestroyPolylineColliders(outlines);
    return std::pair<size_t, float>(count, d);
  };
  EXPECT_EQ(reach().first, 0u);
  EXPECT_NEAR(reach().second, 10, 1e-4f);

  // A box on (0, 1): its outline, shrunk by 0.05 a side, tops out at y = 1.95, 3.05 below the
  // top edge.
  StaticActor* box = Box("Box", {0, 1});
  Frame();
  std::vector<Vector2> outline;
  ASSERT_TRUE(box->CreatePolylineCollider(sheet, outline));
  EXPECT_EQ(outline, (std::vector<Vector2>{{0.95f, 1.95f}, {0.05f, 1.95f}, {0.05f, 1.05f}, {0.95f, 1.05f}}));
  EXPECT_EQ(reach().first, 1u);
  EXPECT_NEAR(reach().second, 3.05f, 1e-3f);

  // Not on another sheet, not from the back side, not when it is not collidable.
  std::vector<Vector2> none;
  EXPECT_FALSE(box->CreatePolylineCollider(nullptr, none));
  StaticActor* back = Box("Back", {2, 1}, WorldSide::Back);
  Frame();
  EXPECT_FALSE(back->CreatePolylineCollider(sheet, none));
  EXPECT_EQ(reach().first, 1u);

  // An actor that leaves the active sections takes its outline with it.
  box->SetEnabled(false);
  EXPECT_EQ(reach().first, 0u);
}

// What a fold covers (even in part) is seen only through its front mimic, under the flap: the
// actor moves its drawn objects to the "UnderFold" layer, which the camera leaves out, while
// covered, and gives them back their layers once uncovered; an actor no fold reaches keeps its
// layers.
TEST_F(ActorFoldCoverageTest, AnActorUnderAFoldPutsWhatItDrawsOnTheUnderFoldLayerUntilUncovered) {
  std::string error;
  ASSERT_TRUE(engine::LayerMask::SetLayerTable({"Default", "UI", "Paper", "Actors", "UnderFold"}, error)) << error;
  const int actors = engine::LayerMask::NameToLayer("Actors");
  const int underFold = engine::LayerMask::NameToLayer(GameActor::kUnderFoldLayerName);
  auto picture = [&](StaticActor* actor) {
    engine::GameObject* child = engine::GameObject::Create("Picture", &actor->transform());
    child->AddComponent<engine::MeshRenderer>();
    child->layer = actors;
    return child;
  };
  StaticActor* half = Box("Half", {0, 0}, WorldSide::Paper, {0, 0, 1, 2});
  StaticActor* clear = Box("Clear", {0, -2});
  engine::GameObject* halfPicture = picture(half);
  engine::GameObject* clearPicture = picture(clear);
  Frame();
  EXPECT_EQ(halfPicture->layer, actors);

  EdgeFold();
  EXPECT_TRUE(half->isPartiallyCoveredByFold());
  EXPECT_TRUE(half->isDrawnUnderFold());
  EXPECT_EQ(halfPicture->layer, underFold);
  EXPECT_FALSE(clear->isDrawnUnderFold());
  EXPECT_EQ(clearPicture->layer, actors);

  // One put on the flap after the fold stands on it: drawn over the flap, as the camera draws it.
  StaticActor* onFlap = Box("On Flap", {0, 1});
  engine::GameObject* onFlapPicture = picture(onFlap);
  Frame();
  EXPECT_FALSE(onFlap->isCoveredByFold());
  EXPECT_TRUE(onFlap->isPartiallyCoveredByFold());
  EXPECT_FALSE(onFlap->isDrawnUnderFold());
  EXPECT_EQ(onFlapPicture->layer, actors);
  engine::Destroy(onFlap->gameObject());
  Frame();

  EdgeUnfold();
  EXPECT_FALSE(half->isDrawnUnderFold());
  EXPECT_EQ(halfPicture->layer, actors);
  engine::LayerMask::ResetTable();
}
