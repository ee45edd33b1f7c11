/*
 * Runs a dialogue as a loop: StartDialogue enters a node, and Continue calls Step until a line
 * waits for its views, options wait for a choice, or Finish ends the run. Views answer through
 * callbacks, which lead back to Continue directly or through SelectOption. m_Generation rises at
 * each start, line shown, offer of options, choice and finish, so a callback or loop that kept an
 * older value knows it is stale. Event handlers, views and commands may stop the dialogue from
 * inside a call, so state is checked again after many of them.
 */
#include "engine/dialogue/dialogue_runner.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/localization/localization_service.h"

namespace engine {

PF_DEFINE_TYPE(LineProvider, "Engine.LineProvider", Object)
PF_DEFINE_TYPE(DialogueRunner, "Engine.DialogueRunner", Object)

void DialogueRunner::AddScript(DialogueScript script) { m_Scripts.push_back(std::move(script)); }

bool DialogueRunner::LoadScript(const std::string& relativePath) {
  DialogueScript script;
  if (!DialogueScript::Load(relativePath, script)) return false;
  AddScript(std::move(script));
  return true;
}

// Scripts are searched in the order they were added, so the first wins when two hold a node of the
// same name. `out` is untouched when none does.
bool DialogueRunner::FindNode(std::string_view name, Position& out) const {
  for (const DialogueScript& script : m_Scripts)
    if (const DialogueNode* node = script.FindNode(name)) {
      out = {&script, node, 0};
      return true;
    }
  return false;
}

bool DialogueRunner::NodeExists(std::string_view node) const {
  Position at;
  return FindNode(node, at);
}

const std::string& DialogueRunner::projectName() const {
  static const std::string kNone;
  return m_Scripts.empty() ? kNone : m_Scripts.front().project;
}

// Names the file and node from the current position, which Finish clears, so report a problem
// before calling Finish.
void DialogueRunner::Problem(std::string_view message) const {
  Log::Error("Dialogue {0}, node {1}: {2}", m_At.script ? m_At.script->file : std::string("(none)"), m_CurrentNode,
             message);
}

void DialogueRunner::StartDialogue(const std::string& node) {
  // The running dialogue ends even when the new node turns out not to exist.
  Stop();
  Position at;
  if (!FindNode(node, at)) {
    std::string files;
    for (const DialogueScript& script : m_Scripts) files += (files.empty() ? "" : ", ") + script.file;
    Log::Error("Dialogue {0}: there is no node '{1}'; no dialogue starts", files.empty() ? "(no script)" : files, node);
    return;
  }
  m_IsRunning = true;
  ++m_Generation;
  onDialogueStart.Raise();
  for (DialogueViewBase* view : std::vector<DialogueViewBase*>(m_Views)) view->DialogueStarted();
  // A start handler or a view may have stopped the dialogue already; entering the node would leave
  // a current node with nothing running.
  if (!m_IsRunning) return;
  EnterNode(at);
  Continue();
}

// The old node is reported complete while m_CurrentNode still names it. On the first node of a
// dialogue the name is empty, so only the start is raised.
void DialogueRunner::EnterNode(const Position& at) {
  if (!m_CurrentNode.empty()) onNodeComplete.Raise(m_CurrentNode);
  m_At = at;
  m_CurrentNode = at.node->name;
  onNodeStart.Raise(m_CurrentNode);
}

void DialogueRunner::Stop() {
  if (!m_IsRunning) return;
  Finish();
}

// State is cleared before any event is raised, so a handler that starts another dialogue finds
// none running and its new state is not wiped here. The node name is copied first because the
// events need it after the clearing. It is empty when the dialogue was stopped before its first
// node, and then no node is reported complete.
void DialogueRunner::Finish() {
  const std::string node = m_CurrentNode;
  m_IsRunning = false;
  m_WaitingForOption = false;
  m_PendingViews = 0;
  m_Options.clear();
  ++m_Generation;
  m_At = {};
  m_CurrentNode.clear();
  if (!node.empty()) onNodeComplete.Raise(node);
  for (DialogueViewBase* view : std::vector<DialogueViewBase*>(m_Views)) view->DialogueComplete();
  onDialogueComplete.Raise();
}

void DialogueRunner::Continue() {
  if (m_InContinue) return;  // a view that finished at once: the loop below goes on
  m_InContinue = true;
  int steps = 0;
  while (m_IsRunning && m_PendingViews == 0 && !m_WaitingForOption) {
    // Counts the steps of this one call. Two nodes that jump to each other never wait, and without
    // the limit the caller would hang. Lines whose views finish at once count too.
    if (++steps > kMaxStepsWithoutWaiting) {
      Problem("the script runs on without a line to show (a loop of jumps?); the dialogue ends");
      Finish();
      break;
    }
    Step();
  }
  m_InContinue = false;
}

bool DialogueRunner::Passes(const DialogueCondition& condition) const {
  using Op = DialogueCondition::Op;
  switch (condition.op) {
    case Op::None: return true;
    case Op::Truthy: return m_Variables.IsTrue(condition.variable);
    case Op::Falsy: return !m_Variables.IsTrue(condition.variable);
    default: break;
  }
  // A variable never set reads as 0 against a number and as empty against a text.
  float left = 0, right = 0;
  // Both sides must be numbers to compare as such. With value "5" and a variable never set, right
  // is 5 and left stays 0, so Less passes and GreaterEqual fails.
  const bool numbers =
      ParseDialogueNumber(condition.value, right) &&
      (!m_Variables.Contains(condition.variable) || m_Variables.TryGetNumber(condition.variable, left));
  if (numbers) {
    switch (condition.op) {
      case Op::Equal: return left == right;
      case Op::NotEqual: return left != right;
      case Op::Less: return left < right;
      case Op::LessEqual: return left <= right;
      case Op::Greater: return left > right;
      case Op::GreaterEqual: return left >= right;
      default: return false;
    }
  }
  const std::string text = m_Variables.AsText(condition.variable);
  switch (condition.op) {
    case Op::Equal: return text == condition.value;
    case Op::NotEqual: return text != condition.value;
    // Text has no order here, so a less or greater test on it is reported and fails.
    default:
      Problem("'" + condition.variable + "' is compared as a number but holds '" + text + "'; the condition fails");
      return false;
  }
}

// Builds the translation key from project and text id: "Main" and "12" give "Dialogue/Main:12".
// Without a translation the key, id and name are still filled in, and the text is not set.
LocalizedLine DialogueRunner::MakeLine(const std::string& character, const std::string& textId) const {
  LocalizedLine line;
  line.characterName = character;
  line.textId = textId;
  line.project = m_At.script ? m_At.script->project : std::string();
  line.term = "Dialogue/" + line.project + ":" + textId;
  std::string text;
  const std::string_view language = lineProvider ? std::string_view(lineProvider->textLanguageCode) : "";
  if (LocalizationService::TryGetTranslation(line.term, text, language)) {
    // The name travels in characterName, so it is cut from the text: for "Ann", "Ann: Hello"
    // becomes "Hello". Options pass no character and keep their text whole.
    const std::string prefix = character + ": ";
    if (!character.empty() && text.compare(0, prefix.size(), prefix) == 0) text.erase(0, prefix.size());
    line.text = std::move(text);
  }
  return line;
}

void DialogueRunner::RunCommand(const DialogueStatement& statement) {
  const std::string& name = statement.words[0];
  const std::vector<std::string> arguments(statement.words.begin() + 1, statement.words.end());
  // Handlers may bind and unbind while they run: call the ones bound now, by token.
  std::vector<uint64_t> tokens;
  for (const Handler& h : m_Handlers)
    if (h.name == name && (!h.hasOwner || h.owner)) tokens.push_back(h.token);
  if (tokens.empty()) {
    Problem("the command '" + name + "' is bound to nothing; it is skipped");
    return;
  }
  const uint64_t generation = m_Generation;
  for (uint64_t token : tokens) {
    // Looked up again for each call, since an earlier handler may have unbound this one or changed
    // the list.
    auto it = std::find_if(m_Handlers.begin(), m_Handlers.end(), [&](const Handler& h) { return h.token == token; });
    if (it == m_Handlers.end()) continue;
    // A negative maximum means no limit.
    if (it->maxArguments >= 0 && int(arguments.size()) > it->maxArguments) {
      Problem(Format("the command '{0}' takes at most {1} argument(s), {2} given; it is skipped", name,
                     it->maxArguments, arguments.size()));
      return;
    }
    // Called through a copy, so a handler that unbinds itself does not destroy the function being
    // run.
    const CommandHandler handler = it->handler;
    handler(arguments);
    if (generation != m_Generation) return;  // the command ended or restarted the dialogue
  }
}

void DialogueRunner::Step() {
  using Kind = DialogueStatement::Kind;
  const std::vector<DialogueStatement>& statements = m_At.node->statements;
  // The end of a node ends the dialogue; there is no falling through to another node.
  if (m_At.next >= statements.size()) {
    Finish();
    return;
  }
  // Moves on before running the statement, so a jump can replace the position and a wait resumes
  // at the next statement.
  const DialogueStatement& statement = statements[m_At.next++];
  if (statement.kind != Kind::Option && !Passes(statement.condition)) return;
  switch (statement.kind) {
    case Kind::Line: {
      const LocalizedLine line = MakeLine(statement.words[0], statement.words[1]);
      // With no views nothing is pending, so the loop passes over the line.
      if (m_Views.empty()) return;
      const uint64_t generation = ++m_Generation;
      const std::vector<DialogueViewBase*> views = m_Views;
      // The full count is set before any view runs. With three views, one that finishes inside
      // RunLine lowers it from 3 to 2 and the line still waits; counting up view by view would
      // reach 0 too early.
      m_PendingViews = int(views.size());
      for (DialogueViewBase* view : views) {
        auto done = [this, generation, called = false]() mutable {
          if (called || generation != m_Generation) return;
          called = true;
          if (--m_PendingViews == 0) Continue();
        };
        view->RunLine(line, done);
        if (generation != m_Generation) break;  // a view ended or restarted the dialogue
      }
      return;
    }
    case Kind::Option: {
      // The run of options from here is offered together.
      m_Options.clear();
      // Steps back onto the option just taken. For options at 4, 5 and 6, next goes from 5 to 4
      // and ends at 7.
      --m_At.next;
      while (m_At.next < statements.size() && statements[m_At.next].kind == Kind::Option) {
        const DialogueStatement& option = statements[m_At.next++];
        if (!Passes(option.condition)) continue;
        // The index counts only the options that pass: if the one at 5 fails, those at 4 and 6 get
        // 0 and 1, matching their places in m_Options.
        m_Options.push_back({MakeLine({}, option.words[0]), option.words[1], int(m_Options.size())});
      }
      if (m_Options.empty()) return;
      // Set before the views are called, because a view may choose from inside RunOptions.
      m_WaitingForOption = true;
      const uint64_t generation = ++m_Generation;
      for (DialogueViewBase* view : std::vector<DialogueViewBase*>(m_Views)) {
        view->RunOptions(m_Options, [this, generation](int index) {
          if (generation == m_Generation) SelectOption(index);
        });
        if (generation != m_Generation) break;  // chosen, or the dialogue ended
      }
      return;
    }
    case Kind::Jump: {
      Position at;
      if (!FindNode(statement.words[0], at)) {
        Problem("there is no node '" + statement.words[0] + "' to jump to; the dialogue ends");
        Finish();
        return;
      }
      EnterNode(at);
      return;
    }
    case Kind::Set: {
      const std::string& value = statement.words[1];
      float number = 0;
      // The type is picked from the text: exactly "true" or "false" is a boolean, then a number is
      // tried, and the rest is stored as text.
      if (value == "true" || value == "false")
        m_Variables.SetValue(statement.words[0], value == "true");
      else if (ParseDialogueNumber(value, number))
        m_Variables.SetValue(statement.words[0], number);
      else
        m_Variables.SetValue(statement.words[0], value);
      return;
    }
    case Kind::Command: RunCommand(statement); return;
    case Kind::Stop: Finish(); return;
  }
}

void DialogueRunner::SelectOption(int index) {
  if (!m_WaitingForOption) {
    Log::Warning("Dialogue: an option was chosen while none is offered; ignored");
    return;
  }
  // A bad index leaves the options on offer, so a valid choice can still follow.
  if (index < 0 || index >= int(m_Options.size())) {
    Problem(Format("option {0} was chosen of {1} offered; ignored", index, m_Options.size()));
    return;
  }
  // Copied because the list is cleared before the node is looked up.
  const std::string destination = m_Options[size_t(index)].destinationNode;
  m_WaitingForOption = false;
  m_Options.clear();
  // Makes the callbacks given to the other views stale, so the first choice wins.
  ++m_Generation;
  Position at;
  if (!FindNode(destination, at)) {
    Problem("there is no node '" + destination + "' for the chosen option; the dialogue ends");
    Finish();
    return;
  }
  EnterNode(at);
  Continue();
}

void DialogueRunner::AddDialogueView(DialogueViewBase* view) {
  // A view listed twice would be shown each line twice and have to finish it twice.
  if (view && std::find(m_Views.begin(), m_Views.end(), view) == m_Views.end()) m_Views.push_back(view);
}

void DialogueRunner::RemoveDialogueView(DialogueViewBase* view) {
  m_Views.erase(std::remove(m_Views.begin(), m_Views.end(), view), m_Views.end());
}

// Returns the token that RemoveCommandHandler takes, or 0 when the handler is empty. Whether an
// owner was given is stored apart, because the Ref of a destroyed owner reads null just like one
// never set; RunCommand uses both to leave out handlers whose owner is gone.
uint64_t DialogueRunner::AddCommandHandler(const std::string& name, int maxArguments, CommandHandler handler,
                                           const Object* owner) {
  if (!handler) return 0;
  m_Handlers.push_back({++m_LastToken, name, maxArguments, std::move(handler), Ref<Object>(const_cast<Object*>(owner)),
                        owner != nullptr});
  return m_LastToken;
}

void DialogueRunner::RemoveCommandHandler(uint64_t token) {
  m_Handlers.erase(
      std::remove_if(m_Handlers.begin(), m_Handlers.end(), [&](const Handler& h) { return h.token == token; }),
      m_Handlers.end());
}

}  // namespace engine
