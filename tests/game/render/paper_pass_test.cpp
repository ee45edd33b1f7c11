// The whole paper pass on the recording device, in the small game's level Alpha (two sections
// side by side): which side renderers reach which sheet's picture by the section's rendering-layer
// bit, fresh frames against frames drawn from the cached copies, per-sheet against shared side
// culling, and the flaps of a folded sheet re-rendered only when the sheet renders fresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/runtime/drawable.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/transform.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/render/paper_render_feature.h"
#include "game/render/paper_side_renderer.h"
#include "tests/game/paper/paper_test_support.h"
#include "tests/support/level_test_bed.h"
#include "tests/support/test_access.h"

namespace {

using Labels = std::set<std::string>;
using Kind = engine::NullRenderDevice::CommandKind;

// A section scene whose sides carry a side renderer and one square of scenery each, about the
// side's centre (the level puts the sides over the sheet's centre), on the section's
// rendering-layer bit; the front also has a square on no bit.
std::string SectionScene(const std::string& name, uint32_t bit) {
  const std::string x0 = "-1.5", x1 = "1.5";
  auto square = [&](const std::string& label, uint32_t mask) {
    return "      - name: " + label +
           "\n        components:\n          - type: Engine.MeshRenderer\n            m_Points: [[" + x0 +
           ", -1.5], [" + x1 + ", -1.5], [" + x1 + ", 1.5], [" + x0 +
           ", 1.5]]\n            m_RenderingLayerMask: " + std::to_string(mask) + "\n";
  };
  return "objects:\n"
         "  - name: Section\n    id: 1\n    components:\n      - type: Project.LevelSection\n        id: 10\n"
         "        m_FrontSide: 3\n        m_BackSide: 5\n"
         "  - name: Front\n    id: 2\n    components:\n      - type: Project.LevelSectionSide\n        id: 3\n"
         "        m_PaperSide: 0\n        m_LevelSection: 10\n      - type: Project.PaperSideRenderer\n"
         "    children:\n" +
         square(name + " Front", bit) + square(name + " Stray", 0) +
         "  - name: Back\n    id: 4\n    components:\n      - type: Project.LevelSectionSide\n        id: 5\n"
         "        m_PaperSide: 1\n        m_LevelSection: 10\n      - type: Project.PaperSideRenderer\n"
         "    children:\n" +
         square(name + " Back", bit);
}

class PaperPassTest : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    WriteFile("Scenes/Alpha_S1.scene", SectionScene("S1", 1u << 0));
    WriteFile("Scenes/Alpha_S2.scene", SectionScene("S2", 1u << 1));
    // These cases follow the fresh-or-cached decision: every picture of a fresh render is drawn
    // (the pictures kept while nothing changed have their own cases below).
    PaperRenderTextures::s_RenderOnlyChanged = false;
  }
  void TearDown() override {
    feature.Dispose();
    PaperRenderTextures::s_RenderOnlyChanged = true;
    LevelTestBed::TearDown();
  }

  void LoadAlpha() {
    Start();
    feature.Create(engine::SceneRenderer::Get().Pipeline());
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
    camera = engine::GameObject::Create("Pass Camera");
    camera->transform().localPosition = engine::Vector3(6, 2.5f, -10);
    camera->AddComponent<engine::Camera>()->orthographicSize = 4;
    s1 = Section("Alpha_S1")->paperSheet();
    s2 = Section("Alpha_S2")->paperSheet();
    ASSERT_TRUE(s1 && s2);
    // No budget: a sheet renders fresh only when forced (its first frame, or ForceRender).
    GlobalManagers::paperManager()->SetRenderSettings(0, true, 1, 30);
    platform->NullDevice().SetRecordCommands(true);
    Draw();
  }

  // One game frame, then the scene drawn on the recording device (the headless driver draws
  // nothing itself).
  void Draw() {
    Frame();
    engine::SceneRenderer::Get().Render(platform->NullDevice(), {1280, 720});
  }

  PaperSideRenderer* SideRenderer(PaperSheet* sheet, bool front) const {
    LevelSection* section = sheet->sectionReference()->levelSection();
    return dynamic_cast<PaperSideRenderer*>((front ? section->frontSide() : section->backSide())->paperRenderer());
  }

  // What was drawn into each render texture this frame (by target id), and into the frame (0).
  std::map<uint32_t, Labels> DrawnByTarget() const {
    std::map<uint32_t, Labels> out;
    uint32_t target = 0;
    for (const auto& record : platform->NullDevice().Commands()) {
      if (record.kind == Kind::SetTarget)
        target = record.target;
      else if (record.kind != Kind::Clear && record.kind != Kind::Blit)
        out[target].insert(record.label);
    }
    return out;
  }
  // The textures the frame's draws of this label sampled, in order.
  std::vector<engine::TextureHandle> FrameDraws(const std::string& label) const {
    std::vector<engine::TextureHandle> out;
    uint32_t target = 0;
    for (const auto& record : platform->NullDevice().Commands()) {
      if (record.kind == Kind::SetTarget)
        target = record.target;
      else if (target == 0 && record.kind == Kind::Triangles && record.label == label)
        out.push_back(record.texture);
    }
    return out;
  }
  static uint32_t Picture(PaperSheet* sheet) { return sheet->renderingTextures()->colorTexture()->TargetId(); }
  // The sections' scenery among the culled renderers (the level's own overlays left out).
  static Labels Names(const engine::CullingResults& results) {
    Labels out;
    for (engine::Renderable* r : results.Visible()) {
      const std::string_view label = r ? r->RenderLabel() : std::string_view();
      if (label.starts_with("S1 ") || label.starts_with("S2 ")) out.insert(std::string(label));
    }
    return out;
  }

  // Folds s1's top-right corner two cells in and draws until the fold has its cached copy.
  void FoldS1() {
    paper_test::Drag(*s1, 0, {-2, -2});
    paper_test::Commit(*s1, 0, {-2, -2});
    Draw();
    Draw();
    ASSERT_NE(s1->backPolygonMesh(), nullptr);
    ASSERT_EQ(s1->backPolygonMesh()->renderSubmeshCount(), 1u);
  }

  PaperRenderFeature feature;
  engine::GameObject* camera = nullptr;
  PaperSheet* s1 = nullptr;
  PaperSheet* s2 = nullptr;
};

