#pragma once
// The tutorial's guides and their timeline pieces. The pointer hand (TutorialHand) stands on the
// map at a visual node position that the clips of a TutorialTrack set frame by frame (relative to
// the bound section's sheet, and blended toward a corner or an edge handle of it), and that
// TutorialHandMarkers show, hide and set pulsing through the controller. A hand that hides near
// the player fades out while the player stands on its node. The hand's picture fades in and out
// through its fader (`m_SpriteFading`, any RenderFading).
//
// Named guide lines (TutorialLineRenderer) trace a clip's points, relative to the sheet, or the
// folded flap of an edge or a corner handle; a highlight (TutorialHighlight) marks a spot and
// turns into a button prompt while the cursor is over it. Markers of their kinds show and hide
// them through the controller. Every guide fades through its fader, and is dimmed while the
// reverse view shows (the highlight's prompt excepted). MarkingHighlighter fades a marking and
// reports it to a local condition set.

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {
template <class C>
class Fields;
}
class BoolConditionsTrigger;
class FadeSpriteAnimation;
class LevelSection;
class MapTransform;
class RenderFading;

namespace engine {
class LineRenderer;
class SpriteAnimator;
}  // namespace engine

// A guide's fader with its full alphas as authored, dimmed by the reverse view.
class GuideFader {
 public:
  void Set(RenderFading* fader);
  // Follows the authored reference (set in code after the guide woke, say).
  GuideFader& Follow(const engine::Ref<RenderFading>& authored);
  RenderFading* fader() const;
  void FadeIn(float speed);
  void FadeOut(float speed);
  // Full alphas = authored x (1 - the reverse view's fade); a shown fader moves to them.
  void Dim();

 private:
  engine::Ref<RenderFading> m_Fader;
  std::vector<float> m_Authored;
  float m_Factor = 1;
};

class TutorialHand : public engine::Component {
  PF_OBJECT(TutorialHand, engine::Component)

 public:
  bool active() const { return m_Active; }
  bool visible() const { return m_Visible; }
  bool pulsating() const { return m_Pulsating; }
  bool hideWhenNear() const { return m_HideWhenNear; }
  void SetHideWhenNear(bool value) { m_HideWhenNear = value; }
  float m_SlowFadeSpeed = 1.5f;
  float m_FastFadeSpeed = 5;
  // Optional animations (bools "Pulsing" and "Visible"), swapped with the cursor in use, and the
  // animator's object scaled to 0.9 for the gamepad cursor, 0.75 for the pointer.
  engine::Ref<engine::SpriteAnimator> m_Animator;
  std::string m_KeyboardAnimatiorController, m_GamepadAnimatiorController;  // controller data paths

  void SetMapTransform(MapTransform* map);
  // The fader of the hand's picture (any kind).
  void SetFading(RenderFading* fading);
  RenderFading* fading() const { return m_Fading.fader(); }
  // The hand's visual node position.
  engine::Vector2 nodePosition() const;

  void SetActive(bool active);
  void SetPulsating(bool state);
  // q = p, or with a section and `isRelative`: p + the sheet's offset, then blended by e toward
  // p + edge handle ei's local position, and by c toward p + corner handle ci's.
  void SetNodePosition(engine::Vector2 p, LevelSection* section, bool isRelative, float e, int ei, float c, int ci);
  void FadeIn(bool fast);
  void FadeOut(bool fast);
  void CheckPlayer();
  void UpdateByCursorMode();

