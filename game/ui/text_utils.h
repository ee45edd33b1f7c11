#pragma once
// TextUtils: how every menu text is set and sized. A text takes its words from a localisation
// term and its font from a font term ("Font-H1" titles, "Font-Regular" widgets and windows,
// "Font-Dialogue" speech bubbles); its size from one of five text levels times the player's menu
// text-size step (the menu manager's GetFontSize). It also measures speech-bubble lines and breaks
// dialogue lines at the language's split characters.

#include <regex>
#include <string>
#include <string_view>

namespace engine {
class UIText;
}

enum class TextLevel { H1 = 0, H2 = 1, H3 = 2, Text = 3, Subtext = 4 };

enum class TextScaleMode { LayoutElement = 0, RectTransform = 1, FontSize = 2 };

struct TextScaleOptions {
  TextScaleMode scaleMode = TextScaleMode::FontSize;
  TextLevel textLevel = TextLevel::Text;
  bool scaleWidth = false;
  bool scaleHeight = false;
  float layoutMargin = 0;
  float layoutWidth = 1;
  float layoutHeight = 1;
  float layoutScale = 1;

  TextScaleOptions() = default;
  explicit TextScaleOptions(TextLevel level) : textLevel(level) {}

  template <class F>
  static void DeclareFields(F& f) {
    f.Add("scaleMode", &TextScaleOptions::scaleMode)
        .Add("textLevel", &TextScaleOptions::textLevel)
        .Add("scaleWidth", &TextScaleOptions::scaleWidth)
        .Add("scaleHeight", &TextScaleOptions::scaleHeight)
        .Add("layoutMargin", &TextScaleOptions::layoutMargin)
        .Add("layoutWidth", &TextScaleOptions::layoutWidth)
        .Add("layoutHeight", &TextScaleOptions::layoutHeight)
        .Add("layoutScale", &TextScaleOptions::layoutScale);
  }
};

class TextUtils {
 public:
  // Lines of a dialogue longer than this many counted characters get a line feed before the chunk
  // that passes it.
  static constexpr int kLineLength = 22;

  // Sets the text's words from `textTerm` (the term itself when it has no translation) and its
  // font from `fontTerm`, in `overrideLanguage` when given. A term without a translation shows in
  // the English font. With `upper`, a text styled exactly upper case or small caps is upper-cased.
  // The first "{action:NAME}" token becomes the icon of the control bound to it where the input
  // is set up. An empty `textTerm` sets only the font.
  static void LocalizeText(std::string_view fontTerm, std::string_view textTerm, engine::UIText* text, bool upper,
                           std::string_view overrideLanguage = {});
  static void ScaleText(const TextScaleOptions& options, engine::UIText* text);
  // The width a speech-bubble line takes, at most maxWidth: a line too long for one row is taken
  // to wrap to two thirds of its length.
  static float CalculateWidth(engine::UIText* text, const std::string& value, float maxWidth);
  // The text with line feeds added at the current language's split characters.
  static std::string SplitTextInLines(const std::string& text, const std::string& omitRegex);
  // The same with the split characters given.
  static std::string SplitTextInLines(const std::string& text, const std::string& omitRegex,
                                      std::u16string_view splitCharacters);
  // The length of the text (16-bit code units) without what the pattern matches.
  static int GetCharacterCount(const std::regex& pattern, const std::u16string& text);
  static void SetFont(engine::UIText* text, const std::string& font);
  // Upper-cases ASCII and the Latin-1 letters of a UTF-8 text.
  static std::string ToUpper(std::string_view utf8);
};
