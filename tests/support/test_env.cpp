// Test-wide set-up: quiet console, every message kept for the capture sinks, and a per-user data
// folder of the test program's own, so nothing a test saves reaches the real home. A second
// process a test starts is handed its parent's folder through PF_TEST_DATA_HOME.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/application.h"

namespace {
class QuietLog : public ::testing::Environment {
 public:
  void SetUp() override {
    engine::Log::SetConsoleEnabled(std::getenv("PF_TEST_LOG") != nullptr);
    engine::Log::SetLevel(engine::LogLevel::Debug);
  }
};
const auto* s_Env = ::testing::AddGlobalTestEnvironment(new QuietLog);

class TestDataHome : public ::testing::Environment {
 public:
  void SetUp() override {
    namespace fs = std::filesystem;
    if (const char* given = std::getenv("PF_TEST_DATA_HOME"); given && *given) {
      m_Home = given;
    } else {
      m_Home = (fs::temp_directory_path() / ("pf_data_home_" + std::to_string(::getpid()))).string();
      m_Owned = true;
    }
    fs::create_directories(m_Home);
    ::setenv("XDG_DATA_HOME", m_Home.c_str(), 1);
    engine::Application::SetPersistentDataPath(m_Home + "/paperfold");
  }
  void TearDown() override {
    std::error_code ec;
    if (m_Owned) std::filesystem::remove_all(m_Home, ec);
  }

 private:
  std::string m_Home;
  bool m_Owned = false;
};
const auto* s_DataHome = ::testing::AddGlobalTestEnvironment(new TestDataHome);
}  // namespace
