#pragma once
// PaperHandleCorner: the handle that folds one convex point along its inward bisector: the corner
// moves diagonally into the paper and the flap is the triangle cut off by the fold line. It is
// dragged in a wedge about the bisector, up to the longest offset before its flap collides, and
// snaps to whole cells on release (a corner that would pass its limit takes the rounded limit).

#include <array>

#include "game/paper/paper_handle.h"

class PaperHandleCorner : public PaperHandle {
  PF_OBJECT(PaperHandleCorner, PaperHandle)

 public:
  PaperHandleType handleType() const override { return PaperHandleType::Corner; }
  float foldAngle() const override;
  bool isGrabBlocked() const override;
  bool isPointVisualFolded() const override;
  bool isPointVisualBlocked() const override;
  bool isPointGameplayBlocked() const override;

  engine::Vector2 GetAdjustedOffset() override;
  void RestoreAndSetByVisuals() override;
  bool ContainsPaperIndex(int index) const override { return index == m_PaperPointIndex; }
  float GetWorldDistance(engine::Vector2 worldPosition) const override;

  // The outline of the folded flap: along the previous edge, the fold's to-intersection, the
  // folded corner, the fold's from-intersection, along the next edge; sides cut to maxDistance.
  // False (the unfolded outline) when the point has no visual fold.
  bool GetCornerFoldedPoints(std::array<engine::Vector2, 5>& points, float maxDistance) const;

 protected:
  void UpdateHoldingStateOfPaperPoints() override;
  float GetDefaultHandleDistance() const override;
  float wedgeWidth() const override;
  float GetMaxDistance(const PaperSheetCollisions& solver, const PaperSheetCollisions::Polygons& obstacles,
                       engine::Vector2 offset) override;
  void SetVisualHandleOffset(engine::Vector2 offset) override;
  void SetGameplayHandleOffset(engine::Vector2Int offset) override;
  void RetrieveHandleDataByVisual() override;
  void RetrieveHandleDataByGameplay() override;
  void UpdateCollider() override;
  void UpdatePosition() override;
  bool IsBlockedByOtherFoldByDistance() const override;
  void ValidateComponents() override;

 private:
  bool BlockedBy(bool visual) const;
};
