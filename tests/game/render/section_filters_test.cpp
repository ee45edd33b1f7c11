// The section and visibility filters on the small game's level Alpha (two sections, S1 at index 0
// and S2 at index 1): masks by section and by the sheets a decoration overlaps, objects and
// particles that follow their sheet's visibility, components that follow a renderer, and skins
// that follow their section and the cameras.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/sprite_skin.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/runtime/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/render/section_filters.h"
#include "tests/support/level_test_bed.h"

namespace {

class SectionFiltersTest : public LevelTestBed {
 protected:
  // Must be called first in each test that uses the level, as it fills s1 and s2. The indices are
  // checked because the expected masks depend on them: index 0 gives bit value 1 and index 1 gives
  // 2.
  void LoadAlpha() {
    Start();
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
    s1 = Section("Alpha_S1");
    s2 = Section("Alpha_S2");
    ASSERT_TRUE(s1 && s2 && s1->paperSheet() && s2->paperSheet());
    ASSERT_EQ(levels().GetLevelSectionIndex(s1), 0);
    ASSERT_EQ(levels().GetLevelSectionIndex(s2), 1);
  }
  engine::Transform& Front(LevelSectionReference* section) { return section->levelSection()->frontSide()->transform(); }
  // A square renderer of the given world rectangle under `parent`.
  engine::MeshRenderer* Square(engine::Transform& parent, const char* name, engine::Vector2 min, engine::Vector2 max) {
    engine::GameObject* o = engine::GameObject::Create(name, &parent);
    // The parent side is moved by the paper's offset. Putting the child back at the world origin
    // makes its local points equal to world coordinates, so the rectangle can be given in world
    // units.
    o->transform().SetPosition({0, 0, 0});
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->points = {min, {max.x, min.y}, max, {min.x, max.y}};
    // All bits are set to begin with, so a filter that did nothing shows up as a full mask instead
    // of passing by chance.
    r->renderingLayerMask = 0xFFFFFFFFu;
    return r;
  }
  void SetVisible(PaperSheet* sheet, bool visible) {
    // The flag is changed before the event is raised, so that a listener which asks the sheet
    // finds the new state.
    sheet->SetVisibleByPlayerCamera(visible);
    GlobalManagers::paperManager()->onPaperVisiblityChange.Raise(sheet, -1);
  }

