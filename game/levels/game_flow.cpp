/*
 * Loads and writes flow assets and answers queries on their states by index and checkpoint. A
 * state object's name that resolves to nothing survives both reading and writing, so saving a flow
 * does not drop it.
 */
#include "game/levels/game_flow.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(GameFlow, "Project.GameFlow", engine::Asset)

namespace engine {
// A found name reads as any reference; a name that finds nothing is kept for the state to report.
template <>
struct Codec<FlowStateObject> {
  static bool Read(const YAML::Node& n, FlowStateObject& v, ReadContext& ctx, const std::string& f) {
    // Resetting first keeps a reused value from carrying an old missingName.
    v = FlowStateObject{};
    if (!n || n.IsNull()) return true;
    std::string name;
    int64_t id;
    // A scalar that reads as an integer, such as 12, skips the name lookup and goes straight to
    // the ordinary reference codec.
    if (n.IsScalar() && !ReadScalar(n, id)) {
      name = n.Scalar();
      if (!ctx.resolveAsset || !ctx.resolveAsset(TypeOf<Asset>(), name)) {
        v.missingName = name;
        return true;
      }
    }
    Ref<Asset> ref;
    if (!Codec<Ref<Asset>>::Read(n, ref, ctx, f)) return false;
    v = FlowStateObject(ref);
    return true;
  }
  static YAML::Node Write(const FlowStateObject& v, WriteContext& ctx) {
    // The kept name is written only while no object is set; a resolved reference takes precedence.
    if (!v.Get() && !v.missingName.empty()) return YAML::Node(v.missingName);
    return Codec<Ref<Asset>>::Write(v, ctx);
  }
};
}  // namespace engine

void GameFlow::FlowState::DeclareFields(engine::Fields<FlowState>& f) {
  f.Add("m_Valid", &FlowState::m_Valid)
      .Add("m_Path", &FlowState::m_Path)
      .Add("m_DontRepeat", &FlowState::m_DontRepeat)
      .Add("m_Type", &FlowState::m_Type)
      .Add("m_StateObject", &FlowState::m_StateObject)
      .Add("m_Checkpoint", &FlowState::m_Checkpoint)
      .Add("m_SceneReference", &FlowState::m_SceneReference);
}

void GameFlow::DeclareFields(engine::Fields<GameFlow>& f) { f.Add("m_Flow", &GameFlow::m_Flow); }

GameFlow::FlowState GameFlow::GetFlowState(int index) const {
  // With three states, index 3 gives a default state with m_Valid false. The controller refuses to
  // run it, which is how stepping past the last state reports false.
  if (index < 0 || index >= int(m_Flow.size())) return {};
  return m_Flow[size_t(index)];
}

std::string GameFlow::GetFirstCheckpointName() const {
  // Order alone decides: neither the type nor m_Valid is looked at.
  for (const FlowState& s : m_Flow)
    if (!s.m_Checkpoint.empty()) return s.m_Checkpoint;
  return {};
}

const char* ToString(GameFlow::FlowStateType type) {
  switch (type) {
    case GameFlow::FlowStateType::MenuScene: return "MenuScene";
    case GameFlow::FlowStateType::Cutscene: return "Cutscene";
    case GameFlow::FlowStateType::Gameplay: return "Gameplay";
    case GameFlow::FlowStateType::LoadLastSave: return "LoadLastSave";
    case GameFlow::FlowStateType::NextFlow: return "NextFlow";
  }
  return "Unknown";
}