TEST_F(PaperPassTest, EachSheetsPictureGetsOnlyItsOwnSectionsScenery) {
  LoadAlpha();
  // The first frame of a sheet is always fresh: both sheets were culled in and rendered.
  ASSERT_EQ(feature.pass().paperSheets().size(), 2u);
  ASSERT_TRUE(s1->renderingTextures() && s1->renderingTextures()->colorTexture());
  ASSERT_TRUE(s2->renderingTextures() && s2->renderingTextures()->colorTexture());
  const auto drawn = DrawnByTarget();
  ASSERT_TRUE(drawn.count(Picture(s1)) && drawn.count(Picture(s2)));
  // Unfolded sheets show no back flap, so only the fronts reach the pictures.
  EXPECT_EQ(drawn.at(Picture(s1)), Labels({"S1 Front"}));
  EXPECT_EQ(drawn.at(Picture(s2)), Labels({"S2 Front"}));
  EXPECT_EQ(SideRenderer(s1, true)->renderCount(), 1u);
  EXPECT_EQ(SideRenderer(s2, true)->renderCount(), 1u);
  EXPECT_EQ(SideRenderer(s1, false)->renderCount(), 0u);
  EXPECT_EQ(s1->renderingLayerBit(), 1u << 0);
  EXPECT_EQ(s2->renderingLayerBit(), 1u << 1);
}

