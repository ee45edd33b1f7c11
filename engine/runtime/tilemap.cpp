/*
 * Tile names become one mesh in the map's local space, which Draw places with the object's
 * transform, so moving the map needs no rebuild. Edits only mark the map dirty; OnPrepareForRender
 * then refreshes the sheet and rebuilds the mesh at most once, however many tiles changed. Draw
 * and GetWorldBounds use whatever mesh was built last.
 */
#include "engine/runtime/tilemap.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/render/render_device.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(Tilemap, "Engine.Tilemap", Drawable)

void TileEntry::DeclareFields(Fields<TileEntry>& f) {
  f.Add("position", &TileEntry::position).Add("sprite", &TileEntry::sprite);
}

void Tilemap::DeclareFields(Fields<Tilemap>& f) {
  f.Add("m_CellSize", &Tilemap::cellSize)
      .Add("m_Color", &Tilemap::color)
      .Add("m_SpriteSheet", &Tilemap::spriteSheet)
      .Add("m_Tiles", &Tilemap::tiles)
      .Add("m_MaskInteraction", &Tilemap::maskInteraction);
}

const SpriteSheet* Tilemap::Sheet() {
  // A failed lookup is remembered as null under its name, so it is not repeated until the name
  // changes. A change of sheet dirties the mesh because its texture coordinates came from the old
  // one.
  if (spriteSheet != m_ResolvedSheet) {
    m_ResolvedSheet = spriteSheet;
    m_Sheet = spriteSheet.empty() ? nullptr : RenderAssets::Get().FindSpriteSheet(spriteSheet);
    m_Dirty = true;
  }
  return m_Sheet;
}

// Searches the list from the start, so the cost grows with the number of tiles. An existing entry
// for the cell is overwritten rather than joined by a second one.
bool Tilemap::SetTile(Vector2Int cell, std::string_view sprite) {
  auto it = std::find_if(tiles.begin(), tiles.end(), [&](const TileEntry& t) { return t.position == cell; });
  if (sprite.empty()) {
    if (it != tiles.end()) tiles.erase(it);
    m_Dirty = true;
    return true;
  }
  const SpriteSheet* sheet = Sheet();
  // With no sheet loaded the name cannot be checked, so the tile is stored and Rebuild deals with
  // it.
  if (sheet && !sheet->Find(sprite)) {
    Log::Error("Tilemap '{0}': sprite sheet '{1}' has no sprite '{2}'; the tile is not set", gameObject()->Name(),
               spriteSheet, sprite);
    return false;
  }
  if (it != tiles.end())
    it->sprite = std::string(sprite);
  else
    tiles.push_back({cell, std::string(sprite)});
  m_Dirty = true;
  return true;
}

// The view points into the tile's own string, so it must not be kept across changes to the tiles.
std::string_view Tilemap::GetTile(Vector2Int cell) const {
  for (const TileEntry& t : tiles) {
    if (t.position == cell) return t.sprite;
  }
  return {};
}

void Tilemap::ClearAllTiles() {
  tiles.clear();
  m_Dirty = true;
}

RectInt Tilemap::CellBounds() const {
  if (tiles.empty()) return {};
  Vector2Int mn = tiles[0].position, mx = tiles[0].position;
  for (const TileEntry& t : tiles) {
    mn = {std::min(mn.x, t.position.x), std::min(mn.y, t.position.y)};
    mx = {std::max(mx.x, t.position.x), std::max(mx.y, t.position.y)};
  }
  // Both end cells count, hence the 1: tiles at x -1 and 2 give a width of 4.
  return RectInt(mn.x, mn.y, mx.x - mn.x + 1, mx.y - mn.y + 1);
}

void Tilemap::Rebuild() {
  m_Dirty = false;
  m_BuiltCount = tiles.size();
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  vertices.reserve(tiles.size() * 4);
  indices.reserve(tiles.size() * 6);
  bool reported = false;
  for (const TileEntry& t : tiles) {
    const Sprite* s = m_Sheet ? m_Sheet->Find(t.sprite) : nullptr;
    if (!s) {
      // Missing tiles are left empty, reported once per rebuild.
      if (!reported && (m_Sheet || !spriteSheet.empty()))
        Log::Error("Tilemap '{0}': sprite '{1}' is not in sprite sheet '{2}'; its cells stay empty",
                   gameObject()->Name(), t.sprite, spriteSheet);
      reported = true;
      continue;
    }
    const Rect r = s->LocalRect();
    // Half a cell is added to reach the centre: with a cell size of 1, cell (2, -1) is centred on
    // (2.5, -0.5).
    const Vector2 c{(float(t.position.x) + 0.5f) * cellSize.x, (float(t.position.y) + 0.5f) * cellSize.y};
    const Vector2 uv0 = s->UvMin(), uv1 = s->UvMax();
    // Taken from the vertices so far, not the tile's index, because skipped tiles add none. The
    // third quad built starts at 8 and uses 8, 9, 10 and 8, 10, 11.
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({{c.x + r.x, c.y + r.y}, color, {uv0.x, uv1.y}});
    vertices.push_back({{c.x + r.x + r.width, c.y + r.y}, color, {uv1.x, uv1.y}});
    vertices.push_back({{c.x + r.x + r.width, c.y + r.y + r.height}, color, {uv1.x, uv0.y}});
    vertices.push_back({{c.x + r.x, c.y + r.y + r.height}, color, {uv0.x, uv0.y}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  m_Mesh.SetVertices(vertices);
  m_Mesh.SetTriangles(indices, 0);
}

void Tilemap::OnPrepareForRender() {
  // Must come first: it can set m_Dirty, and Rebuild reads the m_Sheet it leaves behind.
  Sheet();
  if (m_Dirty || tiles.size() != m_BuiltCount) Rebuild();
}

Matrix4x4 Tilemap::LocalToWorld() const {
  const Transform& t = transform();
  return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
}

void Tilemap::Draw(RenderDevice& device) {
  if (m_Mesh.Empty()) return;
  // White, because the map's colour is already in the vertices.
  m_Mesh.Draw(device, LocalToWorld(), 0, Color::white(), m_Sheet ? m_Sheet->Texture(device) : TextureHandle{});
}

bool Tilemap::GetWorldBounds(Bounds& out) const {
  if (m_Mesh.Empty()) return false;
  out = m_Mesh.WorldBounds(LocalToWorld());
  return true;
}

}  // namespace engine
