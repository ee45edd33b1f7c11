// Colour grading: a grade's table gives the grade's colours (its look-up linear between the stored
// colours), a grade file's bad fields are refused naming the file, the frame's blend of two tables
// mixes over the ungraded colour; and in a real GL context the cameras draw into the scene buffer,
// which reaches the frame graded, the right way up, at full size or at a lowered render scale.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/base/time.h"
#include "engine/render/color_grading.h"
#include "engine/render/gl_render_device.h"
#include "engine/render/null_render_device.h"
#include "engine/render/render_pipeline.h"
#include "engine/runtime/application.h"
#include "engine/runtime/builtin_components.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/sdl_platform.h"
#include "engine/scene/game_object.h"
#include "tests/engine/render/gl_test_platform.h"

namespace engine {
namespace {

bool Near(Color a, Color b, float tolerance) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

ColorGradingTable::Grade Warm() {
  ColorGradingTable::Grade g;
  g.tint = {1, 0.8f, 0.6f, 1};
  g.lift = {0.1f, 0, 0.15f, 0};
  g.saturation = 0.7f;
  g.contrast = 1.2f;
  g.brightness = -0.05f;
  return g;
}

TEST(ColorGradingTable, ItsLookUpGivesTheGradesColoursBetweenTheStoredOnes) {
  const ColorGradingTable::Grade grades[] = {ColorGradingTable::Grade{}, Warm()};
  const Color colours[] = {{0, 0, 0, 1},
                           {1, 1, 1, 1},
                           {0.5f, 0.25f, 0.75f, 1},
                           {0.93f, 0.89f, 0.78f, 1},
                           {0.2f, 0.6f, 0.1f, 1},
                           {0.36f, 0.6f, 0.78f, 0.5f}};
  for (const auto& grade : grades) {
    ColorGradingTable table("test", grade);
    ASSERT_EQ(table.Pixels().size(), size_t(ColorGradingTable::kWidth * ColorGradingTable::kHeight * 4));
    for (const Color& c : colours) {
      const Color got = table.Lookup(c), want = grade.Apply(c);
      // Between stored colours the look-up is linear: within a step's worth of the grade's curve.
      EXPECT_TRUE(Near(got, want, 0.03f)) << c.r << "," << c.g << "," << c.b << " -> " << got.r << "," << got.g << ","
                                          << got.b << " want " << want.r << "," << want.g << "," << want.b;
      EXPECT_FLOAT_EQ(got.a, c.a) << "alpha is never graded";
    }
  }
  // The neutral grade's table is the identity at its stored colours, exactly.
  ColorGradingTable neutral("neutral", {});
  EXPECT_TRUE(Near(neutral.Lookup({1.0f / 15, 2.0f / 15, 1, 1}), {1.0f / 15, 2.0f / 15, 1, 1}, 0.003f));
}

TEST(ColorGradingTable, AGradeFileWithABadFieldIsRefusedNamingTheFile) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"tint: [1, 0.5]", "'tint' must be three numbers"},
      {"saturation: 9", "'saturation' must be from 0 to 4"},
      {"brightness: -3", "'brightness' must be from -1 to 1"},
      {"hue: 0.5", "unknown field 'hue'"},
      {"- 1\n- 2", "not a map"},
      {"contrast: [1]", "Grades/Bad.yaml"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ColorGradingTable::Parse(c.text, "Grades/Bad.yaml", error)) << c.text;
    EXPECT_NE(error.find("Grades/Bad.yaml"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  auto good = ColorGradingTable::Parse("tint: [1, 0.9, 0.8]\nlift: [0, 0, 0.1]\ncontrast: 1.1", "Good.yaml", error);
  ASSERT_TRUE(good) << error;
  EXPECT_FLOAT_EQ(good->grade().tint.b, 0.8f);
  EXPECT_FLOAT_EQ(good->grade().contrast, 1.1f);
}

TEST(ColorGrade, TheBlendOfTwoTablesMixesOverTheUngradedColour) {
  ColorGradingTable::Grade dark;
  dark.brightness = -0.4f;
  ColorGradingTable::Grade red;
  red.tint = {1, 0, 0, 1};
  ColorGradingTable a("dark", dark), b("red", red);
  const Color c{0.6f, 0.6f, 0.6f, 1};
  struct Case {
    const ColorGradingTable* table;
    const ColorGradingTable* alt;
    float interpolation, contribution;
    Color want;
  };
  const Case cases[] = {
      {&a, &b, 0, 1, {0.2f, 0.2f, 0.2f, 1}},  // the first table
      {&a, &b, 1, 1, {0.6f, 0, 0, 1}},  // the second
      {&a, &b, 0.5f, 1, {0.4f, 0.1f, 0.1f, 1}},  // halfway between them
      {&a, &b, 0.5f, 0.5f, {0.5f, 0.35f, 0.35f, 1}},  // half of that over the ungraded colour
      {&a, &b, 1, 0, {0.6f, 0.6f, 0.6f, 1}},  // no contribution: ungraded
      {nullptr, &b, 0, 1, {0.6f, 0.6f, 0.6f, 1}},  // a missing table grades nothing
  };
  for (const Case& k : cases) {
    ColorGrade grade{k.table, k.alt, k.interpolation, k.contribution};
    const Color got = grade.Apply(c);
    EXPECT_TRUE(Near(got, k.want, 0.02f))
        << k.interpolation << " " << k.contribution << ": " << got.r << "," << got.g << "," << got.b;
  }
  EXPECT_FALSE((ColorGrade{&a, &b, 0.5f, 0}.Active()));
  EXPECT_FALSE((ColorGrade{nullptr, nullptr, 0.5f, 1}.Active()));
  // A table the blend does not reach grades nothing: the frame need not go through the grade.
  EXPECT_FALSE((ColorGrade{nullptr, &b, 0, 1}.Active()));
  EXPECT_FALSE((ColorGrade{&a, nullptr, 1, 1}.Active()));
  EXPECT_TRUE((ColorGrade{nullptr, &b, 0.1f, 1}.Active()));
  EXPECT_TRUE((ColorGrade{&a, &b, 1, 1}.Active()));
}

// A grade baked into one table looks each stored colour up as the grade does; the tables of the
// grades drawn lately are kept, so one met again is neither baked nor made again, and a new grade
// past the kept ones takes the place of the one asked for longest ago.
TEST(BakedColorGrades, AGradeIsBakedOnceWhileKeptAndTheOldestMakesRoom) {
  ColorGradingTable warm("warm", Warm());
  ColorGradingTable::Grade flatGrade;
  flatGrade.contrast = 0.5f;
  ColorGradingTable flat("flat", flatGrade);
  const ColorGrade graded[] = {
      {&warm, nullptr, 0, 1}, {&warm, &flat, 0.3f, 0.8f}, {nullptr, &flat, 0.6f, 1}, {&flat, &warm, 1, 0.5f}};
  for (const ColorGrade& g : graded) {
    std::vector<uint8_t> table;
    g.Bake(table);
    ASSERT_EQ(table.size(), size_t(ColorGradingTable::kWidth) * ColorGradingTable::kHeight * 4);
    constexpr int kLast = ColorGradingTable::kSize - 1;
    for (const int r : {0, 5, kLast})
      for (const int gr : {0, 9, kLast})
        for (const int b : {0, 3, kLast}) {
          const size_t at = (size_t(gr) * ColorGradingTable::kWidth + size_t(b) * ColorGradingTable::kSize + r) * 4;
          const Color stored{float(r) / kLast, float(gr) / kLast, float(b) / kLast, 1};
          const Color got{table[at] / 255.0f, table[at + 1] / 255.0f, table[at + 2] / 255.0f, 1};
          EXPECT_TRUE(Near(got, g.Apply(stored), 1.5f / 255)) << r << "," << gr << "," << b;
        }
  }

  NullRenderDevice device;
  BakedColorGrades baked;
  EXPECT_FALSE(baked.Texture(device, ColorGrade{&warm, &flat, 0.5f, 0})) << "a grade that grades nothing";
  EXPECT_EQ(baked.bakeCount(), 0u);
  const TextureHandle first = baked.Texture(device, graded[0]);
  EXPECT_TRUE(first);
  EXPECT_EQ(baked.Texture(device, graded[1]), baked.Texture(device, graded[1]));
  EXPECT_EQ(baked.Texture(device, graded[0]), first) << "kept";
  EXPECT_EQ(baked.bakeCount(), 2u);
  // Six more grades fill the kept ones; the first two are asked for again in between, so the
  // second is the oldest when a ninth comes.
  for (int i = 0; i < BakedColorGrades::kSlots - 2; ++i) baked.Texture(device, {&warm, &flat, 0.1f * float(i + 1), 1});
  baked.Texture(device, graded[0]);
  EXPECT_EQ(baked.bakeCount(), uint64_t(BakedColorGrades::kSlots));
  baked.Texture(device, {&flat, nullptr, 0, 0.25f});
  EXPECT_EQ(baked.Texture(device, graded[0]), first) << "the one used last stays";
  EXPECT_EQ(baked.bakeCount(), uint64_t(BakedColorGrades::kSlots) + 1);
  baked.Texture(device, graded[1]);
  EXPECT_EQ(baked.bakeCount(), uint64_t(BakedColorGrades::kSlots) + 2) << "the oldest made room and is baked anew";
}

TEST(ScalableBufferManager, TheScaledSizeFollowsTheScaleAndNeverLeavesItsRange) {
  struct Case {
    float w, h;
    Vector2Int want;
  };
  const Case cases[] = {
      {1, 1, {1280, 720}}, {0.5f, 0.5f, {640, 360}}, {0.75f, 0.6f, {960, 432}}, {2, 3, {1280, 720}}, {0, -1, {13, 8}}};
  for (const Case& c : cases) {
    ScalableBufferManager::ResizeBuffers(c.w, c.h);
    EXPECT_EQ(ScalableBufferManager::ScaledSize({1280, 720}), c.want) << c.w << " x " << c.h;
  }
  ScalableBufferManager::ResizeBuffers(1, 1);
}

// ---- In a GL context ----------------------------------------------------------------------------

constexpr int kW = 16, kH = 8;

class FrameGradingGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    m_Platform = test::OpenOffscreenGl(kW, kH, "grading test", error);
    if (!m_Platform) GTEST_SKIP() << "No GL context can be made here: " << error;
    Time::Reset();
    m_OldData = Application::dataPath();
    Application::SetDataPath(PF_TEST_DATA_DIR);
    RenderAssets::Get().Clear();
    m_Driver = std::make_unique<FrameDriver>(*m_Platform);
    m_Grading = std::make_unique<FrameGrading>(SceneRenderer::Get().Pipeline());
    // The camera sees 16 x 8 world units: a pixel a unit. Red over the top half's left, blue over
    // the bottom half's right, grey elsewhere.
    GameObject* o = GameObject::Create("Main");
    Camera* c = o->AddComponent<Camera>();
    c->orthographicSize = 4;
    c->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    Square({-8, 0}, {0, 4}, {1, 0, 0, 1});
    Square({0, -4}, {8, 0}, {0, 0, 1, 1});
  }
  void TearDown() override {
    m_Grading.reset();
    FrameGrading::current() = {};
    ScalableBufferManager::ResizeBuffers(1, 1);
    m_Driver.reset();
    RenderAssets::Get().Clear();
    Application::SetDataPath(m_OldData);
    Time::Reset();
  }
  PolygonRenderer* Square(Vector2 min, Vector2 max, Color color) {
    auto* p = GameObject::Create("Square")->AddComponent<PolygonRenderer>();
    p->points = {min, {max.x, min.y}, max, {min.x, max.y}};
    p->color = color;
    return p;
  }
  Color Pixel(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(m_Platform->Renderer().ReadPixels(rgba, w, h));
    const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {float(p[0]) / 255, float(p[1]) / 255, float(p[2]) / 255, 1};
  }

