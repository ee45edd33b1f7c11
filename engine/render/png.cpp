#include "engine/render/png.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/base/format.h"
#include "engine/serialize/data_path.h"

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

namespace {

// A chunk that claims more bytes than the file holds is refused before the reader grows a buffer
// for it: a few bytes could otherwise ask for gigabytes. Anything else is left to the reader.
bool ChunksFitTheFile(std::string_view bytes, std::string& why) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return true;
  auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[i])); };
  for (size_t at = 8; at + 8 <= bytes.size();) {
    const uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    if (length > bytes.size() - at - 8) {
      why = Format("a chunk at byte {0} claims {1} bytes, more than the file holds", at, length);
      return false;
    }
    at += 12 + size_t(length);  // length, type, data and check
  }
  return true;
}

}  // namespace

bool LoadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height, std::string& error) {
  width = height = 0;
  std::string bytes, why;
  if (!ReadRegularFile(path, kDataFileMaxBytes, bytes, why) || !ChunksFitTheFile(bytes, why)) {
    // The reader's reasons start with the path, which the message names already.
    if (why.starts_with(path + ": ")) why.erase(0, path.size() + 2);
    error = Format("Cannot read '{0}': {1}", path, why);
    return false;
  }
  int channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &width,
                                          &height, &channels, 4);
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
