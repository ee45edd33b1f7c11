#pragma once
// GlRenderDevice: draws through OpenGL 3.3 core. Draws go into one vertex batch that is sent as
// one draw call per change of texture, camera, target or draw state (material, property block,
// stencil); lines, polygons and text become triangles on the CPU. The frame is drawn into an
// offscreen colour buffer (with depth and stencil) and copied to the window at EndFrame, so
// ReadPixels sees the finished frame whether or not it was presented. Render textures are frame
// buffers of their own with a sampleable colour texture.
// Needs a current GL context for its whole life (made by the SDL platform after the context).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/gl_frame_timer.h"
#include "engine/render/render_device.h"
#include "engine/render/shape_builder.h"

namespace engine {

class GlRenderDevice final : public RenderDevice {
 public:
  // Null, with the reason in `error`, when the context is older than 3.3 or the shaders fail.
  static std::unique_ptr<GlRenderDevice> Create(std::string& error);
  ~GlRenderDevice() override;

  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool IsNull() const override { return false; }
  TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba, TextureFilter filter) override;
  FrameTimingSource* FrameTimings() override { return m_FrameTimer.GpuTimerFrequency() ? &m_FrameTimer : nullptr; }
  void DestroyTexture(TextureHandle texture) override;
  bool SupportsFormat(RenderTextureFormat format) override;

 protected:
  void OnBeginFrame(Vector2Int viewportSize, Color clear) override;
  void OnSetCamera(const Camera2D& camera) override;
  void OnDrawLines(std::span<const Vector2> points, bool closed, Color color, float width) override;
  void OnDrawPolygon(std::span<const Vector2> outline, Color color) override;
  void OnDrawPolygonTriangles(std::span<const Vector2> outline, std::span<const uint32_t> triangles,
                              Color color) override;
  void OnDrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                       TextureHandle texture) override;
  void OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color, TextAnchor anchor) override;
  void OnEndFrame() override;
  uint32_t OnCreateTarget(Vector2Int size, RenderTextureFormat format, TextureFilter filter,
                          TextureHandle& color) override;
  void OnDestroyTarget(uint32_t target, TextureHandle color) override;
  bool OnReadTarget(uint32_t target, Vector2Int size, std::vector<uint8_t>& rgba) override;
  void OnSetRenderTarget(uint32_t target, Vector2Int size) override;
  void OnClear(ClearFlags flags, Color color, float depth, uint8_t stencil) override;
  void OnBlit(uint32_t source, Vector2Int sourceSize, uint32_t dest, Vector2Int destSize) override;
  void OnSetDrawState(const DrawState& state) override;
  void OnGlobalChanged() override { Flush(); }
  void OnBeforeViewChange() override { Flush(); }
  void OnSetScissor(const std::optional<RectInt>& pixels) override;
  bool OnCompileShader(const ShaderSource& source, std::string& error) override;

 private:
  struct Uniform {
    int property;  // shader property id of the uniform's name
    unsigned type;  // GL type
    int location;
    int unit;  // texture unit of a sampler, -1 otherwise
  };
  struct Program {
    std::string shader;
    std::string keywords;  // the variant: keywords joined by spaces
    uint32_t name = 0;
    int projection = -1;
    int mainTexture = -1;  // the sampler fed by the draw's own texture
    std::vector<Uniform> uniforms;
  };
  struct Target {
    uint32_t fbo = 0, color = 0, depthStencil = 0;
    uint32_t textureId = 0;  // handle id of the colour texture
  };

  GlRenderDevice() = default;
  GlFrameTimer m_FrameTimer;
  bool Init(std::string& error);
  // Links the stages into a program; false with the driver's words in `error`.
  bool Link(const std::string& vertex, const std::string& fragment, Program& out, std::string& error);
  // The program a draw state uses, compiling the variant on first use; never null.
  const Program* ProgramFor(const Material* material);
  const Program* FindProgram(std::string_view shader, std::string_view keywords) const;
  // Makes the batch draw with `texture` (a GL name), sending what it held first if it differs.
  void UseTexture(uint32_t texture);
  void Flush();
  void ApplyState();
  void UploadProjection(const Program& program);
  void ResizeTarget(Vector2Int size);
  uint32_t TextureName(TextureHandle handle) const;
  uint32_t RegisterTexture(uint32_t name);
  uint32_t FramebufferOf(uint32_t target) const;
  uint32_t AtlasTexture(GlyphAtlas& atlas);
  GlyphAtlas* TextAtlas(float worldHeight);

  uint32_t m_Vao = 0, m_Vbo = 0, m_Ebo = 0, m_WhiteTexture = 0;
  uint32_t m_Fbo = 0, m_ColorBuffer = 0, m_DepthStencilBuffer = 0;
  Vector2Int m_TargetSize;
  uint32_t m_CurrentTarget = 0;
  bool m_HasFrame = false;

  std::vector<Program> m_Programs;  // the built-in "Default" and "Error" first
  std::vector<std::string> m_FailedVariants;
  const Program* m_BatchProgram = nullptr;
  DrawState m_BatchState;

  MeshBuffer m_Batch;
  uint32_t m_BatchTexture = 0;
  ShapeBuilder m_Shapes;
  std::vector<Target> m_Targets;  // id - 1 -> target, all zero for a released one
  std::vector<int> m_FormatSupport;  // per format: -1 unknown, 0 no, 1 yes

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
