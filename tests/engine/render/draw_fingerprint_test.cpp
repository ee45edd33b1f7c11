// The device's dry run: the fingerprint of what a picture's calls would draw, taken without
// drawing, equal for the same calls and different when anything that reaches the pixels changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/null_render_device.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader_property.h"

namespace engine {
namespace {

// What one picture's render asks of the device; each case changes one thing of it.
struct Scene {
  Color clear = Color::white();
  // The move case adds 0.01 to x. With an orthographic size of 4, 8 units span the picture's 32
  // pixels, so that is 0.04 of a pixel, and even so small a shift must change the print.
  Vector2 spritePosition{1, 1};
  // Goes into the first corner's u alone; the other three corners keep fixed uvs, so one changed
  // vertex must be enough.
  float spriteU = 0;
  Color tint = Color::white();
  Camera2D view{{0, 0}, 4};
  float materialValue = 1;
  float blockValue = 0.5f;
  float globalValue = 0;
  // The text case swaps in a string of the same length, so the print has to depend on the
  // characters and not just on their count.
  std::string text = "A";
  bool stencil = false;
  bool extraLine = false;
};

class DrawFingerprintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Recording makes Commands() grow with real draws, which the dry run test counts.
    m_Device.SetRecordCommands(true);
    m_Device.BeginFrame({64, 48}, Color::black());
    m_Picture = std::make_unique<RenderTexture>(m_Device, RenderTextureDescriptor{32, 32}, "Picture");
    m_Other = std::make_unique<RenderTexture>(m_Device, RenderTextureDescriptor{32, 32}, "Other");
    // 2 x 2 pixels of 4 bytes each make the 16 bytes, all 255: opaque white.
    m_Texture = m_Device.CreateTexture(2, 2, std::vector<uint8_t>(16, 255), TextureFilter::Point);
    m_Material = Material("Sprite", "Default");
  }
  void TearDown() override { m_Device.EndFrame(); }

  // Writes each value of the scene anew, because the material, the block and the device's globals
  // outlive a call. A value left from the last case would otherwise enter the next print.
  void Draw(const Scene& s) {
    m_Device.SetRenderTarget(m_Picture.get());
    m_Device.SetCamera(s.view);
    m_Device.Clear(ClearFlags::All, s.clear);
    m_Material.SetFloat(ShaderProperty::ToID("_Saturation"), s.materialValue);
    m_Block.SetFloat(ShaderProperty::ToID("_Darken"), s.blockValue);
    StencilState mask;
    mask.enabled = s.stencil;
    m_Device.SetMaterial(&m_Material, &m_Block, &mask);
    m_Device.SetGlobalFloat(ShaderProperty::ToID("_RainStrength"), s.globalValue);
    const Vector2 p = s.spritePosition;
    std::vector<Vertex> quad = {{p, s.tint, {s.spriteU, 0}},
                                {p + Vector2(1, 0), s.tint, {1, 0}},
                                {p + Vector2(1, 1), s.tint, {1, 1}},
                                {p + Vector2(0, 1), s.tint, {0, 1}}};
    const std::vector<uint32_t> indices = {0, 1, 2, 0, 2, 3};
    m_Device.DrawTriangles(quad, indices, m_Texture);
    m_Device.DrawText(s.text, {0, 0}, 1, Color::black());
    if (s.extraLine) m_Device.DrawLines(std::vector<Vector2>{{0, 0}, {1, 1}}, false, Color::red(), 0.1f);
    // Ends the use of the material, block and mask here; the mask is a local of this function.
    m_Device.SetMaterial(nullptr);
  }

  uint64_t Print(const Scene& s) {
    m_Device.BeginFingerprint();
    Draw(s);
    return m_Device.EndFingerprint();
  }

  NullRenderDevice m_Device;
  // Declared after the device they are made with, so they are destroyed before it.
  std::unique_ptr<RenderTexture> m_Picture, m_Other;
  TextureHandle m_Texture;
  Material m_Material;
  MaterialPropertyBlock m_Block;
};

TEST_F(DrawFingerprintTest, TheSameCallsGiveTheSamePrintAndAnyChangeAnother) {
  const uint64_t base = Print(Scene{});
  // 0 stands for an unknown run, so without this check two unknown runs would pass as equal below.
  ASSERT_NE(base, 0u);
  EXPECT_EQ(Print(Scene{}), base) << "a second run of the same calls";
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
  };
  const std::vector<Case> cases = {
      {"a sprite moved", [](Scene& s) { s.spritePosition.x += 0.01f; }},
      {"an animation frame (its uvs)", [](Scene& s) { s.spriteU = 0.5f; }},
      {"a tint", [](Scene& s) { s.tint.a = 0.5f; }},
      {"the clear colour", [](Scene& s) { s.clear = Color::red(); }},
      {"the view", [](Scene& s) { s.view.orthographicSize = 5; }},
      {"a material value (a material track)", [](Scene& s) { s.materialValue = 0.25f; }},
      {"a property block value", [](Scene& s) { s.blockValue = 1; }},
      {"a global", [](Scene& s) { s.globalValue = 1; }},
      {"a text", [](Scene& s) { s.text = "B"; }},
      {"a stencil state", [](Scene& s) { s.stencil = true; }},
      {"one more draw", [](Scene& s) { s.extraLine = true; }},
  };
  for (const Case& c : cases) {
    // Starts from the defaults for each case, so changes do not add up and each print differs from
    // the base by a single field.
    Scene changed;
    c.change(changed);
    EXPECT_NE(Print(changed), base) << c.what;
  }
  EXPECT_EQ(Print(Scene{}), base) << "back as it was";
}

