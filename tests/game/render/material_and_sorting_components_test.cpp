// Decoration helpers that write material values, sorting values and mask settings, the fields
// they author, and the camera fill on a real player camera.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/time.h"
#include "engine/render/material.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/particle_system.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/runtime/tilemap.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"
#include "game/render/animate_sprite_renderer.h"
#include "game/render/cutscene_color_all_children.h"
#include "game/render/decor_random.h"
#include "game/render/disable_sprite_renderer_if_alpha_zero.h"
#include "game/render/emit_particles_from_transforms.h"
#include "game/render/fit_text_to_camera_view.h"
#include "game/render/material_components.h"
#include "game/render/parallax_sort_order.h"
#include "game/render/particle_size_by_z_pos.h"
#include "game/render/randomise_tile_template_sprite.h"
#include "game/render/scale_and_fill_by_camera.h"
#include "game/render/scale_render_texture_to_screen.h"
#include "game/render/scale_sprite_by_alpha.h"
#include "game/render/set_renderer_mask.h"
#include "game/render/set_sort_order.h"
#include "game/render/set_sorting_order.h"
#include "game/render/sine_position.h"
#include "game/render/sorted_object.h"
#include "game/render/sprite_mask_match_sprite.h"
#include "game/render/sprite_match_sprite.h"
#include "game/render/update_particles.h"
#include "tests/support/expect_near.h"
#include "tests/support/manager_host_fixture.h"

using engine::GameObject;
using engine::Time;
using engine::World;

namespace {

// Components are attached to bare renderers, run or called directly, and judged by the material
// values, sorting values, masks, particles and transforms they leave behind. The first fixture
// needs no managers and steps the world by hand in frames of 0.02 seconds. The view tests need the
// managers and the driver, since the fitting components find their view through the camera
// registered with the player manager, and they change the fake display's size between fits. The
// parallax test calls a plain function and needs neither.
class DecorMaterialTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override {
    World::Get().Shutdown();
    Time::Reset();
  }
  static void Frame() {
    Time::Advance(0.02f);
    World::Get().RunPendingStarts();
    World::Get().RunUpdates();
    World::Get().RunLateUpdates();
  }
  // The renderer must already have a material, as it is dereferenced unchecked. A missing value
  // comes back as -1, outside the flicker's range of 0.2 to 0.8, so it can't pass for a drawn one.
  static float Opacity(const engine::Drawable& renderer) {
    const engine::PropertyValue* v = renderer.material->Values().Find(engine::ShaderProperty::ToID("_Opacity"));
    return v ? v->v[0] : -1;
  }
};

