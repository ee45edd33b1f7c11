/*
 * Fills, sizes, measures and breaks menu texts. LocalizeText looks up words and font and puts them
 * on the text, while ScaleText turns a text level into a font size or a layout size. The line
 * breaker works on UTF-16 units, since both its counts and its split characters are in them, and
 * FromUtf16 brings the result back to UTF-8. The functions keep no state of their own; they change
 * only the text handed to them.
 */
#include "game/ui/text_utils.h"

#include <algorithm>

#include "engine/localization/localization_service.h"
#include "engine/render/utf8.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/host/global_managers.h"
#include "game/input/controller_icon_mapping.h"
#include "game/ui/menu_manager.h"

namespace {

// Joins a surrogate pair into one code point before encoding: D83D DE00 gives 0x10000 + 0xF400 +
// 0x200 = 0x1F600, four bytes. A surrogate without its partner is not dropped but encoded alone as
// three bytes.
std::string FromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
      ++i;
    }
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::string TextUtils::ToUpper(std::string_view utf8) {
  std::string out(utf8);
  for (size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = char(c - 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // à..þ (but not ÷) are their capitals plus 0x20.
      const unsigned char d = static_cast<unsigned char>(out[i + 1]);
      // é (C3 A9) becomes É (C3 89), so the byte length never changes. ß (9F) lies below the
      // range, and ÿ (BF) is left out because its capital is not in the C3 block.
      if (d >= 0xA0 && d <= 0xBE && d != 0xB7) out[i + 1] = char(d - 0x20);
      ++i;
    }
  }
  return out;
}

void TextUtils::SetFont(engine::UIText* text, const std::string& font) {
  if (text) text->font = font;
}

void TextUtils::LocalizeText(std::string_view fontTerm, std::string_view textTerm, engine::UIText* text, bool upper,
                             std::string_view overrideLanguage) {
  if (!text) return;
  std::string translation;
  // An empty text term counts as found, so a call that sets only the font is not pushed to the
  // English one.
  const bool found =
      textTerm.empty() || engine::LocalizationService::TryGetTranslation(textTerm, translation, overrideLanguage);
  if (!found) translation = std::string(textTerm);
  if (!fontTerm.empty()) {
    // An override wins even when the term was not found; the English fallback applies only without
    // one.
    const std::string_view language = !overrideLanguage.empty() ? overrideLanguage
                                      : found                   ? std::string_view{}
                                                                : "English";
    SetFont(text, engine::LocalizationService::GetTranslatedFont(fontTerm, language));
  }
  if (textTerm.empty()) return;
  if (upper && (text->fontStyle == engine::UIText::UpperCase || text->fontStyle == engine::UIText::SmallCaps))
    translation = ToUpper(translation);
  // Without the input set up the token stays as written: the words still show.
  std::string sheet;
  bool sheetChanged = false;
  ControllerIconMapping::FormatActionText(translation, sheet, sheetChanged);
  text->SetText(std::move(translation));
}

// In the two layout modes the size is font size x layoutScale x width or height factor: 30 x 1 x
// 1.5 = 45. Only the axes switched on change, and a text without the needed component is left as
// it is.
void TextUtils::ScaleText(const TextScaleOptions& options, engine::UIText* text) {
  if (!text) return;
  MenuManager* menu = GlobalManagers::menuManager();
  const int size = menu ? menu->GetFontSize(options.textLevel) : MenuManager::DefaultFontSize(options.textLevel);
  const float a = options.layoutScale * float(size);
  switch (options.scaleMode) {
    case TextScaleMode::LayoutElement:
      if (auto* element = text->GetComponent<engine::LayoutElement>()) {
        if (options.scaleHeight) element->m_PreferredHeight = a * options.layoutHeight;
        if (options.scaleWidth) element->m_PreferredWidth = a * options.layoutWidth;
      }
      break;
    case TextScaleMode::RectTransform:
      if (auto* rect = text->GetComponent<engine::RectTransform>()) {
        const engine::Vector2 now = rect->size();
        // SetSize takes both axes at once, so the one not scaled is passed its present size.
        rect->SetSize({options.scaleWidth ? a * options.layoutWidth : now.x,
                       options.scaleHeight ? a * options.layoutHeight : now.y});
      }
      break;
    case TextScaleMode::FontSize:
      text->fontSize = float(size);
      text->fontSizeMax = float(size);
      // The margins are divided by the scaled size, so they shrink as the text grows: a
      // layoutMargin of 90 gives 3 at size 30. The test keeps a zero size from dividing.
      if (a != 0) {
        if (options.scaleHeight) text->marginTop = text->marginBottom = options.layoutMargin / a;
        if (options.scaleWidth) text->marginLeft = text->marginRight = options.layoutMargin / a;
      }
      break;
  }
}

