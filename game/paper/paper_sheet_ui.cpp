/*
 * Makes a corner and an edge handle for each sheet point, keeps them in step with the paper and
 * eases the shadows of folded points. Handles are made in Awake, or in Start when the sheet had no
 * points before. From Start on, the paper manager's events only mark handles dirty; its handle
 * update, heard while this set is enabled, does the refresh and the easing. Enabled sets and
 * outline providers sit in static lists shared by all sheets, and the outline gathering works from
 * the providers alone, without a handle set.
 */
#include "game/paper/paper_sheet_ui.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/base/format.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/core/scene_object_utils.h"
#include "game/paper/linked_paper_sections.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"

using engine::Vector2;

PF_REGISTER_TYPE(PaperSheetUI, "Project.PaperSheetUI", engine::Component)

namespace {
// A function-local static is built on first use, so code running during static initialisation can
// already reach it; Providers() works the same way.
std::vector<PaperSheetUI*>& Sets() {
  static std::vector<PaperSheetUI*> sets;
  return sets;
}
struct Provider {
  int token;
  PaperSheetUI::PolylineProvider fn;
};
std::vector<Provider>& Providers() {
  static std::vector<Provider> providers;
  return providers;
}
// Incremented before use, so the first token is 1, and removing a provider does not free its
// number for another.
int s_NextProvider = 0;

// Asks every provider for an outline on `on`; each answer is mapped by `map` (when given) and
// handed to `out`. The one list still held at the end goes back to its pool.
void GatherOutlines(PaperSheet* on, const Matrix2D* map, PaperSheetCollisions::Polygons& out) {
  // One list is always borrowed ahead. An answer moves it into `out` and a new one is borrowed; a
  // refusal clears it, since the provider may have left points in it, and the next provider gets
  // it empty.
  auto list = ListPool<Vector2>::Get();
  for (size_t i = 0; i < Providers().size(); ++i) {
    if (!Providers()[i].fn(on, *list)) {
      list->clear();
      continue;
    }
    if (map)
      for (Vector2& p : *list) p = map->MultiplyVector2(p);
    out.push_back(std::move(list));
    list = ListPool<Vector2>::Get();
  }
  ListPool<Vector2>::Release(list);
}
}  // namespace

// ---- Set-up -------------------------------------------------------------------------------------

PaperSheet* PaperSheetUI::paperSheet() const { return m_PaperSheet.Get(); }

// Found on first need by searching upwards, then downwards. Only a hit is cached; a miss is
// searched for again at the next call.
PaperSheetController* PaperSheetUI::controller() {
  if (!m_PaperSheetController && gameObject()) {
    m_PaperSheetController = gameObject()->GetComponentInParent<PaperSheetController>();
    if (!m_PaperSheetController)
      m_PaperSheetController = gameObject()->GetComponentInChildren<PaperSheetController>(true);
  }
  return m_PaperSheetController.Get();
}

bool PaperSheetUI::isBlocked() {
  if (m_BlockHandles) return true;
  PaperSheetController* c = controller();
  return c && c->levelSectionReference() && !c->isMainActive();
}

const std::vector<PaperSheetUI*>& PaperSheetUI::all() { return Sets(); }

void PaperSheetUI::Awake() { VerifyComponents(); }

