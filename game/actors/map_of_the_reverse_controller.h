#pragma once
// MapOfTheReverseController: the reverse view. While the player holds the reverse input and the
// view is enabled it opens: its fade eases toward 1 and is published as the global shader value
// "_ReverseFading" (1 - fade) that paper materials, faders and silhouettes follow, the player is
// locked with `MapOfTheReverse` (lifted one frame after it closes), the map's moves pause, the
// character's animation values freeze and its animator slows with the fade, the active sheet's back
// is pictured apart and drawn over its front at the fade, and listeners hear it open and close.
// Opening counts a reverse for the level instance. It sits on a UI object that the menu manager
// creates under its canvas before each gameplay or cutscene level loads and destroys after it
// unloads (`MapOfTheReverseOwner`, bound by the menu manager); the rest of the game asks
// `Current()`.
//
// A fold being dragged holds the view back: the held input opens it once the fold is let go, so a
// drag in progress is never broken off by the lock the view puts on the paper handles; while it
// shows no fold can be taken. `MapOfTheReverseEventTrigger` turns the view's events into authored
// scene events.

#include "engine/async/routine_runner.h"
#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/core/bound_interface.h"

namespace engine {
class Button;
class Image;
class SpriteAnimator;
template <class C>
class Fields;
}  // namespace engine
class LevelSectionReference;
class MapOfTheReverseController;

// What owns the reverse view: the menu manager while it plays. Nothing bound: there is no view.
class MapOfTheReverseOwner : public BoundInterface<MapOfTheReverseOwner> {
 public:
  virtual ~MapOfTheReverseOwner() = default;
  virtual MapOfTheReverseController* mapOfTheReverse() const = 0;
};

class MapOfTheReverseController : public engine::Component {
  PF_OBJECT(MapOfTheReverseController, engine::Component)

 public:
  static constexpr const char* kReverseFadingName = "_ReverseFading";

  // The view of the running game, or null.
  static MapOfTheReverseController* Current();
  // The view exists and is showing.
  static bool IsShowingNow();

  float m_MaxTransparency = 0.7f;  // alpha of the fade image while the view shows
  float m_FadeSpeed = 1.2f;  // seconds: time constant of the fade
  engine::Ref<engine::Button> m_ToggleButton;
  engine::Ref<engine::SpriteAnimator> m_ToggleAnimator;  // its bool "Open" follows the view
  engine::Ref<engine::Image> m_FadeImage;

  engine::Event<> OnReverseActivated, OnReverseDeactivated;

  void SetEnabled(bool enabled) { m_MapOfTheReverseEnabled = enabled; }
  bool isEnabled() const { return m_MapOfTheReverseEnabled; }
  void Toggle();
  bool isShowing() const { return m_Showing; }
  // The fade truncated to three decimals.
  float currentFade() const;
  // The view is held back by a fold being dragged (it opens when the fold is let go).
  bool isDeferred() const { return m_Deferred; }

  static void DeclareFields(engine::Fields<MapOfTheReverseController>& f);

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  friend struct TestAccess;
  void UpdateState();

  float m_CurrentFade = 0;
  bool m_MapOfTheReverseEnabled = true;
  bool m_Showing = false;
  bool m_Deferred = false;
  engine::RoutineHandle m_UnlockNextFrameRoutine;
  // The toggle button's click, heard from the start on.
  engine::Subscriptions m_Subscriptions{this};
};

class MapOfTheReverseEventTrigger : public engine::Component {
  PF_OBJECT(MapOfTheReverseEventTrigger, engine::Component)

 public:
  engine::Ref<LevelSectionReference> m_LevelSection;
  bool m_RequireActiveSection = false;
  engine::SceneEvent onReverseActivated, onReverseDeactivated;

  static void DeclareFields(engine::Fields<MapOfTheReverseEventTrigger>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool SectionAllows() const;
  // The view's opening and closing, heard while enabled.
  engine::Subscriptions m_Subscriptions{this};
};
