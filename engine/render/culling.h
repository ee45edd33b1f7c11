#pragma once
// Culling: the planes of a camera's view and the renderers whose bounds lie inside them. The
// results are kept by their owner (a camera, a pass) and may be drawn later in the same frame,
// as often as needed and with different filters.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/vector3.h"
#include "engine/render/camera2d.h"

namespace engine {

class Renderable;

// n . p + distance >= 0 on the inner side.
struct Plane {
  Vector3 normal;
  float distance = 0;
  float SignedDistance(Vector3 p) const { return Vector3::Dot(normal, p) + distance; }
};

// Left, right, bottom, top, near, far.
using FrustumPlanes = std::array<Plane, 6>;

// The planes of an orthographic camera at `camera` (z at `cameraZ`, looking along +z) over a
// viewport of this aspect, from `nearClip` to `farClip` in front of it.
FrustumPlanes CalculateFrustumPlanes(const Camera2D& camera, float aspect, float cameraZ = -10, float nearClip = 0.3f,
                                     float farClip = 1000);
// Touching counts as inside: a box whose edge lies on a plane is kept.
bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds);

struct CullingParameters {
  FrustumPlanes planes{};
  uint32_t cullingMask = 0xFFFFFFFFu;  // object layers
};

class CullingResults {
 public:
  CullingResults();
  ~CullingResults();
  CullingResults(const CullingResults&) = delete;
  CullingResults& operator=(const CullingResults&) = delete;

  // In culling order; a renderer destroyed since leaves a null in its place.
  const std::vector<Renderable*>& Visible() const { return m_Visible; }
  size_t Count() const { return m_Visible.size(); }
  void Clear() { m_Visible.clear(); }
  // Culls `renderers` (their order is kept); the list keeps its storage from one frame to the next.
  void Cull(const CullingParameters& parameters, std::span<Renderable* const> renderers);

 private:
  std::vector<Renderable*> m_Visible;
};

}  // namespace engine
