// The paper handles' highlighters: one per handle on a child object, ranked as fold handles (an
// immovable handle drops back), the begin-drag accepted only through the highlighter's highlight
// and selection, fold state reported, showing and blocking, and a linked highlighter following.
#include <gtest/gtest.h>

#include <cmath>

#include "../../support/manager_host_fixture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/pointer_event_data.h"
#include "game/host/global_managers.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_hooks.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/paper/ui_paper_handle_highlighter.h"
#include "paper_test_support.h"

using engine::Vector2;
using paper_test::MakeSquare;

namespace {

// Lets a test name the selected handle by setting a field, with no input behind it. The null
// camera means there is no view to turn a cursor into a world point.
class SelectHooks : public PaperHooks {
 public:
  PaperHandle* selected = nullptr;
  PaperHandle* selectedPaperHandle() override { return selected; }
  engine::Camera* playerCamera() override { return nullptr; }
};

class PaperHandleHighlighterTest : public ManagerHostTest {
 protected:
  // The hooks go in before the driver and the managers start, so whatever asks for them from then
  // on gets this fixture's. Install hands back the previous hooks, kept for TearDown.
  void SetUp() override {
    ManagerHostTest::SetUp();
    m_Previous = PaperHooks::Install(&hooks);
    WriteManagers();
    StartDriver();
    GlobalManagers::CreateInstance();
    paper = GlobalManagers::paperManager();
    ASSERT_TRUE(paper);
  }
  // The base tears down first, while the hooks are still installed. The previous ones must be back
  // before the fixture is destroyed, or the installed pointer would outlive the member it points
  // to.
  void TearDown() override {
    ManagerHostTest::TearDown();
    PaperHooks::Install(m_Previous);
  }
  // Adds the handle UI to the sheet's object and runs one frame, after which the tests read the
  // handles. The component belongs to that object, so the pointer is good only as long as the
  // sheet is.
  PaperSheetUI* WithHandles(PaperSheet* sheet) {
    auto* ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
    Frame();
    return ui;
  }

  SelectHooks hooks;
  PaperManager* paper = nullptr;

