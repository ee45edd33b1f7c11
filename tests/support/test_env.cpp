// Test-wide set-up: quiet console, every message kept for the capture sinks.
#include <gtest/gtest.h>

#include "engine/base/log.h"

namespace {
class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(std::getenv("PF_TEST_LOG") != nullptr);
    engine::Log::SetLevel(engine::LogLevel::Debug);
  }
};
const auto* s_Env = ::testing::AddGlobalTestEnvironment(new QuietLog);
}  // namespace