TEST_F(PaperPassTest, ACachedFrameDrawsTheCopiesAndRendersNoSide) {
  LoadAlpha();
  ASSERT_TRUE(s1->frontRenderTexture());
  Draw();
  // No sheet forced and no budget: nothing rendered into a picture, the fronts drawn from the
  // cached copies.
  const auto drawn = DrawnByTarget();
  EXPECT_FALSE(drawn.count(Picture(s1)));
  EXPECT_FALSE(drawn.count(Picture(s2)));
  EXPECT_EQ(SideRenderer(s1, true)->renderCount(), 1u);
  EXPECT_EQ(SideRenderer(s2, true)->renderCount(), 1u);
  EXPECT_FALSE(feature.pass().paperRenderList()[0].paperVisible);
  EXPECT_FALSE(feature.pass().paperRenderList()[1].paperVisible);
  EXPECT_EQ(FrameDraws("Alpha_S1"), std::vector<engine::TextureHandle>({s1->frontRenderTexture()->ColorTexture()}));

  // Forced, one sheet renders fresh again; the other stays cached.
  s2->ForceRender();
  Draw();
  const auto again = DrawnByTarget();
  EXPECT_FALSE(again.count(Picture(s1)));
  ASSERT_TRUE(again.count(Picture(s2)));
  EXPECT_EQ(again.at(Picture(s2)), Labels({"S2 Front"}));
  EXPECT_EQ(SideRenderer(s1, true)->renderCount(), 1u);
  EXPECT_EQ(SideRenderer(s2, true)->renderCount(), 2u);
  EXPECT_FALSE(s2->isForcingRender());
}

TEST_F(PaperPassTest, PerSheetCullingSeesOnlyTheSheetsWindowSharedCullingTheCamerasView) {
  LoadAlpha();
  PaperManager& paper = *GlobalManagers::paperManager();
  struct Case {
    bool perPaper;
    Labels front;
  };
  // The last sheet's window (per sheet) holds only its own section's scenery; the shared window is
  // the camera's view carried onto the front side, over both sections.
  const Case cases[] = {{true, {"S2 Front", "S2 Stray"}}, {false, {"S1 Front", "S1 Stray", "S2 Front", "S2 Stray"}}};
  for (const Case& c : cases) {
    paper.cullingPerPaper = c.perPaper;
    s1->ForceRender();
    s2->ForceRender();
    Draw();
    ASSERT_EQ(feature.pass().paperSheets().size(), 2u);
    ASSERT_EQ(feature.pass().paperSheets()[1], s2);
    EXPECT_EQ(Names(feature.pass().frontResults()), c.front) << "per paper " << c.perPaper;
    // Either way each picture gets only its own section's scenery.
    const auto drawn = DrawnByTarget();
    EXPECT_EQ(drawn.at(Picture(s1)), Labels({"S1 Front"})) << "per paper " << c.perPaper;
    EXPECT_EQ(drawn.at(Picture(s2)), Labels({"S2 Front"})) << "per paper " << c.perPaper;
  }
}

TEST_F(PaperPassTest, AFoldedSheetRendersItsFlapOnlyWhenFresh) {
  LoadAlpha();
  FoldS1();
  // The fold brought a back copy for the flap, which forces a fresh render.
  EXPECT_EQ(s1->backRenderTextureCount(), 2u);
  const uint64_t backs = SideRenderer(s1, false)->renderCount();
  EXPECT_GE(backs, 1u);

  // Cached: the back side is not rendered again, the flap is still drawn from its copy.
  Draw();
  EXPECT_EQ(SideRenderer(s1, false)->renderCount(), backs);
  EXPECT_FALSE(DrawnByTarget().count(Picture(s1)));

  // Fresh: the back side is rendered into the picture for the flap, with the section's bit.
  s1->ForceRender();
  Draw();
  EXPECT_EQ(SideRenderer(s1, false)->renderCount(), backs + 1);
  const auto drawn = DrawnByTarget();
  ASSERT_TRUE(drawn.count(Picture(s1)));
  EXPECT_EQ(drawn.at(Picture(s1)), Labels({"S1 Front", "S1 Back"}));
  // The unfolded sheet beside it still renders no back.
  EXPECT_EQ(SideRenderer(s2, false)->renderCount(), 0u);
}

