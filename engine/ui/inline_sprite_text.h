#pragma once
// InlineSpriteText: a text in the world with pictures from a sprite sheet inline where it holds a
// sprite tag ("<sprite=3>", "<sprite index=3>", "<sprite name=South>"; see inline_sprite_layout.h),
// so a prompt can read "Press <sprite=0> to jump" with the button's icon in it. It lays the text
// out on the engine's FreeType face (its own glyph atlas, drawn as a texture like the sprites), so
// the null device records the same draws as the GL one; without a font the sprites still draw.

#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/render/render_types.h"
#include "engine/runtime/drawable.h"
#include "engine/text/inline_sprite_layout.h"
#include "engine/ui/graphic.h"

namespace engine {

class Font;
class GlyphAtlas;
class SpriteSheet;

class InlineSpriteText : public Drawable {
  PF_OBJECT(InlineSpriteText, Drawable)

 public:
  // The atlas's pixel size; larger text scales it up.
  static constexpr int kAtlasPixelSize = 48;

  std::string text;
  std::string spriteSheet;  // data path of the sheet's description; empty for none
  float fontSize = 0.5f;  // world units
  Color color = Color::white();
  TextAnchor anchor = TextAnchor::MiddleCenter;
  // World units; a line that would run wider breaks at a space. 0: lines break only at '\n'.
  float maxWidth = 0;

  void SetText(std::string value) { text = std::move(value); }
  void SetSpriteSheet(std::string path) { spriteSheet = std::move(path); }
  // A sheet made by code wins over the path.
  void SetSpriteSheet(const SpriteSheet* sheet) { m_SheetByCode = sheet; }

  // The layout of the current text; made again only when the text, its size, its width, the sheet
  // or the font changed since the last one (the text is drawn every frame).
  const InlineSpriteLayout& Layout();
  // The laid-out block's top-left corner in the object's space, from the anchor.
  Vector2 Origin() const;

  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  static void DeclareFields(Fields<InlineSpriteText>& f);

  InlineSpriteText();
  ~InlineSpriteText() override;

 private:
  const SpriteSheet* Sheet() const;
  GlyphAtlas* Atlas();
  float LineOffset(int line) const;
  TextureHandle AtlasTexture(RenderDevice& device);

  const SpriteSheet* m_SheetByCode = nullptr;
  std::unique_ptr<Font> m_Font;
  bool m_FontTried = false;
  InlineSpriteLayout m_Layout;
  // What m_Layout was made from.
  bool m_LaidOut = false;
  std::string m_LaidOutText;
  float m_LaidOutFontSize = 0;
  float m_LaidOutMaxWidth = 0;
  const SpriteSheet* m_LaidOutSheet = nullptr;
  const GlyphAtlas* m_LaidOutAtlas = nullptr;
  MeshBuffer m_Glyphs, m_Sprites;
  GlyphAtlasTexture m_AtlasTexture;
};

}  // namespace engine
