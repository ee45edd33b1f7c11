/*
 * Converts identities between sixteen raw bytes and hyphenated hex text, hashes them, and derives
 * one from authored text. Printing and parsing share one offset table, so they stay inverse to
 * each other and a change to the table alters both. Text that does not parse falls through to a
 * SHA-256 digest.
 */
#include "game/core/guid.h"

#include <openssl/evp.h>

#include "engine/base/log.h"

namespace {

// Text position of each byte's two hex digits, in byte order.
constexpr std::array<int, 16> kTextOffsets = {6, 4, 2, 0, 11, 9, 16, 14, 19, 21, 24, 26, 28, 30, 32, 34};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool Guid::empty() const {
  for (uint8_t b : bytes)
    if (b != 0) return false;
  return true;
}

std::string Guid::ToString() const {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(36, '-');
  for (size_t i = 0; i < 16; ++i) {
    text[size_t(kTextOffsets[i])] = kHex[bytes[i] >> 4];
    text[size_t(kTextOffsets[i]) + 1] = kHex[bytes[i] & 0xF];
  }
  return text;
}

bool Guid::TryParse(std::string_view text, Guid& out) {
  // The length check makes each fixed offset below a valid index: the last digit pair sits at 34
  // and 35.
  if (text.size() != 36) return false;
  for (size_t i : {8u, 13u, 18u, 23u})
    if (text[i] != '-') return false;
  Guid parsed;
  for (size_t i = 0; i < 16; ++i) {
    const int hi = HexValue(text[size_t(kTextOffsets[i])]);
    const int lo = HexValue(text[size_t(kTextOffsets[i]) + 1]);
    if (hi < 0 || lo < 0) return false;
    parsed.bytes[i] = uint8_t(hi << 4 | lo);
  }
  out = parsed;
  return true;
}

Guid Guid::FromBytes(const uint8_t* sixteenBytes) {
  Guid g;
  for (size_t i = 0; i < 16; ++i) g.bytes[i] = sixteenBytes[i];
  return g;
}

size_t GuidHash::operator()(const Guid& guid) const {
  // FNV-1a over the bytes.
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : guid.bytes) h = (h ^ b) * 1099511628211ull;
  return size_t(h);
}

Guid UniqueGUIDS::GetGUID(const std::string& text, Guid& cache) {
  // Empty text is answered before the cache is looked at, so a leftover cache cannot show through.
  if (text.empty()) return Guid{};
  if (!cache.empty()) return cache;
  Guid result;
  if (!Guid::TryParse(text, result)) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr) == 1 && length >= 16)
      result = Guid::FromBytes(digest);
    else
      engine::Log::Error("GUID digest failed for '{0}'", text);
  }
  // An all-zero result reads as no cache, so after a failed digest the next call tries again.
  cache = result;
  return result;
}

Guid UniqueGUIDS::GetGUID(const std::string& text) {
  Guid cache;
  return GetGUID(text, cache);
}
