#pragma once
// Power sources: actors that send power along the power lines. While a source is on and its node is
// visible, it looks for an active line edge passing within 0.1 cells of its source point, and power
// runs along it at a fixed speed, one path per end section; at the edge's far end it continues onto
// the closest active edge within 0.1 of that end that none of its paths uses yet, edge after edge.
// After a change of its paper it traces its paths again over the new edges in its late step; after
// each map change it has the controller power the consumer points near the edges it has completely
// powered; its pictures (PowerLineVisuals) follow the tip of the power. - PowerSourceActor:
// switched on and off by authored events, its saved state or other code. - PowerSourcePadActor: a
// pad that is on exactly while a pushable weight stands on it. - PowerSourceWeightActor: a pushable
// weight carrying a source on its object, off while it moves.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/math/mathf.h"
#include "game/actors/game_actor.h"
#include "game/actors/pushable_actor.h"
#include "game/map/map_types.h"
#include "game/puzzles/power_line_graph.h"

namespace engine {
class ParticleSystem;
}
class PaperHandle;
class PowerLineVisuals;
class PowerSourceWeightActor;

class PowerSourceActor : public GameActor {
  PF_OBJECT(PowerSourceActor, GameActor)

 public:
  // Cells per second that power runs along an edge: (2 pi) squared.
  static constexpr float kPowerSpeed = (2 * engine::Mathf::kPi) * (2 * engine::Mathf::kPi);
  // An edge closer than this to a point starts or continues a path there.
  static constexpr float kConnectDistance = 0.1f;

  struct PowerSourceActorData {
    static constexpr const char* kTypeName = "Project.PowerSourceActor+PowerSourceActorData";
    bool isCoveredByFold = false;
    bool powerOn = false;
  };

  PowerSourceActor();
  static void DeclareFields(engine::Fields<PowerSourceActor>& f);

  engine::SceneEvent onActivated, onDeactivated;
  std::string m_OnSfx = "Cathedral/PowerNode/On";

  bool powerOn() const { return m_PowerOn; }
  bool isPoweredOn() const { return m_PowerOn && m_IsVisible; }
  bool isVisible() const { return m_IsVisible; }
  VisualMapPosition powerSourcePosition() const;
  // The source point on the paper's gameplay plane, at the cell centre.
  engine::Vector2 SourceCentre() const;
  const std::vector<PowerLineEndSection>& activeEndSections() const { return m_ActiveEndSections; }
  const PowerLineFolds& intersectingFolds() const { return m_IntersectingFolds; }
  PowerLineVisuals* lineVisuals() const;
  void SetLineVisuals(PowerLineVisuals* visuals);
  void SetPowerSourceOffset(engine::Vector2 offset) { m_PowerSourceOffset = offset; }
  void SetWeight(PowerSourceWeightActor* weight);

  void SetPower(bool value);
  void SetPathDirty() { m_PathDirty = true; }
  // False while off or hidden; else appends every path's completed edges, and its current edge
  // once completed.
  bool GetEdges(std::vector<PowerLineEdgeInfo>& edges) const;

  // The path machinery, once per frame after the map's late update.
  void UpdatePaths();
  void SnapUpdatePaths();
  void SearchForNewEnds();
  bool FindStartEndSections(engine::Vector2 position, PowerLineEndSection* section);
  struct ClosestEdge {
    bool found = false;
    int index = -1;
    float distance = 0;
    PowerLineNodeInfo startNode;
  };
  // The closest edge of the list that no path of the source uses and whose fold is usable.
  ClosestEdge FindClosestLineSegmentIndex(engine::Vector2 position, const std::vector<PowerLineEdgeInfo>& edges) const;
  // The same among the shared active edges, for the edges closer than the connect distance.
  ClosestEdge FindConnectableEdge(engine::Vector2 position) const;
  void UpdatePowerParticles(bool on);

