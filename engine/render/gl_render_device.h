#pragma once
// GlRenderDevice: draws through OpenGL 3.3 core. Draws go into one vertex batch that is sent as
// one draw call per change of texture, camera, target or draw state (material, property block,
// stencil); lines, polygons and text become triangles on the CPU. The frame is drawn straight
// into the window when the window has a stencil buffer (else into an offscreen colour buffer
// copied to the window at EndFrame). Render textures are frame buffers of their own with a
// sampleable colour texture. Depth and stencil are attached to a render texture, and cleared on
// any target, only when the first draw that tests the stencil (a mask) comes: a clear of them is
// kept until then, so targets without masks never pay for them. The frame's colour clear likewise
// waits for the first draw, copy or read of the frame: a later clear of the whole frame replaces
// it, so a frame begun and then cleared by its camera is cleared once.
// ReadPixels sees the finished frame before and after it is presented (the window's front buffer
// once presented).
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
  bool UpdateTexture(TextureHandle texture, int width, int height, std::span<const uint8_t> rgba) override;
  bool SupportsFormat(RenderTextureFormat format) override;

  // The platform calls this right after it shows the frame (the window's buffers swapped).
  void FramePresented() { m_Presented = true; }
  // Whether the frame is drawn straight into the window (no offscreen copy).
  bool DrawsDirectly() const { return m_Direct; }
  // Off, frames are drawn offscreen and copied to the window even where it has a stencil (to
  // compare the two); from the next frame on.
  void SetDrawDirectly(bool on) {
    if (!InFrame()) m_Direct = on && m_WindowHasStencil;
  }

  // What reached the pixels of one frame, counted while CountFragments is on: the fragments of
  // the draws (occlusion queries, GL_SAMPLES_PASSED, around each draw call; a mask's fragments
  // count though it writes no colour) and the pixels written by blits and clears (their areas).
  struct FragmentCounts {
    uint64_t drawn = 0, blitted = 0, cleared = 0;
  };
  // Costs a wait for the GPU at each frame's end: for measurements, not for play.
  void CountFragments(bool on) { m_CountFragments = on; }
  // The counts of the frame EndFrame finished last.
  const FragmentCounts& LastFrameFragments() const { return m_LastFragments; }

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
  // A target's depth and stencil: a clear asked for is kept until a draw tests the stencil.
  struct DepthStencil {
    uint32_t buffer = 0;  // the render texture's renderbuffer, 0 until a mask is drawn
    bool clearPending = true;
    uint8_t stencil = 0;
    float depth = 1.0f;
  };
  struct Target {
    uint32_t fbo = 0, color = 0;
    DepthStencil depthStencil;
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
  // The depth and stencil of `target` (0 the frame).
  DepthStencil& DepthStencilOf(uint32_t target);
  // Gives the current target its stencil, attached and cleared as last asked, before a mask draws.
  void PrepareStencil();
  void ReadFragmentQueries();
  // Clears the frame's colour now if a clear of it is waiting (see OnBeginFrame).
  void ResolveFrameClear();
  uint32_t TextureName(TextureHandle handle) const;
  uint32_t RegisterTexture(uint32_t name);
  uint32_t FramebufferOf(uint32_t target) const;
  uint32_t AtlasTexture(GlyphAtlas& atlas);
  GlyphAtlas* TextAtlas(float worldHeight);

  uint32_t m_Vao = 0, m_Vbo = 0, m_Ebo = 0, m_WhiteTexture = 0;
  uint32_t m_Fbo = 0, m_ColorBuffer = 0;  // the offscreen frame, when not drawn directly
  DepthStencil m_FrameDepthStencil;
  struct PendingClear {
    bool pending = false;
    Color color;
  } m_FrameColorClear;
  Vector2Int m_TargetSize;
  bool m_Direct = false;
  bool m_WindowHasStencil = false;
  bool m_DoubleBuffered = true;
  bool m_Presented = false;
  bool m_CountFragments = false;
  std::vector<uint32_t> m_FragmentQueries;  // grown once to the frame's draw calls
  size_t m_QueriesUsed = 0;
  FragmentCounts m_Fragments, m_LastFragments;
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