  static void DeclareFields(engine::Fields<TutorialHand>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  engine::Ref<MapTransform> m_MapTransform;
  engine::Ref<RenderFading> m_SpriteFading;  // fades the hand's picture
  GuideFader m_Fading;
  engine::Ref<engine::GameObject> m_PulseRing;  // shown while pulsing
  float m_PulsePeriod = 1.2f;
  bool m_Active = false;
  bool m_Visible = false;
  bool m_Pulsating = false;
  bool m_HideWhenNear = false;
  float m_PulseTime = 0;
  bool m_CursorSubscribed = false;
  engine::Subscriptions m_MapChange{this};  // while enabled
  engine::Subscriptions m_CursorMode{this};  // from the first update on
};

class TutorialHandBehaviour : public engine::PlayableBehaviour {
 public:
  bool isRelative = false;
  float isEdgeRelative = 0;
  float isCornerRelative = 0;
  int cornerIndex = -1;
  int edgeIndex = -1;
  engine::Vector2 nodePosition;
  // A second position the hand moves to over the clip (a drag); none when `moveTo` is unset.
  bool move = false;
  engine::Vector2 moveTo;
  bool hideWhenNear = false;

  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  static void DeclareFields(engine::Fields<TutorialHandBehaviour>& f);
};

class TutorialHandClip : public engine::TemplatePlayableAsset<TutorialHandBehaviour> {
  PF_OBJECT(TutorialHandClip, engine::PlayableAsset)

 public:
  static void DeclareFields(engine::Fields<TutorialHandClip>& f);
};

// Its output is a level section (the controller binds it to the running task's section).
class TutorialTrack : public engine::TrackAsset {
  PF_OBJECT(TutorialTrack, engine::TrackAsset)

 public:
  const engine::TypeInfo* bindingType() const override;
  bool Accepts(const engine::TypeInfo& clipType) const override;
};

class TutorialHandMarker : public engine::MarkerWithOptions {
  PF_OBJECT(TutorialHandMarker, engine::MarkerWithOptions)

 public:
  bool pulsating = false;
  bool visible = false;
  static void DeclareFields(engine::Fields<TutorialHandMarker>& f);
};

class TutorialLineRenderer : public engine::Component {
  PF_OBJECT(TutorialLineRenderer, engine::Component)

 public:
  engine::Ref<engine::SpriteAnimator> m_Animator;  // "Static", "FadeIn", "FadeOut" when it has a controller
  std::string m_KeyboardAnimatiorController, m_GamepadAnimatiorController;  // controller data paths
  engine::Ref<RenderFading> m_Multiple2DRenderFading;
  engine::Ref<engine::LineRenderer> m_LineRenderer;
  float m_FadeSpeed = 1.5f;
  float m_PulsePeriod = 1.2f;  // without an animator: the width swells once a period

  bool faded() const { return m_Faded; }
  bool pulsating() const { return m_Pulsating; }
  const std::vector<engine::Vector3>& points() const { return m_Points; }
  void FadeIn();
  void FadeOut();
  void SetPulsating(bool state);
  // The clip's points: world ones, or relative to the section's sheet, or the folded flap of
  // edge handle ei (else corner handle ci) of it, placed at that handle when it is not folded.
  void SetPoints(const std::vector<engine::Vector2>& points, LevelSection* section, int ei, int ci, bool isRelative);
  void UpdateByCursorMode();

  static void DeclareFields(engine::Fields<TutorialLineRenderer>& f);

 protected:
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  GuideFader m_Fading;
  std::vector<engine::Vector3> m_Points;
  bool m_Faded = true;
  bool m_Pulsating = false;
  bool m_Subscribed = false;
  float m_Width = -1;  // the authored width, taken at the first pulse
  float m_PulseTime = 0;
  engine::Subscriptions m_CursorMode{this};
};

class TutorialLineRendererBehaviour : public engine::PlayableBehaviour {
 public:
  bool isRelative = false;
  int edgeIndex = -1;
  int cornerIndex = -1;
  std::string lineName;
  std::vector<engine::Vector2> positions;

  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  static void DeclareFields(engine::Fields<TutorialLineRendererBehaviour>& f);
};

class TutorialLineRendererClip : public engine::TemplatePlayableAsset<TutorialLineRendererBehaviour> {
  PF_OBJECT(TutorialLineRendererClip, engine::PlayableAsset)

 public:
  static void DeclareFields(engine::Fields<TutorialLineRendererClip>& f);
};

// Shows or hides a line; with no `lineName`, the line of the clip of its track it sits on.
class TutorialLineRendererMarker : public engine::MarkerWithOptions {
  PF_OBJECT(TutorialLineRendererMarker, engine::MarkerWithOptions)

