// Holds ARCHITECTURE.md to the tree: every path it names in backticks (anything with a '/' or a
// source or data extension) exists, and every type it names (a backticked PascalCase identifier,
// optionally qualified, `A::B`) is declared in engine/, game/, app/ or tests/support/: a class,
// struct, enum, namespace or `using` alias of that name, a function declared under it, or for
// `A::B` a member B in a file that declares A (or one of A's bases). Comments and strings of the
// sources do not count, so a name that lives only in prose is reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = PF_SOURCE_DIR;

// A file that cannot be opened yields an empty string, not an error, so a caller that depends on
// the text has to check for that.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What a text names in backticks: paths and types, each once, in order of appearance.
struct Named {
  std::vector<std::string> paths;
  std::vector<std::string> types;
};

Named NamedInBackticks(const std::string& text) {
  // Group 1 drops leading lower-case namespaces, template arguments and a closing ():
  // `engine::Foo<T>()` gives Foo, while `Foo::bar` stays whole.
  static const std::regex kType(
      R"(^(?:[a-z][a-z0-9_]*::)*([A-Z][A-Za-z0-9]*(?:::[A-Za-z_][A-Za-z0-9_]*)*)(?:<[^`]*>)?(?:\(\))?$)");
  static const std::vector<std::string> kExtensions = {
      ".h",        ".cpp",   ".cmake",    ".txt",      ".md",       ".yaml",  ".json",     ".scene",
      ".template", ".asset", ".timeline", ".input",    ".animator", ".sheet", ".dialogue", ".glsl",
      ".png",      ".wav",   ".ogg",      ".material", ".sh",       ".py",    ".jsonl"};
  // Words in PascalCase that the file may put in backticks without being types of ours.
  static const std::set<std::string> kNotTypes = {"Interim", "README"};
  Named named;
  std::set<std::string> seen;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Only the fence marker's own line is skipped; the lines inside a fenced block are still
    // searched.
    if (line.rfind("```", 0) == 0) continue;
    for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
      const size_t close = line.find('`', open + 1);
      // A span has to close on its own line. An unpaired backtick ends the search of that line and
      // cannot pair with one further down.
      if (close == std::string::npos) break;
      std::string item = line.substr(open + 1, close - open - 1);
      open = close + 1;
      if (item.rfind("./", 0) == 0) item = item.substr(2);
      // The leading ./ is gone by now, so `./game/a.h` and `game/a.h` count as one.
      if (item.empty() || !seen.insert(item).second) continue;
      const bool hasSpace = item.find_first_of(" \t") != std::string::npos;
      bool hasExtension = false;
      for (const std::string& ext : kExtensions)
        hasExtension |= item.size() > ext.size() && item.compare(item.size() - ext.size(), ext.size(), ext) == 0;
      // Paths are settled before types. An item with a space is not a path, but it can still be a
      // type, as `Foo<A, B>` is.
      if (!hasSpace && (item.find('/') != std::string::npos || hasExtension)) {
        named.paths.push_back(item);
        continue;
      }
      std::smatch m;
      if (!std::regex_match(item, m, kType)) continue;
      const std::string type = m[1];
      const std::string head = type.substr(0, type.find("::"));
      // The first part needs a lower-case letter, so an all-capitals word such as `ABC` is not
      // taken for a type.
      const bool pascal = std::any_of(head.begin(), head.end(), [](char c) { return std::islower(c); });
      if (pascal && !kNotTypes.count(head)) named.types.push_back(type);
    }
  }
  return named;
}

