/*
 * Cuts the text into letters, each a byte range of m_Text with its own wait, then moves two
 * counters over that list. Typing raises m_Visible and disappearing raises m_Removed; the letters
 * between them are on show, and VisibleText rebuilds the string from those ranges. Update does
 * nothing while idle, so a call that starts typing or disappearing has to come first.
 */
#include "engine/text/typewriter.h"

namespace engine {

namespace {

// The bytes of the UTF-8 code point starting at text[i].
size_t CodePointLength(std::string_view text, size_t i) {
  // The lead byte gives the length, cut short at the end of the text or at the first byte that is
  // no continuation. The result is at least 1, so ShowText's loop moves on even over malformed
  // bytes.
  const unsigned char c = static_cast<unsigned char>(text[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (i + n > text.size()) n = text.size() - i;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return k;
  return n;
}

bool IsSpriteTag(std::string_view tag) { return tag.rfind("<sprite", 0) == 0; }

}  // namespace

void Typewriter::ShowText(std::string_view text, bool startTyping) {
  m_Text.assign(text);
  m_Letters.clear();
  float pending = 0;  // the wait a punctuation mark puts before the next letter
  size_t i = 0;
  while (i < m_Text.size()) {
    const char c = m_Text[i];
    size_t end = i + CodePointLength(m_Text, i);
    bool letter = true;
    if (c == '<' || c == '{') {
      const size_t close = m_Text.find(c == '<' ? '>' : '}', i + 1);
      const size_t reopen = m_Text.find(c, i + 1);
      // An unclosed '<' (or one opening another before it closes) is an ordinary letter.
      if (close != std::string::npos && (reopen == std::string::npos || reopen > close)) {
        end = close + 1;
        letter = c == '{' || IsSpriteTag(std::string_view(m_Text).substr(i, end - i));
      }
    }
    // A tag leaves `pending` alone, so in "Hi.</b> Yo" the long wait passes over "</b>" to the
    // space after it.
    if (letter) {
      m_Letters.push_back({i, end, pending > 0 ? pending : waitForNormalChars});
      pending = 0;
      if (end == i + 1) {
        if (c == ',' || c == ';' || c == ':') pending = waitForMiddleChars;
        if (c == '.' || c == '!' || c == '?') pending = waitForLongChars;
      }
    }
    i = end;
  }
  m_Visible = 0;
  m_Removed = 0;
  m_Elapsed = 0;
  m_State = State::Idle;
  if (startTyping) StartShowingText();
}

void Typewriter::StartShowingText() {
  m_Visible = 0;
  m_Removed = 0;
  m_Elapsed = 0;
  m_State = State::Typing;
  if (m_Letters.empty()) Reveal();
}

// Goes idle before the callback, so a callback that calls ShowText keeps the state it sets.
void Typewriter::Reveal() {
  m_State = State::Idle;
  if (onTextShowed) onTextShowed();
}

void Typewriter::SkipTypewriter() {
  if (m_State != State::Typing) return;
  m_Visible = m_Letters.size();
  Reveal();
}

void Typewriter::ShowAll() {
  m_Visible = m_Letters.size();
  m_Removed = 0;
  m_State = State::Idle;
}

void Typewriter::StartDisappearingText() {
  m_Elapsed = 0;
  m_State = State::Disappearing;
  if (!anyLetterVisible()) {
    m_State = State::Idle;
    if (onTextDisappeared) onTextDisappeared();
  }
}

void Typewriter::Update(float seconds) {
  if (m_State == State::Idle || !(seconds > 0)) return;
  m_Elapsed += seconds;
  if (m_State == State::Typing) {
    // Time left over carries on: with waits of 0.1, an Update of 0.25 shows two letters and keeps
    // 0.05.
    while (m_Visible < m_Letters.size() && m_Elapsed >= m_Letters[m_Visible].wait) {
      m_Elapsed -= m_Letters[m_Visible].wait;
      ++m_Visible;
    }
    if (m_Visible == m_Letters.size()) Reveal();
    return;
  }
  // A wait of 0 removes everything in one Update; the loop still ends, as m_Removed climbs to
  // m_Visible.
  const float wait = waitForDisappearance > 0 ? waitForDisappearance : 0;
  while (m_Removed < m_Visible && m_Elapsed >= wait) {
    m_Elapsed -= wait;
    ++m_Removed;
  }
  if (m_Removed == m_Visible) {
    m_State = State::Idle;
    if (onTextDisappeared) onTextDisappeared();
  }
}

void Typewriter::VisibleText(std::string& out) const {
  out.clear();
  size_t letter = 0;
  size_t i = 0;
  for (; letter < m_Letters.size(); ++letter) {
    const Letter& l = m_Letters[letter];
    // The tags between the letters are always kept.
    if (l.begin > i) out.append(m_Text, i, l.begin - i);
    if (letter >= m_Removed && letter < m_Visible) out.append(m_Text, l.begin, l.end - l.begin);
    i = l.end;
  }
  if (i < m_Text.size()) out.append(m_Text, i, std::string::npos);
}

}  // namespace engine
