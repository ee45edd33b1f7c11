/*
 * Sends power outward from a source edge by edge and traces its paths again when the paper
 * changes. Paper, section and drag events mark the path dirty; a late map change in an active
 * section turns that mark into a request, and the next UpdatePaths or SnapUpdatePaths carries out
 * the retrace. UpdatePaths also advances each path by time and lets Extend join a finished one to
 * its next edge, while Redraw hands paths and folds to the visuals. A pad switches its power by
 * what stands on it, and a weight carries its source along, with the power off during a
 * transaction.
 */
#include "game/puzzles/power_source_actor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/puzzles/power_line_controller.h"
#include "game/puzzles/power_line_description.h"
#include "game/puzzles/power_line_visuals.h"

PF_REGISTER_TYPE(PowerSourceActor, "Project.PowerSourceActor", GameActor)
PF_REGISTER_TYPE(PowerSourcePadActor, "Project.PowerSourcePadActor", PowerSourceActor)
PF_DEFINE_TYPE(PowerSourceWeightActor, "Project.PowerSourceWeightActor", PushableWeightActor)

using engine::Vector2;

namespace {

const bool kPowerSourceStateRegistered = StateTypes::RegisterRecord(
    PowerSourceActor::PowerSourceActorData::kTypeName,
    {{"isCoveredByFold", StateField::Kind::Bool, {}}, {"powerOn", StateField::Kind::Bool, {}}});

// The fold index a held drag makes its gameplay fold on the sheet; -1 for none.
int DraggedFold(PaperSheet* sheet, PaperHandle* handle) {
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  return c && handle ? c->GetGameplayFoldIndexWithPointIndex(handle->paperPointIndex()) : -1;
}

}  // namespace

// ---- PowerSourceActor ------------------------------------------------------------------------------

PowerSourceActor::PowerSourceActor() = default;

void PowerSourceActor::DeclareFields(engine::Fields<PowerSourceActor>& f) {
  f.Add("m_PowerOn", &PowerSourceActor::m_PowerOn)
      .Add("m_LineVisuals", &PowerSourceActor::m_LineVisuals)
      .Add("m_PowerSourceOffset", &PowerSourceActor::m_PowerSourceOffset)
      .Add("m_Particles", &PowerSourceActor::m_Particles)
      .Add("onActivated", &PowerSourceActor::onActivated)
      .Add("onDeactivated", &PowerSourceActor::onDeactivated)
      .Add("m_OnSfx", &PowerSourceActor::m_OnSfx)
      .Method("SetPower", &PowerSourceActor::SetPower)
      .Method("SetPathDirty", &PowerSourceActor::SetPathDirty);
}

PowerLineVisuals* PowerSourceActor::lineVisuals() const { return m_LineVisuals.Get(); }
void PowerSourceActor::SetLineVisuals(PowerLineVisuals* visuals) { m_LineVisuals = visuals; }
void PowerSourceActor::SetWeight(PowerSourceWeightActor* weight) { m_PushableWeightActor = weight; }

VisualMapPosition PowerSourceActor::powerSourcePosition() const {
  // A source that rides on a weight takes its place from the weight, which reports the front side
  // whatever the map transform says.
  if (PowerSourceWeightActor* weight = m_PushableWeightActor.Get())
    return weight->GetPowerSourcePosition(m_PowerSourceOffset);
  const MapTransform* t = mapTransform();
  if (!t) return {m_PowerSourceOffset, WorldSide::Front};
  return {Vector2(t->mapPosition().nodePosition) + m_PowerSourceOffset, t->mapPosition().worldSide};
}

Vector2 PowerSourceActor::SourceCentre() const {
  return MapUtils::GetPaperGameplayNodePosition(powerSourcePosition()) + MathUtils::halfDirOne;
}

