// The serialisable dictionary: rows to live map (first row wins, bad rows flagged), pairs added
// in code appended before writing, removal from both forms, and what a missing or repeated key
// and the argument checks of CopyTo log instead of throwing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "game/core/generic_dictionary.h"

namespace {

using Dict = GenericDictionary<std::string, int>;
using Row = Dict::KeyValue;
using Pair = Dict::KeyValuePair;

// Assigning the rows leaves the map as it was; OnAfterDeserialize builds it from them, just as a
// load would.
Dict FromRows(std::vector<Row> rows) {
  Dict d;
  d.m_KeyValueList = std::move(rows);
  d.OnAfterDeserialize();
  return d;
}

// Copies in iteration order, so comparing the result checks the order of the pairs as well as
// their content.
std::vector<Pair> Pairs(const Dict& d) { return {d.begin(), d.end()}; }

TEST(GenericDictionary, FirstRowOfAKeyWins) {
  Dict d = FromRows({{"A", 1}, {"B", 2}, {"A", 3}});
  EXPECT_EQ(Pairs(d), (std::vector<Pair>{{"A", 1}, {"B", 2}}));  // in row order
  EXPECT_TRUE(d.m_KeyCollision);
  // The losing row {A, 3} stays in the list, so loading does not drop data that a later write
  // would keep.
  EXPECT_EQ(d.m_KeyValueList.size(), 3u);
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d["A"], 1);

  // The flag is cleared at each rebuild.
  d.m_KeyValueList = {{"C", 5}};
  // A rebuild starts from an empty map: A and B, loaded earlier, are gone and only C remains.
  d.OnAfterDeserialize();
  EXPECT_FALSE(d.m_KeyCollision);
  EXPECT_EQ(Pairs(d), (std::vector<Pair>{{"C", 5}}));

  Dict empty = FromRows({});
  EXPECT_EQ(empty.Count(), 0);
  EXPECT_FALSE(empty.m_KeyCollision);
}

TEST(GenericDictionary, NullKeysAreSkippedAndFlagged) {
  // The key type is a pointer, so the row and the lookup share one array; two equal literals need
  // not have the same address.
  static const char kA[] = "A";
  GenericDictionary<const char*, int> d;
  d.m_KeyValueList = {{nullptr, 1}, {kA, 2}};
  d.OnAfterDeserialize();
  EXPECT_TRUE(d.m_KeyCollision);
  EXPECT_EQ(d.Count(), 1);
  EXPECT_TRUE(d.ContainsKey(kA));
  EXPECT_EQ(d.m_KeyValueList.size(), 2u);
}

TEST(GenericDictionary, PairsAddedInCodeBecomeRowsBeforeWriting) {
  Dict d = FromRows({{"A", 1}, {"B", 2}, {"A", 3}});
  d.Add("C", 4);
  EXPECT_EQ(d.m_KeyValueList.size(), 3u);  // Add does not touch the rows
  d.OnBeforeSerialize();
  // A=1 and B=2 already have equal rows, so only C=4 is appended, at the end. The losing {A, 3} is
  // neither removed nor moved.
  EXPECT_EQ(d.m_KeyValueList, (std::vector<Row>{{"A", 1}, {"B", 2}, {"A", 3}, {"C", 4}}));
  d.OnBeforeSerialize();
  EXPECT_EQ(d.m_KeyValueList.size(), 4u);  // nothing new to append
}

TEST(GenericDictionary, ChangedValueAddsASecondRowThatLosesOnReload) {
  Dict d = FromRows({{"A", 1}});
  d.Set("A", 7);
  EXPECT_EQ(d["A"], 7);
  // A row counts as present only if both key and value match. The pair A=7 has no equal row, so it
  // is appended after {A, 1} instead of overwriting it, and first-row-wins then brings back 1 on
  // reload.
  d.OnBeforeSerialize();
  EXPECT_EQ(d.m_KeyValueList, (std::vector<Row>{{"A", 1}, {"A", 7}}));
  d.OnAfterDeserialize();
  EXPECT_EQ(d["A"], 1);
  EXPECT_TRUE(d.m_KeyCollision);
}

