/*
 * Traces beams of light from cell to cell over the paper and keeps their drawn paths. When the map
 * has changed, the emitter looks for the next actor a beam takes notice of and then stops there,
 * turns at a reflector or jumps through a portal, collecting a point at each bend. Those points
 * and the jump indices go to LightBeamPath, which reuses matching old segments with their creation
 * times and feeds the renderer. The emitter remembers its blocker and reflectors between traces,
 * so that it can tell which of them are new or gone.
 */
#include "game/puzzles/light_beam.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/time.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/actors/player_actor.h"
#include "game/actors/pushable_actor.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/puzzles/light_beam_actors.h"
#include "game/puzzles/light_beam_renderer.h"

PF_REGISTER_TYPE(LightBeamPath, "Project.LightBeamPath", engine::Component)
PF_REGISTER_TYPE(LightBeamEmitterActor, "Project.LightBeamEmitterActor", GameActor)

using engine::Vector2;
using engine::Vector2Int;

namespace {

// This is compared with a squared distance, so points less than 0.00001 apart count as the same.
constexpr float kPointEpsilon = 1e-10f;
constexpr float kOnSegment = 0.001f;

Vector2 DirVector(MapNodeDirection d) { return Vector2(MapUtils::NodeDirToVectorInt(d)); }

// A beam travelling right meets the left side of an actor, so the sides are flipped on both axes
// before the bit for the travel direction is tested. This relies on the direction's value being
// the bit position of its flag. The actor can still refuse through CanBlock.
bool Blocks(GameActor* b, MapNodeDirection direction) {
  const MapNodeDirectionFlag faces = MapUtils::FlipMapNodeDirections(LightBeams::BlockingSides(b), true, true);
  return (int32_t(faces) & (1 << int(direction))) != 0 && LightBeams::CanBlock(b, direction);
}

template <class T>
bool ContainsRef(const std::vector<engine::Ref<T>>& list, const T* item) {
  return std::any_of(list.begin(), list.end(), [item](const auto& r) { return r.Get() == item; });
}

}  // namespace

void LightBoundsOffset::DeclareFields(engine::Fields<LightBoundsOffset>& f) {
  f.Add("left", &LightBoundsOffset::left)
      .Add("right", &LightBoundsOffset::right)
      .Add("top", &LightBoundsOffset::top)
      .Add("bottom", &LightBoundsOffset::bottom);
}

// ---- Shared helpers ------------------------------------------------------------------------------

BeamRect LightBeams::LightRect(const GameActor& actor, const LightBoundsOffset& o) {
  // Offsets are hundredths of a unit added to the edge's coordinate, so a positive left offset
  // moves the left edge inward: xMin 3 with left 25 gives 3.25, and xMax 4 with right -25 gives
  // 3.75.
  const engine::RectInt r = actor.GetWorldCollisionsRect(false);
  return {float(r.xMin()) + o.left * 0.01f, float(r.yMin()) + o.bottom * 0.01f, float(r.xMax()) + o.right * 0.01f,
          float(r.yMax()) + o.top * 0.01f};
}

MapNodeDirection LightBeams::MirrorTurn(MapNodeDirection d, bool slopeSign) {
  const Vector2Int v = MapUtils::NodeDirToVectorInt(d);
  // Swapping the components mirrors about the rising diagonal, and swapping with both signs
  // changed mirrors about the falling one. Right (1, 0) becomes (0, 1), up, in the first case and
  // (0, -1), down, in the second.
  return MapUtils::VectorIntToNodeDir(slopeSign ? Vector2Int(v.y, v.x) : Vector2Int(-v.y, -v.x));
}

Vector2 LightBeams::NormalizedOrZero(Vector2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  // Written as a negated comparison so that a NaN length also ends up as zero. Rounding afterwards
  // gives exact whole components: (0, 2.5) becomes (0, 1).
  if (!(length > 1e-5f)) return {0, 0};
  return {std::nearbyint(v.x / length), std::nearbyint(v.y / length)};
}

// The search passes through actors that fail this test. The player and pushable actors count
// without having to implement the blocker interface; the helpers below supply their answers.
bool LightBeams::IsBeamAware(const GameActor* actor) {
  return dynamic_cast<const ILightBeamBlocker*>(actor) || dynamic_cast<const PlayerActor*>(actor) ||
         dynamic_cast<const PushableActor*>(actor);
}

