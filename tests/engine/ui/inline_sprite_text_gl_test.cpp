// Text with an inline sprite drawn by the GL 3.3 device (SDL's offscreen driver, Mesa's software
// GL): the sprite's cell lands where the layout put it and the glyphs beside it are drawn in the
// text's colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/ui/inline_sprite_text.h"
#include "tests/engine/render/gl_test_platform.h"

namespace engine {
namespace {

constexpr int kW = 96, kH = 32;
constexpr float kPixelsPerUnit = 8;  // a camera of half-height 2 over 32 pixels

TEST(InlineSpriteTextGl, TheSpriteAndTheGlyphsAreDrawnWhereTheLayoutPutsThem) {
  std::string error;
  std::unique_ptr<Platform> platform = test::OpenOffscreenGl(kW, kH, "inline sprite test", error);
  if (!platform) GTEST_SKIP() << "No GL context can be made here: " << error;
  Time::Reset();
  auto sheet = SpriteSheet::FromPixels(
      "Red", std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}, 2, 2, 2);
  ASSERT_TRUE(sheet->AddSprite("red", {0, 0, 2, 2}, {0.5f, 0.5f}, error)) << error;
  auto driver = std::make_unique<FrameDriver>(*platform);
  GameObject* view = GameObject::Create("View");
  Camera* camera = view->AddComponent<Camera>();
  camera->orthographicSize = 2;
  camera->backgroundColor = Color::black();
  GameObject* object = GameObject::Create("Prompt");
  auto* text = object->AddComponent<InlineSpriteText>();
  text->SetSpriteSheet(sheet.get());
  text->fontSize = 2;
  text->anchor = TextAnchor::MiddleCenter;
  text->SetText("HH<sprite=0>HH");
  driver->Step(1.0f / 60);

  const InlineSpriteLayout& layout = text->Layout();
  ASSERT_EQ(layout.runs.size(), 3u);
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(platform->Renderer().ReadPixels(rgba, w, h));
  ASSERT_EQ(w, kW);
  // The block is centred on the origin: its top-left corner is (-width / 2, height / 2).
  const float left = -layout.lineWidths[0] / 2, top = layout.size.y / 2;
  auto pixel = [&](float x, float y) {
    const int col = int(x * kPixelsPerUnit + kW / 2.0f), row = int(kH / 2.0f - y * kPixelsPerUnit);
    return &rgba[(size_t(std::clamp(row, 0, kH - 1)) * kW + size_t(std::clamp(col, 0, kW - 1))) * 4];
  };
  const InlineSpriteRun& sprite = layout.runs[1];
  const uint8_t* centre = pixel(left + sprite.x + sprite.width / 2, top + sprite.rect.y + sprite.rect.height / 2);
  EXPECT_GT(centre[0], 200);
  EXPECT_LT(centre[1], 40);
  EXPECT_LT(centre[2], 40);
  // The glyphs of the first run: white (grey at their edges) inside its box, and nothing red.
  int lit = 0, red = 0;
  const InlineSpriteRun& first = layout.runs[0];
  for (float y = top; y > top - layout.size.y; y -= 1 / kPixelsPerUnit)
    for (float x = left + first.x; x < left + first.x + first.width; x += 1 / kPixelsPerUnit) {
      const uint8_t* p = pixel(x, y);
      if (p[0] > 150 && p[1] > 150 && p[2] > 150) ++lit;
      if (p[0] > 150 && p[1] < 60) ++red;
    }
  EXPECT_GT(lit, 10);
  EXPECT_EQ(red, 0);
  driver->Shutdown();
}

}  // namespace
}  // namespace engine
