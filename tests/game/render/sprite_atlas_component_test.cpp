// The atlas loader on the small game: late-bound requests are answered when the atlas arrives or
// at once once it is there, its renderers show the atlas's cells while it is loaded and their own
// again after, its animators run only with it, a failed load says so and leaves it unloaded; and a
// section plane covers its section's rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/sprite_animator.h"
#include "engine/render/png.h"
#include "engine/render/sprite_atlas.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_side.h"
#include "game/render/load_sprite_atlas.h"
#include "tests/support/level_test_bed.h"

namespace {

class LoadSpriteAtlasTest : public LevelTestBed {
 protected:
  // The base runs first, since Data(), File() and WriteFile() work in the folder it prepares. The
  // old data path is kept before it is replaced, so TearDown can put it back. The render assets
  // are cleared here and again in TearDown, so that nothing cached under one data path is found
  // under the other.
  void SetUp() override {
    LevelTestBed::SetUp();
    m_OldData = engine::Application::dataPath();
    engine::Application::SetDataPath(Data().string());
    engine::RenderAssets::Get().Clear();
    WriteFile("Sprites/.keep", "");
    // 16 x 8 pixels of four bytes, 512 in all, each 200. The two 8 x 8 cells named below fill the
    // image side by side: crow from x 0, owl from x 8.
    const std::vector<uint8_t> rgba(16 * 8 * 4, 200);
    std::string error;
    ASSERT_TRUE(engine::SavePng(File("Sprites/Birds.png"), rgba, 16, 8, error)) << error;
    // The sheet names its image relative to its own folder, while the atlas further down names the
    // sheet from the data root. Moving the files means changing both.
    WriteFile("Sprites/Birds.yaml",
              "image: Birds.png\npixelsPerUnit: 8\nsprites:\n"
              "  - {name: crow, rect: [0, 0, 8, 8]}\n  - {name: owl, rect: [8, 0, 8, 8]}\n");
    WriteFile("Atlases/Birds.yaml", "tag: Birds\nsheets: [Sprites/Birds.yaml]\n");
  }
  void TearDown() override {
    engine::RenderAssets::Get().Clear();
    engine::Application::SetDataPath(m_OldData);
    LevelTestBed::TearDown();
  }
  std::string m_OldData;
};

TEST_F(LoadSpriteAtlasTest, RequestsAreAnsweredWhenTheAtlasArrivesAndItsCellsShowWhileLoaded) {
  Start();
  engine::GameObject* crow = engine::GameObject::Create("Crow");
  auto* renderer = crow->AddComponent<engine::SpriteRenderer>();
  renderer->spriteSheet = "Sprites/Birds.yaml";
  renderer->spriteName = "crow";
  auto* animator = crow->AddComponent<engine::SpriteAnimator>();
  // Taken before any atlas exists, so this is the cell of the renderer's own sheet. It is compared
  // by address after the unload, so an equal cell from elsewhere would not pass.
  const engine::Sprite* own = renderer->CurrentSprite();
  ASSERT_TRUE(own);

  engine::GameObject* o = engine::GameObject::Create("Birds Atlas");
  // The object is switched off while the loader is added and filled in, so that the loader wakes
  // with its reference, tag and lists already set. Switching it on is what disables the animator,
  // with no frame in between.
  o->SetActive(false);
  auto* loader = o->AddComponent<LoadSpriteAtlas>();
  loader->spriteAtlasReference = "Atlases/Birds.yaml";
  loader->spriteAtlasTag = "Birds";
  loader->spriteRenderers = {engine::Ref<engine::SpriteRenderer>(renderer)};
  loader->animators = {engine::Ref<engine::SpriteAnimator>(animator)};
  o->SetActive(true);
  EXPECT_FALSE(animator->enabled()) << "the animators wait for the atlas";

  std::vector<std::string> answers;
  // The request outlives this call and may be answered on a later load, so who is copied into the
  // callback while answers is shared by reference.
  auto ask = [&](const char* who) {
    engine::SpriteAtlasManager::RequestAtlas("Birds", [&answers, who](const engine::SpriteAtlas* atlas) {
      answers.push_back(std::string(who) + ":" + (atlas ? atlas->tag() : "none"));
    });
  };
  ask("early");
  loader->UnloadAssets();  // nothing loaded: nothing happens
  EXPECT_TRUE(answers.empty());
  loader->LoadAssets();
  EXPECT_FALSE(loader->atlasActive) << "the load completes on a later frame";
  Frame(2);
  ASSERT_TRUE(loader->atlasActive);
  EXPECT_EQ(answers, std::vector<std::string>{"early:Birds"});
  ask("late");
  EXPECT_EQ(answers, (std::vector<std::string>{"early:Birds", "late:Birds"})) << "answered at once";
  EXPECT_TRUE(animator->enabled());
  const engine::Sprite* shown = renderer->CurrentSprite();
  ASSERT_TRUE(shown);
  // Both cells are called crow, so only the address tells the atlas's cell from the sheet's own.
  EXPECT_EQ(shown, loader->spriteAtlas()->GetSprite("crow")) << "the renderer shows the atlas's cell";

  loader->UnloadAssets();
  EXPECT_FALSE(loader->atlasActive);
  EXPECT_EQ(loader->spriteAtlas(), nullptr);
  EXPECT_EQ(renderer->CurrentSprite(), own) << "its own sprite is back";
  EXPECT_FALSE(animator->enabled());
  // Loaded again, every stored request is answered again.
  loader->LoadAssets();
  Frame(2);
  // Two answers came from the first load, one at its arrival and one at once; the second load
  // answers both stored requests again, 2 + 2 = 4.
  EXPECT_EQ(answers.size(), 4u);

  // This object is active from the start, so the load is asked for by hand once the fields are
  // set. No file was written under that atlas path.
  auto* broken = engine::GameObject::Create("Broken")->AddComponent<LoadSpriteAtlas>();
  broken->spriteAtlasReference = "Atlases/Nope.yaml";
  broken->spriteAtlasTag = "Nope";
  broken->LoadAssets();
  Frame(2);
  EXPECT_FALSE(broken->atlasActive);
  EXPECT_TRUE(log.Contains("Asset failed to load: Nope"));
}

TEST_F(LoadSpriteAtlasTest, ASectionPlaneCoversItsSectionsRectangle) {
  Start();
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  struct Case {
    const char* section;
    engine::Vector3 scale;
  };
  // S1's sheet is 5 x 5 cells, S2's 7 x 5.
  const Case cases[] = {{"Alpha_S1", {0.5f, 0.5f, 0.5f}}, {"Alpha_S2", {0.7f, 0.5f, 0.5f}}};
  for (const Case& c : cases) {
    LevelSectionSide* side = Section(c.section)->levelSection()->backSide();
    engine::GameObject* plane = engine::GameObject::Create("Plane", &side->transform());
    plane->AddComponent<ScalePlaneToFitLevelSectionSide>();
    // The plane hangs under the side, so scale and position are read in the side's space, after a
    // frame in which the component can do its work.
    Frame();
    EXPECT_NEAR(plane->transform().localScale.x, c.scale.x, 1e-5) << c.section;
    EXPECT_NEAR(plane->transform().localScale.y, c.scale.y, 1e-5) << c.section;
    EXPECT_NEAR(plane->transform().localScale.z, c.scale.z, 1e-5) << c.section;
    EXPECT_EQ(plane->transform().localPosition.z, 10) << "behind the side";
  }
}

}  // namespace
