/*
 * Splits the work between drag events and the frame update. The drag handlers only record whether
 * to draw, which sheet is being folded and which of its points is held. LateUpdate then eases the
 * line's width every frame and, while drawing is wanted, has UpdateOutline rebuild the points and
 * the width curve from the actor's rectangle and the contours that AddContour gathers. Ending a
 * drag clears the recorded state at once, but the line itself lingers until its width has shrunk
 * away.
 */
#include "game/actors/visual_actor_fold_collsions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/render/renderable.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/actors/actor_manager.h"
#include "game/core/math_utils.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/paper/linked_paper_sections.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_mesh_definition.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

PF_DEFINE_TYPE(VisualActorFoldCollsions, "Project.VisualActorFoldCollsions", engine::Component)

namespace {
// 99 % of the way in 0.2 s.
constexpr float kWidthEase = 23.025856f;
constexpr float kOutlineZ = -1;
}  // namespace

void VisualActorFoldCollsions::Awake() {
  MakeSureLineExists();
  transform().localPosition = {0, 0, kOutlineZ};
}

void VisualActorFoldCollsions::MakeSureLineExists() {
  // An existing line keeps its settings, so a repeated call cannot reset its width or points.
  if (m_LineRenderer) return;
  m_LineRenderer = SceneObjectUtils::MakeSureComponentExists<engine::LineRenderer>(
      *gameObject(), engine::HideFlags::HideAndDontSave | engine::HideFlags::NotEditable);
  if (!m_LineRenderer) return;
  engine::LineRenderer& line = *m_LineRenderer;
  // Disabled and at zero width, so the first drag grows the outline from nothing.
  line.SetEnabled(false);
  line.loop = true;
  line.widthMultiplier = 0;
  // The corners and contour points are computed in world coordinates; in local space the object's
  // own transform would be applied on top of them.
  line.useWorldSpace = true;
  // Over the paper's own layers, where the project names a "UI" sorting layer.
  if (engine::SortingLayers::Exists("UI")) line.sortingLayerName = "UI";
  line.positions.clear();
  line.widthCurve.clear();
  if (const ActorManager* actors = GlobalManagers::actorManager())
    line.materialName = actors->visualCollisionMaterial();
}

void VisualActorFoldCollsions::OnEnable() {
  // Starts with no drag recorded. A drag already under way is picked up at its next dragging
  // event, because the begin and dragging handlers do the same work.
  ResetDrag();
  PaperManager* paper = GlobalManagers::paperManager();
  m_Subscriptions.Add(paper, &PaperManager::onPaperHandleBeginDrag,
                      [this](PaperSheet* sheet, PaperHandle* handle) { OnPaperHandleBeginDrag(sheet, handle); });
  m_Subscriptions.Add(paper, &PaperManager::onPaperHandleDragging,
                      [this](PaperSheet* sheet, PaperHandle* handle) { OnPaperHandleDrag(sheet, handle); });
  m_Subscriptions.Add(paper, &PaperManager::onPaperHandleEndDrag,
                      [this](PaperSheet* sheet, PaperHandle* handle) { OnPaperHandleEndDrag(sheet, handle); });
}

void VisualActorFoldCollsions::OnDisable() {
  m_Subscriptions.Clear();
  ResetDrag();
}

void VisualActorFoldCollsions::ResetDrag() {
  m_RenderLine = false;
  m_CurrentPaperSheet = {};
  // -1 means no point is held, and AddContour rejects it.
  m_CurrentPointIndex = -1;
}

void VisualActorFoldCollsions::OnPaperHandleBeginDrag(PaperSheet* sheet, PaperHandle* handle) {
  OnPaperHandleDrag(sheet, handle);
}

void VisualActorFoldCollsions::OnPaperHandleDrag(PaperSheet* sheet, PaperHandle* handle) {
  const GameActor* actor = m_Owner.Get();
  const MapTransform* m = actor ? actor->mapTransform() : nullptr;
  // Decided anew on each drag event, so an actor that stops being collidable or moves to the back
  // during a drag loses its outline. Without a map transform nothing is drawn.
  m_RenderLine =
      actor && actor->isActiveAndEnabled() && actor->paperCollidable() && m && !m->mapPosition().isBackPosition();
  m_CurrentPaperSheet = engine::Ref<PaperSheet>(sheet);
  m_CurrentPointIndex = handle ? handle->paperPointIndex() : -1;
}

void VisualActorFoldCollsions::OnPaperHandleEndDrag(PaperSheet*, PaperHandle*) { ResetDrag(); }

void VisualActorFoldCollsions::LateUpdate() {
  engine::LineRenderer* line = m_LineRenderer;
  if (!line) return;
  // The share of the remaining gap closed this frame, independent of the frame rate: at 1/60 s it
  // is about 0.32, and two half-length frames leave the same remainder as one full frame.
  const float k = 1 - std::exp(-kWidthEase * engine::Time::deltaTime());
  if (m_RenderLine) {
    if (!line->enabled()) line->SetEnabled(true);
    line->widthMultiplier += (1 - line->widthMultiplier) * k;
  } else if (line->enabled()) {
    line->widthMultiplier += (0 - line->widthMultiplier) * k;
    // The easing only approaches zero, so a cutoff is needed to switch the line off. From full
    // width, 0.01 is reached after about 0.2 s.
    if (line->widthMultiplier < 0.01f) {
      line->SetEnabled(false);
      line->positions.clear();
    }
  }
  // During the fade the last outline stays where it was, since the sheet and point needed to
  // rebuild it are already forgotten.
  if (m_RenderLine) UpdateOutline();
}

