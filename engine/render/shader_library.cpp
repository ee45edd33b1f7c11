/*
 * Cuts each shader file into a vertex and a fragment text, builds the variant for a list of
 * keywords, and turns compiler line numbers back into file lines. LoadFolder passes each file it
 * can read to Add, which notes the file line where each stage begins. Stage then inserts one line
 * per keyword, and FileLine undoes both shifts for MapCompilerLog. The numbers come out right only
 * if the keyword count given to MapCompilerLog is that of the list given to Stage.
 */
#include "engine/render/shader_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/format.h"

namespace engine {

namespace {

// Lines of the stage before the keyword defines (the "#version" line and any before it).
int VersionLines(const std::string& stage) {
  size_t pos = stage.find("#version");
  if (pos == std::string::npos) return 0;
  size_t end = stage.find('\n', pos);
  // Newlines before the end of the "#version" line, plus that line itself: 1 when it comes first,
  // 2 when a blank line precedes it.
  return static_cast<int>(std::count(
             stage.begin(), stage.begin() + static_cast<std::ptrdiff_t>(end == std::string::npos ? stage.size() : end),
             '\n')) +
         1;
}

}  // namespace

std::string ShaderSource::Stage(bool fragmentStage, const std::vector<std::string>& keywords) const {
  const std::string& text = fragmentStage ? fragment : vertex;
  if (keywords.empty()) return text;
  size_t pos = text.find("#version");
  size_t end = pos == std::string::npos ? 0 : text.find('\n', pos);
  // With no "#version", end is 0 here and becomes 1, which would cut off the first character; the
  // reset below puts it back to 0 so the defines go before the whole text.
  end = end == std::string::npos ? text.size() : end + 1;
  std::string out = text.substr(0, end);
  if (pos == std::string::npos) out.clear(), end = 0;
  for (const std::string& k : keywords) out += "#define " + k + " 1\n";
  out += text.substr(end);
  return out;
}

int ShaderSource::FileLine(bool fragmentStage, int stageLine, size_t keywordCount) const {
  const std::string& text = fragmentStage ? fragment : vertex;
  const int first = fragmentStage ? fragmentFirstLine : vertexFirstLine;
  const int version = VersionLines(text);
  int line = stageLine;
  if (keywordCount > 0 && stageLine > version) line -= std::min(static_cast<int>(keywordCount), stageLine - version);
  return first + line - 1;
}

bool ShaderLibrary::Add(std::string_view text, const std::string& file, std::string& error) {
  ShaderSource s;
  s.file = file;
  std::string name = std::filesystem::path(file).filename().string();
  if (name.size() > 5 && name.ends_with(".glsl")) name.resize(name.size() - 5);
  s.name = name;
  int stage = -1;  // -1 before any marker, 0 vertex, 1 fragment
  int lineNo = 0;
  bool seen[2] = {false, false};
  size_t start = 0;
  // The <= lets a text that ends in a newline yield one last empty line, and an empty text yield
  // one line before the missing-stage error.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    ++lineNo;
    // Only the marker and comment tests use the trimmed view; the stage keeps the line with its
    // indentation.
    std::string_view trimmed = line;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.remove_prefix(1);
    if (trimmed.starts_with("#shader")) {
      // Trimming the back as well drops the carriage return of a CRLF file, which is still there
      // because LoadFolder reads in binary.
      std::string_view kind = trimmed.substr(7);
      while (!kind.empty() && std::isspace(static_cast<unsigned char>(kind.front()))) kind.remove_prefix(1);
      while (!kind.empty() && std::isspace(static_cast<unsigned char>(kind.back()))) kind.remove_suffix(1);
      if (kind == "vertex")
        stage = 0;
      else if (kind == "fragment")
        stage = 1;
      else {
        error = Format("{0}:{1}: unknown stage '{2}' (vertex or fragment)", file, lineNo, kind);
        return false;
      }
      // A stage has a single first line, so text gathered from two places could not be mapped back
      // to the file.
      if (seen[stage]) {
        error = Format("{0}:{1}: a second {2} stage", file, lineNo, kind);
        return false;
      }
      seen[stage] = true;
      (stage == 0 ? s.vertexFirstLine : s.fragmentFirstLine) = lineNo + 1;
    } else if (stage >= 0) {
      std::string& out = stage == 0 ? s.vertex : s.fragment;
      out.append(line);
      out.push_back('\n');
    } else if (!trimmed.empty() && !trimmed.starts_with("//")) {
      // Blank lines and "//" comments may stand above the first marker; they are dropped but still
      // counted in lineNo.
      error = Format("{0}:{1}: text before the first '#shader vertex' or '#shader fragment' line", file, lineNo);
      return false;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (!seen[0] || !seen[1]) {
    error = Format("{0}: no {1} stage ('#shader {1}')", file, !seen[0] ? "vertex" : "fragment");
    return false;
  }
  // Reached only by a complete shader, so a failed Add leaves the library as it was. A shader of
  // the same name is overwritten in its slot, and pointers from Find then see the new text; adding
  // a new name can move the vector and leave such pointers dangling.
  for (ShaderSource& existing : m_Shaders) {
    if (existing.name == s.name) {
      existing = std::move(s);
      return true;
    }
  }
  m_Shaders.push_back(std::move(s));
  return true;
}

bool ShaderLibrary::LoadFolder(const std::string& folder, std::vector<std::string>& errors) {
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  // If the folder cannot be opened, the error_code form gives an empty loop, and ec is tested
  // after it.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".glsl") files.push_back(entry.path());
  }
  if (ec) {
    errors.push_back(Format("Shader folder '{0}' cannot be read: {1}", folder, ec.message()));
    return false;
  }
  // Directory order is unspecified; sorting keeps the order of shaders and errors the same from
  // run to run.
  std::sort(files.begin(), files.end());
  bool ok = true;
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // An empty file sets the fail bit on text, not on in, so it goes on to Add and is reported as
    // lacking a stage.
    if (in) text << in.rdbuf();
    std::string error;
    if (!in) {
      errors.push_back(Format("Shader '{0}' cannot be read", path.string()));
      ok = false;
    } else if (!Add(text.str(), path.string(), error)) {
      errors.push_back(error);
      ok = false;
    }
  }
  return ok;
}

