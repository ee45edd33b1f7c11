/*
 * Draws the developer windows over the game and gathers what they show. In each LateUpdate it
 * follows the current game flow controller, adds or removes the ImGui pass as Shown decides,
 * records the frame in a ring and refreshes the frame-rate texts. The pass calls back into Build,
 * which asks Shown again, notes the visible windows in m_LastWindows and draws them. The text and
 * line methods only return strings and need no ImGui frame, while the Build methods do. Draw calls
 * travel the other way: Build reads the count from the device and a later LateUpdate stores it in
 * the ring.
 */
#include "game/ui/debug_overlays.h"

#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/render/render_device.h"
#include "engine/runtime/application.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/imgui_overlay.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_manager.h"
#include "game/actors/game_actor.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/scene_object_utils.h"
#include "game/host/game_manager.h"
#include "game/host/platform_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/game_flow_controller.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/ui/debug_settings_ui_screen.h"

PF_REGISTER_TYPE(DebugOverlays, "Project.DebugOverlays", engine::Component)

namespace {

constexpr float kTextChange = 0.0005f;  // seconds: smaller changes leave the frame-rate texts

// A true answer also shows that the game manager exists. Shown relies on this when it reads `game`
// after the call without a null test, so the null check here must stay.
bool DebugMode() {
  const GameManager* game = GlobalManagers::gameManager();
  return game && game->debugMode();
}

bool DebugText() {
  const GameManager* game = GlobalManagers::gameManager();
  return game && game->debugMode() && game->showDebugText();
}

// As with DebugMode, true means that the level manager exists, and Shown uses `levels` after it on
// that strength.
bool InGameplay() {
  const LevelManager* levels = GlobalManagers::levelManager();
  return levels && levels->isInGameplayLevel();
}

const char* Bool(bool b) { return b ? "True" : "False"; }

const char* SideName(WorldSide side) {
  switch (side) {
    case WorldSide::Front: return "Front";
    case WorldSide::Back: return "Back";
    case WorldSide::Paper: return "Paper";
  }
  return "?";
}

// Red at 0, yellow at a half, green at 1.
engine::Color Gradient(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // Red and green swap roles at the middle, where both halves give (1, 1, 0.1): 0.25 gives (1,
  // 0.5, 0.1) and 0.75 gives (0.5, 1, 0.1).
  return t < 0.5f ? engine::Color(1, t * 2, 0.1f, 1) : engine::Color(2 - t * 2, 1, 0.1f, 1);
}

ImVec4 ToImGui(engine::Color c) { return ImVec4(c.r, c.g, c.b, c.a); }

// Unformatted, so a percent sign in an object's or level's name is shown as it is and not read as
// a format.
void Lines(const std::string& text) { ImGui::TextUnformatted(text.c_str(), text.c_str() + text.size()); }

// The process's resident memory and the machine's, in whole MB (0 where they can't be read).
void Memory(long& usedMb, long& totalMb) {
  const long page = sysconf(_SC_PAGESIZE), pages = sysconf(_SC_PHYS_PAGES);
  totalMb = page > 0 && pages > 0 ? long(double(page) * double(pages) / 1048576.0) : 0;
  usedMb = 0;
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  // The second number of statm is the resident size in pages: 25600 pages of 4096 bytes make 100
  // MB. The products are taken in double, so they can't overflow where long is narrow.
  if (statm >> size >> resident) usedMb = long(double(resident) * double(page) / 1048576.0);
}

}  // namespace

// The names stand in the order of the Window values, which index them. A name left out would leave
// a null at the end of the array. ImGui also knows a window by its name, so renaming one loses the
// place and size saved for it.
const char* DebugOverlays::WindowName(Window window) {
  static const char* const kNames[kWindowCount] = {
      "Frame Rate", "Cameras",   "Game Flows", "Highlight",   "Map Under Cursor", "Paper Name", "Arrows",
      "Inspector",  "Map Graph", "Actors",     "Paper Folds", "SDK Test Panel",   "Version"};
  return kNames[int(window)];
}

