#pragma once
// PaperSheetMaterials: what a sheet knows of the component that sets its look (the render's paper
// material modifier derives from it, on the sheet's object): the sheet calls it from its late step
// while its materials are dirty, and its drawing asks it for each side's material and values.

#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "game/levels/paper_side.h"

class PaperSheet;

class PaperSheetMaterials : public engine::Component {
  PF_OBJECT(PaperSheetMaterials, engine::Component)

 public:
  virtual void ApplyMaterials(PaperSheet& sheet) = 0;
  // Null: the built-in drawing.
  virtual const engine::Material* MaterialFor(PaperSide side) const = 0;
  virtual const engine::MaterialPropertyBlock* BlockFor(PaperSide side) const = 0;
};
