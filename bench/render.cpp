// Drawing 1,000 filled polygons a frame through the null device and, where a GL context can be
// made (SDL's offscreen driver needs no display), through the OpenGL device; and a mixed frame of
// polygons, outlines and text. Steady-state frames must not allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/render_platform.h"
#include "engine/render/null_render_device.h"
#include "engine/runtime/sdl_platform.h"

namespace {

using namespace engine;

constexpr int kPolygons = 1000;
constexpr Vector2Int kViewport{640, 360};

// Half L-shapes (concave, 6 points) and half 5-pointed stars (concave, 10 points), spread over the view.
std::vector<std::vector<Vector2>> MakeShapes() {
  std::vector<std::vector<Vector2>> shapes;
  for (int i = 0; i < kPolygons; ++i) {
    Vector2 c{float(i % 40) * 0.8f - 16.0f, float(i / 40) * 0.36f - 4.5f};
    if (i % 2 == 0) {
      shapes.push_back({c, c + Vector2{0.6f, 0}, c + Vector2{0.6f, 0.2f}, c + Vector2{0.2f, 0.2f},
                        c + Vector2{0.2f, 0.3f}, c + Vector2{0, 0.3f}});
    } else {
      std::vector<Vector2> star;
      for (int k = 0; k < 10; ++k) {
        float r = k % 2 == 0 ? 0.17f : 0.07f, a = float(k) * 0.6283185f;
        star.push_back(c + Vector2{r * std::cos(a), r * std::sin(a)});
      }
      shapes.push_back(star);
    }
  }
  return shapes;
}

void DrawPolygons(RenderDevice& device, const std::vector<std::vector<Vector2>>& shapes) {
  for (size_t i = 0; i < shapes.size(); ++i) {
    device.DrawPolygon(shapes[i], Color(float(i % 7) / 7.0f, 0.5f, 0.8f, 1));
  }
}

void DrawMixed(RenderDevice& device, const std::vector<std::vector<Vector2>>& shapes) {
  DrawPolygons(device, shapes);
  for (size_t i = 0; i < shapes.size(); i += 4) device.DrawLines(shapes[i], true, Color::black(), 0.02f);
  for (int line = 0; line < 10; ++line) {
    device.DrawText("Fold the paper, find the way", {0, float(line) - 5.0f}, 0.4f, Color::white(),
                    TextAnchor::MiddleCenter);
  }
}

// Runs frames of `draw`: one warm-up frame (buffers, atlases, driver caches), then the timed ones,
// which must not allocate.
template <class Draw>
void RunFrames(benchmark::State& state, RenderDevice& device, Platform* platform, Draw draw) {
  Camera2D camera{{0, 0}, 5};
  auto frame = [&] {
    device.BeginFrame(kViewport, Color(0.1f, 0.1f, 0.12f, 1));
    device.SetCamera(camera);
    draw(device);
    device.EndFrame();
    if (platform) platform->Present();
  };
  frame();
  bench::AllocationMeter allocations;
  for (auto _ : state) frame();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["batches"] = double(device.Stats().batches);
}

Platform* GlPlatform() { return bench::OffscreenGlPlatform(kViewport, "render benchmark"); }

void BM_NullDevicePolygons(benchmark::State& state) {
  NullRenderDevice device;
  auto shapes = MakeShapes();
  RunFrames(state, device, nullptr, [&](RenderDevice& d) { DrawPolygons(d, shapes); });
}
BENCHMARK(BM_NullDevicePolygons);

void BM_GlDevicePolygons(benchmark::State& state) {
  Platform* platform = GlPlatform();
  if (!platform) return bench::NotRunHere(state, "no GL context can be made");
  auto shapes = MakeShapes();
  RunFrames(state, platform->Renderer(), platform, [&](RenderDevice& d) { DrawPolygons(d, shapes); });
}
BENCHMARK(BM_GlDevicePolygons)->Unit(benchmark::kMillisecond);

void BM_GlDeviceMixedFrame(benchmark::State& state) {
  Platform* platform = GlPlatform();
  if (!platform) return bench::NotRunHere(state, "no GL context can be made");
  auto shapes = MakeShapes();
  RunFrames(state, platform->Renderer(), platform, [&](RenderDevice& d) { DrawMixed(d, shapes); });
}
BENCHMARK(BM_GlDeviceMixedFrame)->Unit(benchmark::kMillisecond);

}  // namespace