  bool IsNodeVisible() const override;
  void OnChangeActiveSection() override;
  void OnActivateBySection() override;
  void OnPaperChange(PaperSheet* sheet, int paperPointIndex) override;
  void OnEarlyMapChanged() override;
  void ValidateCoveredByFold() override;
  bool ShouldSerialize() const override { return m_PowerChanged; }
  bool CaptureState(SaveRecords::ActorState& state) const override;
  void RestoreState(const SaveRecords::ActorState& state) override;
  virtual void OnLateMapChanged();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  // The late map change of every source: a dirty path is traced again, and the nodes along the
  // path are powered.
  void BaseLateMapChanged();
  void SetPowerOnAtStart(bool on) { m_PowerOn = on; }

 private:
  friend struct TestAccess;
  void ShowBackLine();
  void OnPaperHandleBeginDrag(PaperSheet* sheet, PaperHandle* handle);
  void OnPaperHandleEndDrag(PaperSheet* sheet, PaperHandle* handle);
  bool FoldsOnSheet(const PaperSheet* sheet) const;
  bool UsesEdge(const PowerLineEdgeInfo& edge) const;
  // Whether the edge beats the best so far (and may be taken): then it becomes the best.
  bool ConsiderEdge(const PowerLineEdgeInfo& edge, int index, engine::Vector2 position, ClosestEdge& best) const;
  // A set of bits over the completed edges of the paths: a clear bit says an edge is in none.
  void NoteUsedEdge(const PowerLineEdgeInfo& edge);
  void RebuildUsedEdges();
  void Extend(bool reached);
  void Redraw();

  bool m_PowerOn = true;
  engine::Ref<PowerLineVisuals> m_LineVisuals;
  engine::Vector2 m_PowerSourceOffset;
  engine::Ref<engine::ParticleSystem> m_Particles;
  PowerLineFolds m_IntersectingFolds;
  std::vector<PowerLineEndSection> m_ActiveEndSections;
  std::array<uint64_t, 64> m_UsedEdgeBits{};
  bool m_PowerChanged = false;
  bool m_PaperChanged = false;
  bool m_PaperMoved = false;
  bool m_PathDirty = false;
  bool m_NewPathsFlag = false;
  bool m_IsVisible = false;
  bool m_UnderGrabbingFold = false;
  engine::Ref<PowerSourceWeightActor> m_PushableWeightActor;

  // The late map change, the paper's handle drags and the late frame step, heard while enabled.
  engine::Subscriptions m_Subscriptions{this};
};

class PowerSourcePadActor : public PowerSourceActor {
  PF_OBJECT(PowerSourcePadActor, PowerSourceActor)

 public:
  PowerSourcePadActor();
  static void DeclareFields(engine::Fields<PowerSourcePadActor>& f);

  engine::SceneEvent OnActivate, OnDeactivate, OnPressed, OnReleased;
  std::string m_DownSfx = "Cathedral/PowerPadDown";
  std::string m_UpSfx = "Cathedral/PowerPadUp";
  // The pad's own sound when a weight arrives (the source's m_OnSfx stays the node's).
  std::string m_PadOnSfx = "Cathedral/PowerPadOn";
  std::string m_OffSfx = "Cathedral/PowerPadOff";

  bool active() const { return m_Active; }
  bool pressed() const { return m_Pressed; }
  void OnLateMapChanged() override;

 private:
  bool m_Active = false;
  bool m_Pressed = false;
};

class PowerSourceWeightActor : public PushableWeightActor {
  PF_OBJECT(PowerSourceWeightActor, PushableWeightActor)

 public:
  PowerSourceActor* powerSourceActor() const { return m_PowerSourceActor.Get(); }
  // The weight's node plus the offset, always on the front.
  VisualMapPosition GetPowerSourcePosition(engine::Vector2 offset) const;

  void OnTransactionStarted(ActorTransaction& transaction) override;
  void OnTransactionCanceled(ActorTransaction& transaction) override;
  void OnTransactionCompleted(ActorTransaction& transaction) override;
  void OnTransactionIssued(ActorTransaction& transaction) override;

 protected:
  void Awake() override;

 private:
  void Switch(bool on);
  engine::Ref<PowerSourceActor> m_PowerSourceActor;
};
