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
  f.Add("m_Text", &TextRenderer::text).Add("m_Color", &TextRenderer::color).Add("m_Height", &TextRenderer::height);
}

void Rotator::DeclareFields(Fields<Rotator>& f) {
  f.Add("m_DegreesPerSecond", &Rotator::degreesPerSecond).Add("m_Target", &Rotator::target);
}

void PolygonRenderer::PlaceOutline() {
  m_World.resize(points.size());
  const Transform& t = transform();
  const Matrix4x4 m = Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
  for (size_t i = 0; i < points.size(); ++i) {
    const Vector3 p = m.MultiplyPoint3x4(Vector3(points[i].x, points[i].y, 0));
    m_World[i] = {p.x, p.y};
  }
}

void PolygonRenderer::OnPrepareForRender() {
  m_WorldFresh = false;
  if (points.empty()) return;
  PlaceOutline();
  m_FrameBounds.SetMinMax(Vector3(m_World[0].x, m_World[0].y, 0), Vector3(m_World[0].x, m_World[0].y, 0));
  for (Vector2 p : m_World) m_FrameBounds.Encapsulate(Vector3(p.x, p.y, 0));
  m_WorldFresh = true;
}

bool PolygonRenderer::GetRenderBounds(Bounds& out) const {
  if (!m_WorldFresh) return GetWorldBounds(out);
  out = m_FrameBounds;
  return true;
}

void PolygonRenderer::Draw(RenderDevice& device) {
  if (points.size() < 3) return;
  // Cut into triangles only when the outline changed, not at every frame; a transform keeps them.
  m_Mesh.SetOutline(points, Color::white());
  // Placed this frame already when the scene prepared it; a draw from elsewhere places its own.
  if (!m_WorldFresh || m_World.size() != points.size()) PlaceOutline();
  m_WorldFresh = false;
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
