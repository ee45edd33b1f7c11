// The fold-collision outlines on the square level: while a handle is dragged every
// paper-collidable actor on the paper draws its collision rectangle as a looped line of 13 points,
// 0.3 wide where the dragged flap's back contour touches it and nothing from 3/7 of a cell away;
// the line grows in as the drag begins and fades out, then turns off, once it ends. The top-right
// corner folded by (-4, -4) has its flap's back contour round the triangle (1, 1), (5, 1), (1, 5).

#include <gtest/gtest.h>

#include "engine/runtime/line_renderer.h"
#include "game/actors/visual_actor_fold_collsions.h"
#include "game/paper/paper_handle.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/support/test_access.h"

using engine::Vector2Int;

namespace {

class FoldCollisionOutlineTest : public ActorTestBed {
 protected:
  void SetUp() override {
    ActorTestBed::SetUp();
    Handles();
  }
  static VisualActorFoldCollsions& Outline(GameActor& actor) {
    engine::Transform* child = actor.transform().Find(VisualActorFoldCollsions::kObjectName);
    EXPECT_NE(child, nullptr);
    return *child->gameObject()->GetComponent<VisualActorFoldCollsions>();
  }
  // The drag of the top-right corner by (-4, -4), held.
  PaperHandle* BeginCornerDrag() {
    PaperHandle* handle = Handles()->GetHandleByPointIndex(0);
    sheet->GetPointAt(0)->SetVisualPositionOffset({-4, -4});
    sheet->UpdateVisualColliders(true);
    GlobalManagers::paperManager()->onPaperHandleBeginDrag.Raise(sheet, handle);
    return handle;
  }
};

}  // namespace

TEST_F(FoldCollisionOutlineTest, OnlyCollidableActorsOnThePaperDrawAnOutlineDuringADrag) {
  struct Case {
    const char* name;
    WorldSide side;
    bool collidable;
    bool drawn;
  };
  for (const Case& c :
       {Case{"on the paper", WorldSide::Paper, true, true}, Case{"not collidable", WorldSide::Paper, false, false},
        Case{"on the back", WorldSide::Back, true, false}}) {
    SCOPED_TRACE(c.name);
    StaticActor* actor = Box("Actor", {-3, -3}, c.side);
    TestAccess::paperCollidable(*actor) = c.collidable;
    Frame();
    VisualActorFoldCollsions& outline = Outline(*actor);
    engine::LineRenderer* line = outline.lineRenderer();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->enabled());
    PaperHandle* handle = BeginCornerDrag();
    Frame(2);
    EXPECT_EQ(outline.isRenderingLine(), c.drawn);
    EXPECT_EQ(line->enabled(), c.drawn);
    if (c.drawn) {
      EXPECT_TRUE(line->loop);
      ASSERT_EQ(line->positions.size(), 13u);
      EXPECT_EQ(line->positions[0], (engine::Vector2{-2, -3}));  // (xMax, yMin)
      EXPECT_EQ(line->positions[3], (engine::Vector2{-2, -2}));
      EXPECT_EQ(line->positions[12], line->positions[0]);
      EXPECT_GT(line->widthMultiplier, 0.5f);
    }
    GlobalManagers::paperManager()->onPaperHandleEndDrag.Raise(sheet, handle);
    Frame(20);
    EXPECT_FALSE(outline.isRenderingLine());
    EXPECT_FALSE(line->enabled()) << "faded out and off";
    EXPECT_TRUE(line->positions.empty());
    engine::Destroy(actor->gameObject());
    Frame();
  }
}

TEST_F(FoldCollisionOutlineTest, TheOutlineWidensWhereTheFlapsContourComesNear) {
  // A 2 x 1 box from (-1, 2) to (1, 3): its corner (1, 3) lies on the flap's side x = 1, its
  // corner (-1, 2) two cells away.
  StaticActor* actor = Box("Near", {-1, 2}, WorldSide::Paper, {0, 0, 2, 1});
  Frame();
  VisualActorFoldCollsions& outline = Outline(*actor);
  BeginCornerDrag();
  Frame(2);
  engine::LineRenderer* line = outline.lineRenderer();
  ASSERT_EQ(line->widthCurve.size(), 13u);
  // Point 3 is the corner (1, 3) on the contour; point 9, the corner (-1, 2), is far from it.
  EXPECT_NEAR(line->widthCurve[3].y, 0.3f, 0.01f);  // the drawn contour sits a hair inside
  EXPECT_EQ(line->widthCurve[9].y, 0);
  EXPECT_NEAR(line->widthCurve[3].x, 3.0f / 13, 1e-5f);
  EXPECT_EQ(line->widthCurve[12].x, 1);
  EXPECT_EQ(line->widthCurve[12].y, line->widthCurve[0].y);
}

TEST_F(FoldCollisionOutlineTest, ADragOfAPointThatMakesNoFoldDrawsTheOutlineWithNoWidth) {
  StaticActor* actor = Box("Plain", {-3, -3});
  Frame();
  VisualActorFoldCollsions& outline = Outline(*actor);
  GlobalManagers::paperManager()->onPaperHandleBeginDrag.Raise(sheet, Handles()->GetHandleByPointIndex(2));
  Frame(2);
  engine::LineRenderer* line = outline.lineRenderer();
  ASSERT_TRUE(line->enabled());
  ASSERT_EQ(line->widthCurve.size(), 13u);
  for (const engine::Vector2& key : line->widthCurve) EXPECT_EQ(key.y, 0);
}
