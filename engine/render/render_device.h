#pragma once
// RenderDevice: what the game draws through. A frame is BeginFrame, any number of draws in world
// space through the current Camera2D, then EndFrame. The public calls check their input once here
// (bad input is logged and skipped, never drawn half-way) and count what was drawn; each backend
// (OpenGL, null) fills in the protected hooks.
//
// Beyond the shapes, a frame can switch its target between the frame itself and render textures,
// clear the target, copy one picture into another (Blit), and draw with a material: the material,
// property block and stencil state set last apply to every draw that follows. Global shader values
// apply to every material that has no value of its own.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/render/camera2d.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"
#include "engine/render/render_types.h"
#include "engine/render/shader_library.h"

namespace engine {

class FrameTimingSource;

enum class ClearFlags : uint8_t { None = 0, Color = 1, Depth = 2, Stencil = 4, All = 7 };
constexpr ClearFlags operator|(ClearFlags a, ClearFlags b) { return ClearFlags(uint8_t(a) | uint8_t(b)); }
constexpr bool HasFlag(ClearFlags set, ClearFlags f) { return (uint8_t(set) & uint8_t(f)) != 0; }

// What the next draws are drawn with. The pointers must stay valid until the next SetMaterial or
// the end of the frame.
struct DrawState {
  const Material* material = nullptr;  // null: the default material
  const MaterialPropertyBlock* block = nullptr;
  StencilState stencil;  // the material's, or the override given to SetMaterial
};

class RenderDevice {
 public:
  RenderDevice();
  virtual ~RenderDevice();
  RenderDevice(const RenderDevice&) = delete;
  RenderDevice& operator=(const RenderDevice&) = delete;

  // Starts a frame over a viewport of this many pixels, cleared to `clear`. A viewport without
  // area (a minimised window) gives a frame in which every draw is silently skipped.
  void BeginFrame(Vector2Int viewportSize, Color clear);
  // Kept across frames until set again.
  void SetCamera(const Camera2D& camera);
  const Camera2D& Camera() const { return m_Camera; }
  // The size of the current target: the frame's, or the render texture's while one is set.
  Vector2Int ViewportSize() const { return m_Target ? m_Target->Size() : m_Viewport; }
  Vector2Int FrameSize() const { return m_Viewport; }

  // Draws go into `target` from now on (null: the frame); the camera is kept. A texture that is
  // not created is refused and the target stays as it was.
  void SetRenderTarget(RenderTexture* target);
  RenderTexture* RenderTarget() const { return m_Target; }
  void Clear(ClearFlags flags, Color color, float depth = 1.0f, uint8_t stencil = 0);
  // Draws that follow touch only this rectangle of the current target (pixels, from its top-left
  // corner, y down); none: the whole target. A new frame or target starts without one.
  void SetScissor(std::optional<RectInt> pixels);
  const std::optional<RectInt>& Scissor() const { return m_Scissor; }
  // Copies the whole of `source` over the whole of `dest` (null: the frame), scaling if the sizes
  // differ. The current target is unchanged afterwards.
  void Blit(const RenderTexture& source, RenderTexture* dest);

  // The material (null: the default), block and stencil state of the draws that follow; a stencil
  // override replaces the material's stencil state.
  void SetMaterial(const Material* material, const MaterialPropertyBlock* block = nullptr,
                   const StencilState* stencilOverride = nullptr);
  const DrawState& CurrentDrawState() const { return m_DrawState; }
  // Values every draw reads when its block and material have none.
  void SetGlobal(int property, const PropertyValue& value);
  void SetGlobalFloat(int property, float f) { SetGlobal(property, PropertyValue::Float(f)); }
  void SetGlobalColor(int property, Color c) { SetGlobal(property, PropertyValue::FromColor(c)); }
  void SetGlobalTexture(int property, TextureHandle t) { SetGlobal(property, PropertyValue::Texture(t)); }
  const PropertySet& Globals() const { return m_Globals; }
  // Names what draws next (a renderer's object), for the null device's record; no copy is kept.
  void SetDrawLabel(std::string_view label) { m_Label = label; }
  std::string_view DrawLabel() const { return m_Label; }

  // Compiles the shaders of `library` (the library must outlive the device). Errors name the
  // file and line; a shader that fails is left out and materials naming it draw with the error
  // material. Returns false when any failed.
  bool LoadShaders(const ShaderLibrary& library, std::vector<std::string>& errors);
  // True for the built-in shaders ("Default", "Error") and the library's that compiled.
  bool HasShader(std::string_view name) const;