  std::unique_ptr<Platform> m_Platform;
  std::unique_ptr<FrameDriver> m_Driver;
  std::unique_ptr<FrameGrading> m_Grading;
  std::string m_OldData;
};

TEST_F(FrameGradingGlTest, TheFrameIsGradedTheRightWayUpAtFullAndLoweredScale) {
  ColorGradingTable::Grade g = Warm();
  ColorGradingTable warm("warm", g);
  ColorGradingTable::Grade inv;
  inv.contrast = 0.5f;
  ColorGradingTable flat("flat", inv);
  struct Case {
    ColorGrade grade;
    float scale;
  };
  const Case cases[] = {
      {{}, 1},  // nothing to do: straight into the frame
      {{&warm, nullptr, 0, 1}, 1},  // one table
      {{&warm, &flat, 0.4f, 0.8f}, 1},
      {{&warm, &flat, 0.9f, 0.8f}, 1},  // the same tables further on: graded anew
      {{&flat, nullptr, 0, 0.5f}, 1},
      {{}, 0.5f},  // the scene at half size, stretched
      {{&warm, &flat, 0.4f, 0.8f}, 0.5f},
  };
  const struct {
    int x, y;
    Color ungraded;
  } probes[] = {
      {2, 1, {1, 0, 0, 1}}, {13, 6, {0, 0, 1, 1}}, {13, 1, {0.5f, 0.5f, 0.5f, 1}}, {2, 6, {0.5f, 0.5f, 0.5f, 1}}};
  for (const Case& c : cases) {
    FrameGrading::current() = c.grade;
    ScalableBufferManager::ResizeBuffers(c.scale, c.scale);
    SceneRenderer::Get().Render(m_Platform->Renderer(), {kW, kH});
    const bool buffered = c.grade.Active() || c.scale < 1;
    ASSERT_EQ(m_Grading->sceneBuffer() != nullptr, buffered);
    if (buffered) {
      EXPECT_EQ(m_Grading->sceneBuffer()->Size(), ScalableBufferManager::ScaledSize({kW, kH}));
    }
    for (const auto& p : probes) {
      const Color want = c.grade.Apply(p.ungraded), got = Pixel(p.x, p.y);
      EXPECT_TRUE(Near(got, want, 0.04f))
          << "scale " << c.scale << " contribution " << c.grade.contribution << " at " << p.x << "," << p.y << ": "
          << got.r << "," << got.g << "," << got.b << " want " << want.r << "," << want.g << "," << want.b;
    }
  }
}

