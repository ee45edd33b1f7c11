#pragma once
// PaperSheetMaterials: what a sheet knows of the component that sets its look (the render's paper
// material modifier derives from it, on the sheet's object): the sheet calls it from its late step
// while its materials are dirty, and its drawing asks it for each side's material and values and
// the sheet's colour grade.

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "game/levels/paper_side.h"

namespace engine {
struct ColorGrade;
}
class PaperSheet;

class PaperSheetMaterials : public engine::Component {
  PF_OBJECT(PaperSheetMaterials, engine::Component)

 public:
  virtual void ApplyMaterials(PaperSheet& sheet) = 0;
  // Null: the built-in drawing.
  virtual const engine::Material* MaterialFor(PaperSide side) const = 0;
  virtual const engine::MaterialPropertyBlock* BlockFor(PaperSide side) const = 0;
  // The colour grade both sides are drawn through (its tables are device textures, baked when
  // drawn); null, or a grade that grades nothing, for none.
  virtual const engine::ColorGrade* Grade() const { return nullptr; }
  // The fold shadows' material and values (null: the default shadow).
  virtual const engine::Material* ShadowMaterial() const { return nullptr; }
  virtual const engine::MaterialPropertyBlock* ShadowBlock() const { return nullptr; }
};
