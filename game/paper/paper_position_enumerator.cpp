/*
 * Collects the grid cells whose centres lie inside a polygon, then hands them out by cursor or as
 * a span. The constructor only copies the outline and the bounds; Solve must run before anything
 * can be read. Results and cursor live in the shared state, so solving one copy solves them all.
 */
#include "game/paper/paper_position_enumerator.h"

#include "engine/base/log.h"
#include "game/core/math_utils.h"

using engine::Vector2;
using engine::Vector2Int;

PaperPositionEnumerator::PaperPositionEnumerator(const engine::RectInt& rect, bool convex,
                                                 std::span<const Vector2> points)
    : m_Min(rect.min()),
      m_Max(rect.max()),
      m_Outside(Vector2(rect.max()) + Vector2(1.01f, 1.1f)),
      m_Convex(convex),
      m_Current(rect.min().x - 1, rect.min().y),
      m_State(std::make_shared<State>()) {
  m_State->polygonPoints.assign(points.begin(), points.end());
}

void PaperPositionEnumerator::Solve() {
  if (!m_State || m_State->solved) return;
  State& state = *m_State;
  state.cachedPositions.clear();
  // An empty or inverted width must skip the scan: the wrap below would otherwise test column
  // m_Min.x, which lies outside the rectangle.
  if (m_Min.x < m_Max.x) {
    state.cachedPositions.reserve(size_t(m_Max.x - m_Min.x) * size_t(m_Max.y > m_Min.y ? m_Max.y - m_Min.y : 0));
    // The scan starts one cell left of the first, so its first step lands on the first cell.
    for (m_Current = {m_Min.x - 1, m_Min.y};;) {
      // With min (0,0) and max (2,1) the scan starts at (-1,0), visits (0,0) and (1,0), then wraps
      // to (0,1) and stops.
      if (++m_Current.x >= m_Max.x) {
        m_Current.x = m_Min.x;
        ++m_Current.y;
      }
      if (m_Current.y >= m_Max.y) break;
      if (PointInsidePolygon(state.polygonPoints, Vector2(m_Current) + MathUtils::halfDirOne, m_Outside, 0, m_Convex) ==
          1)
        state.cachedPositions.push_back(m_Current);
    }
  }
  state.cursor = 0;
  state.solved = true;
}

bool PaperPositionEnumerator::MoveNext() {
  if (!isSolved()) {
    engine::Log::Error("PaperPositionEnumerator: enumerated before its cells were found; nothing to enumerate");
    return false;
  }
  // The cursor stays put at the end, so Current keeps answering the last cell after MoveNext has
  // returned false.
  if (m_State->cursor >= m_State->cachedPositions.size()) return false;
  ++m_State->cursor;
  return true;
}

Vector2Int PaperPositionEnumerator::Current() const {
  if (!isSolved() || m_State->cursor == 0 || m_State->cursor > m_State->cachedPositions.size()) return {};
  return m_State->cachedPositions[m_State->cursor - 1];
}

void PaperPositionEnumerator::Reset() {
  if (m_State) m_State->cursor = 0;
}

std::span<const Vector2Int> PaperPositionEnumerator::positions() const {
  if (!isSolved()) return {};
  return m_State->cachedPositions;
}

int PaperPositionEnumerator::PointInsidePolygon(std::span<const Vector2> polygon, Vector2 p, Vector2 /*outsidePoint*/,
                                                float /*radius*/, bool /*convex*/) {
  bool inside = false;
  size_t n = polygon.size();
  for (size_t i = 0; i < n; ++i) {
    Vector2 vi = polygon[i];
    Vector2 vj = polygon[i == 0 ? n - 1 : i - 1];
    // Counts edges crossed by a ray going right from p. The strict comparison on both ends counts
    // a shared vertex once and skips horizontal edges, which also keeps the divisor from being
    // zero. In a square from 0 to 2, the point (0.5,0.5) crosses only the edge at x = 2: inside.
    if ((vj.y > p.y) != (vi.y > p.y) && p.x < (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y) + vi.x) inside = !inside;
  }
  return inside ? 1 : -1;
}
