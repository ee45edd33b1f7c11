// Level sections: registration by the loaded level, the active and neighbour sets and their change
// event, the sides following them, placement over the paper, the sets emptied with an unloaded
// level, groups, lookups, and section scenes that no level knows.
#include <string>
#include <vector>

#include "engine/animation/transition_animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/levels/change_transition_type.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_group.h"
#include "game/levels/level_section_registry.h"
#include "game/levels/level_section_side.h"
#include "game/levels/transition_controller.h"
#include "game/map/map_manager.h"
#include "tests/game/paper/paper_test_support.h"
#include "tests/support/level_test_bed.h"
#include "tests/support/test_access.h"

namespace {

using Names = std::vector<std::string>;

Names NamesOf(const std::vector<LevelSectionReference*>& sections) {
  Names out;
  for (LevelSectionReference* s : sections) out.push_back(s ? s->gameObject()->Name() : "<null>");
  return out;
}

class LevelSectionsTest : public LevelTestBed {
 protected:
  void LoadAlpha() {
    Start();
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
    TakeTrace();
  }
  Names Active(bool neighbours) const {
    std::vector<LevelSectionReference*> out;
    levels().GetAllActiveSections(out, neighbours);
    return NamesOf(out);
  }
  // The sides of a section, front then back.
  static std::pair<LevelSectionSide*, LevelSectionSide*> Sides(LevelSectionReference* s) {
    LevelSection* section = s->levelSection();
    return {section->frontSide(), section->backSide()};
  }
};

TEST_F(LevelSectionsTest, TheLoadedLevelRegistersItsSectionsAndActivatesTheSpawnSection) {
  LoadAlpha();
  LevelManager& l = levels();
  ASSERT_EQ(l.levelSectionReferenceCount(), 2);
  LevelSectionReference* s1 = Section("Alpha_S1");
  LevelSectionReference* s2 = Section("Alpha_S2");
  ASSERT_TRUE(s1 && s2);
  EXPECT_EQ(l.GetLevelSectionReferenceByIndex(0), s1);
  EXPECT_EQ(l.GetLevelSectionIndex(s2), 1);
  EXPECT_TRUE(s1->registered());
  // Both section scenes found their handles.
  ASSERT_NE(s1->levelSection(), nullptr);
  ASSERT_NE(s2->levelSection(), nullptr);
  EXPECT_EQ(s1->levelSection()->levelSectionReference(), s1);

  // The spawn node (0, 0) lies in Alpha_S1 (cells 0..4); its neighbour is Alpha_S2.
  EXPECT_EQ(l.GetActiveSection(), s1);
  EXPECT_EQ(Active(false), Names{"Alpha_S1"});
  EXPECT_EQ(Active(true), (Names{"Alpha_S1", "Alpha_S2"}));
  EXPECT_TRUE(l.IsSectionActive(s2, true));
  EXPECT_FALSE(l.IsSectionActive(s2, false));
  EXPECT_TRUE(s2->AnyNeighborIsActive());
  EXPECT_FALSE(s1->AnyNeighborIsActive());

  // Sides: Alpha_S1 is 5 x 5 at (0, 0): paper position (0 + 2, 0 + 2) (2.5 rounds to even 2);
  // Alpha_S2 is 7 x 5 at (5, 0): (5 + 4, 0 + 2) (3.5 rounds to 4). The faces sit 1000 cells
  // off the paper, the front up-right and the back down-left.
  EXPECT_EQ(s1->levelSection()->paperPosition(), engine::Vector2Int(2, 2));
  EXPECT_EQ(s2->levelSection()->paperPosition(), engine::Vector2Int(9, 2));
  auto [front1, back1] = Sides(s1);
  auto [front2, back2] = Sides(s2);
  ASSERT_TRUE(front1 && back1 && front2 && back2);
  EXPECT_EQ(front1->side(), PaperSide::Front);
  EXPECT_EQ(back1->side(), PaperSide::Back);
  EXPECT_EQ(front1->transform().position(), engine::Vector3(1002, 1002, 0));
  EXPECT_EQ(back2->transform().position(), engine::Vector3(-991, -998, 0));
  // Camera: centre of Alpha_S2 (8.5, 2.5) from its paper position (9, 2), at the camera distance.
  EXPECT_EQ(s2->levelSection()->cameraOffset(), engine::Vector3(-0.5f, 0.5f, -10));
  EXPECT_EQ(s2->levelSection()->cameraSize(), engine::Vector2(7, 5));
  EXPECT_TRUE(front1->active() && back1->active() && front2->active() && back2->active());

  engine::Rect bounds;
  ASSERT_TRUE(l.GetActivePapersBoundsRect(bounds));
  EXPECT_EQ(bounds, engine::Rect(0, 0, 5, 5));
  EXPECT_EQ(l.GetLevelSectionReferenceByNodePosition({6, 4}), s2);
  EXPECT_EQ(l.GetLevelSectionReferenceByNodePosition({5, 0}), s2);  // the first cell of S2, not S1's edge
  EXPECT_EQ(l.GetLevelSectionReferenceByNodePosition({12, 0}), nullptr);  // S2's maximum edge
}

TEST_F(LevelSectionsTest, ChangingTheActiveSectionRebuildsTheSetsOnce) {
  LoadAlpha();
  LevelManager& l = levels();
  MapManager& map = *GlobalManagers::mapManager();
  LevelSectionReference* s1 = Section("Alpha_S1");
  LevelSectionReference* s2 = Section("Alpha_S2");
  auto [front1, back1] = Sides(s1);
  int sideChanges = 0;
  front1->onChangeActiveState.Add([&] { ++sideChanges; });
  // A reset rebuilds the live map at once: one pass, seen by its first event.
  int resets = 0;
  const engine::EventToken passes = map.onUpdateMapChanged.Add([&] { ++resets; });

  l.SetActiveSectionReference(s2);
  EXPECT_EQ(TakeTrace(), Names{"onActiveSectionChange"});
  EXPECT_EQ(resets, 1);  // a gameplay level resets the live map
  EXPECT_EQ(map.mapGraph()->rect(), engine::RectInt(0, 0, 12, 5));  // S2 with its neighbour S1
  EXPECT_EQ(Active(true), (Names{"Alpha_S2", "Alpha_S1"}));
  EXPECT_EQ(sideChanges, 0);  // S1 is now a neighbour: its sides stay active

  l.SetActiveSectionReference(s2);  // the same again: nothing
  EXPECT_TRUE(TakeTrace().empty());
  EXPECT_EQ(resets, 1);

  l.SetActiveSectionReference(static_cast<LevelSectionReference*>(nullptr));
  EXPECT_EQ(TakeTrace(), Names{"onActiveSectionChange"});
  EXPECT_EQ(resets, 1);  // the reset finds no active section to rebuild: the graph keeps its last content
  EXPECT_TRUE(Active(true).empty());
  EXPECT_EQ(sideChanges, 1);  // left both sets: inactive, once
  EXPECT_FALSE(front1->active());
  EXPECT_FALSE(back1->active());
  l.SetActiveSectionReference(static_cast<LevelSectionReference*>(nullptr));
  EXPECT_TRUE(TakeTrace().empty());

  // By scene path: the section of that scene, and null for a path no section has.
  const SceneReference s1Scene("Scenes/Alpha_S1");
  l.SetActiveSectionReference(&s1Scene);
  EXPECT_EQ(l.GetActiveSection(), s1);
  EXPECT_EQ(sideChanges, 2);
  const SceneReference nowhere("Scenes/Nowhere");
  l.SetActiveSectionReference(&nowhere);
  EXPECT_EQ(l.GetActiveSection(), nullptr);
  EXPECT_EQ(TakeTrace(), (Names{"onActiveSectionChange", "onActiveSectionChange"}));
  map.onUpdateMapChanged.Remove(passes);
}

TEST_F(LevelSectionsTest, UnloadingALevelLeavesNoSectionActive) {
  LoadAlpha();
  LevelManager& l = levels();
  l.LoadStartMenuScene();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(l.levelSectionReferenceCount(), 0);
  EXPECT_EQ(l.GetActiveSection(), nullptr);
  EXPECT_TRUE(Active(true).empty());
  EXPECT_FALSE(l.IsSectionActive(nullptr, true));
  engine::Rect bounds;
  EXPECT_FALSE(l.GetActivePapersBoundsRect(bounds));
  // The unload announces no section change: the next one comes with the next level.
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "onActiveSectionChange"), 0);
}

