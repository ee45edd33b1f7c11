#pragma once
// SpriteImage: a picture of the screen-space UI cut from a sprite sheet: the sprite named `sprite`
// of the sheet at `spriteSheet` (a data path), fitted inside its rectangle with its proportions
// kept and centred, tinted by its colour. Nothing is drawn without a sheet or a sprite of that
// name (a missing sheet is reported once by the asset cache).

#include <string>

#include "engine/render/render_types.h"
#include "engine/ui/graphic.h"

namespace engine {

template <class C>
class Fields;

class SpriteImage : public Graphic {
  PF_OBJECT(SpriteImage, Graphic)

 public:
  std::string spriteSheet;
  std::string sprite;

  // The world rectangle the sprite is drawn in (its proportions in the element's rectangle), or
  // an empty one when there is nothing to draw.
  Rect DrawnRect() const;
  void Draw(RenderDevice& device, float alpha) override;

  static void DeclareFields(Fields<SpriteImage>& f);

 private:
  MeshBuffer m_Quad;
};

}  // namespace engine
