// The outlines of a folded sheet: contour and internal outline of the square and the L, the fold
// search against both, and the front, back and shadow outlines for an edge fold, a corner fold
// and both at once.
#include <gtest/gtest.h>

#include <cmath>

#include "game/geometry/geometry_utils.h"
#include "game/paper/paper_mesh_definition.h"
#include "tests/game/paper/paper_test_support.h"

using namespace paper_test;

namespace {

constexpr float kBevel = 0.742f * kSqrtHalf;  // 0.5247: a bevel's distance from its corner

float Area(std::span<const PolylinePoint> outline) { return std::fabs(GeometryUtils::PolygonSignedArea(outline)) / 2; }

class PaperMeshDefinitionTest : public PaperTest {
 protected:
  // Folds as the sheet does before reading any outline.
  PaperMeshDefinition& Folded(PaperSheet* sheet) {
    PaperMeshDefinition& d = *sheet->meshDefinition();
    d.Update();
    return d;
  }

  // Folding moves paper, it makes none: the staying front and the flaps laid on top of it
  // have the sheet's area together, for the contour and for the internal outline. Inside, the
  // crossings are moved 0.001 toward the paper, which shaves a sliver off along each fold.
  void ExpectAreaKept(PaperMeshDefinition& d, const char* label) {
    float front = Area(d.GetContourFrontPoints());
    float internalFront = Area(d.GetInternalFrontPoints());
    for (int f = 0; f < d.foldsCount(); ++f) {
      front += Area(d.GetContourFoldBackPoints(f));
      internalFront += Area(d.GetInternalFoldBackPoints(f));
    }
    EXPECT_NEAR(front, Area(d.contourPolygonPoints()), 1e-3f) << label;
    EXPECT_NEAR(internalFront, Area(d.internalPolygonPoints()), 0.05f) << label;
  }

  // The front lies on the paper side of every fold line, and so does each flap once laid over.
  void ExpectSides(PaperMeshDefinition& d, const char* label) {
    for (int f = 0; f < d.foldsCount(); ++f) {
      const PaperMeshFold& fold = d.contourFolds()[size_t(f)];
      if (!fold.isValid()) continue;
      for (const PolylinePoint& p : d.GetContourFrontPoints()) EXPECT_GE(fold.Side(p.position), -1e-3f) << label;
      for (const PolylinePoint& p : d.GetContourFoldBackPoints(f)) EXPECT_GE(fold.Side(p.position), -1e-3f) << label;
    }
  }
};

TEST_F(PaperMeshDefinitionTest, TheSquaresContourAndInternalOutline) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  const PaperMeshDefinition& d = *sheet->meshDefinition();
  ASSERT_EQ(d.contourPolygonPoints().size(), 12u);
  ASSERT_EQ(d.contourEdges().size(), 12u);
  // Corner 0 (5, 5): bevel on the edge from corner 3, the corner, bevel on the edge to corner 1.
  ExpectNear(d.contourPolygonPoints()[0].position, {5, 5 - kBevel}, kTolerance);
  ExpectNear(d.contourPolygonPoints()[1].position, {5, 5}, kTolerance);
  ExpectNear(d.contourPolygonPoints()[2].position, {5 - kBevel, 5}, kTolerance);
  for (const PolylinePoint& p : d.contourPolygonPoints()) EXPECT_TRUE(p.isConvex);
  // Texture channel 0 is the place inside the bounds; the corner sits at (1, 1).
  ExpectNear(d.contourPolygonPoints()[1].texCoord0, {1, 1}, kTolerance);
  // Edges starting at a bevel carry no point; the closing edge carries the last one recorded.
  EXPECT_EQ(d.contourEdges()[0].pointIndex, -1);
  EXPECT_EQ(d.contourEdges()[1].pointIndex, 0);
  EXPECT_EQ(d.contourEdges()[4].pointIndex, 1);
  EXPECT_EQ(d.contourEdges()[11].pointIndex, -1);
  ExpectNear(d.contourEdges()[11].toPoint.position, d.contourPolygonPoints()[0].position, kTolerance);

