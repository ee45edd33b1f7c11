#include "game/paper/paper_sheet_ui.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/base/format.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"

PF_REGISTER_TYPE(PaperSheetUI, "Project.PaperSheetUI", engine::Component)

namespace {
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
int s_NextProvider = 0;
}  // namespace

PaperSheet* PaperSheetUI::paperSheet() const { return m_PaperSheet.Get(); }

const std::vector<PaperSheetUI*>& PaperSheetUI::all() { return Sets(); }

int PaperSheetUI::AddPolylineProvider(PolylineProvider provider) {
  Providers().push_back({++s_NextProvider, std::move(provider)});
  return s_NextProvider;
}

void PaperSheetUI::RemovePolylineProvider(int token) {
  auto& all = Providers();
  all.erase(std::remove_if(all.begin(), all.end(), [token](const Provider& p) { return p.token == token; }), all.end());
}

void PaperSheetUI::GetPolylineCollidersBySheet(PaperSheet* sheet, PaperSheetCollisions::Polygons& out) {
  // Interim: the outlines of linked sheets, mapped into this sheet, join with the linked sections.
  for (size_t i = 0; i < Providers().size(); ++i) {
    auto list = ListPool<engine::Vector2>::Get();
    if (Providers()[i].fn(sheet, *list)) out.push_back(std::move(list));
    else ListPool<engine::Vector2>::Release(list);
  }
}

void PaperSheetUI::DestroyPolylineColliders(PaperSheetCollisions::Polygons& outlines) {
  ListPool<engine::Vector2>::ReleaseList(outlines);
}

PaperHandleCorner* PaperSheetUI::GetHandleCornerByIndex(int i) const {
  return i >= 0 && i < cornerCount() ? m_Corners[size_t(i)].Get() : nullptr;
}

PaperHandleEdge* PaperSheetUI::GetHandleEdgeByIndex(int i) const {
  return i >= 0 && i < edgeCount() ? m_Edges[size_t(i)].Get() : nullptr;
}

PaperHandle* PaperSheetUI::GetHandleByGameplayFoldIndex(int foldIndex) const {
  PaperSheet* sheet = paperSheet();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  if (!c || foldIndex < 0 || size_t(foldIndex) >= c->gameplayCollisionFolds->size()) return nullptr;
  const int point = c->GetPointIndexWithGameplayFoldIndex(foldIndex);
  if (point < 0) return nullptr;
  for (const auto& h : m_Corners)
    if (h && h->isFolded() && h->ContainsPaperIndex(point)) return h.Get();
  for (const auto& h : m_Edges)
    if (h && h->isFolded() && h->ContainsPaperIndex(point)) return h.Get();
  return nullptr;
}

bool PaperSheetUI::IsHandleBlocked(const PaperHandle& handle) const {
  return handle.handleType() == PaperHandleType::Corner ? IsCornerBlocked(handle.handleIndex())
                                                        : IsEdgeBlocked(handle.handleIndex());
}

void PaperSheetUI::Awake() {
  if (!m_PaperSheet) m_PaperSheet = gameObject()->GetComponent<PaperSheet>();
  if (!m_PaperSheet) m_PaperSheet = gameObject()->GetComponentInParent<PaperSheet>();
}

void PaperSheetUI::Start() {
  CreateHandles();
  RestoreStates();
}

void PaperSheetUI::OnEnable() {
  Sets().push_back(this);
  if (PaperManager* paper = GlobalManagers::paperManager())
    m_UpdateToken = paper->onUpdateHandles.Add([this] { UpdateHandles(); }, this);
}

void PaperSheetUI::OnDisable() {
  auto& all = Sets();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (GlobalManagers::isPlaying())
    if (PaperManager* paper = GlobalManagers::paperManager()) paper->onUpdateHandles.Remove(m_UpdateToken);
  m_UpdateToken = {};
}

void PaperSheetUI::OnDestroy() {
  m_Corners.clear();
  m_Edges.clear();
}

void PaperSheetUI::CreateHandles() {
  PaperSheet* sheet = paperSheet();
  if (!sheet || !m_Corners.empty()) return;
  const int n = sheet->pointsCount();
  for (int i = 0; i < n; ++i) {
    auto* object = engine::GameObject::Create(engine::Format("[Corner {0}]", i), &gameObject()->transform());
    auto* corner = object->AddComponent<PaperHandleCorner>();
    corner->Setup(this, i);
    m_Corners.emplace_back(corner);
  }
  for (int i = 0; i < n; ++i) {
    auto* object = engine::GameObject::Create(engine::Format("[Edge {0}]", i), &gameObject()->transform());
    auto* edge = object->AddComponent<PaperHandleEdge>();
    edge->Setup(this, i);
    m_Edges.emplace_back(edge);
  }
}

void PaperSheetUI::RestoreStates() {
  for (const auto& h : m_Corners)
    if (h) h->RestoreHandleState();
  for (const auto& h : m_Edges)
    if (h) h->RestoreHandleState();
}

void PaperSheetUI::UpdateHandles() {
  PaperSheet* sheet = paperSheet();
  // Only a sheet the player sees refreshes its handles (and eases a held one).
  if (!sheet || !sheet->isVisibleByPlayerCamera()) return;
  for (const auto& h : m_Corners)
    if (PaperHandle* handle = h.Get()) handle->UpdateHandle();
  for (const auto& h : m_Edges)
    if (PaperHandle* handle = h.Get()) handle->UpdateHandle();
}
