#pragma once
// UIGamepadCursor: the elastic ring drawn round the gamepad cursor. Its points follow the cursor
// on springs (the ones behind the motion lag more), it shrinks while Grab is pressed or a fold is
// dragged (then it sits on the dragged handle), and it fades out after a few seconds without
// activity. It shows only while the gamepad cursor is in use in a gameplay or cutscene level.

#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class LineRenderer;
}  // namespace engine
class PaperSheet;
class PaperHandle;

class UIGamepadCursor : public engine::Component {
  PF_OBJECT(UIGamepadCursor, engine::Component)

 public:
  float minScale = 0.24f;
  float maxScaleRatio = 2;
  float dragAmount = 5;
  float damping = 0.25f;
  float smoothing = 20;
  float inactivityTime = 5;
  float inactivityDelay = 0.5f;

  static void DeclareFields(engine::Fields<UIGamepadCursor>& f);

  float maxScale() const;
  bool visible() const { return m_Visible; }
  float scale() const { return m_Scale; }
  void ValidateVisibility();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void InitializeLineRenderer();
  void OnBeginDrag(PaperSheet* sheet, PaperHandle* handle);
  void OnEndDrag(PaperSheet* sheet, PaperHandle* handle);
  void ApplyPoints();

  engine::Ref<engine::GameObject> m_Visuals;
  engine::Ref<engine::LineRenderer> m_LineRenderer;
  int m_PointCount = 26;
  // The dragged handle's point: its sheet and index, or no sheet.
  engine::Ref<PaperSheet> m_GrabbedSheet;
  int m_GrabbedPointIndex = -1;
  engine::Vector2 m_PrevPos, m_TargetPos;
  float m_PrevScale = 0;
  std::vector<engine::Vector2> m_TargetPositions;
  std::vector<engine::Vector3> m_Positions;
  std::vector<engine::Vector2> m_Velocities;
  float m_InactivityTime = 0;
  float m_Scale = 0;
  bool m_Visible = false;
  engine::Subscriptions m_Subscriptions{this};
};
