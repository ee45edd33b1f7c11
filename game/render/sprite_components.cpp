/*
 * Components that drive sprites, sprite masks and particles from their lifecycle callbacks. Awake
 * looks up the sibling renderer, mask or particle system and caches derived rates; later callbacks
 * test those references first, so an object without the sibling is left alone. Both flip-book
 * players share StepFlipBook, and random starts, picks and offsets come from DecorRandom. Awake
 * must run before OnEnable and Update, because waits are loaded from the rates it computes.
 */
#include "game/render/sprite_components.h"

#include <utility>

#include "engine/base/time.h"
#include "engine/runtime/particle_system.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/runtime/tilemap.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/render/decor_random.h"

// In this list PF_REGISTER_TYPE goes with the types that have a DeclareFields, PF_DEFINE_TYPE with
// those that have none.
PF_REGISTER_TYPE(AnimateSpriteRenderer, "Project.AnimateSpriteRenderer", engine::Component)
PF_REGISTER_TYPE(AnimateSpriteMask, "Project.AnimateSpriteMask", engine::Component)
PF_REGISTER_TYPE(SpriteMatchSprite, "Project.SpriteMatchSprite", engine::Component)
PF_DEFINE_TYPE(DisableSpriteRendererIfAlphaZero, "Project.DisableSpriteRendererIfAlphaZero", engine::Component)
PF_DEFINE_TYPE(ScaleSpriteByAlpha, "Project.ScaleSpriteByAlpha", engine::Component)
PF_REGISTER_TYPE(CutsceneColorAllChildren, "Project.CutsceneColorAllChildren", engine::Component)
PF_DEFINE_TYPE(SpriteMaskMatchSprite, "Project.SpriteMaskMatchSprite", engine::Component)
PF_REGISTER_TYPE(SetRendererMask, "Project.SetRendererMask", engine::Component)
PF_REGISTER_TYPE(EmitParticlesFromTransforms, "Project.EmitParticlesFromTransforms", engine::Component)
PF_REGISTER_TYPE(ParticleSizeByZPos, "Project.ParticleSizeByZPos", engine::Component)
PF_DEFINE_TYPE(DestroyOnEnable, "Project.DestroyOnEnable", engine::Component)
PF_DEFINE_TYPE(RandomiseTileTemplateSprite, "Project.RandomiseTileTemplateSprite", engine::Component)

void AnimateSpriteRenderer::DeclareFields(engine::Fields<AnimateSpriteRenderer>& f) {
  f.Add("m_FramesPerSecond", &AnimateSpriteRenderer::m_FramesPerSecond);
}

void AnimateSpriteMask::DeclareFields(engine::Fields<AnimateSpriteMask>& f) {
  f.Add("m_FramesPerSecond", &AnimateSpriteMask::m_FramesPerSecond);
}

void SpriteMatchSprite::DeclareFields(engine::Fields<SpriteMatchSprite>& f) {
  f.Add("targetSprite", &SpriteMatchSprite::targetSprite);
}

void CutsceneColorAllChildren::DeclareFields(engine::Fields<CutsceneColorAllChildren>& f) {
  f.Add("color", &CutsceneColorAllChildren::color);
}

void SetRendererMask::DeclareFields(engine::Fields<SetRendererMask>& f) {
  // The three setters are registered by name next to the field, which is how authored events reach
  // them.
  f.Add("m_TilemapRenderer", &SetRendererMask::m_TilemapRenderer)
      .Method("SetNone", &SetRendererMask::SetNone)
      .Method("SetVisibleInsideMask", &SetRendererMask::SetVisibleInsideMask)
      .Method("SetVisibleOutsideMask", &SetRendererMask::SetVisibleOutsideMask);
}

namespace {

// 12 frames per second gives about 0.083 s. Zero or a negative rate gives 0, which StepFlipBook
// treats as stopped, and the test also avoids a division by zero.
float SecondsPerFrame(int framesPerSecond) { return framesPerSecond > 0 ? 1.0f / float(framesPerSecond) : 0; }

// One frame of a flip-book: after each wait shows sprite `count` and moves on, wrapping. An empty
// book or a rate of 0 shows nothing. Returns the sprite to show now, or null.
const engine::Sprite* StepFlipBook(const std::vector<const engine::Sprite*>& book, float secondsPerFrame, float& wait,
                                   int& count) {
  if (book.empty() || !(secondsPerFrame > 0)) return nullptr;
  // Awake picks a start of 0 or 1 without looking at the book, so a book of one sprite can arrive
  // here with count 1.
  if (count >= int(book.size())) count = 0;
  wait -= engine::Time::deltaTime();
  if (wait > 0) return nullptr;
  // Adding instead of assigning keeps the overshoot, so the average rate holds: a wait of 0.01 s
  // less a 0.016 s frame is -0.006, and the next wait becomes about 0.077 s instead of 0.083.
  wait += secondsPerFrame;
  // With a wait of 0.01 s and a 0.2 s frame the sum is still about -0.107, so the missed time is
  // dropped and a full wait starts.
  if (wait <= 0) wait = secondsPerFrame;  // a long frame does not queue up a burst of frames
  const engine::Sprite* shown = book[size_t(count)];
  if (++count >= int(book.size())) count = 0;
  return shown;
}

}  // namespace

