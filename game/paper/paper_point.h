#pragma once
// PaperPoint: one outline vertex of a paper sheet. It is folded by an offset: the corner (or the
// edge that starts or ends at it) is turned over a fold line and laid down at the start position
// plus the offset. Two offsets are kept: the gameplay one in whole cells, committed on release
// and read by the map, and the visual one in floats, followed while dragging and drawn. Setting
// an offset classifies the fold (none, corner, edge along the next or the previous edge).

#include "engine/math/vector2.h"
#include "engine/serialize/reflect.h"

class PaperSheet;

class PaperPoint {
 public:
  // How far the half position is pulled back toward the start, so a fold line never runs
  // exactly through a cell corner: visual and gameplay differ so the drawn fold and the map do
  // not flicker against each other.
  static constexpr float kVisualHalfOffsetPullBack = 0.005f;
  static constexpr float kGameplayHalfOffsetPullBack = 0.007f;

  PaperPoint() = default;
  PaperPoint(int x, int y) : m_StartPosition(x, y) {}

  // Only the start position and the shadow scale are authored: offsets start unfolded, the
  // angle and convexity come from the neighbours, the flags from the setters.
  static void DeclareFields(engine::Fields<PaperPoint>& f);

  PaperSheet* paperSheet() const { return m_PaperSheet; }
  int index() const { return m_Index; }
  engine::Vector2Int startPosition() const { return m_StartPosition; }
  engine::Vector2Int gameplayPositionOffset() const { return m_GameplayPositionOffset; }
  engine::Vector2 visualPositionOffset() const { return m_VisualPositionOffset; }
  float internalAngle() const { return m_InternalAngle; }
  bool isConvex() const { return m_Convex; }

  bool hasVisualFold() const { return m_VisualFold.has; }
  bool hasGameplayFold() const { return m_GameplayFold.has; }
  bool isVisualCornerFold() const { return m_VisualFold.corner; }
  bool isGameplayCornerFold() const { return m_GameplayFold.corner; }
  bool isVisualEdgeFold() const { return m_VisualFold.edge; }
  bool isGameplayEdgeFold() const { return m_GameplayFold.edge; }
  bool isVisualNextEdgeFold() const { return m_VisualFold.nextEdge; }
  bool isGameplayNextEdgeFold() const { return m_GameplayFold.nextEdge; }
  bool isVisualPrevEdgeFold() const { return m_VisualFold.prevEdge; }
  bool isGameplayPrevEdgeFold() const { return m_GameplayFold.prevEdge; }

  // The neighbours at index - 1 and index + 1 (wrapping), looked up on first use. Null while
  // the point has no sheet, or its sheet has no points.
  PaperPoint* prev();
  PaperPoint* next();

  engine::Vector2 gameplayPosition() const {
    return engine::Vector2(m_StartPosition) + engine::Vector2(m_GameplayPositionOffset);
  }
  // The midpoint of the offset pulled back toward the start: a point of the fold line.
  engine::Vector2 visualPositionHalfOffset() const;
  engine::Vector2 gameplayPositionHalfOffset() const;

  void RegisterPaperSheet(PaperSheet* sheet, int index);
  // Caches the neighbours and works out the angle and convexity from the start positions.
  void InitInfo();

  // Both store the offset (zero when it points out of the paper) and classify the fold; the
  // visual one also marks the sheet's meshes dirty. Neither raises an event.
  void SetGameplayPositionOffset(engine::Vector2Int offset);
  void SetVisualPositionOffset(engine::Vector2 offset);

  // Scale of this point's drop shadow, written by the handle set.
  float shadowOffset = 0.41f;
  // Set by a handle while it holds the point; the gameplay solution leaves held points unfolded.
  bool isBeingHolded = false;

 private:
  // One classification per solution: all false unless has; exactly one of corner and edge
  // with has; nextEdge and prevEdge only with edge.
  struct FoldFlags {
    bool has = false, corner = false, edge = false, nextEdge = false, prevEdge = false;
  };
  void CalculateAngleInfo();
  // towardPaper: the offset's dot product with the inward bisector (> 0 folds); n: the offset's
  // direction.
  FoldFlags Classify(float towardPaper, engine::Vector2 n);
  engine::Vector2 InwardDirection() const;
  PaperPoint* Neighbour(PaperPoint*& cache, int step);

  PaperSheet* m_PaperSheet = nullptr;
  int m_Index = 0;
  engine::Vector2Int m_StartPosition;
  engine::Vector2Int m_GameplayPositionOffset;
  engine::Vector2 m_VisualPositionOffset;
  float m_InternalAngle = 0;
  bool m_Convex = false;
  FoldFlags m_VisualFold;
  FoldFlags m_GameplayFold;
  PaperPoint* m_PrevPoint = nullptr;
  PaperPoint* m_NextPoint = nullptr;
};
