// The polygon triangulators side by side with two established peers, the GLU tessellator and
// CGAL's constrained Delaunay triangulation (both used only here, never by the game), on the
// same random simple polygons of 8 to 256 points, convex and concave; the paper mesh (inside,
// border band) of outlines of 16 to 512 points beside GLU filling the same outline, whose time
// per point must stay flat; then the paper mesh of a sheet with four folds, as one frame of a drag
// rebuilds it. After the runs a table gives each method's time as a multiple of the faster peer's,
// and one the paper mesh's time per point. Allocations are reported per call: the
// working lists come from the pools, so a warm triangulation makes none.
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "bench/bench_run.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "game/geometry/convex_triangulation.h"
#include "game/geometry/delaunay_triangulation.h"
#include "game/geometry/ear_clipping_triangulation.h"
#include "game/geometry/edge_intersection_triangulation.h"
#include "game/geometry/geometry_utils.h"
#include "game/geometry/paper_mesh_gen.h"
#include "game/geometry/polygon_mesh_definition.h"
#include "game/geometry/splitting_triangulation.h"
#include "game/paper/paper_mesh_definition.h"
#include "game/paper/paper_sheet.h"

namespace {

using engine::Vector2;
using Path = std::vector<PolylinePoint>;

const int kSizes[] = {8, 16, 32, 64, 256};
constexpr int kPolygonsPerSet = 16;

// Random simple polygons: corners at sorted random angles round the centre, all on one circle
// (convex) or at random radii (concave, star-shaped, so always simple).
const std::vector<Path>& Polygons(bool concave, int n) {
  static std::map<std::pair<bool, int>, std::vector<Path>> s_Sets;
  auto& set = s_Sets[{concave, n}];
  if (!set.empty()) return set;
  std::mt19937 random(uint32_t(n * 2 + (concave ? 1 : 0)));
  std::uniform_real_distribution<float> unit(0, 1);
  for (int k = 0; k < kPolygonsPerSet; ++k) {
    std::vector<float> angles;
    // Spread by jitter within equal sectors: no two corners meet, every sector is used.
    for (int i = 0; i < n; ++i)
      angles.push_back(2 * engine::Mathf::kPi * (float(i) + 0.1f + 0.8f * unit(random)) / float(n));
    Path path;
    for (float a : angles) {
      float r = concave ? 4 + 6 * unit(random) : 10;
      path.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    set.push_back(std::move(path));
  }
  return set;
}

// ---- The game's triangulators ---------------------------------------------------------------------

using Method = std::function<size_t(const Path&)>;

std::vector<PolygonVertex>& Vertices(size_t n) {
  static std::vector<PolygonVertex> s_Vertices;
  if (s_Vertices.size() != n) {
    s_Vertices.clear();
    for (int i = 0; i < int(n); ++i) s_Vertices.emplace_back(i);
  }
  return s_Vertices;
}

std::vector<PolygonTriangle>& Out() {
  static std::vector<PolygonTriangle> s_Out;
  s_Out.clear();
  return s_Out;
}

size_t FastConvex(const Path& p) {
  auto& out = Out();
  ConvexTriangulation::TriangulatePoints(Vertices(p.size()), out, false);
  return out.size();
}
size_t EarClipping(const Path& p) {
  auto& out = Out();
  EarClippingTriangulation::TriangulatePolygon(p, Vertices(p.size()), out, false);
  return out.size();
}
size_t Splitting(const Path& p) {
  auto& out = Out();
  SplittingTriangulation::TriangulatePolygon(p, Vertices(p.size()), {}, out, false);
  return out.size();
}
size_t EdgeIntersection(const Path& p) {
  auto& out = Out();
  EdgeIntersectionTriangulation::TriangulatePolygon(p, Vertices(p.size()), out, false);
  return out.size();
}
size_t FlippingEdges(const Path& p) {
  auto& out = Out();
  FlippingEdgesTriangulation::TriangulatePolygon(p, Vertices(p.size()), {}, out, false);
  return out.size();
}
size_t ConstrainedDelaunay(const Path& p) {
  auto& out = Out();
  ConstrainedDelaunayTriangulation::TriangulatePolygon(p, Vertices(p.size()), {}, out, false);
  return out.size();
}

// ---- Peers ------------------------------------------------------------------------------------

// The GLU tessellator, asked for plain triangles (an edge-flag callback rules out fans and strips).
struct GluPeer {
  GLUtesselator* tess = gluNewTess();
  std::vector<GLdouble> coords;
  size_t vertices = 0;

  GluPeer() {
    using Callback = void (*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, Callback(+[](GLenum, void*) {}));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA,
                    Callback(+[](void*, void* self) { ++static_cast<GluPeer*>(self)->vertices; }));
    gluTessCallback(tess, GLU_TESS_END_DATA, Callback(+[](void*) {}));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, Callback(+[](GLboolean, void*) {}));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess, 0, 0, 1);
  }
  ~GluPeer() { gluDeleteTess(tess); }

  size_t Run(const Path& p) {
    coords.resize(p.size() * 3);
    vertices = 0;
    gluTessBeginPolygon(tess, this);
    gluTessBeginContour(tess);
    for (size_t i = 0; i < p.size(); ++i) {
      coords[i * 3] = p[i].position.x;
      coords[i * 3 + 1] = p[i].position.y;
      coords[i * 3 + 2] = 0;
      gluTessVertex(tess, &coords[i * 3], &coords[i * 3]);
    }
    gluTessEndContour(tess);
    gluTessEndPolygon(tess);
    return vertices / 3;
  }
};

