#pragma once
// A data folder of the test's own, <temp>/pf_<pid>_<suite>_<test>/Data (its parent stands for what
// lies outside the data), built from fixture folders under tests/fixtures/ and from files the test
// writes. Made empty when constructed; removed, parent and all, when destroyed.

#include <filesystem>
#include <string>

class TestDataFolder {
 public:
  TestDataFolder();
  ~TestDataFolder();
  TestDataFolder(const TestDataFolder&) = delete;
  TestDataFolder& operator=(const TestDataFolder&) = delete;

  const std::filesystem::path& path() const { return m_Data; }
  const std::filesystem::path& outside() const { return m_Root; }
  // The full path of `rel` inside the folder.
  std::string File(const std::string& rel) const;
  // Writes, appends to or removes one file, making its folders as needed.
  void Write(const std::string& rel, const std::string& text) const;
  void Append(const std::string& rel, const std::string& text) const;
  void Remove(const std::string& rel) const;
  // Copies every file of tests/fixtures/<fixture>/ to the same relative path here, over any file
  // already there.
  void AddFixture(const std::string& fixture) const;
  // Copies one file of the shipped data folder to the same relative path here.
  void AddShipped(const std::string& rel) const;

 private:
  std::filesystem::path m_Root;
  std::filesystem::path m_Data;
};

// The path of a file or folder under tests/fixtures/.
std::string FixturePath(const std::string& rel);
// The whole text of a file under tests/fixtures/ (a failure when it is missing or empty).
std::string FixtureText(const std::string& rel);
