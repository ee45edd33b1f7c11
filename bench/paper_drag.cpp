// One whole drag frame as the world steps it: the pointer event (the handle's drag: smoothing,
// wedge, drag limit), the eased drawn offset with its visual solve (the handle set's refresh),
// the held handle's late step and the sheet's late step with its mesh update; for a held corner
// and a held edge on sheets of 16 and 32 points with 4 and 8 folds. And one release with its
// commit (snap, drag limit, gameplay solve, events, the adjust animation's first step).
// Reports visual solves and allocations per frame: a drag frame solves once and, warm, allocates
// nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "engine/ui/pointer_event_data.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_ui.h"

namespace {

using engine::Vector2;

// In the frame step, what the event system and the manager host do for a held handle: a drag
// event at the pointer when it moved (as the pointer input module sends them), then the handle
// set's refresh.
class DragDriver : public engine::Component {
  PF_OBJECT(DragDriver, engine::Component)
 public:
  PaperHandle* handle = nullptr;
  PaperSheetUI* ui = nullptr;
  Vector2 pointer;
  engine::PointerEventData event;

 protected:
  void Update() override {
    const bool moved = !m_Sent || pointer != m_Last;
    event.position = pointer;  // no camera: the pointer is given in world units
    event.delta = pointer - m_Last;
    if (handle && moved) handle->OnDrag(event);  // none once let go
    m_Last = pointer;
    m_Sent = true;
    ui->UpdateHandles();
  }

 private:
  Vector2 m_Last;
  bool m_Sent = false;
};

}  // namespace

PF_REGISTER_TYPE(DragDriver, "Bench.DragDriver", engine::Component)

namespace {

// A 40 x 40 sheet whose bottom edge has `notches` notches 2 cells wide and deep, 4 points each:
// 4 + 4 x notches points, every corner square as the grid makes them, with its handle set.
PaperSheet* NotchedSheet(int notches) {
  std::string list = "{m_StartPosition: [0, 0]}";
  for (int j = 0; j < notches; ++j) {
    const int x = 3 + 5 * j;
    list += engine::Format(
        ", {{m_StartPosition: [{0}, 0]}}, {{m_StartPosition: [{0}, 2]}}, {{m_StartPosition: [{1}, 2]}}"
        ", {{m_StartPosition: [{1}, 0]}}",
        x, x + 2);
  }
  list += ", {m_StartPosition: [40, 0]}, {m_StartPosition: [40, 40]}, {m_StartPosition: [0, 40]}";
  const std::string yaml = engine::Format(
      "name: Sheet\ncomponents:\n  - type: Project.PaperSheet\n    m_PaperPoints: [{0}]\n"
      "    m_BoundsRect: {{x: 0, y: 0, width: 40, height: 40}}\n  - type: Project.PaperSheetUI\n",
      list);
  YAML::Node node;
  std::string error;
  engine::GameObject* object = nullptr;
  if (engine::ParseYaml(yaml, "bench", node, error))
    object = engine::InstantiateNode(node, "bench", nullptr, nullptr, error);
  if (!object) {
    engine::Log::Error("paper drag bench: {0}", error);
    return nullptr;
  }
  return object->GetComponent<PaperSheet>();
}

Vector2 Inward(const PaperPoint& p) { return {std::cos(p.internalAngle()), std::sin(p.internalAngle())}; }

struct Bed {
  std::unique_ptr<engine::HeadlessPlatform> platform = engine::CreateHeadlessPlatform();
  std::unique_ptr<engine::FrameDriver> driver;
  PaperSheet* sheet = nullptr;
  PaperSheetUI* ui = nullptr;

  // The held corner is point 0, (0, 0); the held edge the top one, from (40, 40) to (0, 40).
  int heldCorner = 0;
  int heldEdge = 0;

