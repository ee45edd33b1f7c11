// The 2D trigger colliders: each shape's point, circle and collider overlaps in world space
// (offset, rotation and scale carried by the transform), empty and disabled colliders, the layer
// mask, and the ordered point query the pointer events use.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/physics2d/physics_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

class Collider2DTest : public ::testing::Test {
 protected:
  void TearDown() override { World::Get().Shutdown(); }

  template <class C>
  C* Make(Vector3 position = {}, float degrees = 0) {
    GameObject* object = GameObject::Create("Collider");
    object->transform().localPosition = position;
    object->transform().localRotation = Quaternion::AboutZ(degrees);
    return object->AddComponent<C>();
  }
};

TEST_F(Collider2DTest, EachShapeHoldsThePointsInsideItInWorldSpace) {
  auto* circle = Make<CircleCollider2D>({2, 0, 0});
  circle->radius = 1;
  circle->offset = {0, 1};
  EXPECT_TRUE(circle->OverlapPoint({2, 1.9f}));
  EXPECT_FALSE(circle->OverlapPoint({2, -0.1f}));

  // A vertical capsule 1 wide and 3 tall: its ends are half circles of radius 0.5 around y = +-1.
  auto* capsule = Make<CapsuleCollider2D>();
  capsule->size = {1, 3};
  EXPECT_TRUE(capsule->OverlapPoint({0, 1.45f}));
  EXPECT_FALSE(capsule->OverlapPoint({0.45f, 1.45f}));  // outside the rounded end
  EXPECT_TRUE(capsule->OverlapPoint({0.45f, 0}));
  // Turned a quarter, it lies along x.
  auto* turned = Make<CapsuleCollider2D>({10, 0, 0}, 90);
  turned->size = {1, 3};
  EXPECT_TRUE(turned->OverlapPoint({11.4f, 0}));
  EXPECT_FALSE(turned->OverlapPoint({10, 1.4f}));

  auto* box = Make<BoxCollider2D>({0, 10, 0}, 45);
  box->size = {2, 2};
  EXPECT_TRUE(box->OverlapPoint({0, 11.35f}));  // the turned box's top corner reaches sqrt 2
  EXPECT_FALSE(box->OverlapPoint({0.9f, 10.9f}));  // the unturned box's corner is outside

  auto* polygon = Make<PolygonCollider2D>({0, 20, 0});
  polygon->points = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};  // an L
  EXPECT_TRUE(polygon->OverlapPoint({0.5f, 23}));
  EXPECT_FALSE(polygon->OverlapPoint({2, 22}));  // in the L's notch
  EXPECT_TRUE(polygon->OverlapPoint({4, 20.5f}));  // on its outline
}

TEST_F(Collider2DTest, CirclesAndCollidersOverlapByTheirShapes) {
  auto* box = Make<BoxCollider2D>();
  box->size = {2, 2};
  EXPECT_TRUE(box->OverlapCircle({1.5f, 0}, 0.6f));
  EXPECT_FALSE(box->OverlapCircle({1.5f, 1.5f}, 0.6f));  // near the corner, not touching it

  auto* circle = Make<CircleCollider2D>({1.4f, 0, 0});
  circle->radius = 0.5f;
  EXPECT_TRUE(box->Overlap(*circle));
  auto* far = Make<CircleCollider2D>({2, 0, 0});
  far->radius = 0.5f;
  EXPECT_FALSE(box->Overlap(*far));
  auto* capsule = Make<CapsuleCollider2D>({0, 1.9f, 0}, 90);
  capsule->size = {2, 8};
  EXPECT_TRUE(capsule->Overlap(*box));
  EXPECT_TRUE(far->Overlap(*capsule) == capsule->Overlap(*far));
  auto* polygon = Make<PolygonCollider2D>({0.5f, 0.5f, 0});
  polygon->points = {{0, 0}, {1, 0}, {0, 1}};
  EXPECT_TRUE(polygon->Overlap(*box));  // a vertex inside
  polygon->transform().localPosition = {1.1f, 1.1f, 0};
  EXPECT_FALSE(polygon->Overlap(*box));

  std::vector<Collider2D*> hits;
  Physics2D::OverlapColliderAll(*box, hits);
  EXPECT_EQ(hits, (std::vector<Collider2D*>{circle, capsule}));
}

TEST_F(Collider2DTest, EmptyDisabledAndMaskedCollidersTakeNoPart) {
  auto* empty = Make<CircleCollider2D>();
  empty->radius = 0;
  auto* flat = Make<CapsuleCollider2D>();
  flat->size = {};
  EXPECT_FALSE(empty->OverlapPoint({0, 0}));
  EXPECT_FALSE(flat->OverlapPoint({0, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);

  auto* a = Make<CircleCollider2D>();
  auto* b = Make<CircleCollider2D>();
  b->gameObject()->layer = 2;  // bit 4
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), a);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, 4), b);
  a->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  std::vector<Collider2D*> hits;
  Physics2D::OverlapCircleAll({0, 0}, 1, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(Collider2DTest, TheRayQueryOrdersBySortingThenNearnessThenTheLatest) {
  auto* low = Make<CircleCollider2D>({0, 0, 5});
  auto* nearFirst = Make<CircleCollider2D>({0, 0, 1});
  auto* nearLater = Make<CircleCollider2D>({0, 0, 1});
  auto* top = Make<CircleCollider2D>({0, 0, 9});
  top->sortingOrder = 3;
  auto* behindViewer = Make<CircleCollider2D>({0, 0, -20});
  (void)behindViewer;
  std::vector<RaycastHit2D> hits;
  Physics2D::RaycastAll({0.1f, 0}, -30, hits);
  ASSERT_EQ(hits.size(), 5u);
  Physics2D::RaycastAll({0.1f, 0}, 0, hits);
  std::vector<Collider2D*> order;
  for (const RaycastHit2D& h : hits) order.push_back(h.collider);
  EXPECT_EQ(order, (std::vector<Collider2D*>{top, nearLater, nearFirst, low}));
  EXPECT_FLOAT_EQ(hits[1].distance, 1);
}

}  // namespace
