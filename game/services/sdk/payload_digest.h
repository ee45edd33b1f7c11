#pragma once
// PayloadDigest: what may be logged of a secret or a payload (an access token, a user-state text,
// a slot's bytes): its size and the start of its SHA-256, "<n> bytes, sha256 <first 12 hex
// digits>", never the bytes themselves. It is a log argument, a view of the bytes it names:
//
//   engine::Log::Info("SaveSlot: {0} ({1})", slotId, PayloadDigest(bytes));
//
// The digest is worked out only when the message is written, so a message below the log level
// hashes nothing. Make it where it is logged; it must not outlive the bytes.

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PayloadDigest {
 public:
  explicit PayloadDigest(std::string_view bytes) : m_Bytes(bytes) {}
  explicit PayloadDigest(const std::vector<uint8_t>& bytes)
      : m_Bytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) {}
  // Bytes that may be missing; `missing` is written in their place ("no data").
  PayloadDigest(const std::optional<std::vector<uint8_t>>& bytes, std::string_view missing) : m_Missing(missing) {
    if (bytes) m_Bytes = PayloadDigest(*bytes).m_Bytes;
  }

  std::string Text() const;

 private:
  std::optional<std::string_view> m_Bytes;
  std::string_view m_Missing;
};

template <>
struct fmt::formatter<PayloadDigest> : fmt::formatter<std::string_view> {
  template <class FormatContext>
  auto format(const PayloadDigest& digest, FormatContext& context) const {
    return fmt::formatter<std::string_view>::format(digest.Text(), context);
  }
};