// The object outlives scene loads, while the flow controller it listens to can change underneath
// it; FollowGameFlows deals with that.
DebugOverlays* DebugOverlays::Create(engine::Scene* scene) {
  engine::GameObject* o = engine::GameObject::Create("[Debug Overlays]", scene);
  engine::DontDestroyOnLoad(o);
  return o->AddComponent<DebugOverlays>();
}

void DebugOverlays::Awake() {
  // The overlay keeps `this` for its callback. It is owned by the component, so the two go
  // together.
  m_Overlay = std::make_unique<engine::ImGuiOverlay>([this] { Build(); });
}

void DebugOverlays::OnEnable() {
  s_Instance = this;
  UpdatePass();
}

void DebugOverlays::UpdatePass() {
  // The pass runs only while some window shows: a player's frame spends nothing on it.
  bool any = false;
  for (int w = 0; w < kWindowCount && !any; ++w) any = Shown(Window(w));
  // m_PassAdded mirrors what the pipeline holds, so the pass is added and removed only on a change
  // and not in each frame.
  if (!m_Overlay || any == m_PassAdded) return;
  if (any)
    engine::SceneRenderer::Get().Pipeline().AddPass(*m_Overlay);
  else
    engine::SceneRenderer::Get().Pipeline().RemovePass(*m_Overlay);
  m_PassAdded = any;
  // Build no longer runs to refresh the list, so it is emptied here and doesn't go on naming
  // windows that have gone.
  if (!any) m_LastWindows.clear();
}

void DebugOverlays::OnDisable() {
  // Cleared only while it still points here: another overlays object enabled in the meantime keeps
  // its place.
  if (s_Instance == this) s_Instance = nullptr;
  // The pipeline was given a reference to the overlay, so the pass has to come out before the
  // component can be destroyed along with it.
  if (m_Overlay && m_PassAdded) engine::SceneRenderer::Get().Pipeline().RemovePass(*m_Overlay);
  m_PassAdded = false;
}

void DebugOverlays::OnDestroy() { m_FlowChanges.Clear(); }

// The one test of visibility, shared by UpdatePass, LateUpdate and Build, so the pass and its
// windows agree. A new window needs a case here as well as a name in WindowName. The frame rate
// and the SDK panel have switches of their own and don't depend on debug mode.
bool DebugOverlays::Shown(Window window) const {
  const GameManager* game = GlobalManagers::gameManager();
  const LevelManager* levels = GlobalManagers::levelManager();
  switch (window) {
    case Window::FrameRate: return game && game->showFPS();
    case Window::Cameras:
    case Window::GameFlow:
    case Window::Highlight: return DebugText();
    case Window::MapUnderCursor: return DebugText() && InGameplay();
    case Window::PaperName:
      // The order of the tests matters: InGameplay comes before the first use of `levels`, which
      // it has shown to exist.
      return DebugText() && InGameplay() && !levels->isLoadingScene() && levels->GetActiveSection();
    case Window::Arrows: return DebugMode() && game->showArrowKeys() && !game->paused();
    case Window::Inspector: return DebugMode() && game->showInspector();
    case Window::MapGraph: return DebugMode() && showMapGraph && InGameplay();
    case Window::Actors: return DebugMode() && showActors;
    case Window::PaperFolds: return DebugMode() && showPaperFolds && InGameplay();
    case Window::SdkPanel: {
      const DebugSdkPanel* panel = DebugSdkPanel::Bound();
      return panel && panel->sdkPanelOpen();
    }
    case Window::Version: return DebugMode() && (!InGameplay() || game->paused());
  }
  return false;
}

// --- Per frame ------------------------------------------------------------------------------------

void DebugOverlays::FollowGameFlows() {
  LevelManager* levels = GlobalManagers::levelManager();
  GameFlowController* flows = levels ? levels->gameFlowController() : nullptr;
  // Without a controller the old history stays as it is. With the same one as before there is
  // nothing to do, so the subscription isn't renewed in each frame.
  if (!flows || flows == m_FlowController.Get()) return;
  // The handler captures the controller as a plain pointer, so the subscription to the previous
  // one is dropped before a new one is made.
  m_FlowChanges.Clear();
  m_FlowController = engine::Ref<engine::Object>(flows);
  // The flow under way when the overlays came: the history starts with it.
  if (flows->currentGameFlow()) m_GameFlowHistory.Push(flows->GetCurrentGameFlowPath());
  m_FlowChanges.Add(flows->onGameFlowChange,
                    [this, flows] { m_GameFlowHistory.Push(flows->GetCurrentGameFlowPath()); });
}