// May be called repeatedly: until the sheet has points it returns without setting the flag, so a
// later call can finish the job. After that it does nothing, even if the point count changes.
void PaperSheetUI::VerifyComponents() {
  if (m_InitializedComponents || !gameObject()) return;
  if (!m_PaperSheet) m_PaperSheet = gameObject()->GetComponent<PaperSheet>();
  if (!m_PaperSheet) m_PaperSheet = gameObject()->GetComponentInParent<PaperSheet>();
  if (PaperSheetController* c = controller(); c && !m_PaperSheet) m_PaperSheet = c->paperSheet();
  PaperSheet* sheet = m_PaperSheet.Get();
  // A sheet still without points (it wakes after this set) makes its handles at start.
  if (!sheet || sheet->pointsCount() == 0) return;
  // Set before the handles are made, so a call arriving from their setup returns at once.
  m_InitializedComponents = true;
  const int n = sheet->pointsCount();
  // An unknown layer name gives -1, which would be no valid layer; it becomes layer 0.
  const int uiLayer = std::max(0, engine::LayerMask::NameToLayer("UI"));
  // Dead references go first so that they don't count. With 4 points and 4 entries of which one is
  // dead, 3 remain, the count differs and the whole list is filled again.
  std::erase_if(m_CornerHandles, [](const auto& h) { return !h; });
  std::erase_if(m_EdgeHandles, [](const auto& h) { return !h; });
  // Slot i belongs to child i. A child that can't be had leaves its slot null instead of shifting
  // later ones, which is why the lookups and loops test each entry.
  auto make = [&]<class H>(std::vector<engine::Ref<H>>& handles, const char* pattern) {
    if (int(handles.size()) == n) return;
    handles.assign(size_t(n), {});
    for (int i = 0; i < n; ++i) {
      engine::Ref<engine::GameObject> child;
      engine::GameObject* object = SceneObjectUtils::MakeSureObjectWithNameExists(
          transform(), child, engine::Format(pattern, i), engine::HideFlags::DontSave);
      if (!object) continue;
      object->layer = uiLayer;
      H* handle = SceneObjectUtils::MakeSureComponentExists<H>(*object, engine::HideFlags::DontSave);
      handle->Setup(this, i);
      handles[size_t(i)] = handle;
    }
  };
  make(m_CornerHandles, "CornerHandle_{0}");
  make(m_EdgeHandles, "EdgeHandle_{0}");
  RecalculateUIHandles();
}

void PaperSheetUI::Start() {
  VerifyComponents();
  if (PaperManager* paper = GlobalManagers::paperManager()) {
    m_PaperSubscriptions.Add(paper->onChangeHandleType, [this] { UpdatesHandleType(); });
    // The manager reports changes of every sheet, so others are filtered out. This set's own event
    // is raised before its handles are marked.
    m_PaperSubscriptions.Add(paper->onPaperVisualChange, [this](PaperSheet* sheet, int index) {
      if (sheet != paperSheet()) return;
      onPaperVisualChange.Raise();
      // A handle the player holds made the change itself and its highlighter is refreshed by
      // its own drag each frame: marking that again would ease it twice in the frame's two
      // refreshes. Its position still follows the drag.
      MarkUIHandlesDirtyByPointIndex(index, true);
    });
    // A change anywhere on the sheet can cover or free a handle that another fold blocks, so those
    // are marked whatever point changed.
    m_PaperSubscriptions.Add(paper->onPaperChange, [this](PaperSheet* sheet, int) {
      if (sheet != paperSheet()) return;
      ForEachHandle([](PaperHandle& h) {
        if (h.isBlockedByOtherFold()) h.SetColliderDirty();
      });
    });
  }
  // Comes after the subscriptions, so a paper change raised while handles re-commit already
  // reaches the handlers above. The refresh then starts from the restored state.
  RestoreStates();
  UpdateUIHandles();
}

void PaperSheetUI::OnEnable() {
  Sets().push_back(this);
  m_UpdateSubscriptions.Add(GlobalManagers::paperManager(), &PaperManager::onUpdateHandles,
                            [this] { UpdateHandles(); });
}

// The shared list holds raw pointers, so a set must leave it here or the list would keep pointing
// at a destroyed object.
void PaperSheetUI::OnDisable() {
  std::erase(Sets(), this);
  m_UpdateSubscriptions.Clear();
}

void PaperSheetUI::OnDestroy() {
  m_PaperSubscriptions.Clear();
  m_CornerHandles.clear();
  m_EdgeHandles.clear();
}

// ---- Lookups ------------------------------------------------------------------------------------

