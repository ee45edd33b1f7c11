#pragma once
// MidArtController: a picture in a level made of pieces. After each map rebuild every piece that
// has a condition is re-evaluated in order: a handle-offset watcher in place, conditions on other
// pieces being shown (condition names are piece names), or both; pieces with neither change only
// by name from scene events. When every required piece is shown at once the mid-art completes on
// the next frame: its pieces stay shown for good. Its state (complete, and each piece shown) is
// saved with the level through its object's SaveableObject; a restored complete mid-art shows
// every piece at once and says so a frame later (`onCompletionLoad`).

#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/core/save_yaml.h"
#include "game/core/saveable_object.h"
#include "game/fading/render_fading.h"
#include "game/story/bool_condition.h"

namespace engine {
template <class C>
class Fields;
}
class PaperHandleOffsetEvents;

class MidArtController : public engine::Component, public ISaveableComponent {
  PF_OBJECT(MidArtController, engine::Component)

 public:
  static constexpr const char* kStateTypeName = "Project.MidArtController+MidArtControllerState";

  struct MidArtPiece {
    std::string m_Name;
    bool m_RequiredFold = true;
    engine::Ref<PaperHandleOffsetEvents> m_OffsetEvent;
    std::vector<ComplexCondition> m_ConditionSets;
    std::vector<engine::Ref<RenderFading>> m_Faders;
    engine::SceneEvent onActivate, onDeactivate;
    bool m_Active = false;
    bool m_Completed = false;

    const std::string& name() const { return m_Name; }
    bool isActive() const { return m_Active; }
    void SetActive(bool active, bool snap);
    void SetActiveState(bool active, bool snap);
    void SetVisualsActive(bool active, bool snap);
    void SetCompletedState(bool snap);
    bool CheckActiveCondition(const std::vector<MidArtPiece>& pieces);
    void UpdateState(const std::vector<MidArtPiece>& pieces, bool snap);
    static void DeclareFields(engine::Fields<MidArtPiece>& f);
  };
  // A piece's saved flag, written as true or false (a list of plain bools has no element to read into).
  struct PieceActive {
    bool value = false;
    bool operator==(const PieceActive&) const = default;
  };
  struct MidArtControllerState {
    bool Completed = false;
    std::vector<PieceActive> pieceActives;
    bool operator==(const MidArtControllerState&) const = default;
    template <class V>
    void Visit(V& v) {
      v("Completed", Completed);
      v("pieceActives", pieceActives);
    }
  };

  engine::Event<> onMidArtComplete;
  engine::SceneEvent onCorrectFold, onCompletion, onCompleteState, onCompletionLoad;

  bool midArtCompleted() const { return m_Completed; }
  std::vector<MidArtPiece>& pieces() { return m_MidArtPieces; }

  void SetPieceActive(const std::string& name) { SetPieceState(name, true, false); }
  void SetPieceInactive(const std::string& name) { SetPieceState(name, false, false); }
  void SetPieceState(const std::string& name, bool active, bool snap);
  void CompleteMidArt();
  void CompleteMidArtSnap();
  void FoldCheck();

  YAMLObject CaptureState() override;
  void RestoreState(const YAMLObject& state) override;
  MidArtControllerState CaptureMidArtState() const;
  void RestoreMidArtState(const MidArtControllerState& state);

  static void DeclareFields(engine::Fields<MidArtController>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<MidArtPiece> m_MidArtPieces;
  bool m_Completed = false;
  engine::Subscriptions m_Subscriptions{this};
};

namespace SaveYaml {
template <>
struct Codec<MidArtController::PieceActive> {
  static YAML::Node Write(const MidArtController::PieceActive& v, Writer& w) { return Codec<bool>::Write(v.value, w); }
  static bool Read(const YAML::Node& n, MidArtController::PieceActive& v, Reader& r, const std::string& p) {
    return Codec<bool>::Read(n, v.value, r, p);
  }
};
}  // namespace SaveYaml
