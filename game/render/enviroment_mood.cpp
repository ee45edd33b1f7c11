/*
 * Blends the look of a level between named moods and tells listeners which mood dominates.
 * EnviromentMoodController holds the previous and next mood with the interpolation between them,
 * and its SetMood overloads raise onInterpolate and then onMoodChange. Observers find a
 * controller, subscribe while enabled and turn those events into colour tables, sprite colours or
 * further events. Moods are set through EnviromentMoodFunctions, or from a timeline by the track's
 * mixer, which does so each time it processes a frame.
 */
#include "game/render/enviroment_mood.h"

#include "engine/animation/sprite_animator_controller.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/render/color_grading.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/render/paper_material.h"

PF_REGISTER_TYPE(EnviromentMoodController, "Project.EnviromentMoodController", engine::Component)
PF_DEFINE_TYPE(EnviromentMoodObserver, "Project.EnviromentMoodObserver", engine::Component)
PF_REGISTER_TYPE(EnviromentMoodLUTModifier, "Project.EnviromentMoodLUTModifier", EnviromentMoodObserver)
PF_REGISTER_TYPE(EnviromentMoodSpriteModifier, "Project.EnviromentMoodSpriteModifier", EnviromentMoodObserver)
PF_REGISTER_TYPE(EnviromentMoodEvents, "Project.EnviromentMoodEvents", EnviromentMoodObserver)
PF_REGISTER_TYPE(EnviromentMoodFunctions, "Project.EnviromentMoodFunctions", engine::Component)
PF_REGISTER_TYPE(EnviromentMoodClip, "Project.EnviromentMoodClip", engine::PlayableAsset)
PF_REGISTER_TYPE(EnviromentMoodTrack, "Project.EnviromentMoodTrack", engine::TrackAsset)

// ---- Mood ---------------------------------------------------------------------------------------

int EnviromentMood::nameHash() const {
  // The hash is recomputed only when the name has changed since the last call. m_Hashed is needed
  // because an empty name would otherwise match the empty cached one before any hash exists.
  if (!m_Hashed || m_HashedName != m_Name) {
    m_NameHash = engine::AnimatorStringToHash(m_Name);
    m_HashedName = m_Name;
    m_Hashed = true;
  }
  return m_NameHash;
}

void EnviromentMood::DeclareFields(engine::Fields<EnviromentMood>& f) { f.Add("m_Name", &EnviromentMood::m_Name); }

void EnviromentMoodTexture::DeclareFields(engine::Fields<EnviromentMoodTexture>& f) {
  f.Add("mood", &EnviromentMoodTexture::mood).Add("texture", &EnviromentMoodTexture::texture);
}

void EnviromentMoodColor::DeclareFields(engine::Fields<EnviromentMoodColor>& f) {
  f.Add("mood", &EnviromentMoodColor::mood).Add("color", &EnviromentMoodColor::color);
}

// ---- Controller ---------------------------------------------------------------------------------

void EnviromentMoodController::DeclareFields(engine::Fields<EnviromentMoodController>& f) {
  f.Add("moodList", &EnviromentMoodController::moodList);
}

void EnviromentMoodController::Awake() {
  onMoodChange.Add([this] { engine::Log::Debug("Mood controller: the dominant mood is {0}", m_DominantMood.name()); },
                   this);
}

// Sets the mood outright: both ends are the same, so the interpolation no longer matters.
// onMoodChange is raised even when this mood was already dominant, unlike in the blending
// overload.
void EnviromentMoodController::SetMood(const EnviromentMood& mood) {
  m_MoodInterpolation = 0;
  m_PrevMood = m_NextMood = mood;
  // Raised before the dominant mood is updated, so a listener that reads dominantMood here still
  // gets the old one.
  onInterpolate.Raise();
  m_DominantMood = mood;
  onMoodChange.Raise();
}

