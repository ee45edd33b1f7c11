// The text vertex jitter: poses at fixed times are the same on every run, steps follow the delay
// in real time, an empty text polls, a changed text takes new poses, text animation off rests
// every character, and a quad turns about its centre without drifting.
#include "game/ui/text_vertex_jitter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/game_object.h"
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

}  // namespace
