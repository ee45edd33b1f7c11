// Text utilities: dialogue lines broken at the split characters (a line feed before the chunk that
// passes 22 counted characters, never before the first, every input character kept), counts that
// leave out what a pattern matches, and the width a speech-bubble line takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/graphic.h"
#include "game/ui/text_utils.h"

namespace {

// The world is one shared instance, so it is shut down after each test and the objects a test
// creates there are not left for the next one.
class TextUtilsTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::World::Get().Shutdown(); }
};

std::string WithoutLineFeeds(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\n'), s.end());
  return s;
}

TEST_F(TextUtilsTest, LinesBreakBeforeTheChunkThatPassesTheLineLength) {
  const std::string tags = "<[^>]*>|\\{[^}]*\\}";
  // In the first case four words with their spaces take 20 counted characters. Adding eeee would
  // make 24, past 22, so the line feed goes in before it and the space stays at the end of the
  // first line. The tag case is 33 characters long but counts only 19, so it gets no break.
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"30 characters of words: one break", "aaaa bbbb cccc dddd eeee ffff", "aaaa bbbb cccc dddd \neeee ffff"},
      {"short: none", "one two three", "one two three"},
      {"the last single letter stays", "alpha beta c", "alpha beta c"},
      {"a long first word stays, the next goes below", "abcdefghijklmnopqrstuvwxyz12 end",
       "abcdefghijklmnopqrstuvwxyz12 \nend"},
      {"tags do not count", "<b>aaaa</b> <i>bbbb</i> cccc dddd", "<b>aaaa</b> <i>bbbb</i> cccc dddd"},
      {"an authored line feed starts a new count", "aaaa bbbb cccc\n dddd eeee ffff gggg",
       "aaaa bbbb cccc\n dddd eeee ffff gggg"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = TextUtils::SplitTextInLines(c.text, tags, u" ");
    EXPECT_EQ(out, c.expected);
    // Both sides are stripped because one input has a line feed of its own. Equality then shows
    // that the spaces and tags came through in order.
    EXPECT_EQ(WithoutLineFeeds(out), WithoutLineFeeds(c.text)) << "only line feeds are added";
  }
  // A pattern that does not compile omits nothing rather than failing.
  EXPECT_EQ(TextUtils::SplitTextInLines("aaaa bbbb", "([", u" "), "aaaa bbbb");
}

TEST_F(TextUtilsTest, CharacterCountsLeaveOutMatchesInSixteenBitUnits) {
  const std::regex tags("<[^>]*>");
  EXPECT_EQ(TextUtils::GetCharacterCount(tags, u"<b>bold</b>"), 4);
  EXPECT_EQ(TextUtils::GetCharacterCount(tags, u"plain"), 5);
  // The tags drop out, leaving four units for the word, one for the space and two for the emoji: 4
  // + 1 + 2 = 7.
  EXPECT_EQ(TextUtils::GetCharacterCount(tags, u"caf\u00e9 <i>\U0001F600</i>"), 7) << "é is one unit, the emoji two";
  EXPECT_EQ(TextUtils::ToUpper("café à la crème"), "CAFÉ À LA CRÈME");
}

TEST_F(TextUtilsTest, ALineTooWideForOneRowIsTakenAtTwoThirdsAndNeverPastTheMaximum) {
  engine::UIText* text = engine::GameObject::Create("Bubble")->AddComponent<engine::UIText>();
  text->fontSize = 30;
  const std::string line = "Hello there, paper folder";
  const float w = engine::UIText::Measure(line, 30).x;
  ASSERT_GT(w, 0);
  // At twice its width the line fits and keeps w. At 0.8w it does not fit, and w / 1.5, about
  // 0.67w, is within the limit. At 0.5w two thirds would still be too wide, so the maximum itself
  // is the answer.
  struct Case {
    float maxWidth;
    float expected;
  } cases[] = {{w * 2, w}, {w * 0.8f, w / 1.5f}, {w * 0.5f, w * 0.5f}};
  for (const Case& c : cases) EXPECT_NEAR(TextUtils::CalculateWidth(text, line, c.maxWidth), c.expected, 1e-3f);
  // The test never sets the component's text, so measuring has the side effect of leaving the line
  // in it.
  EXPECT_EQ(text->text(), line);
}

}  // namespace