// A fresh render whose culling leaves a flap out (the camera sees the sheet but not the flap) does
// not render the flap's back side again, yet still draws the flap, from its copy; in view, the flap
// is rendered and drawn from the picture. Either culling mode decides the same way.
TEST_F(PaperPassTest, AFlapOutOfViewInAFreshRenderIsDrawnFromItsCopy) {
  LoadAlpha();
  FoldS1();
  ASSERT_EQ(s1->backRenderTextureCount(), 2u);
  PaperManager& paper = *GlobalManagers::paperManager();
  struct Case {
    bool perPaper;
    bool reverseCulling;
    engine::Vector3 cameraAt;  // (x, y, orthographic size)
    bool flapRendered;
  };
  // The flap and its folded corner lie in cells 3 to 5 of the sheet's 0 to 5; the second view
  // reaches only up to y 2.
  const Case cases[] = {{true, false, {6, 2.5f, 4}, true},  {true, false, {2.5f, -0.5f, 2.5f}, false},
                        {true, true, {6, 2.5f, 4}, true},   {true, true, {2.5f, -0.5f, 2.5f}, false},
                        {false, false, {6, 2.5f, 4}, true}, {false, false, {2.5f, -0.5f, 2.5f}, false}};
  for (const Case& c : cases) {
    paper.cullingPerPaper = c.perPaper;
    paper.reverseCulling = c.reverseCulling;
    camera->transform().localPosition = engine::Vector3(c.cameraAt.x, c.cameraAt.y, -10);
    camera->GetComponent<engine::Camera>()->orthographicSize = c.cameraAt.z;
    const uint64_t backs = SideRenderer(s1, false)->renderCount();
    s1->ForceRender();
    Draw();
    ASSERT_EQ(feature.pass().paperSheets()[0], s1);
    EXPECT_TRUE(feature.pass().paperRenderList()[0].paperVisible);
    EXPECT_EQ(feature.pass().paperRenderList()[0].foldVisible, std::vector<bool>({c.flapRendered}));
    EXPECT_EQ(SideRenderer(s1, false)->renderCount(), backs + (c.flapRendered ? 1 : 0))
        << "per paper " << c.perPaper << ", reverse " << c.reverseCulling;
    const auto draws = FrameDraws("Alpha_S1");
    const engine::TextureHandle flap = c.flapRendered ? s1->renderingTextures()->colorTexture()->ColorTexture()
                                                      : s1->backRenderTexture(1)->ColorTexture();
    EXPECT_EQ(draws.back(), flap) << "per paper " << c.perPaper << ", flap rendered " << c.flapRendered;
  }
}

// Frustum culling clips a sheet's front culling to what the camera sees: the second sheet, half in
// view, culls none of its scenery (all of it lies in the half out of view).
TEST_F(PaperPassTest, FrustumCullingKeepsTheFrontCullingInsideTheView) {
  LoadAlpha();
  PaperManager& paper = *GlobalManagers::paperManager();
  camera->transform().localPosition = engine::Vector3(2.5f, 2.5f, -10);
  camera->GetComponent<engine::Camera>()->orthographicSize = 2.5f;  // x up to 6.9: S2's scenery is at 7 to 10
  for (bool frustum : {false, true}) {
    paper.frustrumCulling = frustum;
    s1->ForceRender();
    s2->ForceRender();
    Draw();
    ASSERT_EQ(feature.pass().paperSheets().size(), 2u);
    EXPECT_EQ(Names(feature.pass().frontResults()), frustum ? Labels() : Labels({"S2 Front", "S2 Stray"}));
  }
}

// Shared culling in a scene that is neither a gameplay nor a cutscene level (a menu or a tool
// showing a level's sheet): a folded sheet rendered fresh still renders and draws its flap.
TEST_F(PaperPassTest, SharedCullingOutsideAGameplayLevelStillRendersTheFlaps) {
  LoadAlpha();
  FoldS1();
  GlobalManagers::paperManager()->cullingPerPaper = false;
  LevelManager& manager = levels();
  const engine::Ref<LevelReference> level = TestAccess::currentGameplayLevel(manager);
  TestAccess::currentGameplayLevel(manager) = {};
  ASSERT_FALSE(manager.isInGameplayLevel());
  ASSERT_FALSE(manager.isInCutsceneLevel());
  const uint64_t backs = SideRenderer(s1, false)->renderCount();
  s1->ForceRender();
  engine::SceneRenderer::Get().Render(platform->NullDevice(), {1280, 720});
  TestAccess::currentGameplayLevel(manager) = level;
  EXPECT_EQ(SideRenderer(s1, false)->renderCount(), backs + 1);
  EXPECT_EQ(DrawnByTarget().at(Picture(s1)), Labels({"S1 Front", "S1 Back"}));
  EXPECT_EQ(Names(feature.pass().backResults()), Labels({"S1 Back"}));
}

