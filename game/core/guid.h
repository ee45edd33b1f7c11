#pragma once
// Guid: the 128-bit identity of an actor and of the records saved under it, and UniqueGUIDS, which
// turns the authored text of an identity into one. The bytes are laid out as a GUID is in memory:
// the first three groups of the text form little-endian, the last two in text order, so the text
// "00112233-4455-6677-8899-aabbccddeeff" has the bytes 33 22 11 00 55 44 77 66 88 99 aa .. ff.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Guid {
  std::array<uint8_t, 16> bytes{};

  bool empty() const;
  // The hyphenated form, lower-case hex.
  std::string ToString() const;
  // The hyphenated form (8-4-4-4-12 hex digits, either case, nothing around them); false and
  // out untouched for anything else.
  static bool TryParse(std::string_view text, Guid& out);
  static Guid FromBytes(const uint8_t* sixteenBytes);

  bool operator==(const Guid&) const = default;
  auto operator<=>(const Guid&) const = default;
};

struct GuidHash {
  size_t operator()(const Guid& guid) const;
};

struct UniqueGUIDS {
  // The empty GUID for empty text; the parsed GUID for text in the hyphenated form; otherwise the
  // first 16 bytes of the SHA-256 digest of the text's UTF-8 bytes. A non-empty cache is returned
  // as it is; a fresh result is stored in it.
  static Guid GetGUID(const std::string& text, Guid& cache);
  static Guid GetGUID(const std::string& text);
};
