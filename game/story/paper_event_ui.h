#pragma once
// The progress display of the paper events: one icon (PaperEventUI) per event of the playing
// timeline, which fills with its event's progress and plays a short scale animation when its event
// becomes active and when it completes; PaperEventUIController makes the icons at each start of
// play and shows those whose sheets belong to the active level section.
// Interim: the icon keeps its fill amount (`fillAmount`) and its completed look (`completed`) for
// the UI image that masks it, until screen-space images draw a fill.

#include <vector>

#include "engine/assets/object_template.h"
#include "engine/async/routine_runner.h"
#include "engine/base/subscriptions.h"
#include "engine/math/animation_curve.h"
#include "engine/scene/component.h"
#include "game/fading/render_fading.h"
#include "game/story/paper_event_listener.h"

class PaperEventUI : public engine::Component, public IPaperEventNotification {
  PF_OBJECT(PaperEventUI, engine::Component)

 public:
  void Show();
  void Hide();
  void SnapHide();
  bool isAnimating() const { return m_Animating; }
  float fillAmount() const { return m_FillAmount; }
  bool completed() const { return m_Completed; }

  void OnActivatedEvent(PaperEventBindings& eventBindings) override;
  void OnDeactivatedEvent(PaperEventBindings&) override {}
  void OnCompletedEvent(PaperEventBindings& eventBindings) override;
  void OnUpdateEvent(PaperEventBindings& eventBindings) override;
  void OnBeginFoldEvent(PaperEventBindings&, PaperSheet*, int, PaperHandle*) override {}
  void OnEndFoldEvent(PaperEventBindings&, PaperSheet*, int, PaperHandle*) override {}

  static void DeclareFields(engine::Fields<PaperEventUI>& f);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  engine::Routine Animate(const engine::AnimationCurve& curve);
  void StartAnimation(const engine::AnimationCurve& curve);

  engine::Ref<engine::GameObject> m_MaskTransform;
  engine::Ref<RenderFading> m_FadingComponent;
  // The mask's scale over time as the event activates and completes (not authored yet: curves have
  // no data form).
  engine::AnimationCurve m_PaperEventActivateCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 1);
  engine::AnimationCurve m_PaperEventCompleteCurve = engine::AnimationCurve::EaseInOut(0, 1, 1, 1);
  bool m_Animating = false;
  float m_FillAmount = 0;
  bool m_Completed = false;
  engine::RoutineHandle m_Animation;
};

class PaperEventUIController : public PaperEventListener {
  PF_OBJECT(PaperEventUIController, PaperEventListener)

 public:
  void GetBindings(const PaperEvent* paperEvent, std::vector<PaperEventBindings*>& list) override;
  void NotifyStartPlay(PaperEventTimelineAsset* timeline) override;
  void NotifyEndPlay(PaperEventTimelineAsset* timeline) override;
  void NotifyActivated(PaperEvent* paperEvent) override;
  // The icon of an event; null when it has none.
  PaperEventUI* IconOf(const PaperEvent* paperEvent) const;
  const std::vector<PaperEventBindings>& bindings() const { return m_Bindings; }

  static void DeclareFields(engine::Fields<PaperEventUIController>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnLoadLevel();
  void OnUnloadLevel();
  void OnActiveSectionChange();
  void OnPauseChange();
  void DestroyIcons();
  bool AnyIconAnimating() const;
  engine::Routine FilterBySection();
  engine::Routine HideAllAfterAnimations();
  static PaperEventUI* Icon(const PaperEventBindings& binding);

  engine::Ref<engine::ObjectTemplate> m_PaperEventTemplate;
  std::vector<PaperEventBindings> m_Bindings;
  std::vector<PaperEventBindings*> m_ActivePaperBindings;
  engine::Subscriptions m_Subscriptions{this};
  engine::RoutineHandle m_Filter;
};
