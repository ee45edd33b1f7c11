/*
 * Gives each visible character a small pose and applies it to the text's glyph quads. Update
 * counts the characters and passes the real time to Advance, which takes the steps that are due
 * and refills m_Poses. The text then calls ModifyGlyphQuads, which reads those poses. Enabling
 * hooks this component into the text as its vertex modifier, and disabling takes it out.
 */
#include "game/ui/text_vertex_jitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"

PF_REGISTER_TYPE(TextVertexJitter, "Project.TextVertexJitter", engine::Component)

namespace {

// splitmix64: a small generator whose draws depend only on its seed.
uint64_t Mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

float Uniform(uint64_t& state, float lo, float hi) {
  state = Mix(state);
  // Only the top 24 bits are kept, as many as a float holds exactly, so rounding can never bring
  // the result up to 1.
  const float unit = float(state >> 40) / float(1ull << 24);  // [0, 1)
  return lo + (hi - lo) * unit;
}

// Without a game manager the animation counts as on.
bool TextAnimationOn() {
  const GameManager* game = GlobalManagers::gameManager();
  return !game || game->textAnimation();
}

}  // namespace

void TextVertexJitter::DeclareFields(engine::Fields<TextVertexJitter>& f) {
  f.Add("AngleMultiplier", &TextVertexJitter::AngleMultiplier)
      .Add("DelayMultiplier", &TextVertexJitter::DelayMultiplier)
      .Add("CurveScale", &TextVertexJitter::CurveScale);
}

TextVertexJitter::Pose TextVertexJitter::PoseAt(uint64_t step, int character) {
  uint64_t state = Mix(step * 0x100000001b3ull + uint64_t(uint32_t(character)));
  Pose pose;
  // In this order: dx, dy, then the angle.
  pose.offset.x = Uniform(state, -0.25f, 0.25f);
  pose.offset.y = Uniform(state, -0.25f, 0.25f);
  pose.angle = Uniform(state, -5, 5);
  return pose;
}

// Turns each corner about the centre first and shifts it after. curveScale affects only the shift
// and angleMultiplier only the turn.
void TextVertexJitter::ApplyToQuad(const engine::Vector2 rest[4], const Pose& pose, float curveScale,
                                   float angleMultiplier, engine::Vector2 out[4]) {
  const engine::Vector2 c{(rest[0].x + rest[2].x) / 2, (rest[0].y + rest[2].y) / 2};
  const float radians = pose.angle * angleMultiplier * engine::Mathf::kPi / 180;
  const float cs = std::cos(radians), sn = std::sin(radians);
  for (int i = 0; i < 4; ++i) {
    const float x = rest[i].x - c.x, y = rest[i].y - c.y;
    out[i] = {cs * x - sn * y + pose.offset.x * curveScale + c.x, sn * x + cs * y + pose.offset.y * curveScale + c.y};
  }
}

void TextVertexJitter::TakeStep(int characterCount) {
  if (m_TextChanged || characterCount != m_CharacterCount) {
    // New rest positions: never the old text's.
    m_CharacterCount = characterCount;
    m_Poses.assign(size_t(characterCount), Pose{});
    m_TextChanged = false;
  }
  // Counts on even while the animation is off, when the poses are all set to rest.
  ++m_Step;
  const bool on = TextAnimationOn();
  for (int i = 0; i < characterCount; ++i) m_Poses[size_t(i)] = on ? PoseAt(m_Step, i) : Pose{};
}

void TextVertexJitter::Advance(float unscaledDt, int characterCount) {
  // m_Wait is the time left to the next step. With 0.02 left and a frame of 0.25 s it falls to
  // -0.23, and three steps of 0.1 bring it to 0.07. The small tolerance below takes a step that
  // rounding left just short of due.
  m_Wait -= unscaledDt;
  // A long frame takes every step it spanned, so the poses depend on the time only.
  while (m_Wait <= 1e-6) {
    if (characterCount == 0) {
      m_TextChanged = true;
      m_Poses.clear();
      m_Wait += kEmptyPollSeconds;
      continue;
    }
    TakeStep(characterCount);
    // The minimum keeps the loop ending when DelayMultiplier is zero or negative.
    m_Wait += std::max(0.001, double(kStepSeconds) * double(DelayMultiplier));
  }
}

// With no wait left the first Update steps at once, and from step 0 the same poses play again.
void TextVertexJitter::OnEnable() {
  m_Wait = 0;
  m_Step = 0;
  m_TextChanged = true;
  if (engine::UIText* text = gameObject()->GetComponent<engine::UIText>()) text->SetVertexModifier(this);
}

void TextVertexJitter::OnDisable() {
  engine::UIText* text = gameObject()->GetComponent<engine::UIText>();
  // A modifier that something else has set meanwhile is left in place.
  if (text && text->vertexModifier() == this) text->SetVertexModifier(nullptr);
}

void TextVertexJitter::ModifyGlyphQuads(std::span<engine::Vertex> vertices, float unitScale) {
  // The poses may be fewer or more than the quads drawn, so only the pairs that exist are moved.
  const size_t quads = std::min(vertices.size() / 4, m_Poses.size());
  engine::Vector2 rest[4], out[4];
  for (size_t q = 0; q < quads; ++q) {
    engine::Vertex* v = &vertices[q * 4];
    for (int i = 0; i < 4; ++i) rest[i] = v[i].position;
    ApplyToQuad(rest, m_Poses[q], CurveScale * unitScale, AngleMultiplier, out);
    for (int i = 0; i < 4; ++i) v[i].position = out[i];
  }
}

void TextVertexJitter::Update() {
  engine::UIText* text = gameObject()->GetComponent<engine::UIText>();
  // A text added after the jitter woke is taken here.
  if (text && !text->vertexModifier()) text->SetVertexModifier(this);
  // Counts UTF-8 lead bytes without spaces and line feeds, to match one pose to each visible quad:
  // "Hé !" gives 3.
  int count = 0;
  if (text)
    for (unsigned char ch : text->text())
      if ((ch & 0xC0) != 0x80 && ch != ' ' && ch != '\n') ++count;
  Advance(engine::Time::unscaledDeltaTime(), count);
}
