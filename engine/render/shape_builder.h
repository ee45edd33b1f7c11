#pragma once
// ShapeBuilder: turns world-space outlines into triangles for a device's vertex batch: filled
// polygons (ear clipped) and lines of a given width with mitred corners.

#include <span>

#include "engine/render/ear_clipper.h"
#include "engine/render/render_types.h"

namespace engine {

class ShapeBuilder {
 public:
  // A corner sharper than this (miter length over half the width) is bevelled instead.
  static constexpr float kMiterLimit = 4.0f;

  // See EarClipper::Triangulate for what the result means; nothing is appended on false for
  // fewer than 3 points.
  bool AppendPolygon(std::span<const Vector2> outline, Color color, MeshBuffer& out);
  // A quad per segment and a filler at each corner; `closed` joins the last point to the first.
  // Points repeated one after the other are passed over.
  void AppendLines(std::span<const Vector2> points, bool closed, Color color, float width, MeshBuffer& out);

 private:
  EarClipper m_Clipper;
};

}  // namespace engine
