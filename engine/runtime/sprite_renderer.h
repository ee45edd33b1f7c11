#pragma once
// Sprites: SpriteRenderer draws one cell of a sprite sheet with its pivot on the object's
// position, tinted, optionally flipped, and optionally shown only inside or only outside sprite
// masks; SpriteMask marks the stencil where its sprite is opaque enough (it draws no colour) so
// that the sprites sorted after it can be masked. A sprite that cannot be found is reported once,
// naming the sheet, and the object shows a magenta quad of one unit.

#include <array>
#include <string>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/material.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/drawable.h"

namespace engine {

class Transform;

enum class SpriteMaskInteraction : uint8_t { None, VisibleInsideMask, VisibleOutsideMask };
// The stencil test a renderer with that interaction draws with; null for none.
const StencilState* MaskStencil(SpriteMaskInteraction interaction);

// A sprite named by its sheet (a data path) and cell, or set by code; looked up again when a
// name changes.
class SpriteReference {
 public:
  // The sprite, or null (reported once per pair of names) when it cannot be found. A sprite set
  // by code wins over the names.
  const Sprite* Resolve(const std::string& sheet, const std::string& sprite, std::string_view owner);
  void Set(const Sprite* s);
  bool ByCode() const { return m_ByCode; }

 private:
  const Sprite* m_Sprite = nullptr;
  bool m_ByCode = false;
  std::string m_ResolvedSheet, m_ResolvedSprite;
  bool m_Resolved = false;
};

// The four world corners and texture coordinates of a sprite placed by a transform.
void BuildSpriteQuad(const Sprite* sprite, const Transform& t, Color color, bool flipX, bool flipY,
                     std::array<Vertex, 4>& out);

class SpriteRenderer : public Drawable {
  PF_OBJECT(SpriteRenderer, Drawable)

 public:
  Color color = Color::white();
  bool flipX = false, flipY = false;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
  std::string spriteSheet;  // data path of the sheet's description
  std::string spriteName;

  void SetSprite(const Sprite* sprite) { m_Sprite.Set(sprite); }
  // The sprite it shows, resolved now; null when none or not found.
  const Sprite* CurrentSprite();

  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  const StencilState* RendererStencil() const override;
  static void DeclareFields(Fields<SpriteRenderer>& f);

 protected:
  void OnPrepareForRender() override;

 private:
  SpriteReference m_Sprite;
  const Material* m_OwnMaterial = nullptr;  // what `material` was before an error replaced it
  bool m_ShowingError = false;
  bool m_QuadFresh = false;
  std::array<Vertex, 4> m_Quad;
};

class SpriteMask : public Drawable {
  PF_OBJECT(SpriteMask, Drawable)

 public:
  float alphaCutoff = 0.2f;

  std::string spriteSheet;
  std::string spriteName;

  SpriteMask();
  void SetSprite(const Sprite* sprite) { m_Sprite.Set(sprite); }

  const Sprite* CurrentSprite();
  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  static void DeclareFields(Fields<SpriteMask>& f);

  // The stencil value masks write and masked sprites test.
  static constexpr uint8_t kMaskBit = 1;

 protected:
  void OnPrepareForRender() override;

 public:
  // The material of every mask: the "SpriteMask" shader, stencil replace, no colour.
  static const Material& MaskMaterial();

 private:
  SpriteReference m_Sprite;
  MaterialPropertyBlock m_Block;
  std::array<Vertex, 4> m_Quad;
};

}  // namespace engine
