// One frame of the paper pass for 1, 4 and 9 sheets in view, each sheet folded at its four corners
// (four flaps, four shadows), on the null device and on OpenGL (llvmpipe in an offscreen window),
// with every sheet rendering its sides fresh or every sheet drawn from its cached copies. The
// level is played for real (a host, a level of nine sections of 10 x 10 cells in a 3 x 3 grid,
// each side with a ground and a few shapes on the section's bit, loaded through the level
// manager); the camera is placed over the first 1, 2 x 2 or 3 x 3 sheets. The level's frame is not
// stepped between draws: the figure is the scene's draw, most of it the paper pass. Steady frames
// must allocate nothing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/level_folder.h"
#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/application.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/platform.h"
#include "engine/runtime/platform_display.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/render/paper_render_feature.h"

namespace fs = std::filesystem;
using engine::Format;

namespace {

constexpr int kSections = 9;
constexpr int kSize = 10;
// Sheets lie 20 cells apart across and 12 up, so a camera over a block of them sees no other.
constexpr int kStepX = 20;
constexpr int kStepY = 12;

std::string Square(const std::string& name, float x0, float y0, float x1, float y1, const char* color, int order,
                   uint32_t bit) {
  return Format(
      "      - name: {0}\n        components:\n          - type: Engine.MeshRenderer\n"
      "            m_Points: [[{1}, {2}], [{3}, {2}], [{3}, {4}], [{1}, {4}]]\n            m_Color: {5}\n"
      "            m_SortingOrder: {6}\n            m_RenderingLayerMask: {7}\n",
      name, x0, y0, x1, y1, color, order, bit);
}

// A side's scenery about its centre: the ground and five shapes.
std::string Scenery(int side, uint32_t bit) {
  const char* ground = side == 0 ? "[0.93, 0.89, 0.78, 1]" : "[0.55, 0.7, 0.5, 1]";
  std::string out = Square("Ground", -5, -5, 5, 5, ground, -10, bit);
  for (int k = 0; k < 5; ++k) {
    const float x = -4.0f + 1.8f * float(k), y = -3.5f + 1.5f * float((k * 3) % 5);
    out += Square(Format("Shape {0}", k), x, y, x + 1.2f, y + 1.2f, "[0.36, 0.6, 0.78, 1]", k, bit);
  }
  return out;
}

// The level, played headless or in an OpenGL window.
struct Level {
  fs::path root;
  std::unique_ptr<engine::Platform> platform;
  std::unique_ptr<engine::PlatformDisplay> display;
  std::unique_ptr<engine::FrameDriver> driver;
  std::unique_ptr<engine::YamlSceneSource> scenes;
  PaperRenderFeature feature;
  std::vector<PaperSheet*> sheets;
  engine::Ref<engine::Camera> camera;
  std::string problem;  // why it could not start
  bool unavailable = false;

  explicit Level(bool gl) {
    root = fs::temp_directory_path() / ("pf_bench_paper_" + std::to_string(::getpid()));
    fs::remove_all(root);
    if (!Start(gl) && problem.empty()) problem = "the bench level did not load";
  }

  bool Start(bool gl) {
    bench::WriteLevelFolderBase(root, "Bench", PF_BENCH_DATA_DIR);
    std::string main = "objects:\n";
    std::string asset =
        "type: Project.LevelReference\nm_Level: 1\nm_SceneReference: Scenes/Bench\nm_SceneDependencies:\n";
    for (int i = 0; i < kSections; ++i) {
      const int x = (i % 3) * kStepX, y = (i / 3) * kStepY;
      main += Format(
          "  - name: Bench_S{0}\n    components:\n      - type: Project.LevelSectionReference\n"
          "        m_SceneReference: Scenes/Bench_S{0}\n"
          "    children:\n      - name: Paper\n        components:\n          - type: Project.PaperSheet\n"
          "            m_PaperPoints: [{{m_StartPosition: [{4}, {5}]}}, {{m_StartPosition: [{1}, {5}]}}, "
          "{{m_StartPosition: [{1}, {2}]}}, {{m_StartPosition: [{4}, {2}]}}]\n"
          "            m_BoundsRect: {{x: {1}, y: {2}, width: {3}, height: {3}}}\n",
          i, x, y, kSize, x + kSize, y + kSize);
      asset += Format("  - m_SceneReference: Scenes/Bench_S{0}\n", i);
      std::string section = bench::kSectionSceneHead;
      for (int side = 0; side < 2; ++side)
        section += bench::SectionSideHead(side) + "      - type: Project.PaperSideRenderer\n    children:\n" +
                   Scenery(side, 1u << i);
      bench::WriteFile(root, Format("Scenes/Bench_S{0}.scene", i), section);
    }
    bench::WriteFile(root, "Scenes/Bench.scene", main);
    bench::WriteFile(root, "Levels/Bench.asset", asset);

    std::string error;
    if (!engine::AssetDatabase::Get().Init(root.string(), error) || !engine::AssetCatalogue::Get().Init(error)) {
      problem = error;
      return false;
    }
    engine::Application::SetDataPath(PF_BENCH_DATA_DIR);  // the shipped shaders
    if (gl) {
      setenv("SDL_VIDEODRIVER", "offscreen", 0);
      platform = engine::CreateSdlPlatform();
    } else {
      platform = engine::CreateHeadlessPlatform();
    }
    if (!platform->Open(engine::WindowSettings{}, error)) {
      problem = "no window can be opened: " + error;
      unavailable = true;
      return false;
    }
    display = std::make_unique<engine::PlatformDisplay>(*platform);
    engine::Screen::SetDisplay(display.get());
    driver = std::make_unique<engine::FrameDriver>(*platform);
    scenes = std::make_unique<engine::YamlSceneSource>(root.string());
    engine::World::Get().SetSceneSource(scenes.get());
    if (!engine::World::Get().LoadScene("Scenes/Start")) return false;
    GlobalManagers::CreateInstance();
    feature.Create(engine::SceneRenderer::Get().Pipeline());
    LevelManager* levels = GlobalManagers::levelManager();
    if (!levels || !levels->ChangeLevel(levels->GetLevelReferenceByName("Bench"))) return false;
    bool loaded = false;
    for (int i = 0; i < 400 && !loaded; ++i) {
      driver->Step(0.05f);
      loaded = levels->isInGameplayLevel() && !levels->isLoadingScene() && !levels->isPreparingLevelScene() &&
               levels->GetActiveSection();
    }
    if (!loaded) return false;
    for (int i = 0; i < levels->sections().count(); ++i)
      if (PaperSheet* sheet = levels->sections().GetByIndex(i)->paperSheet()) sheets.push_back(sheet);
    if (int(sheets.size()) != kSections) return false;
    for (PaperSheet* sheet : sheets)
      if (!FoldFourCorners(*sheet)) {
        problem = "a sheet did not fold four times";
        return false;
      }
    for (int i = 0; i < 4; ++i) driver->Step(0.016f);
    for (PaperSheet* sheet : sheets)
      if (!sheet->backPolygonMesh() || sheet->backPolygonMesh()->renderSubmeshCount() != 4) {
        problem = "a sheet did not fold four times";
        return false;
      }
    camera = engine::Ref<engine::Camera>(engine::GameObject::Create("Bench Camera")->AddComponent<engine::Camera>());
    // No frame budget and caching on: a sheet renders fresh only when forced.
    GlobalManagers::paperManager()->SetRenderSettings(0, true, 1, 30);
    return true;
  }

