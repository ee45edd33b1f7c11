/*
 * Serves a pushable both as something to hover and as the handle of a drag. Hovering drives only
 * the highlight's fade, while BeginDrag and EndDrag switch m_Dragging, which freezes that fade and
 * lets LateUpdate place the marker, the highlight and the line. LateUpdate takes a wanted node
 * from the cursor or the stick and snaps it to the pushable's own list of positions, so the marker
 * follows that list rather than the raw cursor.
 */
#include "game/actors/pushable_actor_ui_handle.h"

#include <climits>
#include <cmath>

#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/pushable_actor.h"
#include "game/core/math_utils.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/map/map_transform.h"

PF_REGISTER_TYPE(PushableActorUIHandle, "Project.PushableActorUIHandle", UIHighlighter)

namespace {
// How far the line keeps off the pushable and the target.
constexpr float kLineInset = 0.6f;
}  // namespace

void PushableActorUIHandle::DeclareFields(engine::Fields<PushableActorUIHandle>& f) {
  f.Add("m_HighlightFadingComponent", &PushableActorUIHandle::m_HighlightFadingComponent)
      .Add("m_HandleFadingComponent", &PushableActorUIHandle::m_HandleFadingComponent)
      .Add("m_LineHandle", &PushableActorUIHandle::m_LineHandle)
      .Add("m_ActorHighlight", &PushableActorUIHandle::m_ActorHighlight)
      .Add("m_DefaultOffset", &PushableActorUIHandle::m_DefaultOffset);
}

PushableActor* PushableActorUIHandle::actor() const { return m_Actor.Get(); }

void PushableActorUIHandle::Awake() {
  m_Actor = engine::Ref<PushableActor>(gameObject()->GetComponentInParent<PushableActor>());
}

bool PushableActorUIHandle::isVisible() const {
  const PushableActor* a = m_Actor.Get();
  return a && a->IsNodeVisible();
}

int PushableActorUIHandle::priority() const {
  // The negated test also catches a NaN distance, which must not reach the cast to int. Distances
  // up to 1 become whole steps: 0.5 gives 60 and 1 gives 120.
  if (!(cursorDistance() <= 1.0f)) return INT_MIN;
  return static_cast<int>(std::floor(cursorDistance() * 120));
}

void PushableActorUIHandle::PrepareFrame() {
  const PushableActor* a = m_Actor.Get();
  // A mismatch with the player's rotation skips the base class altogether; without an actor the
  // base still runs.
  if (a && !a->isMatchingPlayerRotation()) {
    NotHoverable();
    return;
  }
  UIHighlighter::PrepareFrame();
}

void PushableActorUIHandle::OnHighlight() {
  UIHighlighter::OnHighlight();
  if (Multiple2DRenderFading* fade = m_HighlightFadingComponent.Get(); fade && !m_Dragging) fade->FadeIn();
}

void PushableActorUIHandle::OnDehighlight() {
  UIHighlighter::OnDehighlight();
  // During a drag the hover fade stays as it was, so a cursor leaving the pushable on its way to a
  // target does not dim it.
  if (Multiple2DRenderFading* fade = m_HighlightFadingComponent.Get(); fade && !m_Dragging) fade->FadeOut();
}

void PushableActorUIHandle::BeginDrag(PushableActor* actor) {
  m_Actor = engine::Ref<PushableActor>(actor);
  m_Dragging = true;
  if (Multiple2DRenderFading* fade = m_HandleFadingComponent.Get()) fade->FadeIn();
}

void PushableActorUIHandle::EndDrag() {
  m_Dragging = false;
  if (Multiple2DRenderFading* fade = m_HandleFadingComponent.Get()) fade->FadeOut();
}

void PushableActorUIHandle::LateUpdate() {
  PushableActor* a = m_Actor.Get();
  const MapTransform* m = a ? a->mapTransform() : nullptr;
  InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  if (!m_Dragging || !m || !input) return;
  const engine::Vector2Int node = m->mapPosition().nodePosition;
  engine::Vector2Int target = input->cursorNodePosition();
  if (input->isUsingJoystickAsCursor()) {
    const engine::Vector2 stick = input->joyMovementOffset();
    // Each axis rounds to a whole node: a stick at (0.7, 0.2) asks for the neighbour at (+1, 0).
    target = node + engine::Vector2Int(int(std::nearbyint(stick.x)), int(std::nearbyint(stick.y)));
  }
  // The same offset goes on both ends, so it shifts the line without changing its direction.
  const engine::Vector2 o = MathUtils::Rotate(m_DefaultOffset, m->worldVisualRotationAngle()) + MathUtils::halfDirOne;
  const engine::Vector2 actorPoint = m->visualNodePosition() + o;
  const engine::Vector2 handlePoint =
      engine::Vector2(MathUtils::FindClosestPosition(a->pushPullPositions(), target)) + o;
  if (Multiple2DRenderFading* fade = m_HandleFadingComponent.Get())
    fade->transform().SetPosition(engine::Vector3(handlePoint.x, handlePoint.y, 0));
  if (engine::GameObject* highlight = m_ActorHighlight.Get())
    highlight->transform().SetPosition(engine::Vector3(actorPoint.x, actorPoint.y, 0));

  const engine::Vector2 u = (handlePoint - actorPoint).Normalized();
  // With the target two nodes away the line runs from 0.6 to 1.4. One node away only 0.4 is left
  // beyond the first point, so the second falls back onto it.
  const engine::Vector2 first = actorPoint + u * kLineInset;
  // Too close for a line: both points meet and nothing is drawn.
  const engine::Vector2 second =
      engine::Vector2::Distance(handlePoint, first) > 1 ? handlePoint - u * kLineInset : first;
  m_LinePositions = {engine::Vector3(first.x, first.y, 0), engine::Vector3(second.x, second.y, 0)};
  if (engine::LineRenderer* line = m_LineHandle.Get()) {
    line->positions.resize(2);
    line->positions[0] = first;
    line->positions[1] = second;
  }
}