// A path named with a placeholder (`tests/fixtures/<subject>/`, `data/*.scene`) stands for the
// folder before it.
std::string ExistingPart(const std::string& path) {
  // For `tests/fixtures/<subject>/` the mark is at 15 and the slash before it at 14, giving
  // `tests/fixtures/`. With no slash before the mark, as in `*.scene`, the result is empty and
  // Missing lets the path pass.
  const size_t mark = path.find_first_of("<*{");
  if (mark == std::string::npos) return path;
  const size_t slash = path.rfind('/', mark);
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The code of a source with its comments, strings and character literals blanked out.
std::string CodeOnly(const std::string& text) {
  // Characters are overwritten with spaces, not erased, so offsets stay valid and the words on
  // either side of a comment do not join into one token.
  std::string code = text;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code.compare(i, 2, "//") == 0) {
      while (i < code.size() && code[i] != '\n') code[i++] = ' ';
    } else if (code.compare(i, 2, "/*") == 0) {
      const size_t end = code.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? code.size() : end + 2;
      for (; i < stop; ++i)
        if (code[i] != '\n') code[i] = ' ';
      --i;
    } else if (code[i] == 'R' && code.compare(i, 2, "R\"") == 0 && (i == 0 || !std::isalnum(code[i - 1]))) {
      const size_t paren = code.find('(', i + 2);
      if (paren == std::string::npos) continue;
      // The end mark repeats the delimiter: R"x(a)" b)x" closes at )x" and not at the earlier )".
      const std::string end = ")" + code.substr(i + 2, paren - i - 2) + "\"";
      const size_t close = code.find(end, paren);
      const size_t stop = close == std::string::npos ? code.size() : close + end.size();
      for (; i < stop; ++i)
        if (code[i] != '\n') code[i] = ' ';
      --i;
    } else if (code[i] == '"' || (code[i] == '\'' && (i == 0 || !std::isxdigit(code[i - 1])))) {
      const char quote = code[i];
      code[i++] = ' ';
      // Stopping at the line's end limits an unmatched quote to the rest of its own line.
      for (; i < code.size() && code[i] != quote && code[i] != '\n'; ++i) {
        // An escape takes two characters at once, so the inner quote of "a\"b" does not end the
        // string.
        if (code[i] == '\\' && i + 1 < code.size()) code[i++] = ' ';
        code[i] = ' ';
      }
      if (i < code.size() && code[i] == quote) code[i] = ' ';
    }
  }
  return code;
}

// Splits code into identifiers, the pairs :: and ->, and single characters for the rest. Read
// compares those pairs whole, while >> comes out as two > tokens, which lets it count template
// depth one by one.
std::vector<std::string> Tokens(const std::string& code) {
  std::vector<std::string> tokens;
  for (size_t i = 0; i < code.size();) {
    const unsigned char c = code[i];
    if (std::isspace(c)) {
      ++i;
    } else if (std::isalpha(c) || c == '_') {
      size_t j = i;
      while (j < code.size() && (std::isalnum(static_cast<unsigned char>(code[j])) || code[j] == '_')) ++j;
      tokens.push_back(code.substr(i, j - i));
      i = j;
    } else if (code.compare(i, 2, "::") == 0 || code.compare(i, 2, "->") == 0) {
      tokens.push_back(code.substr(i, 2));
      i += 2;
    } else {
      tokens.emplace_back(1, char(c));
      ++i;
    }
  }
  return tokens;
}

// Keywords pass too, which is why Read keeps its own lists of words to leave out.
bool IsIdentifier(const std::string& token) {
  return !token.empty() && (std::isalpha(static_cast<unsigned char>(token[0])) || token[0] == '_');
}