MapNodeDirectionFlag LightBeams::BlockingSides(GameActor* actor) {
  if (auto* b = dynamic_cast<ILightBeamBlocker*>(actor)) return b->GetBeamBlockingSides();
  if (auto* p = dynamic_cast<PushableActor*>(actor)) return p->GetBeamBlockingSides();
  // An actor that is neither a blocker nor pushable, such as the player, stops beams on all sides.
  // CanBlock likewise defaults to true, and LightRect to the collision rectangle without offsets.
  return MapNodeDirectionFlag::Everything;
}

BeamRect LightBeams::LightRect(GameActor* actor) {
  if (auto* b = dynamic_cast<ILightBeamBlocker*>(actor)) return b->GetWorldVisualLightCollisionsRect();
  return LightRect(*actor, LightBoundsOffset{});
}

bool LightBeams::CanBlock(GameActor* actor, MapNodeDirection direction) {
  if (auto* b = dynamic_cast<ILightBeamBlocker*>(actor)) return b->CanBlockBeam(direction);
  return true;
}

void LightBeams::NotifyBlocked(GameActor* actor, LightBeamEmitterActor* emitter, MapNodeDirection direction) {
  if (auto* b = dynamic_cast<ILightBeamBlocker*>(actor)) b->NotifyBeamBlocked(emitter, direction);
}

void LightBeams::NotifyUnblocked(GameActor* actor, LightBeamEmitterActor* emitter, MapNodeDirection direction) {
  if (auto* b = dynamic_cast<ILightBeamBlocker*>(actor)) b->NotifyBeamUnblocked(emitter, direction);
}

ILightBeamReflector* LightBeams::AsReflector(GameActor* actor) { return dynamic_cast<ILightBeamReflector*>(actor); }

// ---- Segments --------------------------------------------------------------------------------------

bool LightBeamSegment::PointsEqual(Vector2 a, Vector2 b) {
  const Vector2 d = a - b;
  return d.x * d.x + d.y * d.y < kPointEpsilon;
}

bool LightBeamSegment::Contains(Vector2 point) const {
  return MathUtils::PointLineShortestDistance(start, end, point) <= kOnSegment;
}

bool LightBeamSegment::Similar(const LightBeamSegment& o) const {
  // A jump does not match a drawn stretch even when both ends coincide, so the two do not inherit
  // each other's creation time. The three tests below keep the same rule.
  return isJump == o.isJump && PointsEqual(start, o.start) && PointsEqual(end, o.end);
}
bool LightBeamSegment::SimilarStart(const LightBeamSegment& o) const {
  return isJump == o.isJump && PointsEqual(start, o.start);
}
bool LightBeamSegment::ContainsStart(const LightBeamSegment& o) const {
  return isJump == o.isJump && Contains(o.start);
}
bool LightBeamSegment::ContainsEnd(const LightBeamSegment& o) const { return isJump == o.isJump && Contains(o.end); }

// ---- Path --------------------------------------------------------------------------------------------

void LightBeamPath::DeclareFields(engine::Fields<LightBeamPath>& f) {
  f.Add("m_LightBeamRenderer", &LightBeamPath::m_LightBeamRenderer);
}

