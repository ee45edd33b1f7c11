/*
 * Shows one caption at a time, translated and revealed character by character over a backdrop.
 * DisplaySubtitle clears the old caption, sets the clock and calls Evaluate, which Update repeats
 * until the span is over and Hide empties the line. Evaluate turns elapsed time into a character
 * count, and SetShown writes that prefix to the world text and the canvas text. m_Visible holds
 * the count last written; -1 marks it stale, so that the next SetShown writes again.
 */
#include "game/story/subtitles_display.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/host/game_manager.h"

PF_REGISTER_TYPE(SubtitlesDisplay, "Project.SubtitlesDisplay", engine::Component)

namespace {
// In UTF-8 the bytes after a character's first have the form 10xxxxxx, so counting the other bytes
// counts characters.
bool IsContinuation(unsigned char c) { return (c & 0xc0) == 0x80; }

int CountCharacters(const std::string& text) {
  int n = 0;
  for (unsigned char c : text) n += !IsContinuation(c);
  return n;
}

// The byte length of the first `characters` characters.
size_t PrefixBytes(const std::string& text, int characters) {
  // The loop stops at the lead byte of the character after the prefix, so no character is cut in
  // two: for "né!" (bytes 6E C3 A9 21) and 2 characters it returns 3. A count past the end gives
  // the whole size.
  size_t i = 0;
  for (int n = 0; i < text.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(text[i])) && n++ == characters) break;
  }
  return i;
}
}  // namespace

void SubtitlesDisplay::DeclareFields(engine::Fields<SubtitlesDisplay>& f) {
  f.Add("localizationFontTerm", &SubtitlesDisplay::localizationFontTerm)
      .Add("m_Text", &SubtitlesDisplay::m_Text)
      .Add("m_Background", &SubtitlesDisplay::m_Background)
      .Add("m_AnimateCharacters", &SubtitlesDisplay::m_AnimateCharacters);
}

int SubtitlesDisplay::GetShowCharacters(const std::string& text, float percentage) {
  if (text.empty()) return 0;
  std::u32string chars;
  // One lead byte stands for each character. That is enough, as the break characters are ASCII and
  // a multi-byte lead byte cannot equal one.
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(text[i])))
      chars.push_back(char32_t(static_cast<unsigned char>(text[i])));
  const int length = int(chars.size());
  const float wanted = std::ceil(float(length) * percentage);
  // Clamped to a valid index. For "One two." (8 characters) at 0.25 the search starts at 2 and
  // stops at the space at 3; at 1 it starts at 7.
  const int from = wanted > float(length - 1) ? length - 1 : wanted < 0 ? 0 : int(wanted);
  for (int i = from; i < length; ++i)
    if (std::find(std::begin(spaceChars), std::end(spaceChars), chars[size_t(i)]) != std::end(spaceChars)) return i;
  return length - 1;
}

float SubtitlesDisplay::backAlpha() const {
  const engine::Image* back = m_Background.Get();
  return back ? back->color.a : 0;
}

void SubtitlesDisplay::SetBackAlpha(float alpha) {
  if (engine::Image* back = m_Background.Get()) back->color = {0, 0, 0, alpha};
}

void SubtitlesDisplay::SetText(engine::InlineSpriteText* text) {
  m_Text = engine::Ref<engine::InlineSpriteText>(text);
  // The size the text has now becomes the unscaled base, so it must not carry the text step yet.
  m_BaseFontSize = text ? text->fontSize : 0;
  ApplyTextSize();
}

void SubtitlesDisplay::SetBackground(engine::Image* background) {
  m_Background = engine::Ref<engine::Image>(background);
}

void SubtitlesDisplay::SetUIText(engine::UIText* text) {
  m_UIText = engine::Ref<engine::UIText>(text);
  m_BaseUIFontSize = text ? text->fontSize : 0;
  ApplyTextSize();
}

void SubtitlesDisplay::Awake() {
  if (engine::InlineSpriteText* text = m_Text.Get()) m_BaseFontSize = text->fontSize;
}

void SubtitlesDisplay::OnEnable() {
  s_Current = this;
  m_Showing = false;
  SetShown(0);
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, [this] { m_NeedLocalizationUpdate = true; });
  if (GameManager* game = GlobalManagers::gameManager()) {
    m_Subscriptions.Add(game->onPauseChange, [this] { OnPauseChange(); });
    m_Subscriptions.Add(game->onTextSizeChange, [this] { ApplyTextSize(); });
  }
  m_NeedLocalizationUpdate = true;
  ApplyTextSize();
  OnPauseChange();
}

