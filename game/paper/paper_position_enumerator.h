#pragma once
// PaperPositionEnumerator: the cells of a sheet's bounds rectangle whose centres lie inside the
// unfolded outline, row by row from the lowest y, each row from the lowest x. The cells are found
// once (Solve) and kept; copies share the kept cells and one cursor, so every copy of a solved
// enumerator moves the same cursor. Range-for walks the kept cells without touching the cursor.

#include <memory>
#include <span>
#include <vector>

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"

class PaperPositionEnumerator {
 public:
  PaperPositionEnumerator() = default;
  PaperPositionEnumerator(const engine::RectInt& rect, bool convex, std::span<const engine::Vector2> points);

  void Solve();
  bool isSolved() const { return m_State && m_State->solved; }

  PaperPositionEnumerator GetEnumerator() const { return *this; }
  // Steps the shared cursor; false past the last cell (and on an enumerator never solved).
  bool MoveNext();
  engine::Vector2Int Current() const;
  void Reset();
  void Dispose() {}

  // The kept cells; empty until solved.
  std::span<const engine::Vector2Int> positions() const;
  const engine::Vector2Int* begin() const { return positions().data(); }
  const engine::Vector2Int* end() const { return positions().data() + positions().size(); }

  // Even-odd crossing test: 1 inside, -1 outside, never 0. Only the polygon and the point are
  // used; the other arguments keep the shape of the tolerant test it stands beside.
  static int PointInsidePolygon(std::span<const engine::Vector2> polygon, engine::Vector2 point,
                                engine::Vector2 outsidePoint, float radius, bool convex);

 private:
  struct State {
    std::vector<engine::Vector2> polygonPoints;
    std::vector<engine::Vector2Int> cachedPositions;
    size_t cursor = 0;  // one past the current cell; 0 before the first MoveNext
    bool solved = false;
  };

  engine::Vector2Int m_Min, m_Max;
  engine::Vector2 m_Outside;
  bool m_Convex = false;
  engine::Vector2Int m_Current;
  std::shared_ptr<State> m_State;
};