// What the sources declare, read once.
class Declarations {
 public:
  // (name, text) pairs: a file's path and its contents.
  explicit Declarations(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [name, text] : files) Read(name, Tokens(CodeOnly(text)));
  }

  static const Declarations& OfTree() {
    // The tree is scanned on the first call and the result shared by later ones. A missing top
    // folder makes the directory iterator throw.
    static const Declarations declarations = [] {
      std::vector<std::pair<std::string, std::string>> files;
      for (const char* top : {"engine", "game", "app", "tests/support"})
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
          const std::string ext = entry.path().extension().string();
          if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp"))
            files.emplace_back(fs::relative(entry.path(), kRoot).generic_string(), ReadText(entry.path()));
        }
      return Declarations(files);
    }();
    return declarations;
  }

  // "A", or "A::B..." with each later part a member of the one before it.
  bool Declares(const std::string& qualified) const {
    std::vector<std::string> parts;
    for (size_t from = 0;;) {
      const size_t to = qualified.find("::", from);
      parts.push_back(qualified.substr(from, to - from));
      if (to == std::string::npos) break;
      from = to + 2;
    }
    if (parts.size() == 1) return m_Types.count(parts[0]) || m_Functions.count(parts[0]);
    // Each neighbouring pair is checked by itself: `A::B::C` needs B in A, then C in B. Every part
    // but the last must therefore be a known type or namespace; a function name will not do.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
      if (!HasMember(parts[i], parts[i + 1], 0)) return false;
    return true;
  }

 private:
  // One pass over the tokens that judges each word by its neighbours and tracks no scope. Members
  // are therefore pooled per file, not per type.
  void Read(const std::string& file, const std::vector<std::string>& t) {
    static const std::set<std::string> kNotReturnTypes = {
        "return",  "new",      "delete",   "throw",         "co_return", "co_await", "co_yield", "case",
        "else",    "if",       "while",    "for",           "switch",    "sizeof",   "decltype", "typeid",
        "alignof", "noexcept", "operator", "static_assert", "requires",  "do"};
    static const std::set<std::string> kAccess = {"public", "protected", "private", "virtual"};
    std::set<std::string>& members = m_Members[file];
    for (size_t i = 0; i < t.size(); ++i) {
      const std::string& word = t[i];
      const std::string& previous = i > 0 ? t[i - 1] : std::string();
      const std::string& next = i + 1 < t.size() ? t[i + 1] : std::string();
      if (!IsIdentifier(word)) continue;
      // The word after `enum` is handled together with the enum, and `class` after < or a comma is
      // a template parameter, as in `template <class T, class U>`.
      if ((word == "class" || word == "struct" || word == "union" || word == "namespace" || word == "enum") &&
          previous != "enum" && previous != "<" && previous != ",") {
        size_t n = i + 1;
        if (word == "enum" && n < t.size() && (t[n] == "class" || t[n] == "struct")) ++n;
        if (n >= t.size() || !IsIdentifier(t[n])) continue;
        // A nested type defined outside its class (`class Outer::Inner : ...`) is the inner one.
        while (n + 2 < t.size() && t[n + 1] == "::" && IsIdentifier(t[n + 2])) n += 2;
        const std::string& type = t[n];
        const std::string after = n + 1 < t.size() ? t[n + 1] : std::string();
        if (after != "{" && after != ":" && after != "final") continue;  // a forward declaration
        m_Types[type].insert(file);
        // The bases: the last identifier of each qualified name up to the body, outside angles.
        size_t k = n + 1;
        if (k < t.size() && t[k] == "final") ++k;
        if (k < t.size() && t[k] == ":" && word != "enum")
          for (int depth = 0; ++k < t.size() && !(depth == 0 && t[k] == "{");) {
            if (t[k] == "<") ++depth;
            if (t[k] == ">") --depth;
            if (depth == 0 && IsIdentifier(t[k]) && !kAccess.count(t[k]) && (k + 1 >= t.size() || t[k + 1] != "::"))
              m_Bases[type].insert(t[k]);
          }
      } else if (word == "using" && i + 2 < t.size() && IsIdentifier(next) && t[i + 2] == "=") {
        m_Types[next].insert(file);
      }
      // A declaration has a return type before the name, so `void Run(` and `T* Make(` count,
      // while `x.Run(` and `return Run(` do not.
      if (next == "(" && (IsIdentifier(previous) || previous == "*" || previous == "&" || previous == ">") &&
          !kNotReturnTypes.count(previous))
        m_Functions.insert(word);
      static const std::set<std::string> kMemberEnds = {"(", "=", ";", ",", "{", "[", "}", ":"};
      // These endings cover methods, fields and enumerators alike. A name reached through a dot,
      // -> or :: belongs to something else and is left out.
      if (previous != "." && previous != "->" && previous != "::" && kMemberEnds.count(next)) members.insert(word);
    }
  }

  bool HasMember(const std::string& type, const std::string& member, int depth) const {
    // Types are merged by bare name, so two of the same name in different namespaces can make the
    // bases loop. The limit ends that; the type itself and four levels of bases are searched.
    if (depth > 4) return false;
    const auto files = m_Types.find(type);
    if (files == m_Types.end()) return false;
    for (const std::string& file : files->second)
      if (m_Members.at(file).count(member) || (m_Types.count(member) && m_Types.at(member).count(file))) return true;
    if (const auto bases = m_Bases.find(type); bases != m_Bases.end())
      for (const std::string& base : bases->second)
        if (HasMember(base, member, depth + 1)) return true;
    return false;
  }

  std::map<std::string, std::set<std::string>> m_Types;  // a type's name -> the files declaring it
  // Holds a type's name -> the bare names of its direct bases, without namespace or template
  // arguments.
  std::map<std::string, std::set<std::string>> m_Bases;
  std::set<std::string> m_Functions;
  std::map<std::string, std::set<std::string>> m_Members;  // a file -> the names it declares
};