const ShaderSource* ShaderLibrary::Find(std::string_view name) const {
  for (const ShaderSource& s : m_Shaders) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::string MapCompilerLog(const std::string& log, const ShaderSource& source, bool fragment, size_t keywordCount) {
  // Mesa writes "0:12(5): error: ..."; other drivers "0(12) : error ...".
  std::string out;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    int stageLine = 0;
    // Stays npos unless a complete location is recognised; the line is then kept whole behind the
    // file name.
    size_t rest = std::string::npos;
    if (line.size() > 2 && line[0] == '0' && (line[1] == ':' || line[1] == '(')) {
      size_t i = 2;
      while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
        stageLine = stageLine * 10 + (line[i++] - '0');
      // At least one digit was read. For "0:12(5): error" i is at the "(" and moves to the ")";
      // for "0(12) : error" it is already at the ")". The message starts after that and any spaces
      // and colons.
      if (i > 2) {
        if (line[1] == ':' && i < line.size() && line[i] == '(')
          i = line.find(')', i);
        else if (line[1] == '(' && i < line.size() && line[i] == ')') {
        } else
          i = std::string::npos;
        if (i != std::string::npos) {
          rest = i + 1;
          while (rest < line.size() && (line[rest] == ' ' || line[rest] == ':')) ++rest;
        }
      }
    }
    // Separates lines without a trailing newline; blank lines at the start of the log vanish,
    // later ones stay.
    if (!out.empty()) out += '\n';
    if (rest != std::string::npos)
      out += Format("{0}:{1}: {2}", source.file, source.FileLine(fragment, stageLine, keywordCount), line.substr(rest));
    else if (!line.empty())
      out += Format("{0}: {1}", source.file, line);
  }
  return out;
}

}  // namespace engine