// Rebuilds the segment list from the new points while keeping the creation time of whatever was
// already lit. Old and new segments are walked in step; once they part, the remaining new ones get
// the current time. An old beam from (0,0) to (3,0) that now reaches (5,0) keeps its segment and
// time, and a second one from (3,0) to (5,0) starts now.
void LightBeamPath::SetPositions(const std::vector<Vector2>& P, const std::vector<int>& jumps) {
  const size_t n = P.size();
  // One point makes no segment, so an empty or single-point list clears the path and the renderer
  // is given no sections.
  if (n < 2) {
    m_ListSegments.clear();
    PopulateLightBeamRenderer();
    return;
  }
  m_Previous.assign(m_ListSegments.begin(), m_ListSegments.end());
  m_ListSegments.clear();
  bool kept = true;  // the old segments still line up with the new ones
  // Counts from one: the old segment to compare next is at i - 1, and i itself is the one after
  // it.
  size_t i = 1;
  for (size_t k = 1; k < n; ++k) {
    const double now = engine::Time::time();
    LightBeamSegment s(now, P[k - 1], P[k]);
    // A jump entry is the index of the point where the jump lands, so an entry of 2 marks the
    // segment from point 1 to point 2.
    s.isJump = std::find(jumps.begin(), jumps.end(), int(k)) != jumps.end();
    if (!kept || i - 1 >= m_Previous.size()) {
      m_ListSegments.push_back(s);
      continue;
    }
    const LightBeamSegment o = m_Previous[i - 1];
    if (o.Similar(s)) {
      m_ListSegments.push_back(o);
      ++i;
    } else if (s.ContainsStart(o) && s.ContainsEnd(o)) {
      // The beam grew past the old segment: keep it and the old ones that still lie on s.
      m_ListSegments.push_back(o);
      while (i < m_Previous.size() && s.ContainsStart(m_Previous[i]) && s.ContainsEnd(m_Previous[i]))
        m_ListSegments.push_back(m_Previous[i++]);
      if (i < m_Previous.size()) {
        const LightBeamSegment& next = m_Previous[i];
        ++i;
        const Vector2 last = m_ListSegments.back().end;
        // The new end falls inside this old segment, so the stretch up to it was lit before and
        // takes the old segment's time.
        if (next.ContainsEnd(s) && !LightBeamSegment::PointsEqual(last, s.end))
          m_ListSegments.emplace_back(next.createTime, last, s.end);
      }
      const Vector2 last = m_ListSegments.back().end;
      // What is left lies beyond the old segments that were reused, so it is new light and takes
      // the current time. After that the two lists no longer line up.
      if (!LightBeamSegment::PointsEqual(last, s.end)) {
        m_ListSegments.emplace_back(now, last, s.end);
        kept = false;
      }
    } else if (o.SimilarStart(s) && o.ContainsEnd(s)) {
      // The beam got shorter: the old segment keeps its time.
      LightBeamSegment shorter(o.createTime, P[k - 1], P[k]);
      shorter.isJump = s.isJump;
      m_ListSegments.push_back(shorter);
      kept = false;
    } else {
      m_ListSegments.push_back(s);
      kept = false;
    }
  }
  // Reused segments keep their own end points, so this adds a closing piece if they do not reach
  // the last new point.
  if (m_ListSegments.empty() || !LightBeamSegment::PointsEqual(m_ListSegments.back().end, P[n - 1])) {
    const Vector2 from = m_ListSegments.empty() ? P[0] : m_ListSegments.back().end;
    m_ListSegments.emplace_back(engine::Time::time(), from, P[n - 1]);
  }
  m_Previous.clear();
  PopulateLightBeamRenderer();
}

MapNodeDirection LightBeamPath::GetEndDirection() const {
  if (m_ListSegments.empty()) return MapNodeDirection::None;
  const LightBeamSegment& s = m_ListSegments.back();
  const Vector2 d = LightBeams::NormalizedOrZero(s.end - s.start);
  return MapUtils::VectorIntToNodeDir(Vector2Int(int(d.x), int(d.y)));
}

void LightBeamPath::PopulateLightBeamRenderer() {
  LightBeamRenderer* r = m_LightBeamRenderer.Get();
  if (!r) return;
  r->BeginPositionPopulation();
  for (const LightBeamSegment& s : m_ListSegments) r->AddSection(s);
  r->EndPositionPopulation();
}

// ---- Emitter -----------------------------------------------------------------------------------------

void LightBeamEmitterActor::DeclareFields(engine::Fields<LightBeamEmitterActor>& f) {
  f.Add("m_LightDirection", &LightBeamEmitterActor::m_LightDirection)
      .Add("m_BlockedIncomingDirectionFlag", &LightBeamEmitterActor::m_BlockedIncomingDirectionFlag)
      .Add("m_LightBoundsOffset", &LightBeamEmitterActor::m_LightBoundsOffset)
      .Add("m_LinePath", &LightBeamEmitterActor::m_LinePath)
      .Add("m_IsBeamActive", &LightBeamEmitterActor::m_IsBeamActive)
      .Add("m_OnSfx", &LightBeamEmitterActor::m_OnSfx)
      .Add("m_OffSfx", &LightBeamEmitterActor::m_OffSfx)
      .Method("SwitchBeam", &LightBeamEmitterActor::SwitchBeam)
      .Method("SetBeam", &LightBeamEmitterActor::SetBeam);
}

void LightBeamEmitterActor::Awake() {
  GameActor::Awake();
  // The authored state takes effect: the next late step traces.
  const bool value = m_IsBeamActive;
  // SetBeam does its work just on a change, so the stored flag is first turned to the opposite
  // value. The call also plays the on or off sound.
  m_IsBeamActive = !value;
  SetBeam(value);
}

