// The bounds rectangle of what an object and its children draw.
#include <gtest/gtest.h>

#include "engine/runtime/builtin_components.h"
#include "engine/scene/world.h"
#include "game/core/scene_object_utils.h"

namespace {

using namespace engine;

// Builds small trees of square outlines and checks the world rectangle that encloses them. Square
// adds a renderer whose four corners are in the object's local space, so the object's position
// moves them. The tests create their objects in the shared World, and TearDown shuts it down so
// the next test starts empty.
class BoundsRectTest : public ::testing::Test {
 protected:
  void TearDown() override { World::Get().Shutdown(); }
  PolygonRenderer* Square(GameObject* on, Vector2 centre, float half) {
    auto* p = on->AddComponent<PolygonRenderer>();
    p->points = {centre + Vector2(-half, -half), centre + Vector2(half, -half), centre + Vector2(half, half),
                 centre + Vector2(-half, half)};
    return p;
  }
};

TEST_F(BoundsRectTest, EnclosesEnabledDrawablesOfTheTreeOnly) {
  GameObject* root = GameObject::Create("Root");
  root->transform().localPosition = {10, 0, 0};
  GameObject* child = GameObject::Create("Child", &root->transform());
  child->transform().localPosition = {0, 5, 0};
  Square(root, {0, 0}, 1);  // world x 9..11, y -1..1
  Square(child, {0, 0}, 0.5f);  // world x 9.5..10.5, y 4.5..5.5
  Square(child, {4, 0}, 1)->SetEnabled(false);  // ignored
  Rect r = SceneObjectUtils::GetBoundsRect(*root);
  EXPECT_FLOAT_EQ(r.x, 9);
  EXPECT_FLOAT_EQ(r.y, -1);
  EXPECT_FLOAT_EQ(r.width, 2);
  // From the root's bottom at -1 to the child's top at 5.5. The disabled square would have
  // stretched the rectangle right to x 15.
  EXPECT_FLOAT_EQ(r.height, 6.5f);
}

TEST_F(BoundsRectTest, NothingEnabledGivesTheEmptyRectangle) {
  GameObject* root = GameObject::Create("Root");
  Square(root, {3, 3}, 1)->SetEnabled(false);
  GameObject* hidden = GameObject::Create("Hidden", &root->transform());
  Square(hidden, {0, 0}, 1);
  // The renderer itself stays enabled here; its inactive object alone keeps it out.
  hidden->SetActive(false);
  Rect r = SceneObjectUtils::GetBoundsRect(*root);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  EXPECT_EQ(r.width, 0);
  EXPECT_EQ(r.height, 0);
}

}  // namespace
