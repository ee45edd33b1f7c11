/*
 * Builds the six planes of an orthographic view and keeps the renderers whose bounds reach inside
 * all of them. Cull refills one list that stays registered with RendererLists for the life of its
 * owner.
 */
#include "engine/render/culling.h"

#include "engine/render/renderable.h"

namespace engine {

FrustumPlanes CalculateFrustumPlanes(const Camera2D& camera, float aspect, float cameraZ, float nearClip,
                                     float farClip) {
  const float h = camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f;
  const float w = h * (aspect > 0 ? aspect : 1.0f);
  const float x = camera.position.x, y = camera.position.y;
  FrustumPlanes p;
  // At x = 2 with w = 10 the distance is 8, so a point at x = -8 gives exactly 0.
  p[0] = {{1, 0, 0}, -(x - w)};
  p[1] = {{-1, 0, 0}, x + w};
  p[2] = {{0, 1, 0}, -(y - h)};
  p[3] = {{0, -1, 0}, y + h};
  p[4] = {{0, 0, 1}, -(cameraZ + nearClip)};
  p[5] = {{0, 0, -1}, cameraZ + farClip};
  return p;
}

bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& b) {
  for (const Plane& plane : planes) {
    // The box corner furthest along the plane's normal.
    Vector3 p = b.center;
    p.x += plane.normal.x >= 0 ? b.extents.x : -b.extents.x;
    p.y += plane.normal.y >= 0 ? b.extents.y : -b.extents.y;
    p.z += plane.normal.z >= 0 ? b.extents.z : -b.extents.z;
    // If even this corner is behind the plane, the whole box is.
    if (plane.SignedDistance(p) < 0) return false;
  }
  return true;
}

CullingResults::CullingResults() { RendererLists::Register(&m_Visible); }
CullingResults::~CullingResults() { RendererLists::Unregister(&m_Visible); }

void CullingResults::Cull(const CullingParameters& parameters, std::span<Renderable* const> renderers) {
  m_Visible.clear();
  for (Renderable* r : renderers) {
    if (!r || !r->IsRenderable()) continue;
    // The range check comes first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined.
    if (r->objectLayer < 0 || r->objectLayer > 31 || !(parameters.cullingMask & (1u << r->objectLayer))) continue;
    Bounds b;
    // A renderer that reports no bounds skips the plane test and is kept.
    if (r->GetRenderBounds(b) && !TestPlanesAABB(parameters.planes, b)) continue;
    m_Visible.push_back(r);
  }
}

}  // namespace engine
