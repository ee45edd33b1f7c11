#pragma once
// GuideArrowHelper: how level scripting points the HUD's guide arrow at a node of a section. Scene
// events set the target and show the arrow at once or after a delay. The delay runs on the manager
// host, so it outlives the helper's object being disabled, and there is one for the whole game:
// any helper's new delay or stop replaces or cancels it, and a level unloading cancels it.
// The arrow itself belongs to the HUD, which listens to `onSetTarget` and `onShow`.

#include <string>

#include "engine/async/routine_runner.h"
#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}

class LevelSection;

// Where the arrow points: a node position in a section, relative to the section's sheet or not.
struct GuideArrowTarget {
  engine::Vector2 position;
  LevelSection* section = nullptr;
  bool isRelative = false;
  float defaultRotation = 0;
};

class GuideArrowHelper : public engine::Component {
  PF_OBJECT(GuideArrowHelper, engine::Component)

 public:
  // The seconds before the arrow shows when a delay of 0 is asked for.
  static constexpr float kDefaultGuideArrowDelay = 30;

  using Target = GuideArrowTarget;
  static inline engine::Event<const Target&> onSetTarget;
  static inline engine::Event<bool> onShow;
  // What the helpers last asked of the arrow.
  static const Target& lastTarget() { return s_LastTarget; }
  static bool shown() { return s_Shown; }
  static bool delayPending() { return s_Pending.IsValid(); }

  engine::Vector2 nodePosition;
  engine::Ref<LevelSection> levelSection;
  std::string TargetSectionName;
  float defaultRotation = 0;
  bool isRelative = false;

  void SetNodePosition(engine::Vector2 position) { nodePosition = position; }
  void SetLevelSection(LevelSection* section);
  void SetIsRelative(bool value) { isRelative = value; }
  void SubmitTargetPosition();
  // Hides the arrow, sends the target and shows the arrow `seconds` of unpaused play later (0: the
  // default delay).
  void ShowGuideArrowWithDelay(float seconds);
  // Cancels a pending delayed show and shows or hides the arrow at once.
  void ShowGuideArrow(bool value);
  // Cancels a pending delayed show; the arrow stays as it is.
  void StopGuideArrow();

  static void DeclareFields(engine::Fields<GuideArrowHelper>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static void Show(bool show);
  static void CancelPending();
  static engine::Routine ShowAfter(float seconds);

  engine::Subscriptions m_Subscriptions{this};
  static inline Target s_LastTarget;
  static inline bool s_Shown = false;
  static inline engine::RoutineHandle s_Pending;
};
