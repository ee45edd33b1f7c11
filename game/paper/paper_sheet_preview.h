#pragma once
// PaperSheetPreview: draws its sheet's visual fold solution with plain polygons: the paper that
// stays, the flaps laid over it, their outlines and a dot on each handle. Interim: the paper
// render pass with its meshes, textures and shadows comes with the rendering subsystem; until
// then this is how a fold is seen.

#include <vector>

#include "engine/math/color.h"
#include "engine/runtime/drawable.h"

class PaperSheet;

class PaperSheetPreview : public engine::Drawable {
  PF_OBJECT(PaperSheetPreview, engine::Drawable)

 public:
  engine::Color frontColor{0.93f, 0.89f, 0.78f, 1};
  engine::Color backColor{0.78f, 0.72f, 0.6f, 1};
  engine::Color outlineColor{0.35f, 0.3f, 0.25f, 1};
  engine::Color handleColor{0.85f, 0.35f, 0.2f, 1};
  float outlineWidth = 0.06f;

  void Draw(engine::RenderDevice& device) override;
  static void DeclareFields(engine::Fields<PaperSheetPreview>& f);

 private:
  std::vector<engine::Vector2> m_World;
};
