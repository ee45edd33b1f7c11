// Pushing and pulling on the player tests' level with the shipped player manager: the push and
// pull rules on the live map, the character's lean, push and pull through paired moves (across a
// fold onto its flap, where the boulder holds the fold's handle), a save captured mid-push, and a
// deselection that finds no sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "game/actors/actor_manager.h"
#include "game/actors/actor_utils.h"
#include "game/actors/pushable_actor.h"
#include "game/actors/static_actor.h"
#include "game/map/map_modifier.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet_ui.h"
#include "tests/game/actors/player_test_bed.h"

namespace {

class PushPullTest : public PlayerTestBed {
 protected:
  // A boulder on a node of the paper: a blocker whose cell only pushables may take (the pushable
  // itself leans into it).
  BoulderActor* Boulder(engine::Vector2Int node, const std::string& name = "Boulder") {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->SetActive(false);
    o->AddComponent<MapTransform>()->SetMapPosition({node, WorldSide::Paper});
    auto* boulder = o->AddComponent<BoulderActor>();
    boulder->SetGUIDString(name);
    auto* modifier = o->AddComponent<MapModifier>();
    modifier->SetIsBlocker(true);
    modifier->SetModifierType(NodeModifierType::Override);
    modifier->SetWalkFlags(NodeWalkFlags::Pushable);
    o->SetActive(true);
    return boulder;
  }
  StaticActor* Box(engine::Vector2Int node) {
    engine::GameObject* o = engine::GameObject::Create("Box");
    o->SetActive(false);
    o->AddComponent<MapTransform>()->SetMapPosition({node, WorldSide::Paper});
    auto* box = o->AddComponent<StaticActor>();
    auto* modifier = o->AddComponent<MapModifier>();
    modifier->SetIsBlocker(true);
    modifier->SetModifierType(NodeModifierType::Override);
    o->SetActive(true);
    return box;
  }
  void PlacePlayer(engine::Vector2Int node) {
    players().SetPlayerPosition({node, WorldSide::Paper}, 0);
    Frame();
    Frame();
  }
  // The top-right corner folded three cells in, as a release commits it (handles and the paper
  // change included): the cells past the crease leave the paper, its flap lies over (2, 2) to
  // (3, 2) and (2, 3), and the back's no-one cell of that corner comes to (2, 2).
  void FoldTopRight() {
    PaperSheetUI* ui = sheet->gameObject()->GetComponent<PaperSheetUI>();
    if (!ui) {
      ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
      Frame();
    }
    sheet->GetPointAt(0)->SetVisualPositionOffset({-3, -3});
    sheet->GetPointAt(0)->SetGameplayPositionOffset({-3, -3});
    ui->RestoreStates();
    GlobalManagers::paperManager()->NotifyChangePaperPoint(sheet, 0);
    Frame();
    Frame();
  }
  std::vector<engine::Vector2Int> Targets(const PushableActor& boulder) {
    std::vector<engine::Vector2Int> list;
    ActorUtils::GetPushPullPositions(list, boulder);
    return list;
  }
  static bool Has(const std::vector<engine::Vector2Int>& list, engine::Vector2Int p) {
    return std::find(list.begin(), list.end(), p) != list.end();
  }
  engine::Vector2Int NodeOf(const GameActor& a) const { return a.mapTransform()->mapPosition().nodePosition; }
  // Frames until the character has let go of its pushable and every move is over.
  bool PushEnds(int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      Frame();
      if (!player()->pushableActor() && !map().hasTransactions()) return true;
    }
    return false;
  }
};

