// One gameplay frame of the shipped demo level, headless, with the player walking back and forth
// between two nodes of section A and 50 test actors standing on section B: the manager host's
// frame step (input, player manager and camera, the player's path step) and the late steps (the
// map's moves and rebuilds, the animation controller). Then the same walks asked for as a player
// asks, by scripted mouse clicks on the two nodes through the input manager: click frames and walk
// frames alike. Steady frames must allocate nothing.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "bench/shipped_game.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/actors/static_actor.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_links.h"

namespace {

using bench::ShippedGame;
using engine::Vector2Int;

constexpr int kTestActors = 50;
// Two nodes of section A with a walkable way between them (round the river's bend).
constexpr Vector2Int kWalkEnds[2] = {{-4, -4}, {3, -4}};

// 50 actors on section B's lower half, one a cell.
void PlaceTestActors() {
  for (int i = 0; i < kTestActors; ++i) {
    engine::GameObject* o = engine::GameObject::Create("Bench Actor");
    MapTransform* m = o->AddComponent<MapTransform>();
    m->SetMapPosition(MapPosition({5 + i % 10, -5 + i / 10}, WorldSide::Paper));
    o->AddComponent<StaticActor>();
  }
}

// Walking on: a new target at the other end whenever the character stands still.
void KeepWalking(PlayerActor& player, int& end) {
  if (player.isMovingToTargetPosition()) return;
  end = 1 - end;
  player.SetTargetPosition(kWalkEnds[end]);
}

// The demo level reached and its character, or null with the benchmark skipped.
PlayerActor* DemoPlayer(benchmark::State& state, ShippedGame& game) {
  if (!game.unavailable().empty()) {
    bench::NotRunHere(state, game.unavailable());
    return nullptr;
  }
  if (!game.error().empty() || !game.ReachDemo()) {
    state.SkipWithError(game.error().c_str());
    return nullptr;
  }
  PlayerManager* players = GlobalManagers::playerManager();
  PlayerActor* player = players ? players->playerActor() : nullptr;
  if (!player) state.SkipWithError("the demo level has no player");
  return player;
}

void BM_PlayerWalkingFrame(benchmark::State& state) {
  ShippedGame game(false);
  PlayerActor* player = DemoPlayer(state, game);
  if (!player) return;
  PlaceTestActors();
  int end = 0;
  // One walk each way first, so every list has grown to its size.
  for (int i = 0; i < 600; ++i) {
    KeepWalking(*player, end);
    game.Frame();
  }
  int walked = 0;
  // Each walk's end is an info line (one formatted string per walk, not per frame): the timed
  // frames keep warnings and errors only.
  const engine::LogLevel level = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Warning);
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    KeepWalking(*player, end);
    game.Frame();
    walked += player->visualVelocity() > 0 ? 1 : 0;
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  engine::Log::SetLevel(level);
  state.counters["walking"] = benchmark::Counter(double(walked), benchmark::Counter::kAvgIterations);
  if (!game.error().empty()) state.SkipWithError(game.error().c_str());
}
BENCHMARK(BM_PlayerWalkingFrame)->Unit(benchmark::kMicrosecond);

// Where the player camera shows a node of the paper, in screen pixels.
engine::Vector2 NodeOnScreen(Vector2Int node) {
  engine::Camera* camera = PaperLinks::PlayerCamera();
  const engine::Vector3 world = MapUtils::GetWorldNodePosition(engine::Vector2(node), WorldSide::Paper, nullptr);
  return camera ? engine::CameraWorldToScreen(*camera, {world.x, world.y}) : engine::Vector2();
}

// A click on the other end whenever the character stands still. The script holds one click at a
// time (cleared, its list keeps its room), so scripting it allocates nothing once warm.
void ClickWhenStill(engine::ScriptedInput& script, PlayerActor& player, int& end) {
  if (player.isMovingToTargetPosition() || !script.Finished()) return;
  end = 1 - end;
  const uint64_t frame = engine::Time::frameCount() + 1;
  script.Clear();
  script.MouseMove(frame, NodeOnScreen(kWalkEnds[end])).MouseDown(frame + 1).MouseUp(frame + 2);
}

void BM_PlayerClickWalkFrame(benchmark::State& state) {
  ShippedGame game(false);
  PlayerActor* player = DemoPlayer(state, game);
  if (!player) return;
  engine::ScriptedInput script;
  game.driver().SetScriptedInput(&script);
  script.MousePresent(engine::Time::frameCount() + 1, true);
  int end = 0, walks = 0, walked = 0;
  for (int i = 0; i < 600; ++i) {
    ClickWhenStill(script, *player, end);
    game.Frame();
  }
  const engine::LogLevel level = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Warning);
  bench::AllocationMeter allocations;
  for (auto _ : state) {
    const bool still = !player->isMovingToTargetPosition() && script.Finished();
    ClickWhenStill(script, *player, end);
    walks += still ? 1 : 0;
    game.Frame();
    walked += player->visualVelocity() > 0 ? 1 : 0;
  }
  allocations.Report(state, bench::Heap::MustNotAllocate);
  engine::Log::SetLevel(level);
  game.driver().SetScriptedInput(nullptr);
  state.counters["clicks"] = double(walks);
  state.counters["walking"] = benchmark::Counter(double(walked), benchmark::Counter::kAvgIterations);
  if (!game.error().empty()) state.SkipWithError(game.error().c_str());
}
BENCHMARK(BM_PlayerClickWalkFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