// The rate is read once here, so a later change of m_FramesPerSecond has no effect by itself. The
// start index is 0 or 1 (the upper bound is exclusive), which lets copies of one object run out of
// step.
void AnimateSpriteRenderer::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_animSpeed = SecondsPerFrame(m_FramesPerSecond);
  m_Wait = m_animSpeed;
  m_Count = DecorRandom::Range(0, 2);
}

void AnimateSpriteRenderer::Update() {
  const engine::Sprite* sprite = StepFlipBook(m_SpriteAnimation, m_animSpeed, m_Wait, m_Count);
  // Null means no frame is due, and the renderer keeps the sprite it has.
  if (sprite && m_SpriteRenderer) m_SpriteRenderer->SetSprite(sprite);
}

void AnimateSpriteMask::Awake() {
  m_SpriteMask = GetComponent<engine::SpriteMask>();
  m_animSpeed = SecondsPerFrame(m_FramesPerSecond);
  m_Count = DecorRandom::Range(0, 2);
}

// Needs m_animSpeed from Awake. m_Count is kept, so a mask that is enabled again goes on with its
// next frame after one full wait.
void AnimateSpriteMask::OnEnable() { m_Wait = m_animSpeed; }

void AnimateSpriteMask::Update() {
  const engine::Sprite* sprite = StepFlipBook(m_SpriteAnimation, m_animSpeed, m_Wait, m_Count);
  if (sprite && m_SpriteMask) m_SpriteMask->SetSprite(sprite);
}

void SpriteMatchSprite::Awake() { m_SpriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void SpriteMatchSprite::Update() {
  // Copied each frame without a comparison, so a change of the target's sprite shows up at this
  // component's next Update.
  if (m_SpriteRenderer && targetSprite) m_SpriteRenderer->SetSprite(targetSprite->CurrentSprite());
}

void DisableSpriteRendererIfAlphaZero::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  // Starts switched off, so the sprite stays hidden until Update has judged its alpha.
  if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(false);
}

void DisableSpriteRendererIfAlphaZero::Update() {
  engine::SpriteRenderer* sprite = m_SpriteRenderer.Get();
  if (!sprite) return;
  const float alpha = sprite->color.a;
  // The enabled() tests limit SetEnabled to real changes. An alpha of exactly 0.01 meets neither
  // branch and leaves the state as it is.
  if (alpha < 0.01f && sprite->enabled())
    sprite->SetEnabled(false);
  else if (alpha > 0.01f && !sprite->enabled())
    sprite->SetEnabled(true);
}

void ScaleSpriteByAlpha::Awake() { m_SpriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void ScaleSpriteByAlpha::LateUpdate() {
  // An exact float compare is enough, because m_LastAlpha is a plain copy of the same value.
  if (!m_SpriteRenderer || m_SpriteRenderer->color.a == m_LastAlpha) return;
  m_LastAlpha = m_SpriteRenderer->color.a;
  // Replaces any authored scale: alpha 0.5 gives 0.5 on x and y.
  transform().localScale = {m_LastAlpha, m_LastAlpha, 0};
}

// The branch is searched only once, so renderers added below this object later are not tinted.
void CutsceneColorAllChildren::Awake() {
  std::vector<engine::SpriteRenderer*> found;
  gameObject()->GetComponentsInChildren(found, true);
  m_SpriteRenderers.assign(found.begin(), found.end());
}

void CutsceneColorAllChildren::Update() {
  // m_LastColor starts as clear and color as white, so with the default colour the first Update
  // already writes. Between changes nothing is written, and colours set elsewhere stay.
  if (color == m_LastColor) return;
  for (auto& sprite : m_SpriteRenderers)
    if (sprite) sprite->color = color;
  m_LastColor = color;
}

void RandomiseTileTemplateSprite::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  // The draw is 0, 1 or 2 and only 1 enables the renderer, so about one object in three is
  // visible.
  if (m_SpriteRenderer) m_SpriteRenderer->SetEnabled(DecorRandom::Range(0, 3) == 1);
}

void RandomiseTileTemplateSprite::Update() {
  const engine::Vector3 position = transform().position();
  if (position == m_LastPosition) return;
  // Stored before the checks below, so a position is handled once even when there is nothing to
  // show.
  m_LastPosition = position;
  // The last entry is never drawn; with one or two entries the first is the only choice.
  if (sprites.empty() || !m_SpriteRenderer) return;
  // Five sprites give 4 choices, indices 0 to 3; two sprites give 1 choice, index 0.
  const int choices = int(sprites.size()) > 2 ? int(sprites.size()) - 1 : 1;
  m_SpriteRenderer->SetSprite(sprites[size_t(DecorRandom::Range(0, choices))]);
}

void SpriteMaskMatchSprite::Awake() {
  m_SpriteMask = GetComponent<engine::SpriteMask>();
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
}

void SpriteMaskMatchSprite::Update() {
  if (m_SpriteMask && m_SpriteRenderer) m_SpriteMask->SetSprite(m_SpriteRenderer->CurrentSprite());
}

