// UI images: the alpha fade over scaled or unscaled frame time, and its drawn colour.
#include <gtest/gtest.h>

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

class ImageTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override {
    World::Get().Shutdown();
    Time::Reset();
  }
  void Frame(float dt) {
    Time::Advance(dt);
    World::Get().RunPendingStarts();
    World::Get().RunUpdates();
  }
};

struct FadeCase {
  const char* name;
  float timeScale;
  bool ignoreTimeScale;
  float duration;
  int frames;  // of 0.25 s real time each
  float alpha;
};

TEST_F(ImageTest, FadeMovesTheAlphaOverItsDurationOnTheChosenClock) {
  const FadeCase cases[] = {
      {"half way, unscaled", 1, true, 1, 2, 0.5f},  // 0.5 s of 1 s: from 1 to 0, half way
      {"done, unscaled", 1, true, 1, 4, 0},
      {"unscaled goes on while time stands still", 0, true, 1, 4, 0},
      {"scaled stands still with time", 0, false, 1, 4, 1},
      {"scaled at half speed", 0.5f, false, 1, 2, 0.75f},  // 2 x 0.125 s = 0.25 s of 1 s
      {"no duration: at once", 1, true, 0, 0, 0},
  };
  for (const FadeCase& row : cases) {
    SCOPED_TRACE(row.name);
    Time::Reset();
    Time::SetTimeScale(row.timeScale);
    Image* image = GameObject::Create("Logo")->AddComponent<Image>();
    image->color = Color(1, 1, 1, 0.8f);
    image->CrossFadeAlpha(0, row.duration, row.ignoreTimeScale);
    for (int i = 0; i < row.frames; ++i) Frame(0.25f);
    EXPECT_NEAR(image->fadeAlpha(), row.alpha, 1e-5f);
    EXPECT_NEAR(image->drawnColor().a, 0.8f * row.alpha, 1e-5f);
    World::Get().Shutdown();
  }
}

TEST_F(ImageTest, FadeEndsAtItsTargetAndADisabledImageHoldsItsFade) {
  Image* image = GameObject::Create("Spinner")->AddComponent<Image>();
  image->CrossFadeAlpha(0.2f, 0.5f, true);
  EXPECT_TRUE(image->isFading());
  Frame(0.25f);
  image->SetEnabled(false);
  Frame(0.25f);
  EXPECT_NEAR(image->fadeAlpha(), 0.6f, 1e-5f);  // half way from 1 to 0.2, then held
  image->SetEnabled(true);
  Frame(1.0f);
  EXPECT_FALSE(image->isFading());
  EXPECT_EQ(image->fadeAlpha(), 0.2f);
}

}  // namespace
}  // namespace engine
