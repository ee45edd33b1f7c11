#pragma once
// DialogueRunner: plays the nodes of its dialogue scripts. It delivers each line, and each set of
// options, to every registered view, waits until every view has finished with it, stores the
// variables the scripts set, and calls the C++ handlers bound to a command's name. A problem (an
// unknown node, a command bound to nothing, a command given the wrong arguments) is logged with
// the file and node; the dialogue then goes on, or ends cleanly where it cannot.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/object.h"
#include "engine/base/type_registry.h"
#include "engine/dialogue/dialogue_script.h"
#include "engine/dialogue/variable_storage.h"

namespace engine {

// Gives the runner its lines in one text language.
class LineProvider : public Object {
  PF_OBJECT(LineProvider, Object)

 public:
  std::string textLanguageCode = "en";
};

// A line as the views receive it.
struct LocalizedLine {
  std::string characterName;
  std::string textId;  // as the script writes it
  std::string term;  // "Dialogue/<project>:<textId>"
  std::string project;
  // The localised text without a leading "<character>: "; empty when the term has no text.
  std::string text;
};

struct DialogueOption {
  LocalizedLine line;
  std::string destinationNode;
  int index = 0;  // what the view hands back to choose it
};

// What shows lines and options. A view calls `onFinished` once it is done with a line (at once
// when the line is not for it) and `onSelected` with the chosen option's index.
class DialogueViewBase {
 public:
  virtual ~DialogueViewBase() = default;
  virtual void DialogueStarted() {}
  virtual void RunLine(const LocalizedLine& line, std::function<void()> onFinished) = 0;
  virtual void RunOptions(const std::vector<DialogueOption>& options, std::function<void(int)> onSelected) {
    (void)options;
    (void)onSelected;
  }
  virtual void DialogueComplete() {}
};

class DialogueRunner : public Object {
  PF_OBJECT(DialogueRunner, Object)

 public:
  using CommandHandler = std::function<void(const std::vector<std::string>& arguments)>;

  Ref<LineProvider> lineProvider;

  // The scripts whose nodes this runner plays; a node name found in two scripts plays the first.
  void AddScript(DialogueScript script);
  bool LoadScript(const std::string& relativePath);
  const std::vector<DialogueScript>& scripts() const { return m_Scripts; }
  bool NodeExists(std::string_view node) const;
  // The project of the first script: the name the views build line terms from.
  const std::string& projectName() const;

  bool IsDialogueRunning() const { return m_IsRunning; }
  const std::string& currentNode() const { return m_CurrentNode; }
  // Starts at `node` (a running dialogue is stopped first). An unknown node is logged and nothing
  // starts.
  void StartDialogue(const std::string& node);
  // Ends the running dialogue (raising its completion); nothing when none runs.
  void Stop();
  // Chooses an option of the offered set (what a view's `onSelected` calls); an index that was not
  // offered is logged and ignored.
  void SelectOption(int index);
  bool isWaitingForOption() const { return m_WaitingForOption; }

  void AddDialogueView(DialogueViewBase* view);
  void RemoveDialogueView(DialogueViewBase* view);
  const std::vector<DialogueViewBase*>& dialogueViews() const { return m_Views; }

  // Binds `handler` to the command `name`; every handler bound to a name is called, in binding
  // order. `maxArguments` below 0 takes any number. The handler is dropped once `owner` is
  // destroyed. Returns the token RemoveCommandHandler takes.
  uint64_t AddCommandHandler(const std::string& name, int maxArguments, CommandHandler handler,
                             const Object* owner = nullptr);
  void RemoveCommandHandler(uint64_t token);

  VariableStorage& variableStorage() { return m_Variables; }
  const VariableStorage& variableStorage() const { return m_Variables; }

  Event<> onDialogueStart;
  Event<> onDialogueComplete;
  Event<const std::string&> onNodeStart;
  Event<const std::string&> onNodeComplete;

  // Statements run without waiting for a view before the runner decides the script loops.
  static constexpr int kMaxStepsWithoutWaiting = 10000;

 private:
  struct Handler {
    uint64_t token;
    std::string name;
    int maxArguments;
    CommandHandler handler;
    Ref<Object> owner;
    bool hasOwner;
  };

  struct Position {
    const DialogueScript* script = nullptr;
    const DialogueNode* node = nullptr;
    size_t next = 0;
  };

  bool FindNode(std::string_view name, Position& out) const;
  void EnterNode(const Position& at);
  void Continue();
  void Step();
  bool Passes(const DialogueCondition& condition) const;
  LocalizedLine MakeLine(const std::string& character, const std::string& textId) const;
  void RunCommand(const DialogueStatement& statement);
  void Problem(std::string_view message) const;
  void Finish();

  std::vector<DialogueScript> m_Scripts;
  std::vector<DialogueViewBase*> m_Views;
  std::vector<Handler> m_Handlers;
  uint64_t m_LastToken = 0;
  VariableStorage m_Variables;

  bool m_IsRunning = false;
  std::string m_CurrentNode;
  Position m_At;
  uint64_t m_Generation = 0;  // callbacks of an older line or dialogue are ignored
  int m_PendingViews = 0;
  bool m_InContinue = false;
  bool m_WaitingForOption = false;
  std::vector<DialogueOption> m_Options;
};

}  // namespace engine
