#pragma once
// VisualActorFoldCollsions: the fold-collision outline of an actor, on its hidden
// "[VisualActorFoldCollsions]" child. While the player drags a paper handle, a paper-collidable
// actor on the paper draws a thin looped outline of its collision rectangle, widest where the
// dragged flap's back contour (and its linked sheets') comes near, warning that the fold is about
// to hit it; the outline grows in over 0.2 s when the drag begins and fades out when it ends.

#include <array>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/actors/game_actor.h"
#include "game/geometry/polyline_point.h"

namespace engine {
class LineRenderer;
}  // namespace engine
class PaperHandle;
class PaperSheet;

class VisualActorFoldCollsions : public engine::Component {
  PF_OBJECT(VisualActorFoldCollsions, engine::Component)

 public:
  static constexpr const char* kObjectName = "[VisualActorFoldCollsions]";
  static constexpr int kPointCount = 13;

  GameActor* owner() const { return m_Owner.Get(); }
  void SetOwner(GameActor* owner) { m_Owner = engine::Ref<GameActor>(owner); }
  engine::LineRenderer* lineRenderer() const { return m_LineRenderer; }
  bool isRenderingLine() const { return m_RenderLine; }

  void OnPaperHandleBeginDrag(PaperSheet* sheet, PaperHandle* handle);
  void OnPaperHandleDrag(PaperSheet* sheet, PaperHandle* handle);
  void OnPaperHandleEndDrag(PaperSheet* sheet, PaperHandle* handle);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void ResetDrag();
  void MakeSureLineExists();
  // Appends the back contour of the flap that the sheet's point makes (nothing without one).
  void AddContour(PaperSheet* sheet, int pointIndex);
  void UpdateOutline();

  engine::Ref<GameActor> m_Owner;
  engine::LineRenderer* m_LineRenderer = nullptr;
  bool m_RenderLine = false;
  int m_CurrentPointIndex = -1;
  engine::Ref<PaperSheet> m_CurrentPaperSheet;
  std::array<engine::Vector2, kPointCount> m_Positions{};
  // The contours near which the outline widens, in world space, and one contour's points.
  std::vector<std::vector<engine::Vector2>> m_Contours;
  size_t m_ContourCount = 0;
  std::vector<PolylinePoint> m_ContourPoints;
  // The paper's handle drags, heard while enabled.
  engine::Subscriptions m_Subscriptions{this};
};