// Call it for each step of a fade: onInterpolate is raised every time, onMoodChange only when the
// dominant mood switches.
void EnviromentMoodController::SetMood(const EnviromentMood& previous, const EnviromentMood& next, float t) {
  m_MoodInterpolation = engine::Mathf::Clamp01(t);
  m_PrevMood = previous;
  m_NextMood = next;
  onInterpolate.Raise();
  // The next mood takes over from the midpoint on: t = 0.49 keeps the previous one, t = 0.5
  // already picks the next.
  const EnviromentMood& candidate = m_MoodInterpolation < 0.5f ? m_PrevMood : m_NextMood;
  if (candidate == m_DominantMood) return;
  m_DominantMood = candidate;
  onMoodChange.Raise();
  engine::Log::Debug("DominantMood:{0}", m_DominantMood.name());
}

// The level's controller is the one on the same object as the registered PaperMaterialController;
// without either the result is null.
EnviromentMoodController* EnviromentMoodController::FindLevelController() {
  PaperMaterialController* material = PaperMaterialController::Registered();
  return material ? material->GetComponent<EnviromentMoodController>() : nullptr;
}

// ---- Observers ----------------------------------------------------------------------------------

void EnviromentMoodObserver::Awake() { m_MoodController = engine::Ref<EnviromentMoodController>(FindController()); }

void EnviromentMoodObserver::OnEnable() {
  // A level's controller may come after the observer woke (scenes load in any order).
  if (!m_MoodController) m_MoodController = engine::Ref<EnviromentMoodController>(FindController());
  EnviromentMoodController* c = m_MoodController.Get();
  // With no controller found, nothing is subscribed until the observer is enabled again.
  if (!c) return;
  m_Subscriptions.Add(c->onInterpolate, [this] { MoodController_OnInterpolate(); });
  m_Subscriptions.Add(c->onMoodChange, [this] { MoodController_OnMoodChange(); });
}

// Pairs with OnEnable. The handlers capture this, so they must not stay subscribed after the
// observer is disabled.
void EnviromentMoodObserver::OnDisable() { m_Subscriptions.Clear(); }

void EnviromentMoodLUTModifier::DeclareFields(engine::Fields<EnviromentMoodLUTModifier>& f) {
  f.Add("modifiers", &EnviromentMoodLUTModifier::modifiers);
}

EnviromentMoodController* EnviromentMoodLUTModifier::FindController() const {
  return GetComponent<EnviromentMoodController>();
}

// The default table and the lookups are prepared before the base call, because that call
// subscribes and the handlers depend on them. The default is whatever the material holds at the
// time of enabling.
void EnviromentMoodLUTModifier::OnEnable() {
  m_PaperMaterialController = engine::Ref<PaperMaterialController>(GetComponent<PaperMaterialController>());
  if (PaperMaterialController* c = m_PaperMaterialController.Get()) m_DefaultLUT = c->LUTSample;
  // The tables are looked up once: a blend runs every frame of a fade.
  m_Tables.clear();
  for (const EnviromentMoodTexture& m : modifiers) m_Tables.push_back(FindColorGradingTable(m.texture));
  EnviromentMoodObserver::OnEnable();
}

// The first modifier with this mood wins, and a mood without one gets the default table. Entry i
// of m_Tables belongs to modifier i; the second bound covers modifiers added since the last
// OnEnable.
const engine::ColorGradingTable* EnviromentMoodLUTModifier::TableOf(const EnviromentMood& mood) const {
  for (size_t i = 0; i < modifiers.size() && i < m_Tables.size(); ++i)
    if (modifiers[i].mood == mood) return m_Tables[i];
  return m_DefaultLUT;
}

void EnviromentMoodLUTModifier::MoodController_OnInterpolate() {
  PaperMaterialController* material = m_PaperMaterialController.Get();
  EnviromentMoodController* moods = m_MoodController.Get();
  if (!material || !moods) return;
  material->ChangeLUTTable(TableOf(moods->prevMood()), TableOf(moods->nextMood()));
  // Passes the contribution back unchanged, so only the blend between the two tables moves.
  material->ChangeLUTValues(material->LUTContribution, moods->interpolation());
}