// Newest first: with B, A in the list, pushing C gives C, B, A. Whatever falls beyond kCount is
// cut from the old end.
void DebugOverlays::GameFlowHistory::Push(const std::string& name) {
  names.insert(names.begin(), name);
  if (int(names.size()) > kCount) names.resize(size_t(kCount));
}

void DebugOverlays::LateUpdate() {
  FollowGameFlows();
  UpdatePass();
  // Recorded even while the frame-rate window is hidden, so its graphs already have a past when it
  // is opened. The draw calls are those the last Build read.
  m_Ring.Push(engine::Time::unscaledDeltaTime(), float(m_DrawCalls));
  if (!Shown(Window::FrameRate)) return;
  const GameManager* game = GlobalManagers::gameManager();
  m_Texts.Update(m_Ring, game ? game->frameRate() : 0);
  // The memory is read twice a second or so: it costs a file read.
  if (m_MemoryFrames-- <= 0) {
    // The test above compares before it counts down, so the next 30 frames with the window showing
    // skip the read and the 31st does it again.
    m_MemoryFrames = 30;
    long used = 0, total = 0;
    Memory(used, total);
    m_Texts.systemMemory = engine::Format("System Memory: {0} / {1} MB", used, total);
  }
}

// The texts change only when an average has moved more than half a millisecond from the one last
// shown, which keeps the digits readable: from 16.6 ms, 16.9 leaves them and 17.2 rewrites them.
// Slow drift still adds up, because the comparison is with the shown value and not with the last
// frame's.
void DebugOverlays::FrameRateTexts::Update(const FrameTimeRing& ring, int frameRate) {
  const int r = FrameTimeRing::UsableFrameRate(frameRate);
  const float average = ring.HalfSecondAverage(r), average1 = ring.SlowTenthAverage(r);
  if (std::abs(average - m_LastAverage) > kTextChange) {
    m_LastAverage = average;
    fps = FrameTimeRing::FpsText(average);
    ms = FrameTimeRing::MsText(average);
  }
  if (std::abs(average1 - m_LastAverage1) > kTextChange) {
    m_LastAverage1 = average1;
    slowFps = FrameTimeRing::FpsText(average1);
    slowMs = FrameTimeRing::MsText(average1);
  }
  // The colour rates the slow frames against the target: an average of 1/45 s at a target of 60
  // gives 0.75, between yellow and green. An average of 0 would divide by zero, so it is taken as
  // red.
  color = Gradient(average1 > 0 ? (1 / average1) / float(r) : 0);
}

// --- Texts ------------------------------------------------------------------------------------

std::string DebugOverlays::CamerasText() {
  const engine::Vector2Int size(engine::Screen::width(), engine::Screen::height());
  const float dpi = PlatformManager::GetScreenDPI();
  const GameManager* game = GlobalManagers::gameManager();
  const int refresh = game ? game->resolution().refreshRate : 0;
  std::string text = engine::Format("{0} x {1} : {2} @{3}", size.x, size.y, dpi, refresh);
  const PlayerManager* player = GlobalManagers::playerManager();
  // The aspect and the width cancel out, so the figure equals dpi times the camera's size over the
  // screen height: 96 * 5 / 1080 = 0.44 at 1920 x 1080. A screen with no width or height would
  // divide by zero and gets no such line.
  if (const engine::Camera* camera = player ? player->camera() : nullptr; camera && size.x > 0 && size.y > 0)
    text += engine::Format("\n{0}", dpi * camera->orthographicSize * (float(size.x) / float(size.y)) / float(size.x));
  text += engine::Format("\nTargetFrameRate:{0}, Vsync:{1} ", engine::Screen::targetFrameRate(),
                         engine::Screen::vSyncCount());
  if (const InputManager* input = GlobalManagers::inputManager()) {
    text += engine::Format("\nJ:{0}, M:{1}, T:{2}", Bool(input->isUsingJoystickAsCursor()),
                           Bool(input->isUsingMouseAsCursor()), Bool(input->isUsingTouchAsCursor()));
    text += "\nLast:" + std::string(input->lastCursorModeName()) +
            " Present:" + std::string(InputManager::CursorModeName(input->presentCursorMode()));
  }
  return text;
}