void LightBeamEmitterActor::OnEnable() {
  GameActor::OnEnable();
  // The callback captures this actor, which is why OnDisable has to clear the subscription.
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<MapManager>(), &MapManager::onLateMapChanged,
                      [this] { OnLateMapChanged(); });
}

void LightBeamEmitterActor::OnDisable() {
  GameActor::OnDisable();
  m_Subscriptions.Clear();
}

bool LightBeamEmitterActor::UpdateMapModifier() {
  // Points collected for the earlier map no longer hold. The drawn path is left as it is until the
  // late step hands over a new list.
  m_PositionJumps.clear();
  m_LightPositions.clear();
  return GameActor::UpdateMapModifier();
}

BeamRect LightBeamEmitterActor::GetWorldVisualLightCollisionsRect() const {
  return LightBeams::LightRect(*this, m_LightBoundsOffset);
}

MapNodeDirection LightBeamEmitterActor::GetPathEndDirection() const {
  return m_LinePath ? m_LinePath->GetEndDirection() : MapNodeDirection::None;
}

void LightBeamEmitterActor::SetBeam(bool value) {
  if (m_IsBeamActive != value) {
    m_PositionJumps.clear();
    m_LightPositions.clear();
    m_IsBeamActive = value;
    if (!value && m_LightBeamBlocker) {
      // The path is still the last trace's: its end tells the way the beam went.
      NotifyUnblocked(GetPathEndDirection());
    }
    // No tracing happens here: the dirty map leads to the late change callback, which finds the
    // new path. Setting the value the beam already has skips all this and just plays the sound.
    if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>())
      map->SetMapDirty(GetWorldCollisionsRect(false), true);
  }
  ActorUtils::PostSound(value ? m_OnSfx : m_OffSfx);
}

void LightBeamEmitterActor::NotifyUnblocked(MapNodeDirection direction) {
  GameActor* old = m_LightBeamBlocker.Get();
  // The record is cleared before the old blocker is told, so a callback that returns to this
  // emitter finds no blocker recorded.
  m_LightBeamBlocker = nullptr;
  if (old) LightBeams::NotifyUnblocked(old, this, direction);
}

// Hitting the same blocker as in the last trace tells nobody. Otherwise the old one is released
// before the new one is recorded and told, and the blocker passed in must not be null because it
// is used without a check.
void LightBeamEmitterActor::SetBlocker(GameActor* blocker, MapNodeDirection direction) {
  if (m_LightBeamBlocker.Get() == blocker) return;
  NotifyUnblocked(direction);
  m_LightBeamBlocker = blocker;
  LightBeams::NotifyBlocked(blocker, this, direction);
}

// Across the beam the start is the cell's centre, and along it the edge of the light rectangle:
// going right from a rectangle with xMax 3 starts at x = 3, at the centre's height. Any direction
// besides right, left and up uses the bottom edge.
Vector2 LightBeamEmitterActor::GetStartPosition(MapNodeDirection d) const {
  const MapTransform* t = mapTransform();
  const Vector2 c =
      Vector2(t ? MapUtils::GetPaperGameplayNodePosition(t->mapPosition()) : Vector2Int(0, 0)) + MathUtils::halfDirOne;
  const BeamRect r = GetWorldVisualLightCollisionsRect();
  switch (d) {
    case MapNodeDirection::Right: return {r.xMax, c.y};
    case MapNodeDirection::Left: return {r.xMin, c.y};
    case MapNodeDirection::Up: return {c.x, r.yMax};
    default: return {c.x, r.yMin};
  }
}

void LightBeamEmitterActor::OnLateMapChanged() {
  m_PositionJumps.clear();
  m_LightPositions.clear();
  if (m_IsBeamActive && IsNodeVisible()) {
    FindLightPath();
  } else {
    // Off or hidden: the blocker stays recorded, so the same result later is not told again.
    if (GameActor* b = m_LightBeamBlocker.Get()) LightBeams::NotifyUnblocked(b, this, MapNodeDirection::None);
    // The size is read again each round and entries are reached by index, so a callback that
    // changes the list leaves no dangling iterator. Clearing the list afterwards means these
    // reflectors are told again when the beam returns.
    for (size_t i = 0; i < m_LightBeamReflectors.size(); ++i)
      if (GameActor* r = m_LightBeamReflectors[i].Get())
        if (ILightBeamReflector* reflector = LightBeams::AsReflector(r)) reflector->NotifyBeamInactive(this);
    m_LightBeamReflectors.clear();
  }
  // With the beam off or hidden the list is still empty here, which SetPositions takes as an order
  // to clear the path.
  if (m_LinePath) m_LinePath->SetPositions(m_LightPositions, m_PositionJumps);
}

