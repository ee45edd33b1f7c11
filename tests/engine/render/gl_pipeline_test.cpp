// The pipeline's pictures in a real GL 3.3 core context (SDL's offscreen driver and Mesa's
// software GL): each frame is compared with a small golden picture written out below, one
// character per pixel, within a tolerance. The frame is 16 x 8 pixels at one world unit per pixel:
// column = x + 8, row = 4 - y.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/gl_render_device.h"
#include "engine/runtime/application.h"
#include "engine/runtime/builtin_components.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/sdl_platform.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "tests/engine/render/gl_test_platform.h"

namespace engine {
namespace {

constexpr int kW = 16, kH = 8;

struct Rgb {
  int r, g, b;
};
const std::map<char, Rgb> kPalette = {{'.', {0, 0, 0}},   {'R', {255, 0, 0}},     {'G', {0, 255, 0}},
                                      {'B', {0, 0, 255}}, {'W', {255, 255, 255}}, {'g', {0, 128, 0}},
                                      {'y', {76, 76, 76}}};

// A 2 x 2 cell, red and green over blue and white, and beside it a 2 x 2 cell opaque only on its
// left column (for masks), and a white pixel: a 5 x 2 sheet at one pixel per unit.
std::unique_ptr<SpriteSheet> MakeSheet() {
  const uint8_t px[] = {255, 0, 0,   255, 0,   255, 0,   255, 255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255,
                        0,   0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255};
  auto sheet = SpriteSheet::FromPixels("Test", std::vector<uint8_t>(std::begin(px), std::end(px)), 5, 2, 1);
  std::string error;
  EXPECT_TRUE(sheet->AddSprite("quad", RectInt(0, 0, 2, 2), {0, 0}, error)) << error;
  EXPECT_TRUE(sheet->AddSprite("quad top-right", RectInt(0, 0, 2, 2), {1, 1}, error)) << error;
  EXPECT_TRUE(sheet->AddSprite("half", RectInt(2, 0, 2, 2), {0.5f, 0.5f}, error)) << error;
  EXPECT_TRUE(sheet->AddSprite("white", RectInt(4, 0, 1, 1), {0.5f, 0.5f}, error)) << error;
  return sheet;
}

class GlPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    m_Platform = test::OpenOffscreenGl(kW, kH, "pipeline test", error);
    if (!m_Platform) GTEST_SKIP() << "No GL context can be made here: " << error;
    ASSERT_EQ(m_Platform->RenderSize(), Vector2Int(kW, kH));
    Time::Reset();
    m_OldData = Application::dataPath();
    Application::SetDataPath(PF_TEST_DATA_DIR);
    RenderAssets::Get().Clear();
    m_Sheet = RenderAssets::Get().AddSpriteSheet("Generated/Test.sheet", MakeSheet());
    m_Driver = std::make_unique<FrameDriver>(*m_Platform);
  }
  void TearDown() override {
    m_Driver.reset();
    RenderAssets::Get().Clear();
    Application::SetDataPath(m_OldData);
    Time::Reset();
  }
  RenderDevice& Device() { return m_Platform->Renderer(); }

  Camera* MakeCamera(const char* name, Vector2 at, Color background) {
    GameObject* o = GameObject::Create(name);
    o->transform().localPosition = {at.x, at.y, 0};
    Camera* c = o->AddComponent<Camera>();
    c->orthographicSize = 4;
    c->backgroundColor = background;
    return c;
  }
  SpriteRenderer* MakeSprite(const char* name, const char* cell, Vector3 at, float scale = 1) {
    GameObject* o = GameObject::Create(name);
    o->transform().localPosition = at;
    o->transform().localScale = {scale, scale, 1};
    auto* s = o->AddComponent<SpriteRenderer>();
    s->spriteSheet = "Generated/Test.sheet";
    s->spriteName = cell;
    return s;
  }
  PolygonRenderer* MakeSquare(const char* name, Vector2 min, Vector2 max, Color color, int layer = 0) {
    GameObject* o = GameObject::Create(name);
    o->layer = layer;
    auto* p = o->AddComponent<PolygonRenderer>();
    p->points = {min, {max.x, min.y}, max, {min.x, max.y}};
    p->color = color;
    return p;
  }