std::string DebugOverlays::HighlightText() {
  const InputManager* input = GlobalManagers::inputManager();
  if (!input) return "?";
  // The first line is the highlighter's priority and path, or "?" when there is none. The second
  // is the selected paper handle's path, and it stays as an empty line when no handle is selected.
  const UIHighlighter* h = input->currentHighlighter();
  std::string text =
      h ? engine::Format("{0}?{1}", h->priority(), SceneObjectUtils::GetHierarchyPath(&h->transform(), false)) : "?";
  text += '\n';
  if (const PaperHandle* handle = input->selectedPaperHandle())
    text += SceneObjectUtils::GetHierarchyPath(&handle->transform(), false);
  return text;
}

std::string DebugOverlays::MapUnderCursorText() {
  const InputManager* input = GlobalManagers::inputManager();
  const MapManager* map = GlobalManagers::mapManager();
  if (!input) return "";
  const engine::Vector2Int p = input->cursorNodePosition();
  std::string text = engine::Format("({0}, {1})", p.x, p.y);
  MapNode* node = nullptr;
  const MapGraph* graph = map ? map->mapGraph() : nullptr;
  // HasNode hands the node back through its second argument, so both the answer and the pointer
  // are tested before use. Where there is no map or no node, the text is the cursor's position
  // alone.
  if (graph && graph->HasNode(p, node) && node) {
    text += engine::Format(" cost {0}{1}{2}", node->cost, node->isClimbable ? " climbable" : "",
                           node->hasActorBlocker ? " actor" : "");
    text += engine::Format("\nFoldIndex {0}", node->foldIndex);
    text += engine::Format("\nWalkable: {0}, fold blocked: {1}", Bool(node->IsMaskWalkable(NodeWalkFlags::Player)),
                           Bool(node->isFoldBlocked));
  }
  return text;
}

std::string DebugOverlays::PaperNameText() {
  const LevelManager* levels = GlobalManagers::levelManager();
  const LevelReference* level = levels ? levels->currentLevel() : nullptr;
  const LevelSectionReference* section = levels ? levels->GetActiveSection() : nullptr;
  // A level "Forest" with the section "Pond" gives "Forest@Pond". A missing side is left empty and
  // the "@" stays.
  return (level ? level->Name() : std::string()) + "@" + (section ? section->gameObject()->Name() : std::string());
}

