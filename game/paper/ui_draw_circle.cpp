/*
 * Turns the circle's settings into points on the line renderer of the same object. Start finds the
 * renderer and builds once; Update then compares the settings with remembered copies and rebuilds
 * on a difference. Build may also be called directly, but it does nothing until Start has found a
 * renderer.
 */
#include "game/paper/ui_draw_circle.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(UIDrawCircle, "Project.UIDrawCircle", engine::Component)

void UIDrawCircle::DeclareFields(engine::Fields<UIDrawCircle>& f) {
  f.Add("radius", &UIDrawCircle::radius)
      .Add("_segments", &UIDrawCircle::_segments)
      .Add("_offset", &UIDrawCircle::_offset)
      .Add("_axis", &UIDrawCircle::_axis)
      .Add("_checkValuesChanged", &UIDrawCircle::_checkValuesChanged);
}

void UIDrawCircle::Start() {
  m_LineRenderer = GetComponent<engine::LineRenderer>();
  engine::LineRenderer* line = m_LineRenderer.Get();
  if (!line) return;
  // With zero or fewer segments a single point remains, because Build returns before laying any
  // out.
  line->positions.resize(size_t(_segments > 0 ? _segments + 1 : 1));
  line->useWorldSpace = false;
  RememberValues();
  Build();
}

void UIDrawCircle::Update() {
  engine::LineRenderer* line = m_LineRenderer.Get();
  // While checking is off the remembered values stay old, so a change made meanwhile is picked up
  // by the first update after it is turned on again.
  if (!line || !line->enabled() || !_checkValuesChanged) return;
  if (_segments != m_PrevSegments || radius != m_PrevRadius || _offset != m_PrevOffset || _axis != m_PrevAxis) Build();
  RememberValues();
}

void UIDrawCircle::RememberValues() {
  m_PrevSegments = _segments;
  m_PrevRadius = radius;
  m_PrevOffset = _offset;
  m_PrevAxis = _axis;
}

void UIDrawCircle::Build() {
  engine::LineRenderer* line = m_LineRenderer.Get();
  if (!line || _segments <= 0) return;
  // The count follows the segments (the renderer keeps its points between layouts).
  line->positions.resize(size_t(_segments + 1));
  // The line draws in the plane: for the X and Y axes the circle seen edge-on keeps the two
  // coordinates that are not the depth.
  const float step = 360.0f / float(_segments);
  float angle = 0;
  // The end is inclusive so that the last point meets the first and closes the ring: 4 segments
  // give 5 points, at 0, 90, 180, 270 and 360 degrees.
  for (int i = 0; i <= _segments; ++i) {
    const float a = angle * engine::Mathf::kDeg2Rad;
    // Angle zero lies along v: on the Z axis with radius 0.2 the first point is (0, 0.2), and the
    // quarter turn is (0.2, 0).
    const float u = std::sin(a) * radius, v = std::cos(a) * radius;
    switch (_axis) {
      case Axis::Z: line->positions[size_t(i)] = {u, v}; break;
      case Axis::Y: line->positions[size_t(i)] = {v, _offset}; break;
      case Axis::X: line->positions[size_t(i)] = {_offset, v}; break;
      default: break;
    }
    angle += step;
  }
}
