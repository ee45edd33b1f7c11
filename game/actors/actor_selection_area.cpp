/*
 * Turns the authored rectangle into one placed in world cells. Both world getters go through
 * Place, which takes node and rotation from the actor's map transform and lets a fold change both;
 * its flag picks the visual or the gameplay folds. Nothing is cached, so each call follows the
 * actor's current state.
 */
#include "game/actors/actor_selection_area.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/game_actor.h"
#include "game/core/math_utils.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

PF_REGISTER_TYPE(ActorSelectionArea, "Project.ActorSelectionArea", engine::Component)

void ActorSelectionArea::DeclareFields(engine::Fields<ActorSelectionArea>& f) {
  f.Add("m_SelectionRect", &ActorSelectionArea::m_SelectionRect);
}

void ActorSelectionArea::Awake() { m_GameActor = engine::Ref<engine::Component>(GetComponent<GameActor>()); }

GameActor* ActorSelectionArea::gameActor() const {
  engine::Component* c = m_GameActor.Get();
  // Covers calls made while the ref is empty, for example before Awake has filled it.
  if (!c) c = GetComponent<GameActor>();
  return static_cast<GameActor*>(c);
}

engine::Rect ActorSelectionArea::Place(bool visual) const {
  const GameActor* actor = gameActor();
  const MapTransform* m = actor ? actor->mapTransform() : nullptr;
  if (!m) return m_SelectionRect;
  int fold = -1;
  const engine::Vector2Int position = visual ? MapUtils::GetPaperVisualNodePosition(m->mapPosition(), fold)
                                             : MapUtils::GetPaperGameplayNodePosition(m->mapPosition(), fold);
  float r = m->rotationRounded();
  if (fold != -1)
    if (PaperSheet* sheet = actor->activePaperSheet())
      if (PaperSheetCollisions* c = sheet->collisions())
        r = visual ? c->RotateByVisualFold(r, fold) : c->RotateByGameplayFold(r, fold);
  const engine::Vector2 s = MathUtils::Rotate(m_SelectionRect.size(), r);
  const engine::Vector2 p = MathUtils::Rotate(m_SelectionRect.position(), r);
  const engine::Vector2 o(MapUtils::WorldRotationOffset(r));
  // Turning can make a size component negative, so the corner moves back by that amount and the
  // size is made positive: a turned size of (-1, 2) shifts the corner by (-1, 0) and gives a
  // rectangle 1 wide and 2 high.
  const engine::Vector2 at =
      p + o + engine::Vector2(std::min(s.x, 0.0f), std::min(s.y, 0.0f)) + engine::Vector2(position);
  return {at, {std::abs(s.x), std::abs(s.y)}};
}

engine::Rect ActorSelectionArea::GetWorldSelectionRect() const { return Place(false); }
engine::Rect ActorSelectionArea::GetWorldVisualSelectionRect() const { return Place(true); }

bool ActorSelectionArea::OverlapsNodePosition(engine::Vector2 p) const {
  const engine::Rect r = GetWorldSelectionRect();
  return p.x >= r.xMin() && p.x < r.xMax() && p.y >= r.yMin() && p.y < r.yMax();
}
