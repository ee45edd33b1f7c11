// The render pipeline over a scene of 10,000 sprites of one sheet (a third of them outside the
// view): cull, sort and draw per frame through the null device and, where a GL context can be
// made (SDL's offscreen driver needs no display), through the OpenGL device; and a render-texture
// round trip (draw into it, blit it to the frame, read it back). Steady-state frames must not
// allocate.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bench/alloc_counter.h"
#include "bench/render_platform.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/render/null_render_device.h"
#include "engine/runtime/builtin_components.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/sdl_platform.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace {

using namespace engine;

constexpr int kSprites = 10000;
constexpr Vector2Int kViewport{640, 360};

// A 64 x 64 sheet of sixteen 16 x 16 cells in different colours, made here.
const SpriteSheet* Sheet() {
  static const SpriteSheet* s_Sheet = [] {
    std::vector<uint8_t> rgba(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
        const int cell = (y / 16) * 4 + x / 16;
        p[0] = uint8_t(cell * 16), p[1] = uint8_t(255 - cell * 16), p[2] = uint8_t((x ^ y) & 0xff), p[3] = 255;
      }
    auto sheet = SpriteSheet::FromPixels("Bench", std::move(rgba), 64, 64, 16);
    std::string error;
    for (int c = 0; c < 16; ++c)
      sheet->AddSprite("cell" + std::to_string(c), RectInt((c % 4) * 16, (c / 4) * 16, 16, 16), {0.5f, 0.5f}, error);
    return RenderAssets::Get().AddSpriteSheet("Bench/Sheet.sheet", std::move(sheet));
  }();
  return s_Sheet;
}

// Sprites over 30 x 15 world units around a camera that sees 17.8 x 10: about half are culled.
void BuildScene() {
  Log::SetConsoleEnabled(false);
  Sheet();
  GameObject* cam = GameObject::Create("Camera");
  cam->AddComponent<Camera>()->orthographicSize = 5;
  for (int i = 0; i < kSprites; ++i) {
    GameObject* o = GameObject::Create("Sprite");
    o->transform().localPosition = {float(i % 100) * 0.3f - 15.0f, float(i / 100) * 0.15f - 7.5f, 0};
    auto* s = o->AddComponent<SpriteRenderer>();
    s->spriteSheet = "Bench/Sheet.sheet";
    s->spriteName = "cell" + std::to_string(i % 16);
    s->sortingOrder = (i * 7919) % 50;  // a shuffled order: the sort has work to do
  }
  World::Get().RunPendingStarts();
}

void RunFrames(benchmark::State& state, RenderDevice& device, Platform* platform) {
  BuildScene();
  auto frame = [&] {
    SceneRenderer::Get().Render(device, kViewport);
    if (platform) platform->Present();
  };
  for (int i = 0; i < 3; ++i) frame();  // warm up: lists, textures, driver caches
  bench::AllocationMeter allocations;
  for (auto _ : state) frame();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["drawn"] = double(device.Stats().triangleCalls);
  state.counters["culled in"] = double(SceneRenderer::Get().Pipeline().LastCulledCount(0));
  state.counters["batches"] = double(device.Stats().batches);
  World::Get().Shutdown();
}

Platform* GlPlatform() { return bench::OffscreenGlPlatform(kViewport, "render pipeline benchmark"); }

void BM_NullPipeline10kSprites(benchmark::State& state) {
  NullRenderDevice device;
  RunFrames(state, device, nullptr);
}
BENCHMARK(BM_NullPipeline10kSprites)->Unit(benchmark::kMillisecond);

void BM_GlPipeline10kSprites(benchmark::State& state) {
  Platform* platform = GlPlatform();
  if (!platform) return bench::NotRunHere(state, "no GL context can be made here");
  RunFrames(state, platform->Renderer(), platform);
}
BENCHMARK(BM_GlPipeline10kSprites)->Unit(benchmark::kMillisecond);

// 1,000 static concave polygon renderers (L-shapes and stars) in the scene: their triangles are
// cut once and reused, so a frame costs the transform and the draw, not the ear clipper.
void BM_NullPipeline1kStaticPolygons(benchmark::State& state) {
  Log::SetConsoleEnabled(false);
  NullRenderDevice device;
  GameObject::Create("Camera")->AddComponent<Camera>()->orthographicSize = 5;
  for (int i = 0; i < 1000; ++i) {
    GameObject* o = GameObject::Create("Polygon");
    o->transform().localPosition = {float(i % 40) * 0.4f - 8.0f, float(i / 40) * 0.36f - 4.5f, 0};
    auto* p = o->AddComponent<PolygonRenderer>();
    if (i % 2 == 0) {
      p->points = {{0, 0}, {0.3f, 0}, {0.3f, 0.1f}, {0.1f, 0.1f}, {0.1f, 0.15f}, {0, 0.15f}};
    } else {
      for (int k = 0; k < 10; ++k) {
        const float r = k % 2 == 0 ? 0.17f : 0.07f, a = float(k) * 2 * Mathf::kPi / 10;
        p->points.push_back({r * std::cos(a), r * std::sin(a)});
      }
    }
  }
  World::Get().RunPendingStarts();
  for (int i = 0; i < 3; ++i) SceneRenderer::Get().Render(device, kViewport);
  bench::AllocationMeter allocations;
  for (auto _ : state) SceneRenderer::Get().Render(device, kViewport);
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["polygons"] = double(device.Stats().polygonCalls);
  World::Get().Shutdown();
}
BENCHMARK(BM_NullPipeline1kStaticPolygons)->Unit(benchmark::kMicrosecond);

// Draw a 256 x 256 texture full of polygons, blit it to the frame and read it back.
void RoundTrip(benchmark::State& state, RenderDevice& device) {
  RenderTexture texture(device, {256, 256}, "RoundTrip");
  std::vector<uint8_t> pixels;
  const Vector2 square[] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  auto frame = [&] {
    device.BeginFrame(kViewport, Color::black());
    device.SetCamera({{0, 0}, 5});
    device.SetRenderTarget(&texture);
    device.Clear(ClearFlags::All, Color::white());
    for (int i = 0; i < 100; ++i) device.DrawPolygon(square, Color(float(i) / 100.0f, 0.2f, 0.4f, 1));
    device.SetRenderTarget(nullptr);
    device.Blit(texture, nullptr);
    device.EndFrame();
    texture.ReadPixels(pixels);
  };
  frame();
  bench::AllocationMeter allocations;
  for (auto _ : state) frame();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.SetBytesProcessed(int64_t(state.iterations()) * 256 * 256 * 4);
}

void BM_NullRenderTextureRoundTrip(benchmark::State& state) {
  NullRenderDevice device;
  RoundTrip(state, device);
}
BENCHMARK(BM_NullRenderTextureRoundTrip);

void BM_GlRenderTextureRoundTrip(benchmark::State& state) {
  Platform* platform = GlPlatform();
  if (!platform) return bench::NotRunHere(state, "no GL context can be made here");
  RoundTrip(state, platform->Renderer());
}
BENCHMARK(BM_GlRenderTextureRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
