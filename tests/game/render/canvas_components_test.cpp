// The canvas components: an image sized to the screen by its proportions, the key art's texture of
// the screen's height and 1.4 times its width made on the first frame drawn and given to its
// camera, the canvas given the player camera once there is one (through the host's early update),
// and the physics settings the menus ask for.
#include <gtest/gtest.h>

#include "engine/render/null_render_device.h"
#include "engine/render/render_texture.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"
#include "game/render/canvas_components.h"
#include "tests/support/game_test.h"

namespace {

// The fixture brings up the game's managers with a fake 1920 by 1080 display and runs one frame,
// so both tests start from a running host. The first test checks the sizing arithmetic on its own,
// then renders through the scene renderer to have the key art's texture made and handed to its
// camera. The second lets the driver's frames carry the player camera from the player manager to
// the canvas. The display must be detached before the fixture goes, because the screen holds a
// pointer to that member.
class CanvasComponentsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    WriteManagers();
    StartDriver();
    engine::Screen::SetDisplay(&display);
    display.size = {1920, 1080};
    GlobalManagers::CreateInstance();
    Frame();
  }
  void TearDown() override {
    engine::Screen::SetDisplay(nullptr);
    GameTest::TearDown();
  }
  engine::FakeDisplay display;
};

TEST_F(CanvasComponentsTest, AnImageFillsTheScreenByItsProportionsAndTheKeyArtTextureFollowsTheScreenHeight) {
  // Without preserving, the delta is zero on both axes. With it, the shorter side of the screen
  // supplies its own length and the other axis stays 0: 1920 by 1080 gives (0, 1080), 720 by 1280
  // gives (720, 0).
  struct Case {
    bool preserve;
    int w, h;
    engine::Vector2 delta;
  } cases[] = {{false, 1920, 1080, {0, 0}}, {true, 1920, 1080, {0, 1080}}, {true, 720, 1280, {720, 0}}};
  for (const Case& c : cases) {
    const engine::Vector2 d = ScaleAndFillByCanvas::SizeDeltaFor(c.preserve, c.w, c.h);
    EXPECT_FLOAT_EQ(d.x, c.delta.x);
    EXPECT_FLOAT_EQ(d.y, c.delta.y);
  }
  EXPECT_EQ(AssignKeyArtRenderTexture::TextureSize(1080), (engine::Vector2Int{1512, 1080}));

  engine::GameObject* art = engine::GameObject::Create("Key Art");
  auto* camera = art->AddComponent<engine::Camera>();
  auto* assign = art->AddComponent<AssignKeyArtRenderTexture>();
  assign->m_TargetCamera = camera;
  EXPECT_EQ(assign->renderTexture(), nullptr) << "made when a camera first renders";
  engine::NullRenderDevice device;
  engine::SceneRenderer::Get().Render(device, {1920, 1080});
  ASSERT_NE(assign->renderTexture(), nullptr);
  EXPECT_EQ(assign->renderTexture()->Size(), (engine::Vector2Int{1512, 1080}));
  EXPECT_EQ(camera->targetTexture, assign->renderTexture());
  // The camera outlives the component here, so its target has to be cleared along with the texture
  // or it would go on pointing at a freed one.
  engine::DestroyImmediate(assign);
  EXPECT_EQ(camera->targetTexture, nullptr) << "the texture goes with the component";
}

TEST_F(CanvasComponentsTest, TheCanvasTakesThePlayerCameraOnceThereIsOneAndThePhysicsIsNeverSteppedByItself) {
  engine::GameObject* ui = engine::GameObject::Create("Canvas");
  ui->AddComponent<engine::RectTransform>();
  auto* canvas = ui->AddComponent<engine::Canvas>();
  ui->AddComponent<SetCanvasCamera>();
  Frame(2);
  // No player camera has been registered by this test yet, so this comparison also holds if both
  // sides are null. The null check after the registration is what gives the second comparison its
  // weight.
  EXPECT_EQ(canvas->worldCamera.Get(), GlobalManagers::playerManager()->camera());
  engine::GameObject* view = engine::GameObject::Create("Player Camera");
  view->AddComponent<engine::Camera>();
  auto* player = view->AddComponent<PlayerCamera>();
  GlobalManagers::playerManager()->SetPlayerCamera(player);
  Frame(2);
  ASSERT_NE(GlobalManagers::playerManager()->camera(), nullptr);
  EXPECT_EQ(canvas->worldCamera.Get(), GlobalManagers::playerManager()->camera());

  engine::GameObject::Create("Settings")->AddComponent<DisablePhysics>();
  EXPECT_FALSE(DisablePhysics::autoSimulation3D());
  EXPECT_TRUE(DisablePhysics::scriptedSimulation2D());
}

}  // namespace
