// The dialogue runtime: a script read into nodes (its bad statements named by file and line), the
// runner through lines, options, conditions, variables and commands as a view sees them, and the
// problems that must end or continue a dialogue cleanly.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/application.h"
#include "tests/support/data_folder_test.h"
#include "tests/support/test_data_folder.h"

namespace engine {
namespace {

// Plays small scripts through a real runner and checks what reaches a view, the variables and the
// log. The shared fixture writes a language table and the Shop script into a test data folder,
// loads them and attaches one recording view and one command; tests that need another script build
// a second runner around the same view. Control passes from StartDialogue into the view's
// callbacks, and the view either answers at once, so the dialogue runs to its end inside that
// call, or keeps the callback for the test to use later. The last tests leave the runner out and
// check the parser and the variable storage directly.
std::string Joined(const LogCapture& log) {
  std::string all;
  for (const std::string& m : log.Messages()) all += m + "\n";
  return all;
}

// Records what it is shown; finishes lines at once unless told to hold them.
class RecordingView : public DialogueViewBase {
 public:
  std::vector<std::string> lines;  // "Character: text"
  // One entry per RunOptions call, holding the texts in the order offered, so its size tells how
  // often a choice was put to the view.
  std::vector<std::vector<std::string>> offered;
  int choose = -1;  // chosen at once when set
  bool hold = false;
  // The callback of the latest held line. The next held line overwrites it, so a test that needs
  // an old one must copy it first.
  std::function<void()> held;
  // Kept even when `choose` answers at once, so a test can choose later or send an index that was
  // not offered.
  std::function<void(int)> select;
  int started = 0, completed = 0;

  void DialogueStarted() override { ++started; }
  void DialogueComplete() override { ++completed; }
  void RunLine(const LocalizedLine& line, std::function<void()> done) override {
    lines.push_back(line.characterName + ": " + (line.text.empty() ? line.term : line.text));
    if (hold)
      held = done;
    else
      done();
  }
  void RunOptions(const std::vector<DialogueOption>& options, std::function<void(int)> onSelected) override {
    std::vector<std::string> texts;
    for (const DialogueOption& o : options) texts.push_back(o.line.text);
    offered.push_back(texts);
    select = onSelected;
    // The answer comes last because it can carry the dialogue on, back into this view, before it
    // returns; `offered` and `select` must be set by then.
    if (choose >= 0) onSelected(choose);
  }
};

class DialogueRunnerTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // The data path is static state of the application, so the old one is kept here for TearDown
    // to put back.
    m_OldDataPath = Application::dataPath();
    Application::SetDataPath(Data().string());
    Write("Localization/Languages.yaml",
          "default: en\nlanguages:\n  - {name: English, code: en, table: English.yaml}\n");
    // The view puts the character's name in front by itself, so the expected "Fox: Hello there"
    // also shows that the name written inside this first text is split off and not played twice.
    Write("Localization/English.yaml",
          "\"Dialogue/Shop:hello\": \"Fox: Hello there\"\n"
          "\"Dialogue/Shop:welcome_back\": Welcome back\n"
          "\"Dialogue/Shop:buy\": Buy the lantern\n"
          "\"Dialogue/Shop:leave\": Leave\n"
          "\"Dialogue/Shop:thanks\": Thank you\n"
          "\"Dialogue/Shop:bye\": Bye then\n"
          "\"Dialogue/Shop:come_again\": Come again\n");
    Write("Dialogue/Shop.dialogue", FixtureText("dialogue/Shop.dialogue"));
    // The service is shared by all tests of the process, so it starts over once both language
    // files are in place and before any line is played.
    LocalizationService::Reset();
    ASSERT_TRUE(runner.LoadScript("Dialogue/Shop.dialogue"));
    runner.AddDialogueView(&view);
    // The 1 is the largest number of arguments accepted, not the exact one. The handler therefore
    // reads with at(), which throws on a missing argument instead of reading past the end.
    runner.AddCommandHandler("playparticle", 1,
                             [this](const std::vector<std::string>& a) { commands.push_back("particle " + a.at(0)); });
  }
  void TearDown() override {
    LocalizationService::Reset();
    Application::SetDataPath(m_OldDataPath);
    DataFolderTest::TearDown();
  }

