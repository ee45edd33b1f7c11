// The sheet as a scene component: its default outline, wrapping point lookup, authored data,
// the mesh objects it makes, when it solves and rebuilds its meshes, and what it hands the
// render side for each fold.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/serialize/scene_io.h"
#include "paper_test_support.h"

using namespace paper_test;
using engine::GameObject;
using engine::HideFlags;

namespace {

class PaperSheetTest : public PaperTest {};

TEST_F(PaperSheetTest, ANewSheetIsTheTenCellSquare) {
  GameObject* object = GameObject::Create("Sheet");
  PaperSheet* sheet = object->AddComponent<PaperSheet>();
  ASSERT_EQ(sheet->pointsCount(), 4);
  const Vector2Int expected[] = {{5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(sheet->GetPointAt(i)->startPosition(), expected[i]);
    EXPECT_EQ(sheet->GetPointAt(i)->index(), i);
    EXPECT_EQ(sheet->GetPointAt(i)->paperSheet(), sheet);
    EXPECT_TRUE(sheet->GetPointAt(i)->isConvex());
  }
  EXPECT_EQ(sheet->GetPointAt(-1), sheet->GetPointAt(3));
  EXPECT_EQ(sheet->GetPointAt(4), sheet->GetPointAt(0));
  EXPECT_EQ(sheet->GetPointAt(0)->prev(), sheet->GetPointAt(3));
  EXPECT_EQ(sheet->GetPointAt(3)->next(), sheet->GetPointAt(0));
  EXPECT_TRUE(sheet->hasPaperCollisions());
  EXPECT_EQ(sheet->boundsRect(), MathUtils::SimpleRectInt());  // bounds are authored, zero by default
}

TEST_F(PaperSheetTest, AuthoredPointsAndBounds) {
  PaperSheet* sheet = MakeL();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->pointsCount(), 6);
  EXPECT_EQ(sheet->GetPointAt(3)->startPosition(), Vector2Int(3, 3));
  EXPECT_EQ(sheet->boundsRect_raw(), engine::RectInt(0, 0, 6, 6));
  EXPECT_EQ(sheet->boundsRect(), MathUtils::SimpleRectInt(0, 6, 0, 6));
  EXPECT_EQ(sheet->paperOffset(), Vector2Int(0, 0));
  // Both solutions exist from the start.
  EXPECT_EQ(sheet->collisions()->gameplayPolylinePaper->size(), 6u);
  EXPECT_EQ(sheet->collisions()->visualPolylinePaper->size(), 6u);
}

TEST_F(PaperSheetTest, MalformedBoundsAreAClearErrorAndNoSheet) {
  const char* rows[][2] = {
      {"m_BoundsRect: [0, 0, 6, 6]", "expected a map of x, y, width and height"},
      {"m_BoundsRect: {x: 0, y: 0, w: 6, height: 6}", "unknown key 'w'"},
      {"m_BoundsRect: {x: a, y: 0, width: 6, height: 6}", "'x' is not a whole number"},
  };
  for (const auto& row : rows) {
    std::string yaml = std::string("name: Sheet\ncomponents:\n  - type: Project.PaperSheet\n    ") + row[0] + "\n";
    YAML::Node node;
    std::string error;
    ASSERT_TRUE(engine::ParseYaml(yaml, "bad.scene", node, error));
    EXPECT_EQ(engine::InstantiateNode(node, "bad.scene", nullptr, nullptr, error), nullptr) << row[0];
    EXPECT_NE(error.find(row[1]), std::string::npos) << error;
    EXPECT_NE(error.find("m_BoundsRect"), std::string::npos) << error;
  }
}

TEST_F(PaperSheetTest, TheThreeMeshObjectsAreMadeOnceInOrder) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  engine::Transform& t = sheet->transform();
  ASSERT_EQ(t.childCount(), 3u);
  struct Row {
    const char* name;
    float z;
  } rows[] = {
      {PaperSheet::kFrontMeshName, 0}, {PaperSheet::kBackMeshName, -0.1f}, {PaperSheet::kShadowsMeshName, -0.05f}};
  for (size_t i = 0; i < 3; ++i) {
    GameObject* child = t.GetChild(i)->gameObject();
    EXPECT_EQ(child->Name(), rows[i].name);
    EXPECT_FLOAT_EQ(child->transform().localPosition.z, rows[i].z);
    EXPECT_EQ(child->hideFlags, HideFlags::DontSave | HideFlags::NotEditable);
  }
  EXPECT_EQ(sheet->frontPolygonMesh()->gameObject(), t.GetChild(0)->gameObject());
  EXPECT_EQ(sheet->backPolygonMesh()->gameObject(), t.GetChild(1)->gameObject());
  EXPECT_EQ(sheet->shadowsPolygonMesh()->gameObject(), t.GetChild(2)->gameObject());
  EXPECT_EQ(sheet->frontPolygonMesh()->triangulation, PolygonTriangulation::CustomPaperMeshGen);
  EXPECT_FALSE(sheet->frontPolygonMesh()->selfRender());
  EXPECT_FALSE(sheet->backPolygonMesh()->selfRender());
  EXPECT_FALSE(sheet->shadowsPolygonMesh()->selfRender());
  // Reset from authoring finds the same children instead of adding more.
  sheet->ResetFromAuthoring();
  EXPECT_EQ(t.childCount(), 3u);
  // Disabling the sheet disables its meshes; enabling brings them back.
  sheet->SetEnabled(false);
  EXPECT_FALSE(sheet->frontPolygonMesh()->enabled());
  sheet->SetEnabled(true);
  EXPECT_TRUE(sheet->shadowsPolygonMesh()->enabled());
}