  // A polyline `width` world units wide; 0 or less draws it one pixel wide.
  void DrawLines(std::span<const Vector2> points, bool closed, Color color, float width);
  // The filled inside of a simple outline, convex or concave, of either winding.
  void DrawPolygon(std::span<const Vector2> outline, Color color);
  // The same with the outline's triangles already known (indices into the outline, three per
  // triangle): what a renderer that keeps its triangulation draws with.
  void DrawPolygon(std::span<const Vector2> outline, std::span<const uint32_t> triangles, Color color);
  // Indexed triangles with per-vertex colour, textured when `texture` is given (the texel times
  // the vertex colour) and plain colour otherwise.
  void DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices, TextureHandle texture = {});
  // Text `worldHeight` world units high (the font's size), its box anchored at `worldPos`.
  void DrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                TextAnchor anchor = TextAnchor::MiddleCenter);
  void EndFrame();
  bool InFrame() const { return m_InFrame; }

  // The frame that EndFrame finished, RGBA with the top row first. False (and 0 x 0) when the
  // device has no pixels: the null device, or before the first frame.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  virtual bool IsNull() const = 0;
  // What measures this device's frames on the GPU; null where nothing does (the null device).
  virtual FrameTimingSource* FrameTimings() { return nullptr; }

  // An RGBA image (top row first) as a texture for DrawTriangles; a null handle if it cannot be
  // made. Textures live until destroyed or until the device goes.
  virtual TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                      TextureFilter filter = TextureFilter::Bilinear) = 0;
  virtual void DestroyTexture(TextureHandle texture) = 0;
  // Replaces the pixels of a texture made by CreateTexture at the same size (RGBA, top row
  // first). False where the device cannot (the texture is not its own, or another size): make a
  // new one then.
  virtual bool UpdateTexture(TextureHandle texture, int width, int height, std::span<const uint8_t> rgba) {
    (void)texture, (void)width, (void)height, (void)rgba;
    return false;
  }

  // Whether the device can draw into this colour format (a format it cannot is replaced).
  virtual bool SupportsFormat(RenderTextureFormat format) {
    (void)format;
    return true;
  }
  int LiveRenderTextures() const { return static_cast<int>(m_RenderTextures.size()); }

  // Unique to this device for the whole run (an address may be reused by a later device).
  uint64_t Id() const { return m_Id; }
  // The device of this id while it lives, else null: for owners of textures that may outlive it.
  static RenderDevice* FindLive(uint64_t id);

  // A dry run that tells whether a picture would come out as it did before. Between
  // BeginFingerprint and EndFingerprint nothing reaches the backend: every call (targets, views,
  // clears, copies, materials with their values, globals, and the draws with their vertices and
  // texts) only goes into a 64-bit fingerprint, and the device's state (target, camera, draw
  // state, globals, scissor, counts) comes back as it was at the end. The same calls give the same
  // fingerprint; EndFingerprint answers 0, never equal to a stored one, when the run sampled a
  // render texture's colour that it did not draw itself (what another pass drew there is not seen;
  // the globals as the run begins leave out those naming render textures: passes point them at the
  // picture they drew last).
  // A texture's pixels replaced (made, updated, destroyed) change every fingerprint taken after.
  void BeginFingerprint();
  uint64_t EndFingerprint();
  bool IsFingerprinting() const { return m_Fingerprinting; }

  // Counts of the current frame (from BeginFrame on), and frames begun so far.
  const RenderStats& Stats() const { return m_Stats; }
  uint64_t FrameCount() const { return m_FrameCount; }

 protected:
  virtual void OnBeginFrame(Vector2Int viewportSize, Color clear) = 0;
  virtual void OnSetCamera(const Camera2D& camera) = 0;
  virtual void OnDrawLines(std::span<const Vector2> points, bool closed, Color color, float width) = 0;
  virtual void OnDrawPolygon(std::span<const Vector2> outline, Color color) = 0;
  // By default the triangles are not used and the outline is drawn as any polygon.
  virtual void OnDrawPolygonTriangles(std::span<const Vector2> outline, std::span<const uint32_t> triangles,
                                      Color color) {
    (void)triangles;
    OnDrawPolygon(outline, color);
  }
  virtual void OnDrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                               TextureHandle texture) = 0;
  virtual void OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                          TextAnchor anchor) = 0;
  virtual void OnEndFrame() = 0;

  // Render-texture hooks: make a target of the texture's size in `format` (its colour texture in
  // `color`), 0 when it cannot be made.
  // A device that does not override these has no render textures (they fail to be made) and
  // ignores targets, clears, blits and draw states.
  virtual uint32_t OnCreateTarget(Vector2Int size, RenderTextureFormat format, TextureFilter filter,
                                  TextureHandle& color) {
    (void)size, (void)format, (void)filter, (void)color;
    return 0;
  }
  virtual void OnDestroyTarget(uint32_t target, TextureHandle color) { (void)target, (void)color; }
  virtual bool OnReadTarget(uint32_t target, Vector2Int size, std::vector<uint8_t>& rgba) {
    (void)target, (void)size, (void)rgba;
    return false;
  }
  // 0 is the frame.
  virtual void OnSetRenderTarget(uint32_t target, Vector2Int size) { (void)target, (void)size; }
  // Before the target or the camera changes: draws still waiting must go out with the old ones.
  virtual void OnBeforeViewChange() {}
  virtual void OnClear(ClearFlags flags, Color color, float depth, uint8_t stencil) {
    (void)flags, (void)color, (void)depth, (void)stencil;
  }
  virtual void OnBlit(uint32_t source, Vector2Int sourceSize, uint32_t dest, Vector2Int destSize) {
    (void)source, (void)sourceSize, (void)dest, (void)destSize;
  }
  virtual void OnSetDrawState(const DrawState& state) { (void)state; }
  // The target's scissor rectangle (top-left origin, as SetScissor), or none.
  virtual void OnSetScissor(const std::optional<RectInt>& pixels) { (void)pixels; }
  virtual void OnGlobalChanged() {}
  // Compiles one library shader; false with the compiler's words (mapped to the file) in `error`.
  virtual bool OnCompileShader(const ShaderSource& source, std::string& error) {
    (void)source, (void)error;
    return true;
  }

  RenderStats& MutableStats() { return m_Stats; }
  // Backends call this whenever a texture's pixels change other than by drawing into it.
  void TexturePixelsChanged() { ++m_TextureRevision; }
  // The shader a draw state really uses: the material's when it can be drawn, else "Error".
  std::string_view EffectiveShader(const Material* material) const;
  const ShaderLibrary* Library() const { return m_Library; }
  // For backends' destructors: leaves every live render texture released.
  void ReleaseRenderTextures();

 private:
  // False, counting the call as skipped, when drawing is not possible now.
  bool CanDraw();
  void Skip(std::string_view what);
  // While fingerprinting: folds these bytes in.
  void Print(const void* data, size_t size);
  template <typename T>
  void PrintValue(const T& value) {
    Print(&value, sizeof(T));
  }
  void PrintProperties(const PropertySet& values, bool checkTextures);
  // A texture sampled by the dry run: a render texture's colour it did not draw makes the run unknown.
  void PrintTexture(TextureHandle texture, bool checkTextures);
  void PrintTarget(const RenderTexture* target);
  // The live render texture whose colour this is, else null.
  const RenderTexture* RenderTextureOf(TextureHandle texture) const;

  friend class RenderTexture;
  void Attach(RenderTexture& texture) { m_RenderTextures.push_back(&texture); }
  void Detach(RenderTexture& texture);
  bool CreateTarget(RenderTexture& texture);
  void DestroyTarget(RenderTexture& texture);
  bool ReadTarget(RenderTexture& texture, std::vector<uint8_t>& rgba);

  static uint64_t NextId() {
    static uint64_t s_Last = 0;
    return ++s_Last;
  }
  uint64_t m_Id = NextId();
  Camera2D m_Camera;
  Vector2Int m_Viewport;
  std::optional<RectInt> m_Scissor;
  RenderTexture* m_Target = nullptr;
  DrawState m_DrawState;
  PropertySet m_Globals;
  std::string_view m_Label;
  const ShaderLibrary* m_Library = nullptr;
  std::vector<std::string> m_CompiledShaders;
  std::vector<RenderTexture*> m_RenderTextures;
  std::vector<std::pair<RenderTextureFormat, RenderTextureFormat>> m_LoggedFormatChanges;
  mutable std::vector<const Material*> m_WarnedMaterials;
  RenderStats m_Stats;
  uint64_t m_FrameCount = 0;
  // The dry run's fingerprint and what it puts back (see BeginFingerprint).
  bool m_Fingerprinting = false;
  bool m_PrintUnknown = false;
  uint64_t m_Print = 0;
  uint64_t m_TextureRevision = 0;
  std::vector<const RenderTexture*> m_PrintTargets;  // drawn or copied into during the run
  struct SavedState {
    Camera2D camera;
    std::optional<RectInt> scissor;
    RenderTexture* target = nullptr;
    DrawState drawState;
    PropertySet globals;
    std::string_view label;
    RenderStats stats;
  } m_Saved;
  bool m_InFrame = false;
  bool m_WarnedOutsideFrame = false;
};

}  // namespace engine
