#pragma once
// TextVertexJitter: makes a text tremble. Every `DelayMultiplier` x 0.1 s of real time (so also
// while the game is paused) each character gets a new small offset and turn about its centre,
// always from its rest position, so the letters shiver in place and never drift. The draws come
// from a generator seeded by the step number and the character's index: the same step gives the
// same pose, so a run at a fixed time step trembles the same way every time. With the player's
// text animation setting off every character stays at rest.
// The text on the same object draws the poses: each visible character's quad, as the text lays
// it out at rest every frame, is turned and moved by that character's pose (ModifyGlyphQuads).

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/ui/graphic.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

class TextVertexJitter : public engine::Component, public engine::UITextVertexModifier {
  PF_OBJECT(TextVertexJitter, engine::Component)

 public:
  struct Pose {
    engine::Vector2 offset;  // before CurveScale: each coordinate in [-0.25, 0.25]
    float angle = 0;  // degrees before AngleMultiplier: in [-5, 5]
    bool operator==(const Pose&) const = default;
  };
  static constexpr float kStepSeconds = 0.1f;
  static constexpr float kEmptyPollSeconds = 0.25f;

  float AngleMultiplier = 1;
  float DelayMultiplier = 1;
  float CurveScale = 0.03f;

  // The pose of a character at a step (the same arguments, the same pose).
  static Pose PoseAt(uint64_t step, int character);
  // The four corners of a character's quad moved by the pose about the quad's centre (the
  // midpoint of corners 0 and 2).
  static void ApplyToQuad(const engine::Vector2 rest[4], const Pose& pose, float curveScale, float angleMultiplier,
                          engine::Vector2 out[4]);

  // Steps the trembling by `unscaledDt` seconds of real time over `characterCount` characters.
  void Advance(float unscaledDt, int characterCount);
  const std::vector<Pose>& poses() const { return m_Poses; }
  uint64_t step() const { return m_Step; }
  // The glyph quads of the text, as it draws them: quad i takes pose i (at rest past the poses).
  void ModifyGlyphQuads(std::span<engine::Vertex> vertices, float unitScale) override;
  // The text changed: the next step takes the new characters.
  void MarkTextChanged() { m_TextChanged = true; }

  static void DeclareFields(engine::Fields<TextVertexJitter>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void TakeStep(int characterCount);

  std::vector<Pose> m_Poses;
  double m_Wait = 0;
  uint64_t m_Step = 0;
  int m_CharacterCount = 0;
  bool m_TextChanged = true;
};
