#pragma once
// PaperRenderFeature: the render-pipeline feature that draws the folded paper; the app adds it to
// the scene pipeline. Its one pass runs just before the transparent objects. Before each game
// camera renders, the pass culls the level's sheets against the camera, sorts them oldest render
// first and lets each decide whether it renders its sides fresh this frame (the per-frame budget
// goes to the sheets rendered longest ago) and prepare its textures. During the camera's rendering
// it culls the front and back side content (per sheet or in one shared window, the paper manager's
// setting) and asks every culled-in sheet to draw itself: its sides rendered into its textures by
// their side renderers, then its front mesh, fold shadows and back flaps sampling them. The side
// culling marks, per visual fold, whether its flap is in the camera's view; a fresh render draws
// the marked flaps again and the others from their kept pictures (paper_render_types.h).
//
// The section rendering-layer bit: a renderer is drawn into section k's side textures when bit (k &
// 31) of its rendering-layer mask is set. Whatever is drawn into a sheet's pictures (side scenery,
// the pictures of actors bound to a side) must carry that section's bit: a level's second sheet's
// need `m_RenderingLayerMask: 2`, the default (1) draws them into the first sheet's.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/culling.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "game/geometry/polyline_point.h"
#include "game/paper/paper_render_types.h"

class PaperSheet;

class PaperRenderFeature {
 public:
  // The records the sheet's drawing half shares with the pass, declared with the sheet.
  using PaperRenderState = ::PaperRenderState;
  using CameraData = PaperRenderCameraData;
  using PaperRenderTextures = ::PaperRenderTextures;
  using TextureDescriptor = PaperTextureDescriptor;

  class PaperRenderPass : public engine::RenderPass {
   public:
    PaperRenderPass();
    void Execute(engine::RenderContext& context, const engine::CameraData& camera) override;
    // The begin step, before every camera renders.
    void OnBeginCameraRendering(engine::RenderContext& context, const engine::CameraData& camera);

    const std::vector<PaperSheet*>& paperSheets() const { return m_PaperSheets; }
    const std::vector<PaperRenderState>& paperRenderList() const { return m_PaperRenderList; }
    // The culling of the last render step (the shared one, or the last sheet's).
    const engine::CullingResults& frontResults() const { return m_FrontResults; }
    const engine::CullingResults& backResults() const { return m_BackResults; }

   protected:
    virtual void RenderPapers(engine::RenderContext& context, const engine::CameraData& camera);

   private:
    void RenderPerPaper(engine::RenderContext& context, const engine::CullingResults* cameraResults);
    void RenderShared(engine::RenderContext& context);
    engine::FrustumPlanes Planes(engine::Vector2 center, float orthoSize, float aspect, float depth) const;
    void Cull(engine::RenderContext& context, const engine::FrustumPlanes& planes, uint32_t layerMask,
              engine::CullingResults& results) const;
    // The camera's view on the paper plane, before the pass moved it.
    engine::Rect ViewRect() const;
    // The shared front culling's window over the sides' cells: the camera's view; in a cutscene
    // the view carried into each sheet drawn fresh (and the whole sheet while the camera pans or
    // the sheet is forced); in play stretched toward the player camera's pan.
    engine::Rect FrontWindow(const engine::Rect& view) const;
    // The box of a world rectangle in the sheet's own space.
    static engine::Rect InSheet(const PaperSheet& sheet, const engine::Rect& rect);
    // Culls what lies under the sheet's folds inside both the sheet and the camera's view.
    // Appends one mark per visual fold: its flap (with the folded point) overlaps the view. True
    // when some flap does.
    static bool MarkFoldsInView(const PaperSheet& sheet, PaperRenderState& state, const engine::Rect& view);
    // The back culling clipped to the flaps the camera sees (`reverseCulling`); false for a sheet
    // without folds.
    bool ReverseCullingPlanes(const PaperSheet& sheet, PaperRenderState& state, const engine::FrustumPlanes& view,
                              engine::Vector2 backOffset, engine::FrustumPlanes& out);

    std::vector<PaperSheet*> m_PaperSheets;
    std::vector<PaperSheet*> m_Sorted;
    std::vector<PaperRenderState> m_PaperRenderList;  // kept: the states keep their fold lists' room
    size_t m_StateCount = 0;
    CameraData m_CameraData;
    const engine::RenderCamera* m_Camera = nullptr;
    engine::CullingResults m_FrontResults, m_BackResults;
    std::vector<PolylinePoint> m_BackPoints;  // one fold's back outline, kept between frames
  };

  PaperRenderFeature();
  ~PaperRenderFeature();
  PaperRenderFeature(const PaperRenderFeature&) = delete;
  PaperRenderFeature& operator=(const PaperRenderFeature&) = delete;

  // Queues the pass on the pipeline and hooks its begin step; Dispose (and the destructor) undo it.
  void Create(engine::RenderPipeline& pipeline);
  void Dispose();
  PaperRenderPass& pass() { return m_Pass; }

  // Raised at the start of every camera's begin step.
  static inline engine::Event<> onPreCullCamera;

  // Pixel size of a side texture for a sheet of these cells seen at this orthographic size.
  static engine::Vector2Int GetRenderTextureSize(int unitsWidth, int unitsHeight, float orthoSize);
  // The screen the sizes are taken from; tests set it (0 x 0 takes the engine's screen).
  static inline engine::Vector2Int s_ScreenSizeOverride{0, 0};
  static inline engine::Vector2Int s_FrameSize{0, 0};
  static TextureDescriptor GetRenderTextureDescriptor(int pixelsWidth, int pixelsHeight, bool shadow, bool lowQuality,
                                                      bool forceDepth);

 private:
  PaperRenderPass m_Pass;
  engine::RenderPipeline* m_Pipeline = nullptr;
  engine::Subscriptions m_Subscriptions;
};