void PowerSourceActor::OnEnable() {
  GameActor::OnEnable();
  // Outside play the source only sets up its look. In play the paths advance on the global late
  // update, and map and drag events mark them for retracing.
  if (GlobalManagers::isPlaying()) {
    m_Subscriptions.Add(GlobalManagers::mapManager(), &MapManager::onLateMapChanged, [this] { OnLateMapChanged(); });
    PaperManager* paper = GlobalManagers::paperManager();
    m_Subscriptions.Add(paper, &PaperManager::onPaperHandleBeginDrag,
                        [this](PaperSheet* sheet, PaperHandle* handle) { OnPaperHandleBeginDrag(sheet, handle); });
    m_Subscriptions.Add(paper, &PaperManager::onPaperHandleEndDrag,
                        [this](PaperSheet* sheet, PaperHandle* handle) { OnPaperHandleEndDrag(sheet, handle); });
    m_Subscriptions.Add(GlobalManagers::onLateUpdate, [this] { UpdatePaths(); });
  }
  if (PowerLineVisuals* visuals = m_LineVisuals.Get()) visuals->TurnOnOffGround(m_PowerOn);
  UpdatePowerParticles(m_PowerOn);
  ShowBackLine();
}

void PowerSourceActor::OnDisable() {
  GameActor::OnDisable();
  m_Subscriptions.Clear();
}

void PowerSourceActor::SetPower(bool value) {
  // A repeated value ends here, so callers may set the power on every map change without repeating
  // sounds and events.
  if (value == m_PowerOn) return;
  m_PowerChanged = true;
  m_PowerOn = value;
  if (value) {
    ActorUtils::PostSound(m_OnSfx);
    // The first path is searched for before onActivated is raised, and on the way down the paths
    // are dropped before onDeactivated, so listeners meet the new state.
    FindStartEndSections(SourceCentre(), nullptr);
    onActivated.Raise();
  } else {
    m_ActiveEndSections.clear();
    onDeactivated.Raise();
  }
  UpdatePowerParticles(value);
  if (GlobalManagers::WhilePlaying<MapManager>()) SetFootprintDirty();
  if (PowerLineVisuals* visuals = m_LineVisuals.Get()) visuals->TurnOnOffGround(value);
  ShowBackLine();
}

void PowerSourceActor::ShowBackLine() {
  const MapTransform* t = mapTransform();
  if (!m_PowerOn || !t || t->mapPosition().worldSide != WorldSide::Back) return;
  PowerLineDescription* line = PowerLineController::GetPowerLineDescriptionCloseToBack(
      Vector2(t->mapPosition().nodePosition) + m_PowerSourceOffset);
  if (PowerLineVisuals* visuals = m_LineVisuals.Get(); visuals && line) visuals->SetBackNodePowerLineOn(*line);
}

void PowerSourceActor::UpdatePowerParticles(bool on) {
  engine::ParticleSystem* particles = m_Particles.Get();
  if (!particles) return;
  if (on) {
    particles->Play();
    particles->Emit(10);
  } else {
    particles->Stop();
  }
}

bool PowerSourceActor::GetEdges(std::vector<PowerLineEdgeInfo>& edges) const {
  if (!isPoweredOn()) return false;
  for (const PowerLineEndSection& s : m_ActiveEndSections) {
    // Appends to the caller's list without clearing it. The current edge counts once power has
    // reached its end, so a half-run edge is left out.
    edges.insert(edges.end(), s.powerLineEdges.begin(), s.powerLineEdges.end());
    if (s.completed()) edges.push_back(s.edgeInfo);
  }
  return true;
}

namespace {

uint64_t Mix(uint64_t v) {
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdull;
  return v ^ (v >> 33);
}

// The bit of an edge in a source's set of used edges: the same for both orientations, and unlike
// the edge's own hash not blind to a coordinate its two ends share.
size_t UsedBit(const PowerLineEdgeInfo& edge) {
  const uint64_t h = Mix(edge.fromNode.Hash()) + Mix(edge.toNode.Hash()) + (edge.active ? 0 : 1);
  // The shift by 52 keeps the top 12 bits, a value from 0 to 4095, so the set spans 64 words of 64
  // bits.
  return size_t((h * 0x9E3779B97F4A7C15ull) >> 52);
}

}  // namespace

void PowerSourceActor::NoteUsedEdge(const PowerLineEdgeInfo& edge) {
  const size_t bit = UsedBit(edge);
  // Bit 130 lands in word 2 as bit 2. A stale bit merely costs a walk in UsesEdge, but a missing
  // one would let a path reuse an edge.
  m_UsedEdgeBits[bit / 64] |= uint64_t(1) << (bit % 64);
}

void PowerSourceActor::RebuildUsedEdges() {
  // Two edges can share a bit, so one edge's bit cannot be cleared alone; the set is made again
  // from the completed lists.
  m_UsedEdgeBits.fill(0);
  for (const PowerLineEndSection& s : m_ActiveEndSections)
    for (const PowerLineEdgeInfo& e : s.powerLineEdges) NoteUsedEdge(e);
}

