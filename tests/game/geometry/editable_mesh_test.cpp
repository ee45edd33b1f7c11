// Procedural mesh components: lazy regeneration before rendering, path cleaning, world-space
// paths, one material per submesh, the mesh wrapper, and the sheet's three meshes.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "game/geometry/disposable_mesh.h"
#include "game/geometry/polygon_complex_mesh.h"
#include "game/geometry/polygon_mesh.h"
#include "tests/game/paper/paper_test_support.h"

using engine::GameObject;
using engine::Vector2;
using engine::World;

namespace {

class EditableMeshTest : public ::testing::Test {
 protected:
  void TearDown() override { World::Get().Shutdown(); }
  static void PreRender() {
    World::Get().RunPendingStarts();
    World::Get().RunPreRenders();
  }
};

TEST_F(EditableMeshTest, TheMeshIsMadeAndRegeneratedOnlyBeforeRenderingAndOnlyWhenDirty) {
  PolygonMesh* polygon = GameObject::Create("Polygon")->AddComponent<PolygonMesh>();
  EXPECT_EQ(polygon->mesh(), nullptr);
  auto generations = [polygon] { return int(polygon->generationCount()); };
  PreRender();
  ASSERT_NE(polygon->mesh(), nullptr);
  EXPECT_EQ(generations(), 1);
  // The default square, ear clipped.
  EXPECT_EQ(polygon->mesh()->vertexCount(), 4);
  ASSERT_EQ(polygon->mesh()->submeshCount, 1);
  EXPECT_EQ(polygon->mesh()->submeshes[0].size(), 6u);
  EXPECT_TRUE(polygon->mesh()->dynamic);

  PreRender();
  EXPECT_EQ(generations(), 1);  // not dirty: nothing done
  polygon->SetMeshDirty();
  polygon->SetMeshDirty();
  PreRender();
  PreRender();
  EXPECT_EQ(generations(), 2);  // once, however often it was marked

  // Once the mesh exists new points are triangulated at once.
  const PolylinePoint triangle[] = {{0, 0}, {1, 0}, {0, 1}};
  polygon->SetPoints(triangle, {});
  EXPECT_EQ(generations(), 3);
  EXPECT_EQ(polygon->mesh()->vertexCount(), 3);

  // Disabled, it hears no before-render notification.
  polygon->SetEnabled(false);
  polygon->SetMeshDirty();
  PreRender();
  EXPECT_EQ(generations(), 3);
}

TEST_F(EditableMeshTest, PathsDropPointsTooCloseToTheirInputPredecessor) {
  PolygonMesh* polygon = GameObject::Create("Polygon")->AddComponent<PolygonMesh>();
  // Each step is 0.03 (0.0009 squared, under 0.0011): the whole run goes, although its last
  // point is well away from the first.
  const PolylinePoint path[] = {{0, 0}, {0.03f, 0}, {0.06f, 0}, {1, 0}, {1, 1}, {1.01f, 1}};
  polygon->SetPoints(path, path);
  ASSERT_EQ(polygon->outerPath.size(), 3u);
  EXPECT_EQ(polygon->outerPath[1].position, Vector2(1, 0));
  EXPECT_EQ(polygon->outerPath[2].position, Vector2(1, 1));
  EXPECT_EQ(polygon->internalPath.size(), 3u);
  polygon->ClearVertices();
  EXPECT_TRUE(polygon->outerPath.empty());
  EXPECT_TRUE(polygon->internalPath.empty());
}

TEST_F(EditableMeshTest, OutsideWorldSpaceOnlyTheOuterPathIsCarriedIntoTheObject) {
  GameObject* object = GameObject::Create("Polygon");
  object->transform().localPosition = engine::Vector3(10, 0, 0);
  PolygonMesh* polygon = object->AddComponent<PolygonMesh>();
  polygon->worldSpace = false;
  polygon->triangulation = PolygonTriangulation::Splitting;  // takes the internal path's points in
  const PolylinePoint outer[] = {{10, 0}, {14, 0}, {14, 4}, {10, 4}};
  const PolylinePoint inner[] = {{2, 2}};
  polygon->SetPoints(outer, inner);
  PreRender();
  const MeshData& mesh = *polygon->mesh();
  ASSERT_EQ(mesh.vertexCount(), 5);
  EXPECT_EQ(Vector2(mesh.vertices[0]), Vector2(0, 0));
  EXPECT_EQ(Vector2(mesh.vertices[2]), Vector2(4, 4));
  EXPECT_EQ(Vector2(mesh.vertices[4]), Vector2(2, 2));  // as given
  EXPECT_EQ(polygon->outerPath[0].position, Vector2(10, 0));  // the component keeps world points
}

TEST_F(EditableMeshTest, AComplexMeshGivesItsRendererOneMaterialPerSubmesh) {
  GameObject* material = GameObject::Create("Material stand-in");
  PolygonComplexMesh* complex = GameObject::Create("Complex")->AddComponent<PolygonComplexMesh>();
  complex->SetMaterial(material);
  const PolylinePoint a[] = {{0, 0}, {1, 0}, {1, 1}};
  const PolylinePoint b[] = {{2, 0}, {3, 0}, {3, 1}, {2, 1}};
  complex->AddPoints(a, {});
  complex->AddPoints(b, {});
  PreRender();
  ASSERT_NE(complex->meshRenderer(), nullptr);
  EXPECT_EQ(complex->mesh()->submeshCount, 2);
  EXPECT_EQ(complex->meshRenderer()->sharedMaterials.size(), 2u);
  // Submesh indices count on from the vertices of the polygons before.
  EXPECT_EQ(*std::min_element(complex->mesh()->submeshes[1].begin(), complex->mesh()->submeshes[1].end()), 3);

  complex->AddPoints(a, {});  // regenerated at once: three submeshes, material now dirty
  EXPECT_EQ(complex->mesh()->submeshCount, 3);
  EXPECT_TRUE(complex->isMaterialDirty());
  complex->UpdateMaterial(false);
  ASSERT_EQ(complex->meshRenderer()->sharedMaterials.size(), 3u);
  for (const auto& m : complex->meshRenderer()->sharedMaterials) EXPECT_EQ(m.Get(), material);

  complex->ClearVertices();
  EXPECT_TRUE(complex->polygons.empty());
  EXPECT_EQ(complex->mesh()->vertexCount(), 0);

  // Not drawing itself, it has no renderer.
  complex->SetSelfRender(false);
  EXPECT_EQ(complex->meshRenderer(), nullptr);
}

TEST_F(EditableMeshTest, TheWrapperIsInitialisedOnce) {
  engine::Log::SetConsoleEnabled(false);
  engine::LogCapture log;
  DisposableMesh wrapper;
  EXPECT_EQ(wrapper.mesh(), nullptr);
  wrapper.Initialize("First", engine::HideFlags::HideAndDontSave);
  MeshData* first = wrapper.mesh();
  ASSERT_NE(first, nullptr);
  wrapper.Initialize("Second", engine::HideFlags::None);
  EXPECT_TRUE(log.Contains(DisposableMesh::kAlreadyInitializedMessage, engine::LogLevel::Warning));
  EXPECT_EQ(wrapper.mesh(), first);
  EXPECT_EQ(first->name, "First");
  wrapper.Dispose();
  wrapper.Dispose();
  EXPECT_EQ(wrapper.mesh(), nullptr);
  engine::Log::SetConsoleEnabled(true);
}

TEST_F(EditableMeshTest, ASheetsFrontBackAndShadowMeshes) {
  PaperSheet* sheet = paper_test::MakeSquare();
  ASSERT_TRUE(sheet);
  PaperSheet::SetPaperDropShadowDistance(1);
  sheet->GetPointAt(0)->SetVisualPositionOffset({-2, -2});
  sheet->GetPointAt(2)->SetVisualPositionOffset({40, 40});  // past the sheet: no place on it
  paper_test::Frame();
  PreRender();
  // The front: 11 contour points (the corner cut off) over 4 + 1 internal ones.
  const MeshData* front = sheet->frontPolygonMesh()->mesh();
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->vertexCount(),
            int(sheet->frontPolygonMesh()->outerPath.size() + sheet->frontPolygonMesh()->internalPath.size()));
  EXPECT_GT(front->submeshes[0].size(), 0u);
  // One back submesh per fold, the invalid one empty, so submesh i stays fold i.
  const MeshData* back = sheet->backPolygonMesh()->mesh();
  ASSERT_EQ(back->submeshCount, 2);
  EXPECT_GT(back->submeshes[0].size(), 0u);
  EXPECT_TRUE(back->submeshes[1].empty());
  EXPECT_EQ(sheet->shadowsPolygonMesh()->mesh()->submeshCount, 1);
  PaperSheet::SetPaperDropShadowDistance(0);
}

}  // namespace
