// The frame-rate overlay's averages: the last half second and its slowest tenth at 60 and 120 Hz,
// the ring wrapping, and frame rates below 20 (and none known) never dividing by zero.
#include "game/ui/frame_time_ring.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameTimeRing, AveragesTheLastHalfSecondAndItsSlowestTenth) {
  FrameTimeRing ring;
  // 40 quick frames, then 30 frames of which 3 are slow.
  for (int i = 0; i < 40; ++i) ring.Push(0.001f, 1);
  for (int i = 0; i < 30; ++i) ring.Push(i % 10 == 0 ? 0.05f : 0.01f, 1);
  EXPECT_NEAR(ring.HalfSecondAverage(60), (27 * 0.01f + 3 * 0.05f) / 30, 1e-6) << "30 samples at 60";
  EXPECT_NEAR(ring.SlowTenthAverage(60), 0.05f, 1e-6) << "the slowest 3 of them";
  EXPECT_NEAR(ring.HalfSecondAverage(120), (30 * 0.001f + 27 * 0.01f + 3 * 0.05f) / 60, 1e-6) << "60 samples";
  EXPECT_EQ(ring.GetAverageTime(0, 1), 0);
}

TEST(FrameTimeRing, SlowFrameRatesAndNoneKnownNeverDivideByZero) {
  struct Case {
    int frameRate;
    float expectedSlow;
  } cases[] = {{19, 0.2f}, {10, 0.2f}, {1, 0.2f}, {0, 0.4f / 3}, {-1, 0.4f / 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameRate);
    FrameTimeRing ring;
    for (int i = 0; i < 100; ++i) ring.Push(i == 99 ? 0.2f : 0.1f, 0);
    EXPECT_NEAR(ring.SlowTenthAverage(c.frameRate), c.expectedSlow, 1e-6)
        << "below 20, the slowest single frame; none known, as at 60";
    EXPECT_GT(ring.HalfSecondAverage(c.frameRate), 0);
  }
  EXPECT_EQ(FrameTimeRing::FpsText(0), "-- fps");
  EXPECT_EQ(FrameTimeRing::FpsText(0.02f), "50 fps");
  EXPECT_EQ(FrameTimeRing::MsText(0.01667f), "16.67 ms");
}

TEST(FrameTimeRing, TheRingWrapsAfterAThousandFrames) {
  FrameTimeRing ring;
  for (int i = 0; i < FrameTimeRing::kCount + 5; ++i) ring.Push(float(i), 0);
  EXPECT_EQ(ring.index(), 5);
  EXPECT_EQ(ring.filled(), FrameTimeRing::kCount);
  EXPECT_NEAR(ring.GetAverageTime(2, 2), (1003.0f + 1004.0f) / 2, 1e-3);
}

}  // namespace