bool PowerSourceActor::UsesEdge(const PowerLineEdgeInfo& edge) const {
  for (const PowerLineEndSection& s : m_ActiveEndSections)
    if (!s.tracing && s.edgeInfo == edge) return true;
  // The completed edges: most edges are in no path, and the bits say so at once.
  const size_t bit = UsedBit(edge);
  // A clear bit proves the edge is in no completed list. A set bit may belong to another edge, so
  // the lists decide.
  if (!(m_UsedEdgeBits[bit / 64] & (uint64_t(1) << (bit % 64)))) return false;
  for (const PowerLineEndSection& s : m_ActiveEndSections)
    for (auto it = s.powerLineEdges.rbegin(); it != s.powerLineEdges.rend(); ++it)
      if (*it == edge) return true;
  return false;
}

bool PowerSourceActor::ConsiderEdge(const PowerLineEdgeInfo& e, int index, Vector2 position, ClosestEdge& best) const {
  const Vector2 from = e.fromNode.position(), to = e.toNode.position();
  const Vector2 closest = MathUtils::ClosestPointOnLineSegment(from, to, position);
  // Clearly farther than the best so far: no root needed to say so.
  const float squared = (closest - position).SqrMagnitude();
  // The factor leaves room for rounding: with a best of 0.1 the limit is 0.010001, and borderline
  // edges go on to the exact comparison below.
  if (squared > best.distance * best.distance * 1.0001f) return false;
  // Most edges that pass start or end right at the point: no root to take for those.
  const float d = squared == 0 ? 0.0f : std::sqrt(squared);
  // The closest wins, the first in list order on a tie.
  if (d > best.distance || (d == best.distance && (best.index < 0 || index >= best.index))) return false;
  if (e.foldIndex != -1) {
    // An edge on a flap counts only while its fold still exists and the paper point that makes the
    // fold is not held, so power takes no new edge on a flap being dragged.
    const PaperSheetCollisions* c = e.fromNode.collisions();
    if (!c || size_t(e.foldIndex) >= c->gameplayCollisionFolds->size()) return false;
    const int point = c->GetPointIndexWithGameplayFoldIndex(e.foldIndex);
    if (point >= 0 && c->paperPoints && size_t(point) < c->paperPoints->size() &&
        (*c->paperPoints)[size_t(point)].isBeingHolded)
      return false;
  }
  if (UsesEdge(e)) return false;
  best.found = true;
  best.distance = d;
  best.index = index;
  // t is the projection scaled by the squared length, which puts off the division until the length
  // is known to be above zero. From (0, 0) to (4, 0) with the point at (3, 0), t is 12 of 16, or
  // 0.75, so power starts at the to node. A zero-length edge has t = 0 and starts at its from
  // node.
  const float t = Vector2::Dot(closest - from, to - from);
  const float length = (to - from).SqrMagnitude();
  if (t <= 0)
    best.startNode = e.fromNode;
  else if (t >= length)
    best.startNode = e.toNode;
  else
    best.startNode = t / length < 0.5f ? e.fromNode : e.toNode;
  return true;
}

PowerSourceActor::ClosestEdge PowerSourceActor::FindClosestLineSegmentIndex(
    Vector2 position, const std::vector<PowerLineEdgeInfo>& edges) const {
  ClosestEdge best;
  best.distance = std::numeric_limits<float>::max();
  for (size_t i = 0; i < edges.size(); ++i) ConsiderEdge(edges[i], int(i), position, best);
  return best;
}

PowerSourceActor::ClosestEdge PowerSourceActor::FindConnectableEdge(Vector2 position) const {
  // Only an edge closer than the connect distance can take the power on: the index gives those.
  const std::vector<PowerLineEdgeInfo>& edges = PowerLineController::ActivePowerLineEdgeInfos();
  ClosestEdge best;
  // Doubles as the limit: while best has no index, ConsiderEdge refuses an edge at exactly this
  // distance. Ties go to the lower index, so the result does not hang on the order in which the
  // edges are visited.
  best.distance = kConnectDistance;
  PowerLineController::ForEachEdgeNear(position, kConnectDistance,
                                       [&](size_t i) { ConsiderEdge(edges[i], int(i), position, best); });
  // Takes the limit out again, so a failed search does not look like an edge at the connect
  // distance.
  if (!best.found) best.distance = std::numeric_limits<float>::max();
  return best;
}

