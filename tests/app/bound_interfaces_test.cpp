// The shipped game started headless as the executable starts it (its own start scene, managers and
// data, stepped by hand): once the managers play and the demo level runs, every interface that a
// subsystem asks of one declared after it is bound, whichever subsystem declares it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/bound_interface.h"

#define PF_BENCH_DATA_DIR PF_TEST_DATA_DIR
#include "bench/shipped_game.h"

namespace {

TEST(ShippedGame, EveryBoundInterfaceIsBoundWhileALevelRuns) {
  // Before the game starts, nothing is bound.
  ASSERT_FALSE(BoundInterfaces::All().empty());
  EXPECT_EQ(BoundInterfaces::Unbound().size(), BoundInterfaces::All().size());
  {
    bench::ShippedGame game(false);
    ASSERT_TRUE(game.unavailable().empty()) << game.unavailable();
    ASSERT_TRUE(game.ReachDemo()) << game.error();
    EXPECT_EQ(BoundInterfaces::Unbound(), std::vector<std::string>{}) << "nothing in the shipped game binds these";
  }
  // Play has ended: the bindings went with it.
  EXPECT_EQ(BoundInterfaces::Unbound().size(), BoundInterfaces::All().size());
}

}  // namespace