TEST_F(DecorMaterialTest, FlickerShowsTheMeanOfTheLastDrawsOnEachRenderersOwnMaterial) {
  // A smoothing of 5 tests the running mean, and 1 the case where the mean is simply the latest
  // draw.
  for (int smoothing : {5, 1}) {
    SCOPED_TRACE(smoothing);
    engine::Material shared("Glow", "Sprite");
    GameObject* o = GameObject::Create("Lamp");
    auto* a = o->AddComponent<engine::SpriteRenderer>();
    auto* b = GameObject::Create("Lamp 2")->AddComponent<engine::SpriteRenderer>();
    a->material = &shared;
    auto* flicker = o->AddComponent<ShaderFlicker>();
    // One renderer has a shared material, one has none, and the last entry is null. The null is
    // skipped, which is why two materials are counted further down.
    flicker->renderers = {a, b, nullptr};
    flicker->minIntensity = 0.2f;
    flicker->maxIntensity = 0.8f;
    flicker->smoothing = smoothing;

    // The expected draws are taken first and the seed is then set again, so the component repeats
    // the same sequence. This holds only while it draws once per frame and takes nothing from the
    // generator during setup.
    DecorRandom::SetSeed(11);
    std::vector<float> draws;
    for (int i = 0; i < 9; ++i) draws.push_back(DecorRandom::Range(0.2f, 0.8f));
    DecorRandom::SetSeed(11);
    for (int i = 0; i < 9; ++i) {
      Frame();
      // The window is cut short until enough draws exist. With a smoothing of 5, frame 2 averages
      // draws 0 to 2 over three, and frame 6 averages draws 2 to 6 over five.
      const int first = std::max(0, i + 1 - smoothing);
      float sum = 0;
      for (int k = first; k <= i; ++k) sum += draws[size_t(k)];
      const float mean = sum / float(i + 1 - first);
      EXPECT_NEAR(flicker->opacity(), mean, 1e-5f) << "frame " << i;
      EXPECT_NEAR(Opacity(*a), mean, 1e-5f);
      EXPECT_NEAR(Opacity(*b), mean, 1e-5f);
    }
    EXPECT_EQ(flicker->materialCount(), 2u);
    // The flicker writes to a copy with the same shader. Writing to the shared material would make
    // other renderers that use it flicker too.
    EXPECT_NE(a->material, &shared);
    EXPECT_EQ(a->material->ShaderName(), "Sprite");
    EXPECT_FALSE(shared.Values().Has(engine::ShaderProperty::ToID("_Opacity")));

    // With no samples left the opacity reads 0, not the result of dividing by an empty count.
    flicker->ResetSamples();
    EXPECT_EQ(flicker->opacity(), 0);
    // Gone before its renderers: they take their shared material back, not a freed one.
    engine::DestroyImmediate(flicker);
    EXPECT_EQ(a->material, &shared);
    // This renderer had no material to begin with, so giving back what it had means null.
    EXPECT_EQ(b->material, nullptr);
    // The shared material is local to this pass of the loop and the first renderer points at it
    // again, so the world has to be emptied before the pass ends.
    World::Get().Shutdown();
  }
}

TEST_F(DecorMaterialTest, InstancingBlockCarriesTheRenderersColourUntilItGoes) {
  GameObject* o = GameObject::Create("Leaf");
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  // The four channels differ from one another, so a swapped pair would show in the checks of green
  // (index 1) and alpha (index 3).
  sprite->color = {0.5f, 0.25f, 1, 0.75f};
  auto* support = o->AddComponent<ColorGPUInstancingSupport>();
  Frame();
  ASSERT_EQ(sprite->propertyBlock, &support->block());
  const engine::PropertyValue* c = support->block().Values().Find(engine::ShaderProperty::ToID("_Color"));
  ASSERT_NE(c, nullptr);
  EXPECT_FLOAT_EQ(c->v[1], 0.25f);
  EXPECT_FLOAT_EQ(c->v[3], 0.75f);
  // The block is a member of the component and the sprite holds its address, so the sprite's
  // pointer must be cleared when the component is destroyed.
  engine::DestroyImmediate(support);
  EXPECT_EQ(sprite->propertyBlock, nullptr);
}

TEST_F(DecorMaterialTest, SortOrderEventsChangeTheObjectsOwnGroupAndDisableTheTarget) {
  GameObject* o = GameObject::Create("Bridge");
  auto* group = o->AddComponent<engine::SortingGroup>();
  GameObject* target = GameObject::Create("Rail");
  auto* sorter = o->AddComponent<SetSortOrder>();
  sorter->DisableObject();  // no target yet: nothing happens
  sorter->targetToDisable = target;
  // The test sets no group on the sorter: it picked up the one on its own object when it was
  // added.
  ASSERT_EQ(sorter->sortingGroup.Get(), group);
  sorter->ChangeSortingGroupLayer("Front");
  sorter->ChangeSortingGroupOrder(7);
  sorter->DisableObject();
  EXPECT_EQ(group->sortingLayerName, "Front");
  EXPECT_EQ(group->sortingOrder, 7);
  EXPECT_FALSE(target->activeSelf());

  auto* lone = GameObject::Create("No group")->AddComponent<SetSortOrder>();
  lone->ChangeSortingGroupOrder(3);  // no group anywhere: nothing happens
  EXPECT_EQ(lone->sortingGroup.Get(), nullptr);
}

