#pragma once
// Graphic: what a canvas draws of an element, inside its rectangle, in the canvas's space. Its
// colour is multiplied by the tint its selectable sets and by the canvas groups' alpha above it.
// A raycast target is what the pointer finds over it.
//
// UIText: a text in a rectangle: size in reference units, alignment, margins, word wrap, a style
// (bold 1, italic 2, underline 4, lower case 8, small caps 16, upper case 32), the name of the font
// asset it was given. It is measured and drawn with the engine's FreeType face.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/render_types.h"
#include "engine/scene/component.h"
#include "engine/ui/layout_element.h"

namespace engine {

template <class C>
class Fields;
class RenderDevice;
class RectTransform;

class GlyphAtlas;

// A glyph atlas as a texture of one device: made again when the atlas gained glyphs or the device
// changed (white texels carrying the coverage as alpha, tinted by the vertex colour).
struct GlyphAtlasTexture {
  TextureHandle texture;
  uint64_t device = 0;
  uint32_t revision = 0;
  std::vector<uint8_t> rgba;

  TextureHandle For(RenderDevice& device, GlyphAtlas& atlas);
  void Release();
};

class Graphic : public Component {
  PF_OBJECT(Graphic, Component)

 public:
  Color color = Color::white();
  bool raycastTarget = true;
  // Set by a selectable for its state; multiplies the colour.
  Color tint = Color::white();

  RectTransform* rectTransform() const;
  // The colour as drawn under canvas-group alpha `alpha`.
  Color DrawColor(float alpha) const;
  virtual void Draw(RenderDevice& device, float alpha) = 0;

  static void DeclareFields(Fields<Graphic>& f);
};

// What moves a text's glyph quads each time it is drawn: four vertices a glyph, in drawing order
// (corners 0 and 2 opposite), built afresh at rest before every call; `unitScale` is the world
// size of one of the text's reference units.
class UITextVertexModifier {
 public:
  virtual void ModifyGlyphQuads(std::span<Vertex> vertices, float unitScale) = 0;

 protected:
  ~UITextVertexModifier() = default;
};

class UIText : public Graphic, public ILayoutElement {
  PF_OBJECT(UIText, Graphic)

 public:
  enum Style : int { Normal = 0, Bold = 1, Italic = 2, Underline = 4, LowerCase = 8, SmallCaps = 16, UpperCase = 32 };

  float fontSize = 30;
  // The most an automatic size may reach (the text scaler sets it with the size).
  float fontSizeMax = 72;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  int fontStyle = Normal;
  bool wordWrap = true;
  float marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
  // The font asset it shows in (a name the localisation's font terms give).
  std::string font;

  const std::string& text() const { return m_Text; }
  void SetText(std::string value);

  // The width and height of a text at a size, in reference units, in a font asset (the default
  // face when it names none or one that is not installed).
  static Vector2 Measure(std::string_view text, float size, const std::string& font = {});
  // The lines as drawn: broken at spaces to the rectangle's inner width when word wrap is on.
  const std::string& wrappedText();
  // The text's size on one line, margins included (what it would take without wrapping).
  Vector2 GetPreferredValues() const;
  Vector2 GetPreferredValues(std::string_view text, float width, float height) const;

  void Draw(RenderDevice& device, float alpha) override;

  // A modifier of the glyph quads (null: none). With one the quads are built on every device, the
  // null device too, so what it does is seen headless.
  void SetVertexModifier(UITextVertexModifier* modifier) { m_VertexModifier = modifier; }
  UITextVertexModifier* vertexModifier() const { return m_VertexModifier; }
  // The glyph quads of the last draw that built them.
  const MeshBuffer& glyphs() const { return m_Glyphs; }

  // ILayoutElement: the preferred size of the text unwrapped.
  float minWidth() const override { return 0; }
  float preferredWidth() const override { return GetPreferredValues().x; }
  float flexibleWidth() const override { return -1; }
  float minHeight() const override { return 0; }
  float preferredHeight() const override;
  float flexibleHeight() const override { return -1; }
  int layoutPriority() const override { return 0; }

  static void DeclareFields(Fields<UIText>& f);

 private:
  std::string m_Text;
  MeshBuffer m_Glyphs;
  UITextVertexModifier* m_VertexModifier = nullptr;
  std::string m_Wrapped;
  std::string m_WrappedFrom;
  float m_WrappedWidth = -1, m_WrappedSize = -1;
};

}  // namespace engine
