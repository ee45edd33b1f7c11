// The domino links: tiles made in code solved by the controller (a row with gaps, blanks, diagonal
// neighbours, doubled positions, the unlinking rule), printed tiles on the actor tests' square level
// that a fold brings next to each other (and a held fold parts), and a tile the player drags.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/actors/static_actor.h"
#include "game/fading/ui_fading_highlighter.h"
#include "game/map/map_modifier.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/puzzles/domino_controller.h"
#include "game/puzzles/domino_tiles.h"
#include "tests/game/actors/actor_test_bed.h"
#include "tests/support/test_access.h"

using engine::Vector2Int;

namespace {

struct FakeTile : IDominoTile {
  FakeTile(int n, Vector2Int p) : number(n), position(p) {}
  bool dominoEnabled() const override { return enabled; }
  int tileNumber() const override { return number; }
  GameActor* GetDominoActor() override { return nullptr; }
  Vector2Int GetDominoPosition() const override { return position; }
  bool CanBeLinked() const override { return linkable; }
  bool CanBeUnlinked() const override { return unlinkable; }
  void OnActivateDomino() override {
    active = true;
    ++switches;
  }
  void OnDeactivateDomino() override {
    active = false;
    ++switches;
  }
  int number;
  Vector2Int position;
  bool enabled = true, linkable = true, unlinkable = true, active = false;
  int switches = 0;
};

struct Placed {
  int number;
  Vector2Int at;
};

}  // namespace

TEST(DominoController, LinksAlongARowWithGapsAndBlanks) {
  struct Case {
    const char* name;
    std::vector<Placed> tiles;
    std::vector<bool> active;
  };
  const Case cases[] = {
      {"two 3s side by side", {{3, {0, 0}}, {3, {1, 0}}}, {true, true}},
      {"a 3 and a 4", {{3, {0, 0}}, {4, {1, 0}}}, {false, false}},
      {"a gap between two 3s", {{3, {0, 0}}, {3, {2, 0}}}, {false, false}},
      {"diagonal 2s never link", {{2, {0, 0}}, {2, {1, 1}}}, {false, false}},
      {"a column links too", {{5, {0, 0}}, {5, {0, -1}}, {5, {0, -3}}}, {true, true, false}},
      {"a blank beside a linked pair joins it", {{2, {0, 0}}, {2, {1, 0}}, {0, {2, 0}}}, {true, true, true}},
      {"a chain of three blanks touching a linked pair",
       {{2, {0, 0}}, {2, {1, 0}}, {0, {2, 0}}, {0, {3, 0}}, {0, {4, 0}}, {0, {6, 0}}},
       {true, true, true, true, true, false}},
      {"blanks touching only an unlinked tile stay dark",
       {{2, {0, 0}}, {0, {1, 0}}, {0, {2, 0}}},
       {false, false, false}},
      {"only the first tile at a position takes part", {{3, {0, 0}}, {3, {1, 0}}, {3, {1, 0}}}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DominoController controller;
    std::vector<std::unique_ptr<FakeTile>> tiles;
    for (const Placed& p : c.tiles) {
      tiles.push_back(std::make_unique<FakeTile>(p.number, p.at));
      controller.Register(tiles.back().get());
    }
    // Registering switches nothing until the next update.
    for (const auto& t : tiles) EXPECT_FALSE(t->active);
    controller.UpdateDominoStates();
    for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->active, c.active[i]) << "tile " << i;
    // Solving again with nothing changed switches nothing.
    std::vector<int> switches;
    for (const auto& t : tiles) switches.push_back(t->switches);
    controller.UpdateDominoStates();
    for (size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->switches, switches[i]);
    for (const auto& t : tiles) controller.Unregister(t.get());
    for (const auto& t : tiles) EXPECT_FALSE(t->active);
  }
}

