// The shipped demo's paper materials as the game runs them: every sheet has the material modifier
// its controller made or the level authored; at fixed times of the level's own mood timeline each
// sheet is drawn through the grade of its moods (nothing in the day), its fold shadows through the
// default shadow material at its shadow tint; and the boulder's texture matrix reaches its
// sprite's rolling material.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/render/color_grading.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/timeline/playable_director.h"
#include "game/actors/pushable_actor.h"
#include "game/paper/paper_sheet.h"
#include "game/render/material_components.h"
#include "game/render/paper_material.h"

#define PF_BENCH_DATA_DIR PF_TEST_DATA_DIR
#include "bench/shipped_game.h"

namespace {

std::vector<PaperSheet*> Sheets() {
  std::vector<PaperSheet*> sheets;
  engine::World::Get().FindObjectsOfType(sheets);
  return sheets;
}

engine::PlayableDirector* AtmosphereDirector() {
  engine::GameObject* atmosphere = engine::World::Get().Find("Atmosphere");
  return atmosphere ? atmosphere->GetComponent<engine::PlayableDirector>() : nullptr;
}

TEST(ShippedPaperMaterials, EachDemoSheetIsDrawnThroughItsMoodsGradeAtFixedTimes) {
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.error().empty()) << game.error();
  ASSERT_TRUE(game.ReachDemo()) << game.error();
  const std::vector<PaperSheet*> sheets = Sheets();
  ASSERT_EQ(sheets.size(), 2u);
  engine::PlayableDirector* director = AtmosphereDirector();
  ASSERT_TRUE(director);
  director->Pause();
  const engine::ColorGradingTable* dusk = FindColorGradingTable("Grades/Dusk.yaml");
  const engine::ColorGradingTable* storm = FindColorGradingTable("Grades/Storm.yaml");
  ASSERT_TRUE(dusk && storm);
  const int shadowTint = engine::ShaderProperty::ToID("_Color");
  struct Case {
    double time;
    const engine::ColorGradingTable *table, *altTable;
    float interpolation;
  };
  // The day to 30 s, dusk alone from 34 s, dusk and the storm half and half at 57 s, the storm
  // alone from 59 s. The heaviest clip's mood is the first table, the others' (even at weight 0)
  // the second: the blend does not reach it where one clip weighs all.
  const Case cases[] = {
      {10, nullptr, storm, 0},
      {40, dusk, storm, 0},
      {57, dusk, storm, 0.5f},
      {62, storm, dusk, 0},
  };
  for (const Case& c : cases) {
    director->SetTime(c.time);
    director->Evaluate();
    for (PaperSheet* sheet : sheets) {
      SCOPED_TRACE(sheet->gameObject()->Name());
      sheet->UpdateMaterials(false);
      auto* modifier = sheet->gameObject()->GetComponent<PaperMaterialModifier>();
      ASSERT_TRUE(modifier);
      const engine::ColorGrade& grade = *modifier->Grade();
      EXPECT_EQ(grade.table, c.table) << c.time;
      EXPECT_EQ(grade.altTable, c.altTable) << c.time;
      EXPECT_NEAR(grade.interpolation, c.interpolation, 1e-3) << c.time;
      EXPECT_EQ(grade.Active(), c.table != nullptr) << c.time << ": the day grades nothing";
      // The fold shadows: the default shadow material, black at the sheet's shadow intensity.
      ASSERT_TRUE(modifier->shadowMaterial());
      EXPECT_EQ(modifier->shadowMaterial(),
                engine::RenderAssets::Get().FindMaterial(PaperMaterialModifier::kDefaultShadowMaterial));
      EXPECT_EQ(modifier->ShadowMaterial(), modifier->shadowMaterial()) << "what the sheet draws its shadows with";
      EXPECT_EQ(modifier->ShadowBlock(), &modifier->shadowBlock());
      const engine::PropertyValue* tint = modifier->shadowBlock().Values().Find(shadowTint);
      ASSERT_TRUE(tint);
      EXPECT_EQ(tint->AsColor(), engine::Color(0, 0, 0, modifier->shadowIntensity));
      EXPECT_FLOAT_EQ(modifier->shadowIntensity, 0.65f);
    }
  }
  EXPECT_FALSE(engine::FrameGrading::current().Active()) << "the frame is not graded over the sheets";
  EXPECT_TRUE(game.error().empty()) << game.error();
}

TEST(ShippedPaperMaterials, TheBoulderHandsItsTextureMatrixToItsRollingSprite) {
  bench::ShippedGame game(false);
  ASSERT_TRUE(game.error().empty()) << game.error();
  ASSERT_TRUE(game.ReachDemo()) << game.error();
  std::vector<BoulderActor*> boulders;
  engine::World::Get().FindObjectsOfType(boulders);
  ASSERT_EQ(boulders.size(), 1u);
  BoulderActor& boulder = *boulders[0];
  auto* rolling = boulder.gameObject()->GetComponentInChildren<BoulderRotatingMaterial>();
  ASSERT_TRUE(rolling) << "the demo's boulder carries its rolling material";
  EXPECT_EQ(rolling->boulder(), &boulder);
  auto* sprite = rolling->gameObject()->GetComponent<engine::SpriteRenderer>();
  ASSERT_TRUE(sprite);
  // Headless, nothing draws: the material is the one its file names.
  const engine::Material* material = engine::RenderAssets::Get().FindMaterial(sprite->materialName);
  ASSERT_TRUE(material) << sprite->materialName;
  EXPECT_TRUE(material->IsKeywordEnabled("ROLLING"));
  const int matrixId = engine::ShaderProperty::ToID("_RotationMatrix");
  const int rectId = engine::ShaderProperty::ToID("_SpriteRect");
  const engine::Matrix4x4 matrices[] = {
      engine::Matrix4x4::identity(),
      engine::Matrix4x4::TRS({0, -0.25f, 0}, engine::Quaternion::AngleAxis(30, {0, 0, 1}), engine::Vector3::one()),
      engine::Matrix4x4::TRS({0, 0, 0}, engine::Quaternion::AngleAxis(-120, {0, 0, 1}), engine::Vector3::one()),
  };
  for (const engine::Matrix4x4& m : matrices) {
    boulder.boulderTextureMatrix = m;
    game.Frame();
    ASSERT_EQ(sprite->propertyBlock, &rolling->block());
    const engine::PropertyValue* value = sprite->propertyBlock->Values().Find(matrixId);
    ASSERT_TRUE(value);
    ASSERT_EQ(value->kind, engine::PropertyKind::Matrix);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(value->v[i], boulder.boulderTextureMatrix.m[i]) << i;
    const engine::PropertyValue* rect = sprite->propertyBlock->Values().Find(rectId);
    ASSERT_TRUE(rect);
    const engine::Sprite* cell = sprite->CurrentSprite();
    ASSERT_TRUE(cell);
    EXPECT_FLOAT_EQ(rect->v[0], cell->UvMin().x);
    EXPECT_FLOAT_EQ(rect->v[3], cell->UvMax().y - cell->UvMin().y);
  }
  EXPECT_TRUE(game.error().empty()) << game.error();
}

}  // namespace
