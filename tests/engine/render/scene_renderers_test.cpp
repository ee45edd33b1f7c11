// The scene's renderers through the pipeline on the null device: sprites from sheets (and the
// error material when one is missing), masks, groups, cameras into textures, meshes, lines,
// tilemaps and particles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/null_render_device.h"
#include "engine/render/png.h"
#include "engine/runtime/application.h"
#include "engine/runtime/builtin_components.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/headless_platform.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/runtime/particle_system.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/runtime/tilemap.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/scene_io.h"

namespace engine {
namespace {

using K = NullRenderDevice::CommandKind;

// A data folder of its own with a generated 8 x 4 sheet: a red left half and a blue right half,
// cut into "red" and "blue" 4 x 4 cells at 4 pixels per unit.
class SceneRenderTest : public ::testing::Test {
 protected:
  // Builds the data folder first, then points the application at it, and only then opens the
  // platform and makes the driver. The asserts stop the setup at the first step that fails, since
  // the later ones need the files.
  void SetUp() override {
    Time::Reset();
    // The data path is shared by the whole process, so the old one is kept for TearDown to put
    // back.
    m_OldData = Application::dataPath();
    m_Dir = std::filesystem::temp_directory_path() /
            ("scene_render_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(m_Dir / "Sprites");
    // Without the recursive option this copies the files directly inside Shaders, not those in
    // folders below it.
    std::filesystem::copy(std::string(PF_TEST_DATA_DIR) + "/Shaders", m_Dir / "Shaders");
    std::vector<uint8_t> rgba(8 * 4 * 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) {
        // Four bytes a pixel, row after row: pixel (5, 2) starts at byte (2 * 8 + 5) * 4 = 84.
        uint8_t* p = &rgba[size_t(y * 8 + x) * 4];
        p[0] = x < 4 ? 255 : 0, p[1] = 0, p[2] = x < 4 ? 0 : 255, p[3] = 255;
      }
    std::string error;
    ASSERT_TRUE(SavePng((m_Dir / "Sprites/Cells.png").string(), rgba, 8, 4, error)) << error;
    // The image is named relative to the sheet's own folder. At 4 pixels per unit each cell is 1 x
    // 1 unit. Blue gives no pivot, so it shows the default, while red sets its own.
    std::ofstream(m_Dir / "Sprites/Cells.sheet") << "image: Cells.png\npixelsPerUnit: 4\nsprites:\n"
                                                    "  - {name: red, rect: [0, 0, 4, 4], pivot: [0, 0]}\n"
                                                    "  - {name: blue, rect: [4, 0, 4, 4]}\n";
    Application::SetDataPath(m_Dir.string());
    // The assets outlive a single test, and every test uses the same relative sheet names, so they
    // are cleared once the path has changed; a sheet from an earlier folder must not answer for
    // this one.
    RenderAssets::Get().Clear();
    std::string openError;
    ASSERT_TRUE(m_Platform->Open(WindowSettings{}, openError));
    m_Driver = std::make_unique<FrameDriver>(*m_Platform);
    // Draws() and the label checks read the recorded commands, so recording has to be on before
    // the first Render.
    m_Device.SetRecordCommands(true);
  }
  // The driver goes first, while the platform it refers to is still open. The data path is put
  // back before the folder is removed, so it does not name a folder that is gone.
  void TearDown() override {
    m_Driver.reset();
    RenderAssets::Get().Clear();
    Application::SetDataPath(m_OldData);
    std::filesystem::remove_all(m_Dir);
    Time::Reset();
  }
  // With the cameras' orthographicSize of 5 this frame shows 10 units in height and, being twice
  // as wide as high, 20 in width. Objects near the origin are therefore in view.
  void Render() { SceneRenderer::Get().Render(m_Device, {200, 100}); }
  // Keeps the commands that draw something, relying on the enum's order: the drawing kinds stand
  // from Lines onwards, so a new drawing kind placed before it would be missed here. The pointers
  // lead into the device's record, which covers the latest frame only; call this again after each
  // Render.
  std::vector<const NullRenderDevice::CommandRecord*> Draws() const {
    std::vector<const NullRenderDevice::CommandRecord*> out;
    for (const auto& c : m_Device.Commands())
      if (c.kind >= K::Lines) out.push_back(&c);
    return out;
  }
  Camera* MakeCamera(const char* name = "Camera") {
    Camera* c = GameObject::Create(name)->AddComponent<Camera>();
    c->orthographicSize = 5;
    return c;
  }
  // Both names are only stored here. The sheet and the sprite are looked up later, so a test may
  // pass a sprite that does not exist or change either name before it renders. The position is
  // local, which equals the world position until the object gets a parent.
  SpriteRenderer* MakeSprite(const char* name, const char* sprite, Vector3 at = {}) {
    GameObject* o = GameObject::Create(name);
    o->transform().localPosition = at;
    auto* s = o->AddComponent<SpriteRenderer>();
    s->spriteSheet = "Sprites/Cells.sheet";
    s->spriteName = sprite;
    return s;
  }

  std::filesystem::path m_Dir;
  std::string m_OldData;
  // Declared before the driver, which holds a reference to it, so that it is also destroyed after
  // the driver.
  std::unique_ptr<HeadlessPlatform> m_Platform = CreateHeadlessPlatform();
  std::unique_ptr<FrameDriver> m_Driver;
  NullRenderDevice m_Device;
};

TEST_F(SceneRenderTest, ASpriteSitsOnItsPivotWithItsCellsUvs) {
  MakeCamera();
  SpriteRenderer* red = MakeSprite("Red", "red", {1, 1, 0});  // pivot at its bottom-left
  SpriteRenderer* blue = MakeSprite("Blue", "blue", {-3, 0, 0});
  // The higher order puts Blue second, which the indexes into the draws below depend on.
  blue->sortingOrder = 1;
  Render();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->label, "Red");
  EXPECT_EQ(draws[1]->label, "Blue");
  EXPECT_TRUE(draws[0]->texture);
  EXPECT_EQ(draws[0]->texture, draws[1]->texture);  // one sheet, one texture
  Bounds b;
  ASSERT_TRUE(red->GetWorldBounds(b));
  // Red's pivot is its bottom-left corner, so the box starts at the object's position (1, 1) and
  // ends one unit further on, at 2.
  EXPECT_FLOAT_EQ(b.min().x, 1);
  EXPECT_FLOAT_EQ(b.min().y, 1);
  EXPECT_FLOAT_EQ(b.max().x, 2);  // 4 pixels at 4 per unit
  ASSERT_TRUE(blue->GetWorldBounds(b));
  EXPECT_FLOAT_EQ(b.center.x, -3);  // centred pivot
  // Blue is one unit wide around x = -3, so its left edge is at -3 - 0.5 = -3.5.
  EXPECT_FLOAT_EQ(b.min().x, -3.5f);
  const Sprite* s = red->CurrentSprite();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->UvMin(), Vector2(0, 0));
  // The red cell covers 4 of the 8 pixels across and all 4 in height, hence 0.5 and 1.
  EXPECT_EQ(s->UvMax(), Vector2(0.5f, 1));
}

TEST_F(SceneRenderTest, AMissingSheetOrSpriteIsNamedOnceAndDrawsTheErrorMaterial) {
  LogCapture log;
  MakeCamera();
  SpriteRenderer* lost = MakeSprite("Lost", "green");
  // The two failures differ: 'Lost' names a sprite that its readable sheet does not have, while
  // this one names a sheet that is not on disk.
  SpriteRenderer* noSheet = MakeSprite("NoSheet", "red");
  noSheet->spriteSheet = "Sprites/Missing.sheet";
  noSheet->sortingOrder = 1;
  Render();
  // The second frame goes through the same failed lookups again; it is there to show that they are
  // not logged a second time.
  Render();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  for (auto* d : draws) EXPECT_EQ(d->shader, "Error") << d->label;
  EXPECT_TRUE(log.Contains("'Lost': sprite sheet 'Sprites/Cells.sheet' has no sprite 'green'", LogLevel::Error));
  EXPECT_TRUE(log.Contains(
      "Sprite sheet '" + (m_Dir / "Sprites/Missing.sheet").string() + "' not loaded: the file cannot be read",
      LogLevel::Error));
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);  // two renders, still three messages
  // Mended: the error material gives way to the sprite's own.
  lost->spriteName = "blue";
  Render();
  // Lost keeps the default order 0 and so is still the first draw. The failure is not remembered
  // against the renderer: a changed sprite name is looked up afresh.
  EXPECT_EQ(Draws()[0]->shader, "Default");
}

