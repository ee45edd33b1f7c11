#pragma once
// PaperSheetUI: the handle set of one sheet: one corner handle per point and one edge handle per
// edge, made as children of its object (so the handles lie in the sheet's space). It refreshes
// them on the paper manager's handle update while the sheet is seen, eases the fold shadows of
// folded handles, marks handles dirty on paper changes, answers handle lookups (by point, by edge
// endpoints, by gameplay fold), holds the tutorials' per-handle blocks and locks, and gathers the
// obstacle outlines that limit a drag (the linked sheets' ones mapped into this sheet).

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_sheet_collisions.h"

class PaperSheet;
class PaperSheetController;
class PaperHandleCorner;
class PaperHandleEdge;

class PaperSheetUI : public engine::Component {
  PF_OBJECT(PaperSheetUI, engine::Component)

 public:
  // Raised when a drawn change of this sheet arrives.
  engine::Event<> onPaperVisualChange;

  // Every handle blocked (the tutorials), or the sheet's section is not the active one. A sheet
  // outside any section (tools, tests) is blocked only by the flag.
  bool isBlocked();
  void SetBlockHandles(bool blocked) { m_BlockHandles = blocked; }
  PaperSheetController* controller();
  PaperSheet* paperSheet() const;
  int cornerCount() const { return int(m_CornerHandles.size()); }
  int edgeCount() const { return int(m_EdgeHandles.size()); }

  // ---- Lookups (null when nothing matches) --------------------------------------------------
  PaperHandleCorner* GetHandleCornerByIndex(int i) const;
  PaperHandleEdge* GetHandleEdgeByIndex(int i) const;
  PaperHandleCorner* GetHandleCorner(int pointIndex) const;
  // The edge handle whose edge starts at the point.
  PaperHandleEdge* GetHandleEdge(int rootPointIndex) const;
  // The edge handle between the two points, in either order.
  PaperHandleEdge* GetHandleEdge(int pointIndex, int secondPointIndex) const;
  PaperHandle* GetHandleByPointIndex(int pointIndex) const;
  PaperHandle* GetFoldedHandleByPointIndex(int pointIndex) const;
  // The folded handle whose point makes that gameplay fold; null for -1 or past the folds.
  PaperHandle* GetHandleByGameplayFoldIndex(int foldIndex) const;
  bool IsCompletlyUnfolded() const;

  // ---- Tutorial blocks ----------------------------------------------------------------------
  // Bit (index mod 32) of a mask; a bit counts only when the masked value is positive, so the
  // masks serve handle indices 0 to 30.
  bool IsCornerBlocked(int index) const { return Bit(m_BlockedCornerHandles, index); }
  bool IsEdgeBlocked(int index) const { return Bit(m_BlockedEdgeHandles, index); }
  bool IsHandleBlocked(const PaperHandle& handle) const;
  void SetLockFlagCornerHandle(int index, bool locked) { SetBit(m_BlockedCornerHandles, index, locked); }
  void SetLockFlagEdgeHandle(int index, bool locked) { SetBit(m_BlockedEdgeHandles, index, locked); }
  void BlockCornerHandles(PaperLocksFlags flag);
  void UnlockCornerHandles(PaperLocksFlags flag);
  void BlockEdgeHandles(PaperLocksFlags flag);
  void UnlockEdgeHandles(PaperLocksFlags flag);
  // Locks the edge handles folding across the axis: (1, 0) when horizontalOrVertical, else (0, 1);
  // an edge whose fold direction d has |axis . d| < 0.5.
  void BlockAxisEdgeHandles(PaperLocksFlags flag, bool horizontalOrVertical);

  // ---- Every handle: corners, then edges ------------------------------------------------------
  // Reset from the point(s): unblocked handles re-commit.
  void RestoreStates();
  // Lets go of a handle being dragged (or held through a link), as if the drag were cancelled.
  void CancelDrags();
  void SetDirty();
  void RecalculateUIHandles();
  void UpdateUIHandles();
  // Every highlighter shows its line and point visuals as the paper manager's settings say.
  void UpdatesHandleType();
  void MarkUIHandlesDirtyByPointIndex(int index);
  // The frame refresh on the paper manager's handle update: only while the sheet is seen.
  void UpdateHandles();
  void UpdateShadowOffsets();

  // Makes sure of one corner and one edge handle per point (children "CornerHandle_{0}" and
  // "EdgeHandle_{0}", found by name or made); counts that already match keep their handles.
  void VerifyComponents();

  // ---- Obstacle outlines --------------------------------------------------------------------
  // Providers (actors register one): given a sheet and an empty list, a provider that returns
  // true has filled it with one closed outline in that sheet's space.
  using PolylineProvider = std::function<bool(PaperSheet*, std::vector<engine::Vector2>&)>;
  static int AddPolylineProvider(PolylineProvider provider);
  static void RemovePolylineProvider(int token);
  // The obstacle outlines of a sheet, one pooled list per provider that answered, then those the
  // providers give for each linked sheet, mapped into this sheet. Every list taken and not handed
  // out goes back to its pool.
  static void GetPolylineCollidersBySheet(PaperSheet* sheet, PaperSheetCollisions::Polygons& out);
  static void DestroyPolylineColliders(PaperSheetCollisions::Polygons& outlines);

  // Enabled handle sets, in the order they were enabled.
  static const std::vector<PaperSheetUI*>& all();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static bool Bit(int32_t mask, int index) { return (mask & int32_t(1u << (uint32_t(index) & 31u))) > 0; }
  static void SetBit(int32_t& mask, int index, bool on) {
    const int32_t bit = int32_t(1u << (uint32_t(index) & 31u));
    mask = on ? (mask | bit) : (mask & ~bit);
  }
  void MarkUIHandlesDirtyByPointIndex(int index, bool skipDragged);
  static void EaseShadow(PaperSheet& sheet, PaperPoint& point, float target, float k);
  template <class F>
  void ForEachHandle(F&& f) const;

  engine::Ref<PaperSheetController> m_PaperSheetController;
  bool m_BlockHandles = false;
  int32_t m_BlockedCornerHandles = 0;
  int32_t m_BlockedEdgeHandles = 0;
  std::vector<engine::Ref<PaperHandleCorner>> m_CornerHandles;
  std::vector<engine::Ref<PaperHandleEdge>> m_EdgeHandles;
  bool m_InitializedComponents = false;
  engine::Ref<PaperSheet> m_PaperSheet;
  // The manager's handle updates while enabled; its type and paper changes from Start on.
  engine::Subscriptions m_UpdateSubscriptions{this};
  engine::Subscriptions m_PaperSubscriptions{this};
};
