// The paper triangulation: the square sheet's mesh (vertex order, the two inner triangles, the
// border band), sheets of 4 to 64 convex corners and folded fronts covered without holes, the
// small-triangle cut of an outline without an inside, and the mesh generators' own rules.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "game/geometry/paper_mesh_gen.h"
#include "game/geometry/polygon_mesh_definition.h"
#include "game/geometry/polygon_mesh_generators.h"
#include "game/paper/paper_mesh_definition.h"
#include "tests/game/geometry/geometry_test_support.h"
#include "tests/game/paper/paper_test_support.h"

using geometry_test::ExpectCovers;
using geometry_test::Path;
using geometry_test::Triangle;
using geometry_test::Winding;
using paper_test::MakeSheet;
using paper_test::PaperTest;

namespace {

std::vector<Triangle> MeshTriangles(const PolygonMeshDefinition& d, int polygon = 0) {
  std::vector<Triangle> out;
  const std::vector<int>& indices = d.triangles(polygon);
  for (size_t i = 0; i + 2 < indices.size(); i += 3)
    out.push_back({d.positions()[size_t(indices[i])], d.positions()[size_t(indices[i + 1])],
                   d.positions()[size_t(indices[i + 2])]});
  return out;
}

class PaperMeshGenTest : public PaperTest {};

TEST_F(PaperMeshGenTest, TheSquareSheet) {
  PaperSheet* sheet = paper_test::MakeSquare();
  ASSERT_TRUE(sheet);
  PaperMeshDefinition& sheetDefinition = *sheet->meshDefinition();
  sheetDefinition.Update();
  const Path outer = sheetDefinition.GetContourFrontPoints(), inner = sheetDefinition.GetInternalFrontPoints();
  PolygonMeshDefinition mesh;
  PaperMeshGen::GenerateMesh(mesh, outer, inner, 0);
  ASSERT_EQ(mesh.vertexCount(), 16);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(engine::Vector2(mesh.positions()[size_t(i)]), outer[size_t(i)].position);
  ASSERT_EQ(mesh.polygonCount(), 1);
  // Inside the internal path two triangles; the band between the paths takes the rest: one
  // triangle per vertex of either path.
  const std::vector<int>& indices = mesh.triangles(0);
  int inside = 0;
  for (size_t i = 0; i < indices.size(); i += 3)
    inside += indices[i] >= 12 && indices[i + 1] >= 12 && indices[i + 2] >= 12;
  EXPECT_EQ(inside, 2);
  ExpectCovers(outer, MeshTriangles(mesh), 2 + 16, Winding::Any, "square sheet");
  // Band vertices keep their border texture coordinates.
  EXPECT_EQ(mesh.texCoords1()[1], outer[1].texCoord1);
}

TEST_F(PaperMeshGenTest, SheetsOfManyConvexCornersHaveNoHoles) {
  for (int corners : {4, 8, 16, 32, 64}) {
    std::vector<engine::Vector2Int> points;
    for (int i = 0; i < corners; ++i) {
      float a = 2 * engine::Mathf::kPi * (float(i) + 0.5f) / float(corners);
      points.emplace_back(int(std::lround(400 * std::cos(a))), int(std::lround(400 * std::sin(a))));
    }
    // The bounds only place texture coordinates; small ones keep the sheet's per-cell solve quick.
    PaperSheet* sheet = MakeSheet(points, {-1, -1, 2, 2});
    ASSERT_TRUE(sheet);
    PaperMeshDefinition& d = *sheet->meshDefinition();
    d.Update();
    const Path outer = d.GetContourFrontPoints(), inner = d.GetInternalFrontPoints();
    ASSERT_EQ(int(outer.size()), 3 * corners);
    PolygonMeshDefinition mesh;
    PaperMeshGen::GenerateMesh(mesh, outer, inner, 0);
    ExpectCovers(outer, MeshTriangles(mesh), -1, Winding::Any, std::to_string(corners) + " corners");
    engine::Destroy(sheet->gameObject());
    paper_test::Frame();
  }
}

TEST_F(PaperMeshGenTest, FoldedFrontsAndFlapsAreCovered) {
  PaperSheet* sheet = paper_test::MakeL();
  ASSERT_TRUE(sheet);
  sheet->GetPointAt(1)->SetVisualPositionOffset({-2, 2});
  sheet->GetPointAt(4)->SetVisualPositionOffset({0, -2});
  PaperMeshDefinition& d = *sheet->meshDefinition();
  d.Update();
  PolygonMeshDefinition mesh;
  const Path front = d.GetContourFrontPoints();
  PaperMeshGen::GenerateMesh(mesh, front, d.GetInternalFrontPoints(), 0);
  ExpectCovers(front, MeshTriangles(mesh, 0), -1, Winding::Any, "L front");
  // A flap's band narrows to nothing along its fold line, where both outlines cross it: the
  // zipper leaves slivers there, but no hole.
  for (int f = 0; f < d.foldsCount(); ++f) {
    const Path back = d.GetContourFoldBackPoints(f);
    PaperMeshGen::GenerateMesh(mesh, back, d.GetInternalFoldBackPoints(f), mesh.vertexCount());
    geometry_test::ExpectNoHoles(back, MeshTriangles(mesh, f + 1), "L flap " + std::to_string(f));
  }
}

TEST_F(PaperMeshGenTest, FoldShadowsAddUpToTheirOutline) {
  // Overlapping triangles would darken the shadow twice where they meet: the triangles' areas
  // add up to the shadow outline's, for corners and edges folded by different amounts.
  const struct {
    int point;
    engine::Vector2 offset;
  } folds[] = {{1, {-2, 2}}, {4, {0, -2}}, {1, {-1, 1}}, {4, {0, -3}}};
  for (const auto& fold : folds) {
    PaperSheet* sheet = paper_test::MakeL();
    ASSERT_TRUE(sheet);
    sheet->GetPointAt(fold.point)->SetVisualPositionOffset(fold.offset);
    PaperMeshDefinition& d = *sheet->meshDefinition();
    d.Update();
    ASSERT_GT(d.foldsCount(), 0);
    for (int f = 0; f < d.foldsCount(); ++f) {
      const Path outer = d.GetContourFoldShadowPoints(f, 0.4f), inner = d.GetInternalFoldShadowPoints(f);
      PolygonMeshDefinition mesh;
      PaperMeshGen::GenerateMesh(mesh, outer, inner, 0);
      double sum = 0;
      for (const Triangle& t : MeshTriangles(mesh)) sum += std::fabs(geometry_test::Area2(t.a, t.b, t.c));
      EXPECT_NEAR(sum / std::fabs(GeometryUtils::PolygonSignedArea(outer)), 1.0, 1e-3)
          << "point " << fold.point << " fold " << f;
    }
    engine::Destroy(sheet->gameObject());
    paper_test::Frame();
  }
}

TEST_F(PaperMeshGenTest, WithoutAnInsideTheOuterPathIsCutIntoSmallTriangles) {
  // A flap of five points (a folded corner with its bevels) and no usable internal path.
  // Laid over it runs clockwise; the same outline unfolded runs counter-clockwise.
  const Path flap{{5, 3}, {3.47f, 3}, {3, 3}, {3, 3.47f}, {3, 5}};
  for (const Path& outer : {flap, geometry_test::Reversed(flap)}) {
    for (size_t innerCount : {0u, 1u, 2u}) {
      const Path inner(innerCount, PolylinePoint(4, 4));
      PolygonMeshDefinition mesh;
      PaperMeshGen::GenerateMesh(mesh, outer, inner, 0);
      EXPECT_EQ(mesh.vertexCount(), int(5 + innerCount));
      ExpectCovers(outer, MeshTriangles(mesh), 3, Winding::Any, "inner of " + std::to_string(innerCount));
    }
  }
  // A triangle as the internal path: nothing to clip, the inside is one triangle.
  PolygonMeshDefinition mesh;
  const Path outer{{0, 0}, {10, 0}, {5, 10}};
  const Path inner{{2, 1}, {8, 1}, {5, 7}};
  PaperMeshGen::GenerateMesh(mesh, outer, inner, 0);
  const std::vector<int>& indices = mesh.triangles(0);
  int inside = 0;
  for (size_t i = 0; i < indices.size(); i += 3)
    inside += indices[i] >= 3 && indices[i + 1] >= 3 && indices[i + 2] >= 3;
  EXPECT_EQ(inside, 1);
}

TEST_F(PaperMeshGenTest, IndicesAreOffsetForSharedMeshes) {
  const Path outer{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const Path inner{{1, 1}, {3, 1}, {3, 3}, {1, 3}};
  PolygonMeshDefinition mesh;
  PaperMeshGen::GenerateMesh(mesh, outer, inner, 0);
  PaperMeshGen::GenerateMesh(mesh, outer, inner, mesh.vertexCount());
  ASSERT_EQ(mesh.polygonCount(), 2);
  ASSERT_EQ(mesh.triangles(0).size(), mesh.triangles(1).size());
  for (size_t i = 0; i < mesh.triangles(0).size(); ++i) EXPECT_EQ(mesh.triangles(1)[i], mesh.triangles(0)[i] + 8);
  MeshData data;
  mesh.AssignToMesh(data);
  EXPECT_EQ(data.submeshCount, 2);
  EXPECT_EQ(data.vertexCount(), 16);
  ASSERT_EQ(data.normals.size(), 16u);
  for (const engine::Vector3& n : data.normals) EXPECT_TRUE(std::isfinite(n.z));
  // Without an index array the mesh is left empty.
  PolygonMeshDefinition empty;
  empty.AddVertex(PolylinePoint(1, 1));
  empty.AssignToMesh(data);
  EXPECT_EQ(data.vertexCount(), 0);
  EXPECT_EQ(data.submeshCount, 0);
}

TEST(PolygonMeshGeneratorsTest, TheGeneratorsRules) {
  const Path square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  PolygonMeshDefinition mesh;
  PolygonConvexMeshGen::GenPolygonMesh(mesh, square, 5);
  // Each triangle is written reversed: (0, 1, 2), (0, 2, 3) become (2, 1, 0), (3, 2, 0).
  EXPECT_EQ(mesh.triangles(0), (std::vector<int>{7, 6, 5, 8, 7, 5}));

  PolygonMeshDefinition two;
  PolygonConvexMeshGen::GenPolygonMesh(two, Path{{0, 0}, {1, 0}}, 0);
  EXPECT_EQ(two.vertexCount(), 2);
  ASSERT_EQ(two.polygonCount(), 1);
  EXPECT_TRUE(two.triangles(0).empty());
  PolygonMeshDefinition one;
  PolygonConcaveMeshGen::GenEarClippingPolygonMesh(one, Path{{0, 0}}, 0);
  EXPECT_EQ(one.vertexCount(), 0);
  EXPECT_EQ(one.polygonCount(), 0);

  // The sweep takes the second path's points in with the first: no hole.
  PolygonMeshDefinition sweep;
  PolygonConcaveMeshGen::GenEdgeIntersectionPolygonMesh(sweep, Path{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, Path{{2, 2}}, 0);
  EXPECT_EQ(sweep.vertexCount(), 5);
  EXPECT_EQ(sweep.triangles(0).size(), 12u);  // four triangles round the centre

  // The concave generators agree on the comb.
  const Path comb = geometry_test::Comb();
  for (int method = 0; method < 4; ++method) {
    PolygonMeshDefinition d;
    switch (method) {
      case 0: PolygonConcaveMeshGen::GenEarClippingPolygonMesh(d, comb, 0); break;
      case 1: PolygonConcaveMeshGen::GenSplittingPolygonMesh(d, comb, {}, 0); break;
      case 2: PolygonConcaveMeshGen::GenFlippingEdgesPolygonMesh(d, comb, {}, 0); break;
      default: PolygonConcaveMeshGen::GenConstrainedDelaunayPolygonMesh(d, comb, {}, 0); break;
    }
    // Written reversed, so the mesh turns clockwise for this counter-clockwise comb.
    std::vector<Triangle> t = MeshTriangles(d);
    for (Triangle& tri : t) std::swap(tri.a, tri.c);
    ExpectCovers(comb, t, int(comb.size()) - 2, Winding::AsPolygon, "generator " + std::to_string(method));
  }
}

}  // namespace
