#pragma once
// Environment moods: a mood is a named look of a level ("Default", "Dusk", ...). The level's
// EnviromentMoodController (beside its paper material controller) blends from a previous to a next
// mood and keeps the dominant one; observers follow it: the LUT modifier blends two colour-grading
// tables into the paper material controller (and so into the frame's grade), the sprite modifier
// blends a sprite's colour, the events component raises authored events when its mood becomes or
// stops being dominant. A timeline track blends mood clips; EnviromentMoodFunctions is what
// authored events call.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {
template <class C>
class Fields;
class ColorGradingTable;
class SpriteRenderer;
}  // namespace engine

class PaperMaterialController;

// A mood: its name and the name's hash (the animator's parameter hash); equal when the hashes are.
class EnviromentMood {
 public:
  EnviromentMood() = default;
  explicit EnviromentMood(std::string name) : m_Name(std::move(name)) {}
  const std::string& name() const { return m_Name; }
  int nameHash() const;
  bool operator==(const EnviromentMood& other) const { return nameHash() == other.nameHash(); }
  static void DeclareFields(engine::Fields<EnviromentMood>& f);

 private:
  std::string m_Name;
  // The hash follows the name, which the data reader may set after construction.
  mutable std::string m_HashedName;
  mutable int m_NameHash = 0;
  mutable bool m_Hashed = false;
};

struct EnviromentMoodTexture {
  EnviromentMood mood;
  std::string texture;  // a colour grade file (data path)
  static void DeclareFields(engine::Fields<EnviromentMoodTexture>& f);
};

struct EnviromentMoodColor {
  EnviromentMood mood;
  engine::Color color = engine::Color::white();
  static void DeclareFields(engine::Fields<EnviromentMoodColor>& f);
};

class EnviromentMoodController : public engine::Component {
  PF_OBJECT(EnviromentMoodController, engine::Component)

 public:
  std::vector<EnviromentMood> moodList{EnviromentMood("Default")};
  engine::Event<> onInterpolate;
  engine::Event<> onMoodChange;

  float interpolation() const { return m_MoodInterpolation; }
  const EnviromentMood& nextMood() const { return m_NextMood; }
  const EnviromentMood& prevMood() const { return m_PrevMood; }
  const EnviromentMood& dominantMood() const { return m_DominantMood; }

  // One mood, fully: always announced as a mood change.
  void SetMood(const EnviromentMood& mood);
  // A blend from `previous` to `next`; the dominant mood is the nearer of the two.
  void SetMood(const EnviromentMood& previous, const EnviromentMood& next, float t);

  // The controller beside the level's registered paper material controller, or null.
  static EnviromentMoodController* FindLevelController();
  static void DeclareFields(engine::Fields<EnviromentMoodController>& f);

 protected:
  void Awake() override;

 private:
  EnviromentMood m_DominantMood{"Default"};
  float m_MoodInterpolation = 0;
  EnviromentMood m_NextMood{"Default"}, m_PrevMood{"Default"};
};

// The base of what follows the mood: subscribed to the controller while enabled.
class EnviromentMoodObserver : public engine::Component {
  PF_OBJECT(EnviromentMoodObserver, engine::Component)

 public:
  EnviromentMoodController* moodController() const { return m_MoodController.Get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  virtual void MoodController_OnInterpolate() {}
  virtual void MoodController_OnMoodChange() {}
  // Where the observer finds its controller (by default the level's).
  virtual EnviromentMoodController* FindController() const { return EnviromentMoodController::FindLevelController(); }

  engine::Ref<EnviromentMoodController> m_MoodController;

 private:
  engine::Subscriptions m_Subscriptions{this};
};

// Blends the grading tables of the previous and next moods into the paper material controller on
// its object.
class EnviromentMoodLUTModifier : public EnviromentMoodObserver {
  PF_OBJECT(EnviromentMoodLUTModifier, EnviromentMoodObserver)

 public:
  std::vector<EnviromentMoodTexture> modifiers;
  const engine::ColorGradingTable* defaultLUT() const { return m_DefaultLUT; }
  static void DeclareFields(engine::Fields<EnviromentMoodLUTModifier>& f);