void VisualActorFoldCollsions::AddContour(PaperSheet* sheet, int pointIndex) {
  PaperSheetCollisions* collisions = sheet ? sheet->collisions() : nullptr;
  PaperMeshDefinition* definition = sheet ? sheet->meshDefinition() : nullptr;
  if (!collisions || !definition || pointIndex < 0) return;
  // A point that makes no visible fold gives a negative index and adds no contour.
  const int fold = collisions->GetVisualFoldIndexWithPointIndex(pointIndex);
  if (fold < 0) return;
  definition->GetContourFoldBackPointsInto(fold, m_ContourPoints);
  if (m_ContourPoints.empty()) return;
  // m_ContourCount, not the vector's size, says how many contours are valid. Entries past it are
  // left from earlier rebuilds and are reused to save allocations.
  if (m_Contours.size() <= m_ContourCount) m_Contours.emplace_back();
  std::vector<engine::Vector2>& contour = m_Contours[m_ContourCount++];
  contour.clear();
  // Contour points are local to their sheet; they go to world space so that distances to the
  // rectangle's points can be measured.
  const engine::Transform& t = sheet->transform();
  for (const PolylinePoint& p : m_ContourPoints) {
    const engine::Vector3 w = t.TransformPoint({p.position.x, p.position.y, 0});
    contour.emplace_back(w.x, w.y);
  }
}

void VisualActorFoldCollsions::UpdateOutline() {
  const GameActor* actor = m_Owner.Get();
  engine::LineRenderer* line = m_LineRenderer;
  if (!actor || !line) return;
  // The corners at 0, 3, 6 and 9, two points between each pair at 0.3 and 0.6 of the way, and
  // point 12 closing on point 0.
  const engine::RectInt r = actor->GetWorldCollisionsRect(false);
  // Starts at the right side's yMin corner and runs round the rectangle: x 2 to 4 and y 3 to 5
  // give (4,3), (4,5), (2,5), (2,3).
  const engine::Vector2 corners[4] = {{float(r.xMax()), float(r.yMin())},
                                      {float(r.xMax()), float(r.yMax())},
                                      {float(r.xMin()), float(r.yMax())},
                                      {float(r.xMin()), float(r.yMin())}};
  // Each side writes its starting corner and two inner points; the modulo joins the last side to
  // corner 0. From (4,3) to (4,5) the inner points are (4,3.6) and (4,4.2).
  for (int side = 0; side < 4; ++side) {
    const engine::Vector2 a = corners[side], b = corners[(side + 1) % 4];
    m_Positions[size_t(side * 3)] = a;
    m_Positions[size_t(side * 3 + 1)] = a + (b - a) * 0.3f;
    m_Positions[size_t(side * 3 + 2)] = a + (b - a) * 0.6f;
  }
  m_Positions[12] = m_Positions[0];

  // Must precede the AddContour calls, or contours of the previous frame would still widen the
  // line.
  m_ContourCount = 0;
  PaperSheet* sheet = m_CurrentPaperSheet.Get();
  AddContour(sheet, m_CurrentPointIndex);
  if (PaperSheetController* controller = sheet ? sheet->controller() : nullptr)
    if (LinkedPaperSections* links = controller->linkedPaperSections())
      for (int link = 0; link < links->linkCount(); ++link)
        if (const PaperPoint* point = links->GetPointAt(link, m_CurrentPointIndex))
          AddContour(links->GetLinkedPaperSheet(link), point->index());

  // The width where a contour comes near: 0.3 on it, nothing from 3/7 of a cell away.
  line->widthCurve.resize(kPointCount);
  // The closing point is left out because it repeats point 0.
  for (int i = 0; i < kPointCount - 1; ++i) {
    // With no contour the distance stays huge, clamps to 1 below and gives zero width.
    float d = std::numeric_limits<float>::max();
    for (size_t c = 0; c < m_ContourCount; ++c) {
      const std::vector<engine::Vector2>& contour = m_Contours[c];
      // Written as k + 1 < size so that an empty contour does not wrap the unsigned size; a single
      // point has no segment and is skipped.
      for (size_t k = 0; k + 1 < contour.size(); ++k)
        d = std::min(d, MathUtils::PointLineShortestDistance(contour[k], contour[k + 1], m_Positions[size_t(i)]));
    }
    // A distance of 0.2 gives 0.3 * 0.8 - 0.4 * 0.2 = 0.16; at 0.5 the result is negative and
    // clamps to 0.
    const float near = engine::Mathf::Clamp01(d);
    line->widthCurve[size_t(i)] = {float(i) / float(kPointCount),
                                   engine::Mathf::Clamp01(0.3f * (1 - near) - 0.4f * near)};
  }
  // Takes the first point's width so the loop shows no step where it closes.
  line->widthCurve[kPointCount - 1] = {1, line->widthCurve[0].y};
  line->positions.assign(m_Positions.begin(), m_Positions.end());
}
