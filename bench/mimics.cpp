// The mimics of a fold that carries 20 actors: one section of 20 x 20 cells whose top-right corner
// is folded by (-10, -10), its flap the triangle (10, 10), (20, 10), (10, 20), and 20 actors standing
// on the flap, each with a picture and a sprite. One step of the mimics controller (the visibility
// tests, each pool's copies decided and placed, every copier run) once the pools are warm: a front
// and a back copy each. The step with the flap moving (a drag frame: the fold's line moves, every
// back copy is placed again) is timed too. The level is played for real: a host and a level loaded
// through the level manager.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/alloc_counter.h"
#include "bench/bench_run.h"
#include "bench/level_folder.h"
#include "bench/played_level.h"
#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/actors/static_actor.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/render/mimic_object.h"
#include "game/render/mimic_reference.h"
#include "game/render/mimics_controller.h"

namespace fs = std::filesystem;
using engine::Format;

namespace {

constexpr int kSize = 20;
constexpr int kActors = 20;
const engine::Sprite kCell{"cell", {0, 0, 100, 100}, {0.5f, 0.5f}, 100, nullptr};

struct Level : bench::PlayedLevel {
  PaperSheet* sheet = nullptr;
  MimicReference* references[kActors] = {};

  bool Start() {
    root = fs::temp_directory_path() / ("pf_bench_mimics_" + std::to_string(::getpid()));
    fs::remove_all(root);
    bench::WriteLevelFolderBase(root, "Bench", PF_BENCH_DATA_DIR);
    bench::WriteFile(
        root, "Scenes/Bench.scene",
        Format("objects:\n  - name: Bench_S0\n    components:\n      - type: Project.LevelSectionReference\n"
               "        m_SceneReference: Scenes/Bench_S0\n"
               "    children:\n      - name: Paper\n        components:\n          - type: Project.PaperSheet\n"
               "            m_PaperPoints: [{{m_StartPosition: [{0}, {0}]}}, {{m_StartPosition: [0, {0}]}}, "
               "{{m_StartPosition: [0, 0]}}, {{m_StartPosition: [{0}, 0]}}]\n"
               "            m_BoundsRect: {{x: 0, y: 0, width: {0}, height: {0}}}\n",
               kSize));
    bench::WriteFile(root, "Levels/Bench.asset",
                     "type: Project.LevelReference\nm_Level: 1\nm_SceneReference: Scenes/Bench\n"
                     "m_SceneDependencies:\n  - m_SceneReference: Scenes/Bench_S0\n");
    bench::WriteFile(root, "Scenes/Bench_S0.scene",
                     std::string(bench::kSectionSceneHead) + bench::SectionSideHead(0) + bench::SectionSideHead(1));

    if (!Play("Bench") || !MimicsController::instance()) return false;
    LevelManager* levels = GlobalManagers::levelManager();
    sheet = levels->GetActiveSection()->paperSheet();
    if (!sheet) return false;
    Fold(10);
    // Twenty actors on the cells wholly on the flap, row by row from its corner (10, 10).
    engine::Vector2Int node(10, 10);
    for (int i = 0; i < kActors; ++i, ++node.x) {
      if (node.x + node.y > 28) node = {10, node.y + 1};
      engine::GameObject* o = engine::GameObject::Create(Format("Actor {0}", i));
      o->SetActive(false);
      o->AddComponent<MapTransform>()->SetMapPosition({node, WorldSide::Paper});
      o->AddComponent<StaticActor>()->SetGUIDString(Format("Bench/Actor{0}", i));
      auto* reference = o->AddComponent<MimicReference>();
      reference->mimicOnlyVisible = false;
      engine::GameObject* picture = engine::GameObject::Create("Picture", &o->transform());
      auto* mesh = picture->AddComponent<engine::MeshRenderer>();
      mesh->points = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
      mesh->PrepareForRender();
      engine::GameObject* sprite = engine::GameObject::Create("Sprite", &o->transform());
      sprite->transform().localPosition = {0.5f, 0.5f, 0};
      sprite->AddComponent<engine::SpriteRenderer>()->SetSprite(&kCell);
      o->SetActive(true);
      references[i] = reference;
    }
    for (int i = 0; i < 10; ++i) driver->Step(0.016f);
    return true;
  }

  // The top-right corner's visual fold by (-d, -d).
  void Fold(float d) {
    sheet->GetPointAt(0)->SetVisualPositionOffset({-d, -d});
    sheet->UpdateVisualColliders(true);
  }
};

// Made on first use, and shut down by main while the thread's scratch lists still exist (the
// sheet's mesh, dirty from the folds, is generated on the way out).
std::unique_ptr<Level> s_Level;
bool s_LevelTried = false;

Level* TheLevel() {
  if (!s_LevelTried) {
    s_LevelTried = true;
    engine::Log::SetConsoleEnabled(false);
    s_Level = std::make_unique<Level>();
    if (!s_Level->Start()) s_Level.reset();
  }
  return s_Level.get();
}

// The copies the step keeps: a front and a back one per actor.
void CountCopies(benchmark::State& state, const Level& level) {
  int copies = 0;
  for (const MimicReference* r : level.references)
    if (const MimicObjectPool* pool = MimicsController::instance()->PoolOf(r)) copies += pool->currentActorCount();
  state.counters["copies"] = double(copies);
  if (copies != 2 * kActors) state.SkipWithError("the fold does not carry every actor");
}

void BM_MimicStep(benchmark::State& state) {
  Level* level = TheLevel();
  if (!level) return state.SkipWithError("the bench level did not load");
  MimicsController& mimics = *MimicsController::instance();
  mimics.MimicStep(0.016f);
  bench::AllocationMeter allocations;
  for (auto _ : state) mimics.MimicStep(0.016f);
  allocations.Report(state, bench::Heap::MustNotAllocate);
  CountCopies(state, *level);
}
BENCHMARK(BM_MimicStep)->Unit(benchmark::kMicrosecond);

// The flap moving a little each frame, as a drag does: the fold's solve and the step.
void BM_MimicStepWhileDragging(benchmark::State& state) {
  Level* level = TheLevel();
  if (!level) return state.SkipWithError("the bench level did not load");
  MimicsController& mimics = *MimicsController::instance();
  int frame = 0;
  auto one = [&] {
    level->Fold(10 + 0.05f * float(frame++ % 8));
    mimics.MimicStep(0.016f);
  };
  for (int i = 0; i < 8; ++i) one();
  bench::AllocationMeter allocations;
  for (auto _ : state) one();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  level->Fold(10);
  mimics.MimicStep(0.016f);
  CountCopies(state, *level);
}
BENCHMARK(BM_MimicStepWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int result = bench::RunBenchmarks(argc, argv);
  s_Level.reset();
  return result;
}
