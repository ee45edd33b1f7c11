#include "engine/render/null_render_device.h"

#include <algorithm>

namespace engine {

bool NullRenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  rgba.clear();
  width = height = 0;
  return false;
}

TextureHandle NullRenderDevice::CreateTexture(int width, int height, std::span<const uint8_t> rgba, TextureFilter) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return {};
  }
  m_Live.push_back(m_NextTexture);
  return TextureHandle{m_NextTexture++};
}

void NullRenderDevice::DestroyTexture(TextureHandle texture) { std::erase(m_Live, texture.id); }

void NullRenderDevice::OnBeginFrame(Vector2Int, Color clear) {
  m_Clear = clear;
  m_Texts.clear();
}

void NullRenderDevice::OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                                  TextAnchor anchor) {
  if (m_RecordTexts) m_Texts.push_back({std::string(utf8), worldPos, worldHeight, color, anchor});
}

void NullRenderDevice::OnEndFrame() {
  ++m_FramesEnded;
  m_Total += Stats();
}

}  // namespace engine