TEST_F(DecorMaterialTest, MaskSettingsReachTheSpriteAndTheTilemap) {
  GameObject* o = GameObject::Create("Masked");
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  // The sprite starts with a setting other than none, so the next check shows that adding the
  // component resets it and isn't just reading a default.
  sprite->maskInteraction = engine::SpriteMaskInteraction::VisibleInsideMask;
  auto* tilemap = GameObject::Create("Tiles")->AddComponent<engine::Tilemap>();
  auto* mask = o->AddComponent<SetRendererMask>();
  EXPECT_EQ(sprite->maskInteraction, engine::SpriteMaskInteraction::None);
  mask->SetVisibleOutsideMask();  // no tilemap set: the sprite alone
  EXPECT_EQ(tilemap->maskInteraction, engine::SpriteMaskInteraction::None);
  mask->m_TilemapRenderer = tilemap;
  mask->SetVisibleInsideMask();
  EXPECT_EQ(sprite->maskInteraction, engine::SpriteMaskInteraction::VisibleInsideMask);
  EXPECT_EQ(tilemap->maskInteraction, engine::SpriteMaskInteraction::VisibleInsideMask);
  // Under the same mask setting both renderers must report the same stencil, or sprite and tiles
  // would be cut differently by one mask. With no masking there is no stencil, which reads as
  // null.
  EXPECT_EQ(tilemap->RendererStencil(), sprite->RendererStencil());
  ASSERT_NE(tilemap->RendererStencil(), nullptr);
  mask->SetNone();
  EXPECT_EQ(tilemap->RendererStencil(), nullptr);
}

TEST_F(DecorMaterialTest, AuthoredFieldsReadFromScenes) {
  GameObject* o = GameObject::Create("Authored");
  auto* order = o->AddComponent<SetSortingOrder>();
  auto* sine = o->AddComponent<SinePosition>();
  auto* flicker = o->AddComponent<ShaderFlicker>();
  engine::ReadContext ctx;
  // A scene may give just some of the fields: keys left out are no error, and the read returns
  // true.
  EXPECT_TRUE(engine::ReadObjectFields(*order, YAML::Load("{m_SetOnStart: true, m_SortingOrder: 4}"), ctx));
  EXPECT_TRUE(engine::ReadObjectFields(*sine, YAML::Load("{distance: 2.5, moveY: false}"), ctx));
  EXPECT_TRUE(engine::ReadObjectFields(*flicker, YAML::Load("{minIntensity: 0.3, smoothing: 2}"), ctx));
  EXPECT_TRUE(ctx.errors.empty());
  EXPECT_TRUE(order->m_SetOnStart);
  EXPECT_EQ(order->m_SortingOrder, 4);
  EXPECT_FLOAT_EQ(sine->distance, 2.5f);
  EXPECT_FALSE(sine->moveY);
  EXPECT_FLOAT_EQ(flicker->minIntensity, 0.3f);
  EXPECT_EQ(flicker->smoothing, 2);
  // A misspelt key makes the read return false instead of being passed over. It comes last because
  // the reads share one context, whose error list was checked to be empty above.
  EXPECT_FALSE(engine::ReadObjectFields(*order, YAML::Load("{m_SortingOrdr: 1}"), ctx));  // unknown key
}