// The paths and types a text names that the tree does not have.
std::vector<std::string> Missing(const std::string& text, const Declarations& declarations) {
  const Named named = NamedInBackticks(text);
  std::vector<std::string> missing;
  for (const std::string& path : named.paths) {
    const std::string part = ExistingPart(path);
    if (!part.empty() && !fs::exists(kRoot / part)) missing.push_back(path);
  }
  for (const std::string& type : named.types)
    if (!declarations.Declares(type)) missing.push_back(type);
  return missing;
}

TEST(ArchitectureMap, TheCheckerFindsWhatATextNamesAndWhatIsMissing) {
  struct Case {
    const char* text;
    std::vector<std::string> missing;
  };
  // Expected names list paths first and then types, as Missing returns them, whatever their order
  // in the text. The cases run against the real tree, so renaming a type or file used here means
  // changing its case.
  const Case cases[] = {
      {"`GlobalManagers` lives in `game/host/global_managers.h`", {}},
      {"`NoSuchManagerAnywhere` in `game/host/no_such_file.h`", {"game/host/no_such_file.h", "NoSuchManagerAnywhere"}},
      {"`GlobalManagers::WhilePlaying<M>()` and `engine::Subscriptions`", {}},
      {"`GlobalManagers::NoSuchMember`", {"GlobalManagers::NoSuchMember"}},
      {"`LevelSave::Bound()`, a member of its base", {}},
      {"`PlayerLocksFlags::MapOfTheReverse`, an enumerator", {}},
      {"`engine::GuardedCall` and `app::RunGame`, functions", {}},
      {"a folder pattern, `tests/fixtures/<subject>/`, and one that is not there, `tests/nowhere/<x>.h`",
       {"tests/nowhere/<x>.h"}},
      {"names that are no types: `m_Field`, `onChange`, `kLimit`, `PF_OBJECT(Type, Base)`, `\"Project.Type\"`", {}},
      // A name no source declares.
      {"`MenuAnalytics`", {"MenuAnalytics"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Missing(c.text, Declarations::OfTree()), c.missing) << c.text;
}

TEST(ArchitectureMap, ADeclarationCountsOnlyInCode) {
  const std::string source =
      "// class Prose {};\nconst char* s = \"struct Quoted {};\";\n"
      "class Real : public Base {\n  void Method();\n  class Inner;\n};\nclass Forward;\n"
      "class Real::Inner : public Base {};\n";
  const Declarations declarations(std::vector<std::pair<std::string, std::string>>{{"a.h", source}});
  struct Case {
    const char* name;
    bool declared;
  };
  // Forward is followed by a semicolon, so it is no declaration. Inner counts through its
  // definition as `Real::Inner`, and `Real::Other` fails because neither the file nor a known base
  // has it.
  const Case cases[] = {{"Real", true},     {"Real::Method", true}, {"Prose", false}, {"Quoted", false},
                        {"Forward", false}, {"Real::Other", false}, {"Inner", true},  {"Real::Inner", true}};
  for (const Case& c : cases) EXPECT_EQ(declarations.Declares(c.name), c.declared) << c.name;
}

TEST(ArchitectureMap, EveryPathAndTypeItNamesIsInTheTree) {
  const std::string text = ReadText(kRoot / "ARCHITECTURE.md");
  ASSERT_FALSE(text.empty());
  const Named named = NamedInBackticks(text);
  // If the extraction found next to nothing, the check below would pass without testing anything;
  // these floors catch that.
  EXPECT_GT(named.paths.size(), 10u);
  EXPECT_GT(named.types.size(), 10u);
  // Gathers every missing name first, so one run reports them all.
  std::string report;
  for (const std::string& entry : Missing(text, Declarations::OfTree())) report += "\n  " + entry;
  EXPECT_TRUE(report.empty()) << "ARCHITECTURE.md names what the tree does not have:" << report;
}

TEST(ArchitectureMap, TheReadmeLeadsToIt) {
  // The name must stand in backticks; a plain mention fails, and so does a README that cannot be
  // read.
  EXPECT_NE(ReadText(kRoot / "README.md").find("`ARCHITECTURE.md`"), std::string::npos);
}

}  // namespace
