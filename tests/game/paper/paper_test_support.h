#pragma once
// Sheets for the paper tests, made the way a level authors them: an object node read by the
// scene reader, so the authored fields are in place before the sheet wakes.
//
// The two shapes the tests fold:
//   square: (5, 5), (-5, 5), (-5, -5), (5, -5), bounds (-5, -5, 10, 10): the default sheet.
//   L:      (0, 0), (6, 0), (6, 3), (3, 3), (3, 6), (0, 6), bounds (0, 0, 6, 6); point 3 is reflex.
//   arrow:  (-5, 0), (5, -5), (5, 5): the tip's bisector is exactly (1, 0), its edges 26.6 degrees
//           either side.
//   obtuse: (-10, 1), (0, 0), (10, 1), (10, 10), (-10, 10): point 1 is a convex corner of 168.6
//           degrees whose bisector points straight up and whose edges run almost level.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/base/format.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/paper/paper_sheet.h"
#include "tests/support/expect_near.h"

namespace paper_test {

using engine::Vector2;
using engine::Vector2Int;

inline constexpr float kSqrtHalf = 0.70710678f;
// The gameplay pull-back along a diagonal: 0.007 * sqrt(1/2) on each axis.
inline constexpr float kGameplayDiagonalPull = 0.007f * kSqrtHalf;
inline constexpr float kTolerance = 1e-4f;

inline std::string PointsYaml(std::span<const Vector2Int> points) {
  std::string yaml = "[";
  for (size_t i = 0; i < points.size(); ++i)
    yaml += engine::Format("{0}{{m_StartPosition: [{1}, {2}]}}", i ? ", " : "", points[i].x, points[i].y);
  return yaml + "]";
}

// Reads one sheet object; position places the sheet's object in the world.
inline PaperSheet* MakeSheet(std::span<const Vector2Int> points, engine::RectInt bounds, Vector2 position = {}) {
  std::string yaml = engine::Format(
      "name: Sheet\nposition: [{0}, {1}, 0]\ncomponents:\n  - type: Project.PaperSheet\n    m_PaperPoints: {2}\n"
      "    m_BoundsRect: {{x: {3}, y: {4}, width: {5}, height: {6}}}\n",
      position.x, position.y, PointsYaml(points), bounds.x, bounds.y, bounds.width, bounds.height);
  YAML::Node node;
  std::string error;
  if (!engine::ParseYaml(yaml, "test.scene", node, error)) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  engine::GameObject* object = engine::InstantiateNode(node, "test.scene", nullptr, nullptr, error);
  if (!object) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  return object->GetComponent<PaperSheet>();
}

inline PaperSheet* MakeSquare(Vector2 position = {}) {
  const Vector2Int points[] = {{5, 5}, {-5, 5}, {-5, -5}, {5, -5}};
  return MakeSheet(points, {-5, -5, 10, 10}, position);
}

inline PaperSheet* MakeL(Vector2 position = {}) {
  const Vector2Int points[] = {{0, 0}, {6, 0}, {6, 3}, {3, 3}, {3, 6}, {0, 6}};
  return MakeSheet(points, {0, 0, 6, 6}, position);
}

inline PaperSheet* MakeArrow() {
  const Vector2Int points[] = {{-5, 0}, {5, -5}, {5, 5}};
  return MakeSheet(points, {-5, -5, 10, 10});
}

inline PaperSheet* MakeObtuse() {
  const Vector2Int points[] = {{-10, 1}, {0, 0}, {10, 1}, {10, 10}, {-10, 10}};
  return MakeSheet(points, {-10, 0, 20, 10});
}

// What a release does to the model: the offset becomes the gameplay offset and is solved.
inline void Commit(PaperSheet& sheet, int point, Vector2Int offset) {
  sheet.GetPointAt(point)->SetGameplayPositionOffset(offset);
  sheet.UpdateGameplayColliders();
}

inline void Drag(PaperSheet& sheet, int point, Vector2 offset) {
  sheet.GetPointAt(point)->SetVisualPositionOffset(offset);
  sheet.UpdateVisualColliders(false);
}

inline std::span<const Vector2> GameplayFlap(const PaperSheet& sheet, int fold) {
  return *(*sheet.collisions()->gameplayPolylineFolds)[size_t(fold)];
}
inline std::span<const Vector2> VisualFlap(const PaperSheet& sheet, int fold) {
  return *(*sheet.collisions()->visualPolylineFolds)[size_t(fold)];
}

// How many of the sheet's cells the staying gameplay front still covers.
inline int CoveredCellCount(PaperSheet& sheet) {
  PaperSheetCollisions& s = *sheet.collisions();
  int covered = 0;
  for (Vector2Int cell : s.allCachedPositionsWithin()) covered += s.NodePointInsideGameplayFrontPolygon(cell) ? 1 : 0;
  return covered;
}

inline void ExpectPointsNear(std::span<const Vector2> actual, std::vector<Vector2> expected,
                             float tolerance = kTolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    ExpectNear(actual[i], expected[i], "point " + std::to_string(i), tolerance);
  }
}

// One frame of the world: starts, frame steps, late steps (the mesh rebuild), destroys.
inline void Frame() {
  engine::World& world = engine::World::Get();
  world.RunPendingStarts();
  world.RunUpdates();
  world.RunLateUpdates();
  world.RunDeferredDestroys();
}

// Every test leaves an empty world behind.
class PaperTest : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::World::Get().Shutdown();
    PaperSheet::SetPaperDropShadowDistance(0);
  }
};

}  // namespace paper_test
