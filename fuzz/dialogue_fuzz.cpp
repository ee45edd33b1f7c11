// A dialogue script, read and then played from each of its nodes with a view that finishes every
// line at once and chooses the first option, commands bound as the game binds them.
#include <string>
#include <vector>

#include "engine/dialogue/dialogue_runner.h"
#include "fuzz/fuzz_support.h"

namespace {

class FirstChoiceView : public engine::DialogueViewBase {
 public:
  int lines = 0;
  void RunLine(const engine::LocalizedLine&, std::function<void()> done) override {
    ++lines;
    done();
  }
  void RunOptions(const std::vector<engine::DialogueOption>& options, std::function<void(int)> select) override {
    select(options.empty() ? 0 : int(options.size()) - 1);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::DialogueScript script;
  engine::DialogueScript::Parse(text, "Dialogue/Fuzz.dialogue", script);
  std::vector<std::string> nodes;
  for (const engine::DialogueNode& node : script.nodes) nodes.push_back(node.name);
  {
    engine::DialogueRunner runner;
    FirstChoiceView view;
    runner.AddScript(std::move(script));
    runner.AddDialogueView(&view);
    runner.AddCommandHandler("event", 1, [](const std::vector<std::string>&) {});
    // A command that restarts the dialogue while it runs.
    runner.AddCommandHandler("restart", 1, [&runner](const std::vector<std::string>& a) {
      if (!a.empty()) runner.StartDialogue(a[0]);
    });
    for (const std::string& node : nodes) {
      runner.StartDialogue(node);
      runner.Stop();
    }
    runner.StartDialogue("Start");
  }
  fuzz::Reset();
  return 0;
}