size_t Glu(const Path& p) {
  static GluPeer s_Peer;
  return s_Peer.Run(p);
}

// CGAL: the polygon's edges inserted as constraints, then the faces inside marked by a walk
// from the infinite face across constrained edges (the usual way to keep only the polygon).
using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, CGAL::Triangulation_face_base_with_info_2<int, K>>;
using Tds = CGAL::Triangulation_data_structure_2<CGAL::Triangulation_vertex_base_2<K>, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

size_t Cgal(const Path& p) {
  Cdt cdt;
  std::vector<K::Point_2> points;
  points.reserve(p.size());
  for (const PolylinePoint& q : p) points.emplace_back(q.position.x, q.position.y);
  cdt.insert_constraint(points.begin(), points.end(), true);
  for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info() = -1;
  std::vector<Cdt::Face_handle> frontier{cdt.infinite_face()};
  cdt.infinite_face()->info() = 0;
  size_t inside = 0;
  while (!frontier.empty()) {
    Cdt::Face_handle f = frontier.back();
    frontier.pop_back();
    for (int i = 0; i < 3; ++i) {
      Cdt::Face_handle n = f->neighbor(i);
      if (n->info() != -1) continue;
      n->info() = cdt.is_constrained({f, i}) ? f->info() + 1 : f->info();
      inside += n->info() % 2 == 1;
      frontier.push_back(n);
    }
  }
  return inside;
}

struct Entry {
  const char* name;
  Method run;
  bool concaveToo;  // the fan triangulates only convex polygons
  bool peer;
};

const Entry kEntries[] = {
    {"FastConvex", FastConvex, false, false},
    {"EarClipping", EarClipping, true, false},
    {"Splitting", Splitting, true, false},
    {"EdgeIntersection", EdgeIntersection, true, false},
    {"FlippingEdges", FlippingEdges, true, false},
    {"ConstrainedDelaunay", ConstrainedDelaunay, true, false},
    {"GLU", Glu, true, true},
    {"CGAL", Cgal, true, true},
};

void Triangulate(benchmark::State& state, const Entry& entry, bool concave, int n) {
  const std::vector<Path>& set = Polygons(concave, n);
  for (const Path& p : set) benchmark::DoNotOptimize(entry.run(p));  // warm the pools
  size_t i = 0, triangles = 0;
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    triangles += entry.run(set[i]);
    if (++i == set.size()) i = 0;
  }
  // The peers allocate as they please; ours promise not to after warm-up.
  allocations.Report(state, entry.peer ? bench::Heap::MayAllocate : bench::Heap::MustNotAllocate);
  state.counters["triangles/call"] = double(triangles) / double(state.iterations());
}

// ---- The paper mesh by outline size --------------------------------------------------------------

const int kMeshSizes[] = {16, 32, 64, 128, 256, 512};

// The outline's internal path: the points drawn toward the centre, which keeps a star-shaped
// outline's inset inside it.
const Path& Inset(const Path& outer) {
  static std::map<const Path*, Path> s_Insets;
  Path& inner = s_Insets[&outer];
  if (inner.empty())
    for (const PolylinePoint& p : outer) inner.emplace_back(p.position.x * 0.9f, p.position.y * 0.9f);
  return inner;
}