  // folds convex corners spread along the bottom (the notches' outer corners, the bottom right
  // and, with 8 on 16 points, the held corner too), committed 1 cell deep.
  bool Build(int points, int folds) {
    engine::Log::SetConsoleEnabled(false);
    std::string error;
    if (!platform->Open(engine::WindowSettings{}, error)) return false;
    driver = std::make_unique<engine::FrameDriver>(*platform);
    const int notches = (points - 4) / 4;
    sheet = NotchedSheet(notches);
    if (!sheet) return false;
    ui = sheet->gameObject()->GetComponent<PaperSheetUI>();
    driver->Step(1.0f / 60);  // the handle set starts: handles made
    heldEdge = points - 2;
    std::vector<int> candidates;
    for (int n = 0; n < notches; ++n) candidates.insert(candidates.end(), {1 + 4 * n, 4 + 4 * n});
    candidates.push_back(points - 3);
    candidates.push_back(0);
    for (int f = 0; f < folds; ++f) {
      PaperPoint* p = sheet->GetPointAt(candidates[size_t(f * int(candidates.size()) / folds)]);
      const Vector2 o = Inward(*p) * 1.4142f;
      p->SetVisualPositionOffset(o);
      p->SetGameplayPositionOffset({int(std::lround(o.x)), int(std::lround(o.y))});
    }
    ui->RestoreStates();
    driver->Step(1.0f / 60);
    return true;
  }
  ~Bed() {
    if (driver) driver->Shutdown();
  }
};

// How the pointer moves once the sweeps are done: on along the sweep, held still, or let go
// (an idle frame of the same sheet, the peer of a drag held still).
enum class Hold { Sweep, Still, Idle };

void DragFrame(benchmark::State& state, bool edge, bool meshes = true, Hold hold = Hold::Sweep) {
  const int points = int(state.range(0)), folds = int(state.range(1));
  Bed bed;
  if (!bed.Build(points, folds)) {
    state.SkipWithError("the sheet could not be made");
    return;
  }
  // Without its mesh objects the sheet's late step skips the mesh update: what is left is the
  // paper model's own share of the frame.
  if (!meshes) engine::Destroy(bed.sheet->frontPolygonMesh()->gameObject());
  // Held: the bottom-left corner or the top edge.
  PaperHandle* handle = edge ? static_cast<PaperHandle*>(bed.ui->GetHandleEdgeByIndex(bed.heldEdge))
                             : bed.ui->GetHandleCornerByIndex(bed.heldCorner);
  const Vector2 start = handle->handlePosition();
  handle->Grab(start);
  const float angle = handle->foldAngle();
  const Vector2 along(std::cos(angle), std::sin(angle));
  auto* drag = engine::GameObject::Create("Drag")->AddComponent<DragDriver>();
  drag->handle = handle;
  drag->ui = bed.ui;
  float step = 0;
  auto frame = [&] {
    step = step > 40 ? 0 : step + 1;
    drag->pointer = start + along * (0.2f * step);
    bed.driver->Step(1.0f / 60);
  };
  for (int i = 0; i < 3 * 42; ++i) frame();  // three sweeps: every list reaches its largest size
  PaperSheetCollisions* c = bed.sheet->collisions();
  if (hold == Hold::Idle) {
    handle->Release();
    drag->handle = nullptr;
  }
  auto still = [&] { bed.driver->Step(1.0f / 60); };
  // Held still, the drawn fold eases onto the pointer for a few seconds before it settles.
  if (hold != Hold::Sweep)
    for (int i = 0; i < 600; ++i) still();
  const uint64_t solves = c->visualSolveCount;
  bench::AllocationMeter allocations;
  if (hold == Hold::Sweep)
    for (auto _ : state) frame();
  else
    for (auto _ : state) still();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  const double n = double(state.iterations());
  state.counters["solves/frame"] = benchmark::Counter(double(c->visualSolveCount - solves) / n);
  if (hold != Hold::Idle) handle->Release();
}

void BM_DragFrameCorner(benchmark::State& state) { DragFrame(state, false); }
void BM_DragFrameEdge(benchmark::State& state) { DragFrame(state, true); }
void BM_DragFrameCornerWithoutMeshes(benchmark::State& state) { DragFrame(state, false, false); }
void BM_DragFrameEdgeWithoutMeshes(benchmark::State& state) { DragFrame(state, true, false); }
void BM_DragHeldStill(benchmark::State& state) { DragFrame(state, false, true, Hold::Still); }
void BM_IdleFrame(benchmark::State& state) { DragFrame(state, false, true, Hold::Idle); }

// One release: the snap with its drag limit, the commit into the point, the gameplay solve and
// the events, and the adjust animation's first step (which reaches the target with the default
// curve). Each iteration grabs again first, outside the timing.
void BM_ReleaseWithCommit(benchmark::State& state) {
  const int points = int(state.range(0)), folds = int(state.range(1));
  Bed bed;
  if (!bed.Build(points, folds)) {
    state.SkipWithError("the sheet could not be made");
    return;
  }
  PaperHandle* handle = bed.ui->GetHandleCornerByIndex(bed.heldCorner);
  const Vector2 start = handle->startPosition();
  const float angle = handle->foldAngle();
  const Vector2 along(std::cos(angle), std::sin(angle));
  float step = 0;
  uint64_t allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    step = step > 6 ? 0 : step + 1;
    handle->Grab(handle->handlePosition());
    handle->UpdateGrabPointer(start + along * (4.0f + step), true);
    const uint64_t before = bench::AllocationCount();
    state.ResumeTiming();
    handle->Release();
    allocations += bench::AllocationCount() - before;
  }
  // The commit may allocate (the events' records); only the timed release is counted.
  state.counters["allocs/iter"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

BENCHMARK(BM_DragFrameCorner)->ArgsProduct({{16, 32}, {4, 8}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameEdge)->ArgsProduct({{16, 32}, {4, 8}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameCornerWithoutMeshes)->ArgsProduct({{16, 32}, {4, 8}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragFrameEdgeWithoutMeshes)->ArgsProduct({{16, 32}, {4, 8}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragHeldStill)->Args({32, 8})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrame)->Args({32, 8})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReleaseWithCommit)->ArgsProduct({{16, 32}, {4, 8}})->Unit(benchmark::kMicrosecond);

}  // namespace
