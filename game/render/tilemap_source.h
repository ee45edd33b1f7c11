#pragma once
// TilemapSource: what the tilemap meshes read of a tilemap and its renderer: the used cells,
// each cell's sprite, colour and transform, the map's colour, and the renderer's material and
// sorting. Sprites are plain geometry with their textures.
// Interim: the engine's Tilemap (engine/runtime/tilemap.h) draws the cells of one sprite sheet in
// one colour, with no mask textures and no per-cell colour or transform, which the meshes built
// here carry; until it has them, authored data and tests give a source of their own.

#include <cstdint>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

// A sprite as drawn: its mesh in its own units, its texture and its first secondary texture.
struct TileSprite {
  engine::Ref<engine::Object> texture;
  engine::Ref<engine::Object> secondaryTexture;  // the mask, null when it has none
  std::vector<engine::Vector2> vertices;
  std::vector<engine::Vector2> uv;
  std::vector<int> triangles;
};

struct TileCell {
  int x = 0, y = 0, z = 0;
};

class TilemapSource : public engine::Component {
  PF_OBJECT(TilemapSource, engine::Component)

 public:
  // The used cells lie in [min, max) on each axis.
  virtual void CompressedBounds(TileCell& min, TileCell& max) const = 0;
  virtual bool HasTile(TileCell cell) const = 0;
  // Null for a tile without a sprite.
  virtual const TileSprite* GetSprite(TileCell cell) const = 0;
  virtual engine::Color GetColor(TileCell cell) const = 0;
  virtual engine::Matrix4x4 GetTransformMatrix(TileCell cell) const = 0;
  virtual engine::Color color() const = 0;

  // The renderer's side.
  engine::Ref<engine::Object> sharedMaterial;
  uint32_t renderingLayerMask = 1;
  int sortingLayerID = 0;
  int sortingOrder = 0;
};
