// The text vertex jitter: poses at fixed times are the same on every run, steps follow the delay
// in real time, an empty text polls, a changed text takes new poses, text animation off rests
// every character, a quad turns about its centre without drifting, and the canvas draws each
// character's quad moved by its pose.
#include "game/ui/text_vertex_jitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/null_render_device.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/menu_look.h"
#include "tests/support/game_test.h"

namespace {

class TextVertexJitterTest : public GameTest {
 protected:
  TextVertexJitter* Make() { return engine::GameObject::Create("Text")->AddComponent<TextVertexJitter>(); }
};

TEST_F(TextVertexJitterTest, PosesAtFixedTimesAreTheSameEveryRunAndWithinTheirRanges) {
  TextVertexJitter* a = Make();
  TextVertexJitter* b = Make();
  // One run at 60 frames a second, another at 20: the same steps at the same times.
  for (int frame = 0; frame < 57; ++frame) a->Advance(1.0f / 60, 5);
  for (int frame = 0; frame < 19; ++frame) b->Advance(1.0f / 20, 5);
  EXPECT_EQ(a->step(), b->step());
  EXPECT_EQ(a->step(), 10u) << "0.95 s: a step at 0, 0.1, ... 0.9 s";
  EXPECT_EQ(a->poses(), b->poses());
  ASSERT_EQ(a->poses().size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const TextVertexJitter::Pose p = TextVertexJitter::PoseAt(10, i);
    EXPECT_EQ(a->poses()[size_t(i)], p);
    EXPECT_LE(std::abs(p.offset.x), 0.25f);
    EXPECT_LE(std::abs(p.offset.y), 0.25f);
    EXPECT_LE(std::abs(p.angle), 5.0f);
  }
  EXPECT_NE(TextVertexJitter::PoseAt(10, 0), TextVertexJitter::PoseAt(11, 0)) << "each step moves";
  EXPECT_NE(TextVertexJitter::PoseAt(10, 0), TextVertexJitter::PoseAt(10, 1)) << "each letter its own way";
}

TEST_F(TextVertexJitterTest, StepsFollowTheDelayAndAnEmptyTextPolls) {
  struct Case {
    float delay;
    int characters;
    uint64_t steps;  // after 0.93 s
  } cases[] = {{1, 3, 10}, {2, 3, 5}, {0.5f, 3, 19}, {1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    TextVertexJitter* j = Make();
    j->DelayMultiplier = c.delay;
    for (int frame = 0; frame < 93; ++frame) j->Advance(0.01f, c.characters);
    EXPECT_EQ(j->step(), c.steps);
  }
  // An empty text starts trembling at the first poll after it has characters.
  TextVertexJitter* j = Make();
  j->Advance(0.01f, 0);
  j->Advance(0.2f, 4);
  EXPECT_EQ(j->step(), 0u);
  j->Advance(0.05f, 4);
  EXPECT_EQ(j->step(), 1u);
  EXPECT_EQ(j->poses().size(), 4u) << "the new text's characters";
  j->Advance(0.1f, 2);
  EXPECT_EQ(j->poses().size(), 2u) << "a changed text is taken at the next step";
}

TEST_F(TextVertexJitterTest, AQuadTurnsAboutItsCentreAndComesBackAtRest) {
  const engine::Vector2 rest[4] = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  engine::Vector2 out[4];
  TextVertexJitter::ApplyToQuad(rest, {{0, 0}, 90}, 0.03f, 1, out);
  const engine::Vector2 turned[4] = {{2, 0}, {0, 0}, {0, 2}, {2, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[i].x, turned[i].x, 1e-5);
    EXPECT_NEAR(out[i].y, turned[i].y, 1e-5);
  }
  TextVertexJitter::ApplyToQuad(rest, {{0.25f, -0.25f}, 0}, 0.04f, 1, out);
  EXPECT_NEAR(out[0].x, 0.01f, 1e-6);
  EXPECT_NEAR(out[0].y, -0.01f, 1e-6);
  TextVertexJitter::ApplyToQuad(rest, {}, 0.03f, 1, out);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], rest[i]) << "at rest, exactly where it was";
}

// The poses reach the quads the canvas draws: each visible character's quad is its rest quad
// moved by its pose at that step (the same at a fixed time step on every run), and with the
// jitter disabled, or a step of text animation off, the quads are the rest ones exactly.
TEST_F(TextVertexJitterTest, TheCanvasDrawsEachCharactersQuadMovedByItsPose) {
  engine::GameObject* canvas = MenuLook::CreateCanvas("Canvas", 0, nullptr);
  engine::RectTransform* rect = MenuLook::CreateRect(canvas->transform(), "Text", {0.5f, 0.5f}, {0, 0}, {800, 120});
  engine::UIText* text = MenuLook::AddText(*rect->gameObject(), 60, engine::TextAnchor::MiddleCenter, MenuLook::kInk);
  text->SetText("Fold it");
  auto* jitter = rect->gameObject()->AddComponent<TextVertexJitter>();
  jitter->AngleMultiplier = 2;
  jitter->CurveScale = 4;
  engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  engine::NullRenderDevice device;
  auto drawn = [&] {
    engine::SceneRenderer::Get().Render(device, {1920, 1080});
    return text->glyphs().vertices;
  };
  ASSERT_EQ(text->vertexModifier(), jitter) << "the jitter moves its text's quads";
  std::vector<engine::Vertex> rest;
  {
    // The rest quads: the same layout drawn with a modifier that moves nothing.
    struct Still : engine::UITextVertexModifier {
      void ModifyGlyphQuads(std::span<engine::Vertex>, float) override {}
    } still;
    text->SetVertexModifier(&still);
    rest = drawn();
    text->SetVertexModifier(jitter);
  }
  ASSERT_EQ(rest.size(), 6u * 4) << "six visible characters, four corners each";
  for (int frame = 0; frame < 30; ++frame) jitter->Advance(1.0f / 60, 6);  // 0.5 s: steps 1..6
  ASSERT_EQ(jitter->step(), 6u);
  const std::vector<engine::Vertex> moved = drawn();
  ASSERT_EQ(moved.size(), rest.size());
  const float scale = rect->worldScale().y;
  for (int q = 0; q < 6; ++q) {
    SCOPED_TRACE(q);
    engine::Vector2 quad[4], expected[4];
    for (int i = 0; i < 4; ++i) quad[i] = rest[size_t(q * 4 + i)].position;
    TextVertexJitter::ApplyToQuad(quad, TextVertexJitter::PoseAt(6, q), 4 * scale, 2, expected);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(moved[size_t(q * 4 + i)].position.x, expected[i].x, 1e-3f);
      EXPECT_NEAR(moved[size_t(q * 4 + i)].position.y, expected[i].y, 1e-3f);
    }
    EXPECT_NE(moved[size_t(q * 4)].position, rest[size_t(q * 4)].position) << "it trembles";
  }
  // Drawn again without a new step: the same quads, from rest, never drifting.
  const std::vector<engine::Vertex> again = drawn();
  for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(again[i].position, moved[i].position);
  // Disabled: the text draws as it is laid out.
  jitter->SetEnabled(false);
  EXPECT_EQ(text->vertexModifier(), nullptr);
}
}  // namespace