TEST_F(LevelSectionsTest, SectionScenesWithoutALevelAndHandlesWithoutScenes) {
  LoadAlpha();
  // A section scene whose handle no loaded level has unloads itself.
  ASSERT_NE(engine::World::Get().LoadScene("Scenes/Beta_S1", engine::LoadSceneMode::Additive), nullptr);
  Frame(3);
  EXPECT_EQ(engine::World::Get().GetSceneByName("Scenes/Beta_S1"), nullptr);

  // A handle whose section scene is gone warns when its section is asked for during play.
  LevelSectionReference* s2 = Section("Alpha_S2");
  engine::World::Get().UnloadScene(engine::World::Get().GetSceneByName("Scenes/Alpha_S2"));
  log.Clear();
  EXPECT_EQ(s2->levelSection(), nullptr);
  EXPECT_TRUE(
      log.Contains("Level Section Scene \"Alpha_S2\" is not loaded, make sure the level scene is valid, "
                   "added to scene builds and is included as dependency in the level desciptor",
                   engine::LogLevel::Warning));
}

TEST_F(LevelSectionsTest, ChangeTransitionTypeSetsTheStyleOfTheNextTransitions) {
  Start();
  TransitionController& t = *levels().transitionController();
  for (bool autoWhenEnabled : {true, false}) {
    SCOPED_TRACE(autoWhenEnabled);
    t.screenTransitionType = ScreenTransitionType::Diamond;
    engine::GameObject* o = engine::GameObject::Create("Style");
    o->SetActive(false);
    auto* c = o->AddComponent<ChangeTransitionType>();
    c->SetScreenTransitionType(ScreenTransitionType::Fold);
    c->autoWhenEnabled = autoWhenEnabled;
    o->SetActive(true);
    EXPECT_EQ(t.screenTransitionType == ScreenTransitionType::Fold, autoWhenEnabled);
    c->ChangeType();
    EXPECT_EQ(t.screenTransitionType, ScreenTransitionType::Fold);
    engine::DestroyImmediate(o);
  }
  // The style is read by each callback: the next covering uses it.
  levels().LoadStartMenuScene();
  Frame();
  EXPECT_EQ(t.animator()->currentStateName(), "FoldIn");
  ASSERT_TRUE(Settle());
}

