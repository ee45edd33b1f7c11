// Tilemap meshes: one submesh per texture, tile and map colours, generation once, textures per
// material slot through a shared property block, and the baked renderer and baker.
#include <gtest/gtest.h>

#include <map>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/render/tilemap_dynamic_mesh.h"
#include "game/render/tilemap_mesh_renderer.h"

using engine::GameObject;
using engine::World;

namespace {

// A tilemap of a few cells, each naming one of the sprites below.
class FakeTilemap : public TilemapSource {
  PF_OBJECT(FakeTilemap, TilemapSource)

 public:
  // The sprite is borrowed, not owned. A null sprite is a tile that has nothing to draw, which is
  // not the same as a cell missing from the map. A tile given without a colour is white.
  struct Tile {
    const TileSprite* sprite;
    engine::Color color = engine::Color::white();
  };
  std::map<std::pair<int, int>, Tile> tiles;
  engine::Color mapColor = engine::Color::white();

  // The box is fixed and does not follow the tiles, so tests keep theirs at x 0 to 3 and y 0 to 1.
  // Most cells in it are empty.
  void CompressedBounds(TileCell& min, TileCell& max) const override {
    min = {0, 0, 0};
    max = {4, 2, 1};
  }
  // Has to be asked before GetSprite or GetColor, because their at() throws for a cell that holds
  // no tile. The z of a cell is ignored.
  bool HasTile(TileCell c) const override { return tiles.count({c.x, c.y}) > 0; }
  const TileSprite* GetSprite(TileCell c) const override { return tiles.at({c.x, c.y}).sprite; }
  engine::Color GetColor(TileCell c) const override { return tiles.at({c.x, c.y}).color; }
  engine::Matrix4x4 GetTransformMatrix(TileCell) const override { return engine::Matrix4x4::identity(); }
  engine::Color color() const override { return mapColor; }
};

}  // namespace

PF_DEFINE_TYPE(FakeTilemap, "Tests.FakeTilemap", TilemapSource)

namespace {

// A unit square of four corners and two triangles that share the diagonal from corner 0 to corner
// 2. Each tile therefore adds 4 vertices and 6 indices, which the counts in the tests build on.
// The mask may be null.
TileSprite Quad(engine::Object* texture, engine::Object* mask) {
  TileSprite s;
  s.texture = engine::Ref<engine::Object>(texture);
  s.secondaryTexture = engine::Ref<engine::Object>(mask);
  s.vertices = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  s.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  s.triangles = {0, 1, 2, 0, 2, 3};
  return s;
}

class TilemapMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Plain game objects stand in for textures: the tests only compare which object a slot refers
    // to, and no pixels are read.
    atlas = GameObject::Create("Atlas texture");
    other = GameObject::Create("Other texture");
    mask = GameObject::Create("Mask texture");
    grass = Quad(atlas, mask);
    stone = Quad(atlas, nullptr);  // same atlas as grass
    water = Quad(other, nullptr);
  }
  void TearDown() override { World::Get().Shutdown(); }
  // Starts run before the pre-renders, so a component added just before this call is started and
  // has its mesh built in a single call.
  static void PreRender() {
    World::Get().RunPendingStarts();
    World::Get().RunPreRenders();
  }

  GameObject *atlas = nullptr, *other = nullptr, *mask = nullptr;
  TileSprite grass, stone, water;
};

TEST_F(TilemapMeshTest, OneSubmeshPerTextureWithTileColoursGeneratedOnce) {
  GameObject* object = GameObject::Create("Tiles");
  FakeTilemap* tilemap = object->AddComponent<FakeTilemap>();
  tilemap->tiles[{0, 0}] = {&grass, engine::Color::red()};
  tilemap->tiles[{1, 0}] = {&stone};
  tilemap->tiles[{3, 1}] = {&water};
  tilemap->sortingOrder = 7;
  TilemapDynamicMesh* dynamicMesh = object->AddComponent<TilemapDynamicMesh>();
  dynamicMesh->SetTilemapRenderer(tilemap);
  PreRender();
  const MeshData* mesh = dynamicMesh->mesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(dynamicMesh->generated());
  // Three sprites were placed but two entries remain: grass and stone differ as sprites and count
  // once, because the texture decides.
  ASSERT_EQ(dynamicMesh->uniqueSprites().size(), 2u);
  ASSERT_EQ(mesh->submeshCount, 2);
  EXPECT_EQ(mesh->submeshes[0].size(), 12u);  // grass and stone share the atlas
  // The water quad comes third, after two quads of 4 vertices, so its indices 0, 1, 2, 0, 2, 3 are
  // shifted by 8.
  EXPECT_EQ(mesh->submeshes[1], (std::vector<int>{8, 9, 10, 8, 10, 11}));
  ASSERT_EQ(mesh->vertexCount(), 12);
  // Vertex 10 is the water quad's third corner, (1, 1), moved by its cell (3, 1) to (4, 2).
  EXPECT_EQ(engine::Vector2(mesh->vertices[10]), engine::Vector2(4, 2));  // the water tile at cell (3, 1)
  EXPECT_EQ(mesh->colors[0], (PolylinePoint::Color32{255, 0, 0, 255}));
  // Vertex 4 is the first of the stone tile, which was given no colour, so the red of its
  // neighbour must not leak into it.
  EXPECT_EQ(mesh->colors[4], (PolylinePoint::Color32{255, 255, 255, 255}));
  EXPECT_EQ(mesh->uv1[2], mesh->uv0[2]);

  // One material per texture; the mask set for slot 0 stays in the shared block for slot 1.
  MeshRendererState* renderer = dynamicMesh->meshRenderer();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sharedMaterials.size(), 2u);
  EXPECT_EQ(renderer->sortingOrder, 7);
  ASSERT_EQ(renderer->propertyBlocks.size(), 2u);
  EXPECT_EQ(renderer->propertyBlocks[0].textures.at(TilemapDynamicMesh::kMainTex).Get(), atlas);
  EXPECT_EQ(renderer->propertyBlocks[1].textures.at(TilemapDynamicMesh::kMainTex).Get(), other);
  // Water has no mask of its own, so the mask found here can only come from the grass in slot 0.
  EXPECT_EQ(renderer->propertyBlocks[1].textures.at(TilemapDynamicMesh::kMaskTex).Get(), mask);

  // Generated once: a new tile changes nothing.
  tilemap->tiles[{2, 0}] = {&water};
  dynamicMesh->SetMeshDirty();
  PreRender();
  // A second generation would have counted the fourth tile too and given 16 vertices.
  EXPECT_EQ(dynamicMesh->mesh()->vertexCount(), 12);
  auto copy = dynamicMesh->CopyMesh();
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->submeshes[1], mesh->submeshes[1]);
  EXPECT_EQ(copy->normals.size(), 12u);
}

