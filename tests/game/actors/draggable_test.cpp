// Draggable tiles on the player tests' level with the shipped player manager: the limits of a
// drag along a row, the release move that carries the actor on top, the walk flags a tile gets
// back however its drag ends, and the ripple a stopping drag leaves.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "game/actors/draggable_actor.h"
#include "game/actors/draggable_ripple.h"
#include "game/actors/static_actor.h"
#include "game/fading/ui_fading_highlighter.h"
#include "game/map/map_modifier.h"
#include "tests/game/actors/player_test_bed.h"
#include "tests/support/test_access.h"

namespace {

// The fixture adds a sliding tile and a blocking box to the player level. Its tests drive the tile
// through the calls of a drag: OnStartUserMoved clears the walk flags, CheckAndDoMove issues the
// release move, and OnEndUserMoved gives the flags back.
class DraggableTest : public PlayerTestBed {
 protected:
  // A tile that slides along its row; walkers may stand on it.
  DraggableActor* Tile(engine::Vector2Int node) {
    engine::GameObject* o = engine::GameObject::Create("Tile");
    // The object stays inactive until its node, walk flags and highlighter are set, so its
    // components first become active fully configured.
    o->SetActive(false);
    o->AddComponent<MapTransform>()->SetMapPosition({node, WorldSide::Paper});
    auto* modifier = o->AddComponent<MapModifier>();
    modifier->SetModifierType(NodeModifierType::Override);
    modifier->SetWalkFlags(NodeWalkFlags::Player | NodeWalkFlags::Pushable);
    auto* tile = o->AddComponent<DraggableActor>();
    tile->SetGUIDString("Tile");
    // Only the horizontal axis is opened, which is why the vertical limits in the first test stay
    // on the tile's own node.
    TestAccess::canMoveHorizontally(*tile) = true;
    engine::GameObject* h = engine::GameObject::Create("Highlight");
    h->transform().SetParent(&o->transform());
    TestAccess::highlighter(*tile) = engine::Ref<UIHighlighter>(h->AddComponent<UIFadingHighlighter>());
    o->SetActive(true);
    return tile;
  }
  StaticActor* Box(engine::Vector2Int node) {
    engine::GameObject* o = engine::GameObject::Create("Box");
    o->SetActive(false);
    o->AddComponent<MapTransform>()->SetMapPosition({node, WorldSide::Paper});
    auto* box = o->AddComponent<StaticActor>();
    o->AddComponent<MapModifier>()->SetIsBlocker(true);
    o->SetActive(true);
    return box;
  }
  engine::Vector2Int NodeOf(const GameActor& a) const { return a.mapTransform()->mapPosition().nodePosition; }
  // Steps a frame before each look at the map and gives up after the limit, so a move that never
  // finishes fails the test instead of hanging it.
  bool MovesEnd(int limit = 100) {
    for (int i = 0; i < limit; ++i) {
      Frame();
      if (!map().hasTransactions()) return true;
    }
    return false;
  }
};

TEST_F(DraggableTest, ARowDragStopsAtAnotherActorAndAtThePapersEdge) {
  DraggableActor* tile = Tile({1, 1});
  Box({3, 1});
  Frame();
  // The limits are worked out here, once the box is on the map; the snapping below relies on them.
  tile->UpdateDragLimits();
  // The box stands at x = 3, so the last node free for the tile is x = 2; to the left nothing
  // stands before the edge at x = -5.
  EXPECT_EQ(tile->maxHorizontalPoint(), engine::Vector2Int(2, 1));
  EXPECT_EQ(tile->minHorizontalPoint(), engine::Vector2Int(-5, 1));
  // It may not leave its row.
  EXPECT_EQ(tile->minVerticalPoint(), engine::Vector2Int(1, 1));
  EXPECT_EQ(tile->maxVerticalPoint(), engine::Vector2Int(1, 1));
  // Far from its node the cursor's target is held on the row.
  EXPECT_EQ(tile->SnapToLimits({-2.4f, 3.0f}), engine::Vector2(-2.4f, 1.0f));
  // x = 6 is past the right limit and comes back as 2, while -2.4 above lies between -5 and 2 and
  // keeps its fraction.
  EXPECT_EQ(tile->SnapToLimits({6.0f, 1.0f}), engine::Vector2(2.0f, 1.0f));
  // The cursor itself gets half a cell of play beyond the row: y = 4 comes back as 1 + 0.5 = 1.5,
  // where SnapToLimits would give 1.
  EXPECT_EQ(tile->ConstrainCursorWorldPosition({0.2f, 4.0f}), engine::Vector2(0.2f, 1.5f));
}

TEST_F(DraggableTest, TheReleaseMovesTheTileAndTheCharacterOnItToTheSnappedNode) {
  DraggableActor* tile = Tile({1, 0});
  Frame();
  players().SetPlayerPosition({{1, 0}, WorldSide::Paper}, 0);
  ASSERT_TRUE(MovesEnd());
  Frame();
  ASSERT_EQ(tile->topGameActor(), player()) << "the character stands on the tile";

  tile->OnStartUserMoved();
  player()->OnStartUserMoved();
  EXPECT_EQ(tile->mapModifier()->walkFlags(), NodeWalkFlags::None) << "a dragged tile blocks nothing";
  tile->CheckAndDoMove({3, 0});
  // Looked up before another frame runs, since both transactions must already exist when
  // CheckAndDoMove returns.
  const ActorTransaction* move = map().mapTransactions()->FindActorTransactionByActor(tile, true);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->moveInfo.moveType, MoveType::Teleport);
  EXPECT_FLOAT_EQ(move->moveInfo.duration, 0.25f);
  ASSERT_NE(map().mapTransactions()->FindActorTransactionByActor(player(), true), nullptr);
  tile->OnEndUserMoved();
  player()->OnEndUserMoved();
  ASSERT_TRUE(MovesEnd());
  EXPECT_EQ(NodeOf(*tile), engine::Vector2Int(3, 0));
  EXPECT_EQ(node(), engine::Vector2Int(3, 0));
  EXPECT_EQ(tile->mapModifier()->walkFlags(), NodeWalkFlags::Player | NodeWalkFlags::Pushable);
}

