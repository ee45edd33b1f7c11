/*
 * Draws running power paths by cutting them into stretches and giving each stretch a pooled
 * renderer. UpdatePositions drives the redraw: FrontPass collects the stretches outside the folds,
 * BackPass those inside one fold, and both write into lists handed out by OpenList.
 * SetLineRendererSize then grows and hides the pool, after which list i is copied into renderer i
 * and shown. The lists and their count are scratch state that a redraw resets at its start, so the
 * passes have to run before the pool is sized.
 */
#include "game/puzzles/power_line_visuals.h"

#include <string>

#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/puzzles/power_line_description.h"
#include "game/puzzles/power_source_actor.h"

PF_REGISTER_TYPE(PowerLineVisuals, "Project.PowerLineVisuals", engine::Component)

using engine::Vector2;
using engine::Vector3;

namespace {

Vector3 World(Vector2 p, WorldSide side) { return MapUtils::GetWorldNodePosition(p, side, nullptr); }

// A fold pair is used while its index is one of its sheet's folds.
const PaperSheetCollisions* Used(const PowerLineFold& fold) {
  const PaperSheetCollisions* c = fold.collisions();
  // The index may come from an earlier solve and the sheet may have fewer folds by now, so callers
  // skip the fold when this is null.
  return c && fold.foldIndex >= 0 && size_t(fold.foldIndex) < c->gameplayCollisionFolds->size() ? c : nullptr;
}

bool InsideAnyFold(const PowerLineFolds& folds, Vector2 a, Vector2 b) {
  for (const PowerLineFold& f : folds)
    if (const PaperSheetCollisions* c = Used(f); c && PowerLineVisuals::EdgeInsideFold(*c, f.foldIndex, a, b))
      return true;
  return false;
}

// The end of an edge nearer the previous point (the to node on a tie), and the other.
void NearFar(const PowerLineEdgeInfo& e, Vector2 previous, Vector2& nearEnd, Vector2& farEnd) {
  const Vector2 from = e.fromNode.position(), to = e.toNode.position();
  // An edge may be stored against the path, and this recovers the direction of travel. With
  // previous at (1, 0) and an edge from (2, 0) to (1, 0), the squared distances are 1 and 0, so
  // the near end is (1, 0).
  const bool fromNearer = (from - previous).SqrMagnitude() < (to - previous).SqrMagnitude();
  nearEnd = fromNearer ? from : to;
  farEnd = fromNearer ? to : from;
}

}  // namespace

void PowerLineVisuals::DeclareFields(engine::Fields<PowerLineVisuals>& f) {
  f.Add("m_GroundVisuals", &PowerLineVisuals::m_GroundVisuals)
      .Add("m_BaseLineRenderer", &PowerLineVisuals::m_BaseLineRenderer)
      .Method("TurnOnOffGround", &PowerLineVisuals::TurnOnOffGround);
}

void PowerLineVisuals::SetRenderers(engine::SpriteRenderer* ground, engine::LineRenderer* baseLine) {
  m_GroundVisuals = ground;
  m_BaseLineRenderer = baseLine;
  if (baseLine) baseLine->SetEnabled(false);
}

void PowerLineVisuals::Awake() {
  if (engine::LineRenderer* base = m_BaseLineRenderer.Get()) base->SetEnabled(false);
}

engine::LineRenderer* PowerLineVisuals::pooled(size_t index) const {
  return index < m_LineRendererPool.size() ? m_LineRendererPool[index].Get() : nullptr;
}

engine::LineRenderer* PowerLineVisuals::baseLineRenderer() const { return m_BaseLineRenderer.Get(); }

void PowerLineVisuals::TurnOnOffGround(bool on) {
  if (engine::SpriteRenderer* ground = m_GroundVisuals.Get()) ground->SetEnabled(on);
}

void PowerLineVisuals::SetBackNodePowerLineOn(const PowerLineDescription& line) {
  engine::LineRenderer* base = m_BaseLineRenderer.Get();
  if (!base) return;
  std::vector<Vector3> points;
  for (Vector2 p : line.points()) points.push_back(World(p, WorldSide::Back));
  SetPointsToLineRenderer(*base, points, nullptr);
  base->SetEnabled(true);
}