PaperHandleCorner* PaperSheetUI::GetHandleCornerByIndex(int i) const {
  // Takes a place in the list, unlike GetHandleCorner, which compares the handle's own index.
  return i >= 0 && i < cornerCount() ? m_CornerHandles[size_t(i)].Get() : nullptr;
}

PaperHandleEdge* PaperSheetUI::GetHandleEdgeByIndex(int i) const {
  return i >= 0 && i < edgeCount() ? m_EdgeHandles[size_t(i)].Get() : nullptr;
}

PaperHandleCorner* PaperSheetUI::GetHandleCorner(int pointIndex) const {
  for (const auto& h : m_CornerHandles)
    if (h && h->handleIndex() == pointIndex) return h.Get();
  return nullptr;
}

PaperHandleEdge* PaperSheetUI::GetHandleEdge(int rootPointIndex) const {
  for (const auto& h : m_EdgeHandles)
    if (h && h->handleIndex() == rootPointIndex) return h.Get();
  return nullptr;
}

// Compares both orders, so the result does not depend on which end is the active point. Handles
// missing either point are passed over.
PaperHandleEdge* PaperSheetUI::GetHandleEdge(int pointIndex, int secondPointIndex) const {
  for (const auto& h : m_EdgeHandles) {
    if (!h) continue;
    const PaperPoint* a = h->activePoint();
    const PaperPoint* b = h->nonActivePoint();
    if (!a || !b) continue;
    if ((a->index() == pointIndex && b->index() == secondPointIndex) ||
        (a->index() == secondPointIndex && b->index() == pointIndex))
      return h.Get();
  }
  return nullptr;
}

// The corner handle wins; an edge handle is returned only when no corner has this index, and then
// only by its current paper point.
PaperHandle* PaperSheetUI::GetHandleByPointIndex(int pointIndex) const {
  if (PaperHandleCorner* corner = GetHandleCorner(pointIndex)) return corner;
  for (const auto& h : m_EdgeHandles)
    if (h && h->paperPointIndex() == pointIndex) return h.Get();
  return nullptr;
}

// An unfolded corner does not end the search: a folded edge handle containing the point is tried
// next.
PaperHandle* PaperSheetUI::GetFoldedHandleByPointIndex(int pointIndex) const {
  if (PaperHandleCorner* corner = GetHandleCorner(pointIndex); corner && corner->isFolded()) return corner;
  for (const auto& h : m_EdgeHandles)
    if (h && h->isFolded() && h->ContainsPaperIndex(pointIndex)) return h.Get();
  return nullptr;
}

// Goes from fold to point to folded handle. The index is checked against the solver's current
// folds before the lookup, and a negative point means no handle.
PaperHandle* PaperSheetUI::GetHandleByGameplayFoldIndex(int foldIndex) const {
  PaperSheet* sheet = paperSheet();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  if (!c || foldIndex < 0 || size_t(foldIndex) >= c->gameplayCollisionFolds->size()) return nullptr;
  const int point = c->GetPointIndexWithGameplayFoldIndex(foldIndex);
  return point < 0 ? nullptr : GetFoldedHandleByPointIndex(point);
}

// Also true for a set without handles.
bool PaperSheetUI::IsCompletlyUnfolded() const {
  bool folded = false;
  ForEachHandle([&](PaperHandle& h) { folded = folded || h.isFolded(); });
  return !folded;
}

// ---- Blocks -------------------------------------------------------------------------------------

bool PaperSheetUI::IsHandleBlocked(const PaperHandle& handle) const {
  return handle.handleType() == PaperHandleType::Corner ? IsCornerBlocked(handle.handleIndex())
                                                        : IsEdgeBlocked(handle.handleIndex());
}

