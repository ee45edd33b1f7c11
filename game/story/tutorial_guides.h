#pragma once
// The tutorial's guides and their timeline pieces. The pointer hand (TutorialHand) stands on the
// map at a visual node position that the clips of a TutorialTrack set frame by frame (relative to
// the bound section's sheet, and blended toward a corner or an edge handle of it), and that
// TutorialHandMarkers show, hide and set pulsing through the controller. A hand that hides near
// the player fades out while the player stands on its node.
// Interim: the hand shows and hides its picture at once until it has art that an animator fades.

#include <string>

#include "engine/event/event_token.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSection;
class MapTransform;

class TutorialHand : public engine::Component {
  PF_OBJECT(TutorialHand, engine::Component)

 public:
  bool active() const { return m_Active; }
  bool visible() const { return m_Visible; }
  bool pulsating() const { return m_Pulsating; }
  bool hideWhenNear() const { return m_HideWhenNear; }
  void SetHideWhenNear(bool value) { m_HideWhenNear = value; }
  void SetMapTransform(MapTransform* map);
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

  static void DeclareFields(engine::Fields<TutorialHand>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ShowPicture(bool shown);

  engine::Ref<MapTransform> m_MapTransform;
  engine::Ref<engine::GameObject> m_Picture;  // shown while visible
  engine::Ref<engine::GameObject> m_PulseRing;  // shown while pulsing
  float m_PulsePeriod = 1.2f;
  bool m_Active = false;
  bool m_Visible = false;
  bool m_Pulsating = false;
  bool m_HideWhenNear = false;
  float m_PulseTime = 0;
  engine::EventToken m_MapToken;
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