void PowerLineVisuals::SetLineRendererSize(int count) {
  m_LinePoolAmount = count;
  engine::LineRenderer* base = m_BaseLineRenderer.Get();
  // Runs over the larger of the two sizes so that surplus renderers are hidden as well: with count
  // 3 and a pool of 5 nothing is created and all 5 are turned off.
  for (size_t i = 0; i < std::max(size_t(std::max(count, 0)), m_LineRendererPool.size()); ++i) {
    if (i >= m_LineRendererPool.size()) {
      engine::GameObject* o = engine::GameObject::Create("Power Line " + std::to_string(i), &transform());
      auto* copy = o->AddComponent<engine::LineRenderer>();
      // The look is copied once, at creation; a later change to the template does not reach
      // renderers already in the pool.
      if (base) {
        copy->widthMultiplier = base->widthMultiplier;
        copy->widthCurve = base->widthCurve;
        copy->colorGradient = base->colorGradient;
        copy->sortingOrder = base->sortingOrder;
        copy->sortingLayerName = base->sortingLayerName;
        copy->materialName = base->materialName;
        copy->loop = false;
      }
      m_LineRendererPool.emplace_back(copy);
    }
    if (engine::LineRenderer* r = m_LineRendererPool[i].Get()) r->SetEnabled(false);
  }
}

void PowerLineVisuals::SetPointsToLineRenderer(engine::LineRenderer& renderer, std::span<const Vector3> points,
                                               PaperSheet* sheet) {
  m_Points.clear();
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector3 p = points[i];
    if (i == 0 || i + 1 == points.size()) {
      m_Points.push_back(p);
      continue;
    }
    // The corner of (0, 0), (10, 0), (10, 10) becomes (9, 0), (10, 0), (10, 1), while the two
    // outer points stay single.
    m_Points.push_back(p + (points[i - 1] - p) * 0.1f);
    m_Points.push_back(p);
    m_Points.push_back(p + (points[i + 1] - p) * 0.1f);
  }
  renderer.positions.clear();
  for (const Vector3& p : m_Points) renderer.positions.emplace_back(p.x, p.y);
  renderer.useWorldSpace = true;
  uint32_t mask = 0xFFFFFFFFu;
  // Section 3 gives the mask 1 << 3 = 8. The & 31 keeps the shift within the 32 bits, and without
  // a level manager the mask stays full.
  if (sheet)
    if (LevelManager* levels = GlobalManagers::levelManager())
      mask = 1u << (uint32_t(levels->GetLevelSectionIndex(sheet->sectionReference())) & 31u);
  renderer.renderingLayerMask = mask;
}

bool PowerLineVisuals::EdgeInsideFold(const PaperSheetCollisions& c, int foldIndex, Vector2 a, Vector2 b) {
  // A result of 0 passes here and in EdgeOutsideFold, which refuses only 1, so such a point counts
  // for both tests.
  return c.PointInsideGameplayFoldPolygon(a, foldIndex, kFoldRadius) >= 0 &&
         c.PointInsideGameplayFoldPolygon(b, foldIndex, kFoldRadius) >= 0;
}

bool PowerLineVisuals::EdgeOutsideFold(const PaperSheetCollisions& c, int foldIndex, Vector2 a, Vector2 b) {
  return c.PointInsideGameplayFoldPolygon(a, foldIndex, kFoldRadius) != 1 &&
         c.PointInsideGameplayFoldPolygon(b, foldIndex, kFoldRadius) != 1;
}

std::vector<Vector3>& PowerLineVisuals::OpenList(PaperSheet* sheet) {
  // Growing m_Lists can move the lists already handed out, so a returned reference holds until the
  // next call; each pass drops its open list before it asks for another.
  if (m_ListCount == m_Lists.size()) m_Lists.emplace_back();
  if (m_ListCount == m_Sheets.size()) m_Sheets.push_back(nullptr);
  m_Sheets[m_ListCount] = sheet;
  std::vector<Vector3>& list = m_Lists[m_ListCount++];
  list.clear();
  return list;
}