void EnviromentMoodSpriteModifier::DeclareFields(engine::Fields<EnviromentMoodSpriteModifier>& f) {
  f.Add("spriteModifiers", &EnviromentMoodSpriteModifier::spriteModifiers);
}

// Stores the sprite's colour before subscribing, since the handler overwrites it and moods without
// an entry fall back to it.
void EnviromentMoodSpriteModifier::OnEnable() {
  m_SpriteRenderer = engine::Ref<engine::SpriteRenderer>(GetComponent<engine::SpriteRenderer>());
  if (engine::SpriteRenderer* r = m_SpriteRenderer.Get()) m_DefaultColor = r->color;
  EnviromentMoodObserver::OnEnable();
}

engine::Color EnviromentMoodSpriteModifier::ColorOf(const EnviromentMood& mood) const {
  for (const EnviromentMoodColor& m : spriteModifiers)
    if (m.mood == mood) return m.color;
  return m_DefaultColor;
}

void EnviromentMoodSpriteModifier::MoodController_OnInterpolate() {
  engine::SpriteRenderer* r = m_SpriteRenderer.Get();
  EnviromentMoodController* moods = m_MoodController.Get();
  if (!r || !moods) return;
  const engine::Color a = ColorOf(moods->prevMood()), b = ColorOf(moods->nextMood());
  const float t = moods->interpolation();
  // A linear blend per channel, alpha included: red going from 0.2 to 0.6 at t = 0.25 gives 0.3.
  r->color = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void EnviromentMoodEvents::DeclareFields(engine::Fields<EnviromentMoodEvents>& f) {
  f.Add("enviromentMood", &EnviromentMoodEvents::enviromentMood)
      .Add("deactivate", &EnviromentMoodEvents::deactivate)
      .Add("onMoodActive", &EnviromentMoodEvents::onMoodActive)
      .Add("onMoodInactive", &EnviromentMoodEvents::onMoodInactive);
}

// The mood may have become dominant before this object was enabled, so the state is checked at
// once instead of waiting for the next change.
void EnviromentMoodEvents::OnEnable() {
  EnviromentMoodObserver::OnEnable();
  MoodController_OnMoodChange();
}

// m_MoodIsActive makes each event fire once per switch. With deactivate off the flag stays set
// after the first activation, so neither event is raised again.
void EnviromentMoodEvents::MoodController_OnMoodChange() {
  EnviromentMoodController* moods = m_MoodController.Get();
  if (!moods) return;
  const bool dominant = moods->dominantMood() == enviromentMood;
  if (!m_MoodIsActive && dominant) {
    // Set before the event, so that a listener changing the mood from inside it meets the new
    // state.
    m_MoodIsActive = true;
    onMoodActive.Raise();
  } else if (m_MoodIsActive && deactivate && !dominant) {
    m_MoodIsActive = false;
    onMoodInactive.Raise();
  }
}

// ---- Functions ----------------------------------------------------------------------------------

void EnviromentMoodFunctions::DeclareFields(engine::Fields<EnviromentMoodFunctions>& f) {
  // SetMood is overloaded; the cast selects the version that takes a string.
  f.Method("SetMood",
           static_cast<void (EnviromentMoodFunctions::*)(const std::string&)>(&EnviromentMoodFunctions::SetMood));
}

// Looked up on first use and kept. While none is found, each call tries again.
EnviromentMoodController* EnviromentMoodFunctions::Controller() {
  if (!m_MoodController)
    m_MoodController = engine::Ref<EnviromentMoodController>(EnviromentMoodController::FindLevelController());
  return m_MoodController.Get();
}

void EnviromentMoodFunctions::SetMood(const std::string& mood) { SetMood(EnviromentMood(mood)); }

// Does nothing when the level has no controller.
void EnviromentMoodFunctions::SetMood(const EnviromentMood& mood) {
  if (EnviromentMoodController* c = Controller()) c->SetMood(mood);
}

void EnviromentMoodFunctions::SetMood(const EnviromentMood& previous, const EnviromentMood& next, float t) {
  if (EnviromentMoodController* c = Controller()) c->SetMood(previous, next, t);
}

// ---- Timeline -----------------------------------------------------------------------------------

void EnviromentMoodBehaviour::DeclareFields(engine::Fields<EnviromentMoodBehaviour>& f) {
  f.Add("mood", &EnviromentMoodBehaviour::mood);
}

void EnviromentMoodClip::DeclareFields(engine::Fields<EnviromentMoodClip>& f) {
  f.Add("template", &EnviromentMoodClip::templateBehaviour);
}

void EnviromentMoodTrack::DeclareFields(engine::Fields<EnviromentMoodTrack>& f) {
  f.Add("conserveState", &EnviromentMoodTrack::conserveState);
}

const engine::TypeInfo* EnviromentMoodTrack::bindingType() const { return &engine::TypeOf<EnviromentMoodController>(); }

bool EnviromentMoodTrack::Accepts(const engine::TypeInfo& clipType) const {
  return clipType.IsA(engine::TypeOf<EnviromentMoodClip>());
}

// The mixer gets its own copy of the flag, so changing conserveState later does not reach a mixer
// already created.
std::unique_ptr<engine::PlayableBehaviour> EnviromentMoodTrack::CreateTrackMixer(engine::PlayableDirector&, int) {
  auto mixer = std::make_unique<EnviromentMoodMixerBehaviour>();
  mixer->m_ConserveState = conserveState;
  return mixer;
}

// Reduces the clip weights to one SetMood call. The heaviest input becomes the previous mood and
// the other one the next: weights 0.7 for A and 0.3 for B give SetMood(A, B, 0.3), while 0.3 and
// 0.7 give SetMood(B, A, 0.3).
void EnviromentMoodMixerBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&,
                                                engine::Object* playerData) {
  auto* binding = dynamic_cast<EnviromentMoodController*>(playerData);
  if (!binding) return;
  m_TrackBinding = engine::Ref<EnviromentMoodController>(binding);
  // Remembers the controller's moods before the mixer first changes them. They serve as the
  // fallback when there are no inputs and are what OnPlayableDestroy puts back.
  if (!m_FirstFrameHappened) {
    m_DefaultPrevMood = binding->prevMood();
    m_DefaultNextMood = binding->nextMood();
    m_FirstFrameHappened = true;
  }
  EnviromentMood previous = m_DefaultPrevMood, next = m_DefaultNextMood;
  float best = 0;
  for (int i = 0; i < playable.inputCount(); ++i) {
    const auto* b = playable.GetInput(i)->GetBehaviour<EnviromentMoodBehaviour>();
    if (!b) continue;
    const float w = playable.GetInputWeight(i);
    // Starts both ends on the first clip, so a lone clip blends with itself and shows its mood in
    // full at any weight above 0.
    if (i == 0) previous = next = b->mood;
    if (w > best) {
      previous = b->mood;
      best = w;
    } else {
      next = b->mood;
    }
  }
  // At full weight t is 0 and only the previous mood shows; as the heaviest clip fades, t grows
  // towards the next.
  binding->SetMood(previous, next, 1 - best);
}

// With the flag set, the moods from before the first frame come back with t = 1, so the remembered
// next mood shows in full and becomes dominant. Clearing the first-frame flag makes a later run
// remember the moods afresh.
void EnviromentMoodMixerBehaviour::OnPlayableDestroy(engine::Playable&) {
  m_FirstFrameHappened = false;
  EnviromentMoodController* binding = m_TrackBinding.Get();
  if (binding && m_ConserveState) binding->SetMood(m_DefaultPrevMood, m_DefaultNextMood, 1);
}