TEST(DominoController, UnregisteringAndUnlinkingRules) {
  DominoController controller;
  FakeTile a(3, {0, 0}), b(3, {1, 0}), c(3, {1, 1});
  controller.Register(&a);
  controller.Register(&b);
  controller.UpdateDominoStates();
  ASSERT_TRUE(a.active && b.active);
  // b cannot leave on its own account, and a depends on b alone: a cannot be unlinked.
  b.unlinkable = false;
  EXPECT_FALSE(controller.CanBeUnlinked(&a));
  // With a second partner for b, a may go.
  controller.Register(&c);
  controller.UpdateDominoStates();
  EXPECT_TRUE(controller.CanBeUnlinked(&a));
  // Unregistering an active tile switches it off at once and solves the rest.
  controller.Unregister(&c);
  EXPECT_FALSE(c.active);
  EXPECT_TRUE(a.active && b.active);
  controller.Unregister(&b);
  EXPECT_FALSE(a.active);
  EXPECT_FALSE(b.active);
  // An unknown tile is ignored.
  controller.Unregister(&c);
  EXPECT_EQ(controller.tileCount(), 1u);
  controller.Unregister(&a);
}

class DominoTileTest : public ActorTestBed {
 protected:
  DominoStaticTileActor* Tile(int number, Vector2Int at, WorldSide side) {
    engine::GameObject* o = NewActorObject("Domino", at, side, 0);
    DominoStaticTileActor* tile = o->AddComponent<DominoStaticTileActor>();
    tile->m_TileNumber = number;
    tile->SetGUIDString("Domino " + std::to_string(number));
    MapModifier* m = o->AddComponent<MapModifier>();
    m->SetModifierType(NodeModifierType::Ignore);
    o->SetActive(true);
    return tile;
  }
};

// Through the shipped game's map manager: the link forms in the map's start-late step after the
// fold that lays the back tile next to the front one, and breaks when the paper unfolds.
TEST_F(DominoTileTest, AFoldBringsABackTileNextToAFrontTile) {
  // The corner folded by (-6, -6) lays back cell (3, 4) onto (-1, 0), across x + y = 4.
  DominoStaticTileActor* front = Tile(3, {-2, 0}, WorldSide::Front);
  DominoStaticTileActor* back = Tile(3, {3, 4}, WorldSide::Back);
  DominoStaticTileActor* other = Tile(4, {-3, 0}, WorldSide::Front);
  map().SetAllMapDirty();
  Frame();
  EXPECT_FALSE(front->dominoActive());
  EXPECT_FALSE(back->dominoActive());
  Fold({0}, {-6, -6});
  EXPECT_EQ(back->GetDominoPosition(), Vector2Int(-1, 0));
  EXPECT_TRUE(front->dominoActive());
  EXPECT_TRUE(back->dominoActive());
  EXPECT_FALSE(other->dominoActive());
  EXPECT_EQ(front->mapModifier()->modifierType(), NodeModifierType::Combine);
  Fold({0}, {0, 0});
  EXPECT_FALSE(front->dominoActive());
  EXPECT_FALSE(back->dominoActive());
  EXPECT_EQ(front->mapModifier()->modifierType(), NodeModifierType::Ignore);
}

// Holding the handle of the fold that carries a back tile drops the links through it at the next
// map rebuild (the held fold no longer lays the tile by its partner); they form again once the
// fold is put down.
TEST_F(DominoTileTest, HoldingTheFoldOfABackTileDropsItsLinksUntilTheFoldIsPutDown) {
  DominoStaticTileActor* front = Tile(3, {-2, 0}, WorldSide::Front);
  DominoStaticTileActor* back = Tile(3, {3, 4}, WorldSide::Back);
  PaperSheetUI* ui = Handles();
  Fold({0}, {-6, -6});
  ASSERT_TRUE(back->dominoActive());
  PaperHandle* handle = ui->GetHandleByGameplayFoldIndex(0);
  ASSERT_NE(handle, nullptr);
  handle->Grab(handle->transform().position());
  ASSERT_TRUE(handle->isHolding());
  map().SetAllMapDirty();
  Frame();
  EXPECT_FALSE(back->dominoActive());
  EXPECT_FALSE(front->dominoActive());
  handle->Release();
  Fold({0}, {-6, -6});
  EXPECT_FALSE(back->beingMovedByHandle());
  EXPECT_TRUE(back->dominoActive());
  EXPECT_TRUE(front->dominoActive());
}

