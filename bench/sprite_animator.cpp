// 200 sprite animators stepped one frame each, the way a level full of characters runs: their
// parameters written, walk and idle traded every half second (so transitions are taken and
// triggers used up), clip events fired into a component that takes them. Must not allocate.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/animation/sprite_animator.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"

namespace {

using namespace engine;

// Receives the walk clip's events, so the benchmark also covers the cost of delivering them. The
// method is declared under the name "Step", which must match the event name in kController's
// WalkDown state.
class StepCounter : public Component {
  PF_OBJECT(StepCounter, Component)
 public:
  int steps = 0;
  void Step() { ++steps; }
  static void DeclareFields(Fields<StepCounter>& f) { f.Method("Step", &StepCounter::Step); }
};
PF_REGISTER_TYPE(StepCounter, "Bench.StepCounter", Component)

const char* kController = R"(
spriteSheet: Bench/Walker.sheet
parameters:
  - {name: Walking, type: Bool}
  - {name: Down, type: Bool}
  - {name: RotateMulti, type: Float, default: 1}
  - {name: Wave, type: Trigger}
states:
  - {name: IdleDown, frames: [f0, f1], frameRate: 2}
  - name: WalkDown
    frames: [f2, f3, f4, f5]
    frameRate: 8
    speedParameter: RotateMulti
    events: [{name: Step, frame: 1}, {name: Step, frame: 3}]
  - {name: Wave, frames: [f6, f7, f6, f7], frameRate: 8, loop: false}
transitions:
  - {from: Any, to: Wave, conditions: [{parameter: Wave, mode: Trigger}]}
  - {from: IdleDown, to: WalkDown, conditions: [{parameter: Walking, mode: True}, {parameter: Down, mode: True}]}
  - {from: WalkDown, to: IdleDown, conditions: [{parameter: Walking, mode: False}]}
  - {from: Wave, to: IdleDown, exitTime: 1}
)";

void BM_Advance200Animators(benchmark::State& state) {
  World::Get().CreateScene("Bench");
  // One row of eight 8x8 cells at four bytes per pixel; the loop below names them f0 to f7, the
  // frame names the controller's states use.
  auto sheet = SpriteSheet::FromPixels("Walker", std::vector<uint8_t>(64 * 8 * 4, 255), 64, 8, 8);
  std::string error;
  for (int i = 0; i < 8; ++i) {
    std::string name = "f";
    name += std::to_string(i);
    sheet->AddSprite(name, RectInt(i * 8, 0, 8, 8), {0.5f, 0}, error);
  }
  RenderAssets::Get().AddSpriteSheet("Bench/Walker.sheet", std::move(sheet));
  auto controller = SpriteAnimatorController::Parse(kController, "Walker.animator", error);
  if (!controller) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<SpriteAnimator*> animators;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 200; ++i) {
    std::string name = "Walker ";
    name += std::to_string(i);
    GameObject* o = GameObject::Create(name);
    o->AddComponent<SpriteRenderer>();
    o->AddComponent<StepCounter>();
    auto* a = o->AddComponent<SpriteAnimator>();
    // The animator is handed a raw pointer while this function keeps ownership, so the controller
    // has to outlive all 200 objects.
    a->SetController(controller.get());
    // Set once and left true, so Walking alone decides when IdleDown gives way to WalkDown.
    a->SetBool("Down", true);
    objects.push_back(o);
    animators.push_back(a);
  }
  // Hashed once here so that the stepped code passes ints rather than parameter names.
  const int walking = SpriteAnimator::StringToHash("Walking");
  const int rotate = SpriteAnimator::StringToHash("RotateMulti");
  const int wave = SpriteAnimator::StringToHash("Wave");
  uint64_t frame = 0;
  auto step = [&] {
    ++frame;
    for (size_t i = 0; i < animators.size(); ++i) {
      SpriteAnimator* a = animators[i];
      // Adding i staggers the animators, so they don't all change state on the same step. Animator
      // 0 walks up to frame 29 and stops at frame 30 (30 / 30 = 1, odd), while animator 29 already
      // stops at frame 1.
      a->SetBool(walking, ((frame + i) / 30) % 2 == 0);
      a->SetFloat(rotate, 1.0f + float(i % 3) * 0.25f);
      // With 200 animators and a period of 240, at most one is triggered per step: animator 0 at
      // frame 240, animator 199 at frame 41.
      if ((frame + i) % 240 == 0) a->SetTrigger(wave);
      a->Advance(1.0f / 60);
    }
  };
  // 300 steps exceed the 240-step trigger period, so even animator 0, triggered last at frame 240,
  // has 60 steps left for its half-second Wave clip.
  for (int i = 0; i < 300; ++i) step();  // every animator has been through each state
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(animators.front()->currentSprite());
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["animators"] = double(animators.size());
  // Destroyed before the function returns, while the controller they point to still exists.
  for (GameObject* o : objects) DestroyImmediate(o);
}
BENCHMARK(BM_Advance200Animators);

}  // namespace
