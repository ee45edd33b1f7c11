// The geometry hot paths of the fold solver and the map rebuild: the tolerant point-in-polygon
// test and segment intersection against outlines of 4 to 64 points. Reports allocations per
// iteration, which must be 0: the records are values and the hit list comes from the pools.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/math/mathf.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"

using engine::Vector2;

namespace {

// A star-shaped outline: alternating radii make it concave, so the test cannot stop early.
std::vector<Vector2> Outline(int points) {
  std::vector<Vector2> outline;
  for (int i = 0; i < points; ++i) {
    float a = 2 * engine::Mathf::kPi * float(i) / float(points);
    float r = (i % 2 == 0) ? 10.0f : 7.0f;
    outline.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return outline;
}

// Sample points on a grid over the outline's box, cell centres like the map rebuild asks.
std::vector<Vector2> Samples() {
  std::vector<Vector2> samples;
  for (int y = -11; y < 11; ++y)
    for (int x = -11; x < 11; ++x) samples.push_back(Vector2(float(x), float(y)) + MathUtils::halfDirOne);
  return samples;
}

void BM_PointInsidePolygon(benchmark::State& state) {
  const auto outline = Outline(int(state.range(0)));
  const auto samples = Samples();
  size_t i = 0;
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    int r = MathUtils::PointInsidePolygon(outline, samples[i], {}, 0.001f, false);
    benchmark::DoNotOptimize(r);
    if (++i == samples.size()) i = 0;
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointInsidePolygon)->RangeMultiplier(2)->Range(4, 64);

// Fold lines through the centre at different angles, long enough to cross the outline.
std::vector<std::pair<Vector2, Vector2>> Segments() {
  std::vector<std::pair<Vector2, Vector2>> segments;
  for (int i = 0; i < 32; ++i) {
    float a = engine::Mathf::kPi * float(i) / 32.0f + 0.01f;
    Vector2 d(std::cos(a) * 15.0f, std::sin(a) * 15.0f);
    segments.push_back({Vector2(0.3f, -0.2f) - d, Vector2(0.3f, -0.2f) + d});
  }
  return segments;
}

void BM_SegmentIntersectionsWithPolygon(benchmark::State& state) {
  const auto outline = Outline(int(state.range(0)));
  const auto segments = Segments();
  // Warm the pool once, as a running game has.
  auto warm = ListPool<MathUtils::LineIntersectionInfo>::Get();
  warm->reserve(64);
  ListPool<MathUtils::LineIntersectionInfo>::Release(warm);
  size_t i = 0;
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    auto hits = ListPool<MathUtils::LineIntersectionInfo>::Get();
    bool any =
        MathUtils::GetSegmentIntersectionsWithPolygon(outline, segments[i].first, segments[i].second, 0.0001f, *hits);
    benchmark::DoNotOptimize(any);
    ListPool<MathUtils::LineIntersectionInfo>::Release(hits);
    if (++i == segments.size()) i = 0;
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentIntersectionsWithPolygon)->RangeMultiplier(2)->Range(4, 64);

void BM_SegmentIntersectingWithPolygon(benchmark::State& state) {
  const auto outline = Outline(int(state.range(0)));
  const auto segments = Segments();
  size_t i = 0;
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    bool any = MathUtils::SegmentIntersectingWithPolygon(outline, segments[i].first, segments[i].second, 0.0001f);
    benchmark::DoNotOptimize(any);
    if (++i == segments.size()) i = 0;
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentIntersectingWithPolygon)->RangeMultiplier(2)->Range(4, 64);

}  // namespace