  ASSERT_EQ(d.internalPolygonPoints().size(), 4u);
  ASSERT_EQ(d.internalEdges().size(), 4u);
  const Vector2 inset[] = {{4.4753f, 4.4753f}, {-4.4753f, 4.4753f}, {-4.4753f, -4.4753f}, {4.4753f, -4.4753f}};
  for (int i = 0; i < 4; ++i) {
    ExpectNear(d.internalPolygonPoints()[size_t(i)].position, inset[i], kTolerance);
    EXPECT_EQ(d.internalEdges()[size_t(i)].pointIndex, i);
  }
}

TEST_F(PaperMeshDefinitionTest, TheLsReflexCornerIsRoundedInside) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  const PaperMeshDefinition& d = *sheet->meshDefinition();
  // Five convex corners of three vertices, the reflex one of one.
  EXPECT_EQ(d.contourPolygonPoints().size(), 16u);
  // Inside, the reflex corner (3, 3) gets three vertices, the convex ones one each.
  ASSERT_EQ(d.internalPolygonPoints().size(), 8u);
  const auto& in = d.internalPolygonPoints();
  ExpectNear(in[4].position, Vector2(3, 3) - Vector2(kBevel, kBevel), kTolerance);  // into the paper
  EXPECT_FALSE(in[4].isConvex);
  EXPECT_NEAR((in[3].position - Vector2(3, 3)).Magnitude(), kBevel, 1e-4f);
  EXPECT_NEAR((in[5].position - Vector2(3, 3)).Magnitude(), kBevel, 1e-4f);
  EXPECT_TRUE(in[3].isConvex && in[5].isConvex);
  EXPECT_EQ(d.internalEdges()[4].pointIndex, 3);
}

TEST_F(PaperMeshDefinitionTest, ACornerFoldOfTheSquare) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  sheet->GetPointAt(0)->SetVisualPositionOffset({-2, -2});
  PaperMeshDefinition& d = Folded(sheet);
  ASSERT_EQ(d.foldsCount(), 1);
  const PaperMeshFold& fold = d.contourFolds()[0];
  ASSERT_TRUE(fold.isValid());
  // The fold line x + y = c: c = 8 and twice the pull-back toward the corner along the diagonal.
  const float c = 8 + 2 * 0.005f * kSqrtHalf;
  EXPECT_EQ(fold.fromEdgeIndex, 2);  // the edge after the corner's own
  EXPECT_EQ(fold.toEdgeIndex, 11);  // the closing edge, before the corner
  ExpectNear(fold.fromIntersectionPoint.position, {c - 5, 5}, kTolerance);
  ExpectNear(fold.toIntersectionPoint.position, {5, c - 5}, kTolerance);

  const auto front = d.GetContourFrontPoints();
  ASSERT_EQ(front.size(), 11u);
  ExpectNear(front.front().position, {c - 5, 5}, kTolerance);
  ExpectNear(front.back().position, {5, c - 5}, kTolerance);

  const auto back = d.GetContourFoldBackPoints(0);
  ASSERT_EQ(back.size(), 5u);
  ExpectNear(back[0].position, {5, c - 5}, kTolerance);
  ExpectNear(back[2].position, {c - 5, c - 5}, kTolerance);  // the corner laid over
  ExpectNear(back[4].position, {c - 5, 5}, kTolerance);
  EXPECT_GT(GeometryUtils::PolygonSignedArea(back), 0);  // reflected: clockwise

  ExpectAreaKept(d, "corner");
  ExpectSides(d, "corner");
  ASSERT_TRUE(d.internalFolds()[0].isValid());
  EXPECT_EQ(d.GetInternalFoldBackPoints(0).size(), 3u);
}