TEST_F(SceneRenderTest, AMalformedSheetIsNamed) {
  LogCapture log;
  // The cell starts at pixel 6 and is 4 wide, so it would end at 10, past the image's width of 8.
  std::ofstream(m_Dir / "Sprites/Bad.sheet") << "image: Cells.png\nsprites:\n  - {name: off, rect: [6, 0, 4, 4]}\n";
  std::ofstream(m_Dir / "Sprites/NoPng.sheet") << "image: Nowhere.png\n";
  // This image exists but is no PNG, whereas the one named by NoPng.sheet is not there at all.
  // Both must end in a null sheet and a message naming the sheet.
  std::ofstream(m_Dir / "Sprites/NotPng.png") << "plain text";
  std::ofstream(m_Dir / "Sprites/NotPng.sheet") << "image: NotPng.png\n";
  for (const char* sheet : {"Sprites/Bad.sheet", "Sprites/NoPng.sheet", "Sprites/NotPng.sheet"})
    EXPECT_EQ(RenderAssets::Get().FindSpriteSheet(sheet), nullptr) << sheet;
  EXPECT_TRUE(
      log.Contains("Bad.sheet' not loaded: sprite 'off': rectangle (6, 0, 4, 4) is empty or outside the 8 x 4 image"));
  EXPECT_TRUE(log.Contains("NoPng.sheet' not loaded"));
  EXPECT_TRUE(log.Contains("Nowhere.png"));
  EXPECT_TRUE(log.Contains("NotPng.sheet' not loaded"));
  // A path that climbs out of the data folder is refused for being outside, whether or not such a
  // file exists.
  EXPECT_EQ(RenderAssets::Get().FindSpriteSheet("../outside.sheet"), nullptr);
  EXPECT_TRUE(log.Contains("not a path inside the data folder"));
}

