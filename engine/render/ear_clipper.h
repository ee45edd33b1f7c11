#pragma once
// EarClipper: cuts a simple polygon (convex or concave, either winding) into triangles by clipping
// ears, so filled outlines can be drawn and procedural meshes built. The corners stay in a linked
// ring, only reflex corners are tested against a candidate ear, and for larger polygons those are
// found through a grid over their positions. Consecutive points at the same position are one
// corner. Keeps its working lists between calls: steady use does not allocate.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

class EarClipper {
 public:
  enum class ReflexState : uint8_t { Unknown = 0, Reflex = 1, Convex = 2 };
  enum class Result : uint8_t {
    Done,
    NoEar,  // no ear was left before the end (the outline crosses itself)
    OutOfSteps,  // the step budget ran out
  };
  struct Settings {
    int stepBudget = 0;  // the most ear tests before giving up; 0 for no limit
    bool cutWithoutEar = false;  // with no ear left, cut on anyway (covering what it can) instead of stopping
  };

  // Appends the n - 2 triangles of an outline of n points to `indices`, as indices into the
  // outline plus `baseIndex`, each triangle counter-clockwise. Returns false, having appended
  // nothing, for fewer than 3 points or a point that is not finite; returns false, having filled
  // what it could, when the outline crosses itself.
  bool Triangulate(std::span<const Vector2> outline, std::vector<uint32_t>& indices, uint32_t baseIndex = 0);

  // The clipping itself: appends the triangles (prev, ear, next) in clip order to `triangles`, as
  // indices into `outline`, wound as the outline is. `clockwise` tells the outline's winding
  // (SignedArea2 < 0). Fewer than 3 distinct points give nothing.
  Result Clip(std::span<const Vector2> outline, bool clockwise, const Settings& settings,
              std::vector<uint32_t>& triangles);

  // Twice the signed area: positive for a counter-clockwise outline.
  static double SignedArea2(std::span<const Vector2> outline);
  // The corner's state against its neighbours in an outline of the given winding: a collinear
  // corner is reflex.
  static ReflexState GetReflexState(Vector2 prev, Vector2 cur, Vector2 next, bool clockwise);

 private:
  // One corner of the ring being clipped.
  struct Corner {
    int index = 0;  // into the outline
    ReflexState reflex = ReflexState::Unknown;
    int prev = -1, next = -1;
    int reflexSlot = -1;  // its place in the reflex list, -1 when not there
  };
  // The reflex corners bucketed by position, built once per polygon. Corners that turn convex
  // stay listed and are skipped by their state.
  struct ReflexGrid {
    Vector2 min, cellSize;
    int columns = 0, rows = 0;
    int Column(float x) const;
    int Row(float y) const;
  };

  Vector2 Pos(int corner) const { return m_Outline[size_t(m_Corners[size_t(corner)].index)]; }
  void UpdateState(int corner);
  void AddReflex(int corner);
  void RemoveReflex(int corner);
  void BuildGrid();
  bool IsEar(int corner) const;
  bool Blocked(int corner, int a, int c, Vector2 pa, Vector2 pb, Vector2 pc, int reflexCorner) const;
  void Cut(int corner, std::vector<uint32_t>& triangles);

  std::span<const Vector2> m_Outline;
  bool m_Clockwise = false;
  float m_Margin = 0;
  bool m_UseGrid = false;
  ReflexGrid m_Grid;
  std::vector<Corner> m_Corners;
  std::vector<int> m_Reflex;
  std::vector<int> m_Extra;  // reflex corners that the grid does not hold
  std::vector<int> m_CellStart;  // columns * rows + 1 offsets into m_CellItems
  std::vector<int> m_CellItems;
  std::vector<uint32_t> m_Scratch;
};

}  // namespace engine
