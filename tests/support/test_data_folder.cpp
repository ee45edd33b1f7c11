/*
 * Gives a test a data folder of its own under the system's temporary directory, filled with
 * written texts, fixture trees and shipped files. Relative paths given to the members start at its
 * Data directory, and missing parent directories are made before a write or copy. The destructor
 * removes the whole tree.
 */
#include "tests/support/test_data_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
void MakeParent(const fs::path& file) { fs::create_directories(file.parent_path()); }
}  // namespace

TestDataFolder::TestDataFolder() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Process id, suite and test name keep parallel test processes apart. Two folders in one test
  // would share the name, and the second would wipe the first, so keep one alive at a time.
  std::string name = "pf_" + std::to_string(::getpid());
  if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised test names
  m_Root = fs::temp_directory_path() / name;
  m_Data = m_Root / "Data";
  fs::remove_all(m_Root);
  fs::create_directories(m_Data);
}

TestDataFolder::~TestDataFolder() {
  // The error_code overload reports a failed removal without throwing filesystem_error, which
  // would end the program if it left a destructor.
  std::error_code ignored;
  fs::remove_all(m_Root, ignored);
}

std::string TestDataFolder::File(const std::string& rel) const { return (m_Data / rel).string(); }

void TestDataFolder::Write(const std::string& rel, const std::string& text) const {
  MakeParent(m_Data / rel);
  std::ofstream(m_Data / rel) << text;
}

void TestDataFolder::Append(const std::string& rel, const std::string& text) const {
  MakeParent(m_Data / rel);
  std::ofstream(m_Data / rel, std::ios::app) << text;
}

void TestDataFolder::Remove(const std::string& rel) const { fs::remove(m_Data / rel); }

void TestDataFolder::AddFixture(const std::string& fixture) const {
  const fs::path from = FixturePath(fixture);
  ASSERT_TRUE(fs::is_directory(from)) << "no fixture folder " << from;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(from)) {
    if (!entry.is_regular_file()) continue;
    // The fixture's own folder name is dropped: managers/Managers/X.asset lands in
    // Data/Managers/X.asset.
    const fs::path to = m_Data / fs::relative(entry.path(), from);
    MakeParent(to);
    fs::copy_file(entry.path(), to, fs::copy_options::overwrite_existing);
  }
}

void TestDataFolder::AddShipped(const std::string& rel) const {
  MakeParent(m_Data / rel);
  fs::copy_file(fs::path(PF_TEST_DATA_DIR) / rel, m_Data / rel, fs::copy_options::overwrite_existing);
}

std::string FixturePath(const std::string& rel) { return (fs::path(PF_FIXTURES_DIR) / rel).string(); }

std::string FixtureText(const std::string& rel) {
  std::ifstream in(FixturePath(rel), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that can't be opened also reads as empty, so this catches both cases.
  EXPECT_FALSE(text.empty()) << rel;
  return text;
}