void PaperSheetUI::BlockCornerHandles(PaperLocksFlags flag) {
  for (const auto& h : m_CornerHandles)
    if (h) h->Lock(flag);
}
void PaperSheetUI::UnlockCornerHandles(PaperLocksFlags flag) {
  for (const auto& h : m_CornerHandles)
    if (h) h->Unlock(flag);
}
void PaperSheetUI::BlockEdgeHandles(PaperLocksFlags flag) {
  for (const auto& h : m_EdgeHandles)
    if (h) h->Lock(flag);
}
void PaperSheetUI::UnlockEdgeHandles(PaperLocksFlags flag) {
  for (const auto& h : m_EdgeHandles)
    if (h) h->Unlock(flag);
}

// The angle is in radians and the sign of the direction is ignored. For the axis (1, 0), an angle
// of 90 degrees gives 0 and is locked, while 0 degrees gives 1 and is left alone. At 45 degrees
// the value is about 0.71, so neither axis locks it.
void PaperSheetUI::BlockAxisEdgeHandles(PaperLocksFlags flag, bool horizontalOrVertical) {
  const Vector2 axis = horizontalOrVertical ? Vector2(1, 0) : Vector2(0, 1);
  for (const auto& h : m_EdgeHandles) {
    if (!h) continue;
    const float a = h->foldAngle();
    if (std::abs(Vector2::Dot(axis, Vector2(std::cos(a), std::sin(a)))) < 0.5f) h->Lock(flag);
  }
}

// ---- Every handle -------------------------------------------------------------------------------

template <class F>
void PaperSheetUI::ForEachHandle(F&& f) const {
  for (const auto& h : m_CornerHandles)
    if (PaperHandle* handle = h.Get()) f(*handle);
  for (const auto& h : m_EdgeHandles)
    if (PaperHandle* handle = h.Get()) f(*handle);
}

void PaperSheetUI::RestoreStates() {
  ForEachHandle([](PaperHandle& h) { h.RestoreHandleState(); });
}

// The drag test comes first, so each handle is ended in one way only: a dragged one is cancelled,
// and one merely held is released as a linked drag.
void PaperSheetUI::CancelDrags() {
  ForEachHandle([](PaperHandle& h) {
    if (h.isDragged())
      h.CancelDrag(nullptr);
    else if (h.isHolding())
      h.LinkedEndDrag();
  });
}
void PaperSheetUI::SetDirty() {
  ForEachHandle([](PaperHandle& h) { h.SetColliderDirty(); });
}
void PaperSheetUI::RecalculateUIHandles() {
  ForEachHandle([](PaperHandle& h) { h.RestoreAndSetByVisuals(); });
}
void PaperSheetUI::UpdateUIHandles() {
  ForEachHandle([](PaperHandle& h) { h.UpdateHandle(); });
}

void PaperSheetUI::UpdatesHandleType() {
  ForEachHandle([](PaperHandle& h) {
    if (UIPaperHandleHighlighter* highlighter = h.highlighter()) highlighter->UpdateHandleType();
  });
}

void PaperSheetUI::MarkUIHandlesDirtyByPointIndex(int index) { MarkUIHandlesDirtyByPointIndex(index, false); }

// A point touches its own corner handle and every edge handle containing it. With skipDragged, a
// dragged handle gets only its position marked.
void PaperSheetUI::MarkUIHandlesDirtyByPointIndex(int index, bool skipDragged) {
  auto mark = [skipDragged](PaperHandle& h) {
    if (skipDragged && h.isDragged())
      h.SetPositionDirty();
    else
      h.SetColliderDirty();
  };
  for (const auto& h : m_CornerHandles)
    if (h && h->handleIndex() == index) mark(*h);
  for (const auto& h : m_EdgeHandles)
    if (h && h->ContainsPaperIndex(index)) mark(*h);
}

void PaperSheetUI::UpdateHandles() {
  PaperSheet* sheet = paperSheet();
  // Only a sheet the player sees refreshes its handles and eases its shadows.
  if (!sheet || !sheet->isVisibleByPlayerCamera()) return;
  UpdateUIHandles();
  UpdateShadowOffsets();
}

