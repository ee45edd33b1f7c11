/*
 * Hashes the viewed bytes in one call and formats a short fingerprint for log lines.
 */
#include "game/services/sdk/payload_digest.h"

#include <openssl/evp.h>

#include "engine/base/format.h"

std::string PayloadDigest::Text() const {
  if (!m_Bytes) return std::string(m_Missing);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(m_Bytes->data(), m_Bytes->size(), digest, &length, EVP_sha256(), nullptr);
  std::string hex;
  // Six bytes give twelve digits; 02x keeps leading zeros, so 10 prints as "0a".
  for (unsigned int i = 0; i < 6 && i < length; ++i) hex += engine::Format("{0:02x}", digest[i]);
  return engine::Format("{0} bytes, sha256 {1}", m_Bytes->size(), hex);
}
