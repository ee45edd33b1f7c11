#pragma once
// RenderTexture: a picture the device draws into and that draws can sample, always with a 24-bit
// depth and 8-bit stencil buffer beside its colour. A colour format the device cannot draw into
// is replaced by the nearest one it can ("Format changed: {0} -> {1}", logged once per pair).
// The texture belongs to whoever made it: it is released when that owner destroys it, and a
// device that goes first leaves it released (not dangling).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/render_types.h"

namespace engine {

class RenderDevice;

enum class RenderTextureFormat : uint8_t { RGBA32, RGB565, ARGB4444, RGBA16F, RGB10A2, R8 };

std::string_view FormatName(RenderTextureFormat format);
// Bits of colour per pixel.
int FormatBits(RenderTextureFormat format);
// The format tried when `format` cannot be drawn into; RGBA32 is the last resort every device has.
RenderTextureFormat FallbackFormat(RenderTextureFormat format);

struct RenderTextureDescriptor {
  int width = 0, height = 0;
  RenderTextureFormat format = RenderTextureFormat::RGBA32;
  TextureFilter filter = TextureFilter::Bilinear;
  static constexpr int kDepthBits = 24, kStencilBits = 8;
};

class RenderTexture {
 public:
  RenderTexture(RenderDevice& device, const RenderTextureDescriptor& descriptor, std::string name = {});
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  // Makes the GPU side (done by the constructor); false when the size is not drawable or the
  // device is gone.
  bool Create();
  void Release();
  bool IsCreated() const { return m_Target != 0; }
  // Keeps the format; a texture made again at the new size starts cleared.
  bool Resize(int width, int height);

  int Width() const { return m_Descriptor.width; }
  int Height() const { return m_Descriptor.height; }
  Vector2Int Size() const { return {m_Descriptor.width, m_Descriptor.height}; }
  // The format asked for, and the one the device made.
  RenderTextureFormat RequestedFormat() const { return m_Descriptor.format; }
  RenderTextureFormat Format() const { return m_Format; }
  const std::string& Name() const { return m_Name; }
  // Its colour as a texture for draws and material values.
  TextureHandle ColorTexture() const { return m_Color; }
  uint32_t TargetId() const { return m_Target; }

  // RGBA, top row first; false when not created or when the device has no pixels.
  bool ReadPixels(std::vector<uint8_t>& rgba);

 private:
  friend class RenderDevice;
  RenderDevice* m_Device;
  RenderTextureDescriptor m_Descriptor;
  RenderTextureFormat m_Format = RenderTextureFormat::RGBA32;
  std::string m_Name;
  uint32_t m_Target = 0;
  TextureHandle m_Color;
};

}  // namespace engine
