#pragma once
// The pictures an art generator in tools/ draws, as shipped: the copies in data/ are what the
// generator drew beside its source, and where the generator is built (its path given) it draws
// them again, byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

inline std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `tool` is null where the generator is not built; `artTarget` names the build target that draws
// the art again and copies it into data/.
inline void ExpectShippedArt(const std::filesystem::path& toolDir, const std::filesystem::path& dataDir,
                             std::initializer_list<const char*> files, const char* tool, const char* artTarget) {
  namespace fs = std::filesystem;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    const std::string drawn = FileBytes(toolDir / file);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, FileBytes(dataDir / file)) << "copy " << (toolDir / file).string() << " into " << dataDir.string();
  }
  if (!tool) return;
  const fs::path out = fs::temp_directory_path() / ("pf_art_" + std::to_string(::getpid()));
  fs::create_directories(out);
  const std::string command = std::string("\"") + tool + "\" \"" + out.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    EXPECT_EQ(FileBytes(out / file), FileBytes(toolDir / file))
        << "the generator draws something else now: run " << artTarget;
  }
  fs::remove_all(out);
}
