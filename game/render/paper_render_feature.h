#pragma once
// PaperRenderFeature: the render-pipeline feature that draws the folded paper. Its one pass runs
// just before the transparent objects. Before each game camera renders, the pass culls the
// level's sheets against the camera, sorts them oldest render first and lets each decide whether
// it renders its sides fresh this frame (the per-frame budget goes to the sheets rendered longest
// ago) and prepare its textures. During the camera's rendering it culls the front and back side
// content (per sheet or in one shared window, the paper manager's setting) and asks every
// culled-in sheet to draw itself: its sides rendered into its textures by their side renderers,
// then its front mesh, fold shadows and back flaps sampling them.
//
// The section rendering-layer bit: a renderer is drawn into section k's side textures when bit
// (k & 31) of its rendering-layer mask is set.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/event.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/culling.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "game/render/polyline_point.h"

class PaperSheet;

class PaperRenderFeature {
 public:
  // Whether one sheet gets fresh side renders this frame, and per visual fold whether that
  // fold's back flap is re-rendered.
  struct PaperRenderState {
    bool paperVisible = false;
    std::vector<bool> foldVisible;
    // What lies under the sheet's folds in the camera's view, drawn between its front and its
    // flaps; null for nothing.
    const engine::CullingResults* underFold = nullptr;
    void Reset() {
      paperVisible = false;
      foldVisible.clear();
      underFold = nullptr;
    }
  };

  // The camera's view before the pass moves it onto a side.
  struct CameraData {
    const engine::RenderCamera* camera = nullptr;
    engine::Vector3 position;
    float orthographicSize = 5;
    float aspect = 1;
    engine::Vector2Int pixelSize{1, 1};
  };

  // A sheet's per-frame textures: the picture of the side being rendered, the reverse-view
  // picture (only while the section is active), the two shadow masks and the ground copy.
  class PaperRenderTextures {
   public:
    explicit PaperRenderTextures(PaperSheet* sheet) : m_PaperSheet(sheet) {}
    ~PaperRenderTextures();
    PaperRenderTextures(const PaperRenderTextures&) = delete;
    PaperRenderTextures& operator=(const PaperRenderTextures&) = delete;

    // Remakes the textures whose size differs from the sheet's texture size at this camera size.
    void PrepareTextures(engine::RenderDevice& device, float orthographicSize, bool lowQuality);
    void FreeAll();

    engine::RenderTexture* colorTexture() const { return m_ColorTexture.get(); }
    engine::RenderTexture* colorAltTexture() const { return m_ColorAltTexture.get(); }
    engine::RenderTexture* topShadowTexture() const { return m_TopShadowTexture.get(); }
    engine::RenderTexture* groundShadowTexture() const { return m_GroundShadowTexture.get(); }
    engine::RenderTexture* groundColorTexture() const { return m_GroundColorTexture.get(); }
    bool renderAsActivePaper() const { return bool(m_ColorAltTexture); }

   private:
    PaperSheet* m_PaperSheet;
    std::unique_ptr<engine::RenderTexture> m_ColorTexture, m_ColorAltTexture, m_TopShadowTexture, m_GroundShadowTexture,
        m_GroundColorTexture;
  };

  // What a texture is made with; `depth` is the depth precision asked for (the engine's
  // textures always carry depth and stencil, which the stencil masks need).
  struct TextureDescriptor {
    engine::RenderTextureDescriptor descriptor;
    bool shadow = false;
    int depthBits = 0;
  };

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
    // Culls what lies under the sheet's folds inside both the sheet and the camera's view.
    void CullUnderFold(engine::RenderContext& context, const PaperSheet& sheet, PaperRenderState& state);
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
    engine::CullingResults m_FrontResults, m_BackResults, m_UnderFoldResults;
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
  engine::EventToken m_BeginToken;
};