void SubtitlesDisplay::OnDisable() {
  // Another display may have been enabled since, and its claim must stay.
  if (s_Current == this) s_Current = nullptr;
  Hide();
  m_Subscriptions.Clear();
}

void SubtitlesDisplay::ApplyTextSize() {
  engine::InlineSpriteText* text = m_Text.Get();
  GameManager* game = GlobalManagers::gameManager();
  // Scaled from the stored base, not from the current size, so repeated calls do not add up: at
  // step 2 a base of 20 becomes 36.
  const float scale = 1 + kTextStepScale * float(game ? game->subtitleTextScale() : 0);
  if (text && game) text->fontSize = m_BaseFontSize * scale;
  if (engine::UIText* ui = m_UIText.Get(); ui && game) ui->fontSize = ui->fontSizeMax = m_BaseUIFontSize * scale;
}

// The line is hidden while the game is paused; its clock keeps running.
void SubtitlesDisplay::OnPauseChange() {
  GameManager* game = GlobalManagers::gameManager();
  const bool shown = !(game && game->paused());
  // Pausing switches the components, while showing and hiding a caption switches the backdrop's
  // game object, so neither undoes the other.
  if (engine::InlineSpriteText* text = m_Text.Get()) text->SetEnabled(shown);
  if (engine::UIText* text = m_UIText.Get()) text->SetEnabled(shown);
  if (engine::Image* back = m_Background.Get()) back->SetEnabled(shown);
}

void SubtitlesDisplay::DisplaySubtitle(const std::string& captionTerm, float timeStamp, float duration) {
  Hide();
  if (captionTerm.empty() && duration <= 0) return;
  m_Term = captionTerm;
  m_Duration = duration;
  // The part of the span already gone is added after now: the caption's clock starts later.
  m_Start = engine::Time::time() + double(timeStamp) * double(duration);
  m_Showing = true;
  Translate();
  if (engine::Image* back = m_Background.Get()) back->gameObject()->SetActive(true);
  Evaluate();
}

void SubtitlesDisplay::Translate() {
  m_NeedLocalizationUpdate = false;
  m_Translated = engine::LocalizationService::GetTranslation(m_Term);
  if (m_Translated.empty()) m_Translated = m_Term;
  m_Length = CountCharacters(m_Translated);
  // The new text may have as many characters as the old one, and SetShown would then skip it.
  m_Visible = -1;
}

void SubtitlesDisplay::Update() {
  if (m_Showing) Evaluate();
}

void SubtitlesDisplay::Evaluate() {
  const double elapsed = engine::Time::time() - m_Start;
  if (elapsed >= double(m_Duration)) {
    Hide();
    return;
  }
  if (m_NeedLocalizationUpdate) Translate();
  int visible = m_Length;
  // The characters come in over all the span but its last two seconds; a caption of two seconds or
  // less is shown whole at once, so it can be read.
  if (m_AnimateCharacters && m_Duration > 2) {
    // With 6 seconds and 40 characters, 1 second gives ceil(1 / 4 * 40) = 10, and all 40 stand
    // from second 4. A start still ahead makes elapsed negative, hence the clamp at 0.
    const double shown = std::ceil(elapsed / (double(m_Duration) - 2) * m_Length);
    visible = shown < 0 ? 0 : shown > m_Length ? m_Length : int(shown);
  }
  SetShown(visible);
}

void SubtitlesDisplay::SetShown(int characters) {
  if (characters == m_Visible) return;
  m_Visible = characters;
  m_Shown.assign(m_Translated, 0, PrefixBytes(m_Translated, characters));
  if (engine::InlineSpriteText* text = m_Text.Get()) text->text = m_Shown;
  if (engine::UIText* text = m_UIText.Get()) text->SetText(m_Shown);
}

void SubtitlesDisplay::Hide() {
  m_Showing = false;
  m_Term.clear();
  m_Translated.clear();
  m_Length = 0;
  m_Visible = -1;
  SetShown(0);
  if (engine::Image* back = m_Background.Get()) back->gameObject()->SetActive(false);
}