  // Compares the finished frame with `golden` (kH rows of kW characters).
  void ExpectFrame(const std::vector<std::string>& golden, int tolerance = 3) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Device().ReadPixels(rgba, w, h));
    ExpectPicture(rgba, w, h, golden, tolerance);
  }
  static void ExpectPicture(const std::vector<uint8_t>& rgba, int w, int h, const std::vector<std::string>& golden,
                            int tolerance) {
    ASSERT_EQ(h, static_cast<int>(golden.size()));
    std::string got;
    int wrong = 0;
    for (int y = 0; y < h; ++y) {
      ASSERT_EQ(w, static_cast<int>(golden[static_cast<size_t>(y)].size()));
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
        const Rgb want = kPalette.at(golden[static_cast<size_t>(y)][static_cast<size_t>(x)]);
        const bool ok = std::abs(p[0] - want.r) <= tolerance && std::abs(p[1] - want.g) <= tolerance &&
                        std::abs(p[2] - want.b) <= tolerance;
        char shown = '?';
        for (const auto& [c, rgb] : kPalette)
          if (std::abs(p[0] - rgb.r) <= tolerance && std::abs(p[1] - rgb.g) <= tolerance &&
              std::abs(p[2] - rgb.b) <= tolerance)
            shown = c;
        got += shown;
        wrong += ok ? 0 : 1;
      }
      got += '\n';
    }
    EXPECT_EQ(wrong, 0) << "the picture drawn:\n" << got;
  }

  std::unique_ptr<Platform> m_Platform;
  std::unique_ptr<FrameDriver> m_Driver;
  const SpriteSheet* m_Sheet = nullptr;
  std::string m_OldData;
};

// Proves: a sprite's pivot sits on its object's position, the image's top row is the sprite's
// top, and flipping mirrors the cell.
TEST_F(GlPipelineTest, SpritesSitOnTheirPivots) {
  MakeCamera("Main", {0, 0}, Color::black());
  MakeSprite("Pivot bottom-left", "quad", {1, 1, 0});
  MakeSprite("Pivot top-right, flipped", "quad top-right", {-2, -1, 0})->flipX = true;
  SceneRenderer::Get().Render(Device(), {kW, kH});
  ExpectFrame({"................", ".........RG.....", ".........BW.....", "................", "................",
               "....GR..........", "....WB..........", "................"});
}

// Proves: a sprite mask marks the stencil only where its sprite is opaque, and sprites sorted
// after it show inside or outside it as they ask.
TEST_F(GlPipelineTest, AMaskShowsSpritesInsideAndHidesThemOutside) {
  MakeCamera("Main", {0, 0}, Color::black());
  GameObject* m = GameObject::Create("Mask");
  m->transform().localPosition = {-1, 0, 0};
  m->transform().localScale = {2, 2, 1};  // the "half" cell: opaque over x -3..-1, y -2..2
  auto* mask = m->AddComponent<SpriteMask>();
  mask->spriteSheet = "Generated/Test.sheet";
  mask->spriteName = "half";
  SpriteRenderer* inside = MakeSprite("Inside", "white", {0, 0, 0}, 6);
  inside->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  inside->sortingOrder = 1;
  SpriteRenderer* outside = MakeSprite("Outside", "white", {0, 0, 0}, 8);
  outside->gameObject()->transform().localScale = {8, 2, 1};
  outside->color = Color::red();
  outside->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
  outside->sortingOrder = 2;
  SceneRenderer::Get().Render(Device(), {kW, kH});
  ExpectFrame({"................", "................", ".....WW.........", "....RWWRRRRR....", "....RWWRRRRR....",
               ".....WW.........", "................", "................"});
}

// Proves: a camera renders into a render texture, the texture keeps its picture's top row first
// (read back and sampled), and a material's texture value draws it onto a mesh.
TEST_F(GlPipelineTest, ARenderTextureDrawnOntoAQuad) {
  RenderTexture texture(Device(), {8, 8}, "Side");
  ASSERT_TRUE(texture.IsCreated());
  Camera* main = MakeCamera("Main", {0, 0}, Color::black());
  main->cullingMask = ~(1u << 3);
  Camera* side = MakeCamera("Side", {100, 0}, Color(0, 0.5f, 0, 1));
  side->cullingMask = 1u << 3;
  side->depth = -1;
  side->targetTexture = &texture;
  MakeSquare("Top-left", {96, 0}, {100, 4}, Color::red(), 3);
  MakeSquare("Bottom-right", {100, -4}, {104, 0}, Color::blue(), 3);
  auto* quad = GameObject::Create("Quad")->AddComponent<MeshRenderer>();
  quad->points = {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}};
  Material shows("Shows the side", "Sprite");
  shows.SetTexture(ShaderProperty::ToID("_MainTex"), texture.ColorTexture());
  quad->material = &shows;
  SceneRenderer::Get().Render(Device(), {kW, kH});
  ExpectFrame({"....RRRRgggg....", "....RRRRgggg....", "....RRRRgggg....", "....RRRRgggg....", "....ggggBBBB....",
               "....ggggBBBB....", "....ggggBBBB....", "....ggggBBBB...."});
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(texture.ReadPixels(rgba));
  ExpectPicture(rgba, 8, 8,
                {"RRRRgggg", "RRRRgggg", "RRRRgggg", "RRRRgggg", "ggggBBBB", "ggggBBBB", "ggggBBBB", "ggggBBBB"}, 3);
}

