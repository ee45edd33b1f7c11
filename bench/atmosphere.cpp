// The demo level's frame in an OpenGL window (SDL's offscreen driver, Mesa's software GL) as the
// game draws it, with the paper pass and the frame's grading: without its atmosphere (the day, no
// rain) and with it (dusk blending into the storm, each sheet drawn through the grade, and full
// rain over both sections). Either way the cameras draw straight into the frame: the grade costs
// one look-up a pixel of paper, no pass of its own. The two should cost within a tenth of each
// other; steady frames allocate nothing.
// Each run also counts what the frames of one more second drew, per frame (occlusion queries around every draw call,
// and the areas of blits and clears), in window screens: "screens" is the fragments drawn plus the pixels blitted,
// "clearScreens" the pixels cleared. range(1) 0 draws the frame offscreen and copies it to the window, as the device
// did before it drew into the window directly; range(2) 0 draws every side picture of a fresh render again, as the
// sheets did before they kept the pictures whose content did not change.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "engine/render/color_grading.h"
#include "engine/render/gl_render_device.h"
#include "engine/runtime/particle_system.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/timeline/playable_director.h"
#include "game/render/enviroment_mood.h"
#include "game/render/paper_material.h"
#include "game/render/paper_render_feature.h"
#include "game/render/weather.h"

namespace {

using bench::ShippedGame;

constexpr int kRainFrames = 90;  // enough for the drops to fill the view
// Frames whose fragments are counted: a second of play, over which the sheets that are not in
// the active section render at their capped rate.
constexpr int kCountedFrames = 60;

// range(0): bits of what is on: 1 the mood's grade, 2 the rain (0 neither, 3 both as in the demo).
void BM_DemoFrameWithAtmosphere(benchmark::State& state) {
  ShippedGame game(true);
  if (!game.unavailable().empty()) return bench::NotRunHere(state, game.unavailable());
  if (!game.error().empty() || !game.ReachDemo()) return state.SkipWithError(game.error().c_str());
  PaperRenderFeature paper;
  paper.Create(engine::SceneRenderer::Get().Pipeline());
  engine::FrameGrading grading(engine::SceneRenderer::Get().Pipeline());
  // The demo's own timeline would move the moods on with time: held, the moods are set here.
  std::vector<engine::PlayableDirector*> directors;
  engine::World::Get().FindObjectsOfType(directors);
  for (engine::PlayableDirector* d : directors) d->Pause();
  EnviromentMoodController* moods = EnviromentMoodController::FindLevelController();
  GlobalWeather* weather = GlobalWeather::Instance();
  if (!moods || !weather) return state.SkipWithError("the demo has no mood controller or weather");
  const bool mood = (state.range(0) & 1) != 0, rain = (state.range(0) & 2) != 0;
  auto* gl = dynamic_cast<engine::GlRenderDevice*>(&game.platform().Renderer());
  if (!gl) return state.SkipWithError("the window draws without OpenGL");
  gl->SetDrawDirectly(state.range(1) != 0);
  struct KeptPictures {
    bool before = PaperRenderTextures::s_RenderOnlyChanged;
    ~KeptPictures() { PaperRenderTextures::s_RenderOnlyChanged = before; }
  } kept;
  PaperRenderTextures::s_RenderOnlyChanged = state.range(2) != 0;
  if (mood)
    moods->SetMood(EnviromentMood("Dusk"), EnviromentMood("Storm"), 0.4f);
  else
    moods->SetMood(EnviromentMood("Default"));
  weather->rain = rain ? 1.0f : 0.0f;
  for (int i = 0; i < kRainFrames; ++i) game.Frame();
  PaperMaterialController* controller = PaperMaterialController::Registered();
  std::vector<PaperMaterialModifier*> modifiers;
  engine::World::Get().FindObjectsOfType(modifiers);
  const bool graded = !modifiers.empty() &&
                      std::all_of(modifiers.begin(), modifiers.end(), [](auto* m) { return m->Grade()->Active(); });
  if (!controller || mood != graded || grading.sceneBuffer())
    return state.SkipWithError("the grade is not as set, or the frame is drawn through a buffer");
  bench::AllocationMeter allocations;
  for (auto _ : state) game.Frame();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  gl->CountFragments(true);
  engine::GlRenderDevice::FragmentCounts counts;
  for (int i = 0; i < kCountedFrames; ++i) {
    game.Frame();
    counts.drawn += gl->LastFrameFragments().drawn;
    counts.blitted += gl->LastFrameFragments().blitted;
    counts.cleared += gl->LastFrameFragments().cleared;
  }
  gl->CountFragments(false);
  const engine::Vector2Int size = gl->FrameSize();
  const double screens = double(size.x) * double(size.y) * kCountedFrames;
  state.counters["screens"] = double(counts.drawn + counts.blitted) / screens;
  state.counters["clearScreens"] = double(counts.cleared) / screens;
  if (!game.error().empty()) state.SkipWithError(game.error().c_str());
}
BENCHMARK(BM_DemoFrameWithAtmosphere)
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"atmosphere", "direct", "kept"})
    ->Args({0, 0, 1})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 1, 1})
    ->Args({2, 1, 1})
    ->Args({3, 1, 0})
    ->Args({3, 1, 1});

}  // namespace