// Opens a new path when section is null, otherwise extends the given one. On false nothing has
// changed.
bool PowerSourceActor::FindStartEndSections(Vector2 position, PowerLineEndSection* section) {
  const std::vector<PowerLineEdgeInfo>& edges = PowerLineController::ActivePowerLineEdgeInfos();
  if (edges.empty()) return false;
  const ClosestEdge found = FindConnectableEdge(position);
  if (!found.found || !(found.distance < kConnectDistance)) return false;
  const PowerLineEdgeInfo& edge = edges[size_t(found.index)];
  if (section) {
    // The search passes over every completed edge of every path, this one's included: the edge
    // found is never part of the path already.
    NoteUsedEdge(section->edgeInfo);
    // ConnectToEdge moves the edge just noted into the completed list. Without its bit, UsesEdge
    // would miss it and the path could turn back along it.
    return section->ConnectToEdge(edge, found.startNode);
  }
  // Growing the list can move its sections. The loops in Extend and SearchForNewEnds pass a
  // section and so do not get here, which keeps their references valid.
  m_ActiveEndSections.emplace_back(edge, found.startNode);
  return true;
}

void PowerSourceActor::Extend(bool reached) {
  for (PowerLineEndSection& s : m_ActiveEndSections) {
    // A finished path is tried again when some path arrived or the paper changed. Without this
    // test a path at a dead end would dirty the footprint on every frame.
    if (!s.completed() || !(reached || m_PaperChanged)) continue;
    const Vector2 end = s.endNode.position();
    if (FindStartEndSections(end, &s)) {
      s.MergeIntesrsectingFolds(m_IntersectingFolds);
      return;
    }
    // The path ran to its end: one more map rebuild powers the consumers along it.
    if (GlobalManagers::WhilePlaying<MapManager>()) SetFootprintDirty();
  }
}

void PowerSourceActor::UpdatePaths() {
  if (!isPoweredOn()) {
    // A retrace asked for while the source is off drops the paths instead of tracing them.
    if (m_NewPathsFlag) {
      m_ActiveEndSections.clear();
      m_NewPathsFlag = false;
    }
    Redraw();
    return;
  }
  if (m_NewPathsFlag) {
    SearchForNewEnds();
    m_NewPathsFlag = false;
  }
  if (m_ActiveEndSections.empty()) FindStartEndSections(SourceCentre(), nullptr);
  bool reached = false;
  const float step = engine::Time::deltaTime() * kPowerSpeed;
  for (PowerLineEndSection& s : m_ActiveEndSections) {
    if (s.arrivedAtOnce) {
      // A zero-length edge: its far end is reached at once.
      s.arrivedAtOnce = false;
      reached = true;
    }
    // Exact equality works because the clamp below stores the length itself on arrival.
    if (s.poweredLength == s.length) continue;
    // Distance past the end is not carried over: on an edge of length 1 with 0.95 powered, a step
    // of 0.1 gives 1, and the next edge starts at 0.
    s.poweredLength = std::clamp(s.poweredLength + step, 0.0f, s.length);
    reached = reached || s.poweredLength == s.length;
  }
  Extend(reached);
  // Extend merges the folds of at most one path; this adds those of the others, and the merge
  // skips folds already listed.
  for (const PowerLineEndSection& s : m_ActiveEndSections) s.MergeIntesrsectingFolds(m_IntersectingFolds);
  m_PaperChanged = false;
}

void PowerSourceActor::SnapUpdatePaths() {
  if (!isPoweredOn()) {
    UpdatePaths();
    return;
  }
  // Each pass completes every path and extends one of them by an edge; no path is longer than
  // the edges there are.
  const size_t passes = PowerLineController::ActivePowerLineEdgeInfos().size() + 1;
  for (size_t pass = 0; pass < passes; ++pass) {
    if (m_NewPathsFlag) {
      SearchForNewEnds();
      m_NewPathsFlag = false;
    }
    if (m_ActiveEndSections.empty()) FindStartEndSections(SourceCentre(), nullptr);
    bool changed = false;
    for (PowerLineEndSection& s : m_ActiveEndSections) {
      // Read before the next two lines overwrite it, as Extend acts on arrivals.
      changed = changed || s.poweredLength != s.length || s.arrivedAtOnce;
      s.arrivedAtOnce = false;
      s.poweredLength = s.length;
    }
    Extend(changed);
    for (const PowerLineEndSection& s : m_ActiveEndSections) s.MergeIntesrsectingFolds(m_IntersectingFolds);
    // A single path of three edges fills the first and second on passes one and two, gaining an
    // edge each time; on pass three Extend finds nothing more, the path stays completed and the
    // loop ends.
    if (m_ActiveEndSections.empty() || m_ActiveEndSections.front().completed()) break;
  }
  m_PaperChanged = false;
}

