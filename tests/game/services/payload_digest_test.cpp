// What the SDK layer logs of a secret or a payload: its size and the start of its SHA-256 (the
// digests below were taken with `printf ... | sha256sum`), never the bytes themselves.
#include "game/services/sdk/payload_digest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"

namespace {

TEST(PayloadDigest, GivesTheSizeAndTheStartOfTheDigest) {
  const std::vector<uint8_t> binary = {0x00, 0xff, 0x10};
  const std::optional<std::vector<uint8_t>> none;
  const std::optional<std::vector<uint8_t>> some = std::vector<uint8_t>{'a', 'b', 'c'};
  struct Case {
    const char* name;
    PayloadDigest digest;
    std::string text;
  };
  const Case cases[] = {
      {"text", PayloadDigest("abc"), "3 bytes, sha256 ba7816bf8f01"},
      {"empty", PayloadDigest(""), "0 bytes, sha256 e3b0c44298fc"},
      {"bytes", PayloadDigest(binary), "3 bytes, sha256 2da45f2cd1f9"},
      {"bytes that are there", PayloadDigest(some, "no data"), "3 bytes, sha256 ba7816bf8f01"},
      {"bytes that are not", PayloadDigest(none, "no data"), "no data"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.digest.Text(), c.text) << c.name;
}

TEST(PayloadDigest, IsWhatTheLogShowsOfASecret) {
  engine::LogCapture log;
  const std::string token = "secret-token-123";
  engine::Log::Info("token {0}", PayloadDigest(token));
  EXPECT_EQ(log.Messages(), std::vector<std::string>{"token 16 bytes, sha256 11a2ff949cae"});
}

}  // namespace
