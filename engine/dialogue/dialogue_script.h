#pragma once
// DialogueScript: one dialogue file read into nodes of statements. The format (one statement a
// line, words split at spaces, "double quotes" around a word with spaces, '#' starts a comment):
//
//   node Start                      begins the node "Start"; statements below belong to it
//   line Fox greeting               a line said by Fox; its text is the localisation term
//                                   "Dialogue/<project>:greeting"
//   option ask_map MapNode          offers a choice (text term as for lines) that jumps to MapNode;
//                                   consecutive options are offered together
//   jump Other                      goes on at the start of node Other
//   set $coins 3                    stores a number, true/false a bool, anything else a string
//   command playparticle Sparkles   calls the C++ handlers bound to "playparticle"
//   stop                            ends the dialogue
//
// Every statement may end with a condition, "if $var" (true, a number other than 0 or a text
// other than empty), "if not $var", or "if $var OP value" with OP one of == != < <= > >=; a
// statement whose condition fails is skipped (an option is then not offered). A node ends the
// dialogue when its last statement has run. The project is the file's name without extension.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct DialogueCondition {
  enum class Op { None, Truthy, Falsy, Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
  Op op = Op::None;
  std::string variable;
  std::string value;  // the literal compared with, as written
};

struct DialogueStatement {
  enum class Kind { Line, Option, Jump, Set, Command, Stop };
  Kind kind = Kind::Stop;
  // Line: {character, textId}; Option: {textId, node}; Jump: {node}; Set: {variable, value};
  // Command: {name, arguments...}.
  std::vector<std::string> words;
  DialogueCondition condition;
  int sourceLine = 0;
};

struct DialogueNode {
  std::string name;
  std::vector<DialogueStatement> statements;
};

struct DialogueScript {
  std::string file;  // for messages
  std::string project;  // the localisation terms' project name
  std::vector<DialogueNode> nodes;

  const DialogueNode* FindNode(std::string_view name) const;

  // Reads `text`; a statement that does not read is logged with the file and line and skipped,
  // so the rest of the script still plays. Returns the number of such problems.
  static int Parse(std::string_view text, const std::string& file, DialogueScript& out);
  // Reads the file `relativePath` of the data folder (for example "Dialogue/Demo.dialogue");
  // false, logged, when it cannot be read.
  static bool Load(const std::string& relativePath, DialogueScript& out);
};

}  // namespace engine