void PowerSourceActor::SearchForNewEnds() {
  m_IntersectingFolds.clear();
  const std::vector<PowerLineEdgeInfo>& edges = PowerLineController::ActivePowerLineEdgeInfos();
  const Vector2 centre = SourceCentre();
  ListPool<size_t>::List removal = ListPool<size_t>::Get();
  for (size_t i = 0; i < m_ActiveEndSections.size(); ++i) {
    PowerLineEndSection& s = m_ActiveEndSections[i];
    // Saved because SetEdge sets the powered length to zero each time an edge is taken.
    const float powered = s.poweredLength;
    // Moves the old nodes to the previous list, where they guide the retrace; the rebuild that
    // follows frees this path's old edges for use again.
    s.ResetNodes();
    RebuildUsedEdges();
    // The section's own current edge is the old solve's: it does not keep the new one from it.
    s.tracing = true;
    const ClosestEdge found = FindConnectableEdge(centre);
    s.tracing = false;
    if (!found.found || !(found.distance < kConnectDistance)) {
      // No edge near the source any more: the path is gone; a new one starts when one comes back.
      removal->push_back(i);
      continue;
    }
    s.SetEdge(edges[size_t(found.index)], found.startNode);
    for (size_t n = 0; n < s.prevPowerLineNodes.size(); ++n) {
      // The nth new start node has to equal the nth old one. With old nodes A, B and the current
      // edge starting at C, matches at A and B bring the path to C again; if B has moved, the path
      // stops on the edge from B's new place.
      if (!(s.prevPowerLineNodes[n] == s.startNode)) break;
      if (!FindStartEndSections(s.endNode.position(), &s)) break;
      s.MergeIntesrsectingFolds(m_IntersectingFolds);
    }
    // If the new edge is shorter than this, completed() is true at once and the clamp in
    // UpdatePaths brings the value down to the length.
    s.poweredLength = powered;
    s.arrivedAtOnce = false;
  }
  // From the back, so that erasing one section leaves the remaining indices right: of 1 and 3, 3
  // goes first.
  for (auto it = removal->rbegin(); it != removal->rend(); ++it)
    m_ActiveEndSections.erase(m_ActiveEndSections.begin() + std::ptrdiff_t(*it));
  ListPool<size_t>::Release(removal);
  RebuildUsedEdges();
}

// ---- Visibility and the map --------------------------------------------------------------------

bool PowerSourceActor::IsNodeVisible() const {
  if (isCoveredByFold()) return false;
  if (m_UnderGrabbingFold) return true;
  const VisualMapPosition position = powerSourcePosition();
  int fold = -1;
  const Vector2 p = MapUtils::GetPaperGameplayNodePosition(position, fold);
  if (position.worldSide == WorldSide::Front) {
    MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
    MapGraph* graph = map ? map->mapGraph() : nullptr;
    MapNode* node = nullptr;
    // On the front the source shows when its rounded position has a node inside the paper; with no
    // map, graph or node it does not.
    return graph && graph->HasNode(MathUtils::RoundToInt(p), node) && node && !node->isOutsidePaper;
  }
  if (position.worldSide == WorldSide::Back) return fold != -1;
  return true;
}

void PowerSourceActor::OnEarlyMapChanged() {
  GameActor::OnEarlyMapChanged();
  m_IsVisible = IsNodeVisible();
}

void PowerSourceActor::ValidateCoveredByFold() {
  // OnPaperHandleBeginDrag has uncovered the source; validating now could cover it again before
  // the drag ends.
  if (m_UnderGrabbingFold) return;
  const bool was = isCoveredByFold();
  GameActor::ValidateCoveredByFold();
  if (was != isCoveredByFold()) m_PathDirty = true;
}

