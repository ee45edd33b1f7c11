// Named layers: the built-in table, lookups both ways, masks, a table read from data and the
// malformed tables that leave it as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/layer_mask.h"
#include "engine/serialize/layer_table.h"

namespace {

using engine::LayerMask;

// The layer table is static state, so TearDown puts the built-in one back after each test. Folder
// writes the given text as layers.yaml and returns the directory, which is what LoadLayerTable
// takes; each call overwrites the file of the one before.
class LayerMaskTest : public ::testing::Test {
 protected:
  void TearDown() override { LayerMask::ResetTable(); }
  std::string Folder(const std::string& text) {
    // The process id keeps test processes running side by side out of each other's file.
    const auto dir = std::filesystem::temp_directory_path() / ("layers_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the loader reads it.
    std::ofstream(dir / "layers.yaml") << text;
    return dir.string();
  }
};

TEST_F(LayerMaskTest, NamesIndicesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Paper"), 2);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::LayerToName(2), "Paper");
  EXPECT_EQ(LayerMask::LayerToName(31), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  // UI is bit 1 and Paper bit 2, so 2 + 4 = 6; the unknown name adds no bit.
  EXPECT_EQ(LayerMask::GetMask({"UI", "Paper", "Nowhere"}), 0b110u);
  EXPECT_EQ(LayerMask::LayerBit(31), 0x80000000u);
  EXPECT_EQ(LayerMask::LayerBit(-1), 0u);
}

TEST_F(LayerMaskTest, TheTableIsReadFromDataAndABadOneIsRefused) {
  std::string error;
  ASSERT_TRUE(engine::LoadLayerTable(Folder("layers: [Default, Water, Paper]\n"), error)) << error;
  EXPECT_EQ(LayerMask::NameToLayer("Water"), 1);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), -1);
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"layers: [A, B, A]\n", "named twice"}, {"layers: 3\n", "expected a list"}, {"- A\n", "expected a list"}};
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(engine::LoadLayerTable(Folder(c.text), error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    // The first case fails only at its third name, so this also shows that no part of a refused
    // list is applied.
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 1);  // unchanged
  }
  // A folder that isn't there counts as success, not as a malformed table.
  EXPECT_TRUE(engine::LoadLayerTable("/nonexistent/folder", error));
}

}  // namespace
