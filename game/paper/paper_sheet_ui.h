#pragma once
// PaperSheetUI: the handle set of one sheet: one corner handle per point and one edge handle per
// edge, made as children of its object, refreshed on the paper manager's handle update, restored
// from the points, and the source of the obstacle outlines a drag must not fold into.
// Interim: the set as far as the handles need it (the blocks, the restore, the outlines, the
// lookups); the handle visuals, the highlighters and the links to linked sheets come with the
// handle set itself. It sits on the sheet's object, so the handles' space is the sheet's.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/event/event.h"
#include "engine/event/event_token.h"
#include "engine/scene/component.h"
#include "game/paper/paper_sheet_collisions.h"

class PaperSheet;
class PaperHandle;
class PaperHandleCorner;
class PaperHandleEdge;

class PaperSheetUI : public engine::Component {
  PF_OBJECT(PaperSheetUI, engine::Component)

 public:
  // While set, no handle of the sheet can be grabbed.
  bool blockHandles = false;

  PaperSheet* paperSheet() const;
  int cornerCount() const { return int(m_Corners.size()); }
  int edgeCount() const { return int(m_Edges.size()); }
  PaperHandleCorner* GetHandleCornerByIndex(int i) const;
  PaperHandleEdge* GetHandleEdgeByIndex(int i) const;
  // The folded handle whose point makes that gameplay fold; null for -1 or past the folds.
  PaperHandle* GetHandleByGameplayFoldIndex(int foldIndex) const;

  bool IsCornerBlocked(int index) const { return Bit(m_BlockedCorners, index); }
  bool IsEdgeBlocked(int index) const { return Bit(m_BlockedEdges, index); }
  bool IsHandleBlocked(const PaperHandle& handle) const;
  void SetLockFlagCornerHandle(int index, bool locked) { SetBit(m_BlockedCorners, index, locked); }
  void SetLockFlagEdgeHandle(int index, bool locked) { SetBit(m_BlockedEdges, index, locked); }

  // Every corner, then every edge, reset from its point(s): unblocked handles re-commit.
  void RestoreStates();
  void UpdateHandles();

  // Providers of obstacle outlines (actors register one): given a sheet and an empty list, a
  // provider that returns true has filled it with one closed outline in that sheet's space.
  using PolylineProvider = std::function<bool(PaperSheet*, std::vector<engine::Vector2>&)>;
  static int AddPolylineProvider(PolylineProvider provider);
  static void RemovePolylineProvider(int token);
  // The obstacle outlines of a sheet, one pooled list per provider that answered.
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
  static bool Bit(uint32_t mask, int index) { return (mask >> (uint32_t(index) & 31u)) & 1u; }
  static void SetBit(uint32_t& mask, int index, bool on) {
    const uint32_t bit = 1u << (uint32_t(index) & 31u);
    mask = on ? (mask | bit) : (mask & ~bit);
  }
  void CreateHandles();

  engine::Ref<PaperSheet> m_PaperSheet;
  std::vector<engine::Ref<PaperHandleCorner>> m_Corners;
  std::vector<engine::Ref<PaperHandleEdge>> m_Edges;
  uint32_t m_BlockedCorners = 0;
  uint32_t m_BlockedEdges = 0;
  engine::EventToken m_UpdateToken;
};