// The shared front window, with the camera on the seam of the two sheets between their scenery
// (at (5, 2.5) and size 0.5 it sees x 4.11 to 5.89 and y 2 to 3; the sides stand on the sheets'
// centres rounded to whole cells, (2, 2) and (9, 2), so S1's scenery lies at x 0.5 to 3.5 and S2's
// at 7.5 to 10.5). In play it is the camera's view, stretched toward the player camera's pan by the pan's last
// step x the paper manager's offset x the frame time when the sheets beside the active one are
// cached; in a cutscene it covers every sheet drawn fresh (and there every sheet in view is).
TEST_F(PaperPassTest, SharedFrontWindowWidensOverTheSheetsInACutsceneAndStretchesTowardAPan) {
  LoadAlpha();
  PaperManager& paper = *GlobalManagers::paperManager();
  paper.cullingPerPaper = false;
  camera->transform().localPosition = engine::Vector3(5, 2.5f, -10);
  camera->GetComponent<engine::Camera>()->orthographicSize = 0.5f;
  auto* follower = engine::GameObject::Create("Player Camera")->AddComponent<PlayerCamera>();
  GlobalManagers::playerManager()->SetPlayerCamera(follower);
  dt = 0.1f;
  const Labels s1Scenery{"S1 Front", "S1 Stray"}, s2Scenery{"S2 Front", "S2 Stray"};
  Labels both = s1Scenery;
  both.insert(s2Scenery.begin(), s2Scenery.end());
  struct Case {
    const char* what;
    bool cutscene;
    bool cachedAdjacent;
    engine::Vector2 pan;  // the player camera's last step
    float offset;
    Labels front;
  };
  const Case cases[] = {
      {"play, still", false, true, {0, 0}, 12, {}},
      {"play, panning right", false, true, {1, 0}, 17, s2Scenery},  // to x 7.59
      {"play, panning right less far", false, true, {1, 0}, 16, {}},  // to x 7.49
      {"play, panning left", false, true, {-1, 0}, 7, s1Scenery},  // from x 3.41
      {"play, panning down", false, true, {0, -0.5f}, 40, {}},  // from y 0: below both sceneries' x
      {"play, panning right, nothing cached", false, false, {1, 0}, 12, {}},
      {"cutscene", true, true, {0, 0}, 12, both},
  };
  LevelManager& manager = levels();
  const engine::Ref<LevelReference> level = TestAccess::currentGameplayLevel(manager);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    paper.SetRenderSettings(0, c.cachedAdjacent, 1, 30);
    paper.SetCullingVelocityOffset(c.offset);
    s1->ForceRender();
    s2->ForceRender();
    Frame();
    TestAccess::panningDelta(*follower) = c.pan;
    if (c.cutscene) {
      TestAccess::currentGameplayLevel(manager) = {};
      TestAccess::currentCutsceneLevel(manager) = level;
    }
    engine::SceneRenderer::Get().Render(platform->NullDevice(), {1280, 720});
    TestAccess::currentCutsceneLevel(manager) = {};
    TestAccess::currentGameplayLevel(manager) = level;
    ASSERT_EQ(feature.pass().paperSheets().size(), 2u);
    EXPECT_EQ(Names(feature.pass().frontResults()), c.front);
    // Whatever the window, each picture gets only its own section's scenery.
    const auto drawn = DrawnByTarget();
    if (c.front.count("S1 Front")) {
      EXPECT_EQ(drawn.at(Picture(s1)), Labels({"S1 Front"}));
    }
    if (c.front.count("S2 Front")) {
      EXPECT_EQ(drawn.at(Picture(s2)), Labels({"S2 Front"}));
    }
  }
}