// A sheet that is a folder (the animator target aborted on one), one whose image climbs out of the
// data folder (a fixture), and one of a key given twice (the sheets go through the one YAML reader).
TEST_F(SceneRenderTest, AFolderAnImageOutsideTheDataOrATwiceGivenKeyIsNamed) {
  LogCapture log;
  std::filesystem::create_directories(m_Dir / "Sprites/Folder.sheet");
  // The sheet has to lie one folder deep for the path in the message below: the first '..' only
  // leaves Sheets, and the second one leaves the data folder.
  std::filesystem::create_directories(m_Dir / "Sheets");
  std::filesystem::copy(std::string(PF_FIXTURES_DIR) + "/bad_data/outside_image.sheet", m_Dir / "Sheets/Out.sheet");
  std::ofstream(m_Dir / "Sprites/Twice.sheet") << "image: Cells.png\nimage: Cells.png\n";
  for (const char* sheet : {"Sprites/Folder.sheet", "Sheets/Out.sheet", "Sprites/Twice.sheet"})
    EXPECT_EQ(RenderAssets::Get().FindSpriteSheet(sheet), nullptr) << sheet;
  const std::string folder = (m_Dir / "Sprites/Folder.sheet").string();
  // The path appears twice in the message, once for the sheet that was not loaded and once from
  // the reader that met the folder, so {0} is used twice.
  EXPECT_TRUE(
      log.Contains(Format("Sprite sheet '{0}' not loaded: {0}: is a folder, not a file", folder), LogLevel::Error));
  EXPECT_TRUE(log.Contains(Format("Sprite sheet '{0}' not loaded: field 'image': 'Sheets/../../outside/Secret.png' is "
                                  "not a path inside the data folder",
                                  (m_Dir / "Sheets/Out.sheet").string()),
                           LogLevel::Error));
  EXPECT_TRUE(log.Contains("the key 'image' is given twice in one map", LogLevel::Error));
  // One error for each sheet: a failure is not reported again on its way up to the caller.
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
}

