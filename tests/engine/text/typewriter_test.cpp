// The typewriter under a fixed time step: letters revealed at their waits, tags kept whole at every
// step, sprites and placeholders as one letter, completion reported once whether typed or skipped,
// and the text disappearing letter by letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/typewriter.h"

namespace engine {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Every shown text while the typewriter types `text` to its end.
std::vector<std::string> TypeAll(Typewriter& t, const std::string& text, int& shown) {
  shown = 0;
  t.onTextShowed = [&shown] { ++shown; };
  t.ShowText(text);
  std::vector<std::string> steps{t.VisibleText()};
  for (int frame = 0; frame < 1000 && !t.isComplete(); ++frame) {
    t.Update(kStep);
    if (steps.back() != t.VisibleText()) steps.push_back(t.VisibleText());
  }
  return steps;
}

TEST(TypewriterTest, RevealsLettersWithTagsKeptWholeAndSpritesAsOneLetter) {
  struct Case {
    const char* text;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"Hi", {"", "H", "Hi"}},
      {"<b>Hi</b>", {"<b></b>", "<b>H</b>", "<b>Hi</b>"}},
      {"a<sprite=2>b", {"", "a", "a<sprite=2>", "a<sprite=2>b"}},
      {"{action:Interact}!", {"", "{action:Interact}", "{action:Interact}!"}},
      {"<color=#ff0000>é</color>", {"<color=#ff0000></color>", "<color=#ff0000>é</color>"}},
      // A '<' that never closes is a letter like any other.
      {"1<2", {"", "1", "1<", "1<2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Typewriter t;
    int shown = 0;
    EXPECT_EQ(TypeAll(t, c.text, shown), c.steps);
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(t.isShowingText());
  }
}

TEST(TypewriterTest, WaitsFollowThePunctuationAndTheFrameTime) {
  Typewriter t;
  t.waitForNormalChars = 0.05f;
  t.waitForLongChars = 0.5f;
  t.ShowText("a.b");
  struct Step {
    float seconds;
    size_t visible;
  };
  // 'a' after 0.05 s, '.' 0.05 s later, 'b' only 0.5 s after the full stop.
  const Step steps[] = {{0.04f, 0}, {0.02f, 1}, {0.045f, 2}, {0.4f, 2}, {0.2f, 3}};
  for (const Step& s : steps) {
    t.Update(s.seconds);
    EXPECT_EQ(t.visibleLetters(), s.visible) << "after " << s.seconds;
  }
  // One long frame reveals several letters at once.
  t.ShowText("abcd");
  t.Update(0.16f);
  EXPECT_EQ(t.visibleLetters(), 3u);
  t.Update(0);  // a paused frame changes nothing
  t.Update(-1);
  EXPECT_EQ(t.visibleLetters(), 3u);
}

TEST(TypewriterTest, SkippingCompletesOnceAndTheTextDisappears) {
  Typewriter t;
  int shown = 0, gone = 0;
  t.onTextShowed = [&] { ++shown; };
  t.onTextDisappeared = [&] { ++gone; };
  t.ShowText("<i>Hello</i>", false);
  t.Update(1);
  EXPECT_EQ(t.visibleLetters(), 0u) << "not typing until asked";
  t.StartShowingText();
  t.Update(kStep * 2);
  t.SkipTypewriter();
  EXPECT_TRUE(t.isComplete());
  EXPECT_EQ(t.VisibleText(), "<i>Hello</i>");
  t.SkipTypewriter();
  t.Update(1);
  EXPECT_EQ(shown, 1);
  t.waitForDisappearance = 0.1f;
  t.StartDisappearingText();
  t.Update(0.25f);
  EXPECT_EQ(t.VisibleText(), "<i>llo</i>");
  EXPECT_TRUE(t.anyLetterVisible());
  t.Update(1);
  EXPECT_FALSE(t.anyLetterVisible());
  EXPECT_EQ(gone, 1);
  // An empty text is shown and gone at once.
  t.ShowText("");
  EXPECT_EQ(shown, 2);
  t.StartDisappearingText();
  EXPECT_EQ(gone, 2);
}

}  // namespace
}  // namespace engine
