#include "engine/dialogue/dialogue_runner.h"

namespace engine {

PF_DEFINE_TYPE(LineProvider, "Engine.LineProvider", Object)
PF_DEFINE_TYPE(DialogueRunner, "Engine.DialogueRunner", Object)

void DialogueRunner::StartDialogue(const std::string& node) {
  m_CurrentNode = node;
  m_IsRunning = true;
}

void DialogueRunner::Stop() {
  m_IsRunning = false;
  m_CurrentNode.clear();
}

}  // namespace engine
