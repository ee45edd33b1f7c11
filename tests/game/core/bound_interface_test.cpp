/*
 * Exercises one interface's bound pointer, shared through static calls. Two implementations bind
 * in turn and unbind oldest first, with the registry's list of unbound names read along the way.
 * The binding outlives a caller's scope, so the test ends with nothing bound.
 */
#include "game/core/bound_interface.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class Greeter : public BoundInterface<Greeter> {
 public:
  virtual ~Greeter() = default;
  virtual int Greet() = 0;
};

struct Impl : Greeter {
  explicit Impl(int value) : value(value) {}
  int Greet() override { return value; }
  int value;
};

bool Listed(const std::vector<std::string>& names) {
  // Names are matched as text, so moving or renaming Greeter breaks this lookup.
  return std::find(names.begin(), names.end(), "(anonymous namespace)::Greeter") != names.end();
}

TEST(BoundInterface, AnOlderOwnerUnbindingLeavesTheNewerBindingAndTheListShowsWhatIsUnbound) {
  Impl first(1), second(2);
  EXPECT_EQ(Greeter::Bound(), nullptr);
  EXPECT_TRUE(Listed(BoundInterfaces::Unbound()));

  Greeter::Bind(&first);
  Greeter::Bind(&second);  // the last binding wins
  EXPECT_EQ(Greeter::Bound()->Greet(), 2);
  EXPECT_FALSE(Listed(BoundInterfaces::Unbound()));

  Greeter::Unbind(&first);  // no longer the bound one: nothing changes
  EXPECT_EQ(Greeter::Bound(), &second);
  Greeter::Unbind(&second);
  EXPECT_EQ(Greeter::Bound(), nullptr);

  Greeter::Bind(&first);
  BoundInterfaces::UnbindAll();
  EXPECT_EQ(Greeter::Bound(), nullptr);
}

}  // namespace
