/*
 * Renders a frame by walking the cameras in depth order, alternating custom passes with the
 * pipeline's own opaque and transparent draws. Render lends the context its renderers and current
 * camera, RunPasses selects passes by a window of event values, and DrawRenderers filters and
 * sorts culled renderers before drawing them one by one. Command buffers replay through the same
 * device and the same DrawRenderers. The sort lists are reused, so a list returned by Sort holds
 * only until the next sort.
 */
#include "engine/render/render_pipeline.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {
const int kMainTexture = ShaderProperty::ToID("_MainTex");
}

RenderContext::RenderContext(RenderDevice& device, RenderPipeline& pipeline) : m_Device(device), m_Pipeline(pipeline) {
  // Renderable's destructor nulls its pointer in every registered list, which lets DrawRenderers
  // survive a renderer destroyed mid-draw. m_Items is not registered, so its pointers are used
  // only inside Sort.
  RendererLists::Register(&m_Sorted);
}

// Without this, the next renderer to be destroyed would write through a pointer to a freed vector.
RenderContext::~RenderContext() { RendererLists::Unregister(&m_Sorted); }

CullingParameters RenderContext::CameraCullingParameters(const RenderCamera& camera) const {
  CullingParameters p;
  Vector2Int size = camera.target ? camera.target->Size() : m_Device.FrameSize();
  p.planes = CalculateFrustumPlanes(camera.view, Camera2D::Aspect(size), camera.z, camera.nearClip, camera.farClip);
  p.cullingMask = camera.cullingMask;
  return p;
}

void RenderContext::Cull(const CullingParameters& parameters, CullingResults& results) const {
  results.Cull(parameters, m_Renderers);
}

const std::vector<Renderable*>& RenderContext::Sort(const CullingResults& results, const DrawingSettings& drawing,
                                                    const FilteringSettings& filtering) {
  m_Items.clear();
  uint32_t index = 0;
  for (Renderable* r : results.Visible()) {
    // Counted before the filters, so index is the place in the culled list and unique per item,
    // whatever gets skipped.
    ++index;
    if (!r || !r->IsRenderable()) continue;  // destroyed or disabled since it was culled
    const int queue = r->RenderQueue();
    if (!filtering.renderQueueRange.Contains(queue)) continue;
    // The range test must come first, as shifting by a negative or by 32 or more is undefined.
    // Layer 3 tests bit 8; a layer outside 0 to 31 is not drawn, whatever the mask.
    if (r->objectLayer < 0 || r->objectLayer > 31 || !(filtering.layerMask & (1u << r->objectLayer))) continue;
    if (!(filtering.renderingLayerMask & r->renderingLayerMask)) continue;
    if (!filtering.sortingLayerRange.Contains(r->sortingLayer)) continue;
    Bounds b;
    const Vector3 at = r->GetRenderBounds(b) ? b.center : r->SortPosition();
    // A signed distance along the sort axis, not a straight-line one: with axis (0, 0, 1), a
    // camera at z -10 and a renderer at z 5 it is 15, and sideways offset counts for nothing.
    const float own = Vector3::Dot(at - drawing.cameraPosition, drawing.sortAxis);
    const bool grouped = r->group.id != 0;
    const float groupDistance =
        grouped ? Vector3::Dot(r->group.position - drawing.cameraPosition, drawing.sortAxis) : own;
    // An ungrouped renderer copies its own keys into the group slots, so the first comparisons
    // treat it and a group alike. The material address only serves to bring equal materials
    // together.
    m_Items.push_back({r, grouped ? r->group.sortingLayer : r->sortingLayer,
                       grouped ? r->group.sortingOrder : r->sortingOrder, groupDistance, r->group.id, r->sortingLayer,
                       r->sortingOrder, own, queue, reinterpret_cast<uintptr_t>(r->material), index});
  }
  const SortingCriteria c = drawing.criteria;
  const bool byLayer = HasCriterion(c, SortingCriteria::SortingLayer);
  const bool byQueue = HasCriterion(c, SortingCriteria::RenderQueue);
  // Back to front wins when both distance criteria are set; 0 leaves distance out.
  const int direction = HasCriterion(c, SortingCriteria::BackToFront)            ? -1
                        : HasCriterion(c, SortingCriteria::QuantizedFrontToBack) ? 1
                                                                                 : 0;
  const bool byMaterial = HasCriterion(c, SortingCriteria::OptimizeStateChanges);
  // Keys go from coarse to fine. With back to front, two items of one layer and order at distances
  // 15 and 12 draw in that order, and the render queue counts only once layer, order, distance and
  // group are tied.
  auto less = [&](const SortItem& a, const SortItem& b) {
    if (byLayer) {
      if (a.layer != b.layer) return a.layer < b.layer;
      if (a.order != b.order) return a.order < b.order;
    }
    // A group sorts as one item: its members never interleave with other items.
    if (direction != 0 && a.distance != b.distance)
      return direction < 0 ? a.distance > b.distance : a.distance < b.distance;
    // Two groups tied on distance are kept whole by id. Ungrouped items share id 0, so they come
    // before tied groups and fall through to the queue.
    if (a.group != b.group) return a.group < b.group;
    if (a.group != 0 && byLayer) {
      if (a.ownLayer != b.ownLayer) return a.ownLayer < b.ownLayer;
      if (a.ownOrder != b.ownOrder) return a.ownOrder < b.ownOrder;
    }
    if (byQueue && a.queue != b.queue) return a.queue < b.queue;
    if (a.group != 0 && direction != 0 && a.ownDistance != b.ownDistance)
      return direction < 0 ? a.ownDistance > b.ownDistance : a.ownDistance < b.ownDistance;
    if (byMaterial && a.material != b.material) return a.material < b.material;
    return a.index < b.index;  // the culled order breaks every tie: the sort is stable
  };
  std::sort(m_Items.begin(), m_Items.end(), less);
  m_Sorted.clear();
  for (const SortItem& i : m_Items) m_Sorted.push_back(i.renderer);
  return m_Sorted;
}

