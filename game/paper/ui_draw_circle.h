#pragma once
// UIDrawCircle: lays a circle of `_segments` steps out on its object's line renderer (in the
// object's own space), in the plane across the chosen axis, and lays it out again whenever its
// radius, segments, offset or axis change. The handle ring eases its radius every frame.

#include "engine/runtime/line_renderer.h"
#include "engine/scene/component.h"

class UIDrawCircle : public engine::Component {
  PF_OBJECT(UIDrawCircle, engine::Component)

 public:
  enum class Axis : int32_t { X = 0, Y = 1, Z = 2 };

  static void DeclareFields(engine::Fields<UIDrawCircle>& f);

  float radius = 0.2f;
  int _segments = 60;
  float _offset = 0;
  Axis _axis = Axis::Z;
  bool _checkValuesChanged = true;

  engine::LineRenderer* lineRenderer() const { return m_LineRenderer.Get(); }
  // The points of the current values, now.
  void Build();

 protected:
  void Start() override;
  void Update() override;

 private:
  void RememberValues();

  int m_PrevSegments = 0;
  float m_PrevRadius = 0;
  float m_PrevOffset = 0;
  Axis m_PrevAxis = Axis::Z;
  engine::Ref<engine::LineRenderer> m_LineRenderer;
};