// The mask and the three sprites share one stencil, so order matters: the mask, left at the
// default order 0, has to write its shape before the sprites at 1 and 2 compare against it. The
// sprite without an interaction must leave the stencil test off.
TEST_F(SceneRenderTest, MaskedSpritesTestTheStencilTheMaskWrites) {
  MakeCamera();
  GameObject* m = GameObject::Create("Mask");
  auto* mask = m->AddComponent<SpriteMask>();
  mask->spriteSheet = "Sprites/Cells.sheet";
  mask->spriteName = "blue";
  SpriteRenderer* inside = MakeSprite("Inside", "red");
  inside->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  inside->sortingOrder = 1;
  SpriteRenderer* outside = MakeSprite("Outside", "red");
  outside->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
  outside->sortingOrder = 2;
  SpriteRenderer* plain = MakeSprite("Plain", "red");
  plain->sortingOrder = 3;
  Render();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 4u);
  EXPECT_EQ(draws[0]->label, "Mask");
  EXPECT_EQ(draws[0]->shader, "SpriteMask");
  EXPECT_TRUE(draws[0]->stencil.enabled);
  EXPECT_EQ(draws[0]->stencil.pass, StencilOp::Replace);
  // The mask changes the stencil but puts no colour on the screen.
  EXPECT_FALSE(draws[0]->stencil.colorWrite);
  ASSERT_NE(draws[0]->Value("_Cutoff"), nullptr);
  // The test sets no cutoff, so this is the mask's default reaching the shader as a value of the
  // draw.
  EXPECT_FLOAT_EQ(draws[0]->Value("_Cutoff")->v[0], 0.2f);
  EXPECT_EQ(draws[1]->stencil.compare, CompareFunction::Equal);
  EXPECT_EQ(draws[2]->stencil.compare, CompareFunction::NotEqual);
  EXPECT_FALSE(draws[3]->stencil.enabled);
}

// The children's orders lie far outside those of the loose sprites on purpose. With the group on,
// they count only among the children, and the group's 5 places both between 4 and 6. With it off,
// each counts for itself: -100, 4, 6, 100.
TEST_F(SceneRenderTest, ASortingGroupKeepsItsChildrenTogether) {
  MakeCamera();
  GameObject* groupObject = GameObject::Create("Group");
  auto* group = groupObject->AddComponent<SortingGroup>();
  group->sortingOrder = 5;
  SpriteRenderer* a = MakeSprite("Child high", "red");
  a->sortingOrder = 100;
  a->gameObject()->transform().SetParent(&groupObject->transform());
  SpriteRenderer* b = MakeSprite("Child low", "red");
  b->sortingOrder = -100;
  b->gameObject()->transform().SetParent(&groupObject->transform());
  MakeSprite("Loose 6", "red")->sortingOrder = 6;
  MakeSprite("Loose 4", "red")->sortingOrder = 4;
  Render();
  EXPECT_EQ(m_Device.DrawLabels(), (std::vector<std::string>{"Loose 4", "Child low", "Child high", "Loose 6"}));
  group->SetEnabled(false);  // a disabled group groups nothing
  Render();
  EXPECT_EQ(m_Device.DrawLabels(), (std::vector<std::string>{"Child low", "Loose 4", "Loose 6", "Child high"}));
}

TEST_F(SceneRenderTest, CamerasRenderByDepthIntoTheirTargetsWithTheirMasks) {
  Camera* main = MakeCamera("Main");
  main->depth = 1;
  // Main sees bit 0 only. 'Layer 3' has bit 1, and 1 & 2 is 0, so Main skips it; 'Section 0' has
  // bit 0 and is drawn.
  main->renderingLayerMask = 1u << 0;
  Camera* side = MakeCamera("Side");
  side->depth = 0;
  // Side sees object layer 3 and nothing else, so 'Section 0', left on its default layer, is kept
  // out of the texture.
  side->cullingMask = 1u << 3;
  RenderTexture texture(m_Device, {64, 64}, "SideTexture");
  // The camera is given a plain pointer, so the texture has to stay alive for as long as the
  // camera renders.
  side->targetTexture = &texture;
  SpriteRenderer* onLayer3 = MakeSprite("Layer 3", "red");
  onLayer3->gameObject()->layer = 3;
  onLayer3->renderingLayerMask = 1u << 1;
  SpriteRenderer* section0 = MakeSprite("Section 0", "red");
  section0->renderingLayerMask = 1u << 0;
  Render();
  std::vector<std::string> intoTexture, intoFrame;
  // Sorts the labels by where each draw went, which shows in one pass that neither sprite turned
  // up in the other camera's target.
  for (auto* d : Draws()) (d->target == texture.TargetId() ? intoTexture : intoFrame).push_back(d->label);
  EXPECT_EQ(intoTexture, (std::vector<std::string>{"Layer 3"}));
  EXPECT_EQ(intoFrame, (std::vector<std::string>{"Section 0"}));
  EXPECT_EQ(SceneRenderer::Get().Cameras().size(), 2u);
}