// Follows the beam one found actor at a time until it is stopped, ends inside a cell or runs out
// into the open. Each way out goes through FinishTrace, which settles the list of reflectors;
// leaving without it would keep the last trace's list and leave this one's unused.
void LightBeamEmitterActor::FindLightPath() {
  MapNodeDirection direction = m_LightDirection;
  if (const MapTransform* t = mapTransform()) {
    const Vector2Int v = MapUtils::NodeDirToVectorInt(m_LightDirection);
    const float a = MapUtils::GetWorldRotation(*t);
    const float c = std::cos(a), s = std::sin(a);
    // Rounding is needed because the cosine of a quarter turn is not exactly zero in floating
    // point. Right (1, 0) turned by a quarter gives (0, 1), which is up.
    direction = MapUtils::VectorIntToNodeDir(
        Vector2Int(int(std::nearbyint(v.x * c - v.y * s)), int(std::nearbyint(v.x * s + v.y * c))));
  }
  Vector2 p = GetStartPosition(m_LightDirection);
  m_LightPositions.push_back(p);
  m_Passed.clear();
  m_Visited.clear();
  GameActor* b = direction == MapNodeDirection::None ? nullptr : FindBlockerFromToDir(p, direction);
  while (b) {
    if (Blocks(b, direction)) {
      const BeamRect r = LightBeams::LightRect(b);
      // The beam ends on the face it meets, so just the coordinate along its way changes: going
      // right at y = 3.5 into a rectangle whose xMin is 6 ends at (6, 3.5).
      switch (direction) {
        case MapNodeDirection::Up: p.y = r.yMin; break;
        case MapNodeDirection::Down: p.y = r.yMax; break;
        case MapNodeDirection::Left: p.x = r.xMax; break;
        default: p.x = r.xMin; break;
      }
      m_LightPositions.push_back(p);
      auto* portal = dynamic_cast<LightBeamOmniPortal*>(b);
      LightBeamOmniPortal* target = portal ? portal->GetTargetPortal() : nullptr;
      // A portal without a visible target falls through to the code below and stops the beam as an
      // ordinary blocker does.
      if (target && target->IsNodeVisible()) {
        // Two portals facing each other would carry the beam round for ever: a portal entered a
        // second time in the same direction ends the beam there.
        const std::pair<const GameActor*, MapNodeDirection> visit{portal, direction};
        if (std::find(m_Visited.begin(), m_Visited.end(), visit) != m_Visited.end()) {
          SetBlocker(b, direction);
          FinishTrace();
          return;
        }
        m_Visited.push_back(visit);
        p = target->GetStartPosition(direction);
        m_LightPositions.push_back(p);
        // The landing point was just added, so its index marks the jump: start 0, portal face 1
        // and exit 2 record a 2, and SetPositions makes the segment from 1 to 2 the jump.
        m_PositionJumps.push_back(int(m_LightPositions.size() - 1));
        b = FindBlockerFromToDir(p, direction);
        continue;
      }
      SetBlocker(b, direction);
      FinishTrace();
      return;
    }
    const engine::RectInt cell = b->GetWorldCollisionsRect(false);
    const Vector2 centre = Vector2(float(cell.x), float(cell.y)) + MathUtils::halfDirOne;
    ILightBeamReflector* reflector = LightBeams::AsReflector(b);
    if (!reflector) {
      // Met on a face that does not stop beams: the beam ends in the cell, nobody is told.
      m_LightPositions.push_back(centre);
      FinishTrace();
      return;
    }
    p = centre;
    // A ring of mirrors round an emitter that does not stop beams would turn the beam for ever: a
    // mirror met again in the same direction ends it in that mirror's cell.
    const std::pair<const GameActor*, MapNodeDirection> visit{b, direction};
    if (std::find(m_Visited.begin(), m_Visited.end(), visit) != m_Visited.end()) {
      m_LightPositions.push_back(p);
      FinishTrace();
      return;
    }
    m_Visited.push_back(visit);
    // The direction is replaced before the reflector is told, so the notification carries the way
    // the beam leaves. The visit above had to be recorded first, with the way it came in.
    direction = reflector->ReflectIncomingDir(direction);
    m_LightPositions.push_back(p);
    m_Passed.emplace_back(b);
    // The list still holds the last trace's reflectors until FinishTrace swaps it, so a mirror
    // that was already lit is not told again.
    if (!ContainsRef(m_LightBeamReflectors, b)) reflector->NotifyBeamReflection(this, direction);
    if (direction == MapNodeDirection::None) break;
    b = FindBlockerFromToDir(p, direction);
  }
  // Open end.
  if (m_LightBeamBlocker) NotifyUnblocked(direction);
  m_LightPositions.push_back(OpenEnd(p, direction));
  FinishTrace();
}