// The value stays on the text after measuring. The huge width given to the measurement keeps the
// line in one row. With maxWidth 300, a width of 360 gives 240, while 600 gives 400 and is cut to
// 300.
float TextUtils::CalculateWidth(engine::UIText* text, const std::string& value, float maxWidth) {
  if (!text) return 0;
  text->SetText(value);
  const float w = text->GetPreferredValues(value, 100000, 0).x;
  return std::min(maxWidth, w > maxWidth ? w / 1.5f : w);
}

// The pattern runs over UTF-8 bytes, but the length is counted in UTF-16 units, so a character
// outside the basic plane counts as two. Without a match the text's own size is returned, with no
// second conversion.
int TextUtils::GetCharacterCount(const std::regex& pattern, const std::u16string& text) {
  const std::string utf8 = FromUtf16(text);
  if (!std::regex_search(utf8, pattern)) return static_cast<int>(text.size());
  return static_cast<int>(engine::ToUtf16(std::regex_replace(utf8, pattern, "")).size());
}

std::string TextUtils::SplitTextInLines(const std::string& text, const std::string& omitRegex) {
  // The split characters are themselves a localisation term, so a translation can change where
  // lines may break.
  return SplitTextInLines(text, omitRegex,
                          engine::ToUtf16(engine::LocalizationService::GetTranslation("Split Characters")));
}

std::string TextUtils::SplitTextInLines(const std::string& text, const std::string& omitRegex,
                                        std::u16string_view split) {
  if (text.empty()) return {};
  std::regex pattern;
  try {
    // "(?!)" can never match, so with an empty pattern every character counts.
    pattern = std::regex(omitRegex.empty() ? std::string("(?!)") : omitRegex);
  } catch (const std::regex_error&) {
    // A pattern that does not compile omits nothing.
    pattern = std::regex("(?!)");
  }
  const std::u16string u = engine::ToUtf16(text);
  const auto isSplit = [&](char16_t c) { return split.find(c) != std::u16string_view::npos; };
  const size_t n = u.size();
  std::u16string out;
  out.reserve(n + n / 8);
  size_t s = 0, inserted = 0;
  int lineCount = 0;
  while (s < n) {
    size_t e = s;
    // A chunk runs from s to the next split character after it, or to the end of the text. The
    // search starts at s + 1, so each chunk takes at least one character and the loop moves on.
    if (s + 1 < n) {
      e = n - 1;
      for (size_t i = s + 1; i < n; ++i)
        if (isSplit(u[i])) {
          e = i;
          break;
        }
    }
    // A chunk whose last character follows a line feed goes out unbroken and the count starts
    // again. The test on e guards a text of one character, which has nothing before it.
    if (e > 0 && u[e - 1] == u'\n') {
      out.append(u, s, e - s + 1);
      lineCount = 0;
    } else {
      // Counted before the chunk takes in the split characters that follow. With '.' as a split
      // character, "Hi..." counts 3, yet all its dots stay together.
      const int counted = GetCharacterCount(pattern, u.substr(s, e - s + 1));
      while (e + 1 < n && isSplit(u[e + 1])) ++e;
      out.append(u, s, e - s + 1);
      lineCount += counted;
      // Chunks counting 10, 8 and 6 reach 24, past 22, so the feed goes before the third. The
      // first chunk never gets one, so the text cannot start with an added empty line.
      if (s > 0 && lineCount > kLineLength) {
        // The output holds the source plus the feeds already added, so the chunk's start has moved
        // by that many places.
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(s + inserted), u'\n');
        ++inserted;
        lineCount = 0;
      }
    }
    s = e + 1;
  }
  return FromUtf16(out);
}