void PaperMeshBySize(benchmark::State& state, bool concave, int n, bool peer) {
  const std::vector<Path>& set = Polygons(concave, n);
  PolygonMeshDefinition mesh;
  auto one = [&](const Path& outer) {
    if (peer) return Glu(outer);
    mesh.Clear();
    PaperMeshGen::GenerateMesh(mesh, outer, Inset(outer), 0);
    return mesh.triangles(0).size() / 3;
  };
  for (const Path& p : set) benchmark::DoNotOptimize(one(p));
  size_t i = 0, triangles = 0;
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    triangles += one(set[i]);
    if (++i == set.size()) i = 0;
  }
  allocations.Report(state, peer ? bench::Heap::MayAllocate : bench::Heap::MustNotAllocate);
  state.counters["triangles/call"] = double(triangles) / double(state.iterations());
  state.counters["per point"] =
      benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string MeshName(bool peer, bool concave, int n) {
  return engine::Format("PaperMesh/{0}/{1}/{2}", peer ? "GLU" : "PaperMeshGen", concave ? "concave" : "convex", n);
}

// ---- The paper mesh of one drag frame -----------------------------------------------------------

PaperSheet* FoldedSquare() {
  std::string yaml =
      "name: Sheet\ncomponents:\n  - type: Project.PaperSheet\n    m_PaperPoints: [{m_StartPosition: [5, 5]}, "
      "{m_StartPosition: [-5, 5]}, {m_StartPosition: [-5, -5]}, {m_StartPosition: [5, -5]}]\n"
      "    m_BoundsRect: {x: -5, y: -5, width: 10, height: 10}\n";
  YAML::Node node;
  std::string error;
  engine::GameObject* object = nullptr;
  if (engine::ParseYaml(yaml, "bench", node, error))
    object = engine::InstantiateNode(node, "bench", nullptr, nullptr, error);
  return object ? object->GetComponent<PaperSheet>() : nullptr;
}

// Every corner folded in, moving a little each frame so the meshes are always dirty.
void Wiggle(PaperSheet& sheet, int frame) {
  const float d = 2 + 0.01f * float(frame % 16);
  const Vector2 offsets[] = {{-d, -d}, {d, -d}, {d, d}, {-d, d}};
  for (int i = 0; i < 4; ++i) sheet.GetPointAt(i)->SetVisualPositionOffset(offsets[i]);
}

// The geometry alone: folds found, front, back and shadow outlines, each triangulated into one
// mesh definition and written into a mesh.
void BM_PaperMeshGeometryFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  PaperSheet* sheet = FoldedSquare();
  if (!sheet) return state.SkipWithError("no sheet");
  PaperMeshDefinition& d = *sheet->meshDefinition();
  PolygonMeshDefinition front, back, shadows;
  MeshData frontMesh, backMesh, shadowMesh;
  std::vector<PolylinePoint> outer, inner;
  int frame = 0;
  auto one = [&] {
    Wiggle(*sheet, frame++);
    d.Update();
    front.Clear();
    d.EdgesToPolylinePointsInto(d.contourEdges(), d.contourFolds(), outer);
    d.EdgesToPolylinePointsInto(d.internalEdges(), d.internalFolds(), inner);
    PaperMeshGen::GenerateMesh(front, outer, inner, 0);
    back.Clear();
    shadows.Clear();
    for (int f = 0; f < d.foldsCount(); ++f) {
      d.FoldToPolylinePointsInto(d.contourEdges(), d.contourFolds(), f, {}, false, outer);
      d.FoldToPolylinePointsInto(d.internalEdges(), d.internalFolds(), f, {}, false, inner);
      PaperMeshGen::GenerateMesh(back, outer, inner, back.vertexCount());
      d.GetContourFoldShadowPointsInto(f, 0.4f, outer);
      d.GetInternalFoldShadowPointsInto(f, inner);
      PaperMeshGen::GenerateMesh(shadows, outer, inner, shadows.vertexCount());
    }
    front.AssignToMesh(frontMesh);
    back.AssignToMesh(backMesh);
    shadows.AssignToMesh(shadowMesh);
  };
  for (int i = 0; i < 32; ++i) one();
  bench::AllocationMeter allocations;
  for (auto _ : state) one();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  state.counters["folds"] = d.foldsCount();
  engine::World::Get().Shutdown();
}
BENCHMARK(BM_PaperMeshGeometryFrame);

