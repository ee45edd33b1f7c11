#include "engine/render/png.h"

#include <cerrno>
#include <cstring>

#include "engine/base/format.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

// The reader copies an empty chunk (an IDAT of no bytes) into a buffer it has not made yet:
// memcpy(nullptr, p, 0), which does nothing but is undefined. Its copies go through one that skips
// empty ones (the fuzzer's finding in fuzz/findings/png).
namespace {
inline void* CopyBytes(void* to, const void* from, size_t n) { return n ? std::memcpy(to, from, n) : to; }
}  // namespace
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define memcpy(to, from, n) CopyBytes(to, from, n)
#include <stb/stb_image.h>
#undef memcpy

namespace engine {

bool SavePng(const std::string& path, std::span<const uint8_t> rgba, int width, int height, std::string& error) {
  if (width <= 0 || height <= 0) {
    error = Format("Cannot write '{0}': the image is empty ({1} x {2})", path, width, height);
    return false;
  }
  if (rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = Format("Cannot write '{0}': {1} bytes is too few for {2} x {3} RGBA", path, rgba.size(), width, height);
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = Format("Cannot write '{0}': {1}", path, std::strerror(errno));
    return false;
  }
  return true;
}

bool LoadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
  int channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!pixels) {
    error = Format("Cannot read '{0}': {1}", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
    width = height = 0;
    return false;
  }
  rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return true;
}

}  // namespace engine