 private:
  PaperHooks* m_Previous = nullptr;
};

TEST_F(PaperHandleHighlighterTest, EveryHandleHasItsOwnFoldHighlighter) {
  PaperSheet* sheet = MakeSquare({0, 0});
  PaperSheetUI* ui = WithHandles(sheet);
  // One bound serves both kinds: a closed outline has as many edges as corners.
  for (int i = 0; i < ui->cornerCount(); ++i) {
    SCOPED_TRACE(i);
    PaperHandle* handles[] = {ui->GetHandleCornerByIndex(i), ui->GetHandleEdgeByIndex(i)};
    for (PaperHandle* handle : handles) {
      UIPaperHandleHighlighter* h = handle->highlighter();
      ASSERT_TRUE(h);
      EXPECT_EQ(h->transform().parent(), &handle->transform());
      EXPECT_EQ(h->gameObject()->Name(), handle->gameObject()->Name() + "_UIHighlighter");
      EXPECT_TRUE(h->isFold());
      EXPECT_EQ(h->foldHandle(), handle);
      EXPECT_EQ(h->paperHandle(), handle);
      EXPECT_EQ(h->sheetUI(), ui);
      EXPECT_FALSE(h->isIgnoredByJoystickCursor());
    }
    // Slot 0 holds the corner and slot 1 the edge, so each cast names the matching highlighter
    // type, whose own accessor must lead back to the same handle.
    EXPECT_EQ(dynamic_cast<UIPaperHandleCornerHighlighter*>(handles[0]->highlighter())->paperHandleCorner(), handles[0]);
    EXPECT_EQ(dynamic_cast<UIPaperHandleEdgeHighlighter*>(handles[1]->highlighter())->paperHandleEdge(), handles[1]);
  }
  // Making the handles again reuses the highlighters.
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  UIPaperHandleHighlighter* before = corner->highlighter();
  // Counted before the second Setup: a duplicate highlighter would show up as an extra child even
  // if the handle still pointed to the first.
  const size_t children = corner->transform().childCount();
  corner->Setup(ui, 0);
  EXPECT_EQ(corner->highlighter(), before);
  EXPECT_EQ(corner->transform().childCount(), children);
}

TEST_F(PaperHandleHighlighterTest, AnImmovableHandleRanksAHundredBelowAMovableOne) {
  PaperSheet* sheet = MakeSquare({0, 0});
  PaperSheetUI* ui = WithHandles(sheet);
  UIPaperHandleHighlighter* movable = ui->GetHandleCornerByIndex(0)->highlighter();
  PaperHandle* lockedHandle = ui->GetHandleCornerByIndex(1);
  UIPaperHandleHighlighter* locked = lockedHandle->highlighter();
  lockedHandle->Lock(PaperLocksFlags::Tutorial);
  ASSERT_FALSE(lockedHandle->isMovable());
  // The same closeness for both: each measured at its own position.
  movable->SetCursorDistance(movable->position() + Vector2(0.25f, 0));
  locked->SetCursorDistance(locked->position() + Vector2(0.25f, 0));
  // The closeness counts in whole hundredths, rounded down: 0.756 would give 75. Both cursors are
  // equally far off, so the movable one's base also serves the locked one, which ends at 75 +
  // bonus - 100.
  const int base = static_cast<int>(std::floor(movable->cursorDistance() * 100));
  EXPECT_EQ(movable->priority(), base + paper->handleHighlightPriority());
  EXPECT_EQ(locked->priority(), base + paper->handleHighlightPriority() - 100);
  EXPECT_GT(movable->priority(), locked->priority());
  // A cursor out of reach leaves only the bonus.
  movable->SetCursorDistance(movable->position() + Vector2(5, 0));
  EXPECT_EQ(movable->priority(), paper->handleHighlightPriority());
}

TEST_F(PaperHandleHighlighterTest, ABeginDragNeedsTheHighlighterHighlightedAndSelectable) {
  PaperSheet* sheet = MakeSquare({0, 0});
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  UIPaperHandleHighlighter* h = corner->highlighter();
  // With the selection already granted, the refusal below can come only from the missing
  // highlight.
  hooks.selected = corner;
  // Selected by the input, but its highlighter is not the highlighted one: refused.
  h->Dehighlight();
  engine::PointerEventData refused;
  // Set beforehand so that the refusal is seen to clear it; an empty field would pass the check
  // without proving anything.
  refused.pointerDrag = corner->gameObject();
  corner->OnBeginDrag(refused);
  EXPECT_FALSE(refused.pointerDrag);
  EXPECT_FALSE(corner->isHolding());
  EXPECT_FALSE(h->selected());
  // Highlighted: the drag is taken and the highlighter selected.
  h->Highlight();
  engine::PointerEventData e;
  corner->OnBeginDrag(e);
  EXPECT_TRUE(corner->isHolding());
  EXPECT_TRUE(h->selected());
  // A cancelled drag lets go and deselects.
  corner->CancelDrag(&e);
  EXPECT_FALSE(corner->isHolding());
  EXPECT_FALSE(h->selected());
}

TEST_F(PaperHandleHighlighterTest, ShowStoresItsStateAndTheRefreshShowsTheHandle) {
  PaperSheet* sheet = MakeSquare({0, 0});
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  UIPaperHandleHighlighter* h = corner->highlighter();
  ui->SetDirty();
  // The handle is marked before UpdateHandle, so that the refresh has a change to pass on to the
  // highlighter.
  corner->SetHighlightDirty();
  corner->UpdateHandle();
  EXPECT_EQ(h->isShowing(), corner->isVisible());
  EXPECT_FALSE(h->isBlocked());
  // Measured at the handle's world position moved by its collider's offset.
  const engine::Vector3 at = corner->transform().position();
  // The collider's offset is in the handle's own space, so it turns with the handle before it is
  // added: under a quarter turn (0, 1) becomes (-1, 0).
  const engine::Vector3 turned = corner->transform().rotation() * engine::Vector3(corner->collider()->offset.x, corner->collider()->offset.y, 0);
  const Vector2 o(turned.x, turned.y);
  EXPECT_FLOAT_EQ(h->position().x, at.x + o.x);
  EXPECT_FLOAT_EQ(h->position().y, at.y + o.y);
  // An actor's lock shows the handle blocked.
  corner->Lock(PaperLocksFlags::Actor);
  // Marked again, since the earlier update has already dealt with the first mark.
  corner->SetHighlightDirty();
  corner->UpdateHandle();
  EXPECT_TRUE(h->isBlocked());
  // Called directly, with no refresh between, so the getters tell what Show itself stored. Hiding
  // drops the blocked state although the actor's lock is still on, while the highlighted flag is
  // kept.
  h->Show(false, true, true);
  EXPECT_FALSE(h->isShowing());
  EXPECT_FALSE(h->isBlocked());
  EXPECT_TRUE(h->isShownHighlighted());
}

TEST_F(PaperHandleHighlighterTest, ALinkedHighlighterFollowsTheHighlight) {
  PaperSheet* a = MakeSquare({0, 0});
  PaperSheet* b = MakeSquare({40, 0});
  UIPaperHandleHighlighter* ha = WithHandles(a)->GetHandleCornerByIndex(0)->highlighter();
  UIPaperHandleHighlighter* hb = WithHandles(b)->GetHandleCornerByIndex(0)->highlighter();
  // Both start unhighlighted, so the soft highlight seen later can come only from the link.
  ha->Dehighlight();
  hb->Dehighlight();
  ha->LinkHighlight(hb);
  EXPECT_EQ(ha->linkedHighlight(), hb);
  ha->Highlight();
  // The follower gets the soft highlight alone; its full highlight stays off, so the two states
  // have to be tested apart.
  EXPECT_TRUE(hb->softHighlighted());
  EXPECT_FALSE(hb->highlighted());
  ha->Dehighlight();
  EXPECT_FALSE(hb->softHighlighted());
}

}  // namespace
