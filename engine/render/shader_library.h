#pragma once
// ShaderLibrary: the GLSL shaders of the data folder, read at start-up. A shader file holds a
// vertex and a fragment stage, each starting at a line "#shader vertex" or "#shader fragment";
// the file name without ".glsl" is the shader's name. Keywords of a material become "#define"
// lines after each stage's "#version" line. Compiling is the device's work; this only reads
// files and says where a compiler's line numbers point in them.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ShaderSource {
  std::string name;
  std::string file;  // as read, for messages
  std::string vertex, fragment;  // each stage's text, "#version" first
  int vertexFirstLine = 1;  // the file line of each stage's first line
  int fragmentFirstLine = 1;

  // The stage with `defines` inserted after its "#version" line.
  std::string Stage(bool fragment, const std::vector<std::string>& keywords) const;
  // The file line of a line of a stage built by Stage with this many keywords.
  int FileLine(bool fragment, int stageLine, size_t keywordCount) const;
};

class ShaderLibrary {
 public:
  // Reads every "*.glsl" file in `folder`, sorted by name. A file that cannot be read or has no
  // vertex or fragment stage is left out with an error naming it; false when any was left out.
  bool LoadFolder(const std::string& folder, std::vector<std::string>& errors);
  // Parses shader text; `file` names it in errors.
  bool Add(std::string_view text, const std::string& file, std::string& error);

  const ShaderSource* Find(std::string_view name) const;
  const std::vector<ShaderSource>& Shaders() const { return m_Shaders; }

 private:
  std::vector<ShaderSource> m_Shaders;
};

// Rewrites a GL compiler's log so every "0:LINE(COL)" or "0(LINE)" it names reads "file:LINE",
// with the line counted in the shader file.
std::string MapCompilerLog(const std::string& log, const ShaderSource& source, bool fragment, size_t keywordCount);

}  // namespace engine