// The side passes: a side with a foreground-shadow renderer renders its shadow mask (the occluders
// marking the stencil with the mask material, the shadows drawn only outside them) before its
// picture; with its ocean water enabled the picture so far is copied into the ground-colour texture
// for the water, and with the water disabled the plain order runs and nothing is copied.
TEST_F(PaperPassTest, SidePassesRenderTheShadowMaskAndTheOceanOrder) {
  const std::vector<std::string> layersBefore = engine::SortingLayers::Names();
  engine::SortingLayers::Set(
      {"Ground", "BackgroundShadows", "Underwater", "Ocean", "ForegroundShadows", "Occluder", "Default"});
  LoadAlpha();
  PaperManager& paper = *GlobalManagers::paperManager();
  paper.foregroundShadowsSortingLayerName = "ForegroundShadows";
  paper.foregroundShadowOccluderSortingLayerName = "Occluder";
  paper.oceanWaterSortingLayerName = "Ocean";
  paper.underwaterSortingLayerName = "Underwater";
  paper.backgroundShadowsSortingLayerName = "BackgroundShadows";
  const int shadowLayer = engine::LayerMask::NameToLayer("Actors");
  ASSERT_GE(shadowLayer, 0);
  paper.foregroundShadowsCullingMask = 1u << uint32_t(shadowLayer);
  PaperSideRenderer* front = SideRenderer(s1, true);
  auto add = [&](const char* name, const char* sortingLayer, int objectLayer) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->layer = objectLayer;
    o->transform().SetParent(&front->transform(), false);
    auto* mesh = o->AddComponent<engine::MeshRenderer>();
    mesh->points = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    mesh->renderingLayerMask = 1u << 0;
    mesh->sortingLayerName = sortingLayer;
    return mesh;
  };
  add("S1 Occluder", "Occluder", 0);
  add("S1 Shadow", "ForegroundShadows", shadowLayer);
  engine::MeshRenderer* water = add("S1 Water", "Ocean", 0);
  front->SetEnabled(false);
  front->SetEnabled(true);
  ASSERT_NE(front->foregroundShadowsRenderer(), nullptr);
  ASSERT_NE(front->oceanWaterRenderer(), nullptr);
  EXPECT_EQ(front->backgroundShadowsRenderer(), nullptr);

  for (bool ocean : {true, false}) {
    water->SetEnabled(ocean);
    s1->ForceRender();
    Draw();
    const PaperRenderFeature::PaperRenderTextures& textures = *s1->renderingTextures();
    const uint32_t mask = textures.topShadowTexture()->TargetId();
    std::vector<std::string> maskDraws;
    bool copied = false, clearedWhite = false;
    uint32_t target = 0;
    for (const auto& record : platform->NullDevice().Commands()) {
      if (record.kind == Kind::SetTarget) {
        target = record.target;
      } else if (record.kind == Kind::Blit) {
        copied = copied || record.target == textures.groundColorTexture()->TargetId();
      } else if (target == mask && record.kind == Kind::Clear) {
        clearedWhite = clearedWhite || record.color == engine::Color::white();
      } else if (target == mask) {
        maskDraws.push_back(record.label);
        if (record.label == "S1 Occluder") {
          EXPECT_EQ(record.material, "ForegroundShadowMask");
        }
        if (record.label == "S1 Shadow") {
          EXPECT_TRUE(record.stencil.enabled);
          EXPECT_EQ(record.stencil.compare, engine::CompareFunction::NotEqual);
          EXPECT_EQ(record.stencil.reference, 2);
        }
      }
    }
    EXPECT_EQ(maskDraws, std::vector<std::string>({"S1 Occluder", "S1 Shadow"})) << "ocean " << ocean;
    EXPECT_EQ(copied, ocean);
    EXPECT_TRUE(clearedWhite);
    // The picture still gets the side's scenery, the water only while it is enabled.
    Labels picture = DrawnByTarget().at(Picture(s1));
    EXPECT_EQ(picture.count("S1 Water"), ocean ? 1u : 0u);
    EXPECT_EQ(picture.count("S1 Front"), 1u);
  }
  engine::SortingLayers::Set(layersBefore);
}