TEST(GenericDictionary, RemoveTakesTheFirstRowOfTheKey) {
  Dict d = FromRows({{"A", 1}, {"B", 2}, {"A", 3}});
  // The map loses A entirely but the list loses just its first A row, so the two disagree until
  // the next rebuild, when a repeated key comes back with its next value.
  EXPECT_TRUE(d.Remove("A"));
  EXPECT_FALSE(d.ContainsKey("A"));
  EXPECT_EQ(d.m_KeyValueList, (std::vector<Row>{{"B", 2}, {"A", 3}}));
  d.OnAfterDeserialize();
  EXPECT_EQ(d["A"], 3);  // the surviving row now maps A

  struct Case {
    std::string name;
    bool removed;
  };
  Dict e = FromRows({{"A", 1}, {"B", 2}});
  // The removals run while this list is being initialised, so the counts checked after the loop
  // already reflect both attempts. Removing by pair needs the value to match too: B is there, but
  // with 2, not 9.
  const std::vector<Case> cases = {
      {"missing key", e.Remove("Z")},
      {"pair with another value", e.Remove(Pair{"B", 9})},
  };
  for (const auto& c : cases) EXPECT_FALSE(c.removed) << c.name;
  EXPECT_EQ(e.Count(), 2);
  EXPECT_EQ(e.m_KeyValueList.size(), 2u);
  EXPECT_TRUE(e.Remove(Pair{"B", 2}));
  EXPECT_EQ(e.m_KeyValueList, (std::vector<Row>{{"A", 1}}));

  // A key added in code has no row: removing it leaves the rows alone.
  e.Add("N", 5);
  EXPECT_TRUE(e.Remove("N"));
  EXPECT_EQ(e.m_KeyValueList.size(), 1u);
}

TEST(GenericDictionary, ClearEmptiesBothForms) {
  Dict d = FromRows({{"A", 1}, {"B", 2}});
  d.Clear();
  EXPECT_EQ(d.Count(), 0);
  // Writing after the clear would append any pair still in the map, so an empty list here shows
  // that both forms were emptied.
  d.OnBeforeSerialize();
  EXPECT_TRUE(d.m_KeyValueList.empty());
}

TEST(GenericDictionary, MapInterface) {
  Dict d = FromRows({{"A", 1}, {"B", 2}});
  // Starts at a value that neither lookup gives, so both writes show: 2 when found, and 0 when
  // missing, where the old value is overwritten.
  int v = -1;
  EXPECT_TRUE(d.TryGetValue("B", v));
  EXPECT_EQ(v, 2);
  EXPECT_FALSE(d.TryGetValue("Q", v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(d.Contains(Pair{"A", 1}));
  EXPECT_FALSE(d.Contains(Pair{"A", 2}));
  EXPECT_FALSE(d.IsReadOnly());

  // Both views are taken before the Add, so they pass only if they read the live map instead of a
  // copy made at the call.
  auto keys = d.Keys();
  auto values = d.Values();
  d.Add("C", 3);  // the views follow
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(std::vector<int>(values.begin(), values.end()), (std::vector<int>{1, 2, 3}));
}

TEST(GenericDictionary, AMissingOrRepeatedKeyIsLoggedAndChangesNothing) {
  struct Case {
    std::string name;
    std::function<bool(Dict&)> act;  // what it answered
    bool answer;
    engine::LogLevel level;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"read of a missing key", [](Dict& d) { return d["Q"] == 0; }, true, engine::LogLevel::Error,
       "The given key was not present in the dictionary."},
      {"add of a key already there", [](Dict& d) { return d.Add("A", 5); }, false, engine::LogLevel::Warning,
       "An item with the same key has already been added."},
      {"add of a pair whose key is there",
       [](Dict& d) {
         return d.Add(Pair{"B", 5});
       },
       false, engine::LogLevel::Warning, "An item with the same key has already been added."},
      {"add of a new key", [](Dict& d) { return d.Add("C", 3); }, true, engine::LogLevel::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dict d = FromRows({{"A", 1}, {"B", 2}});
    // Capture starts after the rows are loaded and is renewed for each case, so the entries come
    // from the one call under test.
    engine::LogCapture log;
    EXPECT_EQ(c.act(d), c.answer);
    const std::vector<engine::LogEntry> entries = log.Entries();
    // An empty message marks the one case that succeeds: nothing may be logged, and C joins the
    // end of the map.
    if (c.message.empty()) {
      EXPECT_TRUE(entries.empty());
      EXPECT_EQ(Pairs(d), (std::vector<Pair>{{"A", 1}, {"B", 2}, {"C", 3}}));
      continue;
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, c.level);
    EXPECT_EQ(entries[0].message, c.message);
    EXPECT_EQ(Pairs(d), (std::vector<Pair>{{"A", 1}, {"B", 2}})) << "the values there stay";
  }
}

TEST(GenericDictionary, CopyToChecksItsArguments) {
  Dict d = FromRows({{"A", 1}, {"B", 2}, {"C", 3}});
  struct Case {
    std::string name;
    bool nullArray;
    int index;
    std::string message;  // empty: copies
  };
  // The target has 5 slots and the dictionary 3 pairs, so index 2 is the last that fits (5 - 2 =
  // 3) and index 3 leaves only 2. Index 9 lies beyond the array, and the room left must not wrap
  // round to a large unsigned number.
  const std::vector<Case> cases = {
      {"null array", true, 0, "The array cannot be null."},
      {"negative index", false, -1, "The starting array index cannot be negative."},
      {"too little room", false, 3, "The destination array has fewer elements than the collection."},
      {"index past the end", false, 9, "The destination array has fewer elements than the collection."},
      {"exactly enough room", false, 2, ""},
  };
  for (const auto& c : cases) {
    // The filler pair differs from every source pair, so slots before the index, and the whole
    // array after a refusal, can be shown untouched.
    std::vector<Pair> array(5, Pair{"-", 0});
    std::vector<Pair>* target = c.nullArray ? nullptr : &array;
    engine::LogCapture log;
    if (c.message.empty()) {
      EXPECT_TRUE(d.CopyTo(target, c.index)) << c.name;
      EXPECT_EQ(array, (std::vector<Pair>{{"-", 0}, {"-", 0}, {"A", 1}, {"B", 2}, {"C", 3}})) << c.name;
      EXPECT_TRUE(log.Entries().empty()) << c.name;
      continue;
    }
    EXPECT_FALSE(d.CopyTo(target, c.index)) << c.name;
    EXPECT_EQ(log.Messages(engine::LogLevel::Error), std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(array, std::vector<Pair>(5, Pair{"-", 0})) << c.name << ": nothing copied";
  }
}

// A subclass's Add is what loading goes through.
class CountingDict : public GenericDictionary<int, int> {
 public:
  int adds = 0;
  // Counts the call before forwarding it, so an Add that the base refuses would count as well.
  bool Add(const int& key, const int& value) override {
    ++adds;
    return GenericDictionary<int, int>::Add(key, value);
  }
};

TEST(GenericDictionary, LoadingGoesThroughTheOverridableAdd) {
  CountingDict d;
  d.m_KeyValueList = {{1, 10}, {2, 20}, {1, 30}};
  engine::LogCapture log;
  d.OnAfterDeserialize();
  // Three rows give two calls: the second row with key 1 is caught before Add is reached. Passing
  // it on would raise the count to 3 and log the repeated-key warning.
  EXPECT_EQ(d.adds, 2);
  EXPECT_TRUE(log.Entries().empty()) << "a repeated row is flagged, not logged";
  EXPECT_EQ(d[2], 20);
}

}  // namespace
