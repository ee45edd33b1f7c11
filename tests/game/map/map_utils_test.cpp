// The map's conversions: walk test, directions and their sets, node axes, quarter turns, and the
// map transform's rounding and whole-cell moves.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"
#include "tests/support/expect_near.h"

using engine::Vector2;
using engine::Vector2Int;
using F = MapNodeDirectionFlag;

namespace {
using engine::Mathf;
}

TEST(MapUtilsTest, WalkTestAndSides) {
  // The expected results fit a test for an AND above zero, not merely non-zero: All with Player
  // leaves a positive bit, and All with None leaves 0.
  EXPECT_TRUE(IsMaskWalkable(NodeWalkFlags::All, NodeWalkFlags::Player));
  EXPECT_FALSE(IsMaskWalkable(NodeWalkFlags::All, NodeWalkFlags::None));
  EXPECT_FALSE(IsMaskWalkable(NodeWalkFlags::All, NodeWalkFlags::All));  // the AND is -1
  EXPECT_TRUE(IsMaskWalkable(NodeWalkFlags::All, NodeWalkFlags::Player | NodeWalkFlags::Pushable));
  EXPECT_EQ(MapPosition({2, 3}, WorldSide::Back).ChangeSide(PaperSide::Front), MapPosition({2, 3}, WorldSide::Front));
  // Because None shares the value of Size, a loop that counts directions from 0 and stops below
  // Size does not visit None.
  EXPECT_EQ(int(MapNodeDirection::Size), int(MapNodeDirection::None));
  NodeWalkFlags w;
  // Spaces around the bar are accepted, but a bar with no name after it fails the whole parse, as
  // the next call shows.
  EXPECT_TRUE(ParseNodeWalkFlags("Player | Draggable", w));
  EXPECT_EQ(w, NodeWalkFlags::Player | NodeWalkFlags::Draggable);
  EXPECT_FALSE(ParseNodeWalkFlags("Player|", w));
  // The names come out in a fixed order without spaces. OR keeps no operand order, so Pushable
  // first here still prints Player first.
  EXPECT_EQ(WalkFlagsText(NodeWalkFlags::Pushable | NodeWalkFlags::Player), "Player|Pushable");
}

TEST(MapUtilsTest, DirectionsAndTheirSets) {
  EXPECT_EQ(MapUtils::InvertNodeDir(MapNodeDirection::None), MapNodeDirection::None);
  EXPECT_EQ(MapUtils::InvertNodeDir(MapNodeDirection::Left), MapNodeDirection::Right);
  EXPECT_EQ(MapUtils::AngleToNodeDir(0), MapNodeDirection::Right);
  EXPECT_EQ(MapUtils::AngleToNodeDir(Mathf::kPi / 2), MapNodeDirection::Up);
  // 45 degrees lies exactly between Right and Up, and the answer is None instead of either
  // neighbour.
  EXPECT_EQ(MapUtils::AngleToNodeDir(Mathf::kPi / 4), MapNodeDirection::None);
  EXPECT_EQ(MapUtils::VectorIntToNodeDiagonalDir({1, -1}), MapNodeDiagonalDirection::DownRight);
  EXPECT_EQ(MapUtils::NodeDirToVectorInt(MapNodeDiagonalDirection::UpLeft), Vector2Int(-1, 1));
  // The first switch mirrors left and right only, so Left becomes Right and Up stays.
  EXPECT_EQ(MapUtils::FlipMapNodeDirections(F::Up | F::Left, true, false), F::Up | F::Right);
  EXPECT_EQ(MapUtils::FlipMapNodeDirections(F::Everything, true, true), F::Everything);
  // Positive angles turn counterclockwise, so Up by a quarter gives Left. Whole turns drop out: 4
  // pi is eight quarters and changes nothing, and -3 pi / 2 lands where +pi / 2 does, taking Down
  // to Right and Left to Down.
  struct Row {
    F set;
    float radians;
    F turned;
  } rows[] = {{F::Up | F::Right, -Mathf::kPi / 2, F::Right | F::Down},
              {F::Up, Mathf::kPi / 2, F::Left},
              {F::Up, 3 * Mathf::kPi / 4, F::Down},  // rounds to two quarter turns
              {F::Left, 4 * Mathf::kPi, F::Left},
              {F::Down | F::Left, -3 * Mathf::kPi / 2, F::Right | F::Down}};
  for (const Row& r : rows) EXPECT_EQ(MapUtils::RotateMapNodeDirections(r.set, r.radians), r.turned) << r.radians;
}

