#pragma once
// LineRenderer: a polyline of points with a width that follows a curve along its length and a
// colour that follows a gradient; `loop` joins the last point to the first. Points are in world
// space or, without `useWorldSpace`, in the object's space.

#include <vector>

#include "engine/math/color.h"
#include "engine/render/render_types.h"
#include "engine/runtime/drawable.h"

namespace engine {

// One key of a width curve or gradient: `time` runs from 0 at the first point to 1 at the end.
struct GradientColorKey {
  float time = 0;
  Color color = Color::white();
  static void DeclareFields(Fields<GradientColorKey>& f);
};

struct Gradient {
  std::vector<GradientColorKey> keys;  // by time; none reads as white
  Color Evaluate(float t) const;
  static void DeclareFields(Fields<Gradient>& f);
};

class LineRenderer : public Drawable {
  PF_OBJECT(LineRenderer, Drawable)

 public:
  std::vector<Vector2> positions;
  bool loop = false;
  bool useWorldSpace = true;
  float widthMultiplier = 0.1f;
  // (time, width) pairs, linear between them; empty is a width of 1 all along.
  std::vector<Vector2> widthCurve;
  Gradient colorGradient;

  float WidthAt(float t) const;
  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  static void DeclareFields(Fields<LineRenderer>& f);

 private:
  Vector2 WorldPoint(size_t i) const;
  std::vector<Vertex> m_Vertices;  // reused every frame
  std::vector<uint32_t> m_Indices;
  std::vector<float> m_Along;
};

}  // namespace engine
