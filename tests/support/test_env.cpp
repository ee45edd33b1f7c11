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
  // Each test starts on an empty folder, as it does when ctest runs it in a process of its own: a
  // slot, settings or cloud save written by the test before it must not leak into it when a whole
  // test program runs as one. A child process handed its parent's folder leaves it alone.
  void Empty() const {
    if (!m_Owned) return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_Home, ec))
      std::filesystem::remove_all(entry.path(), ec);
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
TestDataHome* const s_DataHome = [] {
  auto* home = new TestDataHome;
  ::testing::AddGlobalTestEnvironment(home);
  return home;
}();

class EmptyDataHomePerTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { s_DataHome->Empty(); }
};
const bool s_EmptyPerTest = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EmptyDataHomePerTest);
  return true;
}();
}  // namespace
