/*
 * Writes a caption into the InlineSpriteText on the same object. A marker that reaches OnNotify
 * hands its term to ShowTerm, which stores it in m_Term and calls Refresh. A change of language
 * calls Refresh too, so the text is always rebuilt from the stored term.
 */
#include "game/story/timeline_caption.h"

#include "engine/base/log.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/inline_sprite_text.h"

PF_REGISTER_TYPE(CaptionMarker, "Project.CaptionMarker", engine::MarkerWithOptions)
PF_DEFINE_TYPE(TimelineCaption, "Project.TimelineCaption", engine::Component)

void CaptionMarker::DeclareFields(engine::Fields<CaptionMarker>& f) { f.Add("term", &CaptionMarker::term); }

void TimelineCaption::Awake() {
  m_Subscriptions.Add(engine::LocalizationService::onLanguageChanged, [this] { Refresh(); });
  Refresh();
}

void TimelineCaption::OnDestroy() { m_Subscriptions.Clear(); }

void TimelineCaption::OnNotify(engine::Playable*, const engine::INotification& notification, engine::Object*) {
  if (const auto* marker = dynamic_cast<const CaptionMarker*>(&notification)) ShowTerm(marker->term);
}

void TimelineCaption::ShowTerm(const std::string& term) {
  m_Term = term;
  if (!term.empty()) engine::Log::Info("Caption '{0}' on '{1}'", term, gameObject()->Name());
  Refresh();
}

void TimelineCaption::Refresh() {
  engine::InlineSpriteText* text = gameObject()->GetComponent<engine::InlineSpriteText>();
  if (!text) return;
  // An empty term is not looked up: it gives an empty text, which clears the caption.
  text->SetText(m_Term.empty() ? std::string() : engine::LocalizationService::GetTranslation(m_Term));
}