// The registry alone, over handles made in code (no level manager registers them).
class LevelSectionRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::World::Get().CreateScene("Handles"); }
  void TearDown() override { engine::World::Get().Shutdown(); }
  LevelSectionReference* Make(const char* name, engine::RectInt bounds) {
    engine::GameObject* o = engine::GameObject::Create(name);
    auto* s = o->AddComponent<LevelSectionReference>();
    // The section's rectangle is its sheet's bounds.
    const engine::Vector2Int points[] = {
        {bounds.xMax(), bounds.yMax()}, {bounds.x, bounds.yMax()}, {bounds.x, bounds.y}, {bounds.xMax(), bounds.y}};
    if (PaperSheet* sheet = paper_test::MakeSheet(points, bounds)) sheet->transform().SetParent(&o->transform());
    registry.Register(*s);
    return s;
  }
  LevelSectionGroup* Group(std::initializer_list<LevelSectionReference*> members) {
    auto* g = engine::GameObject::Create("Group")->AddComponent<LevelSectionGroup>();
    for (LevelSectionReference* m : members) g->AddSection(m);
    registry.RegisterGroup(*g);
    return g;
  }
  Names Set(const std::vector<engine::Ref<LevelSectionReference>>& set) {
    Names out;
    for (const auto& s : set) out.push_back(s->gameObject()->Name());
    return out;
  }
  LevelSectionRegistry registry;
};