void RenderContext::DrawRenderers(const CullingResults& results, const DrawingSettings& drawing,
                                  const FilteringSettings& filtering, const StencilState* stencilOverride) {
  const std::vector<Renderable*>& sorted = Sort(results, drawing, filtering);
  // By index: a draw may destroy a renderer further down, which leaves a null here.
  for (size_t i = 0; i < sorted.size(); ++i) {
    Renderable* r = sorted[i];
    // Sort made the same test, but before any drawing; a Render call since then may have destroyed
    // or disabled this one.
    if (!r || !r->IsRenderable()) continue;
    const Material* material = drawing.overrideMaterial ? drawing.overrideMaterial : r->material;
    const StencilState* stencil = stencilOverride ? stencilOverride : r->RendererStencil();
    m_Device.SetDrawLabel(r->RenderLabel());
    m_Device.SetMaterial(material, r->propertyBlock, stencil);
    r->Render(m_Device);
  }
  m_Device.SetDrawLabel({});
  m_Device.SetMaterial(nullptr);
}

void RenderContext::RestoreCamera() {
  if (!m_Camera) return;
  m_Device.SetRenderTarget(m_Camera->target);
  m_Device.SetCamera(m_Camera->view);
}

// Replays commands in recorded order. Target and view changes outlast the buffer, so a later pass
// of the same run inherits them unless RestoreCamera is called.
void RenderContext::ExecuteCommandBuffer(const CommandBuffer& buffer) {
  using Op = CommandBuffer::Op;
  for (const CommandBuffer::Command& c : buffer.Commands()) {
    switch (c.op) {
      case Op::SetRenderTarget: m_Device.SetRenderTarget(c.target); break;
      // While a camera is redirected, m_Camera is the redirected copy, so this selects the scene
      // buffer and not the frame.
      case Op::SetCameraTarget: m_Device.SetRenderTarget(m_Camera ? m_Camera->target : nullptr); break;
      case Op::Clear: m_Device.Clear(c.clearFlags, c.color, c.depth, c.stencil); break;
      case Op::SetView: m_Device.SetCamera(c.view); break;
      case Op::SetCameraView:
        if (m_Camera) m_Device.SetCamera(m_Camera->view);
        break;
      case Op::DrawMesh: {
        if (!c.mesh) break;
        m_Device.SetDrawLabel(buffer.Name());
        m_Device.SetMaterial(c.material, c.block);
        // A value that is missing or not a texture becomes handle 0, which means plain colour.
        const PropertyValue* main = ResolveProperty(kMainTexture, c.block, c.material, m_Device.Globals());
        c.mesh->Draw(m_Device, c.matrix, c.submesh, Color::white(),
                     main && main->kind == PropertyKind::Texture ? main->texture : TextureHandle{});
        m_Device.SetMaterial(nullptr);
        m_Device.SetDrawLabel({});
        break;
      }
      case Op::DrawRenderers:
        if (c.results)
          DrawRenderers(*c.results, c.drawing, c.filtering, c.hasStencilOverride ? &c.stencilOverride : nullptr);
        break;
      case Op::Blit:
        if (c.source) m_Device.Blit(*c.source, c.target);
        break;
      case Op::BlitToCamera:
        if (c.source) m_Device.Blit(*c.source, m_Camera ? m_Camera->target : nullptr);
        break;
      case Op::SetGlobal: m_Device.SetGlobal(c.property, c.value); break;
    }
  }
}