  // Declared first, so it is constructed before the runner and the view and destroyed after them.
  LogCapture log;
  std::string m_OldDataPath;
  DialogueRunner runner;
  RecordingView view;
  std::vector<std::string> commands;
};

TEST_F(DialogueRunnerTest, PlaysLinesOptionsConditionsAndCommandsInScriptOrder) {
  struct Case {
    const char* name;
    float coins;
    int choose;
    std::vector<std::string> lines;
    std::vector<std::string> offered;
  };
  // The chosen index counts the options offered, not those written: with 5 coins index 0 buys the
  // lantern, with 1 coin that option drops out and index 0 means Leave.
  const Case cases[] = {
      {"rich, buys", 5, 0, {"Fox: Hello there", "Fox: Thank you", "Fox: Come again"}, {"Buy the lantern", "Leave"}},
      {"rich, leaves", 5, 1, {"Fox: Hello there", "Fox: Bye then"}, {"Buy the lantern", "Leave"}},
      // Only one option passes its condition; it is still offered to choose.
      {"poor", 1, 0, {"Fox: Hello there", "Fox: Bye then"}, {"Leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that $visits starts from nothing; otherwise the second case would
    // count a second visit and gain the welcome-back line.
    runner.variableStorage().Clear();
    runner.variableStorage().SetValue("$coins", c.coins);
    // Assigning a fresh value in place empties all that was recorded but keeps the address the
    // runner was given.
    view = RecordingView{};
    view.choose = c.choose;
    commands.clear();
    int completions = 0;
    // The handler captures a local of this pass by reference, so it has to be removed by its token
    // before the pass ends.
    const EventToken token = runner.onDialogueComplete.Add([&] { ++completions; });
    runner.StartDialogue("Start");
    runner.onDialogueComplete.Remove(token);
    EXPECT_FALSE(runner.IsDialogueRunning());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(view.started, 1);
    EXPECT_EQ(view.completed, 1);
    EXPECT_EQ(view.lines, c.lines);
    ASSERT_EQ(view.offered.size(), 1u);
    EXPECT_EQ(view.offered[0], c.offered);
    EXPECT_EQ(commands, std::vector<std::string>{"particle Sparkles"});
    float visits = 0;
    EXPECT_TRUE(runner.variableStorage().TryGetValue("$visits", visits));
    EXPECT_EQ(visits, 1);
  }
  // A second visit: the condition on the stored variable now holds.
  runner.variableStorage().SetValue("$coins", 5.0f);
  // Only $coins was set again, so $visits still holds the 1 left by the last case.
  view = RecordingView{};
  view.choose = 1;
  runner.StartDialogue("Start");
  ASSERT_GE(view.lines.size(), 2u);
  EXPECT_EQ(view.lines[1], "Fox: Welcome back");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << Joined(log);
}

TEST_F(DialogueRunnerTest, WaitsForEveryViewAndIgnoresLateCallbacks) {
  RecordingView second;
  runner.AddDialogueView(&second);
  view.hold = true;
  second.hold = true;
  runner.StartDialogue("Leave");
  ASSERT_EQ(view.lines, std::vector<std::string>{"Fox: Bye then"});
  view.held();
  EXPECT_EQ(second.lines.size(), 1u) << "the runner waits for the second view too";
  // Two calls from the first view equal the number of views waited for. A runner that only counted
  // calls would go on here without the second view.
  std::function<void()> first = view.held;
  first();  // twice from one view counts once
  EXPECT_TRUE(runner.IsDialogueRunning());
  second.held();
  // "come_again" is skipped ($item unset), so the node ends.
  EXPECT_FALSE(runner.IsDialogueRunning());

  // Stopping drops the pending line: its late callback does nothing to the next dialogue.
  runner.StartDialogue("Leave");
  // Copied now, because the next StartDialogue puts a new callback into `held`.
  std::function<void()> stale = view.held;
  runner.Stop();
  // One completion from the first run, which ended by itself, and one from Stop.
  EXPECT_EQ(view.completed, 2);
  runner.StartDialogue("Leave");
  stale();
  EXPECT_TRUE(runner.IsDialogueRunning());
  runner.Stop();
  // `second` is a local and is destroyed before the fixture's runner, so the runner has to drop
  // its pointer first.
  runner.RemoveDialogueView(&second);
}

TEST_F(DialogueRunnerTest, ProblemsAreLoggedWithFileAndNodeAndTheDialogueEndsOrGoesOn) {
  struct Case {
    const char* name;
    const char* script;
    const char* node;
    const char* message;
    // False where the problem ends the dialogue before any line is shown, true where only the
    // faulty statement is passed over.
    bool reachesLastLine;
  };
  const Case cases[] = {
      {"jump to an unknown node", "node A\njump Nowhere\nline Fox bye\n", "A", "node A: there is no node 'Nowhere'",
       false},
      {"command bound to nothing", "node A\ncommand dance\nline Fox bye\n", "A",
       "node A: the command 'dance' is bound to nothing", true},
      {"too many arguments", "node A\ncommand playparticle a b\nline Fox bye\n", "A",
       "the command 'playparticle' takes at most 1 argument(s), 2 given", true},
      {"option to an unknown node", "node A\noption leave Gone\n", "A", "there is no node 'Gone' for the chosen option",
       false},
      {"a loop of jumps", "node A\njump B\nnode B\njump A\n", "A", "a loop of jumps", false},
      {"number compared with a text", "node A\nset $x fox\nline Fox bye if $x > 2\nline Fox bye\n", "A",
       "'$x' is compared as a number but holds 'fox'", true},
  };
  // Answering at once lets the case with an option reach its unknown target inside StartDialogue.
  view.choose = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new runner per case keeps scripts and variables such as $x from carrying over. The view is
    // shared, so its lines are cleared by hand below.
    DialogueRunner broken;
    broken.AddCommandHandler("playparticle", 1, [](const std::vector<std::string>&) {});
    DialogueScript script;
    // A result of 0 means no bad statement: these scripts read well, and their faults show only
    // when played.
    EXPECT_EQ(DialogueScript::Parse(c.script, "Dialogue/Broken.dialogue", script), 0);
    broken.AddScript(script);
    broken.AddDialogueView(&view);
    view.lines.clear();
    log.Clear();
    // The loop of jumps shows nothing and waits for nothing, so this call would not return unless
    // the runner noticed the loop.
    broken.StartDialogue(c.node);
    EXPECT_FALSE(broken.IsDialogueRunning());
    EXPECT_TRUE(log.Contains("Dialogue Dialogue/Broken.dialogue, node", LogLevel::Error)) << Joined(log);
    EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << Joined(log);
    EXPECT_EQ(!view.lines.empty(), c.reachesLastLine);
  }
  // Starting a node nobody wrote starts nothing.
  log.Clear();
  int starts = 0;
  runner.onDialogueStart.Add([&] { ++starts; });
  runner.StartDialogue("Missing");
  EXPECT_FALSE(runner.IsDialogueRunning());
  EXPECT_EQ(starts, 0);
  EXPECT_TRUE(log.Contains("Dialogue Dialogue/Shop.dialogue: there is no node 'Missing'", LogLevel::Error));
}

TEST_F(DialogueRunnerTest, AMissingTermShowsAsTheTermAndAnOptionOutOfRangeIsIgnored) {
  DialogueScript script;
  // Parsed under the Shop path, so the ids become terms of the Shop table, which has `leave` and
  // `buy` but not `unwritten`.
  DialogueScript::Parse("node A\nline Owl unwritten\noption leave A\noption buy A\n", "Dialogue/Shop.dialogue", script);
  DialogueRunner other;
  other.AddScript(script);
  other.AddDialogueView(&view);
  other.StartDialogue("A");
  EXPECT_EQ(view.lines, std::vector<std::string>{"Owl: Dialogue/Shop:unwritten"});
  EXPECT_TRUE(log.Contains("Dialogue/Shop:unwritten", LogLevel::Warning));
  // `choose` is still -1, so the view gave no answer and the runner is left waiting.
  ASSERT_TRUE(other.isWaitingForOption());
  // Two options are offered, so the valid indexes are 0 and 1. A wrong one must leave the choice
  // open.
  view.select(7);
  EXPECT_TRUE(other.isWaitingForOption());
  EXPECT_TRUE(log.Contains("option 7 was chosen of 2 offered", LogLevel::Error));
  other.Stop();
  EXPECT_FALSE(other.isWaitingForOption());
}

TEST(DialogueScriptTest, BadStatementsAreNamedAndSkippedTheRestReads) {
  LogCapture log;
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"line Fox", ":2 (node Start): expected \"line CHARACTER TEXT_ID\""},
      {"set coins 3", "a variable's name starts with '$'"},
      {"line Fox hi if $a ~ 3", "the condition is not"},
      {"dance wildly", "unknown statement 'dance'"},
      {"line Fox \"unclosed", "a quoted word is not closed"},
      {"node Start", "the node 'Start' is declared twice"},
      {"if $a", "a condition needs a statement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.Clear();
    DialogueScript script;
    const std::string text = std::string("node Start\n") + c.line + "\nline Fox ok\n";
    EXPECT_EQ(DialogueScript::Parse(text, "Dialogue/Bad.dialogue", script), 1);
    EXPECT_TRUE(log.Contains("Dialogue Dialogue/Bad.dialogue:2", LogLevel::Error)) << Joined(log);
    EXPECT_TRUE(log.Contains(c.message, LogLevel::Error)) << Joined(log);
    // Declaring Start again must not add a second node; the good line after it still lands in the
    // first.
    ASSERT_EQ(script.nodes.size(), 1u);
    ASSERT_FALSE(script.nodes[0].statements.empty());
    EXPECT_EQ(script.nodes[0].statements.back().words, (std::vector<std::string>{"Fox", "ok"}));
  }
  DialogueScript script;
  EXPECT_EQ(DialogueScript::Parse("line Fox early\n", "Dialogue/Bad.dialogue", script), 1);
  EXPECT_TRUE(log.Contains("a statement before the first node"));
  // The project is the file's name without folder and extension, and it is set even when a
  // statement was refused.
  EXPECT_EQ(script.project, "Bad");
}

