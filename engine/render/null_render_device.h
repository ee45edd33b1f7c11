#pragma once
// NullRenderDevice: draws nothing and remembers what it was asked to draw (the counts of the
// current frame in Stats(), the frame's clear colour and camera, and, when asked to, the texts and
// every command of the frame: targets, clears, blits and draws with the label, shader, material
// and the property values each draw would have seen), so headless runs cost nothing and tests can
// check what a frame drew.

#include <optional>
#include <string>
#include <vector>

#include "engine/render/render_device.h"

namespace engine {

class NullRenderDevice final : public RenderDevice {
 public:
  struct TextRecord {
    std::string text;
    Vector2 position;
    float height = 0;
    Color color;
    TextAnchor anchor = TextAnchor::MiddleCenter;
  };

  enum class CommandKind : uint8_t { SetTarget, Clear, Blit, Lines, Polygon, Triangles, Text };
  struct CommandRecord {
    CommandKind kind = CommandKind::Triangles;
    uint32_t target = 0;  // the render texture's id, 0 for the frame (for SetTarget: the new one)
    uint32_t source = 0;  // Blit only
    std::string label;  // what SetDrawLabel named
    std::string shader;  // the shader really used ("Error" for a material that cannot draw)
    std::string material;
    TextureHandle texture;
    uint32_t count = 0;  // points, or indices
    StencilState stencil;
    ClearFlags clear = ClearFlags::None;
    Color color;
    Camera2D camera;
    std::optional<RectInt> scissor;  // the scissor rectangle in force
    PropertySet values;  // globals, then the material's, then the block's, merged

    // The value the draw saw for a property, or null.
    const PropertyValue* Value(std::string_view property) const { return values.Find(ShaderProperty::ToID(property)); }
  };

  ~NullRenderDevice() override;

  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool IsNull() const override { return true; }
  TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba, TextureFilter filter) override;
  void DestroyTexture(TextureHandle texture) override;
  bool SupportsFormat(RenderTextureFormat format) override;

  Color ClearColor() const { return m_Clear; }
  uint64_t FramesEnded() const { return m_FramesEnded; }
  // Totals over every frame, for tests that run several.
  const RenderStats& TotalStats() const { return m_Total; }
  int LiveTextures() const { return static_cast<int>(m_Live.size()); }

  // Texts and commands are kept only when asked for, since keeping them allocates.
  void SetRecordTexts(bool record) { m_RecordTexts = record; }
  const std::vector<TextRecord>& Texts() const { return m_Texts; }
  void SetRecordCommands(bool record) { m_RecordCommands = record; }
  // The commands since the frame began (kept after it ends, until the next begins).
  const std::vector<CommandRecord>& Commands() const { return m_Commands; }
  // The labels of the draws of the frame, in order (one per draw command).
  std::vector<std::string> DrawLabels() const;
  // As a device without these formats, to exercise the fallback.
  void SetUnsupportedFormats(std::vector<RenderTextureFormat> formats) { m_Unsupported = std::move(formats); }
  // Shaders that "fail to compile" here, as a GL driver would refuse them.
  void SetFailingShaders(std::vector<std::string> names) { m_FailingShaders = std::move(names); }

 protected:
  void OnBeginFrame(Vector2Int viewportSize, Color clear) override;
  void OnSetCamera(const Camera2D&) override {}
  void OnDrawLines(std::span<const Vector2> points, bool, Color, float) override;
  void OnDrawPolygon(std::span<const Vector2> outline, Color) override;
  void OnDrawTriangles(std::span<const Vertex>, std::span<const uint32_t> indices, TextureHandle texture) override;
  void OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color, TextAnchor anchor) override;
  void OnEndFrame() override;
  uint32_t OnCreateTarget(Vector2Int size, RenderTextureFormat format, TextureFilter filter,
                          TextureHandle& color) override;
  void OnDestroyTarget(uint32_t target, TextureHandle color) override;
  bool OnReadTarget(uint32_t, Vector2Int, std::vector<uint8_t>& rgba) override;
  void OnSetRenderTarget(uint32_t target, Vector2Int size) override;
  void OnClear(ClearFlags flags, Color color, float depth, uint8_t stencil) override;
  void OnBlit(uint32_t source, Vector2Int, uint32_t dest, Vector2Int) override;
  void OnSetDrawState(const DrawState&) override {}
  bool OnCompileShader(const ShaderSource& source, std::string& error) override;

 private:
  CommandRecord& Record(CommandKind kind);
  void RecordDraw(CommandKind kind, uint32_t count, TextureHandle texture);

  Color m_Clear;
  uint64_t m_FramesEnded = 0;
  RenderStats m_Total;
  bool m_RecordTexts = false;
  bool m_RecordCommands = false;
  std::vector<TextRecord> m_Texts;
  std::vector<CommandRecord> m_Commands;
  std::vector<uint32_t> m_Live;
  uint32_t m_NextTexture = 1;
  uint32_t m_CurrentTarget = 0;
  uint32_t m_NextTarget = 1;
  std::vector<RenderTextureFormat> m_Unsupported;
  std::vector<std::string> m_FailingShaders;
};

}  // namespace engine
