#include "engine/runtime/builtin_components.h"

#include "engine/base/time.h"
#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(PolygonRenderer, "Engine.PolygonRenderer", Drawable)
PF_REGISTER_TYPE(TextRenderer, "Engine.TextRenderer", Drawable)
PF_REGISTER_TYPE(Rotator, "Engine.Rotator", Component)

void PolygonRenderer::DeclareFields(Fields<PolygonRenderer>& f) {
  f.Add("m_Points", &PolygonRenderer::points)
      .Add("m_Color", &PolygonRenderer::color)
      .Add("m_OutlineColor", &PolygonRenderer::outlineColor)
      .Add("m_OutlineWidth", &PolygonRenderer::outlineWidth);
}

void TextRenderer::DeclareFields(Fields<TextRenderer>& f) {
  f.Add("m_Text", &TextRenderer::text)
      .Add("m_Color", &TextRenderer::color)
      .Add("m_Height", &TextRenderer::height);
}

void Rotator::DeclareFields(Fields<Rotator>& f) {
  f.Add("m_DegreesPerSecond", &Rotator::degreesPerSecond).Add("m_Target", &Rotator::target);
}

void PolygonRenderer::Draw(RenderDevice& device) {
  if (points.size() < 3) return;
  // Cut into triangles only when the outline changed, not at every frame; a transform keeps them.
  m_Mesh.SetOutline(points, Color::white());
  m_World.resize(points.size());
  const Transform& t = transform();
  for (size_t i = 0; i < points.size(); ++i) m_World[i] = t.TransformPoint(points[i]);
  device.DrawPolygon(m_World, m_Mesh.Indices(0), color);
  if (outlineWidth > 0 && outlineColor.a > 0) device.DrawLines(m_World, true, outlineColor, outlineWidth);
}

bool PolygonRenderer::GetWorldBounds(Bounds& out) const {
  if (points.empty()) return false;
  const Transform& t = transform();
  Vector3 first = t.TransformPoint(points[0]);
  out.SetMinMax(first, first);
  for (const Vector2& p : points) out.Encapsulate(t.TransformPoint(p));
  return true;
}

void TextRenderer::Draw(RenderDevice& device) {
  if (text.empty()) return;
  device.DrawText(text, transform().position(), height, color, TextAnchor::MiddleCenter);
}

void Rotator::Update() {
  // A target that was set and is gone turns nothing; it does not hand the turning to this object.
  if (target.WasSet() && !target) return;
  GameObject* o = target ? target.Get() : gameObject();
  Transform& t = o->transform();
  // Normalised each frame: float error in a long run of products would grow the length, and with
  // it a scale, into the rotation.
  t.localRotation = (t.localRotation * Quaternion::AboutZ(degreesPerSecond * Time::deltaTime())).Normalized();
}

}  // namespace engine
