#pragma once
// DebugOverlays: the development overlays, drawn with Dear ImGui through our render device (an
// engine::ImGuiOverlay pass at the end of the scene pipeline), so they draw the same under the GL
// device and, headless, under the null device (the draw lists are built without a GL context).
// One persistent object carries them, made by the menu manager. Each window shows while its rule
// holds:
//   frame rate   the game manager's showFPS (debug mode not needed): the half-second mean and its
//                slowest tenth as fps and ms, the process memory, and the graph of the last
//                1000 frames (FrameTimeRing)
//   debug text   debug mode and showDebugText: screen, camera and input facts with the paper
//                render textures; the history of game flows; the hovered highlighter and the
//                selected handle; in a gameplay level the map under the cursor, and the level and
//                active section's names
//   arrows       debug mode, showArrowKeys and not paused: buttons moving the player node by node
//   inspector    debug mode and showInspector: the scenes' objects and their components
//   map graph, actors, paper folds   debug mode and this component's own switches (the debug
//                settings screen sets them): the live graph (what G draws over the paper), every
//                registered actor with its state, every section sheet's folded points
//   SDK panel    while the debug screen left it open (DebugSdkPanel)
//   version      debug mode, outside gameplay or while paused: "v." and the version, shadowed
//
// The frame-rate texts use the game manager's frame rate r: the mean of the last r/2 frames and
// of their slowest r/20. Below 20 frames a second r/20 is 0: the slow tenth is then the slowest
// single frame, and with no rate known (0) a rate of 60 is assumed (FrameTimeRing).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/ui/frame_time_ring.h"

namespace engine {
class ImGuiOverlay;
class Scene;
}  // namespace engine

class DebugOverlays : public engine::Component {
  PF_OBJECT(DebugOverlays, engine::Component)

 public:
  enum class Window {
    FrameRate,
    Cameras,
    GameFlow,
    Highlight,
    MapUnderCursor,
    PaperName,
    Arrows,
    Inspector,
    MapGraph,
    Actors,
    PaperFolds,
    SdkPanel,
    Version,
  };
  static constexpr int kWindowCount = int(Window::Version) + 1;
  static const char* WindowName(Window window);

  // The frame-rate panel's texts, made again from a ring at a frame rate (a change of a mean
  // below 0.0005 s leaves its pair as it was).
  struct FrameRateTexts {
    std::string fps, ms, slowFps, slowMs, systemMemory;
    engine::Color color = engine::Color::white();
    void Update(const FrameTimeRing& ring, int frameRate);

   private:
    float m_LastAverage = -1, m_LastAverage1 = -1;
  };
  // The last game flows, newest first.
  struct GameFlowHistory {
    static constexpr int kCount = 6;
    std::vector<std::string> names;
    void Push(const std::string& name);
  };

  // This component's own switches.
  bool showMapGraph = false;
  bool showActors = false;
  bool showPaperFolds = false;

  // The persistent "[Debug Overlays]" object in `scene`, carrying the overlays.
  static DebugOverlays* Create(engine::Scene* scene);
  // The overlays while they are enabled, else null.
  static DebugOverlays* Instance() { return s_Instance; }

  bool Shown(Window window) const;
  // The windows the last overlay frame built, in drawing order.
  const std::vector<Window>& lastWindows() const { return m_LastWindows; }
  engine::ImGuiOverlay* overlay() const { return m_Overlay.get(); }
  // The overlay pass is in the scene pipeline (while some window shows).
  bool passAdded() const { return m_PassAdded; }

  const FrameTimeRing& frameTimes() const { return m_Ring; }
  const FrameRateTexts& frameRateTexts() const { return m_Texts; }
  const std::vector<std::string>& gameFlowHistory() const { return m_GameFlowHistory.names; }

  // The panels' texts, as drawn.
  static std::string CamerasText();
  static std::string HighlightText();
  static std::string MapUnderCursorText();
  static std::string PaperNameText();
  // One line per registered actor: type, name, node and side, its flags and saved state.
  static std::vector<std::string> ActorLines();
  // One line per section sheet, then one per folded (or held) point.
  static std::vector<std::string> PaperFoldLines();
  // The version label's line.
  static std::string VersionText();

  // Moves the player actor one node by `direction` (no walkability test); false without one.
  static bool PressArrow(engine::Vector2Int direction);

  // The overlay's frame: the shown windows (called by the overlay pass).
  void Build();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void BuildFrameRate();
  void BuildDebugText();
  void BuildArrows();
  void BuildInspector();
  void BuildMapGraph();
  void BuildActors();
  void BuildPaperFolds();
  void BuildVersion();
  void FollowGameFlows();
  void UpdatePass();

  static inline DebugOverlays* s_Instance = nullptr;
  std::unique_ptr<engine::ImGuiOverlay> m_Overlay;
  bool m_PassAdded = false;
  FrameTimeRing m_Ring;
  FrameRateTexts m_Texts;
  uint32_t m_DrawCalls = 0;
  int m_MemoryFrames = 0;
  std::array<float, FrameTimeRing::kCount> m_Plot{};
  std::vector<Window> m_LastWindows;
  GameFlowHistory m_GameFlowHistory;
  engine::Ref<engine::Object> m_FlowController;
  engine::Subscriptions m_FlowChanges{this};  // the followed game flow controller's
};