// Proves: render textures have a stencil buffer, materials' stencil states write and test it, and
// a blit copies a texture onto the frame the right way up.
TEST_F(GlPipelineTest, StencilOfMaterialsInARenderTextureBlitToTheFrame) {
  RenderTexture texture(Device(), {kW, kH}, "Stencilled");
  Material writer("Writer", "Default");
  writer.stencil = {true, 1, 255, 255, CompareFunction::Always, StencilOp::Replace};
  writer.stencil.colorWrite = false;
  Material tester("Tester", "Default");
  tester.stencil = {true, 1, 255, 0, CompareFunction::Equal};
  const Vector2 left[] = {{-4, -4}, {0, -4}, {0, 4}, {-4, 4}};
  const Vector2 band[] = {{-6, -2}, {6, -2}, {6, 2}, {-6, 2}};
  const Vector2 top[] = {{-8, 3}, {8, 3}, {8, 4}, {-8, 4}};
  Device().BeginFrame({kW, kH}, Color::black());
  Device().SetCamera({{0, 0}, 4});
  Device().SetRenderTarget(&texture);
  Device().Clear(ClearFlags::All, Color::black());
  Device().SetMaterial(&writer);
  Device().DrawPolygon(left, Color::red());  // marks, draws no colour
  Device().SetMaterial(&tester);
  Device().DrawPolygon(band, Color::white());
  Device().SetMaterial(nullptr);
  Device().DrawPolygon(top, Color::blue());  // the top row, to see which way up it lands
  Device().SetRenderTarget(nullptr);
  Device().Blit(texture, nullptr);
  Device().EndFrame();
  ExpectFrame({"BBBBBBBBBBBBBBBB", "................", "....WWWW........", "....WWWW........", "....WWWW........",
               "....WWWW........", "................", "................"});
}

// Proves: a material's keyword builds its shader variant from the data folder, its values reach
// the shader, and a renderer's property block overrides them for that renderer alone.
TEST_F(GlPipelineTest, KeywordVariantsAndPropertyBlocksReachTheShader) {
  RenderAssets::Get().PrepareDevice(Device());
  ASSERT_TRUE(Device().HasShader("Sprite"));
  const int saturation = ShaderProperty::ToID("_Saturation");
  Material grey("Grey", "Sprite");
  grey.EnableKeyword("DESATURATE");
  grey.SetFloat(saturation, 0);
  MaterialPropertyBlock coloured;
  coloured.SetFloat(saturation, 1);
  const Vector2 left[] = {{-8, -4}, {0, -4}, {0, 4}, {-8, 4}};
  const Vector2 right[] = {{0, -4}, {8, -4}, {8, 4}, {0, 4}};
  Device().BeginFrame({kW, kH}, Color::black());
  Device().SetCamera({{0, 0}, 4});
  Device().SetMaterial(&grey);
  Device().DrawPolygon(left, Color::red());
  Device().SetMaterial(&grey, &coloured);
  Device().DrawPolygon(right, Color::red());
  Device().EndFrame();
  const std::string row = "yyyyyyyyRRRRRRRR";
  ExpectFrame({row, row, row, row, row, row, row, row});
  EXPECT_FLOAT_EQ(grey.Values().Find(saturation)->v[0], 0);
}

TEST_F(GlPipelineTest, ShaderCompileErrorsNameTheFileAndLine) {
  ShaderLibrary library;
  std::string error;
  ASSERT_TRUE(
      library.Add("// broken on purpose\n#shader vertex\n#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n"
                  "#shader fragment\n#version 330 core\nout vec4 o;\nvoid main() {\n  o = vec4(1.0) +;\n}\n",
                  "Shaders/Broken.glsl", error))
      << error;
  std::vector<std::string> errors;
  EXPECT_FALSE(Device().LoadShaders(library, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Shaders/Broken.glsl:9:"), std::string::npos) << errors[0];
  EXPECT_FALSE(Device().HasShader("Broken"));
}

}  // namespace
}  // namespace engine
