#pragma once
// Small drawables the engine ships: a filled polygon, a text label and a turning object. They
// are enough to see a scene before the game's own renderers exist.

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/mesh.h"
#include "engine/runtime/drawable.h"

namespace engine {

// A filled outline in the object's local space, optionally outlined.
class PolygonRenderer : public Drawable {
  PF_OBJECT(PolygonRenderer, Drawable)

 public:
  std::vector<Vector2> points;
  Color color = Color::white();
  Color outlineColor = Color::clear();
  float outlineWidth = 0;

  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  // The box of this frame's outline, placed once when the frame is prepared.
  bool GetRenderBounds(Bounds& out) const override;
  static void DeclareFields(Fields<PolygonRenderer>& f);
  const Mesh& CachedMesh() const { return m_Mesh; }

 protected:
  void OnPrepareForRender() override;

 private:
  void PlaceOutline();

  Mesh m_Mesh;  // the outline's triangles, kept while the outline stays
  std::vector<Vector2> m_World;  // the outline in world space, reused every frame
  Bounds m_FrameBounds;
  bool m_WorldFresh = false;  // m_World was placed for this frame's draw
};

class TextRenderer : public Drawable {
  PF_OBJECT(TextRenderer, Drawable)

 public:
  std::string text;
  Color color = Color::white();
  float height = 0.5f;  // world units

  void Draw(RenderDevice& device) override;
  static void DeclareFields(Fields<TextRenderer>& f);
};

// Turns its target (itself when none is set) about the view axis.
class Rotator : public Component {
  PF_OBJECT(Rotator, Component)

 public:
  float degreesPerSecond = 45;
  Ref<GameObject> target;

  static void DeclareFields(Fields<Rotator>& f);

 protected:
  void Update() override;
};

}  // namespace engine
