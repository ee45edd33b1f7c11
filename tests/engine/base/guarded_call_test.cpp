// The one guarded call: whatever a callback throws is reported once as an unhandled error and
// the caller goes on; the text naming the place is built only when there is an error.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/base/error_text.h"
#include "engine/base/log.h"

namespace engine {
namespace {

TEST(GuardedCall, ReportsWhateverIsThrownAndGoesOn) {
  struct Case {
    const char* what;
    void (*body)();
    bool ok;
    const char* message;  // null: nothing is logged
  };
  const Case cases[] = {
      {"no error", [] {}, true, nullptr},
      {"standard exception", [] { throw std::runtime_error("lost device"); }, false,
       "Unhandled error in place: lost device"},
      {"a thrown number", [] { throw 42; }, false, "Unhandled error in place: unknown error"},
      {"a thrown text", [] { throw "text"; }, false, "Unhandled error in place: unknown error"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(GuardedCall("place", c.body), c.ok) << c.what;
    if (c.message) {
      EXPECT_EQ(log.Messages(LogLevel::Error), std::vector<std::string>{c.message}) << c.what;
    } else {
      EXPECT_TRUE(log.Messages(LogLevel::Error).empty()) << c.what;
    }
  }
}

TEST(GuardedCall, NamesThePlaceOnlyWhenThereIsAnError) {
  LogCapture log;
  int described = 0;
  auto where = [&] {
    ++described;
    return std::string("Test.Step on 'A'");
  };
  EXPECT_TRUE(GuardedCall(where, [] {}));
  EXPECT_EQ(described, 0);
  EXPECT_FALSE(GuardedCall(where, [] { throw std::logic_error("boom"); }));
  EXPECT_EQ(described, 1);
  EXPECT_TRUE(log.Contains("Unhandled error in Test.Step on 'A': boom", LogLevel::Error));
}

TEST(GuardedCall, AFailingDescriptionDropsTheErrorInsteadOfEscaping) {
  auto where = []() -> std::string { throw std::bad_alloc(); };
  EXPECT_FALSE(GuardedCall(where, [] { throw 1; }));
}

}  // namespace
}  // namespace engine
