#pragma once
// DialogueRunner and LineProvider: the dialogue-scripting runtime as the rest of the game reaches
// it: whether a dialogue is running, and the language of the localised lines. Nodes, variables
// and commands come with the dialogue runtime; until then the runner records what it is told.

#include <string>

#include "engine/base/object.h"
#include "engine/base/type_registry.h"

namespace engine {

// Gives the runner its lines in one text language.
class LineProvider : public Object {
  PF_OBJECT(LineProvider, Object)

 public:
  std::string textLanguageCode = "en";
};

class DialogueRunner : public Object {
  PF_OBJECT(DialogueRunner, Object)

 public:
  Ref<LineProvider> lineProvider;

  bool IsDialogueRunning() const { return m_IsRunning; }
  const std::string& currentNode() const { return m_CurrentNode; }
  void StartDialogue(const std::string& node);
  void Stop();

 private:
  bool m_IsRunning = false;
  std::string m_CurrentNode;
};

}  // namespace engine