TEST_F(DecorMaterialTest, ParticlesDropAtEachActiveSubObjectInTurnAtTheEmittersRate) {
  GameObject* o = GameObject::Create("Drips");
  // The parent stands at 100, so the spouts are at 101, 102 and 103 in the world. Taking 100 off
  // the particle positions below gives the local values back, and a drop placed by local position
  // would show at once.
  o->transform().SetPosition({100, 0, 0});
  auto* particles = o->AddComponent<engine::ParticleSystem>();
  particles->emissionRate = 10;  // one drop every 0.1 s
  particles->Stop(true);  // only the component drops particles
  // Without speed a particle stays where it was dropped, and a lifetime of 100 seconds outlasts
  // the two seconds the loop can run. The particle count can therefore only grow, which the loop
  // relies on to notice a drop.
  particles->startSpeed = 0;
  particles->lifetime = 100;
  const float xs[] = {1, 2, 3};
  for (float x : xs) {
    GameObject* child = GameObject::Create("Spout");
    child->transform().SetParent(&o->transform());
    child->transform().localPosition = {x, 0, 0};
  }
  GameObject* off = GameObject::Create("Off");
  off->transform().SetParent(&o->transform());
  // The inactive child must be off before the component is added, because the emitters are
  // gathered at that point. The count of 3 leaves out both this child and the parent itself.
  off->SetActive(false);
  auto* emitter = o->AddComponent<EmitParticlesFromTransforms>();
  // Without the random spread, drops land exactly on their spouts and the positions can be
  // compared for equality.
  emitter->m_SpawnVariance = {0, 0, 0};
  ASSERT_EQ(emitter->emitterCount(), 3u);
  std::vector<float> seen;
  // One drop takes about five frames, so six need around thirty. The limit of 100 makes a
  // component that drops nothing fail the size check instead of looping for ever.
  for (int frame = 0; frame < 100 && particles->ParticleCount() < 6; ++frame) {
    const int before = particles->ParticleCount();
    Frame();  // 0.02 s
    // The interval of 0.1 seconds is longer than a frame, so at most one drop falls per frame, and
    // it is the last particle in the list.
    if (particles->ParticleCount() > before)
      seen.push_back(particles->GetParticle(particles->ParticleCount() - 1).position.x - 100);
  }
  ASSERT_EQ(seen.size(), 6u);
  // Every spout once in some order, then the same order again.
  std::vector<float> firstRound(seen.begin(), seen.begin() + 3);
  // The order of the first round is not fixed, so it is sorted before being compared with the
  // three spouts. The second round is then compared unsorted with the first, to show that the
  // order repeats.
  std::sort(firstRound.begin(), firstRound.end());
  EXPECT_EQ(firstRound, std::vector<float>(std::begin(xs), std::end(xs)));
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(seen[i], seen[i + 3]);

  // No sub-objects: nothing to drop from.
  GameObject* bare = GameObject::Create("Bare");
  auto* bareParticles = bare->AddComponent<engine::ParticleSystem>();
  // The system's own emission is stopped, so a particle found later could only have come from the
  // component.
  bareParticles->Stop(true);
  bare->AddComponent<EmitParticlesFromTransforms>();
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(bareParticles->ParticleCount(), 0);
}

class ViewFillTest : public ManagerHostTest {};

TEST_F(ViewFillTest, APlaneFillsThePlayerCamerasViewOnEachScreenShape) {
  WriteRecordingManagers();
  StartDriver();
  GlobalManagers::CreateInstance();

  GameObject* plane = GameObject::Create("Backdrop");
  auto* fill = plane->AddComponent<ScaleAndFillByCamera>();
  fill->planeOffset = {1, -2, 5};
  fill->scale = 0.5f;
  fill->Fit();  // no camera yet: scale 1, left where it is
  EXPECT_FLOAT_EQ(plane->transform().localScale.x, 1);

  GameObject* cameraObject = GameObject::Create("Player Camera");
  // A half height of 4 makes the view 8 units high, the figure the expected scales start from.
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 4;
  cameraObject->transform().SetPosition({10, 20, -10});
  GlobalManagers::playerManager()->SetPlayerCamera(cameraObject->AddComponent<RecordingPlayerCamera>());

  struct Case {
    engine::Vector2Int screen;
    bool preserve;
    float x, y;
  };
  // The view at 1600 by 800 is 16 by 8, and the component's own scale of 0.5 halves that to 8 by
  // 4. In portrait the view is only 4 wide, so both axes come to 2.
  const Case cases[] = {
      {{1600, 800}, false, 8 * 2.0f * 0.5f, 8 * 0.5f},
      {{1600, 800}, true, 8 * 0.5f, 8 * 0.5f},  // landscape: the view height on both axes
      {{800, 1600}, true, 4 * 0.5f, 4 * 0.5f},  // portrait: the view width on both axes
  };
  for (const Case& c : cases) {
    display.size = c.screen;
    fill->preserveAspect = c.preserve;
    // Fitting reads the screen, the camera and the fields afresh, so a change takes effect on this
    // call without a frame being run.
    fill->Fit();
    const engine::Vector3 scale = plane->transform().localScale;
    EXPECT_FLOAT_EQ(scale.x, c.x) << c.screen.x << "x" << c.screen.y;
    EXPECT_FLOAT_EQ(scale.y, c.y) << c.screen.x << "x" << c.screen.y;
    // Depth takes the component's scale alone, since the view has no size along that axis.
    EXPECT_FLOAT_EQ(scale.z, 0.5f);
    const engine::Vector3 at = plane->transform().position();
    // On x and y the offset is added to the camera's position, 10 + 1 and 20 - 2. The depth is the
    // offset's 5 as it stands: added to the camera's -10 it would be -5.
    EXPECT_FLOAT_EQ(at.x, 11);
    EXPECT_FLOAT_EQ(at.y, 18);
    EXPECT_FLOAT_EQ(at.z, 5);
  }
}

