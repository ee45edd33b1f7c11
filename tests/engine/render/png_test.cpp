// PNG files round-trip exactly, and failures say what went wrong.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/png.h"

namespace engine {
namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "_" + name)).string();
}

TEST(PngTest, SavedImageLoadsBackTheSame) {
  // 3 x 2: red, green, blue / white, half-transparent black, clear.
  const std::vector<uint8_t> rgba = {255, 0,   0,   255, 0, 255, 0, 255, 0, 0, 255, 255,
                                     255, 255, 255, 255, 0, 0,   0, 128, 0, 0, 0,   0};
  std::string path = TempPath("roundtrip.png"), error;
  ASSERT_TRUE(SavePng(path, rgba, 3, 2, error)) << error;
  std::vector<uint8_t> back;
  int w = 0, h = 0;
  ASSERT_TRUE(LoadPng(path, back, w, h, error)) << error;
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(back, rgba);
  std::filesystem::remove(path);
}

TEST(PngTest, FailuresAreClear) {
  std::string error;
  std::vector<uint8_t> four(4, 0);
  EXPECT_FALSE(SavePng("/nonexistent/dir/x.png", four, 1, 1, error));
  EXPECT_EQ(error.rfind("Cannot write '/nonexistent/dir/x.png': ", 0), 0u) << error;
  EXPECT_FALSE(SavePng(TempPath("small.png"), four, 2, 2, error));
  EXPECT_EQ(error, "Cannot write '" + TempPath("small.png") + "': 4 bytes is too few for 2 x 2 RGBA");
  EXPECT_FALSE(SavePng(TempPath("empty.png"), four, 0, 1, error));

  std::vector<uint8_t> out;
  int w = 7, h = 7;
  EXPECT_FALSE(LoadPng("/nonexistent/x.png", out, w, h, error));
  EXPECT_EQ(error.rfind("Cannot read '/nonexistent/x.png': ", 0), 0u) << error;
  EXPECT_EQ(w, 0);
  // Not a PNG at all.
  std::string junk = TempPath("junk.png");
  {
    std::FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("hello", f);
    std::fclose(f);
  }
  EXPECT_FALSE(LoadPng(junk, out, w, h, error));
  std::filesystem::remove(junk);
}

// A real image cut short after its header, then given a data chunk that claims a gigabyte: the
// reader refuses it from the file's size instead of making room for the claim.
TEST(PngTest, AChunkLongerThanTheFileIsRefusedBeforeAnythingIsMade) {
  const std::vector<uint8_t> rgba(4 * 4 * 4, 200);
  std::string path = TempPath("claims.png"), error;
  ASSERT_TRUE(SavePng(path, rgba, 4, 4, error)) << error;
  std::vector<uint8_t> bytes;
  {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    uint8_t b[256];
    size_t n = std::fread(b, 1, sizeof(b), f);
    std::fclose(f);
    bytes.assign(b, b + 33);  // the signature and the header chunk
    ASSERT_GT(n, 33u);
  }
  const uint8_t claim[] = {0x40, 0, 0, 0, 'I', 'D', 'A', 'T', 1, 2, 3, 4};
  bytes.insert(bytes.end(), claim, claim + sizeof(claim));
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::vector<uint8_t> out;
  int w = 7, h = 7;
  EXPECT_FALSE(LoadPng(path, out, w, h, error));
  EXPECT_EQ(error, "Cannot read '" + path + "': a chunk at byte 33 claims 1073741824 bytes, more than the file holds");
  EXPECT_EQ(w, 0);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine
