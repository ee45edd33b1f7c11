// GUIDs from their authored text: the hyphenated form read into the in-memory byte layout and
// written back, any other text through the first 16 bytes of its SHA-256 digest (the digests
// below were taken with `printf %s TEXT | sha256sum`), the empty text as the empty GUID, and the
// cache that GetGUID keeps.

#include <gtest/gtest.h>

#include <string>

#include "game/core/guid.h"
#include "game/core/guid_behaviour.h"
#include "game/core/save_records.h"

namespace {

Guid FromHex(const std::string& hex) {
  Guid g;
  for (size_t i = 0; i < 16; ++i) g.bytes[i] = uint8_t(std::stoul(hex.substr(i * 2, 2), nullptr, 16));
  return g;
}

}  // namespace

TEST(GuidTest, TheHyphenatedFormIsReadIntoTheInMemoryLayoutAndWrittenBack) {
  Guid g;
  ASSERT_TRUE(Guid::TryParse("00112233-4455-6677-8899-AABBCCDDEEFF", g));
  EXPECT_EQ(g, FromHex("33221100554477668899aabbccddeeff"));
  EXPECT_EQ(g.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(UniqueGUIDS::GetGUID("00112233-4455-6677-8899-aabbccddeeff"), g);
}

TEST(GuidTest, TextThatIsNotAGuidTakesTheFirstSixteenBytesOfItsDigest) {
  struct Case {
    const char* text;
    const char* digest;
  };
  for (const Case& c :
       {Case{"Demo/BoxA", "4fad101ba99dd4dbf7bf9d10cdea24b1864519f7cd833d5740697e5b028d5722"},
        Case{"hello", "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824"},
        // UTF-8 bytes, not characters.
        Case{"\xc3\xa9t\xc3\xa9", "bd010c64132bf5cae8aea89f6762515727dcf68a5dd1de813c87f50a16c4513c"},
        // Almost the form: one digit short, a stray brace, a non-hex digit.
        Case{"0011223-4455-6677-8899-aabbccddeeff0", nullptr}, Case{"{00112233-4455-6677-8899-aabbccddeeff}", nullptr},
        Case{"0011223g-4455-6677-8899-aabbccddeeff", nullptr}}) {
    SCOPED_TRACE(c.text);
    Guid parsed;
    EXPECT_FALSE(Guid::TryParse(c.text, parsed));
    const Guid g = UniqueGUIDS::GetGUID(c.text);
    EXPECT_FALSE(g.empty());
    if (c.digest) {
      EXPECT_EQ(g, FromHex(std::string(c.digest).substr(0, 32)));
    }
  }
}

TEST(GuidTest, TheEmptyTextIsTheEmptyGuidAndACacheIsKept) {
  Guid cache;
  EXPECT_TRUE(UniqueGUIDS::GetGUID("", cache).empty());
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");

  const Guid hello = UniqueGUIDS::GetGUID("hello", cache);
  EXPECT_EQ(cache, hello);
  // A cached GUID answers for any non-empty text: the cache is the component's parse of its text.
  EXPECT_EQ(UniqueGUIDS::GetGUID("other", cache), hello);
}

TEST(GuidTest, ABehaviourParsesItsTextOnceAndAgainWhenTheTextChanges) {
  GUIDBehaviour b;
  EXPECT_TRUE(b.GUID().empty());
  b.SetGUIDString("hello");
  EXPECT_EQ(b.GUID(), FromHex("2cf24dba5fb0a30e26e83b2ac5b9e29e"));
  b.SetGUIDString("00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(b.GUID().ToString(), "00112233-4455-6677-8899-aabbccddeeff");
}

TEST(GuidTest, ActorStatesAreKeptByGuidAndReadBackByFieldName) {
  SaveRecords::ActorsData data;
  SaveRecords::ActorState state;
  state.Set("xNodePosition", int64_t(3));
  state.Set("rotation", 1.5);
  state.Set("xNodePosition", int64_t(4));  // replaced in place
  const Guid a = UniqueGUIDS::GetGUID("a"), b = UniqueGUIDS::GetGUID("b");
  data.SetState(a, state);

  SaveRecords::ActorState out;
  EXPECT_FALSE(data.GetState(b, out));
  ASSERT_TRUE(data.GetState(a, out));
  ASSERT_EQ(out.fields.size(), 2u);
  int64_t x = 0;
  double r = 0;
  bool wrongKind = false;
  EXPECT_TRUE(out.Get("xNodePosition", x));
  EXPECT_EQ(x, 4);
  EXPECT_TRUE(out.Get("rotation", r));
  EXPECT_EQ(r, 1.5);
  EXPECT_FALSE(out.Get("rotation", wrongKind));
  EXPECT_FALSE(out.Get("missing", x));
}