void PowerSourceActor::BaseLateMapChanged() {
  // In an inactive section the dirty mark is kept, and the retrace waits for a late map change
  // that finds the section active.
  if (m_PathDirty && isActiveBySection()) {
    m_PathDirty = false;
    m_NewPathsFlag = true;
  }
  PowerLineController::PowerNodesInPowerSource(this);
}

void PowerSourceActor::OnLateMapChanged() { BaseLateMapChanged(); }

void PowerSourceActor::OnPaperChange(PaperSheet* sheet, int paperPointIndex) {
  GameActor::OnPaperChange(sheet, paperPointIndex);
  if (!sheet || sheet != activePaperSheet()) return;
  // Lets Extend retry finished paths even if none arrives in this frame, as the change may have
  // brought a new edge to a dead end.
  m_PaperChanged = true;
  m_PathDirty = true;
}

void PowerSourceActor::OnChangeActiveSection() {
  GameActor::OnChangeActiveSection();
  m_PathDirty = true;
}

void PowerSourceActor::OnActivateBySection() {
  GameActor::OnActivateBySection();
  m_IsVisible = IsNodeVisible();
  if (isActiveBySection()) SnapUpdatePaths();
}

bool PowerSourceActor::FoldsOnSheet(const PaperSheet* sheet) const {
  for (const PowerLineFold& f : m_IntersectingFolds)
    if (f.sheet.Get() == sheet) return true;
  return false;
}

void PowerSourceActor::OnPaperHandleBeginDrag(PaperSheet* sheet, PaperHandle* handle) {
  const int dragged = DraggedFold(sheet, handle);
  const MapTransform* t = mapTransform();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  if (t && c) {
    const WorldSide side = t->mapPosition().worldSide;
    // On the back, the source itself rides on the flap: a drag of its fold marks the path now, and
    // m_PaperMoved makes the end of the drag mark it again.
    if (side == WorldSide::Back && m_IsVisible) {
      int fold = -1;
      MapUtils::GetPaperGameplayNodePosition(powerSourcePosition(), fold);
      if (fold == dragged) m_PaperMoved = m_PathDirty = true;
    } else if (side == WorldSide::Front &&
               c->GetGameplayFoldIndexOfFrontNodePosition(t->mapPosition().nodePosition) == dragged) {
      // On the front, the dragged fold lies over the source. It is uncovered at once, and
      // m_UnderGrabbingFold holds it so until the drag ends.
      SetCoveredByFold(false);
      m_UnderGrabbingFold = m_PaperMoved = m_PathDirty = true;
    }
  }
  if (FoldsOnSheet(sheet)) m_PathDirty = true;
}

void PowerSourceActor::OnPaperHandleEndDrag(PaperSheet* sheet, PaperHandle* handle) {
  (void)handle;
  m_UnderGrabbingFold = false;
  if (m_PaperMoved) {
    m_PaperMoved = false;
    m_PathDirty = true;
  }
  if (FoldsOnSheet(sheet)) m_PathDirty = true;
}

void PowerSourceActor::LateUpdate() {
  GameActor::LateUpdate();
  if (isPoweredOn()) PowerLineController::UpdateVisualNodesInPowerSource(this);
  Redraw();
}

void PowerSourceActor::Redraw() {
  if (PowerLineVisuals* visuals = m_LineVisuals.Get())
    visuals->UpdatePositions(*this, m_ActiveEndSections, m_IntersectingFolds);
}

// ---- Saved state -----------------------------------------------------------------------------------

bool PowerSourceActor::CaptureState(SaveRecords::ActorState& state) const {
  state = {};
  state.type = PowerSourceActorData::kTypeName;
  state.Set("isCoveredByFold", isCoveredByFold());
  state.Set("powerOn", m_PowerOn);
  return true;
}

void PowerSourceActor::RestoreState(const SaveRecords::ActorState& state) {
  PowerSourceActorData data;
  // The type is tested first and both fields are read into a local, so a wrong or incomplete
  // record changes nothing on the actor.
  if (state.type != PowerSourceActorData::kTypeName || !state.Get("isCoveredByFold", data.isCoveredByFold) ||
      !state.Get("powerOn", data.powerOn)) {
    engine::Log::Warning("Actor state of '{0}' is not a power source's record, ignoring...", gameObject()->Name());
    return;
  }
  SetCoveredByFold(data.isCoveredByFold);
  SetPower(data.powerOn);
}

// ---- PowerSourcePadActor ---------------------------------------------------------------------------