TEST_F(DrawFingerprintTest, ADryRunDrawsNothingAndLeavesTheStateAsItWas) {
  // The camera, target and global set here all differ from what Draw sets (size 2 against 4,
  // m_Other against m_Picture, 7 against 0), so state leaking out of the dry run would show.
  m_Device.SetCamera({{3, 3}, 2});
  m_Device.SetRenderTarget(m_Other.get());
  m_Device.SetGlobalFloat(ShaderProperty::ToID("_RainStrength"), 7);
  // Counted after the setup calls, so that anything they record is not blamed on the dry run.
  const size_t commands = m_Device.Commands().size();
  // A copy, since a reference to the device's own counters would be compared with itself.
  const RenderStats stats = m_Device.Stats();
  EXPECT_NE(Print(Scene{}), 0u);
  EXPECT_EQ(m_Device.Commands().size(), commands) << "nothing reached the backend";
  EXPECT_EQ(m_Device.Stats().triangleCalls, stats.triangleCalls);
  EXPECT_EQ(m_Device.RenderTarget(), m_Other.get());
  EXPECT_EQ(m_Device.Camera().position, Vector2(3, 3));
  EXPECT_EQ(m_Device.Camera().orthographicSize, 2);
  EXPECT_EQ(m_Device.Globals().Find(ShaderProperty::ToID("_RainStrength"))->v[0], 7);
  EXPECT_FALSE(m_Device.IsFingerprinting());
  // And the real draw reaches it.
  Draw(Scene{});
  // The same calls outside a run must add commands, which shows that the equal count above was not
  // due to recording being off.
  EXPECT_GT(m_Device.Commands().size(), commands);
}

// What the run cannot see is unknown (0, never equal to a kept print): a render texture drawn
// elsewhere sampled or copied. One it drew itself, and globals naming other pictures, are fine.
TEST_F(DrawFingerprintTest, PicturesDrawnElsewhereMakeTheRunUnknown) {
  const std::vector<Vertex> quad = {
      {{0, 0}, Color::white(), {0, 0}}, {{1, 0}, Color::white(), {1, 0}}, {{1, 1}, Color::white(), {1, 1}}};
  const std::vector<uint32_t> tri = {0, 1, 2};
  struct Case {
    const char* what;
    // Captures by reference and runs inside the loop, between the begin and end of a fingerprint,
    // not when the table is built.
    std::function<void()> calls;
    bool known;
  };
  const std::vector<Case> cases = {
      {"samples another picture", [&] { m_Device.DrawTriangles(quad, tri, m_Other->ColorTexture()); }, false},
      {"copies another picture", [&] { m_Device.Blit(*m_Other, m_Picture.get()); }, false},
      {"a material naming another picture",
       [&] {
         // The draw below passes the plain image texture, so the unknown result can come from the
         // material's value alone.
         m_Material.SetTexture(ShaderProperty::ToID("_MainTex"), m_Other->ColorTexture());
         m_Device.SetMaterial(&m_Material);
         m_Device.DrawTriangles(quad, tri, m_Texture);
       },
       false},
      {"a material naming another picture, never drawn with",
       [&] {
         m_Material.SetTexture(ShaderProperty::ToID("_MainTex"), m_Other->ColorTexture());
         m_Device.SetMaterial(&m_Material);
         // Unset before the draw, so the picture it names is never sampled and the print stays
         // known.
         m_Device.SetMaterial(nullptr);
         m_Device.DrawTriangles(quad, tri, m_Texture);
       },
       true},
      {"samples the picture it drew",
       [&] {
         // Making the picture the target during the run is enough for it to count as drawn here;
         // no clear or draw into it is needed. The target then moves on so the picture can be
         // sampled.
         m_Device.SetRenderTarget(m_Picture.get());
         m_Device.SetRenderTarget(m_Other.get());
         m_Device.DrawTriangles(quad, tri, m_Picture->ColorTexture());
       },
       true},
      {"an image texture", [&] { m_Device.DrawTriangles(quad, tri, m_Texture); }, true},
  };
  for (const Case& c : cases) {
    // Drops the _MainTex value an earlier case left in the shared material.
    m_Material = Material("Sprite", "Default");
    // Set for every case, so the known ones also show that a global naming a picture not drawn in
    // the run does no harm.
    m_Device.SetGlobalTexture(ShaderProperty::ToID("_TargetTexture"), m_Other->ColorTexture());
    m_Device.BeginFingerprint();
    c.calls();
    EXPECT_EQ(m_Device.EndFingerprint() != 0, c.known) << c.what;
  }
}

}  // namespace
}  // namespace engine