TEST_F(LevelSectionRegistryTest, GroupsAreActiveTogetherWithTheirMembersNeighbours) {
  // A - B - C in a row, D below B; B and C form a group, and C also belongs to a later group with D.
  LevelSectionReference* a = Make("A", {0, 0, 4, 4});
  LevelSectionReference* b = Make("B", {4, 0, 4, 4});
  LevelSectionReference* c = Make("C", {8, 0, 4, 4});
  LevelSectionReference* d = Make("D", {4, -4, 4, 4});
  a->AddNeighbor(b);
  b->AddNeighbor(a);
  b->AddNeighbor(c);
  b->AddNeighbor(d);
  c->AddNeighbor(b);
  c->AddNeighbor(d);
  d->AddNeighbor(b);
  LevelSectionGroup* bc = Group({b, c});
  LevelSectionGroup* cd = Group({c, d});

  EXPECT_TRUE(registry.SetActive(c));
  // The first registered group holding C is {B, C}: both active; neighbours A and D, each once.
  EXPECT_EQ(Set(registry.activeSet()), (Names{"B", "C"}));
  EXPECT_EQ(Set(registry.neighbourSet()), (Names{"A", "D"}));
  EXPECT_EQ(registry.GetLevelSectionGroup(), bc);
  LevelSectionGroup* found = nullptr;
  EXPECT_TRUE(registry.IsSectionPartOfGroup(d, found));
  EXPECT_EQ(found, cd);
  EXPECT_FALSE(registry.IsSectionPartOfGroup(a, found));
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(registry.IsSectionPartOfGroup(nullptr, found));
  EXPECT_FALSE(bc->IsNeighbor(b));  // a member is no neighbour
  EXPECT_TRUE(bc->IsNeighbor(d));

  std::vector<LevelSectionReference*> grouped;
  registry.GetAllGroupedPaperSheetsInSectionReference(a, grouped);
  registry.GetAllGroupedPaperSheetsInSectionReference(b, grouped);
  EXPECT_EQ(NamesOf(grouped), (Names{"A", "B", "C"}));

  // The union of the group's sheets: x 4..12, y 0..4.
  engine::Rect bounds;
  ASSERT_TRUE(registry.GetActivePapersBoundsRect(bounds));
  EXPECT_EQ(bounds, engine::Rect(4, 0, 8, 4));

  EXPECT_TRUE(registry.SetActive(a));  // no group: the section and its own neighbours
  EXPECT_EQ(Set(registry.activeSet()), Names{"A"});
  EXPECT_EQ(Set(registry.neighbourSet()), Names{"B"});
  EXPECT_FALSE(registry.SetActive(a));
}

TEST_F(LevelSectionRegistryTest, RegistrationOrderIndicesAndDestroyedSections) {
  LevelSectionReference* a = Make("A", {0, 0, 2, 2});
  LevelSectionReference* b = Make("B", {2, 0, 2, 2});
  LevelSectionReference* c = Make("C", {4, 0, 2, 2});
  registry.Register(*b);  // already there: not added twice
  EXPECT_EQ(registry.count(), 3);
  registry.Unregister(*b);  // the gap closes
  EXPECT_FALSE(b->registered());
  EXPECT_EQ(registry.IndexOf(c), 1);
  EXPECT_EQ(registry.IndexOf(b), -1);
  registry.Unregister(*b);  // not registered: nothing
  EXPECT_EQ(registry.count(), 2);
  EXPECT_EQ(registry.GetByName("C"), c);
  EXPECT_EQ(registry.GetByName("B"), nullptr);

  a->AddNeighbor(c);
  registry.SetActive(a);
  EXPECT_TRUE(registry.IsSectionActive(c, true));
  engine::DestroyImmediate(c->gameObject());
  EXPECT_FALSE(registry.IsSectionActive(c, true));
  registry.Clear();
  EXPECT_EQ(registry.count(), 0);
  EXPECT_FALSE(a->registered());
}

// A grouped section destroyed while its group is active (its scene went on its own): the lists
// handed out never hold it, so callers that walk them do not touch a dead section.
TEST_F(LevelSectionRegistryTest, ADestroyedGroupMemberIsLeftOutOfEveryList) {
  LevelSectionReference* a = Make("A", {0, 0, 2, 2});
  LevelSectionReference* b = Make("B", {2, 0, 2, 2});
  LevelSectionReference* c = Make("C", {4, 0, 3, 2});
  b->AddNeighbor(a);
  Group({b, c});
  registry.SetActive(b);
  engine::DestroyImmediate(c->gameObject());

  std::vector<LevelSectionReference*> grouped;
  registry.GetAllGroupedPaperSheetsInSectionReference(b, grouped);
  EXPECT_EQ(NamesOf(grouped), Names{"B"});
  std::vector<LevelSectionReference*> active;
  registry.GetAllActiveSections(active, true);
  EXPECT_EQ(NamesOf(active), (Names{"B", "A"}));
  engine::Rect bounds;  // B alone: x 2..4, y 0..2
  ASSERT_TRUE(registry.GetActivePapersBoundsRect(bounds));
  EXPECT_EQ(bounds, engine::Rect(2, 0, 2, 2));

  // No section: nothing to list.
  grouped.clear();
  registry.GetAllGroupedPaperSheetsInSectionReference(nullptr, grouped);
  EXPECT_TRUE(grouped.empty());
}

}  // namespace