TEST_F(SceneRenderTest, APolygonIsTriangulatedOnceWhileItsOutlineStays) {
  MakeCamera();
  auto* p = GameObject::Create("Polygon")->AddComponent<PolygonRenderer>();
  // An L shape: the corner at (1, 1) points inwards, so a simple fan from an arbitrary corner
  // would not do and the outline really has to be cut into triangles.
  p->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  for (int i = 0; i < 5; ++i) {
    p->transform().localPosition = {float(i) * 0.1f, 0, 0};  // moving does not re-cut it
    Render();
  }
  EXPECT_EQ(p->CachedMesh().TriangulationCount(), 1u);
  // Five frames have been rendered, but the count is one, because the statistics cover a single
  // frame.
  EXPECT_EQ(m_Device.Stats().polygonCalls, 1u);
  // The number of points stays at six and only one of them moves, so a cache that compared just
  // the count would miss this change.
  p->points[1] = {3, 0};
  Render();
  EXPECT_EQ(p->CachedMesh().TriangulationCount(), 2u);
}

TEST_F(SceneRenderTest, MeshSubmeshesTakeTheirOwnMaterials) {
  MakeCamera();
  auto* r = GameObject::Create("Mesh")->AddComponent<MeshRenderer>();
  const Vertex v[] = {{{0, 0}, Color::white(), {}},
                      {{1, 0}, Color::white(), {}},
                      {{1, 1}, Color::white(), {}},
                      {{0, 1}, Color::white(), {}}};
  // The two triangles make up one square and share the corners 0 and 2. Each goes into its own
  // submesh, so each becomes a draw of its own.
  const uint32_t first[] = {0, 1, 2}, second[] = {0, 2, 3};
  r->GetMesh().SetVertices(v);
  r->GetMesh().SetTriangles(first, 0);
  r->GetMesh().SetTriangles(second, 1);
  Material front("Front", "Default"), back("Back", "Default");
  r->material = &front;
  // An empty slot falls back to the renderer's own material, so submesh 0 draws with Front;
  // submesh 1 has Back in its slot.
  r->submeshMaterials = {nullptr, &back};
  Render();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->material, "Front");
  EXPECT_EQ(draws[1]->material, "Back");
  Bounds b;
  ASSERT_TRUE(r->GetWorldBounds(b));
  EXPECT_FLOAT_EQ(b.max().x, 1);
}

TEST_F(SceneRenderTest, LineWidthAndColourFollowTheirCurves) {
  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  line->widthMultiplier = 2;
  line->widthCurve = {{0, 1}, {1, 0.5f}};
  line->colorGradient.keys = {{0, Color::red()}, {1, Color::blue()}};
  EXPECT_FLOAT_EQ(line->WidthAt(0), 2);
  // Halfway between the keys 1 and 0.5 the curve gives 0.75, and the multiplier 2 makes that 1.5.
  EXPECT_FLOAT_EQ(line->WidthAt(0.5f), 1.5f);
  // Past the last key the curve holds its end value: 0.5 * 2 = 1.
  EXPECT_FLOAT_EQ(line->WidthAt(2), 1);
  EXPECT_EQ(line->colorGradient.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 1));
  MakeCamera();
  line->positions = {{0, 0}, {2, 0}, {2, 2}};
  Render();
  ASSERT_EQ(Draws().size(), 1u);
  // Three points joined in an open line leave two gaps to fill, and each segment takes six
  // indices: 12 in all. Closing the loop below adds a third segment, for 18.
  EXPECT_EQ(Draws()[0]->count, 2u * 6u);  // two segments of two triangles
  line->loop = true;
  Render();
  EXPECT_EQ(Draws()[0]->count, 3u * 6u);  // and the closing one
}

