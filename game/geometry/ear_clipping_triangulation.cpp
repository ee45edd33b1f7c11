#include "game/geometry/ear_clipping_triangulation.h"

#include "engine/base/log.h"

namespace {

// One clipper and its lists per thread: the pools' lists may be triangulated on any thread.
struct Scratch {
  engine::EarClipper clipper;
  std::vector<engine::Vector2> positions;
  std::vector<uint32_t> triangles;
};

Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

}  // namespace

void EarClippingTriangulation::TriangulatePolygon(std::span<const PolylinePoint> points,
                                                  std::span<const PolygonVertex> path,
                                                  std::vector<PolygonTriangle>& outTriangles, bool clockwise) {
  if (path.size() < 3) return;
  Scratch& scratch = ThreadScratch();
  scratch.positions.clear();
  for (const PolygonVertex& v : path) scratch.positions.push_back(points[size_t(v.index)].position);
  scratch.triangles.clear();
  engine::EarClipper::Settings settings;
  settings.stepBudget = kStepBudget;
  const auto result = scratch.clipper.Clip(scratch.positions, clockwise, settings, scratch.triangles);
  // The triangles name places on the path, which names the points.
  for (size_t i = 0; i + 2 < scratch.triangles.size(); i += 3)
    outTriangles.emplace_back(path[scratch.triangles[i]], path[scratch.triangles[i + 1]],
                              path[scratch.triangles[i + 2]]);
  if (result == engine::EarClipper::Result::NoEar) engine::Log::Warning(kNoEarMessage);
  if (result == engine::EarClipper::Result::OutOfSteps) engine::Log::Error(kFailedMessage);
}
