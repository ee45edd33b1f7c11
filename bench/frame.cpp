// One frame of 1,000 objects with 5 components each (frame step + late step), alone and with one
// event raised per component. Steady-state frames must allocate nothing.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/base/event.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"

namespace {

using namespace engine;

// Handlers listen on a per-component event so each raise calls one handler, not 5,000.
class Speaker : public Component {
  PF_OBJECT(Speaker, Component)
 public:
  static inline bool s_RaiseEvents = false;
  engine::Event<int> said;
  int heard = 0;

 protected:
  void Awake() override {
    said.Add([this](int v) { heard += v; }, this);
  }
  void Update() override {
    if (s_RaiseEvents) said.Raise(1);
  }
};
PF_REGISTER_TYPE(Speaker, "Bench.Speaker", Component)

void BuildWorld() {
  Log::SetConsoleEnabled(false);
  for (int i = 0; i < 1000; ++i) {
    GameObject* o = GameObject::Create("Object");
    for (int c = 0; c < 5; ++c) o->AddComponent<Speaker>();
  }
  World::Get().RunPendingStarts();
}

void StepFrame() {
  World& w = World::Get();
  w.RunPendingStarts();
  w.RunUpdates();
  w.RunLateUpdates();
  w.RunDeferredDestroys();
}

void RunFrames(benchmark::State& state, bool events) {
  BuildWorld();
  Speaker::s_RaiseEvents = events;
  for (int i = 0; i < 3; ++i) StepFrame();  // warm up: every list at its steady size
  bench::AllocationMeter allocations;
  for (auto _ : state) StepFrame();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["components"] = 5000;
  World::Get().Shutdown();
}

void BM_Frame1000x5(benchmark::State& state) { RunFrames(state, false); }
void BM_Frame1000x5WithEvents(benchmark::State& state) { RunFrames(state, true); }

BENCHMARK(BM_Frame1000x5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame1000x5WithEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
