// Lines become quads with filled corners; polygons become their ear-clipped fill.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/shape_builder.h"
#include "tests/engine/render/triangle_math.h"

namespace engine {
namespace {

using test::Covers;

struct CoverRow {
  Vector2 point;
  bool covered;
};

void ExpectCoverage(const MeshBuffer& mesh, std::span<const CoverRow> rows) {
  for (const CoverRow& r : rows) {
    EXPECT_EQ(Covers(mesh, r.point), r.covered) << "(" << r.point.x << ", " << r.point.y << ")";
  }
}

TEST(ShapeBuilderTest, OpenLineIsWidthWideWithAMitredCorner) {
  ShapeBuilder builder;
  MeshBuffer mesh;
  // Right 4, then up 4, 2 wide: the body spans 1 either side of the path.
  std::vector<Vector2> path = {{0, 0}, {4, 0}, {4, 4}};
  builder.AppendLines(path, false, Color::white(), 2.0f, mesh);
  const CoverRow rows[] = {
      {{2, 0.9f}, true},
      {{2, -0.9f}, true},
      {{2, 1.1f}, false},
      {{2, -1.1f}, false},
      {{4.9f, 2}, true},
      {{5.1f, 2}, false},
      {{4.9f, -0.9f}, true},  // the square outer corner is filled by the
                              // mitre
      {{5.1f, -1.1f}, false},
      {{-0.1f, 0}, false},  // open ends stop square at the end points
      {{4, 4.1f}, false},
  };
  ExpectCoverage(mesh, rows);
  for (const Vertex& v : mesh.vertices) EXPECT_EQ(v.color, Color::white());
}

TEST(ShapeBuilderTest, ClosedOutlineJoinsEveryCorner) {
  ShapeBuilder builder;
  MeshBuffer mesh;
  std::vector<Vector2> square = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  builder.AppendLines(square, true, Color::red(), 1.0f, mesh);
  const CoverRow rows[] = {
      {{-0.45f, -0.45f}, true}, {{4.45f, -0.45f}, true}, {{4.45f, 4.45f}, true}, {{-0.45f, 4.45f}, true},
      {{2, 2}, false},          {{-0.55f, 2}, false},    {{2, 0.45f}, true},
  };
  ExpectCoverage(mesh, rows);
}

TEST(ShapeBuilderTest, SharpCornerIsBevelledNotSpiked) {
  ShapeBuilder builder;
  MeshBuffer mesh;
  // Out along x and nearly straight back: a mitre would reach far past the turning point.
  std::vector<Vector2> path = {{0, 0}, {10, 0}, {0, 1}};
  builder.AppendLines(path, false, Color::white(), 1.0f, mesh);
  // The bevel is the triangle (10, 0), (10, -0.5), (10.05, 0.4975): the turning point and the two
  // outer corners. (10.02, 0) lies in it and past the end of both segment quads.
  EXPECT_TRUE(Covers(mesh, {10.02f, 0.0f}));
  // A mitre would reach 0.5 / cos(87.1 deg), about 10 units, past the turning point.
  EXPECT_FALSE(Covers(mesh, {10.2f, 0.0f}));
  EXPECT_FALSE(Covers(mesh, {12.0f, 0.0f}));
}

TEST(ShapeBuilderTest, RepeatedPointsAndZeroWidthDrawNothingWrong) {
  ShapeBuilder builder;
  MeshBuffer mesh;
  std::vector<Vector2> path = {{0, 0}, {0, 0}, {2, 0}, {2, 0}};
  builder.AppendLines(path, false, Color::white(), 1.0f, mesh);
  EXPECT_EQ(mesh.indices.size(), 6u);  // one quad, no corner
  for (const Vertex& v : mesh.vertices) EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
  MeshBuffer none;
  builder.AppendLines(path, false, Color::white(), 0.0f, none);
  EXPECT_TRUE(none.indices.empty());
}

TEST(ShapeBuilderTest, PolygonFillCoversTheInsideOnly) {
  ShapeBuilder builder;
  MeshBuffer mesh;
  mesh.vertices.push_back({});  // something already batched: indices must follow it
  std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  EXPECT_TRUE(builder.AppendPolygon(l, Color::blue(), mesh));
  EXPECT_EQ(mesh.vertices.size(), 7u);
  for (uint32_t i : mesh.indices) EXPECT_GE(i, 1u);
  const CoverRow rows[] = {{{0.5f, 0.5f}, true}, {{1.5f, 0.5f}, true}, {{0.5f, 1.5f}, true}, {{1.5f, 1.5f}, false}};
  ExpectCoverage(mesh, rows);
}

}  // namespace
}  // namespace engine