TEST_F(DraggableTest, AReleaseTheMapRefusesMovesNeitherTheTileNorTheCharacterOnIt) {
  DraggableActor* tile = Tile({1, 0});
  Frame();
  players().SetPlayerPosition({{1, 0}, WorldSide::Paper}, 0);
  ASSERT_TRUE(MovesEnd());
  Frame();
  ASSERT_EQ(tile->topGameActor(), player());
  // A move of the tile that is not issued yet: the release move is refused.
  ASSERT_NE(tile->MoveToPosition({2, 0}), nullptr);
  engine::LogCapture log;
  tile->CheckAndDoMove({3, 0});
  EXPECT_TRUE(log.Contains("An actor may have only one transaction active at the same time, ignoring...",
                           engine::LogLevel::Warning));
  EXPECT_FALSE(log.Contains("dragged to node"));
  EXPECT_EQ(map().mapTransactions()->FindActorTransactionByActor(player(), true), nullptr)
      << "the character is not carried to where the tile is not going";
  ASSERT_TRUE(MovesEnd());
  // The earlier move still runs to its end, so the tile stops at x = 2 rather than 3 and the
  // character stays behind at x = 1.
  EXPECT_EQ(NodeOf(*tile), engine::Vector2Int(2, 0));
  EXPECT_EQ(node(), engine::Vector2Int(1, 0));
}

TEST_F(DraggableTest, ATileReleasedOffTheGridGetsItsWalkFlagsBack) {
  DraggableActor* tile = Tile({1, 1});
  Frame();
  // Read before the drag starts, because OnStartUserMoved sets the modifier's own flags to None.
  const NodeWalkFlags saved = tile->savedNodeWalkFlags();
  EXPECT_EQ(saved, NodeWalkFlags::Player | NodeWalkFlags::Pushable);
  tile->OnStartUserMoved();
  tile->CheckAndDoMove({30, 30});
  ASSERT_TRUE(MovesEnd());
  MapNode* none = nullptr;
  ASSERT_FALSE(map().mapGraph()->HasNode(NodeOf(*tile), none)) << "the release ended off the grid";
  // Unlike in the carrying test, the drag ends after the move has finished, so the flags must come
  // back with no map node under the tile.
  tile->OnEndUserMoved();
  EXPECT_EQ(tile->mapModifier()->walkFlags(), saved);
  // Back on the paper, its cell takes walkers again.
  tile->TeleportToPosition({1, 1}, 0);
  ASSERT_TRUE(MovesEnd());
  Frame();
  EXPECT_TRUE(Node({1, 1}).IsMaskWalkable(NodeWalkFlags::Player));
}

TEST_F(DraggableTest, AReleasedRippleGrowsToFullSizeAndGoesAtTheEndOfItsLife) {
  engine::GameObject* o = engine::GameObject::Create("Ripple");
  o->SetActive(false);
  o->AddComponent<MapTransform>()->SetUseVisualPosition(true);
  auto* ripple = o->AddComponent<DraggableRipple>();
  engine::GameObject* visuals = engine::GameObject::Create("Visuals");
  visuals->transform().SetParent(&o->transform());
  TestAccess::visuals(*ripple) = engine::Ref<engine::GameObject>(visuals);
  // At 0.05 s a frame this life falls between the third frame (0.15 s) and the fourth (0.2 s), so
  // the checks below can tell the two apart.
  ripple->lifetime = 0.175f;
  ripple->scale = engine::Vector3(0.5f, 0.5f, 1);
  ripple->velocity = 2;
  ripple->direction = 0;
  o->SetActive(true);
  // The reference reads as null once the object is destroyed; the raw ripple and visuals pointers
  // must not be used after that.
  engine::Ref<engine::GameObject> alive(o);
  Frame();
  // After one frame the scale has covered 0.05 / 0.175 of the way from 0.5 to 1, about 0.643.
  EXPECT_NEAR(visuals->transform().localScale.x, 0.5f + 0.5f * 0.05f / 0.175f, 1e-4f) << "grown by its age";
  // Heading 0 points along +x, and a velocity of 2 over 0.05 s gives 0.1.
  EXPECT_NEAR(ripple->mapTransform()->visualNodePosition().x, 0.1f, 1e-4f) << "it travels on its heading";
  Frame();
  Frame();
  EXPECT_TRUE(alive.Get()) << "0.15 s old";
  Frame();
  EXPECT_FALSE(alive.Get()) << "removed in the frame its life ran out";
}

}  // namespace
