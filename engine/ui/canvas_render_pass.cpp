/*
 * Draws each enabled canvas by walking its transform tree, and finds the graphics under a pointer
 * with a second walk of the same shape. Both hand inherited state down as arguments: alpha and a
 * clip rectangle for drawing, a blocked flag for raycasting. The pass is a single shared instance,
 * in the pipeline while the Acquire count is above zero.
 */
#include "engine/ui/canvas_render_pass.h"

#include "engine/render/render_device.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

PF_DEFINE_TYPE(GraphicRaycaster, "Engine.GraphicRaycaster", BaseRaycaster)
PF_DEFINE_TYPE(RectMask, "Engine.RectMask", Component)

namespace {
int s_Users = 0;

bool Overlaps(const Rect& a, const Rect& b) {
  // Strict comparisons: rectangles that merely share an edge do not overlap.
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The object's own groups' alpha times what came from above (a group that ignores its parents
// starts again from its own).
float OwnAlpha(const GameObject& o, float inherited) {
  float a = inherited;
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled())
      a = g->ignoreParentGroups ? g->alpha : a * g->alpha;
  return a;
}

void DrawNode(Transform& t, RenderDevice& device, float alpha, const Rect* clip) {
  GameObject& o = *t.gameObject();
  if (!o.activeInHierarchy()) return;
  alpha = OwnAlpha(o, alpha);
  if (alpha <= 0) return;
  Rect maskRect;
  const RectTransform* rt = o.GetComponent<RectTransform>();
  if (rt && o.GetComponent<RectMask>()) {
    // The innermost mask replaces the clip from above. The pointer refers to this call's local,
    // which outlives the recursion into the children.
    maskRect = rt->GetWorldRect();
    clip = &maskRect;
  }
  // This gates the object's own graphics alone. Children are still walked, since a child may reach
  // into the clip when its parent does not.
  const bool visible = !clip || !rt || Overlaps(rt->GetWorldRect(), *clip);
  if (visible)
    for (const auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) g->Draw(device, alpha);
  for (Transform* child : t.children()) DrawNode(*child, device, alpha, clip);
}

}  // namespace

CanvasRenderPass::CanvasRenderPass() : RenderPass("Canvases", RenderPassEvent::Overlay) {}

CanvasRenderPass& CanvasRenderPass::Get() {
  static CanvasRenderPass s_Pass;
  return s_Pass;
}

void CanvasRenderPass::Acquire() {
  if (s_Users++ == 0) SceneRenderer::Get().Pipeline().AddPass(Get());
}

void CanvasRenderPass::Release() {
  // The count is checked first, so a surplus Release cannot drive it negative and spoil the next
  // Acquire.
  if (s_Users > 0 && --s_Users == 0) SceneRenderer::Get().Pipeline().RemovePass(Get());
}

bool CanvasRenderPass::AcceptsCamera(const RenderCamera& camera) const {
  // Limiting the pass to the frame's last game camera keeps canvases from being drawn once per
  // camera.
  return camera.type == CameraType::Game && &camera == SceneRenderer::Get().LastFrameCamera();
}

void CanvasRenderPass::DrawCanvas(Canvas& canvas, RenderDevice& device) {
  const Vector2Int frame = device.ViewportSize();
  // Fitted to the device's viewport, which the view below must cover exactly: a 1920x1080 canvas
  // gives centre (960, 540) and half-height 540.
  canvas.Fit({float(frame.x), float(frame.y)});
  const Vector2 size = canvas.size();
  Camera2D view;
  view.position = {size.x * 0.5f, size.y * 0.5f};
  view.orthographicSize = size.y * 0.5f;
  device.SetCamera(view);
  DrawNode(canvas.transform(), device, 1, nullptr);
}

void CanvasRenderPass::Execute(RenderContext& context, const CameraData&) {
  RenderDevice& device = context.Device();
  device.SetMaterial(nullptr);
  for (Canvas* canvas : Canvas::all())
    if (canvas->isActiveAndEnabled()) DrawCanvas(*canvas, device);
  // DrawCanvas replaced the device's camera, so the context's own is put back.
  context.RestoreCamera();
}

namespace {
void RaycastNode(Transform& t, Vector2 point, bool blocked, const Canvas& canvas, std::vector<RaycastResult>& out) {
  GameObject& o = *t.gameObject();
  if (!o.activeInHierarchy()) return;
  // An ignoring group overrides the inherited flag both ways, so it can make graphics hittable
  // again beneath a group that lets rays through.
  for (const auto& c : o.components())
    if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && g->enabled())
      blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
  // A point outside a mask drops the whole subtree, so rows scrolled out of view take no hits.
  if (const RectTransform* rt = o.GetComponent<RectTransform>();
      rt && o.GetComponent<RectMask>() && !rt->Contains(point))
    return;
  // Blocking skips this object alone; the walk goes on because a group further down may lift it.
  if (!blocked)
    if (auto* g = o.GetComponent<Graphic>(); g && g->isActiveAndEnabled() && g->raycastTarget)
      if (const RectTransform* rt = o.GetComponent<RectTransform>(); rt && rt->Contains(point)) {
        // Sorting order outweighs list position: order 2 with two results already listed gives
        // 200002.
        RaycastResult r;
        r.gameObject = &o;
        r.worldPosition = point;
        // Later in the hierarchy draws on top: a larger order sorts first.
        r.sortingOrder = canvas.sortingOrder * 100000 + static_cast<int>(out.size());
        out.push_back(r);
      }
  for (Transform* child : t.children()) RaycastNode(*child, point, blocked, canvas, out);
}
}  // namespace

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Canvas* canvas = GetComponent<Canvas>();
  if (!canvas) canvas = gameObject()->GetComponentInParent<Canvas>();
  if (!canvas || !canvas->isActiveAndEnabled()) return;
  // The list may already hold other hits; those appended from here on are marked with this module.
  const size_t first = results.size();
  RaycastNode(canvas->transform(), canvas->ScreenToCanvas(eventData.position), false, *canvas, results);
  for (size_t i = first; i < results.size(); ++i) results[i].module = this;
}

}  // namespace engine
