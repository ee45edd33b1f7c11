// Render textures, materials and shaders as files, on the null device: format fallback, sizes
// and lifetimes, and bad files reported with their names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/render/null_render_device.h"
#include "engine/render/shader_library.h"

namespace engine {
namespace {

// Three textures on one device separate the cases: A and B ask for a format the device refuses, C
// for one it supports. The fallback leaves RequestedFormat() as it was and changes only Format(),
// so a caller can still tell what was asked for.
TEST(RenderTextureTest, AnUnsupportedFormatFallsBackAndIsLoggedOnce) {
  LogCapture log;
  NullRenderDevice device;
  device.SetUnsupportedFormats({RenderTextureFormat::RGB565});
  RenderTexture a(device, {32, 16, RenderTextureFormat::RGB565}, "A");
  RenderTexture b(device, {8, 8, RenderTextureFormat::RGB565}, "B");
  RenderTexture c(device, {8, 8, RenderTextureFormat::R8}, "C");
  EXPECT_TRUE(a.IsCreated());
  EXPECT_EQ(a.RequestedFormat(), RenderTextureFormat::RGB565);
  EXPECT_EQ(a.Format(), RenderTextureFormat::RGBA32);
  EXPECT_EQ(c.Format(), RenderTextureFormat::R8);
  // A and B both fall back, yet one warning is expected: the message is tied to the format change,
  // not to each texture.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.Contains("Format changed: RGB565 -> RGBA32", LogLevel::Warning));
}

TEST(RenderTextureTest, ResizeReleaseAndTheOwnersLifetime) {
  NullRenderDevice device;
  // The device may hold textures of its own, so the counts below are compared with this starting
  // value and not with zero.
  const int before = device.LiveTextures();
  {
    // The inner scope destroys the texture before the last two checks, which is how they see what
    // its destructor gives back.
    RenderTexture t(device, {16, 16}, "T");
    EXPECT_EQ(device.LiveRenderTextures(), 1);
    EXPECT_EQ(device.LiveTextures(), before + 1);
    const TextureHandle first = t.ColorTexture();
    EXPECT_TRUE(t.Resize(40, 20));
    EXPECT_EQ(t.Size(), Vector2Int(40, 20));
    // A resize makes a new colour texture, so a handle taken before it must not be kept and used
    // afterwards.
    EXPECT_NE(t.ColorTexture(), first);
    EXPECT_EQ(device.LiveTextures(), before + 1);  // the old one went
    t.Release();
    EXPECT_FALSE(t.IsCreated());
    t.Release();  // twice is harmless
    // Making it again after Release leaves a live texture at the end of the scope, so the
    // destructor has something to free.
    EXPECT_TRUE(t.Create());
  }
  EXPECT_EQ(device.LiveRenderTextures(), 0);
  EXPECT_EQ(device.LiveTextures(), before);
}

TEST(RenderTextureTest, BadSizesAndAGoneDeviceAreRefusedWithoutACrash) {
  LogCapture log;
  // Held by pointer so that the device can be destroyed in the middle of the test, while a texture
  // made on it still exists.
  auto device = std::make_unique<NullRenderDevice>();
  RenderTexture empty(*device, {0, 10}, "Empty");
  EXPECT_FALSE(empty.IsCreated());
  EXPECT_TRUE(log.Contains("Render texture 'Empty' of 0 x 10 not made", LogLevel::Error));
  // Drawing into a texture that is not made keeps the current target.
  device->BeginFrame({10, 10}, Color::black());
  device->SetRenderTarget(&empty);
  EXPECT_EQ(device->RenderTarget(), nullptr);
  device->EndFrame();

  // This one is really made, unlike 'Empty', so the checks after the reset show that it notices
  // the loss of its device. Its destructor also runs with the device already gone.
  RenderTexture orphan(*device, {4, 4}, "Orphan");
  device.reset();
  EXPECT_FALSE(orphan.IsCreated());
  EXPECT_FALSE(orphan.Resize(8, 8));
  std::vector<uint8_t> pixels;
  EXPECT_FALSE(orphan.ReadPixels(pixels));
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed and the test's name go into the folder name, so each test of this fixture works in
    // a folder of its own, which TearDown removes with everything in it.
    m_Dir = std::filesystem::temp_directory_path() /
            ("render_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_Dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_Dir); }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before a loader opens the returned path. Writing the same name again replaces the old text,
  // which the loop over bad materials relies on.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (m_Dir / name).string();
    std::ofstream(path) << text;
    return path;
  }
  std::filesystem::path m_Dir;
};

TEST_F(FilesTest, AMaterialFileGivesShaderValuesKeywordsAndStencil) {
  const std::string path = Write("Paper.material",
                                 "shader: Sprite\n"
                                 "renderQueue: 2000\n"
                                 "floats: {_Darken: 0.25}\n"
                                 "colors: {_Color: [1, 0.5, 0, 1]}\n"
                                 "keywords: [TINT_ADDITIVE, A_FIRST]\n"
                                 "stencil: {ref: 2, comp: NotEqual, pass: Replace, writeMask: 1}\n");
  std::string error;
  auto m = Material::LoadFile(path, error);
  ASSERT_NE(m, nullptr) << error;
  // The text has no name field: the name is the file name without its extension.
  EXPECT_EQ(m->Name(), "Paper");
  EXPECT_EQ(m->ShaderName(), "Sprite");
  EXPECT_EQ(m->renderQueue, 2000);
  EXPECT_FLOAT_EQ(m->Values().Find(ShaderProperty::ToID("_Darken"))->v[0], 0.25f);
  EXPECT_EQ(m->Values().Find(ShaderProperty::ToID("_Color"))->AsColor(), Color(1, 0.5f, 0, 1));
  // The file lists TINT_ADDITIVE first; the material gives its keywords back in sorted order, so
  // the order in the file does not matter.
  EXPECT_EQ(m->Keywords(), (std::vector<std::string>{"A_FIRST", "TINT_ADDITIVE"}));
  // No key in the file switches the stencil on; giving a stencil map is enough.
  EXPECT_TRUE(m->stencil.enabled);
  EXPECT_EQ(m->stencil.reference, 2);
  EXPECT_EQ(m->stencil.compare, CompareFunction::NotEqual);
  EXPECT_EQ(m->stencil.pass, StencilOp::Replace);
  EXPECT_EQ(m->stencil.writeMask, 1);
}

TEST_F(FilesTest, BadMaterialFilesNameTheFileAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"shader: [a, b]\n", "'shader' must name a shader"},
      {"shader: Sprite\nfloats: {_A: [1, 2]}\n", "float '_A' is not a number"},
      {"shader: Sprite\ncolors: {_C: [1, 2]}\n", "'_C' needs 4 numbers"},
      {"shader: Sprite\nstencil: {comp: Sometimes}\n", "stencil 'comp' has an unknown value 'Sometimes'"},
      {"shader: Sprite\nshine: 3\n", "unknown field 'shine'"},
      {"shader: Sprite\n  : : bad", ""},
  };
  for (const Case& c : cases) {
    const std::string path = Write("Bad.material", c.text);
    // A fresh string for each case, so a message left from one case cannot satisfy the checks of
    // the next.
    std::string error;
    EXPECT_EQ(Material::LoadFile(path, error), nullptr) << c.text;
    EXPECT_NE(error.find("Material '" + path + "' not loaded"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(Material::LoadFile((m_Dir / "Missing.material").string(), error), nullptr);
  EXPECT_NE(error.find("Missing.material' not loaded: the file cannot be read"), std::string::npos) << error;
}

TEST_F(FilesTest, ShaderFilesAreSplitIntoStagesAndBadOnesNamed) {
  // By line: 1 is the comment, 2 the vertex marker, 3 and 4 the vertex stage, 5 the fragment
  // marker, 6 and 7 the fragment stage. The first lines expected below, 3 and 6, are therefore the
  // lines after the markers, counted from 1.
  Write("Good.glsl",
        "// a comment first\n#shader vertex\n#version 330 core\nvoid main() {}\n#shader fragment\n#version 330 "
        "core\nvoid main() {}\n");
  Write("NoFragment.glsl", "#shader vertex\n#version 330 core\nvoid main() {}\n");
  Write("Stray.glsl", "void main() {}\n#shader vertex\n#shader fragment\n");
  Write("ignored.txt", "not a shader");
  ShaderLibrary library;
  std::vector<std::string> errors;
  // One bad file makes the result false, but the good one is still kept. The .txt file is neither
  // loaded nor reported, as the counts of one shader and two errors show.
  EXPECT_FALSE(library.LoadFolder(m_Dir.string(), errors));
  ASSERT_EQ(library.Shaders().size(), 1u);
  const ShaderSource* good = library.Find("Good");
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(good->vertexFirstLine, 3);
  EXPECT_EQ(good->fragmentFirstLine, 6);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("NoFragment.glsl: no fragment stage"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Stray.glsl:1: text before the first"), std::string::npos) << errors[1];

  // A compiler's line numbers point into the file, keywords or not.
  const std::string mesa = "0:2(3): error: syntax error, unexpected IDENTIFIER";
  EXPECT_EQ(MapCompilerLog(mesa, *good, true, 0), good->file + ":7: error: syntax error, unexpected IDENTIFIER");
  EXPECT_EQ(MapCompilerLog("0:4(1): error: x", *good, true, 2), good->file + ":7: error: x");
  // GLSL wants #version ahead of other code, so the defines go in after it. That is also why the
  // mapping above has to subtract them.
  const std::string variant = good->Stage(true, {"A", "B"});
  EXPECT_EQ(variant.substr(0, variant.find("void")), "#version 330 core\n#define A 1\n#define B 1\n");
}

TEST_F(FilesTest, AMaterialWhoseShaderIsMissingOrBrokenDrawsWithTheErrorShader) {
  LogCapture log;
  Write("Broken.glsl", "#shader vertex\n#version 330 core\n#shader fragment\n#version 330 core\n");
  Write("Fine.glsl", "#shader vertex\n#version 330 core\n#shader fragment\n#version 330 core\n");
  ShaderLibrary library;
  std::vector<std::string> errors;
  ASSERT_TRUE(library.LoadFolder(m_Dir.string(), errors));
  NullRenderDevice device;
  // Both files split cleanly into stages, so LoadFolder succeeds; the compile failure is staged by
  // the device and must be set up before LoadShaders.
  device.SetFailingShaders({"Broken"});
  EXPECT_FALSE(device.LoadShaders(library, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.glsl:4: error"), std::string::npos) << errors[0];
  EXPECT_TRUE(device.HasShader("Fine"));
  EXPECT_FALSE(device.HasShader("Broken"));

  Material broken("Broken Paper", "Broken"), missing("Lost", "NoSuchShader"), fine("Fine Paper", "Fine");
  device.SetRecordCommands(true);
  device.BeginFrame({10, 10}, Color::black());
  const Vector2 tri[] = {{0, 0}, {1, 0}, {0, 1}};
  // The broken material comes twice, with another in between, so the error count below also covers
  // a material that is set again later in the frame.
  for (const Material* m : {&broken, &missing, &fine, &broken}) {
    device.SetMaterial(m);
    device.DrawPolygon(tri, Color::white());
  }
  device.EndFrame();
  std::vector<std::string> shaders;
  // The record holds other kinds of command too, so only the polygons are picked out, in the order
  // they were drawn.
  for (const auto& c : device.Commands())
    if (c.kind == NullRenderDevice::CommandKind::Polygon) shaders.push_back(c.shader);
  EXPECT_EQ(shaders, (std::vector<std::string>{"Error", "Error", "Fine", "Error"}));
  // Said once per material, not at every draw.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("Material 'Lost': shader 'NoSuchShader' is missing or did not compile", LogLevel::Error));
}

TEST(ShaderDataTest, TheShippedShadersParse) {
  ShaderLibrary library;
  std::vector<std::string> errors;
  EXPECT_TRUE(library.LoadFolder(std::string(PF_TEST_DATA_DIR) + "/Shaders", errors));
  // The streamed part is evaluated only when the check fails, that is when there is at least one
  // error, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  for (const char* name : {"Sprite", "SpriteMask"}) EXPECT_NE(library.Find(name), nullptr) << name;
}

}  // namespace
}  // namespace engine
