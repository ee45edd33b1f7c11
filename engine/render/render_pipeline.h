#pragma once
// RenderPipeline: renders a frame camera by camera, lowest depth first. For each camera it raises
// the begin-camera event, sets the camera's target (the frame or a render texture) and view,
// clears, culls the renderers against the camera's planes and layer mask (the results are kept
// for the rest of the camera's rendering), draws the opaque and then the transparent renderers
// sorted and filtered by the camera's rendering-layer mask, and runs the custom passes at their
// points: before rendering or before the opaques, after the opaques or before the transparents,
// after the transparents or after rendering. Passes draw through the RenderContext: culling of
// their own, draw-renderer calls with their own sorting and filters, command buffers.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/render/command_buffer.h"
#include "engine/render/culling.h"
#include "engine/render/draw_settings.h"
#include "engine/render/renderable.h"

namespace engine {

enum class CameraType : uint8_t { Game, Preview, Reflection };

// A camera as the pipeline sees it; the scene fills these from its camera components.
struct RenderCamera {
  std::string_view name;
  Camera2D view;
  float z = -10;
  float nearClip = -1000;  // orthographic views see behind their own plane too
  float farClip = 1000;
  int depth = 0;
  bool clear = true;
  Color background = Color::black();
  uint32_t cullingMask = 0xFFFFFFFFu;
  uint32_t renderingLayerMask = 0xFFFFFFFFu;
  RenderTexture* target = nullptr;  // null: the frame
  CameraType type = CameraType::Game;
};

enum class RenderPassEvent : int {
  BeforeRendering = 0,
  BeforeRenderingOpaques = 250,
  AfterRenderingOpaques = 300,
  BeforeRenderingTransparents = 450,
  AfterRenderingTransparents = 500,
  AfterRendering = 1000,
  // Once a frame, over the finished frame: after the last camera and after onEndFrameRendering (a
  // lowered render scale or a grade has drawn the scene buffer onto the frame by then), into the
  // frame itself at its full size, through the view of the last camera that draws into the frame
  // (not run when none does). What must show at any render scale, the canvases, draws here.
  Overlay = 2000,
};

class RenderContext;

// What a pass and the camera callbacks know of the camera being rendered.
struct CameraData {
  const RenderCamera* camera = nullptr;
  const CullingResults* cullingResults = nullptr;  // the camera's own culling of this frame
  size_t index = 0;  // in rendering order
};

class RenderPass {
 public:
  RenderPass(std::string name, RenderPassEvent when) : m_Name(std::move(name)), renderPassEvent(when) {}
  virtual ~RenderPass() = default;
  const std::string& Name() const { return m_Name; }
  // Passes are not queued for preview and reflection cameras unless they say so.
  virtual bool AcceptsCamera(const RenderCamera& camera) const { return camera.type == CameraType::Game; }
  virtual void Execute(RenderContext& context, const CameraData& camera) = 0;

 private:
  std::string m_Name;

 public:
  RenderPassEvent renderPassEvent;
};

class RenderPipeline;

class RenderContext {
 public:
  RenderContext(RenderDevice& device, RenderPipeline& pipeline);
  ~RenderContext();
  RenderContext(const RenderContext&) = delete;
  RenderContext& operator=(const RenderContext&) = delete;

  RenderDevice& Device() { return m_Device; }
  const RenderCamera* Camera() const { return m_Camera; }
  // The frame's renderers, as given to the pipeline.
  std::span<Renderable* const> Renderers() const { return m_Renderers; }

  // The planes and mask of the camera being rendered (or of any view).
  CullingParameters CameraCullingParameters(const RenderCamera& camera) const;
  void Cull(const CullingParameters& parameters, CullingResults& results) const;
  void DrawRenderers(const CullingResults& results, const DrawingSettings& drawing, const FilteringSettings& filtering,
                     const StencilState* stencilOverride = nullptr);
  void ExecuteCommandBuffer(const CommandBuffer& buffer);
  // The camera's target and view again (after a pass drew elsewhere).
  void RestoreCamera();