// A sheet's pictures are drawn again only when what they show changed; unchanged, the sheet is
// still drawn every frame, from the pictures kept. With or without the cached copies.
class KeptPicturesTest : public PaperPassTest {
 protected:
  void SetUp() override {
    PaperPassTest::SetUp();
    PaperRenderTextures::s_RenderOnlyChanged = true;
  }
  engine::GameObject* Scenery(const std::string& label) const {
    std::vector<engine::MeshRenderer*> renderers;
    engine::World::Get().FindObjectsOfType(renderers, true);
    for (engine::MeshRenderer* r : renderers)
      if (r->gameObject()->Name() == label) return r->gameObject();
    ADD_FAILURE() << "no scenery " << label;
    return engine::GameObject::Create("Missing");
  }
  // Forces both sheets fresh (as the character standing on them does every frame) and draws.
  void DrawForced() {
    s1->ForceRender();
    s2->ForceRender();
    Draw();
  }
};

TEST_F(KeptPicturesTest, AFrameWithNothingChangedDrawsNoSidePicture) {
  LoadAlpha();
  for (bool caching : {true, false}) {
    SCOPED_TRACE(caching ? "caching" : "no caching");
    GlobalManagers::paperManager()->SetRenderSettings(0, caching, 1, 30);
    DrawForced();  // the first frame in this mode
    const uint64_t fronts = SideRenderer(s1, true)->renderCount();
    for (int frame = 0; frame < 3; ++frame) DrawForced();
    EXPECT_EQ(SideRenderer(s1, true)->renderCount(), fronts);
    EXPECT_EQ(SideRenderer(s2, false)->renderCount(), 0u);
    const auto drawn = DrawnByTarget();
    EXPECT_FALSE(drawn.count(Picture(s1)));
    EXPECT_FALSE(drawn.count(Picture(s2)));
    // The front is still drawn into the frame, from its kept picture.
    EXPECT_EQ(FrameDraws("Alpha_S1"),
              std::vector<engine::TextureHandle>({s1->renderingTextures()->colorTexture()->ColorTexture()}));
  }
}

TEST_F(KeptPicturesTest, AChangeOfWhatAPictureShowsDrawsItAgain) {
  enum class Drawn { Front, Flap, FlapOnly };
  struct Case {
    const char* what;
    std::function<void()> change;
    Drawn drawn;
  };
  const std::vector<Case> cases = {
      {"scenery moved", [this] { Scenery("S1 Front")->transform().localPosition.x += 0.25f; }, Drawn::Front},
      {"scenery hidden", [this] { Scenery("S1 Front")->SetActive(false); }, Drawn::Front},
      {"the camera zoomed (the textures' size)",
       [this] { camera->GetComponent<engine::Camera>()->orthographicSize = 8; }, Drawn::Front},
      {"a fold (a new flap)", [this] { FoldS1(); }, Drawn::Flap},
      {"scenery on the flap's back moved", [this] { Scenery("S1 Back")->transform().localPosition.y += 0.25f; },
       Drawn::FlapOnly},
  };
  // One after the other on the same level: each is a change from what the last left.
  LoadAlpha();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DrawForced();
    const uint64_t fronts = SideRenderer(s1, true)->renderCount(), backs = SideRenderer(s1, false)->renderCount();
    const uint64_t others = SideRenderer(s2, true)->renderCount();
    c.change();
    DrawForced();
    const uint64_t frontsNow = SideRenderer(s1, true)->renderCount(), backsNow = SideRenderer(s1, false)->renderCount();
    if (c.drawn == Drawn::Front) {
      EXPECT_GT(frontsNow, fronts);
    } else {
      EXPECT_GT(backsNow, backs);
    }
    if (c.drawn == Drawn::FlapOnly) {
      EXPECT_EQ(frontsNow, fronts) << "the front shows nothing new";
    }
    if (std::string(c.what).find("camera") == std::string::npos) {
      EXPECT_EQ(SideRenderer(s2, true)->renderCount(), others) << "the other sheet shows nothing new";
    }
    // And it is kept until the next change (what follows the camera, the level's overlays, may
    // take one more frame to settle after a zoom).
    DrawForced();
    const uint64_t settledFronts = SideRenderer(s1, true)->renderCount();
    const uint64_t settledBacks = SideRenderer(s1, false)->renderCount();
    EXPECT_LE(settledFronts + settledBacks, frontsNow + backsNow + 1);
    DrawForced();
    EXPECT_EQ(SideRenderer(s1, true)->renderCount(), settledFronts);
    EXPECT_EQ(SideRenderer(s1, false)->renderCount(), settledBacks);
  }
}

}  // namespace