TEST_F(PaperMeshDefinitionTest, EdgeAndCornerFoldsOfTheSquareAndTheL) {
  struct Fold {
    int point;
    Vector2 offset;
  };
  struct Row {
    const char* label;
    bool l;
    std::vector<Fold> folds;
    size_t frontPoints;
  } rows[] = {
      // The right edge of the square turned over by two cells: both right corners go.
      {"square edge", false, {{0, {-2, 0}}}, 8},
      {"square corner", false, {{1, {2, -2}}}, 11},
      {"square both", false, {{0, {-2, 0}}, {1, {2, -2}}}, 7},
      // The top of the L's upright turned down by a cell (both its corners go), and the outer
      // corner of its foot folded in.
      {"L edge", true, {{4, {0, -2}}}, 12},
      {"L corner", true, {{1, {-2, 2}}}, 15},
      {"L both", true, {{1, {-2, 2}}, {4, {0, -2}}}, 11},
  };
  for (const Row& row : rows) {
    PaperSheet* sheet = row.l ? MakeL() : MakeSquare();
    ASSERT_TRUE(sheet);
    for (const Fold& f : row.folds) sheet->GetPointAt(f.point)->SetVisualPositionOffset(f.offset);
    PaperMeshDefinition& d = Folded(sheet);
    ASSERT_EQ(d.foldsCount(), int(row.folds.size())) << row.label;
    for (int f = 0; f < d.foldsCount(); ++f) {
      EXPECT_EQ(d.GetPointIndexAtFoldIndex(f), row.folds[size_t(f)].point) << row.label;
      EXPECT_GE(d.GetContourFoldBackPoints(f).size(), 3u) << row.label;
      EXPECT_GE(d.GetInternalFoldBackPoints(f).size(), 3u) << row.label;
    }
    EXPECT_EQ(d.GetContourFrontPoints().size(), row.frontPoints) << row.label;
    ExpectAreaKept(d, row.label);
    ExpectSides(d, row.label);
    engine::Destroy(sheet->gameObject());
    Frame();
  }
}

TEST_F(PaperMeshDefinitionTest, AFoldInsideTheBorderIsValidOnlyOnTheContour) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  sheet->GetPointAt(0)->SetVisualPositionOffset({-0.5f, -0.5f});
  PaperMeshDefinition& d = Folded(sheet);
  ASSERT_EQ(d.foldsCount(), 1);
  EXPECT_TRUE(d.contourFolds()[0].isValid());
  EXPECT_FALSE(d.internalFolds()[0].isValid());
  EXPECT_EQ(d.GetContourFoldBackPoints(0).size(), 3u);
  EXPECT_TRUE(d.GetInternalFoldBackPoints(0).empty());
  EXPECT_TRUE(d.GetInternalFoldBackPoints(5).empty());  // past the end
}

TEST_F(PaperMeshDefinitionTest, FoldIndicesCountOnlyFoldedPoints) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  sheet->GetPointAt(2)->SetVisualPositionOffset({2, 2});
  PaperMeshDefinition& d = Folded(sheet);
  ASSERT_EQ(d.foldsCount(), 1);
  EXPECT_EQ(d.GetPointIndexAtFoldIndex(0), 2);
  sheet->GetPointAt(2)->SetVisualPositionOffset({40, 40});  // past the whole sheet: no place on it
  d.Update();
  ASSERT_EQ(d.foldsCount(), 1);
  EXPECT_EQ(d.GetPointIndexAtFoldIndex(0), -1);
  EXPECT_TRUE(d.GetContourFoldBackPoints(0).empty());
}

TEST_F(PaperMeshDefinitionTest, TheShadowRingFadesOutwardFromTheFlap) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  sheet->GetPointAt(0)->SetVisualPositionOffset({-2, -2});
  PaperMeshDefinition& d = Folded(sheet);
  const auto back = d.GetContourFoldBackPoints(0);
  const auto outer = d.GetContourFoldShadowPoints(0, 0.3f);
  const auto inner = d.GetInternalFoldShadowPoints(0);
  ASSERT_EQ(outer.size(), back.size());
  ASSERT_EQ(inner.size(), back.size());
  for (size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(outer[i].color, (PolylinePoint::Color32{255, 255, 255, 0}));
    EXPECT_EQ(inner[i].color, (PolylinePoint::Color32{255, 255, 255, 255}));
    ExpectNear(inner[i].position, back[i].position, kTolerance);
    EXPECT_NEAR((outer[i].position - back[i].position).Magnitude(), 0.3f, 1e-4f);
  }
  // Outward: the ring's outer path encloses more than the flap.
  EXPECT_GT(Area(outer), Area(back));
}

