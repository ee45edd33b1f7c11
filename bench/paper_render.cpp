// One frame of the paper pass in the shipped demo level, its first sheet folded at its four
// corners (four flaps, four shadows): the scene drawn on the null device and on OpenGL (llvmpipe
// in an offscreen window), with every sheet rendering its sides fresh or every sheet drawn from its
// cached copies. The level's frame is not stepped between draws: the figure is the draw alone,
// most of it the paper pass. Steady frames must allocate nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "engine/runtime/scene_renderer.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/render/paper_render_feature.h"

namespace {

using bench::ShippedGame;

// Folds each of the sheet's first four points two cells towards the sheet's centre.
bool FoldFourCorners(PaperSheet& sheet) {
  const MathUtils::SimpleRectInt& r = sheet.boundsRect();
  const float cx = float(r.xMin + r.xMax) * 0.5f, cy = float(r.yMin + r.yMax) * 0.5f;
  for (int i = 0; i < 4; ++i) {
    PaperPoint* point = sheet.GetPointAt(i);
    if (!point) return false;
    const engine::Vector2Int p = point->startPosition();
    const engine::Vector2Int offset(float(p.x) < cx ? 2 : -2, float(p.y) < cy ? 2 : -2);
    point->SetVisualPositionOffset(engine::Vector2(offset));
    point->SetGameplayPositionOffset(offset);
  }
  sheet.UpdateVisualColliders(false);
  sheet.UpdateGameplayColliders();
  return true;
}

// range(0): 0 the null device, 1 OpenGL; range(1): 1 every sheet fresh, 0 every sheet cached.
void BM_PaperPassFrame(benchmark::State& state) {
  ShippedGame game(state.range(0) != 0);
  if (!game.unavailable().empty()) return bench::NotRunHere(state, game.unavailable());
  PaperRenderFeature feature;
  feature.Create(engine::SceneRenderer::Get().Pipeline());
  if (!game.error().empty() || !game.ReachDemo()) return state.SkipWithError(game.error().c_str());
  LevelManager& levels = *GlobalManagers::levelManager();
  std::vector<PaperSheet*> sheets;
  for (int i = 0; i < levels.sections().count(); ++i)
    if (PaperSheet* sheet = levels.sections().GetByIndex(i)->paperSheet()) sheets.push_back(sheet);
  if (sheets.empty() || !FoldFourCorners(*sheets[0])) return state.SkipWithError("the demo level has no sheet to fold");
  for (int i = 0; i < 4; ++i) game.Frame();
  const PolygonComplexMesh* back = sheets[0]->backPolygonMesh();
  if (!back || back->renderSubmeshCount() != 4) return state.SkipWithError("the demo sheet did not fold four times");
  // No frame budget: a sheet renders fresh only when forced.
  GlobalManagers::paperManager()->SetRenderSettings(0, true, 1, 30);
  const bool fresh = state.range(1) != 0;
  engine::Platform& platform = game.platform();
  auto draw = [&] {
    if (fresh)
      for (PaperSheet* sheet : sheets) sheet->ForceRender();
    engine::SceneRenderer::Get().Render(platform.Renderer(), platform.RenderSize());
  };
  // Every texture and list made once.
  for (int i = 0; i < 3; ++i) draw();
  bench::AllocationMeter allocations;
  for (auto _ : state) draw();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["sheets"] = double(sheets.size());
  if (!game.error().empty()) state.SkipWithError(game.error().c_str());
}
BENCHMARK(BM_PaperPassFrame)->Unit(benchmark::kMicrosecond)->ArgNames({"gl", "fresh"})->ArgsProduct({{0, 1}, {1, 0}});

}  // namespace