std::vector<std::string> DebugOverlays::ActorLines() {
  std::vector<std::string> lines;
  const ActorManager* actors = GlobalManagers::actorManager();
  // The manager is tested in the loop's condition, so without one the list comes back empty.
  // BuildActors then shows "No actors".
  for (size_t i = 0; actors && i < actors->actorCount(); ++i) {
    const GameActor* actor = actors->GetActor(i);
    if (!actor) continue;
    std::string line = actor->GetType().shortName + " '" + actor->gameObject()->Name() + "'";
    if (const MapTransform* mt = actor->mapTransform()) {
      const MapPosition& p = mt->mapPosition();
      line += engine::Format(" ({0}, {1}) {2}", p.nodePosition.x, p.nodePosition.y, SideName(p.worldSide));
    }
    if (actor->isCoveredByFold()) line += " covered";
    if (actor->transactionActive()) line += " moving";
    if (!actor->isActiveBySection()) line += " inactive";
    SaveRecords::ActorState state;
    // Fields are added only where the actor has a state to capture. A line can then read: Door
    // 'Gate' (3, 4) Front covered {open=True}.
    if (actor->CaptureState(state)) {
      std::string fields;
      for (const auto& [name, value] : state.fields) {
        std::string v;
        // The last branch takes what is not a bool, an integer or a double to be a string. A
        // further type in the variant needs a branch of its own, or std::get throws
        // std::bad_variant_access.
        if (const bool* b = std::get_if<bool>(&value))
          v = Bool(*b);
        else if (const int64_t* n = std::get_if<int64_t>(&value))
          v = engine::Format("{0}", *n);
        else if (const double* d = std::get_if<double>(&value))
          v = engine::Format("{0}", *d);
        else
          v = std::get<std::string>(value);
        fields += (fields.empty() ? "" : ", ") + name + "=" + v;
      }
      if (!fields.empty()) line += " {" + fields + "}";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> DebugOverlays::PaperFoldLines() {
  std::vector<std::string> lines;
  const LevelManager* levels = GlobalManagers::levelManager();
  for (int s = 0; levels && s < levels->levelSectionReferenceCount(); ++s) {
    const LevelSectionReference* section = levels->GetLevelSectionReferenceByIndex(s);
    const PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    if (!sheet) continue;
    int folded = 0;
    // The count goes by the gameplay offset alone, while the list below also takes points that are
    // held or moved only visually. A point being dragged can so be listed while the count is still
    // 0.
    for (const PaperPoint& p : sheet->paperPoints())
      if (p.gameplayPositionOffset() != engine::Vector2Int(0, 0)) ++folded;
    lines.push_back(engine::Format("{0}: {1} points, {2} folded{3}", section->gameObject()->Name(),
                                   sheet->pointsCount(), folded,
                                   levels->GetActiveSection() == section ? " (active)" : ""));
    // Counts the skipped points too, so the number shown is the point's place in paperPoints: if
    // only the second and fifth have moved, they read #1 and #4.
    int index = 0;
    for (const PaperPoint& p : sheet->paperPoints()) {
      const engine::Vector2Int g = p.gameplayPositionOffset();
      const engine::Vector2 v = p.visualPositionOffset();
      if (g != engine::Vector2Int(0, 0) || v.x != 0 || v.y != 0 || p.isBeingHolded)
        lines.push_back(engine::Format("  #{0} gameplay ({1}, {2}) visual ({3}, {4}){5}", index, g.x, g.y, v.x, v.y,
                                       p.isBeingHolded ? " held" : ""));
      ++index;
    }
  }
  return lines;
}

std::string DebugOverlays::VersionText() { return "v." + engine::Application::version(); }

// Moves the player by one node and keeps the rotation: Up from (3, 4) asks for (3, 5). It makes no
// test of its own of whether the target exists or can be walked on. False means there was no
// player, or one without a map transform.
bool DebugOverlays::PressArrow(engine::Vector2Int direction) {
  const PlayerManager* players = GlobalManagers::playerManager();
  PlayerActor* player = players ? players->playerActor() : nullptr;
  const MapTransform* mt = player ? player->mapTransform() : nullptr;
  if (!mt) return false;
  player->TeleportToPosition(mt->mapPosition().nodePosition + direction, mt->rotationRounded());
  return true;
}

// --- Windows ----------------------------------------------------------------------------------

void DebugOverlays::Build() {
  // Filled anew while the windows are built. BuildDebugText reads the list, so its windows must be
  // noted before it is called.
  m_LastWindows.clear();
  // The overlay may have no device, and then the previous count stands.
  if (engine::ImGuiOverlay* overlay = m_Overlay.get(); overlay && overlay->device()) {
    const engine::RenderStats& s = overlay->device()->Stats();
    m_DrawCalls = s.lineCalls + s.polygonCalls + s.triangleCalls + s.textCalls;
  }
  auto shown = [this](Window w) {
    if (!Shown(w)) return false;
    m_LastWindows.push_back(w);
    return true;
  };
  if (shown(Window::FrameRate)) BuildFrameRate();
  bool anyText = false;
  // The call to shown stands before the "or" so that it runs for each of the five windows. The
  // other way round, the first visible one would cut the rest short; they would be missing from
  // m_LastWindows and BuildDebugText would leave them out.
  for (Window w : {Window::Cameras, Window::GameFlow, Window::Highlight, Window::MapUnderCursor, Window::PaperName})
    anyText = shown(w) || anyText;
  if (anyText) BuildDebugText();
  if (shown(Window::Arrows)) BuildArrows();
  if (shown(Window::Inspector)) BuildInspector();
  if (shown(Window::MapGraph)) BuildMapGraph();
  if (shown(Window::Actors)) BuildActors();
  if (shown(Window::PaperFolds)) BuildPaperFolds();
  if (shown(Window::SdkPanel))
    if (DebugSdkPanel* panel = DebugSdkPanel::Bound()) panel->BuildSdkPanel();
  if (shown(Window::Version)) BuildVersion();
}

void DebugOverlays::BuildFrameRate() {
  const GameManager* game = GlobalManagers::gameManager();
  const int r = FrameTimeRing::UsableFrameRate(game ? game->frameRate() : 0);
  // Under the render-scale label that debug mode shows in the top left corner.
  ImGui::SetNextWindowPos(ImVec2(10, 130), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::Begin(WindowName(Window::FrameRate), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::TextColored(ToImGui(m_Texts.color), "%s  %s", m_Texts.fps.c_str(), m_Texts.ms.c_str());
  ImGui::TextColored(ToImGui(m_Texts.color), "slowest: %s  %s", m_Texts.slowFps.c_str(), m_Texts.slowMs.c_str());
  Lines(m_Texts.systemMemory);
  // Oldest first, the frame just gone at the right; in ms against two frames of the target rate.
  const auto& cpu = m_Ring.cpuTimes();
  // The walk starts at the ring's index and wraps round: in a ring of four with index 2 the slots
  // are read as 2, 3, 0, 1. Seconds become milliseconds on the way.
  for (int i = 0; i < FrameTimeRing::kCount; ++i)
    m_Plot[size_t(i)] = cpu[size_t((m_Ring.index() + i) % FrameTimeRing::kCount)] * 1000;
  // The scale ends at 2000 / 60 = 33.3 ms for a target of 60, so a frame on target reaches half
  // the height.
  ImGui::PlotLines("##cpu", m_Plot.data(), FrameTimeRing::kCount, 0, "frame ms", 0, 2000.0f / float(r),
                   ImVec2(320, 70));
  const auto& calls = m_Ring.renderTimes();
  // One buffer serves both graphs. ImGui reads the values during the call, so they can be
  // overwritten once PlotLines has returned.
  for (int i = 0; i < FrameTimeRing::kCount; ++i)
    m_Plot[size_t(i)] = calls[size_t((m_Ring.index() + i) % FrameTimeRing::kCount)];
  ImGui::PlotHistogram("##calls", m_Plot.data(), FrameTimeRing::kCount, 0, "draw calls", 0, 450, ImVec2(320, 40));
  ImGui::End();
}

void DebugOverlays::BuildDebugText() {
  const ImGuiViewport* view = ImGui::GetMainViewport();
  // Kept in the top right corner as it sizes itself to its lines.
  ImGui::SetNextWindowPos(ImVec2(view->Size.x - 10, 10), ImGuiCond_Always, ImVec2(1, 0));
  ImGui::SetNextWindowBgAlpha(0.6f);
  ImGui::Begin("Debug", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  // Goes by the list Build has just filled, so the sections appear in that order and only if they
  // are visible. The frame-rate window may be in the list as well and falls to the default case,
  // since it draws itself.
  for (Window w : m_LastWindows) {
    switch (w) {
      case Window::Cameras:
        Lines(CamerasText());
        Lines(PaperSheet::GetDebugRTText());
        break;
      case Window::GameFlow:
        ImGui::Separator();
        for (const std::string& flow : m_GameFlowHistory.names) Lines(flow);
        break;
      case Window::Highlight:
        ImGui::Separator();
        Lines(HighlightText());
        break;
      case Window::MapUnderCursor:
        ImGui::Separator();
        Lines(MapUnderCursorText());
        break;
      case Window::PaperName:
        ImGui::Separator();
        Lines(PaperNameText());
        break;
      default: break;
    }
  }
  ImGui::End();
}

void DebugOverlays::BuildArrows() {
  const ImGuiViewport* view = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(10, view->Size.y - 10), ImGuiCond_FirstUseEver, ImVec2(0, 1));
  ImGui::Begin(WindowName(Window::Arrows), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
  const ImVec2 size(44, 32);
  // An empty cell the size of a button puts Up over Down, the middle one of the three below.
  ImGui::Dummy(size);
  ImGui::SameLine();
  if (ImGui::Button("Up", size)) PressArrow({0, 1});
  if (ImGui::Button("Left", size)) PressArrow({-1, 0});
  ImGui::SameLine();
  if (ImGui::Button("Down", size)) PressArrow({0, -1});
  ImGui::SameLine();
  if (ImGui::Button("Right", size)) PressArrow({1, 0});
  ImGui::End();
}

namespace {
void InspectObject(engine::GameObject& object) {
  // The object's address serves as the ID, which keeps siblings of the same name apart, along with
  // their checkboxes that share one label.
  ImGui::PushID(&object);
  const bool open = ImGui::TreeNodeEx(object.Name().c_str(), object.transform().children().empty() ? 0 : 0);
  ImGui::SameLine();
  // This is the object's own switch, not its state in the hierarchy, so a child under an inactive
  // parent still shows its tick.
  bool active = object.activeSelf();
  if (ImGui::Checkbox("##active", &active)) object.SetActive(active);
  // Components and children are visited only in an unfolded branch, which keeps a large scene
  // cheap to list. TreePop is owed only when the node was open.
  if (open) {
    for (const auto& c : object.components()) ImGui::BulletText("%s", c->GetType().shortName.c_str());
    for (engine::Transform* child : object.transform().children())
      if (child->gameObject()) InspectObject(*child->gameObject());
    ImGui::TreePop();
  }
  ImGui::PopID();
}
}  // namespace

void DebugOverlays::BuildInspector() {
  ImGui::SetNextWindowPos(ImVec2(10, 300), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(360, 300), ImGuiCond_FirstUseEver);
  ImGui::Begin(WindowName(Window::Inspector));
  engine::World& world = engine::World::Get();
  for (size_t s = 0; s < world.sceneCount(); ++s) {
    engine::Scene* scene = world.GetSceneAt(s);
    // A folded header skips its scene's objects altogether. A scene without a name is listed as
    // "(persistent)".
    if (!scene || !ImGui::CollapsingHeader((scene->Name().empty() ? "(persistent)" : scene->Name().c_str()))) continue;
    for (engine::GameObject* root : scene->GetRootGameObjects())
      if (root) InspectObject(*root);
  }
  ImGui::End();
}

void DebugOverlays::BuildMapGraph() {
  const MapManager* map = GlobalManagers::mapManager();
  const MapGraph* graph = map ? map->mapGraph() : nullptr;
  const ImGuiViewport* view = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(view->Size.x - 10, view->Size.y - 10), ImGuiCond_FirstUseEver, ImVec2(1, 1));
  ImGui::SetNextWindowSize(ImVec2(340, 260), ImGuiCond_FirstUseEver);
  ImGui::Begin(WindowName(Window::MapGraph));
  // ImGui wants an End for each Begin, so the early ways out of this method call it themselves.
  if (!graph) {
    ImGui::TextUnformatted("No map");
    ImGui::End();
    return;
  }
  ImGui::Text("%d nodes, %d edges, revision %u", graph->nodeCount(), graph->edgeCount(), map->mapRevision());
  // The bounds start inside out, so the first node on the paper sets both corners. If there is
  // none they stay that way, and the test after the loop leaves before a size is worked out from
  // them.
  engine::Vector2Int lo{INT32_MAX, INT32_MAX}, hi{INT32_MIN, INT32_MIN};
  for (const MapNode* n : graph->nodes()) {
    if (n->isOutsidePaper) continue;
    lo = {std::min(lo.x, n->position().x), std::min(lo.y, n->position().y)};
    hi = {std::max(hi.x, n->position().x), std::max(hi.y, n->position().y)};
  }
  if (lo.x > hi.x) {
    ImGui::End();
    return;
  }
  const ImVec2 origin = ImGui::GetCursorScreenPos(), room = ImGui::GetContentRegionAvail();
  // The tighter direction sets the square cell: a room of 320 x 240 for 20 columns and 10 rows
  // allows 16 and 24, so 16 is taken. The least size of 2 keeps a pixel to fill after the gap is
  // taken off.
  const float cell = std::max(2.0f, std::min(room.x / float(hi.x - lo.x + 1), room.y / float(hi.y - lo.y + 1)));
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const InputManager* input = GlobalManagers::inputManager();
  // Without an input manager the cursor stands at the lowest possible position, which keeps the
  // outline off the map's ordinary nodes.
  const engine::Vector2Int cursor = input ? input->cursorNodePosition() : engine::Vector2Int(INT32_MIN, INT32_MIN);
  const PlayerManager* players = GlobalManagers::playerManager();
  const PlayerActor* player = players ? players->playerActor() : nullptr;
  const MapTransform* pt = player ? player->mapTransform() : nullptr;
  for (const MapNode* n : graph->nodes()) {
    if (n->isOutsidePaper) continue;
    const engine::Vector2Int p = n->position();
    // Paper y grows up; the window's grows down.
    const ImVec2 a(origin.x + float(p.x - lo.x) * cell, origin.y + float(hi.y - p.y) * cell);
    // One pixel short of the cell on both sides, which leaves a thin grid between the nodes.
    const ImVec2 b(a.x + cell - 1, a.y + cell - 1);
    const bool walk =
        n->IsMaskWalkable(NodeWalkFlags::Player) && !n->isFoldBlocked && n->axis() != MapNodeAxis::Horizontal;
    // Blocked is tested first, so a node that has a fold but can't be walked is red and not blue.
    // Blue marks walkable nodes with a fold, green the other walkable ones.
    const ImU32 color = !walk          ? IM_COL32(215, 50, 50, 200)
                        : n->hasFold() ? IM_COL32(65, 115, 230, 200)
                                       : IM_COL32(50, 190, 75, 200);
    draw->AddRectFilled(a, b, color);
    if (p == cursor) draw->AddRect(a, b, IM_COL32(255, 255, 255, 255), 0, 0, 2);
    if (pt && pt->mapPosition().nodePosition == p)
      draw->AddCircleFilled(ImVec2((a.x + b.x) / 2, (a.y + b.y) / 2), cell * 0.3f, IM_COL32(250, 230, 60, 255));
  }
  // What goes straight to the draw list takes no room in ImGui's layout. This claims the map's
  // extent, so the window can scroll when the cells don't fit.
  ImGui::Dummy(ImVec2(float(hi.x - lo.x + 1) * cell, float(hi.y - lo.y + 1) * cell));
  ImGui::End();
}

void DebugOverlays::BuildActors() {
  const ImGuiViewport* view = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(view->Size.x / 2, view->Size.y - 10), ImGuiCond_FirstUseEver, ImVec2(0.5f, 1));
  ImGui::SetNextWindowSize(ImVec2(520, 220), ImGuiCond_FirstUseEver);
  ImGui::Begin(WindowName(Window::Actors));
  // Gathered afresh in each frame the window shows, so a change in an actor is seen at once, at
  // the cost of capturing the actors' states each time.
  const std::vector<std::string> lines = ActorLines();
  if (lines.empty()) ImGui::TextUnformatted("No actors");
  for (const std::string& line : lines) Lines(line);
  ImGui::End();
}

void DebugOverlays::BuildPaperFolds() {
  ImGui::SetNextWindowPos(ImVec2(10, 300), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(320, 140), ImGuiCond_FirstUseEver);
  ImGui::Begin(WindowName(Window::PaperFolds));
  for (const std::string& line : PaperFoldLines()) Lines(line);
  ImGui::End();
}

void DebugOverlays::BuildVersion() {
  const engine::Rect area = SceneObjectUtils::GUIGetTextArea(engine::TextAnchor::LowerLeft, 0.5f, 0.5f);
  // The drawing helper takes a list of lines, hence the array of one. No ImGui window is opened
  // here, unlike in the other Build methods.
  const std::string lines[] = {VersionText()};
  SceneObjectUtils::GUIDrawLinesOfText(area, engine::Color(1, 1, 1, 1), engine::TextAnchor::LowerLeft, lines);
}
