// Paper points: vertex angles and convexity, fold classification by both setters, half
// positions, and what the visual setter marks.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "paper_test_support.h"

using namespace paper_test;

namespace {

using engine::Mathf;

class PaperPointTest : public PaperTest {};

TEST_F(PaperPointTest, VertexAnglesPointIntoThePaper) {
  PaperSheet* square = MakeSquare();
  PaperSheet* l = MakeL();
  ASSERT_TRUE(square && l);
  // Square corners: the bisector of (5, 5) points to (-1, -1), of (5, -5) to (-1, 1).
  const float squareAngles[] = {-3 * Mathf::kPi / 4, -Mathf::kPi / 4, Mathf::kPi / 4, 3 * Mathf::kPi / 4};
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(square->GetPointAt(i)->isConvex()) << i;
    EXPECT_NEAR(square->GetPointAt(i)->internalAngle(), squareAngles[i], 1e-5f) << i;
  }
  // L: the inner corner (3, 3) is reflex and its bisector (-1, -1) still points into the paper.
  struct Row {
    int index;
    bool convex;
    float angle;
  } rows[] = {{0, true, Mathf::kPi / 4},       {1, true, 3 * Mathf::kPi / 4},  {2, true, -3 * Mathf::kPi / 4},
              {3, false, -3 * Mathf::kPi / 4}, {4, true, -3 * Mathf::kPi / 4}, {5, true, -Mathf::kPi / 4}};
  for (const Row& r : rows) {
    EXPECT_EQ(l->GetPointAt(r.index)->isConvex(), r.convex) << r.index;
    EXPECT_NEAR(l->GetPointAt(r.index)->internalAngle(), r.angle, 1e-5f) << r.index;
  }
}

TEST_F(PaperPointTest, GameplayOffsetsClassifyTheFold) {
  PaperSheet* square = MakeSquare();
  PaperSheet* l = MakeL();
  PaperSheet* arrow = MakeArrow();
  PaperSheet* obtuse = MakeObtuse();
  const Vector2Int straight[] = {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}};
  PaperSheet* flat = MakeSheet(straight, {0, 0, 10, 10});
  ASSERT_TRUE(square && l && arrow && obtuse && flat);
  struct Row {
    const char* what;
    PaperSheet* sheet;
    int point;
    Vector2Int offset, stored;
    bool has, corner, edge, next, prev;
  } rows[] = {
      // (5, -5), bisector (-1, 1)/sqrt 2: along it, a corner; sine 0.
      {"corner", square, 3, {-3, 3}, {-3, 3}, true, true, false, false, false},
      // (-1, 0): sine to the bisector 0.71 > 0.5, an edge fold; across the next edge (0, 1)
      // (cosine 0), along the previous edge (1, 0) (cosine 1).
      {"next edge", square, 3, {-4, 0}, {-4, 0}, true, false, true, true, false},
      // (0, 1): across the previous edge (1, 0), along the next edge (0, 1).
      {"previous edge", square, 3, {0, 4}, {0, 4}, true, false, true, false, true},
      // Out of the paper: dot with the bisector -2.8 < 0, stored as zero.
      {"outward", square, 3, {4, 0}, {0, 0}, false, false, false, false, false},
      {"zero", square, 3, {0, 0}, {0, 0}, false, false, false, false, false},
      // L's right arm end: (6, 0) folded left across the edge to (6, 3).
      {"L arm edge", l, 1, {-2, 0}, {-2, 0}, true, false, true, true, false},
      // A reflex vertex keeps a fitting offset but never folds.
      {"reflex", l, 3, {-1, -1}, {-1, -1}, false, false, false, false, false},
      // Arrow tip, (1, 4) / sqrt 17 = (0.243, 0.970): sine -0.970, an edge fold; cosine to the
      // next edge (0.894, -0.447) is -0.217 and to the previous edge (-0.894, -0.447) -0.651,
      // both within 0.7: both edges.
      {"both edges", arrow, 0, {1, 4}, {1, 4}, true, false, true, true, true},
      // Obtuse corner, bisector (0, 1): (5, 3) / sqrt 34 = (0.857, 0.514) has sine 0.857, an edge
      // fold, but cosines 0.905 to the next edge (10, 1) / sqrt 101 and 0.802 to the previous
      // edge (10, -1) / sqrt 101: along neither.
      {"neither edge", obtuse, 1, {5, 3}, {5, 3}, true, false, true, false, false},
      // A point on a straight edge: its neighbours' directions cancel, the bisector is (0, 0) and
      // atan2 gives 0, so d = (1, 0); (0, 3) is perpendicular to it (stored), (3, 3) points along it
      // (stored), (-3, 3) against it (zero); none folds, the vertex is not convex.
      {"straight, across", flat, 1, {0, 3}, {0, 3}, false, false, false, false, false},
      {"straight, along", flat, 1, {3, 3}, {3, 3}, false, false, false, false, false},
      {"straight, against", flat, 1, {-3, 3}, {0, 0}, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    PaperPoint* p = r.sheet->GetPointAt(r.point);
    p->SetGameplayPositionOffset(r.offset);
    EXPECT_EQ(p->gameplayPositionOffset(), r.stored) << r.what;
    EXPECT_EQ(p->hasGameplayFold(), r.has) << r.what;
    EXPECT_EQ(p->isGameplayCornerFold(), r.corner) << r.what;
    EXPECT_EQ(p->isGameplayEdgeFold(), r.edge) << r.what;
    EXPECT_EQ(p->isGameplayNextEdgeFold(), r.next) << r.what;
    EXPECT_EQ(p->isGameplayPrevEdgeFold(), r.prev) << r.what;
    // The visual flags are a separate set.
    EXPECT_FALSE(p->hasVisualFold()) << r.what;
  }
}

