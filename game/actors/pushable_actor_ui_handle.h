#pragma once
// PushableActorUIHandle: the hover target of a pushable actor and, while the user drags from it,
// the drag handle: a short line from the pushable toward the valid target nearest the cursor, a
// marker on that target and a highlight on the pushable. The gamepad cursor never hovers it
// (pushables are reached through their gamepad prompts).

#include <array>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "game/core/ui_highlighter.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine
class Multiple2DRenderFading;
class PushableActor;

class PushableActorUIHandle : public UIHighlighter {
  PF_OBJECT(PushableActorUIHandle, UIHighlighter)

 public:
  static void DeclareFields(engine::Fields<PushableActorUIHandle>& f);

  bool isIgnoredByJoystickCursor() const override { return true; }
  bool isVisible() const override;
  // Other hover targets win over a pushable at equal closeness.
  int priority() const override;
  void PrepareFrame() override;

  void BeginDrag(PushableActor* actor);
  void EndDrag();
  bool dragging() const { return m_Dragging; }
  PushableActor* actor() const;
  const std::array<engine::Vector3, 2>& linePositions() const { return m_LinePositions; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnHighlight() override;
  void OnDehighlight() override;

 private:
  friend struct TestAccess;

  engine::Ref<Multiple2DRenderFading> m_HighlightFadingComponent;
  engine::Ref<Multiple2DRenderFading> m_HandleFadingComponent;
  engine::Ref<engine::LineRenderer> m_LineHandle;
  engine::Ref<engine::GameObject> m_ActorHighlight;
  engine::Vector2 m_DefaultOffset{0, 0.12f};
  bool m_Dragging = false;
  engine::Ref<PushableActor> m_Actor;
  std::array<engine::Vector3, 2> m_LinePositions{};
};