RenderPipeline::RenderPipeline() = default;
RenderPipeline::~RenderPipeline() = default;

// upper_bound places the pass behind those with an equal event: adding 250 to 250, 450 gives 250,
// 250, 450. The list is not sorted again, so to change renderPassEvent, remove the pass, set it
// and add it back. A pass must also be removed before it is destroyed, as only its pointer is
// kept.
void RenderPipeline::AddPass(RenderPass& pass) {
  if (std::find(m_Passes.begin(), m_Passes.end(), &pass) != m_Passes.end()) return;
  auto at = std::upper_bound(m_Passes.begin(), m_Passes.end(), &pass, [](const RenderPass* a, const RenderPass* b) {
    return static_cast<int>(a->renderPassEvent) < static_cast<int>(b->renderPassEvent);
  });
  m_Passes.insert(at, &pass);
}

void RenderPipeline::RemovePass(RenderPass& pass) { std::erase(m_Passes, &pass); }

const CullingResults* RenderPipeline::CameraResults(size_t index) const {
  return index < m_Results.size() ? m_Results[index].get() : nullptr;
}

// Runs the passes whose event lies above fromExclusive and up to toInclusive. The windows in
// Render meet end to end, so an event falls in one at most: 250 runs before the opaques, 300
// between the two draws. A pass must not add or remove passes here, since m_Passes is being
// iterated.
void RenderPipeline::RunPasses(RenderContext& context, const CameraData& data, int fromExclusive, int toInclusive) {
  for (RenderPass* pass : m_Passes) {
    const int when = static_cast<int>(pass->renderPassEvent);
    if (when <= fromExclusive || when > toInclusive || !pass->AcceptsCamera(*data.camera)) continue;
    pass->Execute(context, data);
    context.m_Device.SetMaterial(nullptr);
    context.m_Device.SetDrawLabel({});
  }
}