TEST(MapUtilsTest, AxesDecomposeAndComeBack) {
  for (int a = 0; a <= 10; ++a) {
    const MapNodeAxis axis = MapNodeAxis(a);
    float v, h;
    bool forward;
    // The three outputs start uninitialised, so this call has to set them for every axis, or the
    // read back below would use garbage.
    MapUtils::GetDirectionsFromNodeAxis(axis, v, h, forward);
    const MapNodeAxis back = MapUtils::GetNodeAxisFromDirections(v, h, forward);
    // Read back never gives a two-way axis: those come back as their one-way "Back" twins.
    const MapNodeAxis expected = axis == MapNodeAxis::Horizontal ? MapNodeAxis::BackRight
                                 : axis == MapNodeAxis::Vertical ? MapNodeAxis::BackUp
                                                                 : axis;
    EXPECT_EQ(back, expected) << ToString(axis);
  }
  EXPECT_EQ(MapUtils::GetNodeAxisFromDirections(0.7f, 0.7f, true), MapNodeAxis::HorizontalNVertical);
}

TEST(MapUtilsTest, QuarterTurnPivotAndRectangles) {
  // A cell drawn from its lower left corner swings out of its square when turned about that
  // corner, and the position shifts to bring it back. A quarter turn carries the unit square to x
  // -1..0, so x gains 1 and (4, 4) becomes (5, 4); a half turn needs (1, 1).
  const Vector2 expected[] = {{4, 4}, {5, 4}, {5, 5}, {4, 5}};
  for (int k = 0; k < 4; ++k) {
    const Vector2 p = MapUtils::RotateNodePosition({4, 4}, k * Mathf::kPi / 2);
    ExpectNear(p, expected[k]);
  }
  // A mirror alone also throws the cell to the other side of its corner, hence x 5 without any
  // rotation.
  const Vector2 flipped = MapUtils::RotateNodePosition({4, 4}, 0, true);
  EXPECT_NEAR(flipped.x, 5, 1e-5f);
  EXPECT_EQ(MapUtils::WorldRotationOffset(Mathf::kPi), Vector2Int(1, 1));
  EXPECT_EQ(MapUtils::GetMapSidePosition({3.5f, 2.5f, 7}), Vector2(3, 2));
  // The old point must be gone afterwards, since the comparison expects exactly four. They lie
  // half a unit outside the rectangle, counterclockwise from the top right, and the first is not
  // repeated at the end.
  std::vector<Vector2> points{{9, 9}};
  MapUtils::RectIntToPolyline({0, 0, 2, 4}, points, 1);
  EXPECT_EQ(points, (std::vector<Vector2>{{2.5f, 4.5f}, {-0.5f, 4.5f}, {-0.5f, -0.5f}, {2.5f, -0.5f}}));
}

TEST(MapUtilsTest, TransformRoundsToQuarterTurnsAndAbsorbsWholeCellMoves) {
  engine::GameObject* o = engine::GameObject::Create("Mover");
  MapTransform* t = o->AddComponent<MapTransform>();
  // Halves go to the even quarter: 135 degrees is 1.5 quarters and 225 is 2.5, and both give 2,
  // which is pi. 45 and -45 give 0.
  struct Row {
    float storedDegrees;
    float roundedRadians;
  } rows[] = {{135, Mathf::kPi}, {225, Mathf::kPi}, {45, 0}, {-45, 0}, {90, Mathf::kPi / 2}};
  for (const Row& r : rows) {
    t->SetVisualRotation(r.storedDegrees * Mathf::kPi / 180);
    EXPECT_NEAR(t->visualRotationRounded(), r.roundedRadians, 1e-5f) << r.storedDegrees;
  }
  t->SetRotationRounded(Mathf::kPi / 4);
  EXPECT_EQ(t->rotationAngle(), 0);

  t->SetVisualRotation(0);
  t->SetMapPosition({{2, 3}, WorldSide::Paper});
  // An outside move by (2.4, -0.6) moves the node by (2, -1) and snaps the object back on it.
  o->transform().SetPosition({2 + 2.4f, 3 - 0.6f, 0});
  // The result tells whether the node changed, not whether the object was moved: the half-cell
  // case below returns false although the object is set back there too.
  EXPECT_TRUE(t->CheckTransformChanged());
  EXPECT_EQ(t->mapPosition().nodePosition, Vector2Int(4, 2));
  EXPECT_EQ(o->transform().position(), engine::Vector3(4, 2, 0));
  // Half a cell rounds to the even neighbour: no move, and the object snaps back.
  o->transform().SetPosition({4.5f, 2, 0});
  EXPECT_FALSE(t->CheckTransformChanged());
  EXPECT_EQ(o->transform().position(), engine::Vector3(4, 2, 0));

  t->SetSide(PaperSide::Front);
  EXPECT_EQ(t->mapPosition().worldSide, WorldSide::Front);
  engine::GameObject* mimic = engine::GameObject::Create("Mimic");
  MapTransform* m = mimic->AddComponent<MapTransform>();
  // Set on the source first, so that a copied flag would show up as true on the mimic.
  t->SetUseVisualPosition(true);
  m->Copy(*t);
  EXPECT_FALSE(m->useVisualPosition());  // not copied
  EXPECT_EQ(m->mapPosition(), t->mapPosition());
  // Create returns raw pointers and the test destroys both objects itself; t and m are their
  // components and must not be used after this.
  engine::DestroyImmediate(o);
  engine::DestroyImmediate(mimic);
}