// Moves the offset by the share k of the remaining gap: from 0.2 towards 0.7 with k = 0.5 it
// becomes 0.45. The shadow mesh is rebuilt only while the gap left exceeds 0.01, so a settled
// shadow costs no rebuild.
void PaperSheetUI::EaseShadow(PaperSheet& sheet, PaperPoint& point, float target, float k) {
  point.shadowOffset = engine::Mathf::Clamp01(point.shadowOffset + (target - point.shadowOffset) * k);
  if (std::abs(point.shadowOffset - target) > 0.01f) sheet.SetShadowMeshDirty();
}

void PaperSheetUI::UpdateShadowOffsets() {
  PaperSheet* sheet = paperSheet();
  if (!sheet) return;
  // Makes the easing independent of frame rate: exp(-4.605171) is 0.01, so one second leaves about
  // 1% of the gap however it is split into frames. At 60 frames a second k is about 0.074.
  const float k = 1.0f - std::exp(-4.605171f * engine::Time::deltaTime());
  // The held target lies just above the clamp, so the offset reaches 1 instead of only creeping
  // towards it.
  auto target = [](const PaperHandle& h) { return h.isHolding() ? 1.01f : h.isMovable() ? 0.7f : 0.2f; };
  // This loop passes over edge folds and the next one over corner folds, so that the two kinds of
  // handle don't pull one point's shadow towards different targets.
  for (const auto& h : m_CornerHandles) {
    if (!h || !h->isFolded()) continue;
    PaperPoint* p = h->paperPoint();
    if (p && p->hasVisualFold() && !p->isVisualEdgeFold()) EaseShadow(*sheet, *p, target(*h), k);
  }
  for (const auto& h : m_EdgeHandles) {
    if (!h || !h->isFolded()) continue;
    PaperPoint* a = h->activePoint();
    PaperPoint* n = h->nonActivePoint();
    if (!a || !a->hasVisualFold() || a->isVisualCornerFold()) continue;
    EaseShadow(*sheet, *a, target(*h), k);
    // Both ends of a folded edge share one shadow: it is eased once on the active point and
    // copied, which keeps them equal.
    if (n && !n->isVisualCornerFold()) n->shadowOffset = a->shadowOffset;
  }
}

// ---- Obstacle outlines --------------------------------------------------------------------------

int PaperSheetUI::AddPolylineProvider(PolylineProvider provider) {
  Providers().push_back({++s_NextProvider, std::move(provider)});
  return s_NextProvider;
}

// An unknown token removes nothing.
void PaperSheetUI::RemovePolylineProvider(int token) {
  std::erase_if(Providers(), [token](const Provider& p) { return p.token == token; });
}

// Appends to `out` without clearing it. The sheet's own outlines need no mapping; a sheet without
// a controller or links ends there.
void PaperSheetUI::GetPolylineCollidersBySheet(PaperSheet* sheet, PaperSheetCollisions::Polygons& out) {
  GatherOutlines(sheet, nullptr, out);
  PaperSheetController* c = sheet ? sheet->controller() : nullptr;
  LinkedPaperSections* links = c ? c->linkedPaperSections() : nullptr;
  if (!links) return;
  for (int j = 0; j < links->linkCount(); ++j) {
    PaperSheet* linked = links->GetLinkedPaperSheet(j);
    if (!linked) continue;
    // The link's matrix leads from this sheet to the linked one, so its inverse brings the linked
    // outlines back.
    const Matrix2D back = links->GetTransformationMatrix(j).inverse();
    GatherOutlines(linked, &back, out);
  }
}

// Counterpart of GetPolylineCollidersBySheet: the lists return to the pool and may be reused, so
// no reference to their points may be kept.
void PaperSheetUI::DestroyPolylineColliders(PaperSheetCollisions::Polygons& outlines) {
  ListPool<Vector2>::ReleaseList(outlines);
}