// The shipped paper shader (Sprite.glsl's PAPER variant, as Materials/Paper.material draws it)
// grades what it draws through the baked table its block hands it, and only that: a square beside
// it and the frame stay as they are (no scene buffer, no pass of its own).
TEST_F(FrameGradingGlTest, ThePaperShaderGradesWhatItDrawsThroughItsBlocksTable) {
  const Material* paper = RenderAssets::Get().FindMaterial("Materials/Paper.material");
  ASSERT_TRUE(paper);
  ASSERT_TRUE(paper->IsKeywordEnabled("PAPER"));
  ColorGradingTable warm("warm", Warm());
  ColorGradingTable::Grade flatGrade;
  flatGrade.contrast = 0.5f;
  ColorGradingTable flat("flat", flatGrade);
  const Color sheet{0.8f, 0.7f, 0.5f, 1};
  PolygonRenderer* p = Square({-8, -4}, {-2, 0}, sheet);  // below the red square
  p->material = paper;
  MaterialPropertyBlock block;
  p->propertyBlock = &block;
  BakedColorGrades baked;
  const int lut = ShaderProperty::ToID("_LUTSample"), has = ShaderProperty::ToID("_LUTHasSample");
  const ColorGrade grades[] = {{}, {&warm, nullptr, 0, 1}, {&warm, &flat, 0.5f, 0.7f}, {&flat, &warm, 0.2f, 1}};
  for (const ColorGrade& g : grades) {
    block.Clear();
    if (const TextureHandle table = baked.Texture(m_Platform->Renderer(), g)) {
      block.SetTexture(lut, table);
      block.SetFloat(has, 1);
    }
    SceneRenderer::Get().Render(m_Platform->Renderer(), {kW, kH});
    ASSERT_EQ(m_Grading->sceneBuffer(), nullptr);
    // The paper's grain moves its colour by up to 2 %.
    for (const int y : {5, 7}) {
      const Color want = g.Apply(sheet), got = Pixel(3, y);
      EXPECT_TRUE(Near(got, want, 0.05f)) << g.interpolation << " " << g.contribution << ": " << got.r << "," << got.g
                                          << "," << got.b << " want " << want.r << "," << want.g << "," << want.b;
    }
    EXPECT_TRUE(Near(Pixel(13, 6), {0, 0, 1, 1}, 0.02f)) << "what is not paper stays ungraded";
    EXPECT_TRUE(Near(Pixel(13, 1), {0.5f, 0.5f, 0.5f, 1}, 0.02f));
  }
}

}  // namespace
}  // namespace engine
