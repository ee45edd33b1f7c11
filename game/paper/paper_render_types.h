#pragma once
// The records a sheet draws with, shared by its drawing half and the paper render pass: the pass's
// per-sheet state for a frame, the camera's view, the sheet's per-frame textures and what a texture
// is made with. They are declared with the sheet so that the sheet needs nothing of the render; the
// textures' methods are defined with the drawing (game/render/paper_render_feature.cpp).
//
// Kept pictures: before each picture the sheet has the device take a dry run of the side's render
// (`RenderDevice::BeginFingerprint`), and draws the picture again only when the fingerprint differs
// from the picture's last. So a fold, an actor that moves or animates, a material or track value, a
// clear colour or a camera zoom (the textures' size) draws it again, and nothing else does; what
// the dry run cannot see makes the fingerprint unknown, which always draws.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"

class PaperSheet;

// Whether one sheet gets fresh side renders this frame, and per visual fold whether that
// fold's back flap is re-rendered.
struct PaperRenderState {
  bool paperVisible = false;
  std::vector<bool> foldVisible;
  void Reset() {
    paperVisible = false;
    foldVisible.clear();
  }
};

// The camera's view before the pass moves it onto a side.
struct PaperRenderCameraData {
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

  // The pictures are kept from one frame to the next and drawn again only when what they show
  // changed: each is known by the fingerprint of the side render that drew it (the device's dry
  // run). Picture 0 is the front, 1 the reverse view, 2 + i back flap i, which has a texture of
  // its own (made on first use like the colour texture) so the flaps do not draw over each other.
  static constexpr size_t kFrontPicture = 0, kReversePicture = 1, kFirstFlapPicture = 2;
  engine::RenderTexture* flapTexture(engine::RenderDevice& device, size_t flap);
  // Whether the picture must be drawn for this fingerprint (0: unknown, always drawn); the
  // fingerprint is kept as the picture's. A texture remade or freed forgets its picture's.
  bool PictureChanged(size_t picture, uint64_t fingerprint);
  // Off, every picture of a fresh render is drawn again (and the flaps share the colour texture).
  static inline bool s_RenderOnlyChanged = true;

 private:
  PaperSheet* m_PaperSheet;
  std::unique_ptr<engine::RenderTexture> m_ColorTexture, m_ColorAltTexture, m_TopShadowTexture, m_GroundShadowTexture,
      m_GroundColorTexture;
  std::vector<std::unique_ptr<engine::RenderTexture>> m_FlapTextures;
  std::vector<uint64_t> m_Prints;  // per picture; 0 none
  bool m_LowQuality = false;  // of the colour textures last prepared
};

// What a texture is made with; `depth` is the depth precision asked for (the engine's
// textures always carry depth and stencil, which the stencil masks need).
struct PaperTextureDescriptor {
  engine::RenderTextureDescriptor descriptor;
  bool shadow = false;
  int depthBits = 0;
};
