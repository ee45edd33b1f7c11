#pragma once
// PaperHandleEdge: the handle that folds a whole edge, from point i to point i + 1. Its offset is
// written to one endpoint, the active point (point i when the offset runs along the edge's
// direction or across it, else point i + 1), as an edge fold; the other endpoint is unfolded. It
// is dragged in a narrow wedge across the edge and snaps by its larger component, uncapped.

#include "game/paper/paper_handle.h"

class PaperHandleEdge : public PaperHandle {
  PF_OBJECT(PaperHandleEdge, PaperHandle)

 public:
  PaperHandleType handleType() const override { return PaperHandleType::Edge; }
  float foldAngle() const override;
  bool isGrabBlocked() const override;
  bool isPointVisualFolded() const override;
  bool isPointVisualBlocked() const override;
  bool isPointGameplayBlocked() const override;
  int paperPointIndex() const override;

  engine::Vector2 endpointVector() const;
  bool IsPredominantCurrentPoint(engine::Vector2 offset) const {
    return engine::Vector2::Dot(offset, endpointVector()) >= 0;
  }
  PaperPoint* activePoint() const;
  PaperPoint* nonActivePoint() const;

  engine::Vector2 GetAdjustedOffset() override;
  void RestoreAndSetByVisuals() override;
  bool ContainsPaperIndex(int index) const override;
  float GetWorldDistance(engine::Vector2 worldPosition) const override;

  // The folded-over edge: start is the active endpoint moved by the offset, end the other end
  // reflected about the fold line (or cut at the fold's intersection with the paper's edge).
  bool GetEdgeFoldedPoints(engine::Vector2& start, engine::Vector2& end, bool& isIntersection) const;

 protected:
  void NotifyChangePaperPoint() override;
  void NotifyVisualChangePaperPoint() override;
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
  PaperPoint* nextPoint() const;
  bool BlockedBy(bool visual, bool testConvex) const;
};
