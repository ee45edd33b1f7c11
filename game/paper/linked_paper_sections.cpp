/*
 * Keeps linked paper sheets in step with the sheet of this component. When a point of that sheet
 * moves, the matching point of each linked sheet gets the same offset, turned to fit its own
 * corner; drags, folds and unfolds of a handle go to the matching handle. Start subscribes to the
 * paper manager's events, and the handlers pass over other sheets. A link matches points by an
 * index offset, counting backwards when flipped. Committed changes are announced for the linked
 * sheets too, so a list shared by all instances stops them from being copied back.
 */
#include "game/paper/linked_paper_sections.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

using engine::Vector2;
using engine::Vector2Int;

PF_REGISTER_TYPE(LinkedPaperSections, "Project.LinkedPaperSections", engine::Component)

namespace {
// The sheets a committed change is being copied to: their own links must not copy it back.
std::vector<const PaperSheet*>& IgnoredSheets() {
  // One list serves all instances, because the echo of a copy arrives at the component of the
  // linked sheet, not at the one that started it.
  static std::vector<const PaperSheet*> s_Ignored;
  return s_Ignored;
}

// Empties the ignore set however the copy ends.
struct IgnoreScope {
  IgnoreScope() = default;
  // Not copyable, since the destructor of a copy would empty the list while the copying still
  // runs.
  IgnoreScope(const IgnoreScope&) = delete;
  IgnoreScope& operator=(const IgnoreScope&) = delete;
  ~IgnoreScope() { IgnoredSheets().clear(); }
};

// Null when the sheet, its controller or its UI is missing; callers then skip the handles.
PaperSheetUI* HandleSetOf(const PaperSheet* sheet) {
  PaperSheetController* c = sheet ? sheet->controller() : nullptr;
  return c ? c->UI() : nullptr;
}
}  // namespace

void LinkedPaperSections::LinkDescription::DeclareFields(engine::Fields<LinkDescription>& f) {
  f.Add("m_PaperSheet", &LinkDescription::m_PaperSheet)
      .Add("m_IndexOffset", &LinkDescription::m_IndexOffset)
      .Add("m_Flip", &LinkDescription::m_Flip)
      .Add("m_DrawGizmo", &LinkDescription::m_DrawGizmo);
}

void LinkedPaperSections::DeclareFields(engine::Fields<LinkedPaperSections>& f) {
  f.Add("m_PaperSheet", &LinkedPaperSections::m_PaperSheet)
      .Add("m_LinkDescriptions", &LinkedPaperSections::m_LinkDescriptions);
}

PaperPoint* LinkedPaperSections::LinkDescription::GetPointAt(int i) const {
  PaperSheet* sheet = m_PaperSheet.Get();
  if (!sheet || sheet->pointsCount() == 0) return nullptr;
  // A flipped link runs round the outline the other way. With offset 1, point 2 maps to index 3,
  // or to -3 when flipped, so the index handed to the sheet can be negative or beyond its point
  // count.
  return sheet->GetPointAt(m_Flip ? -i - m_IndexOffset : i + m_IndexOffset);
}

PaperPoint* LinkedPaperSections::LinkDescription::GetEdgePoint(int i) const {
  PaperSheet* sheet = m_PaperSheet.Get();
  if (!sheet || sheet->pointsCount() == 0) return nullptr;
  // An edge is named by the first of its two points. Flipping reverses their order, so the image
  // of the second point comes first, hence the extra -1: with offset 0, edge 1 to 2 maps to points
  // -1 and -2 and is named by -2.
  return sheet->GetPointAt(m_Flip ? -i - m_IndexOffset - 1 : i + m_IndexOffset);
}

// The event handlers read the list when they run, so a link added later joins in at once. Its
// highlights are connected just when LinkUIHandles runs.
void LinkedPaperSections::AddLink(PaperSheet* sheet, int indexOffset, bool flip) {
  LinkDescription link;
  link.m_PaperSheet = sheet;
  link.m_IndexOffset = indexOffset;
  link.m_Flip = flip;
  m_LinkDescriptions.push_back(std::move(link));
}

bool LinkedPaperSections::IsIgnored(const PaperSheet* sheet) {
  const auto& ignored = IgnoredSheets();
  return std::find(ignored.begin(), ignored.end(), sheet) != ignored.end();
}

// Null for an index out of range as well as for a link whose sheet is not set.
PaperSheet* LinkedPaperSections::GetLinkedPaperSheet(int link) const {
  return link >= 0 && link < linkCount() ? m_LinkDescriptions[size_t(link)].m_PaperSheet.Get() : nullptr;
}

