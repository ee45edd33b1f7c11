/*
 * Keeps a drawable texture's GPU side in step with a C++ object. The device makes, reads and
 * destroys it; a non-zero m_Target marks that it exists, and Create, Release, Resize and
 * ReadPixels all test it.
 */
#include "engine/render/render_texture.h"

#include "engine/render/render_device.h"

namespace engine {

std::string_view FormatName(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::RGBA32: return "RGBA32";
    case RenderTextureFormat::RGB565: return "RGB565";
    case RenderTextureFormat::ARGB4444: return "ARGB4444";
    case RenderTextureFormat::RGBA16F: return "RGBAHalf";
    case RenderTextureFormat::RGB10A2: return "RGB10A2";
    case RenderTextureFormat::R8: return "R8";
  }
  return "?";
}

int FormatBits(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::RGBA32: return 32;
    case RenderTextureFormat::RGB565: return 16;
    case RenderTextureFormat::ARGB4444: return 16;
    case RenderTextureFormat::RGBA16F: return 64;
    case RenderTextureFormat::RGB10A2: return 32;
    case RenderTextureFormat::R8: return 8;
  }
  return 0;
}

// Each format goes straight to RGBA32, which returns itself, so a caller trying fallbacks in turn
// must stop there.
RenderTextureFormat FallbackFormat(RenderTextureFormat format) {
  switch (format) {
    case RenderTextureFormat::RGB565:
    case RenderTextureFormat::ARGB4444:
    case RenderTextureFormat::RGB10A2:
    case RenderTextureFormat::R8:
    case RenderTextureFormat::RGBA16F:
    case RenderTextureFormat::RGBA32: return RenderTextureFormat::RGBA32;
  }
  return RenderTextureFormat::RGBA32;
}

RenderTexture::RenderTexture(RenderDevice& device, const RenderTextureDescriptor& descriptor, std::string name)
    : m_Device(&device), m_Descriptor(descriptor), m_Format(descriptor.format), m_Name(std::move(name)) {
  m_Device->Attach(*this);
  // The result is dropped here, so ask IsCreated before relying on the texture.
  Create();
}

RenderTexture::~RenderTexture() {
  Release();
  if (m_Device) m_Device->Detach(*this);
}

bool RenderTexture::Create() {
  if (m_Target) return true;
  if (!m_Device) return false;
  return m_Device->CreateTarget(*this);
}

// Can be called again, or after the device is gone: only the handles are reset then. Copies taken
// from ColorTexture earlier go stale.
void RenderTexture::Release() {
  if (m_Device && m_Target) m_Device->DestroyTarget(*this);
  m_Target = 0;
  m_Color = {};
}

bool RenderTexture::Resize(int width, int height) {
  if (width == m_Descriptor.width && height == m_Descriptor.height && m_Target) return true;
  // The old picture is lost. If Create fails, the new size stays recorded and a later Create tries
  // with it.
  Release();
  m_Descriptor.width = width;
  m_Descriptor.height = height;
  return Create();
}

bool RenderTexture::ReadPixels(std::vector<uint8_t>& rgba) {
  rgba.clear();
  if (!m_Device || !m_Target) return false;
  return m_Device->ReadTarget(*this, rgba);
}

}  // namespace engine