  LevelSectionReference* s1 = nullptr;
  LevelSectionReference* s2 = nullptr;
};

// A mask has 32 bits, so the index wraps: 32 gives bit 0 again, the value 1, and 33 gives 2.
// Sections 32 apart cannot be told from each other by their mask. An index of -1 means no section
// and gives no bit.
TEST(SectionRenderingLayerBit, SectionsPast32ShareTheBitsOfTheFirst) {
  const struct {
    int index;
    uint32_t bit;
  } cases[] = {{-1, 0u}, {0, 1u}, {1, 2u}, {31, 1u << 31}, {32, 1u}, {33, 2u}};
  for (const auto& c : cases) EXPECT_EQ(SectionRenderingLayerBit(c.index), c.bit) << c.index;
}

TEST_F(SectionFiltersTest, TheOutermostSectionFilterMasksItsWholeBranchWithItsSectionsBit) {
  LoadAlpha();
  engine::GameObject* outer = engine::GameObject::Create("Decor", &Front(s2));
  engine::MeshRenderer* a = Square(outer->transform(), "A", {0, 0}, {1, 1});
  engine::GameObject* inner = engine::GameObject::Create("Inner", &outer->transform());
  engine::MeshRenderer* b = Square(inner->transform(), "B", {0, 0}, {1, 1});
  engine::MeshRenderer* hidden = Square(inner->transform(), "Hidden", {0, 0}, {1, 1});
  // An inactive renderer must get its mask too, because it may be switched on later, when the
  // filter has already done its work.
  hidden->gameObject()->SetActive(false);
  // The inner filter is added before the outer one, so the outer one wins by its place in the tree
  // and not by having come first.
  auto* innerFilter = inner->AddComponent<OnlyRenderInLevelSection>();
  auto* outerFilter = outer->AddComponent<OnlyRenderInLevelSection>();
  Frame();
  EXPECT_FALSE(innerFilter->enabled()) << "a filter inside another gives the branch to the outer one";
  EXPECT_EQ(outerFilter->index(), 1);
  for (engine::MeshRenderer* r : {a, b, hidden}) EXPECT_EQ(r->renderingLayerMask, 2u) << r->gameObject()->Name();

  // Outside any side there is no section: no bit, and the filter keeps looking.
  engine::GameObject* stray = engine::GameObject::Create("Stray");
  engine::MeshRenderer* s = Square(stray->transform(), "S", {0, 0}, {1, 1});
  auto* lost = stray->AddComponent<OnlyRenderInLevelSection>();
  Frame();
  EXPECT_EQ(lost->index(), -1);
  // The filter stays dirty as long as it has found no section, so that it can still find one if
  // the object is moved under a side later. Meanwhile the mask is 0 and the object is drawn in no
  // section.
  EXPECT_TRUE(lost->isDirty());
  EXPECT_EQ(s->renderingLayerMask, 0u);
  EXPECT_TRUE(log.Contains("Object is not in any section side"));
}

TEST_F(SectionFiltersTest, ADecorationStraddlingTwoSheetsCarriesBothSectionsBits) {
  LoadAlpha();
  const engine::Vector2Int o = GlobalManagers::paperManager()->GetPaperSideOffset(PaperSide::Front);
  const engine::Vector2 at(float(o.x), float(o.y));
  struct Case {
    const char* name;
    engine::Vector2 min, max;
    // The bits of the overlapped sections are combined: the square from x 4 to 6 crosses the
    // border at 5 and gets 1 | 2 = 3, while the one at x 20 lies past both sheets and gets 0.
    uint32_t mask;
  };
  // S1 covers cells x 0 to 5, S2 x 5 to 12, both y 0 to 5, moved by the front's offset.
  const Case cases[] = {
      {"On S1", {1, 1}, {2, 2}, 1u},
      {"Across", {4, 1}, {6, 2}, 3u},
      {"On S2", {8, 1}, {9, 2}, 2u},
      {"Off both", {20, 1}, {21, 2}, 0u},
  };
  std::vector<engine::MeshRenderer*> renderers;
  for (const Case& c : cases) {
    // All four objects are placed under the front of S1, even the one that lies on S2. The
    // expected masks therefore show that this filter goes by the world rectangle and not by the
    // parent.
    engine::GameObject* g = engine::GameObject::Create(c.name, &Front(s1));
    g->transform().SetPosition({at.x + c.min.x, at.y + c.min.y, 0});
    renderers.push_back(Square(g->transform(), "Square", at + c.min, at + c.max));
    g->AddComponent<OnlyRenderInVisibleLevelSections>();
  }
  Frame();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(renderers[i]->renderingLayerMask, cases[i].mask) << cases[i].name;
}

TEST_F(SectionFiltersTest, ObjectsAndParticlesFollowTheirSheetsVisibility) {
  LoadAlpha();
  PaperSheet* sheet = s2->paperSheet();
  engine::GameObject* tree = engine::GameObject::Create("Tree", &Front(s2));
  tree->AddComponent<OnlyActiveWithPaperVisibility>();
  engine::GameObject* smoke = engine::GameObject::Create("Smoke", &Front(s2));
  auto* particles = smoke->AddComponent<engine::ParticleSystem>();
  smoke->AddComponent<DisableParticlesWithPaperVisibility>();
  Frame();
  EXPECT_TRUE(tree->activeSelf()) << "a sheet seen from the start keeps its objects";
  EXPECT_TRUE(particles->IsPlaying());
  // Hidden is sent twice in a row to show that the filters set the state they are told and do not
  // toggle it.
  const bool steps[] = {false, false, true, false, true};
  for (bool visible : steps) {
    SetVisible(sheet, visible);
    EXPECT_EQ(tree->activeSelf(), visible);
    EXPECT_EQ(particles->IsPlaying(), visible);
    EXPECT_TRUE(sheet->isForcingRender()) << "the sheet's pictures show the change at once";
    sheet->ClearRenderTextures();
    Frame();
  }
  // Another sheet's change is not theirs.
  SetVisible(s1->paperSheet(), false);
  EXPECT_TRUE(tree->activeSelf());

  engine::GameObject* stray = engine::GameObject::Create("Stray");
  stray->AddComponent<OnlyActiveWithPaperVisibility>();
  Frame();
  EXPECT_TRUE(log.Contains("OnlyActiveWithPaperVisibility is only for level side objects"));
}

TEST_F(SectionFiltersTest, ListedComponentsFollowTheirRenderer) {
  LoadAlpha();
  engine::GameObject* g = engine::GameObject::Create("Lamp");
  auto* renderer = g->AddComponent<engine::MeshRenderer>();
  // The particle system sits on another object, so the filter watches the renderer beside it but
  // acts on whatever its list refers to.
  auto* other = engine::GameObject::Create("Glow")->AddComponent<engine::ParticleSystem>();
  auto* filter = g->AddComponent<DisableComponentsWhenNotVisible>();
  filter->components = {engine::Ref<engine::Component>(other)};
  Frame();
  EXPECT_TRUE(filter->isVisible);
  renderer->SetEnabled(false);
  // The change is noticed when a frame runs, not at the moment the renderer is disabled, so each
  // check needs a frame before it.
  Frame();
  EXPECT_FALSE(other->enabled());
  EXPECT_FALSE(filter->isVisible);
  renderer->SetEnabled(true);
  Frame();
  EXPECT_TRUE(other->enabled());
}

TEST_F(SectionFiltersTest, SkinsDeformOnlyWhileTheirSectionIsActive) {
  LoadAlpha();
  engine::GameObject* g = engine::GameObject::Create("Character", &Front(s1));
  engine::GameObject* body = engine::GameObject::Create("Body", &g->transform());
  // The skin is on a child and the filter on the parent, so the filter has to look for skins below
  // its own object.
  auto* skin = body->AddComponent<engine::SpriteSkin>();
  auto* filter = g->AddComponent<DisableSpriteSkin>();
  struct Step {
    LevelSectionReference* active;
    bool on;
  };
  // Two changes in a row that keep S1 active leave the skins on.
  const Step steps[] = {{s2, false}, {s1, true}, {s1, true}, {nullptr, false}, {s1, true}};
  for (const Step& s : steps) {
    levels().SetActiveSectionReference(s.active);
    // The filter acts on this event. No frame runs in this test, so the new reference alone would
    // change nothing. With no active section at all (the null step) the skins are off as well.
    levels().onActiveSectionChange.Raise();
    EXPECT_EQ(skin->isActive(), s.on);
    EXPECT_EQ(filter->skinsEnabled(), s.on);
  }
}

}  // namespace