TEST_F(PushPullTest, TheValidTargetsFollowTheRulesOfTheLiveMap) {
  struct Case {
    const char* what;
    engine::Vector2Int boulder, player;
    bool box, fold;
    engine::Vector2Int target;
    bool valid;
  };
  const Case cases[] = {
      {"a free cell two cells away", {1, 0}, {0, 0}, false, false, {3, 0}, true},
      {"a free cell pulled toward the player's side", {1, 0}, {0, 0}, false, false, {-1, 0}, true},
      {"a wall", {-4, 4}, {-4, 3}, false, false, {-5, 4}, false},
      {"the cell before another actor", {1, 0}, {0, 0}, true, false, {1, 1}, true},
      {"another actor's cell", {1, 0}, {0, 0}, true, false, {1, 2}, false},
      {"past another actor", {1, 0}, {0, 0}, true, false, {1, 3}, false},
      {"a cell the fold took off the paper", {4, 0}, {3, 0}, false, true, {4, 3}, false},
      {"a cell the fold's flap lies over", {0, 3}, {-1, 3}, false, true, {2, 3}, true},
      {"a cell the flap covers with the back's no-one cell", {0, 2}, {-1, 2}, false, true, {2, 2}, false},
      // The player can reach the cell to push from: the edge's last cell stays.
      {"the paper's edge, pushed", {3, 0}, {2, 0}, false, false, {4, 0}, true},
      // The cell to push from is a wall: the line is pull-only and needs room beyond its last cell.
      {"the paper's edge, pull-only", {-4, 4}, {-4, 3}, false, false, {4, 4}, false},
      {"the cell before the edge, pull-only", {-4, 4}, {-4, 3}, false, false, {3, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoulderActor* boulder = Boulder(c.boulder);
    StaticActor* box = c.box ? Box({1, 2}) : nullptr;
    if (c.fold) FoldTopRight();
    PlacePlayer(c.player);
    const std::vector<engine::Vector2Int> targets = Targets(*boulder);
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.front(), c.boulder) << "the own node comes first";
    EXPECT_EQ(Has(targets, c.target), c.valid) << ::testing::PrintToString(targets);
    engine::Destroy(boulder->gameObject());
    if (box) engine::Destroy(box->gameObject());
    if (c.fold) {
      sheet->GetPointAt(0)->SetVisualPositionOffset({0, 0});
      sheet->GetPointAt(0)->SetGameplayPositionOffset({0, 0});
      sheet->gameObject()->GetComponent<PaperSheetUI>()->RestoreStates();
      GlobalManagers::paperManager()->NotifyChangePaperPoint(sheet, 0);
    }
    Frame();
    Frame();
  }
}

TEST_F(PushPullTest, TheLeanSideIsTheNearestAllowedOneUpBeforeDownOnATie) {
  BoulderActor* boulder = Boulder({0, 2});
  PlacePlayer({1, 2});
  const NodeWalkFlags w = player()->walkMask();
  // Pulled up from its upper side, or pushed up from below: both lean cells are as far.
  EXPECT_EQ(ActorUtils::FindPushPullLeanDirections({0, 3}, {0, 2}, {1, 2}, w, *boulder),
            MapNodeDirectionFlag::Up | MapNodeDirectionFlag::Down);
  EXPECT_EQ(ActorUtils::FindClosestPushPullLeanDirection({0, 3}, {0, 2}, {1, 2}, w, *boulder), MapNodeDirection::Up);
  // A side off the target's line is never leaned on.
  EXPECT_FALSE(ActorUtils::EvalPushPullLeanDirection(MapNodeDirection::Right, {0, 3}, {0, 2}, {1, 2}, w, *boulder));
  // Pushed against the top edge nothing leans: the upper side has no room beyond (0, 4).
  EXPECT_EQ(ActorUtils::FindClosestPushPullLeanDirection({0, 4}, {0, 2}, {1, 2}, w, *boulder), MapNodeDirection::Down);
}

TEST_F(PushPullTest, APushAcrossTheFoldPutsTheBoulderOnTheFlapWhereItHoldsTheFold) {
  auto* audio = static_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
  FoldTopRight();
  BoulderActor* boulder = Boulder({0, 3});
  PlacePlayer({-1, 3});
  Frame();
  EXPECT_EQ(boulder->blockedPaperHandle(), nullptr);
  boulder->CheckAndDoSelectedPosition({2, 3});
  ASSERT_EQ(player()->pushableActor(), boulder);

  // Pointer input leans for 0.2 s before the first step (four frames of 0.05 s).
  for (int i = 0; i < 3; ++i) {
    Frame();
    EXPECT_FALSE(map().hasTransactions()) << "frame " << i;
  }
  // Mid-push, after the first paired step, the level is saved.
  SaveRecords::LevelStateData saved;
  for (int i = 0; i < 40 && NodeOf(*boulder) == engine::Vector2Int(0, 3); ++i) Frame();
  ASSERT_EQ(NodeOf(*boulder), engine::Vector2Int(1, 3));
  EXPECT_EQ(node(), engine::Vector2Int(0, 3)) << "the character steps with it";
  GlobalManagers::actorManager()->CaptureSaveState(saved);

  ASSERT_TRUE(PushEnds());
  EXPECT_EQ(NodeOf(*boulder), engine::Vector2Int(2, 3));
  EXPECT_EQ(node(), engine::Vector2Int(1, 3));
  EXPECT_TRUE(Node({2, 3}).hasFold());
  EXPECT_FALSE(boulder->isCoveredByFold()) << "on the flap, not under it";
  PaperHandle* held = boulder->blockedPaperHandle();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->paperPointIndex(), 0);
  EXPECT_EQ(std::count(audio->postedEvents.begin(), audio->postedEvents.end(), "Gameplay/Boulder/RollLoop"), 2);

  // Restoring the save brings the boulder back to where it stood mid-push, off the flap.
  saved.valid = true;
  GlobalManagers::actorManager()->RestoreSaveState(saved);
  Frame();
  Frame();
  EXPECT_EQ(NodeOf(*boulder), engine::Vector2Int(1, 3));
  EXPECT_TRUE(Node({1, 3}).hasActorBlocker);
  EXPECT_FALSE(Node({2, 3}).hasActorBlocker);
  EXPECT_EQ(boulder->blockedPaperHandle(), nullptr);
}