TEST_F(SceneRenderTest, ATilemapRebuildsItsMeshOnlyWhenATileChanges) {
  LogCapture log;
  MakeCamera();
  auto* map = GameObject::Create("Map")->AddComponent<Tilemap>();
  map->spriteSheet = "Sprites/Cells.sheet";
  EXPECT_TRUE(map->SetTile({0, 0}, "red"));
  EXPECT_TRUE(map->SetTile({1, 0}, "blue"));
  EXPECT_TRUE(map->SetTile({1, 0}, "red"));  // replaced, not added
  // An unknown sprite is refused and logged when the tile is set, not at the next render, and the
  // cell stays out of the map: the bounds below still end at column 2.
  EXPECT_FALSE(map->SetTile({2, 0}, "green"));
  EXPECT_TRUE(log.Contains("has no sprite 'green'", LogLevel::Error));
  Render();
  // Taken after the first render, so that the first build of the mesh is already counted. The next
  // render must leave it alone.
  const uint64_t revision = map->TileMesh().Revision();
  Render();
  EXPECT_EQ(map->TileMesh().Revision(), revision);
  // Two tiles of two triangles each: 2 * 6 = 12 indices. A replaced tile that had been added
  // instead would give 18.
  EXPECT_EQ(Draws()[0]->count, 12u);
  EXPECT_EQ(map->CellBounds(), RectInt(0, 0, 2, 1));
  EXPECT_EQ(map->GetTile({1, 0}), "red");
  map->SetTile({0, 0}, "");
  // The changed map is rendered before the revision is read again, so the check covers a rebuild
  // made during drawing too.
  Render();
  EXPECT_NE(map->TileMesh().Revision(), revision);
  EXPECT_EQ(Draws()[0]->count, 6u);
}