PowerSourcePadActor::PowerSourcePadActor() {
  // A pad is on exactly while a weight stands on it: it starts off.
  SetPowerOnAtStart(false);
}

void PowerSourcePadActor::DeclareFields(engine::Fields<PowerSourcePadActor>& f) {
  f.Add("OnActivate", &PowerSourcePadActor::OnActivate)
      .Add("OnDeactivate", &PowerSourcePadActor::OnDeactivate)
      .Add("OnPressed", &PowerSourcePadActor::OnPressed)
      .Add("OnReleased", &PowerSourcePadActor::OnReleased)
      .Add("m_DownSfx", &PowerSourcePadActor::m_DownSfx)
      .Add("m_UpSfx", &PowerSourcePadActor::m_UpSfx)
      .Add("m_PadOnSfx", &PowerSourcePadActor::m_PadOnSfx)
      .Add("m_OffSfx", &PowerSourcePadActor::m_OffSfx);
}

void PowerSourcePadActor::OnLateMapChanged() {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapTransform* t = mapTransform();
  if (map && t) {
    const engine::Vector2Int node = MapUtils::GetPaperGameplayNodePosition(t->mapPosition());
    ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
    map->GetMapModifiersAtPosition(node, *modifiers);
    // Whatever modifies the node presses the pad, but only a weight powers it. With just another
    // actor's modifier on it, OnPressed is raised and OnActivate is not.
    const bool pressed = !modifiers->empty();
    bool weight = false;
    for (MapModifier* m : *modifiers) {
      const MapActor* owner = m ? m->actor() : nullptr;
      weight = weight || (owner && owner->IsA(PushableWeightActor::StaticType()));
    }
    ListPool<MapModifier*>::Release(modifiers);
    // m_Pressed and m_Active remember the last map change, so sounds and events come on a change
    // of state alone.
    if (pressed && !m_Pressed) {
      ActorUtils::PostSound(m_DownSfx);
      OnPressed.Raise();
      m_Pressed = true;
    } else if (!pressed && m_Pressed) {
      ActorUtils::PostSound(m_UpSfx);
      OnReleased.Raise();
      m_Pressed = false;
    }
    if (weight && !m_Active) {
      ActorUtils::PostSound(m_PadOnSfx);
      OnActivate.Raise();
      m_Active = true;
    } else if (!weight && m_Active) {
      ActorUtils::PostSound(m_OffSfx);
      OnDeactivate.Raise();
      m_Active = false;
    }
    SetPower(weight);
  }
  // Runs after SetPower so that the path handling sees the power as the pad has just set it.
  BaseLateMapChanged();
}

// ---- PowerSourceWeightActor ------------------------------------------------------------------------

void PowerSourceWeightActor::Awake() {
  PushableWeightActor::Awake();
  m_PowerSourceActor = GetComponent<PowerSourceActor>();
  if (PowerSourceActor* source = m_PowerSourceActor.Get()) source->SetWeight(this);
}

VisualMapPosition PowerSourceWeightActor::GetPowerSourcePosition(Vector2 offset) const {
  const MapTransform* t = mapTransform();
  return {(t ? Vector2(t->mapPosition().nodePosition) : Vector2()) + offset, WorldSide::Front};
}

void PowerSourceWeightActor::Switch(bool on) {
  if (PowerSourceActor* source = m_PowerSourceActor.Get()) {
    source->SetPower(on);
    // SetPower(true) searches from the present place when it switches on; the dirty mark adds a
    // full retrace at the next late map change in an active section.
    source->SetPathDirty();
  }
}

void PowerSourceWeightActor::OnTransactionStarted(ActorTransaction& transaction) {
  PushableWeightActor::OnTransactionStarted(transaction);
  // Power stays off from the start of a transaction until one of the three endings below turns it
  // on again, a cancelled one included.
  Switch(false);
}

void PowerSourceWeightActor::OnTransactionCanceled(ActorTransaction& transaction) {
  PushableWeightActor::OnTransactionCanceled(transaction);
  Switch(true);
}

void PowerSourceWeightActor::OnTransactionCompleted(ActorTransaction& transaction) {
  PushableWeightActor::OnTransactionCompleted(transaction);
  Switch(true);
}

void PowerSourceWeightActor::OnTransactionIssued(ActorTransaction& transaction) {
  PushableWeightActor::OnTransactionIssued(transaction);
  Switch(true);
}