// Resets only the sprite; a linked tilemap keeps its own mask setting until one of the setters
// runs.
void SetRendererMask::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  if (m_SpriteRenderer) m_SpriteRenderer->maskInteraction = engine::SpriteMaskInteraction::None;
}

// Sprite and tilemap are both optional and handled independently, so either may be absent.
void SetRendererMask::Set(engine::SpriteMaskInteraction interaction) {
  if (m_SpriteRenderer) m_SpriteRenderer->maskInteraction = interaction;
  if (engine::Tilemap* tilemap = m_TilemapRenderer.Get()) tilemap->maskInteraction = interaction;
}

void SetRendererMask::SetNone() { Set(engine::SpriteMaskInteraction::None); }
void SetRendererMask::SetVisibleInsideMask() { Set(engine::SpriteMaskInteraction::VisibleInsideMask); }
void SetRendererMask::SetVisibleOutsideMask() { Set(engine::SpriteMaskInteraction::VisibleOutsideMask); }

void EmitParticlesFromTransforms::DeclareFields(engine::Fields<EmitParticlesFromTransforms>& f) {
  f.Add("m_SpawnVariance", &EmitParticlesFromTransforms::m_SpawnVariance);
}

namespace {
// Walks depth first and lists a parent before its children; the starting transform itself is not
// added. An inactive child is skipped together with everything below it.
void CollectActive(engine::Transform& parent, std::vector<engine::Ref<engine::GameObject>>& out) {
  for (engine::Transform* child : parent.children()) {
    if (!child->gameObject()->activeInHierarchy()) continue;
    out.emplace_back(child->gameObject());
    CollectActive(*child, out);
  }
}
}  // namespace

void EmitParticlesFromTransforms::Awake() {
  m_Emitters.clear();
  CollectActive(transform(), m_Emitters);
  // Fisher-Yates shuffle: with 4 emitters it fills slots 3, 2 and 1 in turn, each from the slots
  // up to and including itself. It relies on Range excluding its upper bound, otherwise the index
  // could run past the end.
  for (size_t i = m_Emitters.size(); i > 1; --i) std::swap(m_Emitters[i - 1], m_Emitters[size_t(DecorRandom::Range(0, int(i)))]);
  m_ParticleSystem = GetComponent<engine::ParticleSystem>();
  // A rate of 4 per second becomes 0.25 s between drops. Without a particle system or a positive
  // rate m_Rate stays 0 and Update returns early.
  const float perSecond = m_ParticleSystem ? m_ParticleSystem->emissionRate : 0;
  m_Rate = perSecond > 0 ? 1 / perSecond : 0;
}

void EmitParticlesFromTransforms::OnEnable() {
  m_Wait = m_Rate;
  m_SkipFrame = false;
}

void EmitParticlesFromTransforms::Update() {
  engine::ParticleSystem* particles = m_ParticleSystem.Get();
  if (!particles || m_Emitters.empty() || !(m_Rate > 0)) return;
  // The skipped frame's time is not counted. With a 0.25 s wait and 0.1 s frames, three frames use
  // up the wait and one is skipped, so drops come 0.4 s apart.
  if (m_SkipFrame) {
    m_SkipFrame = false;
    return;
  }
  m_Wait -= engine::Time::deltaTime();
  if (m_Wait > 0) return;
  // m_ActiveEmitter is not reset when Awake rebuilds the list, so it is brought back into range
  // before use.
  if (m_ActiveEmitter >= m_Emitters.size()) m_ActiveEmitter = 0;
  // An emitter that no longer exists still uses up its turn: nothing is dropped, but the index
  // moves on and the wait restarts.
  if (engine::GameObject* emitter = m_Emitters[m_ActiveEmitter].Get()) {
    // The emitter's world position is converted to this object's local space before the spread is
    // added. With a variance of 0.4 the offset lies within 0.4 either way on x and y; z is not
    // varied.
    const engine::Vector3 at = transform().InverseTransformPoint(emitter->transform().position());
    particles->EmitAt({at.x + DecorRandom::Range(-1.0f, 1.0f) * m_SpawnVariance.x,
                       at.y + DecorRandom::Range(-1.0f, 1.0f) * m_SpawnVariance.y, at.z});
  }
  m_ActiveEmitter = (m_ActiveEmitter + 1) % m_Emitters.size();
  m_Wait = m_Rate;
  m_SkipFrame = true;
}

void ParticleSizeByZPos::DeclareFields(engine::Fields<ParticleSizeByZPos>& f) {
  f.Add("m_RangeMin", &ParticleSizeByZPos::m_RangeMin)
      .Add("m_RangeMax", &ParticleSizeByZPos::m_RangeMax)
      .Add("m_sizeMin", &ParticleSizeByZPos::m_sizeMin)
      .Add("m_sizeMax", &ParticleSizeByZPos::m_sizeMax);
}

void ParticleSizeByZPos::Awake() { m_ParticleSystem = GetComponent<engine::ParticleSystem>(); }

// Removes the whole game object, not just this component.
void DestroyOnEnable::OnEnable() { engine::Destroy(gameObject()); }
