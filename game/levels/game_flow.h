#pragma once
// GameFlow: a data asset holding an ordered list of flow states, each one step of the game: show a
// menu scene, play a cutscene level, play a gameplay level at a checkpoint, load the last save, or
// go on to another flow. The asset's name is its path, by which flows are found and saved. A
// gameplay or cutscene state whose level is not among the level manager's levels is skipped with
// one warning naming it, and the flow goes on with the next state.
//
// The shipped flows (data/GameFlows): a run without `--level` plays DefaultGameFlow (the title
// screen once per run, the title with its menu, then GameFlow_Village). Each world has its flow,
// GameFlow_<World>: its level, then the next world's flow in `LevelEnum` order; the endgame's ends
// with the end-of-game credits (Scenes/Menus/Credits) and the title again. A new game starts
// GameFlow_Village (the controller's new-save flow), the world select starts a world's flow at the
// checkpoint it picks, and a slot saves the flow of the level being played, so Continue starts that
// flow and the level comes back as the slot left it.

#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "game/levels/scene_reference.h"

namespace engine {
template <class C>
class Fields;
}

// What a flow state runs: a level or a flow, by asset name. A name that finds no asset (a level not
// authored yet) is kept rather than failing the whole flow, so the state can say what it misses
// when it comes to run.
struct FlowStateObject : engine::Ref<engine::Asset> {
  using engine::Ref<engine::Asset>::Ref;
  FlowStateObject(const engine::Ref<engine::Asset>& ref) : engine::Ref<engine::Asset>(ref) {}
  // The name as authored, when it found no asset; empty otherwise.
  std::string missingName;
};

class GameFlow : public engine::Asset {
  PF_OBJECT(GameFlow, engine::Asset)

 public:
  enum class FlowStateType : int32_t { MenuScene = 0, Cutscene = 1, Gameplay = 2, LoadLastSave = 3, NextFlow = 4 };

  // One step; copied by value. A state that is not valid is never run.
  struct FlowState {
    bool m_Valid = false;
    std::string m_Path;
    bool m_DontRepeat = false;
    FlowStateType m_Type = FlowStateType::MenuScene;
    // The cutscene level, the gameplay level or the next flow, by type; not read for the others.
    FlowStateObject m_StateObject;
    std::string m_Checkpoint;
    std::string m_SceneReference;

    bool valid() const { return m_Valid; }
    const std::string& path() const { return m_Path; }
    bool dontRepeat() const { return m_DontRepeat; }
    FlowStateType type() const { return m_Type; }
    engine::Asset* stateObject() const { return m_StateObject.Get(); }
    // The authored name of a state object that was not found, else empty.
    const std::string& missingStateObject() const { return m_StateObject.missingName; }
    const std::string& checkpoint() const { return m_Checkpoint; }
    SceneReference sceneReference() const { return SceneReference(m_SceneReference); }

    static void DeclareFields(engine::Fields<FlowState>& f);
  };

  // A copy of state `index`; a zeroed, invalid state for -1 or an index past the end.
  FlowState GetFlowState(int index) const;
  // The checkpoint of the first state that names one; empty when none does.
  std::string GetFirstCheckpointName() const;
  int stateCount() const { return int(m_Flow.size()); }
  // For flows built in code (tests, tools): what the asset file would author.
  void SetStates(std::vector<FlowState> states) { m_Flow = std::move(states); }

  static void DeclareFields(engine::Fields<GameFlow>& f);

 private:
  // A new flow has one zeroed state.
  std::vector<FlowState> m_Flow = std::vector<FlowState>(1);
};

const char* ToString(GameFlow::FlowStateType type);
