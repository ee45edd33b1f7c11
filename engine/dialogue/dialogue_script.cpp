/*
 * Turns the text of a dialogue script into nodes of statements. Load reads the whole file and
 * hands it to Parse, which takes one line at a time: SplitWords breaks it into words, and a line
 * that is no node header goes to ReadStatement, which strips the condition with ReadCondition and
 * then checks keyword and word count. The helpers put a reason in `error` and return false; Parse
 * logs it and goes on with the next line. Statements are added to the last node declared, so a
 * node header has to come before them.
 */
#include "engine/dialogue/dialogue_script.h"

#include <fstream>
#include <sstream>

#include "engine/base/log.h"
#include "engine/runtime/application.h"

namespace engine {

namespace {

// Splits a statement into words; false (with the reason) on an unclosed quote.
bool SplitWords(std::string_view text, std::vector<std::string>& words, std::string& error) {
  // Quotes and '#' have a meaning only where a word begins: in `a#b` the '#' is an ordinary
  // character, while in `a #b` it ends the line.
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    // A quoted word may be empty: `""` still pushes a word, so `set $name ""` has its two words.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        // A backslash takes the next character as it is, so `\"` puts a quote into the word and
        // `\\` a backslash. There are no control codes: `\n` gives a plain n.
        if (text[i] == '\\' && i + 1 < text.size()) {
          word += text[i + 1];
          i += 2;
          continue;
        }
        if (text[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        word += text[i++];
      }
      if (!closed) {
        error = "a quoted word is not closed";
        return false;
      }
    } else {
      while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') word += text[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

bool ParseOp(std::string_view word, DialogueCondition::Op& op) {
  using Op = DialogueCondition::Op;
  static const std::pair<std::string_view, Op> kOps[] = {{"==", Op::Equal},  {"!=", Op::NotEqual},
                                                         {"<", Op::Less},    {"<=", Op::LessEqual},
                                                         {">", Op::Greater}, {">=", Op::GreaterEqual}};
  for (const auto& [name, value] : kOps)
    if (word == name) {
      op = value;
      return true;
    }
  return false;
}

// A lone "$" is no variable; at least one character must follow it.
bool IsVariable(std::string_view word) { return word.size() > 1 && word[0] == '$'; }

// Takes the trailing "if ..." words off `words` into `condition`.
bool ReadCondition(std::vector<std::string>& words, DialogueCondition& condition, std::string& error) {
  // The first word equal to "if" starts the condition. For `set $a 1 if $b >= 2`, `at` is 3:
  // `rest` becomes $b, >=, 2 and `words` is cut to set, $a, 1.
  size_t at = 0;
  while (at < words.size() && words[at] != "if") ++at;
  // Having no condition is no error; `condition` keeps the op None it was created with.
  if (at == words.size()) return true;
  std::vector<std::string> rest(words.begin() + long(at) + 1, words.end());
  words.resize(at);
  using Op = DialogueCondition::Op;
  if (rest.size() == 1 && IsVariable(rest[0])) {
    condition = {Op::Truthy, rest[0], {}};
    return true;
  }
  if (rest.size() == 2 && rest[0] == "not" && IsVariable(rest[1])) {
    condition = {Op::Falsy, rest[1], {}};
    return true;
  }
  if (rest.size() == 3 && IsVariable(rest[0]) && ParseOp(rest[1], condition.op)) {
    condition.variable = rest[0];
    condition.value = rest[2];
    return true;
  }
  error = "the condition is not \"if $var\", \"if not $var\" or \"if $var OP value\"";
  return false;
}

bool ReadStatement(std::vector<std::string> words, DialogueStatement& out, std::string& error) {
  using Kind = DialogueStatement::Kind;
  // The condition has to come off first, as the counts below must see the statement's own words
  // only: in `stop if $done` two extra words would otherwise break the limit of 0.
  if (!ReadCondition(words, out.condition, error)) return false;
  if (words.empty()) {
    error = "a condition needs a statement";
    return false;
  }
  const std::string keyword = words[0];
  words.erase(words.begin());
  struct Shape {
    const char* keyword;
    Kind kind;
    size_t minWords, maxWords;
    const char* usage;
  };
  // The word counts leave out the keyword. size_t(-1) is the largest size_t, so a command takes
  // any number of arguments after its name.
  static const Shape kShapes[] = {
      {"line", Kind::Line, 2, 2, "line CHARACTER TEXT_ID"},
      {"option", Kind::Option, 2, 2, "option TEXT_ID NODE"},
      {"jump", Kind::Jump, 1, 1, "jump NODE"},
      {"set", Kind::Set, 2, 2, "set $VARIABLE VALUE"},
      {"command", Kind::Command, 1, size_t(-1), "command NAME [ARGUMENT...]"},
      {"stop", Kind::Stop, 0, 0, "stop"},
  };
  for (const Shape& shape : kShapes) {
    if (keyword != shape.keyword) continue;
    if (words.size() < shape.minWords || words.size() > shape.maxWords) {
      error = std::string("expected \"") + shape.usage + "\"";
      return false;
    }
    if (shape.kind == Kind::Set && !IsVariable(words[0])) {
      error = "a variable's name starts with '$'";
      return false;
    }
    // A node named by an option or a jump is stored as written; whether it exists is not checked
    // here.
    out.kind = shape.kind;
    out.words = std::move(words);
    return true;
  }
  error = "unknown statement '" + keyword + "'";
  return false;
}

}  // namespace

// The pointer leads into `nodes`, so it holds only until that vector changes.
const DialogueNode* DialogueScript::FindNode(std::string_view name) const {
  for (const DialogueNode& node : nodes)
    if (node.name == name) return &node;
  return nullptr;
}

int DialogueScript::Parse(std::string_view text, const std::string& file, DialogueScript& out) {
  out.file = file;
  out.nodes.clear();
  // A project the caller has already set is kept. Otherwise it is the file name up to its first
  // dot: "Dialogue/Demo.dialogue" gives "Demo", and a name without a dot is taken whole.
  if (out.project.empty()) {
    const size_t slash = file.find_last_of('/');
    std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    out.project = base.substr(0, base.find('.'));
  }
  int problems = 0;
  int lineNumber = 0;
  size_t start = 0;
  // `<=` lets the last line be read when no newline ends it. `end` is then text.size(), `start`
  // becomes one more, and the loop stops. An empty text counts as one blank line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    std::vector<std::string> words;
    std::string error;
    DialogueStatement statement;
    statement.sourceLine = lineNumber;
    bool ok = SplitWords(line, words, error);
    // Blank and comment lines are left out after lineNumber has counted them, so messages give the
    // line an editor shows.
    if (ok && words.empty()) continue;
    // Node headers never reach ReadStatement, so they cannot carry a condition: `node A if $x`
    // fails the word count.
    if (ok && words[0] == "node") {
      if (words.size() != 2) {
        error = "expected \"node NAME\"";
        ok = false;
      } else if (out.FindNode(words[1])) {
        error = "the node '" + words[1] + "' is declared twice";
        ok = false;
      } else {
        out.nodes.push_back({words[1], {}});
        continue;
      }
    } else if (ok && out.nodes.empty()) {
      error = "a statement before the first node";
      ok = false;
    } else if (ok) {
      ok = ReadStatement(std::move(words), statement, error);
    }
    if (!ok) {
      ++problems;
      Log::Error("Dialogue {0}:{1}{2}: {3}; the line is skipped", file, lineNumber,
                 out.nodes.empty() ? std::string() : " (node " + out.nodes.back().name + ")", error);
      continue;
    }
    // The check for a statement before the first node guarantees that there is a last node here.
    out.nodes.back().statements.push_back(std::move(statement));
  }
  return problems;
}

bool DialogueScript::Load(const std::string& relativePath, DialogueScript& out) {
  // Binary mode may leave a '\r' at the end of each line; SplitWords treats it as a blank.
  std::ifstream in(Application::dataPath() + "/" + relativePath, std::ios::binary);
  if (!in) {
    Log::Error("Dialogue {0}: the file cannot be read", relativePath);
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  // The number of problems is dropped: true means the file was read, even if some of its lines
  // were skipped.
  Parse(text.str(), relativePath, out);
  return true;
}

}  // namespace engine