TEST_F(PushPullTest, APullStepsTheCharacterBackWithThePushableFollowing) {
  BoulderActor* boulder = Boulder({2, 0});
  PlacePlayer({3, 0});
  // Pulled to (4, 0) from its right side the character would end past the paper's edge: it walks
  // round and pushes from the left instead.
  boulder->CheckAndDoSelectedPosition({4, 0});
  ASSERT_TRUE(PushEnds());
  EXPECT_EQ(NodeOf(*boulder), engine::Vector2Int(4, 0));
  EXPECT_EQ(node(), engine::Vector2Int(3, 0));

  boulder->CheckAndDoSelectedPosition({2, 0});
  ASSERT_TRUE(PushEnds());
  EXPECT_EQ(NodeOf(*boulder), engine::Vector2Int(2, 0));
  EXPECT_EQ(node(), engine::Vector2Int(1, 0)) << "pulled left: the character stepped back along the line";
}

TEST_F(PushPullTest, DeselectingWithoutASheetIsOneDeselectionNotAnEndlessOne) {
  auto* audio = static_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
  // Off every sheet: there is no sheet to find the targets on.
  BoulderActor* boulder = Boulder({40, 40});
  Frame();
  engine::LogCapture log;
  boulder->SelectPushableActor();
  EXPECT_TRUE(boulder->isSelected());
  EXPECT_NE(players().locks() & PlayerLocksFlags::PushAndPull, PlayerLocksFlags::None);
  boulder->DeselectPushableActor();
  EXPECT_FALSE(boulder->isSelected());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u) << ::testing::PrintToString(log.Messages());
  EXPECT_TRUE(log.Contains("Cant find the paper sheet of this actor", engine::LogLevel::Warning));
  EXPECT_EQ(std::count(audio->postedEvents.begin(), audio->postedEvents.end(), "Gameplay/Boulder/WhooshOut"), 1);
  // The lock goes at the end of the frame.
  EXPECT_NE(players().locks() & PlayerLocksFlags::PushAndPull, PlayerLocksFlags::None);
  Frame();
  Frame();
  EXPECT_EQ(players().locks() & PlayerLocksFlags::PushAndPull, PlayerLocksFlags::None);
}

}  // namespace
