// Holds the tree to the house layout: every C++ file under the source folders is as `clang-format`
// (with the root's .clang-format) would write it. The formatter's output depends on its version,
// so the check uses the one Debian 12 ships (scripts/deps installs it).

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = PF_SOURCE_DIR;

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The files of `files` that clang-format would change; empty when every one is formatted.
std::set<std::string> UnformattedFiles(const std::vector<fs::path>& files) {
  std::set<std::string> faults;
  if (!fs::exists(PF_CLANG_FORMAT)) {
    ADD_FAILURE() << "clang-format-14 is missing (" << PF_CLANG_FORMAT << "): run ./scripts/deps";
    return faults;
  }
  const std::string style = "--style=file:" + (kRoot / ".clang-format").string();
  constexpr size_t kFilesPerRun = 64;
  for (size_t first = 0; first < files.size(); first += kFilesPerRun) {
    std::string command = std::string(PF_CLANG_FORMAT) + " --dry-run --Werror " + Quoted(style);
    for (size_t i = first; i < std::min(files.size(), first + kFilesPerRun); ++i) command += " " + Quoted(files[i]);
    command += " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
      ADD_FAILURE() << "could not run " << PF_CLANG_FORMAT;
      return faults;
    }
    // Each finding reads "path:line:column: error: code should be clang-formatted ...".
    std::array<char, 4096> line{};
    while (fgets(line.data(), int(line.size()), pipe)) {
      const std::string text = line.data();
      const size_t mark = text.find(": error: code should be clang-formatted");
      if (mark == std::string::npos) continue;
      const std::string location = text.substr(0, mark);
      const size_t column = location.rfind(':'), row = location.rfind(':', column - 1);
      faults.insert(location.substr(0, row));
    }
    pclose(pipe);
  }
  return faults;
}

TEST(TreeFormat, ABadlyLaidOutFileIsFoundAndAFormattedOneIsNot) {
  const fs::path folder = fs::temp_directory_path() / ("pf_format_test_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path bad = folder / "bad.cpp", good = folder / "good.cpp";
  std::ofstream(bad) << "int  Twice( int x ){return x*2;}\n";
  std::ofstream(good) << "int Twice(int x) { return x * 2; }\n";
  const std::set<std::string> faults = UnformattedFiles({bad, good});
  fs::remove_all(folder);
  EXPECT_EQ(faults, std::set<std::string>{bad.string()});
}

TEST(TreeFormat, EveryFileOfTheTreeIsFormatted) {
  std::vector<fs::path> files;
  for (const char* top : {"app", "bench", "engine", "fuzz", "game", "tests", "tools"}) {
    if (!fs::exists(kRoot / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
  }
  ASSERT_FALSE(files.empty());
  std::string report;
  for (const std::string& file : UnformattedFiles(files)) report += "\n  " + fs::relative(file, kRoot).string();
  EXPECT_TRUE(report.empty()) << "files that clang-format would change (run clang-format -i on them):" << report;
}

}  // namespace