TEST_F(PaperMeshDefinitionTest, OutlinesStayFiniteOnDegenerateSheets) {
  // No bounds (nothing to divide by) and a point given twice (edges of no length).
  const Vector2Int points[] = {{5, 5}, {-5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
  PaperSheet* sheet = MakeSheet(points, {0, 0, 0, 0});
  ASSERT_TRUE(sheet);
  sheet->GetPointAt(0)->SetVisualPositionOffset({-2, -2});
  PaperMeshDefinition& d = Folded(sheet);
  auto finite = [](std::span<const PolylinePoint> outline) {
    for (const PolylinePoint& p : outline)
      if (!std::isfinite(p.position.x) || !std::isfinite(p.position.y) || !std::isfinite(p.texCoord0.x) ||
          !std::isfinite(p.texCoord0.y) || !std::isfinite(p.texCoord1.x) || !std::isfinite(p.texCoord1.y))
        return false;
    return true;
  };
  EXPECT_TRUE(finite(d.contourPolygonPoints()));
  EXPECT_TRUE(finite(d.internalPolygonPoints()));
  EXPECT_TRUE(finite(d.GetContourFrontPoints()));
  for (int f = 0; f < d.foldsCount(); ++f) EXPECT_TRUE(finite(d.GetContourFoldShadowPoints(f, 0.4f)));
}

TEST(PolylinePointTest, LerpReflectAndColours) {
  PolylinePoint a({0, 0}, 1, 0, 0.5f, 1, {0, 0}, {1, 1}, false);
  EXPECT_EQ(a.color, (PolylinePoint::Color32{255, 0, 128, 255}));
  PolylinePoint b({2, 4}, 0, 1, 0.5f, 0, {1, 1}, {0, 0}, false);
  PolylinePoint m = PolylinePoint::Lerp(a, b, 0.5f);
  ExpectNear(m.position, {1, 2}, kTolerance);
  ExpectNear(m.texCoord1, {0.5f, 0.5f}, kTolerance);
  EXPECT_EQ(m.color, (PolylinePoint::Color32{127, 127, 128, 127}));  // cut, not rounded
  EXPECT_TRUE(m.isConvex);
  // Past the ends the channels stay in a byte instead of wrapping.
  EXPECT_EQ(PolylinePoint::Lerp(a, b, 2).color.r, 0);
  EXPECT_EQ(PolylinePoint::Lerp(a, b, -1).color.r, 255);

  PolylinePoint r = PolylinePoint::LineReflected({0, 0}, {1, 1}, b);
  ExpectNear(r.position, {4, 2}, kTolerance);
  EXPECT_EQ(r.color, b.color);
}

TEST(GeometryUtilsTest, SignedAreaAndOffsets) {
  const PolylinePoint unit[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_FLOAT_EQ(GeometryUtils::PolygonSignedArea(unit), -2);
  EXPECT_FLOAT_EQ(GeometryUtils::PolygonSignedArea(std::span<const PolylinePoint>()), 0);
  const PolylinePoint one[] = {{3, 4}};
  auto same = GeometryUtils::OffsetEdges(one, 1, true);
  ASSERT_EQ(same.size(), 1u);
  ExpectNear(same[0].position, {3, 4}, kTolerance);
  // A clockwise square moves outward along each corner's bisector.
  const PolylinePoint cw[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  auto out = GeometryUtils::OffsetEdges(cw, 0.1f, true);
  ExpectNear(out[0].position, Vector2(-0.1f, -0.1f) * kSqrtHalf, kTolerance);
  ExpectNear(out[2].position, Vector2(1, 1) + Vector2(0.1f, 0.1f) * kSqrtHalf, kTolerance);
  // A spike folds back on itself: no direction, no NaN.
  const PolylinePoint spike[] = {{0, 0}, {1, 0}, {0, 0}};
  for (const PolylinePoint& p : GeometryUtils::OffsetEdges(spike, 1, true)) EXPECT_TRUE(std::isfinite(p.position.x));
}

}  // namespace
