#pragma once
// GlRenderDevice: draws through OpenGL 3.3 core. Everything of a frame goes into one vertex batch
// that is sent as one draw call per change of texture or camera; lines, polygons and text become
// triangles on the CPU. The frame is drawn into an offscreen colour buffer and copied to the
// window at EndFrame, so ReadPixels sees the finished frame whether or not it was presented.
// Needs a current GL context for its whole life (made by the SDL platform after the context).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/render_device.h"
#include "engine/render/shape_builder.h"

namespace engine {

class GlRenderDevice final : public RenderDevice {
 public:
  // Null, with the reason in `error`, when the context is older than 3.3 or the shaders fail.
  static std::unique_ptr<GlRenderDevice> Create(std::string& error);
  ~GlRenderDevice() override;
  GlRenderDevice(const GlRenderDevice&) = delete;
  GlRenderDevice& operator=(const GlRenderDevice&) = delete;

  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool IsNull() const override { return false; }
  TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba, TextureFilter filter) override;
  void DestroyTexture(TextureHandle texture) override;

 protected:
  void OnBeginFrame(Vector2Int viewportSize, Color clear) override;
  void OnSetCamera(const Camera2D& camera) override;
  void OnDrawLines(std::span<const Vector2> points, bool closed, Color color, float width) override;
  void OnDrawPolygon(std::span<const Vector2> outline, Color color) override;
  void OnDrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                       TextureHandle texture) override;
  void OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color, TextAnchor anchor) override;
  void OnEndFrame() override;

 private:
  GlRenderDevice() = default;
  bool Init(std::string& error);
  // Makes the batch draw with `texture` (a GL name), sending what it held first if it differs.
  void UseTexture(uint32_t texture);
  void Flush();
  void UploadProjection();
  void ResizeTarget(Vector2Int size);
  uint32_t AtlasTexture(GlyphAtlas& atlas);
  GlyphAtlas* TextAtlas(float worldHeight);

  uint32_t m_Program = 0, m_Vao = 0, m_Vbo = 0, m_Ebo = 0, m_WhiteTexture = 0;
  int m_ProjectionLocation = -1;
  uint32_t m_Fbo = 0, m_ColorBuffer = 0;
  Vector2Int m_TargetSize;
  bool m_HasFrame = false;

  MeshBuffer m_Batch;
  uint32_t m_BatchTexture = 0;
  ShapeBuilder m_Shapes;

  struct AtlasEntry {
    const GlyphAtlas* atlas;
    uint32_t texture;
    uint32_t revision;
  };
  Font m_Font;
  bool m_FontTried = false;
  std::vector<AtlasEntry> m_AtlasTextures;
  std::vector<uint32_t> m_Textures;  // handle id - 1 -> GL name, 0 for a destroyed one
};

}  // namespace engine
