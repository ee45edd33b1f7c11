#pragma once
// ActorMimic: what an actor knows of the mimic reference on its object, the marker whose copies
// (the mimics) draw the actor into the paper's pictures: a front copy, and a copy mirrored across
// every flap that overlaps it. The render's MimicReference implements it (the render is declared
// after the actors, so they know it only as this). ActorMimics is what an actor asks to get one
// when its object was authored without: the mimics controller binds it while play runs.
//
// An actor wants its front copy while a fold covers it, even in part (it then draws on the
// "UnderFold" layer, which the player camera leaves out), and its back copies while it moves or
// stands uncovered on a flap. Its reference's bounds measure the re-renders it forces while it
// moves.

#include "engine/math/rect.h"
#include "engine/scene/component.h"
#include "game/core/bound_interface.h"

namespace engine {
class GameObject;
}  // namespace engine

class ActorMimic : public engine::Component {
  PF_OBJECT(ActorMimic, engine::Component)

 public:
  // Writing a flag fades that side's copies in (true) or out (false) over half a second.
  virtual bool createFrontMimics() const = 0;
  virtual void SetCreateFrontMimics(bool create) = 0;
  // The same, at once: no fade (a copy that must be in a picture the paper may not render again).
  virtual void SnapCreateFrontMimics(bool create) = 0;
  virtual bool createBackMimics() const = 0;
  virtual void SetCreateBackMimics(bool create) = 0;
  virtual float frontAlpha() const = 0;
  virtual float backAlpha() const = 0;
  // The world rectangle of what the object draws, as last measured, at the object's place now.
  virtual engine::Rect GetBoundsRect() const = 0;
  virtual void SetBoundsDirty() = 0;
};

class ActorMimics : public BoundInterface<ActorMimics> {
 public:
  // The object's mimic reference, made (with these copies wanted) when it has none.
  virtual ActorMimic* MakeSureMimicReferenceExists(engine::GameObject& object, bool front, bool back) = 0;

 protected:
  ~ActorMimics() = default;
};
