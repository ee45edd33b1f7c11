#pragma once
// SubtitlesDisplay: the subtitle line. A caption is shown translated for its span, its characters
// revealed as it goes (a typewriter, when animated), with a dark backdrop behind it; a new caption
// replaces the one shown. While the game is paused the line is hidden and keeps its clock. All
// times are game time.
// The HUD holds the game's line on the screen (a UI text, SetUIText) and is what the audio manager
// speaks to (SubtitleLine); a line authored in a scene (a text in the world) serves where no HUD
// runs, as the enabled display (`current()`). The text size follows the game manager's subtitle
// text step; the font term is kept for when world text draws a language's own font.

#include <string>

#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class Image;
class InlineSpriteText;
class UIText;
}  // namespace engine

class SubtitlesDisplay : public engine::Component {
  PF_OBJECT(SubtitlesDisplay, engine::Component)

 public:
  // The word-break characters of GetShowCharacters.
  static constexpr char32_t spaceChars[7] = {U' ', U'\n', U'.', U',', U'!', U'?', U'\a'};
  // Each text step makes the line this much larger.
  static constexpr float kTextStepScale = 0.4f;

  std::string localizationFontTerm = "Font-Regular";

  // Shows the caption term's translation (the term itself when it has none) for `duration`
  // seconds; `timeStamp` is the part of its span already gone (0..1). No term and no duration
  // clears the line at once.
  void DisplaySubtitle(const std::string& captionTerm, float timeStamp, float duration);
  // The index of the first word-break at or after ceil(length · percentage) (clamped to the
  // text), or the last index when none follows; 0 for an empty text. In characters.
  static int GetShowCharacters(const std::string& text, float percentage);

  // The backdrop's alpha; setting it makes the backdrop black with that alpha.
  float backAlpha() const;
  void SetBackAlpha(float alpha);

  // The line's text and backdrop (authored; set by code where the line is built in code).
  void SetText(engine::InlineSpriteText* text);
  void SetBackground(engine::Image* background);
  // A line on a canvas: the UI text shows the caption (with or without a text in the world).
  void SetUIText(engine::UIText* text);
  // What the line shows now.
  const std::string& shownText() const { return m_Shown; }

  bool isShowing() const { return m_Showing; }
  // Characters of the shown caption visible now.
  int visibleCharacters() const { return m_Visible; }
  // The enabled display (the last one enabled), or null.
  static SubtitlesDisplay* current() { return s_Current; }

  static void DeclareFields(engine::Fields<SubtitlesDisplay>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Evaluate();
  void Translate();
  void Hide();
  void OnPauseChange();
  void ApplyTextSize();
  void SetShown(int characters);

  engine::Ref<engine::InlineSpriteText> m_Text;
  engine::Ref<engine::Image> m_Background;
  engine::Ref<engine::UIText> m_UIText;
  std::string m_Shown;
  float m_BaseUIFontSize = 0;
  bool m_AnimateCharacters = true;
  bool m_NeedLocalizationUpdate = false;

  bool m_Showing = false;
  std::string m_Term, m_Translated;
  double m_Start = 0;
  float m_Duration = 0;
  int m_Length = 0, m_Visible = -1;
  float m_BaseFontSize = 0;
  engine::Subscriptions m_Subscriptions{this};

  static inline SubtitlesDisplay* s_Current = nullptr;
};