void PowerLineVisuals::FrontPass(const PowerLineEndSection& s, Vector2 previous, const PowerLineFolds& folds) {
  std::vector<Vector3>* open = nullptr;
  // An edge adds only its near end; the far end follows as the next edge's near end or as the
  // closing point. For A-B, B-C and a current edge C-tip with B-C inside a fold, the lists are A,
  // B and C, tip.
  for (const PowerLineEdgeInfo& e : s.powerLineEdges) {
    Vector2 nearEnd, farEnd;
    NearFar(e, previous, nearEnd, farEnd);
    if (InsideAnyFold(folds, e.fromNode.position(), e.toNode.position())) {
      if (open) open->push_back(World(previous, WorldSide::Front));
      open = nullptr;
    } else {
      if (!open) open = &OpenList(nullptr);
      open->push_back(World(nearEnd, WorldSide::Front));
    }
    previous = farEnd;
  }
  const Vector2 start = s.startNode.position(), tip = s.currentPos();
  // The tip stands for the far end, so the stretch being powered is judged by how far it has come.
  if (InsideAnyFold(folds, start, tip)) {
    if (open) open->push_back(World(previous, WorldSide::Front));
    return;
  }
  if (!open) open = &OpenList(nullptr);
  open->push_back(World(start, WorldSide::Front));
  open->push_back(World(tip, WorldSide::Front));
}

void PowerLineVisuals::BackPass(const PowerLineEndSection& s, Vector2 previous, const PowerLineFold& fold) {
  // Used must be non-null for this fold; UpdatePositions checks it before the call.
  const PaperSheetCollisions& c = *Used(fold);
  const int k = fold.foldIndex;
  auto back = [&](Vector2 p) { return World(c.ReflectGameplayFoldPosition(p, k), WorldSide::Back); };
  std::vector<Vector3>* open = nullptr;
  for (const PowerLineEdgeInfo& e : s.powerLineEdges) {
    Vector2 nearEnd, farEnd;
    NearFar(e, previous, nearEnd, farEnd);
    if (EdgeInsideFold(c, k, e.fromNode.position(), e.toNode.position())) {
      if (!open) open = &OpenList(fold.sheet.Get());
      open->push_back(back(nearEnd));
    } else if (open) {
      open->push_back(back(previous));
      open = nullptr;
    }
    previous = farEnd;
  }
  const Vector2 start = s.startNode.position(), tip = s.currentPos();
  if (EdgeInsideFold(c, k, start, tip)) {
    if (!open) open = &OpenList(fold.sheet.Get());
    open->push_back(back(start));
    open->push_back(back(tip));
  } else if (open) {
    open->push_back(back(previous));
  }
}

void PowerLineVisuals::UpdatePositions(const PowerSourceActor& source, const std::vector<PowerLineEndSection>& sections,
                                       const PowerLineFolds& folds) {
  m_ListCount = 0;
  const Vector2 start = source.powerSourcePosition().nodePosition;
  for (const PowerLineEndSection& s : sections) FrontPass(s, start, folds);
  for (const PowerLineFold& fold : folds)
    if (Used(fold))
      for (const PowerLineEndSection& s : sections) BackPass(s, start, fold);
  // Has to come before the loop: it gives the pool at least m_ListCount entries and hides
  // renderers left over from the last redraw.
  SetLineRendererSize(int(m_ListCount));
  for (size_t i = 0; i < m_ListCount; ++i) {
    engine::LineRenderer* r = m_LineRendererPool[i].Get();
    if (!r) continue;
    SetPointsToLineRenderer(*r, m_Lists[i], m_Sheets[i]);
    r->SetEnabled(true);
  }
  // The sheets are raw pointers, so none is kept past the redraw.
  for (size_t i = 0; i < m_ListCount; ++i) m_Sheets[i] = nullptr;
}