PaperPoint* LinkedPaperSections::GetPointAt(int link, int pointIndex) const {
  return link >= 0 && link < linkCount() ? m_LinkDescriptions[size_t(link)].GetPointAt(pointIndex) : nullptr;
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void LinkedPaperSections::Awake() {
  // A sheet already set in the data is kept; otherwise the one on the same object is used.
  if (!m_PaperSheet) m_PaperSheet = gameObject()->GetComponent<PaperSheet>();
}

void LinkedPaperSections::Start() {
  PaperManager* paper = GlobalManagers::paperManager();
  if (!paper) return;
  // The null test on s matters: with no sheet of its own, the component would otherwise accept an
  // event that carries a null sheet.
  auto mine = [this](PaperSheet* s) { return s && s == sheet(); };
  m_PaperSubscriptions.Add(paper->onPaperHandleBeginDrag, [this, mine](PaperSheet* s, PaperHandle* h) {
    if (!mine(s) || !h) return;
    // Stored before the call, because MarkLinked drops drag steps while this index is -1. For the
    // same reason the end handler below resets it after its call.
    m_DraggingPaperPointIndex = h->paperPointIndex();
    MarkBeginDragLinked(h);
  });
  m_PaperSubscriptions.Add(paper->onPaperHandleEndDrag, [this, mine](PaperSheet* s, PaperHandle* h) {
    if (!mine(s)) return;
    MarkEndDragLinked(h);
    m_DraggingPaperPointIndex = -1;
  });
  m_PaperSubscriptions.Add(paper->onPaperHandleFold, [this, mine](PaperSheet* s, PaperHandle* h) {
    if (mine(s)) MarkFoldLinked(h);
  });
  m_PaperSubscriptions.Add(paper->onPaperHandleUnfold, [this, mine](PaperSheet* s, PaperHandle* h) {
    if (mine(s)) MarkUnfoldLinked(h);
  });
  // The two change handlers compare the sheet themselves, so they do not go through mine.
  m_PaperSubscriptions.Add(paper->onPaperChange, [this](PaperSheet* s, int i) { OnPaperChange(s, i); });
  m_PaperSubscriptions.Add(paper->onPaperVisualChange, [this](PaperSheet* s, int i) { OnPaperVisualChange(s, i); });
  m_LevelLoadSubscriptions.Add(GlobalManagers::levelManager(), &LevelManager::onAfterLoadGameplayLevel, [this] {
    // Dropping the subscription on the first call makes this a single run; later level loads do
    // not link the highlights again.
    m_LevelLoadSubscriptions.Clear();
    LinkUIHandles();
  });
}

void LinkedPaperSections::LinkUIHandles() {
  PaperSheetUI* ui = HandleSetOf(sheet());
  if (!ui) return;
  for (int i = 0; i < ui->edgeCount(); ++i) {
    PaperHandle* own = ui->GetHandleEdgeByIndex(i);
    if (!own) continue;
    for (const LinkDescription& link : m_LinkDescriptions) {
      // Edges need GetEdgePoint and corners, below, GetPointAt, since a flipped link shifts the
      // two by one against each other.
      PaperPoint* q = link.GetEdgePoint(own->paperPointIndex());
      PaperSheetUI* linkedUI = q ? HandleSetOf(q->paperSheet()) : nullptr;
      PaperHandle* match = linkedUI ? linkedUI->GetHandleEdge(q->index()) : nullptr;
      // Links one way: the linked handle's highlighter receives this sheet's. The opposite
      // direction needs a link on the other sheet.
      if (match && match->highlighter()) match->highlighter()->LinkHighlight(own->highlighter());
    }
  }
  for (int i = 0; i < ui->cornerCount(); ++i) {
    PaperHandle* own = ui->GetHandleCornerByIndex(i);
    if (!own) continue;
    for (const LinkDescription& link : m_LinkDescriptions) {
      PaperPoint* q = link.GetPointAt(own->paperPointIndex());
      PaperSheetUI* linkedUI = q ? HandleSetOf(q->paperSheet()) : nullptr;
      PaperHandle* match = linkedUI ? linkedUI->GetHandleCorner(q->index()) : nullptr;
      if (match && match->highlighter()) match->highlighter()->LinkHighlight(own->highlighter());
    }
  }
}

void LinkedPaperSections::OnDestroy() {
  // The handlers capture this, so they must not outlive the component.
  m_PaperSubscriptions.Clear();
  m_LevelLoadSubscriptions.Clear();
}

// ---- Copying offsets ----------------------------------------------------------------------------

Vector2 LinkedPaperSections::MapOffset(const PaperPoint& p, const PaperPoint& q, Vector2 o, bool flip, bool edgeFold) {
  // Offsets are taken relative to the internal angle of their corner: the result is o turned by
  // the difference between q's angle and p's.
  const float alpha = p.internalAngle();
  if (flip && edgeFold) {
    const Vector2 d(std::cos(alpha), std::sin(alpha));
    // Mirrors o across the line along p's internal angle. With alpha = 0, (1, 2) becomes (2, 0) -
    // (1, 2) = (1, -2), while an offset along that line stays the same. This is done just for edge
    // folds over flipped links; other offsets are only turned.
    o = d * (2 * Vector2::Dot(o, d)) - o;
  }
  return MathUtils::Rotate(o, q.internalAngle() - alpha);
}

// Calls f for the handles that moving q affects: its corner and the two edges that meet there.
// Edge handles are looked up with their points in outline order, so the previous edge is asked for
// as prev, q.
template <class F>
void LinkedPaperSections::ForHandlesAt(PaperPoint& q, F&& f) {
  PaperSheetUI* ui = HandleSetOf(q.paperSheet());
  if (!ui) return;
  if (PaperHandle* h = ui->GetHandleCorner(q.index())) f(*h);
  if (PaperPoint* next = q.next())
    if (PaperHandle* h = ui->GetHandleEdge(q.index(), next->index())) f(*h);
  if (PaperPoint* prev = q.prev())
    if (PaperHandle* h = ui->GetHandleEdge(prev->index(), q.index())) f(*h);
}

void LinkedPaperSections::OnPaperChange(PaperSheet* s, int i) {
  PaperSheet* own = sheet();
  // When this sheet is in the ignore list, the change is itself a copy. Stopping here also means
  // that a change reaches directly linked sheets and does not travel on through their links.
  if (!own || s != own || IsIgnored(own)) return;
  PaperPoint* p = own->GetPointAt(i);
  if (!p) return;
  IgnoreScope scope;
  // All linked sheets are listed before the first copy, because the notification in the loop below
  // can already bring a change event for one of them.
  for (const LinkDescription& link : m_LinkDescriptions)
    if (PaperSheet* linked = link.m_PaperSheet.Get()) IgnoredSheets().push_back(linked);
  const Vector2 o(p->gameplayPositionOffset());
  PaperManager* paper = GlobalManagers::paperManager();
  for (size_t k = 0; k < m_LinkDescriptions.size(); ++k) {
    const LinkDescription& link = m_LinkDescriptions[k];
    PaperPoint* q = link.GetPointAt(i);
    if (!q) {
      engine::Log::Warning("LinkedPaperSections '{0}': link {1} has no sheet to copy point {2} to; skipped",
                           gameObject()->Name(), k, i);
      continue;
    }
    // Turning the offset leaves fractions from sine and cosine; gameplay offsets are whole cells,
    // so the result is rounded.
    q->SetGameplayPositionOffset(MathUtils::RoundToInt(MapOffset(*p, *q, o, link.flip(), p->isGameplayEdgeFold())));
    ForHandlesAt(*q, [](PaperHandle& h) { h.UpdateByGameplay(); });
    PaperSheet* linked = q->paperSheet();
    linked->UpdateGameplayColliders();
    if (PaperSheetUI* ui = HandleSetOf(linked)) ui->MarkUIHandlesDirtyByPointIndex(q->index());
    // The notification comes last, so listeners find the offset, the handles and the colliders
    // already updated.
    if (paper) paper->NotifyChangePaperPoint(linked, q->index());
  }
}

// The drawn counterpart of OnPaperChange. Offsets stay unrounded, links without a point are passed
// over without a warning, and no colliders are updated. It sends no change notification of its own
// and so does not use the ignore list.
void LinkedPaperSections::OnPaperVisualChange(PaperSheet* s, int i) {
  PaperSheet* own = sheet();
  if (!own || s != own) return;
  PaperPoint* p = own->GetPointAt(i);
  if (!p) return;
  for (const LinkDescription& link : m_LinkDescriptions) {
    PaperPoint* q = link.GetPointAt(i);
    if (!q) continue;
    q->SetVisualPositionOffset(MapOffset(*p, *q, p->visualPositionOffset(), link.flip(), p->isVisualEdgeFold()));
    ForHandlesAt(*q, [](PaperHandle& h) { h.UpdateByVisual(); });
    if (PaperSheetUI* ui = HandleSetOf(q->paperSheet())) ui->MarkUIHandlesDirtyByPointIndex(q->index());
  }
}

// ---- Drags, locks, transforms -------------------------------------------------------------------

void LinkedPaperSections::MarkBeginDragLinked(PaperHandle* handle) { MarkLinked(handle, LinkedStep::BeginDrag); }
void LinkedPaperSections::MarkEndDragLinked(PaperHandle* handle) { MarkLinked(handle, LinkedStep::EndDrag); }
void LinkedPaperSections::MarkFoldLinked(PaperHandle* handle) { MarkLinked(handle, LinkedStep::Fold); }
void LinkedPaperSections::MarkUnfoldLinked(PaperHandle* handle) { MarkLinked(handle, LinkedStep::Unfold); }

void LinkedPaperSections::MarkLinked(PaperHandle* handle, LinkedStep step) {
  if (!handle) return;
  // An end without a recorded begin is dropped here. Fold and Unfold do not depend on a drag and
  // pass.
  if ((step == LinkedStep::BeginDrag || step == LinkedStep::EndDrag) && m_DraggingPaperPointIndex == -1) return;
  PaperSheetUI* ui = HandleSetOf(sheet());
  if (!ui) return;
  const bool corner = handle->handleType() == PaperHandleType::Corner;
  const int index = handle->paperPointIndex();
  // One branch is cast to the base type so that the corner and edge pointers have a common type in
  // the conditional.
  PaperHandle* own = corner ? static_cast<PaperHandle*>(ui->GetHandleCorner(index)) : ui->GetHandleEdge(index);
  // The handle is looked up again by type and index, so nothing is passed on unless this sheet's
  // own UI has such a handle.
  if (!own || own->paperSheet() != sheet()) return;
  for (const LinkDescription& link : m_LinkDescriptions) {
    PaperPoint* q = corner ? link.GetPointAt(index) : link.GetEdgePoint(index);
    PaperSheetUI* linkedUI = q ? HandleSetOf(q->paperSheet()) : nullptr;
    if (!linkedUI) continue;
    PaperHandle* match =
        corner ? static_cast<PaperHandle*>(linkedUI->GetHandleCorner(q->index())) : linkedUI->GetHandleEdge(q->index());
    if (!match) continue;
    switch (step) {
      case LinkedStep::BeginDrag: match->LinkedBeginDrag(); break;
      case LinkedStep::EndDrag: match->LinkedEndDrag(); break;
      case LinkedStep::Fold: match->LinkedFold(); break;
      case LinkedStep::Unfold: match->LinkedUnfold(); break;
    }
  }
}

// One locked handle at a linked point, be it the corner or either adjoining edge, is enough to
// lock this handle. Handles of other sheets and links without a point never count as locked.
bool LinkedPaperSections::IsHandleLockedByLink(const PaperHandle& handle) const {
  if (handle.paperSheet() != sheet()) return false;
  for (const LinkDescription& link : m_LinkDescriptions) {
    PaperPoint* q = link.GetPointAt(handle.paperPointIndex());
    if (!q) continue;
    bool locked = false;
    ForHandlesAt(*q, [&](PaperHandle& h) { locked = locked || h.isLocked(); });
    if (locked) return true;
  }
  return false;
}

Matrix2D LinkedPaperSections::GetTransformationMatrix(int link) const {
  PaperSheet* own = sheet();
  // Fewer than three points cannot define the mapping, and the own points 0 to 2 are read below
  // without a null test, so this check has to come first.
  if (!own || own->pointsCount() < 3 || link < 0 || link >= linkCount()) return Matrix2D::identity();
  const LinkDescription& d = m_LinkDescriptions[size_t(link)];
  PaperPoint* q0 = d.GetPointAt(0);
  PaperPoint* q1 = d.GetPointAt(1);
  PaperPoint* q2 = d.GetPointAt(2);
  if (!q0 || !q1 || !q2) return Matrix2D::identity();
  // Start positions are used, so the matrix does not depend on how the sheets are folded at the
  // moment.
  const Vector2 p0(own->GetPointAt(0)->startPosition()), p1(own->GetPointAt(1)->startPosition()),
      p2(own->GetPointAt(2)->startPosition());
  const Vector2 b0(q0->startPosition()), b1(q1->startPosition()), b2(q2->startPosition());
  // Each matrix describes a sheet by its first three points: the third is the origin, the other
  // two relative to it are the axes. Combining the inverse of a with b relates this sheet's layout
  // to the linked one. The three points must not lie on one line, or a has no inverse.
  const Matrix2D a(p0.x - p2.x, p0.y - p2.y, p1.x - p2.x, p1.y - p2.y, p2.x, p2.y);
  const Matrix2D b(b0.x - b2.x, b0.y - b2.y, b1.x - b2.x, b1.y - b2.y, b2.x, b2.y);
  return a.inverse().Prepend(b);
}