TEST_F(SceneRenderTest, ParticlesEmitAgeFadePauseAndSimulate) {
  auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
  ps->emissionRate = 10;
  ps->lifetime = 1;
  ps->startColor = Color::white();
  ps->endColor = Color(1, 1, 1, 0);
  ps->Simulate(0.5f);
  // 10 a second for half a second: 5 born, and none has reached the lifetime of 1 second yet.
  EXPECT_EQ(ps->ParticleCount(), 5);
  ps->Simulate(1.0f);
  const int steady = ps->ParticleCount();
  // After 1.5 seconds only those born in the last second are alive, about 10. The tolerance of one
  // allows for a particle just at the edge of its lifetime.
  EXPECT_NEAR(steady, 10, 1);  // as many born as die: about ten at a time
  // Half way through its life a particle has half of the change from start to end colour, so the
  // alpha is 0.5.
  EXPECT_EQ(ps->ColorAt(0.5f), Color(1, 1, 1, 0.5f));
  ps->Pause();
  EXPECT_TRUE(ps->IsPaused());
  // Ten frames of 0.1 add up to a full lifetime, so particles that went on ageing without new
  // births would all be gone by the end.
  for (int i = 0; i < 10; ++i) m_Driver->Step(0.1f);
  EXPECT_EQ(ps->ParticleCount(), steady);  // paused: nothing ages, nothing is born
  ps->Play();
  m_Driver->Step(0.1f);
  EXPECT_FALSE(ps->IsPaused());
  ps->Stop();
  // Stop ends the births but the living ones still age; 2 seconds is more than the lifetime of 1,
  // so the last of them dies.
  ps->Simulate(2.0f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  ps->maxParticles = 3;
  // Passing true sets the stopped system emitting again. Half a second at this rate would give 5
  // particles, more than the 3 allowed.
  ps->Simulate(0.5f, true);
  EXPECT_EQ(ps->ParticleCount(), 3);  // the pool caps it
  MakeCamera();
  Render();
  ASSERT_EQ(Draws().size(), 1u);
  // Each particle is a quad of six indices, and all three go out in one draw: 3 * 6 = 18.
  EXPECT_EQ(Draws()[0]->count, 18u);
}

TEST_F(SceneRenderTest, TheRenderersAreAuthoredInData) {
  // Captures from before the parse until after the render, so the final count of zero errors
  // covers reading the fields, finding the assets and drawing.
  LogCapture log;
  std::ofstream(m_Dir / "Tint.material") << "shader: Sprite\ncolors: {_Color: [0, 1, 0, 1]}\n";
  const char* text =
      "name: Authored\n"
      "components:\n"
      "  - type: Engine.SpriteRenderer\n"
      "    m_SpriteSheet: Sprites/Cells.sheet\n"
      "    m_Sprite: blue\n"
      "    m_SortingLayer: Default\n"
      "    m_SortingOrder: 4\n"
      "    m_RenderingLayerMask: 6\n"
      "    m_Material: Tint.material\n"
      "    m_FlipX: true\n"
      "    m_MaskInteraction: 1\n"
      "  - type: Engine.LineRenderer\n"
      "    m_Positions: [[0, 0], [1, 1]]\n"
      "    m_WidthCurve: [[0, 1], [1, 0]]\n"
      "    m_ColorGradient: {keys: [{time: 0, color: [1, 0, 0, 1]}]}\n"
      "  - type: Engine.Tilemap\n"
      "    m_SpriteSheet: Sprites/Cells.sheet\n"
      "    m_Tiles: [{position: [2, 3], sprite: red}]\n"
      "  - type: Engine.ParticleSystem\n"
      "    m_EmissionRate: 4\n"
      "    m_PlayOnAwake: false\n"
      "  - type: Engine.SortingGroup\n"
      "    m_SortingOrder: 2\n"
      "  - type: Engine.MeshRenderer\n"
      "    m_Points: [[0, 0], [1, 0], [0, 1]]\n";
  YAML::Node node;
  std::string error;
  ASSERT_TRUE(ParseYaml(text, "authored.template", node, error)) << error;
  // Builds the object and its components from the parsed node; the fields are then read back
  // through the same members that the other tests set in code.
  GameObject* o = InstantiateNode(node, "authored.template", nullptr, nullptr, error);
  ASSERT_NE(o, nullptr) << error;
  auto* sprite = o->GetComponent<SpriteRenderer>();
  EXPECT_EQ(sprite->sortingOrder, 4);
  EXPECT_EQ(sprite->renderingLayerMask, 6u);
  EXPECT_TRUE(sprite->flipX);
  // The data holds the enum as its number, 1 here, so renumbering the enum would change what
  // existing files mean.
  EXPECT_EQ(sprite->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_EQ(o->GetComponent<LineRenderer>()->colorGradient.keys.size(), 1u);
  EXPECT_EQ(o->GetComponent<Tilemap>()->GetTile({2, 3}), "red");
  EXPECT_FALSE(o->GetComponent<ParticleSystem>()->IsPlaying());
  EXPECT_EQ(o->GetComponent<SortingGroup>()->sortingOrder, 2);
  MakeCamera();
  Render();
  // Checked after Render, by which time the file named by m_Material has been looked up. The
  // assert guards the dereference in the next check.
  ASSERT_NE(sprite->material, nullptr);
  EXPECT_EQ(sprite->material->Name(), "Tint");
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(SceneRenderTest, AMissingMaterialFileIsNamedAndDrawsTheErrorMaterial) {
  LogCapture log;
  MakeCamera();
  // This file can be read but fails on its content, a list where a number belongs, while the other
  // material is missing altogether. Both have to end in the error material.
  std::ofstream(m_Dir / "Broken.material") << "shader: Sprite\nfloats: {_X: [1]}\n";
  auto* a = GameObject::Create("A")->AddComponent<PolygonRenderer>();
  a->points = {{0, 0}, {1, 0}, {0, 1}};
  a->materialName = "Materials/Missing.material";
  auto* b = GameObject::Create("B")->AddComponent<PolygonRenderer>();
  b->points = a->points;
  b->materialName = "Broken.material";
  // Puts B after A, so that the two draws have a fixed order.
  b->sortingOrder = 1;
  Render();
  Render();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->shader, "Error");
  EXPECT_EQ(draws[1]->shader, "Error");
  EXPECT_TRUE(log.Contains("Materials/Missing.material' not loaded: the file cannot be read", LogLevel::Error));
  EXPECT_TRUE(log.Contains("Broken.material' not loaded: float '_X' is not a number", LogLevel::Error));
  // One message for each material over two frames: a failed load is not logged again at every
  // render.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace engine
