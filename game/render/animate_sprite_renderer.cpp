#include "game/render/animate_sprite_renderer.h"

#include "engine/base/time.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/render/decor_random.h"

PF_REGISTER_TYPE(AnimateSpriteRenderer, "Project.AnimateSpriteRenderer", engine::Component)
PF_REGISTER_TYPE(AnimateSpriteMask, "Project.AnimateSpriteMask", engine::Component)

namespace {

float SecondsPerFrame(int framesPerSecond) { return framesPerSecond > 0 ? 1.0f / float(framesPerSecond) : 0; }

// One frame of a flip-book: after each wait shows sprite `count` and moves on, wrapping. An empty
// book or a rate of 0 shows nothing. Returns the sprite to show now, or null.
const engine::Sprite* StepFlipBook(const std::vector<const engine::Sprite*>& book, float secondsPerFrame, float& wait,
                                   int& count) {
  if (book.empty() || !(secondsPerFrame > 0)) return nullptr;
  if (count >= int(book.size())) count = 0;
  wait -= engine::Time::deltaTime();
  if (wait > 0) return nullptr;
  wait += secondsPerFrame;
  if (wait <= 0) wait = secondsPerFrame;  // a long frame does not queue up a burst of frames
  const engine::Sprite* shown = book[size_t(count)];
  if (++count >= int(book.size())) count = 0;
  return shown;
}

}  // namespace

void AnimateSpriteRenderer::DeclareFields(engine::Fields<AnimateSpriteRenderer>& f) {
  f.Add("m_FramesPerSecond", &AnimateSpriteRenderer::m_FramesPerSecond);
}

void AnimateSpriteRenderer::Awake() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_animSpeed = SecondsPerFrame(m_FramesPerSecond);
  m_Wait = m_animSpeed;
  m_Count = DecorRandom::Range(0, 2);
}

void AnimateSpriteRenderer::Update() {
  const engine::Sprite* sprite = StepFlipBook(m_SpriteAnimation, m_animSpeed, m_Wait, m_Count);
  if (sprite && m_SpriteRenderer) m_SpriteRenderer->SetSprite(sprite);
}

void AnimateSpriteMask::DeclareFields(engine::Fields<AnimateSpriteMask>& f) {
  f.Add("m_FramesPerSecond", &AnimateSpriteMask::m_FramesPerSecond);
}

void AnimateSpriteMask::Awake() {
  m_SpriteMask = GetComponent<engine::SpriteMask>();
  m_animSpeed = SecondsPerFrame(m_FramesPerSecond);
  m_Count = DecorRandom::Range(0, 2);
}

void AnimateSpriteMask::OnEnable() { m_Wait = m_animSpeed; }

void AnimateSpriteMask::Update() {
  const engine::Sprite* sprite = StepFlipBook(m_SpriteAnimation, m_animSpeed, m_Wait, m_Count);
  if (sprite && m_SpriteMask) m_SpriteMask->SetSprite(sprite);
}
