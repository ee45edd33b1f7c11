// What reaches the log from a bad file or a host is escaped: control bytes and bytes that are not
// UTF-8 are written as \xNN; text, UTF-8, line breaks and tabs stay as they are.
#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {
// An argument that counts how often it is formatted.
struct Counted {
  int* formats;
};
}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<int> {
  auto format(const Counted& c, fmt::format_context& ctx) const {
    ++*c.formats;
    return fmt::formatter<int>::format(*c.formats, ctx);
  }
};

namespace engine {
namespace {

TEST(LogTest, RawBytesAreEscapedAndTextIsLeftAlone) {
  struct Case {
    std::string given, logged;
  };
  const Case cases[] = {
      {"plain text, two\nlines\tand a tab", "plain text, two\nlines\tand a tab"},
      {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x93\x84", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x93\x84"},
      {"\x1b[2Jcleared\x07", "\\x1b[2Jcleared\\x07"},
      {"bad \xff\xfe bytes", "bad \\xff\\xfe bytes"},
      {"cut \xe2\x86", "cut \\xe2\\x86"},  // a sequence cut short
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},  // "/" spelt in two bytes
      {std::string("nul\0byte", 8), "nul\\x00byte"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    Log::Write(LogLevel::Warning, c.given);
    ASSERT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
    EXPECT_EQ(log.Messages(LogLevel::Warning)[0], c.logged);
  }
}

// A message below the log's level is dropped before its text is built (a quiet run formats none
// of the messages it never shows); one at or above it is formatted once.
TEST(LogTest, MessagesBelowTheLevelAreNeverFormatted) {
  const LogLevel before = Log::Level();
  Log::SetLevel(LogLevel::Info);
  LogCapture log;
  int formats = 0;
  Log::Debug("dropped {0}", Counted{&formats});
  EXPECT_EQ(formats, 0);
  Log::Info("kept {0}", Counted{&formats});
  EXPECT_EQ(formats, 1);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{"kept 1"}));
  Log::SetLevel(before);
}

}  // namespace
}  // namespace engine
