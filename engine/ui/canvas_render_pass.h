#pragma once
// CanvasRenderPass: draws the canvases over the finished frame (the pipeline's overlay point: after
// the last camera that draws into the frame, so the screens lie over the paper, and after a scene
// buffer drawn at a lowered render scale has been stretched onto it), each scaled to the window at
// its full size. It sits in the scene renderer's pipeline while any canvas is enabled. Elements draw in hierarchy
// order, parents under their children; an inactive object, a disabled graphic or a group of alpha 0 draws nothing, and
// a RectMask keeps what lies wholly outside it from drawing.
//
// GraphicRaycaster: the UI event system's raycaster over the canvases: the graphics under a
// pointer that are raycast targets, topmost first, where no canvas group above them lets rays
// through.
//
// RectMask: hides the elements under it that lie outside its rectangle (a scroll list's viewport).

#include <vector>

#include "engine/render/render_pipeline.h"
#include "engine/ui/event_system.h"

namespace engine {

class Canvas;
class RenderDevice;

class CanvasRenderPass : public RenderPass {
 public:
  CanvasRenderPass();
  // Counted: the pass joins the pipeline on the first and leaves it after the last.
  static void Acquire();
  static void Release();
  static CanvasRenderPass& Get();

  // Draws one canvas through `device` as it is (the pass's work for each canvas).
  static void DrawCanvas(Canvas& canvas, RenderDevice& device);

  bool AcceptsCamera(const RenderCamera& camera) const override;
  void Execute(RenderContext& context, const CameraData& camera) override;
};

class GraphicRaycaster : public BaseRaycaster {
  PF_OBJECT(GraphicRaycaster, BaseRaycaster)

 public:
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  Camera* eventCamera() const override { return nullptr; }
};

class RectMask : public Component {
  PF_OBJECT(RectMask, Component)
};

}  // namespace engine