Vector2 LightBeamEmitterActor::OpenEnd(Vector2 p, MapNodeDirection direction) const {
  // The beam first gets its full open length and is then cut where it crosses the paper's outline.
  // Without a sheet, collisions or outline, or with no crossing, it keeps that length.
  Vector2 e = p + DirVector(direction) * kOpenLength;
  if (const PaperSheet* sheet = activePaperSheet())
    if (const PaperSheetCollisions* c = sheet->collisions()) {
      const auto& outline = c->gameplayPolylinePaper;
      if (outline && !outline->empty()) {
        MathUtils::LineIntersectionInfo info;
        if (MathUtils::GetSegmentIntersectionWithPolygon(*outline, p, e, std::numeric_limits<float>::epsilon(), info))
          e = info.intersection();
      }
    }
  return e;
}

// Compares the last trace's reflectors with this one's. With {A, B} before and {B, C} now, A hears
// that the beam is gone, B hears nothing, and C was told during the trace. The swap then makes
// this trace's list the one to compare with next time.
void LightBeamEmitterActor::FinishTrace() {
  for (size_t i = 0; i < m_LightBeamReflectors.size(); ++i) {
    GameActor* r = m_LightBeamReflectors[i].Get();
    if (!r || ContainsRef(m_Passed, r)) continue;
    if (ILightBeamReflector* reflector = LightBeams::AsReflector(r)) reflector->NotifyBeamInactive(this);
  }
  m_LightBeamReflectors.swap(m_Passed);
  m_Passed.clear();
}

// Walks from the start one cell at a time and returns the first actor a beam takes notice of, or
// null when the beam leaves the graph, the paper or the sheet's bounds. The loop has no limit of
// its own and relies on those edges to end it.
GameActor* LightBeamEmitterActor::FindBlockerFromToDir(Vector2 start, MapNodeDirection direction) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapGraph* graph = map ? map->mapGraph() : nullptr;
  PaperSheet* sheet = activePaperSheet();
  if (!graph || direction == MapNodeDirection::None) return nullptr;
  const Vector2Int step = MapUtils::NodeDirToVectorInt(direction);
  for (;;) {
    // The cell holding the start is itself skipped, so a mirror does not find itself: from a
    // centre at (2.5, 3.5) going right, the first cell looked at is (3, 3).
    const Vector2Int cell = Vector2Int(int(std::floor(start.x)), int(std::floor(start.y))) + step;
    MapNode* node = nullptr;
    if (!graph->HasNode(cell, node) || !node || node->isOutsidePaper) return nullptr;
    if (sheet) {
      const engine::RectInt& bounds = sheet->boundsRect_raw();
      // The upper bounds are exclusive: a sheet from 0 to 10 admits cells 0 to 9.
      if (cell.x < bounds.xMin() || cell.x >= bounds.xMax() || cell.y < bounds.yMin() || cell.y >= bounds.yMax())
        return nullptr;
    }
    m_Modifiers.clear();
    map->GetMapModifiersAtPosition(cell, m_Modifiers);
    for (MapModifier* m : m_Modifiers) {
      auto* owner = dynamic_cast<GameActor*>(m ? m->actor() : nullptr);
      // The beam passes through modifiers without an actor, actors covered by a fold and those the
      // user is moving.
      if (!owner || owner->isCoveredByFold() || owner->userMoving()) continue;
      // An actor is matched to a sheet by the lower corner of its collision rectangle, so one that
      // lies on another sheet does not stop this beam.
      if (sheet && MapUtils::GetPaperSheetByNodePosition(Vector2(owner->GetWorldCollisionsRect(false).x,
                                                                 owner->GetWorldCollisionsRect(false).y)) != sheet)
        continue;
      if (LightBeams::IsBeamAware(owner)) return owner;
    }
    // Moving by a whole cell keeps the position within the cell, so the floor above lands on the
    // next cell each time.
    start += DirVector(direction);
  }
}
