// The per-level record of keys and collectables, and its round trip through the save record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/levels/level_collectables.h"

namespace {

using Key = LevelCollectables::Key;

TEST(LevelCollectablesTest, KeysAreRecordedOnceAndUsedOnlyWhenCollected) {
  LevelCollectables c;
  c.AddKey("k1");
  c.AddKey("k1");
  c.SetKeyUsed("never", true);  // a key never collected stays unknown
  c.AddKey("k2");
  c.SetKeyUsed("k2", true);

  struct Row {
    const char* guid;
    bool has, used;
  };
  const Row rows[] = {{"k1", true, false}, {"k2", true, true}, {"never", false, false}};
  for (const Row& r : rows) {
    EXPECT_EQ(c.HasKey(r.guid), r.has) << r.guid;
    EXPECT_EQ(c.IsKeyUsed(r.guid), r.used) << r.guid;
  }
  EXPECT_EQ(c.keyCount(), 2);
  EXPECT_FALSE(c.IsKeyUsed(0));
  EXPECT_TRUE(c.IsKeyUsed(1));
  EXPECT_FALSE(c.IsKeyUsed(2));  // past the list (a stale count in a caller): no read beyond it
  EXPECT_FALSE(c.IsKeyUsed(-1));
  // Used in place: the order of collection stays.
  EXPECT_EQ(c.collectedKeys(), (std::vector<Key>{{"k1", false}, {"k2", true}}));

  c.AddLevelCollectable("o1");
  c.AddLevelCollectable("o2");
  c.AddLevelCollectable("o1");
  EXPECT_EQ(c.collectables(), (std::vector<std::string>{"o1", "o2"}));
}

TEST(LevelCollectablesTest, RestoreReplacesBothListsAndKeepsUsedFlags) {
  LevelCollectables saved;
  saved.AddKey("door key");
  saved.SetKeyUsed("door key", true);
  saved.AddLevelCollectable("crane");
  LevelCollectables::Data record;
  saved.Capture(record);

  LevelCollectables loaded;
  loaded.AddKey("stale");
  loaded.AddLevelCollectable("stale");
  loaded.Restore(record);
  EXPECT_FALSE(loaded.HasKey("stale"));
  EXPECT_TRUE(loaded.IsKeyUsed("door key")) << "a door it opened stays unusable for it";
  EXPECT_EQ(loaded.collectables(), (std::vector<std::string>{"crane"}));

  // A record without lists leaves both empty.
  loaded.Restore(LevelCollectables::Data{});
  EXPECT_EQ(loaded.keyCount(), 0);
  EXPECT_TRUE(loaded.collectables().empty());
}

}  // namespace