// The same through the sheet, as a frame of the game runs it: the visual solve, the sheet's
// mesh rebuild (its outline queries return new lists) and the meshes regenerated before render.
void BM_PaperMeshSheetFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  PaperSheet* sheet = FoldedSquare();
  if (!sheet) return state.SkipWithError("no sheet");
  engine::World& world = engine::World::Get();
  int frame = 0;
  auto one = [&] {
    Wiggle(*sheet, frame++);
    world.RunPendingStarts();
    world.RunUpdates();
    world.RunLateUpdates();
    world.RunPreRenders();
  };
  for (int i = 0; i < 32; ++i) one();
  bench::AllocationMeter allocations;
  for (auto _ : state) one();
  allocations.Report(state, bench::Heap::MustNotAllocate);
  world.Shutdown();
}
BENCHMARK(BM_PaperMeshSheetFrame);

// ---- The ratio table ----------------------------------------------------------------------------

// Time per call of each run, by name, in nanoseconds.
using RunTimes = std::map<std::string, double>;

std::string Name(const Entry& e, bool concave, int n) {
  return engine::Format("Triangulate/{0}/{1}/{2}", e.name, concave ? "concave" : "convex", n);
}

void PrintRatios(const RunTimes& times) {
  std::printf("\nTime per polygon as a multiple of the faster peer (GLU or CGAL); peer times in microseconds\n");
  std::printf("%-14s", "polygons");
  for (const Entry& e : kEntries)
    if (!e.peer) std::printf(" %12.12s", e.name);
  std::printf(" %10s %10s\n", "GLU us", "CGAL us");
  for (bool concave : {false, true})
    for (int n : kSizes) {
      auto time = [&](const Entry& e) {
        auto it = times.find(Name(e, concave, n));
        return it == times.end() ? -1.0 : it->second;
      };
      double glu = time(kEntries[6]), cgal = time(kEntries[7]);
      double peer = std::min(glu > 0 ? glu : 1e300, cgal > 0 ? cgal : 1e300);
      std::printf("%-8s %5d", concave ? "concave" : "convex", n);
      for (const Entry& e : kEntries) {
        if (e.peer) continue;
        double t = time(e);
        if (t < 0)
          std::printf(" %12s", "-");
        else
          std::printf(" %11.2fx", t / peer);
      }
      std::printf(" %10.2f %10.2f\n", glu / 1e3, cgal / 1e3);
    }
  std::printf("\nPaper mesh time per outline point in nanoseconds (GLU filling the outline beside it)\n");
  for (bool concave : {false, true}) {
    double lo = 1e300, hi = 0;
    for (int n : kMeshSizes) {
      auto time = [&](bool peer) {
        auto it = times.find(MeshName(peer, concave, n));
        return it == times.end() ? -1.0 : it->second / double(n);
      };
      const double ours = time(false), glu = time(true);
      if (ours > 0) lo = std::min(lo, ours), hi = std::max(hi, ours);
      std::printf("%-8s %5d %10.1f %10.1f %8.2fx\n", concave ? "concave" : "convex", n, ours, glu,
                  glu > 0 ? ours / glu : 0.0);
    }
    if (hi > 0) std::printf("%-8s largest / smallest per point: %.2f\n", concave ? "concave" : "convex", hi / lo);
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetConsoleEnabled(false);
  for (const Entry& e : kEntries)
    for (bool concave : {false, true}) {
      if (concave && !e.concaveToo) continue;
      for (int n : kSizes)
        benchmark::RegisterBenchmark(Name(e, concave, n).c_str(), [&e, concave, n](benchmark::State& s) {
          Triangulate(s, e, concave, n);
        })->Unit(benchmark::kMicrosecond);
    }
  for (bool peer : {false, true})
    for (bool concave : {false, true})
      for (int n : kMeshSizes)
        benchmark::RegisterBenchmark(MeshName(peer, concave, n).c_str(), [peer, concave, n](benchmark::State& s) {
          PaperMeshBySize(s, concave, n, peer);
        })->Unit(benchmark::kMicrosecond);
  RunTimes times;
  const int result = bench::RunBenchmarks(argc, argv, [&times](const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    if (run.run_type == Run::RT_Iteration && !run.error_occurred)
      times[run.benchmark_name()] = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond ? 1e3 : 1);
  });
  PrintRatios(times);
  return result;
}