TEST_F(PaperSheetTest, MeshesAreRebuiltOnceInTheLateStepOfADirtyFrame) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  Frame();
  ASSERT_FALSE(sheet->isMeshDirty());
  // The unfolded front is the whole contour: three vertices at each corner.
  EXPECT_EQ(sheet->frontPolygonMesh()->outerPath.size(), 12u);
  // A rebuild would hand the front its paths again: emptied by hand, they stay empty while
  // nothing changes.
  sheet->frontPolygonMesh()->outerPath.clear();
  Frame();
  EXPECT_TRUE(sheet->frontPolygonMesh()->outerPath.empty());

  sheet->GetPointAt(0)->SetVisualPositionOffset({-4, -4});
  EXPECT_TRUE(sheet->isMeshDirty());
  EXPECT_TRUE(sheet->collisions()->visualCollisionFolds->empty());  // solved in the next frame step
  engine::World::Get().RunUpdates();
  EXPECT_EQ(sheet->collisions()->visualCollisionFolds->size(), 1u);
  engine::World::Get().RunLateUpdates();
  EXPECT_FALSE(sheet->isMeshDirty());
  // The front is the staying paper: the corner and its two bevels give way to the two points
  // where the fold line crosses the contour.
  EXPECT_EQ(sheet->frontPolygonMesh()->outerPath.size(), 11u);
  // The contour's crossings lie on the fold line; the internal outline's are moved 0.001
  // toward the paper.
  const PaperMeshDefinition* definition = sheet->meshDefinition();
  ASSERT_EQ(definition->contourFolds().size(), 1u);
  ASSERT_EQ(definition->internalFolds().size(), 1u);
  const PaperMeshFold& contour = definition->contourFolds()[0];
  const PaperMeshFold& internal = definition->internalFolds()[0];
  EXPECT_NEAR(contour.Side(contour.fromIntersectionPoint.position), 0, 1e-4f);
  EXPECT_NEAR(internal.Side(internal.fromIntersectionPoint.position), 0.001f, 1e-4f);
  // The gameplay solution waits for a commit.
  EXPECT_TRUE(sheet->collisions()->gameplayCollisionFolds->empty());
}

TEST_F(PaperSheetTest, EachFoldGetsABackPolygonAndEachFoldWithAPointAShadow) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  PaperSheet::SetPaperDropShadowDistance(2);
  sheet->GetPointAt(0)->SetVisualPositionOffset({-0.5f, -0.5f});
  sheet->GetPointAt(2)->SetVisualPositionOffset({30, 30});  // misses the paper: invalid
  Frame();
  ASSERT_EQ(sheet->backPolygonMesh()->polygons.size(), 2u);
  EXPECT_EQ(sheet->backPolygonMesh()->polygons[0].path.size(), 3u);
  EXPECT_TRUE(sheet->backPolygonMesh()->polygons[1].path.empty());
  ASSERT_EQ(sheet->shadowsPolygonMesh()->polygons.size(), 1u);
  // The shadow ring's outer path is its inner one (the back outline) moved out by the shadow
  // distance: 0.41 (the point's shadow scale) * 2 * clamp01(0.5 * |(-0.5, -0.5)|^2 = 0.25).
  auto shadowDistance = [&] {
    const PolygonComplexMesh::PolygonDefinition& ring = sheet->shadowsPolygonMesh()->polygons[0];
    EXPECT_EQ(ring.path.size(), ring.extras.size());
    return (ring.path[1].position - ring.extras[1].position).Magnitude();
  };
  EXPECT_NEAR(shadowDistance(), 0.205f, 1e-5f);

  sheet->GetPointAt(0)->SetVisualPositionOffset({-3, -3});  // 0.5 * 18 = 9, clamped to 1
  Frame();
  ASSERT_EQ(sheet->shadowsPolygonMesh()->polygons.size(), 1u);
  EXPECT_NEAR(shadowDistance(), 0.82f, 1e-5f);
}

TEST_F(PaperSheetTest, DestroyingTheSheetTakesItsMeshObjectsAlong) {
  PaperSheet* sheet = MakeSquare();
  ASSERT_TRUE(sheet);
  engine::Ref<GameObject> front(sheet->frontPolygonMesh()->gameObject());
  engine::Destroy(sheet);
  Frame();
  EXPECT_FALSE(front);
}

}  // namespace