TEST_F(TilemapMeshTest, ATileWithoutASpriteAbandonsTheGeneration) {
  GameObject* object = GameObject::Create("Tiles");
  FakeTilemap* tilemap = object->AddComponent<FakeTilemap>();
  tilemap->tiles[{0, 0}] = {&grass};
  tilemap->tiles[{1, 0}] = {nullptr};
  TilemapDynamicMesh* dynamicMesh = object->AddComponent<TilemapDynamicMesh>();
  dynamicMesh->SetTilemapRenderer(tilemap);
  PreRender();
  EXPECT_FALSE(dynamicMesh->generated());
  // The grass tile alone would have given 4 vertices, so nothing of a half-built mesh is kept. The
  // mesh object itself still exists, only empty.
  EXPECT_EQ(dynamicMesh->mesh()->vertexCount(), 0);
}

TEST_F(TilemapMeshTest, TheBakerHandsTheBakedMeshOverAndSwitchesTheTilemapOff) {
  engine::Log::SetConsoleEnabled(false);
  engine::LogCapture log;
  GameObject* source = GameObject::Create("Source");
  FakeTilemap* tilemap = source->AddComponent<FakeTilemap>();
  tilemap->tiles[{0, 0}] = {&grass};
  tilemap->tiles[{1, 0}] = {&water};
  TilemapDynamicMesh* dynamicMesh = source->AddComponent<TilemapDynamicMesh>();
  dynamicMesh->SetTilemapRenderer(tilemap);
  PreRender();
  TilemapMeshData data;
  // The mesh is copied by value into data, which makes the baked data independent of the dynamic
  // mesh it came from.
  data.m_Mesh = *dynamicMesh->CopyMesh();
  data.m_UniqueSprites = dynamicMesh->uniqueSprites();

  GameObject* drawn = GameObject::Create("Baked");
  TilemapMeshRenderer* renderer = drawn->AddComponent<TilemapMeshRenderer>();
  // Null data only warns and leaves the renderer without a mesh, so the mesh checked further down
  // must have come from the baker.
  renderer->SetData(nullptr);
  EXPECT_TRUE(log.Contains(TilemapMeshRenderer::kNullDataMessage, engine::LogLevel::Warning));
  EXPECT_EQ(renderer->mesh(), nullptr);

  // The baker sits on the same object as the tilemap it switches off. Both references are set
  // before the next PreRender, because the handover happens when the baker starts.
  TilemapMeshBaker* baker = source->AddComponent<TilemapMeshBaker>();
  baker->m_TilemapMeshData = engine::Ref<TilemapMeshData>(&data);
  baker->m_TilemapMesh = engine::Ref<TilemapMeshRenderer>(renderer);
  PreRender();  // the baker starts
  // Compared by address: the renderer refers to the mesh inside data and makes no copy, so data
  // has to live as long as the renderer uses it.
  ASSERT_EQ(renderer->mesh(), &data.m_Mesh);
  EXPECT_EQ(renderer->meshRenderer()->sharedMaterials.size(), 2u);
  ASSERT_EQ(renderer->meshRenderer()->propertyBlocks.size(), 2u);
  // Slot 1 belongs to water, as the grass tile came first and took slot 0 with the atlas.
  EXPECT_EQ(renderer->meshRenderer()->propertyBlocks[1].textures.at(TilemapDynamicMesh::kMainTex).Get(), other);
  EXPECT_FALSE(tilemap->enabled());
  engine::Log::SetConsoleEnabled(true);
}

}  // namespace