TEST(VariableStorageTest, OneKindPerNameAndTextReadAsNumberOrCondition) {
  VariableStorage s;
  s.SetValue("$a", 3.0f);
  s.SetValue("$a", std::string("4.5"));  // a value marker's text replaces the number
  float number = 0;
  // TryGetValue asks for a stored number and finds a text, while TryGetNumber reads that text, so
  // "4.5" gives 4.5.
  EXPECT_FALSE(s.TryGetValue("$a", number));
  EXPECT_TRUE(s.TryGetNumber("$a", number));
  EXPECT_EQ(number, 4.5f);
  EXPECT_TRUE(s.floats().empty());
  struct Case {
    const char* text;
    bool isTrue;
    bool isNumber;
  };
  // The words true and false are conditions but not numbers. "-2" is true because it is not zero,
  // and "1e999" is too large for a float, so it counts as neither a number nor true.
  const Case cases[] = {{"true", true, false}, {"false", false, false}, {"0", false, true},
                        {"-2", true, true},    {"", false, false},      {"1e999", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    s.SetValue("$t", std::string(c.text));
    EXPECT_EQ(s.IsTrue("$t"), c.isTrue);
    EXPECT_EQ(s.TryGetNumber("$t", number), c.isNumber);
  }
  EXPECT_FALSE(s.IsTrue("$unknown"));
  s.SetValue("$n", std::numeric_limits<float>::infinity());
  EXPECT_EQ(s.AsText("$n"), "0") << "a number that is not finite is stored as 0";
}

}  // namespace
}  // namespace engine
