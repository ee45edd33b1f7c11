#pragma once
// ActorSelectionArea: an authored rectangle (cells, relative to the actor's node, before its
// rotation) that replaces the actor's footprint wherever it is picked or hovered. It turns with
// the actor, and a back-side actor shown by a fold takes the fold's turn and reflected node.

#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}
class GameActor;

class ActorSelectionArea : public engine::Component {
  PF_OBJECT(ActorSelectionArea, engine::Component)

 public:
  static void DeclareFields(engine::Fields<ActorSelectionArea>& f);

  const engine::Rect& selectionRect() const { return m_SelectionRect; }
  void SetSelectionRect(const engine::Rect& rect) { m_SelectionRect = rect; }
  GameActor* gameActor() const;

  virtual engine::Rect GetWorldSelectionRect() const;
  virtual engine::Rect GetWorldVisualSelectionRect() const;
  // Minimum inclusive, maximum exclusive.
  virtual bool OverlapsNodePosition(engine::Vector2 nodePosition) const;

 protected:
  void Awake() override;

 private:
  engine::Rect Place(bool visual) const;

  engine::Rect m_SelectionRect{0, 0, 1, 1};
  engine::Ref<engine::Component> m_GameActor;
};
