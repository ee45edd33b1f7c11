// Which sheet a paper position belongs to.
#include <gtest/gtest.h>

#include "game/paper/paper_utils.h"
#include "paper_test_support.h"

using namespace paper_test;

namespace {

class PaperUtilsTest : public PaperTest {};

TEST_F(PaperUtilsTest, TheSheetHoldingThePositionElseTheNearestBounds) {
  PaperSheet* l = MakeL();  // bounds (0, 0)-(6, 6)
  const Vector2Int square[] = {{9, 8}, {5, 8}, {5, 4}, {9, 4}};
  PaperSheet* right = MakeSheet(square, {5, 4, 4, 4});  // (5, 4)-(9, 8), beside the L's notch
  ASSERT_TRUE(l && right);
  PaperSheet* const both[] = {l, right};
  PaperSheet* const withNull[] = {nullptr, l, right};
  struct Row {
    const char* what;
    Vector2 position;
    PaperSheet* expected;
  } rows[] = {
      {"inside the L", {1, 1}, l},
      // In the L's bounds but in its notch: the L's nearest side is 1.5 away, the other
      // sheet's left side x = 5 only 0.5.
      {"in the notch", {4.5f, 4.5f}, right},
      {"past the L's left side", {-2, 1}, l},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(PaperUtils::GetClosestPaperSheet(both, r.position), r.expected) << r.what;
    EXPECT_EQ(PaperUtils::GetClosestPaperSheet(withNull, r.position), r.expected) << r.what;
  }
  // (7, 2) is 1 from the L's right side and 2 from the other's bottom side; with a third sheet
  // as near as the L, the earlier of the two stays.
  const Vector2Int low[] = {{12, 4}, {8, 4}, {8, 0}, {12, 0}};
  PaperSheet* third = MakeSheet(low, {8, 0, 4, 4});  // its left side x = 8 is 1 away too
  ASSERT_TRUE(third);
  PaperSheet* const lFirst[] = {l, third};
  PaperSheet* const thirdFirst[] = {third, l};
  EXPECT_EQ(PaperUtils::GetClosestPaperSheet(lFirst, {7, 2}), l);
  EXPECT_EQ(PaperUtils::GetClosestPaperSheet(thirdFirst, {7, 2}), third);
  EXPECT_EQ(PaperUtils::GetClosestPaperSheet({}, {0, 0}), nullptr);
}

}  // namespace
