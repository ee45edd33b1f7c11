// The actor registry through a level's life: the actors of a section scene register as it loads
// and leave as it unloads; lookups by GUID (the first registered wins), by type, by sheet (bounds
// minimum inclusive, maximum exclusive) and among those the camera sees; GameActorReference; and
// capture and restore of the preservable actors' states.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/world.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/support/test_access.h"

namespace {

// The square section with two boxes and a static one that share nothing but the sheet.
std::string SectionWithActors() {
  return std::string(kSquareSection) +
         "  - name: BoxA\n"
         "    components:\n"
         "      - type: Project.MapTransform\n"
         "        m_MapPosition: {nodePosition: [1, 1], worldSide: 2}\n"
         "      - type: Project.StaticActor\n"
         "        m_GUID: Demo/BoxA\n"
         "        m_CollisionRect: {x: 0, y: 0, width: 1, height: 1}\n"
         "      - type: Project.MapModifier\n"
         "        m_IsBlocker: true\n"
         "  - name: BoxB\n"
         "    components:\n"
         "      - type: Project.MapTransform\n"
         "        m_MapPosition: {nodePosition: [4, -2], worldSide: 2}\n"
         "      - type: Project.StaticActor\n"
         "        m_GUID: 00112233-4455-6677-8899-aabbccddeeff\n";
}

class ActorRegistryTest : public ActorTestBed {};

}  // namespace