 protected:
  void OnEnable() override;
  void MoodController_OnInterpolate() override;
  EnviromentMoodController* FindController() const override;

 private:
  const engine::ColorGradingTable* TableOf(const EnviromentMood& mood) const;
  engine::Ref<PaperMaterialController> m_PaperMaterialController;
  std::vector<const engine::ColorGradingTable*> m_Tables;  // each modifier's, read when enabled
  const engine::ColorGradingTable* m_DefaultLUT = nullptr;
};

// Blends its sprite's colour between the moods' colours.
class EnviromentMoodSpriteModifier : public EnviromentMoodObserver {
  PF_OBJECT(EnviromentMoodSpriteModifier, EnviromentMoodObserver)

 public:
  std::vector<EnviromentMoodColor> spriteModifiers;
  static void DeclareFields(engine::Fields<EnviromentMoodSpriteModifier>& f);

 protected:
  void OnEnable() override;
  void MoodController_OnInterpolate() override;

 private:
  engine::Color ColorOf(const EnviromentMood& mood) const;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Color m_DefaultColor = engine::Color::white();
};

// Raises onMoodActive when its mood becomes dominant, and (with `deactivate`) onMoodInactive when
// it stops being.
class EnviromentMoodEvents : public EnviromentMoodObserver {
  PF_OBJECT(EnviromentMoodEvents, EnviromentMoodObserver)

 public:
  EnviromentMood enviromentMood;
  bool deactivate = false;
  engine::SceneEvent onMoodActive, onMoodInactive;
  bool moodIsActive() const { return m_MoodIsActive; }
  static void DeclareFields(engine::Fields<EnviromentMoodEvents>& f);

 protected:
  void OnEnable() override;
  void MoodController_OnMoodChange() override;

 private:
  bool m_MoodIsActive = false;
};

// What authored events call to set the level's mood.
class EnviromentMoodFunctions : public engine::Component {
  PF_OBJECT(EnviromentMoodFunctions, engine::Component)

 public:
  void SetMood(const std::string& mood);
  void SetMood(const EnviromentMood& mood);
  void SetMood(const EnviromentMood& previous, const EnviromentMood& next, float t);
  static void DeclareFields(engine::Fields<EnviromentMoodFunctions>& f);

 protected:
  void OnDisable() override { m_MoodController = {}; }

 private:
  EnviromentMoodController* Controller();
  engine::Ref<EnviromentMoodController> m_MoodController;
};

// ---- Timeline ----------------------------------------------------------------------------------

class EnviromentMoodBehaviour : public engine::PlayableBehaviour {
 public:
  EnviromentMood mood;
  static void DeclareFields(engine::Fields<EnviromentMoodBehaviour>& f);
};

class EnviromentMoodClip : public engine::TemplatePlayableAsset<EnviromentMoodBehaviour> {
  PF_OBJECT(EnviromentMoodClip, engine::PlayableAsset)

 public:
  static void DeclareFields(engine::Fields<EnviromentMoodClip>& f);
};

// The heaviest clip is the previous mood, the blend running toward the other clip of an overlap.
class EnviromentMoodMixerBehaviour : public engine::PlayableBehaviour {
 public:
  bool m_ConserveState = false;
  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  void OnPlayableDestroy(engine::Playable& playable) override;

 private:
  EnviromentMood m_DefaultPrevMood, m_DefaultNextMood;
  engine::Ref<EnviromentMoodController> m_TrackBinding;
  bool m_FirstFrameHappened = false;
};

class EnviromentMoodTrack : public engine::TrackAsset {
  PF_OBJECT(EnviromentMoodTrack, engine::TrackAsset)

 public:
  bool conserveState = false;
  const engine::TypeInfo* bindingType() const override;
  bool Accepts(const engine::TypeInfo& clipType) const override;
  std::unique_ptr<engine::PlayableBehaviour> CreateTrackMixer(engine::PlayableDirector&, int inputCount) override;
  static void DeclareFields(engine::Fields<EnviromentMoodTrack>& f);
};