// A tile the player drags: it links with a printed tile beside it, not while it is dragged (the
// links through it drop at a rebuild during the drag and form again where it is put down), and it
// cannot be grabbed while its partner depends on it alone.
TEST_F(DominoTileTest, ADraggedTileLinksWhereItIsPutDownAndIsHeldByItsPartner) {
  engine::GameObject* o = NewActorObject("Dragged Domino", {-3, 0}, WorldSide::Paper, 0);
  MapModifier* m = o->AddComponent<MapModifier>();
  m->SetWalkFlags(NodeWalkFlags::Player);
  auto* dragged = o->AddComponent<DraggableDominoTileActor>();
  dragged->m_TileNumber = 2;
  dragged->SetGUIDString("Dragged Domino");
  TestAccess::canMoveHorizontally(*dragged) = true;
  engine::GameObject* h = engine::GameObject::Create("Highlight");
  h->transform().SetParent(&o->transform());
  UIHighlighter* highlighter = h->AddComponent<UIFadingHighlighter>();
  TestAccess::highlighter(*dragged) = engine::Ref<UIHighlighter>(highlighter);
  o->SetActive(true);
  DominoStaticTileActor* printed = Tile(2, {-2, 0}, WorldSide::Front);
  map().SetAllMapDirty();
  Frame();
  EXPECT_TRUE(dragged->dominoActive());
  EXPECT_TRUE(printed->dominoActive());
  EXPECT_EQ(dragged->mapModifier()->modifierType(), NodeModifierType::Combine);

  highlighter->Highlight();
  ASSERT_TRUE(highlighter->highlighted());
  EXPECT_TRUE(dragged->CanBeGrabbed());
  // Something on the printed tile's cell: the printed tile may not lose its link, and the dragged
  // one is all it hangs on.
  auto* rider = Box<StaticActor>("Rider", {-2, 0}, WorldSide::Paper);
  map().SetAllMapDirty();
  Frame();
  highlighter->Highlight();  // the cursor is elsewhere: each frame takes the highlight off
  ASSERT_TRUE(highlighter->highlighted());
  EXPECT_FALSE(dragged->CanBeGrabbed()) << "the printed tile depends on it alone";
  engine::Destroy(rider->gameObject());
  map().SetAllMapDirty();
  Frame();
  highlighter->Highlight();
  ASSERT_TRUE(dragged->CanBeGrabbed());

  dragged->GrabPlatform();
  TestAccess::DragStarted(*dragged);
  ASSERT_TRUE(dragged->IsDragging());
  map().SetAllMapDirty();
  Frame();
  EXPECT_FALSE(dragged->dominoActive());
  EXPECT_FALSE(printed->dominoActive());
  EXPECT_EQ(dragged->mapModifier()->modifierType(), NodeModifierType::Ignore);
  // Put down where it was.
  TestAccess::DragEnded(*dragged);
  for (int i = 0; i < 60 && map().hasTransactions(); ++i) Frame();
  map().SetAllMapDirty();
  Frame();
  EXPECT_EQ(dragged->mapTransform()->mapPosition().nodePosition, Vector2Int(-3, 0));
  EXPECT_TRUE(dragged->dominoActive());
  EXPECT_TRUE(printed->dominoActive());

  // Its partner gone, the link goes.
  engine::Destroy(printed->gameObject());
  map().SetAllMapDirty();
  Frame();
  EXPECT_FALSE(dragged->dominoActive());
}