TEST_F(ActorRegistryTest, ActorsRegisterWithTheirSectionAndLeaveWhenItUnloads) {
  EXPECT_EQ(actors().actorCount(), 0u);
  WriteFile("Scenes/Beta_S1.scene", SectionWithActors());
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(levels().ChangeLevel(Level("Beta")));
  ASSERT_TRUE(Settle());

  ASSERT_EQ(actors().actorCount(), 2u);
  GameActor* a = actors().GetActorWithGUID(UniqueGUIDS::GetGUID("Demo/BoxA"));
  GameActor* b = actors().GetActorWithGUID(UniqueGUIDS::GetGUID("00112233-4455-6677-8899-aabbccddeeff"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->gameObject()->Name(), "BoxA");
  EXPECT_EQ(b->gameObject()->Name(), "BoxB");
  EXPECT_EQ(actors().GetActorsOfType<StaticActor>().size(), 2u);
  EXPECT_TRUE(a->isActiveBySection());
  EXPECT_EQ(a->activePaperSheet(), Section("Beta_S1")->paperSheet());
  // The box blocks its node on the live map.
  EXPECT_FALSE(map().CanMoveFromTo({0, 1}, {1, 1}, NodeWalkFlags::Player, nullptr));
  EXPECT_TRUE(map().CanMoveFromTo({0, 1}, {0, 2}, NodeWalkFlags::Player, nullptr));

  GameActorReference ref("Demo/BoxA");
  EXPECT_EQ(ref.gameActor(), a);
  EXPECT_EQ(GameActorReference("").gameActor(), nullptr);
  EXPECT_TRUE(GameActorReference("").guid().empty());
  EXPECT_EQ(GameActorReference("Demo/Nobody").gameActor(), nullptr);

  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(actors().actorCount(), 0u);
  EXPECT_EQ(ref.gameActor(), nullptr);
}

TEST_F(ActorRegistryTest, LookupsFollowRegistrationOrderSheetBoundsAndVisibility) {
  StaticActor* first = Box("Twin", {0, 0});
  StaticActor* second = Box("Twin", {2, 0});
  StaticActor* edge = Box("Edge", {5, 0});  // x = the bounds' maximum: off the sheet
  StaticActor* corner = Box("Corner", {-5, -5});
  EXPECT_EQ(actors().GetActorWithGUID(first->GUID()), first);
  StaticActor* nameless = Box("", {1, 1});
  EXPECT_TRUE(nameless->GUID().empty());
  EXPECT_EQ(actors().GetActorWithGUID(Guid{}), nullptr);
  engine::Destroy(nameless->gameObject());
  Frame();

  const auto inPaper = actors().GetActorsInPaper<GameActor>(sheet);
  EXPECT_EQ(inPaper, (std::vector<GameActor*>{first, second, corner}));
  EXPECT_EQ(actors().GetActorsInPaper<GameActor>(sheet, second), (std::vector<GameActor*>{first, corner}));
  EXPECT_FALSE(edge->isActiveBySection());

  sheet->SetVisibleByPlayerCamera(true);
  const auto visible = actors().GetVisibleActors<GameActor>();
  EXPECT_EQ(visible, (std::vector<GameActor*>{first, second, corner}));
  // Ignoring one that is not visible changes nothing.
  EXPECT_EQ(actors().GetVisibleActors<GameActor>(edge), visible);

  engine::Destroy(second->gameObject());
  Frame();
  EXPECT_EQ(actors().GetActorsOfType<GameActor>(), (std::vector<GameActor*>{first, edge, corner}));
}

TEST_F(ActorRegistryTest, AnActorOnANeighbourSectionFollowsItOnlyWhenItConsidersNeighbours) {
  // Alpha: sections S1 (0, 0)-(5, 5), active, and its neighbour S2 (5, 0)-(12, 5).
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(levels().GetActiveSection(), Section("Alpha_S1"));
  sheet = Section("Alpha_S2")->paperSheet();
  StaticActor* near = Box("Near", {6, 1});
  EXPECT_EQ(near->activePaperSheet(), sheet);
  EXPECT_TRUE(near->isActiveBySection());
  TestAccess::considerNeighbourSetActiveSection(*near) = false;
  near->SetEnabled(false);
  near->SetEnabled(true);
  EXPECT_FALSE(near->isActiveBySection());
  StaticActor* home = Box("Home", {1, 1});
  TestAccess::considerNeighbourSetActiveSection(*home) = false;
  home->SetEnabled(false);
  home->SetEnabled(true);
  EXPECT_TRUE(home->isActiveBySection());
}

TEST_F(ActorRegistryTest, CaptureAndRestoreRoundTripThePreservableActors) {
  StaticActor* never = Box("Never", {0, 0});
  SavedBoxActor* a = Box<SavedBoxActor>("A", {1, 1});
  SavedBoxActor* twin1 = Box<SavedBoxActor>("Twin", {2, 2});
  SavedBoxActor* twin2 = Box<SavedBoxActor>("Twin", {3, 3});
  SavedBoxActor* off = Box<SavedBoxActor>("Off", {7, 0});  // never active by section: not preservable
  SavedBoxActor* blank = Box<SavedBoxActor>("", {-2, -2});
  Frame();
  ASSERT_TRUE(a->preservable());
  ASSERT_FALSE(off->preservable());

  SaveRecords::LevelStateData saved;
  actors().CaptureSaveState(saved);
  // Static actors and actors never active are left out; the later twin's state wins; the actor
  // without a GUID is stored under the empty GUID (and never restored).
  EXPECT_EQ(saved.actorsData.gameActorsData.Count(), 3u);
  SaveRecords::ActorState state;
  EXPECT_FALSE(saved.actorsData.GetState(never->GUID(), state));
  EXPECT_FALSE(saved.actorsData.GetState(off->GUID(), state));
  ASSERT_TRUE(saved.actorsData.GetState(twin1->GUID(), state));
  GameActor::GameActorData d;
  ASSERT_TRUE(d.ReadFrom(state));
  EXPECT_EQ(d.nodePosition(), engine::Vector2Int(3, 3));
  EXPECT_EQ(d.worldSide, WorldSide::Paper);

  // Move A away and turn it, then restore: it is back on its node with its rotation, through one
  // teleport; both twins take the one stored state.
  a->TeleportToPosition({-3, 2}, engine::Mathf::kPi / 2);
  Frame(2);
  ASSERT_EQ(a->mapTransform()->mapPosition().nodePosition, engine::Vector2Int(-3, 2));
  engine::LogCapture capture;
  actors().RestoreSaveState(saved);
  Frame(2);
  EXPECT_EQ(a->mapTransform()->mapPosition().nodePosition, engine::Vector2Int(1, 1));
  EXPECT_FLOAT_EQ(a->mapTransform()->rotationRounded(), 0);
  EXPECT_EQ(twin1->mapTransform()->mapPosition().nodePosition, engine::Vector2Int(3, 3));
  EXPECT_EQ(twin2->mapTransform()->mapPosition().nodePosition, engine::Vector2Int(3, 3));
  EXPECT_TRUE(capture.Contains("Actor has a empty GUID: "));
  (void)blank;

  // A restore with nothing stored changes nothing but rebuilds the map once.
  int rebuilt = 0;
  auto token = map().onEarlyMapChanged.Add([&] { ++rebuilt; });
  map().SetAllMapDirty();
  actors().RestoreSaveState(SaveRecords::LevelStateData{});
  EXPECT_EQ(rebuilt, 1);
  map().onEarlyMapChanged.Remove(token);
}
