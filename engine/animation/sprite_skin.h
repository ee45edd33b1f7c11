#pragma once
// SpriteSkin: a sprite drawn as a grid mesh that bones bend. Each bone is a transform below the
// skin's object (named by its path, "Spine/Head"); where the bones stand when the skin first
// finds them is their bind pose. Every vertex of the grid follows the bones by weights fixed at
// bind time (the nearer a bone's bind position, the more it follows it), so rotating a bone bends
// the part of the picture around it. While active the mesh follows the bones every frame; an
// inactive skin keeps drawing its last pose without computing it (what a sheet the player does not
// see needs). Whatever moves the bones poses the skin: motion components, timeline tracks, code.

#include <string>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/sprite_renderer.h"

namespace engine {

class SpriteSkin : public Drawable {
  PF_OBJECT(SpriteSkin, Drawable)

 public:
  std::string spriteSheet, spriteName;
  Color color = Color::white();
  std::vector<std::string> bonePaths;
  int columns = 4, rows = 4;  // grid cells across and up the sprite (1 to 64 each)

  bool isActive() const { return m_Active; }
  // The deformation's active flag: off freezes the mesh in its last pose.
  void SetActive(bool active) { m_Active = active; }
  // The bones found (null where a path names nothing), in the order of bonePaths.
  const std::vector<Transform*>& bones() const { return m_Bones; }
  // The deformed grid in world space, as last computed.
  const std::vector<Vertex>& vertices() const { return m_Vertices; }
  // Computes the pose now (the late step does it every frame while active).
  void Deform();
  // How many times the pose was computed (a frozen skin's count stays).
  int deformCount() const { return m_DeformCount; }

  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  static void DeclareFields(Fields<SpriteSkin>& f);

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  bool Bind();
  Matrix4x4 LocalMatrixOf(const Transform& bone) const;

  struct Influence {
    int bone = 0;
    float weight = 0;
  };
  static constexpr int kInfluences = 4;  // the nearest bones a vertex follows

  SpriteReference m_Sprite;
  std::vector<Transform*> m_Bones;
  std::vector<Matrix4x4> m_BindInverse;  // skin-local bind pose of each bone, inverted
  std::vector<Matrix4x4> m_Skinning;  // this frame's bone matrices in skin space
  std::vector<Vector2> m_BindVertices;  // skin-local grid
  std::vector<Influence> m_Influences;  // kInfluences per vertex
  std::vector<Vertex> m_Vertices;
  std::vector<uint32_t> m_Indices;
  const Sprite* m_BoundSprite = nullptr;
  bool m_Bound = false;
  bool m_Active = true;
  int m_DeformCount = 0;
};

}  // namespace engine