 public:
  std::string lineName;
  bool pulsating = false;
  bool visible = false;
  void OnInitialize(engine::TrackAsset* parent) override;
  static void DeclareFields(engine::Fields<TutorialLineRendererMarker>& f);
};

class TutorialHighlight : public engine::Component {
  PF_OBJECT(TutorialHighlight, engine::Component)

 public:
  engine::Ref<MapTransform> m_MapTransform;
  engine::Ref<engine::GameObject> m_SpriteObject;  // carries a fader (and maybe an animator)
  engine::Ref<engine::GameObject> m_HoverObject;  // the prompt: a fader, maybe a ControllerIconSpriteAction
  float m_SlowFadeSpeed = 1.5f;
  float m_FastFadeSpeed = 5;

  bool active() const { return m_Active; }
  bool hovering() const { return m_Hovering; }
  engine::Vector2 nodePosition() const;
  void SetNodePosition(engine::Vector2 position);
  void SetVisualOffset(engine::Vector3 offset);
  void SetVisualScale(engine::Vector3 scale);
  void SetHoverVisualOffset(engine::Vector3 offset);
  void SetHoverVisualScale(engine::Vector3 scale);
  void SetAnimatorController(const std::string& controller);
  // The prompt's input action ("" without an icon: hovering shows no prompt).
  const std::string& hoverButtonAction() const { return m_HoverAction; }
  void SetSpriteAction(const std::string& action);
  void SetHoverRect(engine::Rect rect) { m_RectOverride = rect; }
  // The hover area in map space.
  engine::Rect GetRectOverride() const;
  void SetActive();
  void SetInactive();
  void HoverActive();
  void HoverInactive();

  static void DeclareFields(engine::Fields<TutorialHighlight>& f);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  GuideFader m_SpriteFading, m_HoverFading;
  engine::Ref<engine::SpriteAnimator> m_Animator;
  std::string m_HoverAction;
  bool m_Active = false;
  bool m_Hovering = false;
  engine::Rect m_RectOverride;
};

class HighlightBehaviour : public engine::PlayableBehaviour {
 public:
  engine::Vector2 nodePosition;
  std::string animatorController;
  engine::Vector3 visualOffset;
  engine::Vector3 visualScale{1, 1, 1};
  engine::Rect hoverCollision{0, 0, 1, 1};
  std::string hoverAction;
  engine::Vector3 hoverVisualOffset;
  engine::Vector3 hoverVisualScale{1, 1, 1};

  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  static void DeclareFields(engine::Fields<HighlightBehaviour>& f);
};

class HighlightClip : public engine::TemplatePlayableAsset<HighlightBehaviour> {
  PF_OBJECT(HighlightClip, engine::PlayableAsset)

 public:
  static void DeclareFields(engine::Fields<HighlightClip>& f);
};

// Its output is the tutorial controller.
class HighlightTrack : public engine::TrackAsset {
  PF_OBJECT(HighlightTrack, engine::TrackAsset)

 public:
  const engine::TypeInfo* bindingType() const override;
  bool Accepts(const engine::TypeInfo& clipType) const override;
};

class TutorialHighlightMarker : public engine::MarkerWithOptions {
  PF_OBJECT(TutorialHighlightMarker, engine::MarkerWithOptions)

 public:
  bool active = false;
  static void DeclareFields(engine::Fields<TutorialHighlightMarker>& f);
};

// Fades a marking in or out and reports it as a condition of a local condition set.
class MarkingHighlighter : public engine::Component {
  PF_OBJECT(MarkingHighlighter, engine::Component)

 public:
  engine::Ref<BoolConditionsTrigger> m_BoolConditionsEvents;
  std::string m_ConditionName;
  void SetActive(bool active);
  static void DeclareFields(engine::Fields<MarkingHighlighter>& f);

 protected:
  void Awake() override;

 private:
  engine::Ref<FadeSpriteAnimation> m_FadeAnimation;
  uint32_t m_ConditionHash = 0;  // of m_ConditionName, taken when it wakes
};