void RenderPipeline::Render(RenderDevice& device, Vector2Int frameSize, std::span<const RenderCamera> cameras,
                            std::span<Renderable* const> renderers) {
  if (!m_OwnContext || &m_OwnContext->m_Device != &device)
    m_OwnContext = std::make_unique<RenderContext>(device, *this);
  RenderContext& context = *m_OwnContext;
  context.m_Renderers = renderers;
  m_Context = &context;

  // Lowest depth first; equal depths keep their given order.
  m_Order.clear();
  // An insertion sort of indices. Stopping at an equal depth keeps ties in order: depths 1, 0, 1
  // give the order 1, 0, 2.
  for (size_t i = 0; i < cameras.size(); ++i) {
    size_t j = m_Order.size();
    m_Order.push_back(i);
    for (; j > 0 && cameras[m_Order[j - 1]].depth > cameras[i].depth; --j) m_Order[j] = m_Order[j - 1];
    m_Order[j] = i;
  }
  while (m_Results.size() < cameras.size()) m_Results.push_back(std::make_unique<CullingResults>());

  // The first camera in order that draws into the frame gives the colour, even if its own clear is
  // off.
  Color clear = Color::black();
  for (size_t i : m_Order) {
    if (!cameras[i].target) {
      clear = cameras[i].background;
      break;
    }
  }
  device.BeginFrame(frameSize, clear);
  for (const PropertySet::Entry& e : ShaderGlobals::Values().Entries()) device.SetGlobal(e.id, e.value);
  onBeginFrameRendering.Raise(device, frameSize);
  for (size_t n = 0; n < m_Order.size(); ++n) {
    const RenderCamera* given = &cameras[m_Order[n]];
    if (m_FrameBuffer && !given->target) {
      // The copy lives in a member because m_Camera and CameraData point at it. The next
      // redirected camera overwrites it, so a pass must not keep the pointer.
      m_Redirected = *given;
      m_Redirected.target = m_FrameBuffer;
      given = &m_Redirected;
    }
    const RenderCamera& camera = *given;
    CullingResults& results = *m_Results[n];
    context.m_Camera = &camera;
    CameraData data{&camera, &results, n};
    // Emptied before the event, which comes ahead of the cull, so handlers see no stale renderers.
    // The target is set after the event, so a handler may draw elsewhere first.
    results.Clear();
    onBeginCameraRendering.Raise(context, data);
    device.SetRenderTarget(camera.target);
    device.SetCamera(camera.view);
    if (camera.clear) device.Clear(ClearFlags::All, camera.background);
    context.Cull(context.CameraCullingParameters(camera), results);

    DrawingSettings drawing;
    drawing.cameraPosition = {camera.view.position.x, camera.view.position.y, camera.z};
    FilteringSettings filtering;
    filtering.renderingLayerMask = camera.renderingLayerMask;

    RunPasses(context, data, -1, static_cast<int>(RenderPassEvent::BeforeRenderingOpaques));
    context.RestoreCamera();
    drawing.criteria = SortingCriteria::CommonOpaque;
    filtering.renderQueueRange = RenderQueueRange::Opaque();
    context.DrawRenderers(results, drawing, filtering);
    RunPasses(context, data, static_cast<int>(RenderPassEvent::BeforeRenderingOpaques),
              static_cast<int>(RenderPassEvent::BeforeRenderingTransparents));
    context.RestoreCamera();
    drawing.criteria = SortingCriteria::CommonTransparent;
    filtering.renderQueueRange = RenderQueueRange::Transparent();
    context.DrawRenderers(results, drawing, filtering);
    RunPasses(context, data, static_cast<int>(RenderPassEvent::BeforeRenderingTransparents),
              static_cast<int>(RenderPassEvent::AfterRendering));
    context.RestoreCamera();
    onEndCameraRendering.Raise(context, data);
  }
  onEndFrameRendering.Raise(device);
  // The overlays, over the frame as it will show: the camera as given (not the one redirected into
  // a scene buffer), drawing into the frame at its own size.
  size_t last = m_Order.size();
  for (size_t n = 0; n < m_Order.size(); ++n)
    if (!cameras[m_Order[n]].target) last = n;
  if (last < m_Order.size()) {
    const RenderCamera& camera = cameras[m_Order[last]];
    context.m_Camera = &camera;
    device.SetRenderTarget(nullptr);
    device.SetCamera(camera.view);
    // That camera's culling results are still filled here, as they are cleared only after
    // EndFrame.
    RunPasses(context, CameraData{&camera, m_Results[last].get(), last},
              static_cast<int>(RenderPassEvent::AfterRendering), 1 << 30);
  }
  device.EndFrame();
  // Counts are taken before Clear empties the results. Then the borrowed pointers are dropped, as
  // the caller's cameras and renderers need not outlive this call.
  m_LastCounts.assign(m_Order.size(), 0);
  for (size_t n = 0; n < m_Order.size(); ++n) {
    m_LastCounts[n] = m_Results[n]->Count();
    m_Results[n]->Clear();
  }
  context.ClearLists();
  context.m_Camera = nullptr;
  context.m_Renderers = {};
  m_Context = nullptr;
}

}  // namespace engine
