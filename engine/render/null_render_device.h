#pragma once
// NullRenderDevice: draws nothing and remembers what it was asked to draw (the counts of the
// current frame in Stats(), the frame's clear colour and camera, and, when asked to, the texts),
// so headless runs cost nothing and tests can check what a frame drew.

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

  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  bool IsNull() const override { return true; }
  TextureHandle CreateTexture(int width, int height, std::span<const uint8_t> rgba, TextureFilter filter) override;
  void DestroyTexture(TextureHandle texture) override;

  Color ClearColor() const { return m_Clear; }
  uint64_t FramesEnded() const { return m_FramesEnded; }
  // Totals over every frame, for tests that run several.
  const RenderStats& TotalStats() const { return m_Total; }
  int LiveTextures() const { return static_cast<int>(m_Live.size()); }

  // Texts are kept only when asked for, since keeping them allocates.
  void SetRecordTexts(bool record) { m_RecordTexts = record; }
  const std::vector<TextRecord>& Texts() const { return m_Texts; }

 protected:
  void OnBeginFrame(Vector2Int viewportSize, Color clear) override;
  void OnSetCamera(const Camera2D&) override {}
  void OnDrawLines(std::span<const Vector2>, bool, Color, float) override {}
  void OnDrawPolygon(std::span<const Vector2>, Color) override {}
  void OnDrawTriangles(std::span<const Vertex>, std::span<const uint32_t>, TextureHandle) override {}
  void OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color, TextAnchor anchor) override;
  void OnEndFrame() override;

 private:
  Color m_Clear;
  uint64_t m_FramesEnded = 0;
  RenderStats m_Total;
  bool m_RecordTexts = false;
  std::vector<TextRecord> m_Texts;
  std::vector<uint32_t> m_Live;
  uint32_t m_NextTexture = 1;
};

}  // namespace engine