  // Folds each of the sheet's four points two cells towards its centre.
  static bool FoldFourCorners(PaperSheet& sheet) {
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

  // The camera over the first sheet, the first 2 x 2 or all 3 x 3.
  void LookAt(int count) {
    const int side = count >= 9 ? 3 : count >= 4 ? 2 : 1;
    const float w = float((side - 1) * kStepX + kSize), h = float((side - 1) * kStepY + kSize);
    if (!camera) return;
    camera->transform().localPosition = engine::Vector3(w * 0.5f, h * 0.5f, -10);
    camera->orthographicSize = h * 0.5f + 0.5f;
  }

  void Draw() { engine::SceneRenderer::Get().Render(platform->Renderer(), platform->RenderSize()); }

  ~Level() {
    feature.Dispose();
    if (driver) driver->Shutdown();
    driver.reset();
    engine::World::Get().SetSceneSource(nullptr);
    engine::Screen::SetDisplay(nullptr);
    if (platform) platform->Close();
    engine::AssetCatalogue::Get().Clear();
    engine::AssetDatabase::Get().Clear();
    engine::Time::Reset();
    fs::remove_all(root);
  }
};

// One level at a time (the world is one): made again when the device changes. It goes at exit
// before the engine's singletons do (the handler is registered after they were made).
std::unique_ptr<Level> s_Level;
bool s_Gl = false;

Level* TheLevel(bool gl) {
  if (!s_Level || s_Gl != gl) {
    s_Level.reset();
    engine::Log::SetConsoleEnabled(std::getenv("PF_BENCH_LOG") != nullptr);
    s_Level = std::make_unique<Level>(gl);
    s_Gl = gl;
    static const bool s_Registered = [] { return std::atexit([] { s_Level.reset(); }) == 0; }();
    (void)s_Registered;
  }
  return s_Level.get();
}

// range(0): 0 the null device, 1 OpenGL; range(1): 1 every sheet fresh, 0 every sheet cached;
// range(2): sheets in view.
void BM_PaperPassFrame(benchmark::State& state) {
  Level* level = TheLevel(state.range(0) != 0);
  if (level->unavailable) return bench::NotRunHere(state, level->problem);
  if (!level->problem.empty()) return state.SkipWithError(level->problem.c_str());
  const int count = int(state.range(2));
  const bool fresh = state.range(1) != 0;
  level->LookAt(count);
  auto draw = [&] {
    if (fresh)
      for (PaperSheet* sheet : level->sheets) sheet->ForceRender();
    level->Draw();
  };
  // Every texture and list made once for this view.
  for (int i = 0; i < 3; ++i) draw();
  const size_t culled = level->feature.pass().paperSheets().size();
  bench::AllocationMeter allocations;
  for (auto _ : state) draw();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["sheets"] = double(culled);
  if (int(culled) != count) state.SkipWithError("the camera does not see the sheets it should");
}
BENCHMARK(BM_PaperPassFrame)
    ->Unit(benchmark::kMicrosecond)
    ->ArgNames({"gl", "fresh", "sheets"})
    ->ArgsProduct({{0, 1}, {1, 0}, {1, 4, 9}});

}  // namespace