// The arrow's tip has the bisector (1, 0) exactly (angle 0, sine 0, cosine 1), so the boundary
// cases below are exact in floats.
TEST_F(PaperPointTest, VisualBoundariesAreInclusive) {
  PaperSheet* arrow = MakeArrow();
  ASSERT_TRUE(arrow);
  PaperPoint* tip = arrow->GetPointAt(0);
  ASSERT_FLOAT_EQ(tip->internalAngle(), 0);

  // Sine to the bisector is -n.y: exactly 0.5 is still a corner, a hair more an edge.
  Vector2 atHalf(1.7320508f, 1.0f);
  ASSERT_EQ(atHalf.Normalized().y, 0.5f);
  tip->SetVisualPositionOffset(atHalf);
  EXPECT_TRUE(tip->isVisualCornerFold());
  tip->SetVisualPositionOffset({1.7f, 1.0f});  // sine 0.507
  EXPECT_TRUE(tip->isVisualEdgeFold());

  // Perpendicular to the bisector: stored as it is, but no fold.
  tip->SetVisualPositionOffset({0, 3});
  EXPECT_EQ(tip->visualPositionOffset(), Vector2(0, 3));
  EXPECT_FALSE(tip->hasVisualFold());

  // Too short to have a direction (normalises to zero): stored, no fold.
  tip->SetVisualPositionOffset({0.000005f, 0});
  EXPECT_EQ(tip->visualPositionOffset().x, 0.000005f);
  EXPECT_FALSE(tip->hasVisualFold());
}

TEST_F(PaperPointTest, CosineToAnEdgeOfExactlyPointSevenCountsForThatEdge) {
  PaperSheet* square = MakeSquare();
  ASSERT_TRUE(square);
  PaperPoint* p = square->GetPointAt(3);  // (5, -5): next edge (0, 1), previous edge (1, 0)
  // |offset|^2 = 0.51 + 0.49 = 1, so n is the offset itself: cosine to the next edge |n.y| = 0.7,
  // to the previous edge 0.714;
  // sine to the bisector (n.x + n.y) * sqrt 1/2 = -1.0: an edge fold.
  Vector2 offset(-0.71414284f, -0.7f);
  ASSERT_EQ(offset.Normalized().y, -0.7f);
  p->SetVisualPositionOffset(offset);
  EXPECT_TRUE(p->isVisualEdgeFold());
  EXPECT_TRUE(p->isVisualNextEdgeFold());
  EXPECT_FALSE(p->isVisualPrevEdgeFold());
  // Mirrored across the bisector: cosine 0.7 to the previous edge, 0.714 to the next.
  Vector2 mirrored(0.7f, 0.71414284f);
  ASSERT_EQ(mirrored.Normalized().x, 0.7f);
  p->SetVisualPositionOffset(mirrored);
  EXPECT_TRUE(p->isVisualEdgeFold());
  EXPECT_FALSE(p->isVisualNextEdgeFold());
  EXPECT_TRUE(p->isVisualPrevEdgeFold());
}

TEST_F(PaperPointTest, HalfPositionsArePulledBackTowardTheStart) {
  PaperSheet* square = MakeSquare();
  ASSERT_TRUE(square);
  PaperPoint* p = square->GetPointAt(0);
  ExpectNear(p->visualPositionHalfOffset(), {5, 5}, kTolerance);  // no offset, no pull-back
  ExpectNear(p->gameplayPositionHalfOffset(), {5, 5}, kTolerance);
  p->SetVisualPositionOffset({-4, -4});
  p->SetGameplayPositionOffset({-4, -4});
  // (5, 5) + (-2, -2) - (-sqrt 1/2, -sqrt 1/2) * pull-back
  ExpectNear(p->visualPositionHalfOffset(), Vector2(3, 3) + Vector2(1, 1) * (0.005f * kSqrtHalf), 1e-6f);
  ExpectNear(p->gameplayPositionHalfOffset(), Vector2(3, 3) + Vector2(1, 1) * kGameplayDiagonalPull, 1e-6f);
  EXPECT_EQ(p->gameplayPosition(), Vector2(1, 1));
}

TEST_F(PaperPointTest, TheVisualSetterMarksTheMeshesDirtyEvenWhenTheOffsetIsRejected) {
  PaperSheet* square = MakeSquare();
  ASSERT_TRUE(square);
  Frame();
  ASSERT_FALSE(square->isMeshDirty());
  square->GetPointAt(3)->SetVisualPositionOffset({4, 0});  // points out of the paper
  EXPECT_EQ(square->GetPointAt(3)->visualPositionOffset(), Vector2(0, 0));
  EXPECT_TRUE(square->isMeshDirty());
  // The gameplay setter leaves the meshes alone.
  Frame();
  square->GetPointAt(3)->SetGameplayPositionOffset({-3, 3});
  EXPECT_FALSE(square->isMeshDirty());
}

TEST_F(PaperPointTest, APointWithoutASheetWarnsAndCannotFold) {
  engine::LogCapture log;
  PaperPoint loose(1, 2);
  loose.InitInfo();
  EXPECT_TRUE(log.Contains("Paper Point has no paper sheet assigned, maybe a memory leak?", engine::LogLevel::Warning));
  EXPECT_EQ(loose.prev(), nullptr);
  EXPECT_FALSE(loose.isConvex());
  loose.SetVisualPositionOffset({1, 0});  // no sheet to mark: nothing breaks
  EXPECT_FALSE(loose.hasVisualFold());
}

}  // namespace
