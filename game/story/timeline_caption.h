#pragma once
// A caption that a timeline writes: each CaptionMarker on a track bound to the caption's object
// shows the translation of its localisation term there (an empty term clears the caption); the
// caption follows a change of language.

#include <string>

#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"

class CaptionMarker : public engine::MarkerWithOptions {
  PF_OBJECT(CaptionMarker, engine::MarkerWithOptions)

 public:
  std::string term;
  static void DeclareFields(engine::Fields<CaptionMarker>& f);
};

// Beside an InlineSpriteText, which it writes.
class TimelineCaption : public engine::Component, public engine::INotificationReceiver {
  PF_OBJECT(TimelineCaption, engine::Component)

 public:
  const std::string& term() const { return m_Term; }
  void ShowTerm(const std::string& term);
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Refresh();

  std::string m_Term;
  engine::Subscriptions m_Subscriptions{this};
};
