#pragma once
// HintSystem: the hints of a level in play. It finds the hint description of the active level
// section (the section reference's own, the section group's when the section is in a group, else a
// description naming the section), counts its wait down in scaled time while hints are shown, and
// offers the hint once the wait has run out (or at once with the game's "hints always available").
// No hint is offered while a dialogue runs. The hint action (or the HUD's button) toggles the hint:
// an offered hint opens, an open one closes; opening and closing are raised for the tutorial step
// that waits for them and the level's hint count, and the menus' hint screen (HintScreen) opens
// and closes with the hint. Tutorials switch the wait and the offer off.

#include <string>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}

class HintPaperStepDescription;

class HintSystem : public engine::Component {
  PF_OBJECT(HintSystem, engine::Component)

 public:
  // The enabled hint system of the level; null when none.
  static HintSystem* current() { return s_Current; }

  engine::Event<> onOpenScreen, onCloseScreen;
  // The active section's hint is offered now (once per description).
  engine::Event<HintPaperStepDescription*> onHintOffered;

  // False while a tutorial locks the hints: no wait runs and no hint is offered.
  bool showHints() const { return m_ShowHints; }
  void SetHintSystemEnabled(bool enabled) { m_ShowHints = enabled; }
  // The hint description of the active section, or null.
  HintPaperStepDescription* ActiveDescription() const;
  // The active section has a description whose wait has run out, hints are shown and no dialogue
  // runs.
  bool HintIsVisible() const;
  bool isOpen() const { return m_Open; }
  int hintsOpened() const { return m_HintsOpened; }
  // Closes an open hint; otherwise opens the hint when one is offered.
  void ToggleHintSystem();
  void CloseHint();

  static void DeclareFields(engine::Fields<HintSystem>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  bool m_ShowHints = true;
  bool m_Open = false;
  int m_HintsOpened = 0;
  const HintPaperStepDescription* m_Offered = nullptr;
  engine::Subscriptions m_Subscriptions{this};
  static inline HintSystem* s_Current = nullptr;
};
