#pragma once
// Typewriter: reveals a rich text one letter at a time. Tags ("<b>", "</color>") take no time and
// are always kept whole in the shown text, so a half-typed text never holds half a tag or loses a
// closing one; an inline sprite ("<sprite=N>", "<sprite name=X>") and an inline placeholder
// ("{action:Interact}") are one letter each. Each letter waits before it shows: the normal wait,
// the middle wait after ',' ';' ':', the long wait after '.' '!' '?'. The text can be completed at
// once, reports when it is complete, and disappears letter by letter the same way.
//
// Time comes only through Update(frame seconds), so a fixed time step gives the same letters on
// every run. Update allocates nothing.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Typewriter {
 public:
  float waitForNormalChars = 0.033333f;
  float waitForMiddleChars = 0.033333f;
  float waitForLongChars = 0.033333f;
  // Seconds per letter while the text disappears.
  float waitForDisappearance = 0.01f;

  // Called once when the last letter shows (also when skipped to the end) and once when the last
  // letter has gone.
  std::function<void()> onTextShowed;
  std::function<void()> onTextDisappeared;

  // Sets the text. With `startTyping` it starts revealing from the first letter, else every letter
  // is hidden until StartShowingText (or, for an empty text, there is nothing to show).
  void ShowText(std::string_view text, bool startTyping = true);
  void StartShowingText();
  // Shows every letter now.
  void SkipTypewriter();
  void StartDisappearingText();
  // Shows every letter at once, with no typing (a relocalised line).
  void ShowAll();
  void Update(float seconds);

  const std::string& text() const { return m_Text; }
  size_t letterCount() const { return m_Letters.size(); }
  size_t visibleLetters() const { return m_Visible - m_Removed; }
  bool isShowingText() const { return m_State == State::Typing; }
  bool isComplete() const { return m_Visible == m_Letters.size() && m_Removed == 0; }
  bool isDisappearing() const { return m_State == State::Disappearing; }
  bool anyLetterVisible() const { return m_Visible > m_Removed; }
  // The plain letters of the text (tags dropped, a sprite or placeholder as one '*').
  size_t CharacterCount() const { return m_Letters.size(); }

  // The text as it is shown now: every tag, and the letters from the first not yet removed up to
  // the last revealed. Writes into `out` (kept between calls, so a frame allocates nothing once it
  // has grown).
  void VisibleText(std::string& out) const;
  std::string VisibleText() const {
    std::string out;
    VisibleText(out);
    return out;
  }

 private:
  enum class State { Idle, Typing, Disappearing };
  struct Letter {
    size_t begin, end;  // bytes of the text
    float wait;  // before it shows
  };

  void Reveal();

  std::string m_Text;
  std::vector<Letter> m_Letters;
  State m_State = State::Idle;
  size_t m_Visible = 0;  // letters shown so far (from the start)
  size_t m_Removed = 0;  // letters gone again (from the start)
  float m_Elapsed = 0;
};

}  // namespace engine