  // Empties the sort lists (at the end of a frame).
  void ClearLists() {
    m_Items.clear();
    m_Sorted.clear();
  }
  // The order DrawRenderers would draw in, for tests and tools (the list is reused).
  const std::vector<Renderable*>& Sort(const CullingResults& results, const DrawingSettings& drawing,
                                       const FilteringSettings& filtering);

 private:
  friend class RenderPipeline;
  struct SortItem {
    Renderable* renderer;
    int layer, order;  // the group's when in a group, else its own
    float distance;
    uint32_t group;
    int ownLayer, ownOrder;
    float ownDistance;
    int queue;
    uintptr_t material;
    uint32_t index;
  };

  RenderDevice& m_Device;
  RenderPipeline& m_Pipeline;
  const RenderCamera* m_Camera = nullptr;
  std::span<Renderable* const> m_Renderers;
  std::vector<SortItem> m_Items;
  std::vector<Renderable*> m_Sorted;
};

// Global shader values set outside drawing (a weather amount, a fade): every pipeline hands them
// to its device when a frame begins, so a draw reads them as it reads the device's own globals.
class ShaderGlobals {
 public:
  static void SetFloat(int property, float f) { s_Values.SetFloat(property, f); }
  static float GetFloat(int property) {
    const PropertyValue* v = s_Values.Find(property);
    return v ? v->v[0] : 0.0f;
  }
  static const PropertySet& Values() { return s_Values; }
  static void Clear() { s_Values.Clear(); }

 private:
  static inline PropertySet s_Values;
};

class RenderPipeline {
 public:
  RenderPipeline();
  ~RenderPipeline();

  // Passes are not owned; they run in the order of their event, then of adding.
  void AddPass(RenderPass& pass);
  void RemovePass(RenderPass& pass);
  const std::vector<RenderPass*>& Passes() const { return m_Passes; }

  // Raised for every camera before it is culled (passes' per-camera preparation hooks here).
  Event<RenderContext&, const CameraData&> onBeginCameraRendering;
  Event<RenderContext&, const CameraData&> onEndCameraRendering;
  // Raised once a frame has begun, before its first camera, with the frame's size; and after its
  // last camera, before it ends (a grade or an upscale draws the scene buffer onto the frame here).
  Event<RenderDevice&, Vector2Int> onBeginFrameRendering;
  Event<RenderDevice&> onEndFrameRendering;
  // While set, the cameras that would draw into the frame draw into this texture instead.
  void SetFrameBuffer(RenderTexture* buffer) { m_FrameBuffer = buffer; }
  RenderTexture* frameBuffer() const { return m_FrameBuffer; }

  // One frame: BeginFrame on `device` over `frameSize`, every camera, EndFrame. Without a
  // camera the frame is only cleared to black.
  void Render(RenderDevice& device, Vector2Int frameSize, std::span<const RenderCamera> cameras,
              std::span<Renderable* const> renderers);

  // The culling results of the camera rendering at this position; valid while the frame
  // renders (in passes and camera callbacks) and emptied when it ends, so nothing reads a
  // renderer destroyed between frames.
  const CullingResults* CameraResults(size_t index) const;
  // How many renderers the camera at this position culled in, in the last frame.
  size_t LastCulledCount(size_t index) const { return index < m_LastCounts.size() ? m_LastCounts[index] : 0; }
  RenderContext* CurrentContext() { return m_Context; }

 private:
  void RunPasses(RenderContext& context, const CameraData& data, int fromExclusive, int toInclusive);

  std::vector<RenderPass*> m_Passes;
  std::vector<size_t> m_Order;
  std::vector<std::unique_ptr<CullingResults>> m_Results;
  std::vector<size_t> m_LastCounts;
  RenderContext* m_Context = nullptr;  // while a frame renders
  RenderTexture* m_FrameBuffer = nullptr;
  RenderCamera m_Redirected;  // the camera rendering, drawn into the frame buffer
  std::unique_ptr<RenderContext> m_OwnContext;  // kept: its sort lists keep their storage
};

}  // namespace engine
