#pragma once
// GameFlowController: the game-flow state machine the level manager holds, which moves the game
// from screen to screen and level to level. Interim: it knows the default flow by name and logs
// the flow it is asked to start; the flows and their states come with the game flow.

#include <string>

#include "engine/assets/asset.h"

namespace engine {
template <class C>
class Fields;
}

class GameFlowController : public engine::Asset {
  PF_OBJECT(GameFlowController, engine::Asset)

 public:
  const std::string& GetDefaultGameFlowPath() const { return m_DefaultGameFlow; }
  void StartGameFlow(const std::string& path);

  static void DeclareFields(engine::Fields<GameFlowController>& f);

 private:
  std::string m_DefaultGameFlow;
};
