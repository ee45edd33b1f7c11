// Sprite skins: a sprite 4 units long with a bone at each end bends where a bone turns (the
// vertices by the turned bone follow it, those by the other stay), follows its object's own
// placement, freezes in its last pose while inactive, and names a bone path that finds nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/sprite_skin.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

class SpriteSkinTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    m_OldDataPath = Application::dataPath();
    Application::SetDataPath(Data().string());
    World::Get().CreateScene("Main");
    // A cell of 4 x 1 units (8 pixels a unit), its pivot at its left end's middle.
    auto sheet = SpriteSheet::FromPixels("Tail", std::vector<uint8_t>(32 * 8 * 4, 255), 32, 8, 8);
    std::string error;
    ASSERT_TRUE(sheet->AddSprite("tail", RectInt(0, 0, 32, 8), {0, 0.5f}, error)) << error;
    RenderAssets::Get().AddSpriteSheet("Generated/Tail.sheet", std::move(sheet));
  }
  void TearDown() override {
    RenderAssets::Get().Clear();
    Application::SetDataPath(m_OldDataPath);
    DataFolderTest::TearDown();
  }
  // The skin at `at`, a root bone at its left end and a tip bone 3.5 units along.
  SpriteSkin* MakeSkin(Vector3 at) {
    GameObject* o = GameObject::Create("Tail");
    o->transform().localPosition = at;
    GameObject* root = GameObject::Create("Root", &o->transform());
    root->transform().localPosition = {0.25f, 0, 0};
    GameObject* tip = GameObject::Create("Tip", &root->transform());
    tip->transform().localPosition = {3.25f, 0, 0};
    auto* skin = o->AddComponent<SpriteSkin>();
    skin->spriteSheet = "Generated/Tail.sheet";
    skin->spriteName = "tail";
    skin->bonePaths = {"Root", "Root/Tip"};
    skin->columns = 8;
    skin->rows = 1;
    skin->Deform();
    return skin;
  }
  Transform& Tip(SpriteSkin* skin) { return *skin->bones()[1]; }
  // The deformed vertex of grid column `x` on the bottom row.
  Vector2 Vertex(SpriteSkin* skin, int x) { return skin->vertices()[size_t(x)].position; }

  std::string m_OldDataPath;
};

TEST_F(SpriteSkinTest, TurningABoneBendsThePictureAroundIt) {
  const Vector3 places[] = {{0, 0, 0}, {10, -3, 0}};
  for (const Vector3& at : places) {
    SpriteSkin* skin = MakeSkin(at);
    ASSERT_EQ(skin->vertices().size(), size_t(2 * 9));
    // At rest the grid lies where the sprite would: x 0 to 4 along the bottom edge at y -0.5.
    for (int x = 0; x <= 8; ++x) {
      EXPECT_NEAR(Vertex(skin, x).x, at.x + 0.5f * float(x), 1e-4) << x;
      EXPECT_NEAR(Vertex(skin, x).y, at.y - 0.5f, 1e-4) << x;
    }
    // A quarter turn of the tip: its end of the tail swings up round it, the root's end stays.
    Tip(skin).localRotation = Quaternion::AngleAxis(90, {0, 0, 1});
    skin->Deform();
    const Vector2 end = Vertex(skin, 8), start = Vertex(skin, 0);
    // The bottom corner at (4, -0.5) turned about the tip at (3.5, 0) goes to (4, 0.5).
    EXPECT_NEAR(end.x, at.x + 4, 0.15f);
    EXPECT_NEAR(end.y, at.y + 0.5f, 0.15f);
    EXPECT_NEAR(start.x, at.x, 0.05f);
    EXPECT_NEAR(start.y, at.y - 0.5f, 0.05f);
  }
}

TEST_F(SpriteSkinTest, AnInactiveSkinKeepsItsLastPoseAndAMissingBoneIsNamed) {
  LogCapture log;
  SpriteSkin* skin = MakeSkin({0, 0, 0});
  const int count = skin->deformCount();
  skin->SetActive(false);
  Tip(skin).localRotation = Quaternion::AngleAxis(90, {0, 0, 1});
  const Vector2 before = Vertex(skin, 8);
  EXPECT_EQ(skin->deformCount(), count);
  EXPECT_EQ(Vertex(skin, 8), before);

  GameObject* o = GameObject::Create("Broken");
  auto* broken = o->AddComponent<SpriteSkin>();
  broken->spriteSheet = "Generated/Tail.sheet";
  broken->spriteName = "tail";
  broken->bonePaths = {"Nowhere/Bone"};
  broken->Deform();
  EXPECT_TRUE(log.Contains("Sprite skin on 'Broken': no bone at 'Nowhere/Bone'"));
  EXPECT_FALSE(broken->vertices().empty()) << "without bones the picture is drawn as it is";
}

}  // namespace
}  // namespace engine