// A long prompt in a narrow view: its lines break to the view's width less the margins, and the
// block stands centred on the view's bottom margin (no paper is framed); where the view is wide
// enough it keeps one line.
TEST_F(ViewFillTest, ATextKeepsInsideThePlayerCamerasView) {
  WriteRecordingManagers();
  StartDriver();
  GlobalManagers::CreateInstance();
  GameObject* cameraObject = GameObject::Create("Player Camera");
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 4;
  cameraObject->transform().SetPosition({10, 20, -10});
  GlobalManagers::playerManager()->SetPlayerCamera(cameraObject->AddComponent<RecordingPlayerCamera>());

  GameObject* hint = GameObject::Create("Hint");
  auto* text = hint->AddComponent<engine::InlineSpriteText>();
  text->SetText("Hold the button and drag a corner or an edge to fold");
  text->fontSize = 0.5f;
  // This anchor makes the object's position the middle of the block's top edge. The checks below
  // depend on it: x must equal the camera's 10, and the block's height is taken off y to find its
  // bottom.
  text->anchor = engine::TextAnchor::UpperCenter;
  auto* fit = hint->AddComponent<FitTextToCameraView>();
  struct Case {
    engine::Vector2Int screen;
    float viewWidth;
    bool wraps;
  };
  // The view is 8 units high, so 800 by 1600 makes it 4 wide and 3200 by 800 makes it 32 wide. The
  // same text must break in the first and fit on one line in the second.
  const Case cases[] = {{{800, 1600}, 4, true}, {{3200, 800}, 32, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewWidth);
    display.size = c.screen;
    fit->Fit();
    const engine::InlineSpriteLayout& layout = text->Layout();
    EXPECT_EQ(layout.lineWidths.size() > 1, c.wraps);
    // The margin is kept on both sides, hence twice. The limit applies to each line and not just
    // the longest.
    for (float w : layout.lineWidths) EXPECT_LE(w, c.viewWidth - 2 * fit->margin);
    const engine::Vector3 at = hint->transform().position();
    EXPECT_FLOAT_EQ(at.x, 10);
    // The block's top less its height is the view's bottom (20 - 4) plus the margin.
    EXPECT_NEAR(at.y - layout.size.y * hint->transform().localScale.y, 16 + fit->margin, 1e-4f);
  }
}

}  // namespace

namespace {

TEST(ParallaxSortOrderTest, HigherOrdersMoveFurtherAgainstTheCursor) {
  struct Case {
    int order;
    engine::Vector2 cursor;
    float x, y;
  };
  // The shift is the order times 0.00001 times the cursor's distance from the screen's centre,
  // taken off the base (3, 4). Order 100 with the cursor 400 right and 300 along y gives (2.6,
  // 3.7). Order -50 with the cursor 400 left gives 3 - 0.2 = 2.8, the two minus signs cancelling
  // before the subtraction.
  const Case cases[] = {
      {0, {0, 0}, 3, 4},  // order 0 stays put
      {100, {400, 300}, 3, 4},  // cursor at the centre
      {100, {800, 600}, 3 - 0.001f * 400, 4 - 0.001f * 300},
      {-50, {0, 300}, 3 - 0.0005f * 400, 4},  // a negative order follows the cursor
  };
  for (const Case& c : cases) {
    const engine::Vector2 at = ParallaxSortOrder::Offset({3, 4}, c.order, c.cursor, {800, 600});
    ExpectNear(at, {c.x, c.y}, std::to_string(c.order));
  }
}

}  // namespace
