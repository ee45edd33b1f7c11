#pragma once
// Tilemap: a grid of cells, each showing a sprite of one sheet with its pivot at the cell's
// centre. The tiles' quads are built into a mesh when a tile changes and drawn with the sheet's
// texture at the object's transform, so a static map costs one draw of cached vertices.

#include <string>
#include <vector>

#include "engine/math/rect_int.h"
#include "engine/render/mesh.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/sprite_renderer.h"

namespace engine {

struct TileEntry {
  Vector2Int position;
  std::string sprite;
  static void DeclareFields(Fields<TileEntry>& f);
};

class Tilemap : public Drawable {
  PF_OBJECT(Tilemap, Drawable)

 public:
  Vector2 cellSize{1, 1};
  Color color = Color::white();
  std::string spriteSheet;  // data path of the sheet every tile comes from
  std::vector<TileEntry> tiles;  // authored; SetTile keeps it up to date
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  // A sprite of the map's sheet at a cell (an empty name clears it); false, with an error, for a
  // name the sheet does not have.
  bool SetTile(Vector2Int cell, std::string_view sprite);
  std::string_view GetTile(Vector2Int cell) const;
  void ClearAllTiles();
  // The cells in use, as a box (empty when there are none).
  RectInt CellBounds() const;
  const Mesh& TileMesh() const { return m_Mesh; }

  void Draw(RenderDevice& device) override;
  bool GetWorldBounds(Bounds& out) const override;
  const StencilState* RendererStencil() const override { return MaskStencil(maskInteraction); }
  static void DeclareFields(Fields<Tilemap>& f);

 protected:
  void OnPrepareForRender() override;

 private:
  const SpriteSheet* Sheet();
  void Rebuild();
  Matrix4x4 LocalToWorld() const;

  Mesh m_Mesh;
  const SpriteSheet* m_Sheet = nullptr;
  std::string m_ResolvedSheet;
  bool m_Dirty = true;
  size_t m_BuiltCount = 0;  // authored edits to `tiles` change its size or names: checked cheaply
};

}  // namespace engine
