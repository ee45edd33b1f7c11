// The sheet's companions: the handle set (one handle per point and edge, named children on the UI
// layer, lookups, tutorial blocks, dirty refresh), linked sheets (committed and drawn offsets
// copied, turned and mirrored; drags, folds and locks shared; the transform between them; a copy
// that fails leaves nothing ignored), the sheet controller (section flags, save record) and the
// handles' highlighters (ranking, drags through the highlight, showing, linked highlights).
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../support/manager_host_fixture.h"
#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/physics2d/collider_2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/transform.h"
#include "engine/ui/pointer_event_data.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/linked_paper_sections.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_handle_events.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/paper/ui_paper_handle_highlighter.h"
#include "paper_test_support.h"
#include "tests/support/expect_near.h"
#include "tests/support/test_paper_links.h"

using engine::Vector2;
using engine::Vector2Int;
using paper_test::MakeL;
using paper_test::MakeSquare;

namespace {

// Vectors are compared as text in these tests, so a failed EXPECT_EQ shows both coordinate pairs
// instead of raw bytes.
std::string Text(Vector2 v) { return engine::Format("({0}, {1})", v.x, v.y); }
// Committed offsets are whole cells, so they have their own overload and compare against plain
// strings such as "(-3, 3)".
std::string Text(Vector2Int v) { return engine::Format("({0}, {1})", v.x, v.y); }

// Fixture for tests that need the global managers, which PaperTest does not start. Its Commit and
// Frame are not the helpers of paper_test: only MakeL and MakeSquare are imported from there, so a
// call to Commit here also tells the paper manager.
class SheetComponentsTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    WriteManagers();
    StartDriver();
    dt = 1.0f / 60;
    GlobalManagers::CreateInstance();
    // Read after CreateInstance, since the tests use the pointer without checking it. A fatal
    // failure in SetUp makes gtest skip the test body, so no test runs with a null manager.
    paper = GlobalManagers::paperManager();
    ASSERT_TRUE(paper);
    hooks.Bind();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the hooks come off while the host they were bound
    // under is still up.
    hooks.Unbind();
    ManagerHostTest::TearDown();
  }
  PaperSheetUI* WithHandles(PaperSheet* sheet) {
    auto* ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
    // One frame passes before the set is handed back, so callers can ask for handles and add links
    // at once.
    Frame();
    return ui;
  }
  // Links a to b (a's point i matches b's point i + offset, or -i - offset when flipped).
  static LinkedPaperSections* Link(PaperSheet* a, PaperSheet* b, int offset, bool flip) {
    // An existing component is reused, so a second call for the same sheet appends a link to its
    // list. A link runs one way, from a to b. Tying both ways takes a second call with the offset
    // that undoes the first: on four points, 3 one way and 1 back, as 3 + 1 wraps to 0. b may be
    // null, which the test of a missing sheet relies on.
    auto* links = a->gameObject()->GetComponent<LinkedPaperSections>();
    if (!links) links = a->gameObject()->AddComponent<LinkedPaperSections>();
    links->AddLink(b, offset, flip);
    return links;
  }
  // What a release commits: the gameplay offset, then the paper manager's notice.
  void Commit(PaperSheet* sheet, int point, Vector2Int offset) {
    // The offset is stored before the notice goes out, because those who answer the notice read it
    // from the point. paper_test::Commit solves the sheet's folds directly instead and notifies
    // nobody, so linked sheets would not follow it.
    sheet->GetPointAt(point)->SetGameplayPositionOffset(offset);
    paper->NotifyChangePaperPoint(sheet, point);
  }
  void Grab(PaperHandle* handle) {
    // The handle is made the selected one before it is grabbed. Its position is in the sheet's own
    // space while Grab takes world coordinates, hence the transform: corner (5, 5) of a sheet
    // standing at (30, 0) is grabbed at (35, 5).
    hooks.selected = handle;
    const Vector2 at = handle->handlePosition();
    const engine::Vector3 world = handle->paperSheet()->transform().TransformPoint(engine::Vector3(at.x, at.y, 0));
    handle->Grab({world.x, world.y});
  }

  // Tests write its selected handle themselves before a grab, a drag or a refresh that depends on
  // the selection. gtest builds a new fixture for each test, so a selection left behind does not
  // reach the next one.
  TestPaperLinks hooks;
  // Borrowed from GlobalManagers and null until SetUp has run.
  PaperManager* paper = nullptr;
};

// ---- Handle set ---------------------------------------------------------------------------------

TEST_F(SheetComponentsTest, TheHandleSetMakesOneCornerAndOneEdgeHandlePerPoint) {
  // The sheet is made through a function pointer, which drops default arguments. The position must
  // therefore be passed, and only makers that take one fit here.
  struct Case {
    const char* name;
    PaperSheet* (*make)(Vector2);
    int points;
  };
  const Case cases[] = {{"square", MakeSquare, 4}, {"L", MakeL, 6}};
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sheets stay in the world for the whole loop, so each gets its own place: the square at
    // x = 40, the L at x = 80, well clear of each other.
    PaperSheet* sheet = c.make({x += 40, 0});
    PaperSheetUI* ui = WithHandles(sheet);
    ASSERT_EQ(ui->cornerCount(), c.points);
    ASSERT_EQ(ui->edgeCount(), c.points);
    EXPECT_EQ(sheet->gameObject()->layer, engine::LayerMask::NameToLayer("Paper"));
    for (int i = 0; i < c.points; ++i) {
      PaperHandleCorner* corner = ui->GetHandleCornerByIndex(i);
      PaperHandleEdge* edge = ui->GetHandleEdgeByIndex(i);
      ASSERT_TRUE(corner && edge);
      EXPECT_EQ(corner->gameObject()->Name(), engine::Format("CornerHandle_{0}", i));
      EXPECT_EQ(edge->gameObject()->Name(), engine::Format("EdgeHandle_{0}", i));
      EXPECT_EQ(corner->gameObject()->layer, engine::LayerMask::NameToLayer("UI"));
      EXPECT_EQ(corner->transform().parent(), &ui->transform());
      // A corner sits on its point; an edge on the middle of its edge.
      const Vector2 p(sheet->GetPointAt(i)->startPosition()), q(sheet->GetPointAt(i + 1)->startPosition());
      EXPECT_EQ(Text(corner->handlePosition()), Text(p));
      // GetPointAt wraps, so the last edge closes the outline: on the square, edge 3 runs from (5,
      // -5) to point 0 at (5, 5) and its handle sits at (5, 0).
      EXPECT_EQ(Text(edge->handlePosition()), Text((p + q) * 0.5f));
      EXPECT_TRUE(dynamic_cast<engine::CircleCollider2D*>(corner->collider()));
      EXPECT_TRUE(dynamic_cast<engine::CapsuleCollider2D*>(edge->collider()));
      EXPECT_EQ(ui->GetHandleCorner(i), corner);
      EXPECT_EQ(ui->GetHandleEdge(i), edge);
      // The first index is wrapped by hand, so the square's closing edge is asked for as the pair
      // (0, 3).
      EXPECT_EQ(ui->GetHandleEdge((i + 1) % c.points, i), edge);  // either order of its endpoints
    }
    // The selected handle's collider takes its size from the handle size.
    PaperHandleCorner* corner = ui->GetHandleCornerByIndex(1);
    // Selection and dirty mark are both in place before UpdateHandles, the refresh whose result is
    // measured below.
    hooks.selected = corner;
    ui->SetDirty();
    paper->UpdateHandles();
    EXPECT_FLOAT_EQ(dynamic_cast<engine::CircleCollider2D*>(corner->collider())->radius,
                    paper->GetPaperHandleSize() * 1.5f);
    // Cleared before the next round, whose frame would otherwise run with a corner of the previous
    // sheet still selected.
    hooks.selected = nullptr;
    // Making sure again with the counts unchanged makes nothing.
    const size_t children = ui->transform().childCount();
    ui->VerifyComponents();
    EXPECT_EQ(ui->transform().childCount(), children);
  }
}

// A fold index counts the solved gameplay folds, not the points. With point 2 as the one folded
// point, fold 0 leads to corner 2, while the lookup by point takes 2 itself.
TEST_F(SheetComponentsTest, TheHandleSetAnswersByGameplayFoldAndTellsWhenAllIsUnfolded) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  EXPECT_TRUE(ui->IsCompletlyUnfolded());
  // With nothing folded even index 0 is past the end. Both calls must give null and not reach into
  // an empty list.
  EXPECT_EQ(ui->GetHandleByGameplayFoldIndex(-1), nullptr);
  EXPECT_EQ(ui->GetHandleByGameplayFoldIndex(0), nullptr);
  // Point 2 is (-5, -5), whose bisector runs along (1, 1). The offset (3, 3) lies on it, so this
  // is a corner fold and the lookups below must give the corner handle and not one of the edges
  // beside it.
  sheet->GetPointAt(2)->SetVisualPositionOffset({3, 3});
  Commit(sheet, 2, {3, 3});
  // The offsets were written to the point and not dragged in by a handle, so the handles are
  // brought in line with the sheet before they are asked.
  ui->RestoreStates();
  EXPECT_FALSE(ui->IsCompletlyUnfolded());
  EXPECT_EQ(ui->GetHandleByGameplayFoldIndex(0), ui->GetHandleCornerByIndex(2));
  EXPECT_EQ(ui->GetFoldedHandleByPointIndex(2), ui->GetHandleCornerByIndex(2));
  // The fold count is the first index past the end, so this checks the upper bound as -1 checked
  // the lower.
  EXPECT_EQ(ui->GetHandleByGameplayFoldIndex(int(sheet->collisions()->gameplayCollisionFolds->size())), nullptr);
}

// Two separate means of blocking are covered: a bit mask kept by the set, which shows on a handle
// as isGrabBlocked, and lock flags kept by each handle, which show as isLocked.
TEST_F(SheetComponentsTest, TutorialBlocksByMaskAndByAxis) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  // Corners and edges have masks of their own. An index picks its bit modulo 32, so 33 lands on
  // bit 1, and the indexes that can be told apart and read back are 0 to 30.
  ui->SetLockFlagCornerHandle(1, true);
  ui->SetLockFlagEdgeHandle(33, true);  // index 33 shares bit 1
  ui->SetLockFlagCornerHandle(31, true);
  EXPECT_TRUE(ui->IsCornerBlocked(1));
  EXPECT_FALSE(ui->IsCornerBlocked(0));
  EXPECT_TRUE(ui->IsEdgeBlocked(1));
  EXPECT_FALSE(ui->IsCornerBlocked(31));  // the sign bit never reads as set
  EXPECT_TRUE(ui->GetHandleCornerByIndex(1)->isGrabBlocked());
  EXPECT_FALSE(ui->GetHandleCornerByIndex(0)->isGrabBlocked());
  // Clearing must take away the bit that was set, so corner 1 is free again without touching the
  // edges' mask.
  ui->SetLockFlagCornerHandle(1, false);
  EXPECT_FALSE(ui->IsCornerBlocked(1));

  // Edges 0 and 2 (top and bottom) fold up or down; edges 1 and 3 fold sideways.
  ui->BlockAxisEdgeHandles(PaperLocksFlags::Tutorial, true);
  // The square's outline starts at (5, 5) and goes to (-5, 5), so even edges are level and odd
  // ones upright. Passing true locks the level ones, which gives the i % 2 == 0 pattern.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ui->GetHandleEdgeByIndex(i)->isTutorialLocked(), i % 2 == 0) << "edge " << i;
  // The edges are freed first, so the loop below can show that blocking the corners leaves the
  // edges alone.
  ui->UnlockEdgeHandles(PaperLocksFlags::Tutorial);
  ui->BlockCornerHandles(PaperLocksFlags::Tutorial);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(ui->GetHandleEdgeByIndex(i)->isLocked());
    EXPECT_TRUE(ui->GetHandleCornerByIndex(i)->isLocked());
  }
  ui->UnlockCornerHandles(PaperLocksFlags::Tutorial);
  EXPECT_FALSE(ui->GetHandleCornerByIndex(0)->isLocked());
  // Corner 0 has neither a mask bit nor a lock at this point, so its grab can be blocked only
  // through the set as a whole.
  ui->SetBlockHandles(true);
  EXPECT_TRUE(ui->isBlocked());
  EXPECT_TRUE(ui->GetHandleCornerByIndex(0)->isGrabBlocked());
}

// ---- Linked sheets ------------------------------------------------------------------------------

TEST_F(SheetComponentsTest, ALinkedSheetTakesTheTurnedCommittedOffsetOnceAndTheDrawnOneUnrounded) {
  PaperSheet* a = MakeSquare();
  PaperSheet* b = MakeSquare({30, 0});
  PaperSheetUI* uiB = WithHandles(b);
  WithHandles(a);
  // The two offsets undo each other: point 0 of a matches point 3 of b, and 3 + 1 wraps back to
  // point 0. With links both ways, a copy could travel back to where it came from.
  Link(a, b, 3, false);
  Link(b, a, 1, false);  // linked both ways
  Frame();
  int changesOfA = 0;
  // Counts the notices for a alone. If b's notice were copied back, a would be reported a second
  // time and the count would pass 1.
  paper->onPaperChange.Add([&](PaperSheet* s, int) { changesOfA += s == a; });
  // Point 0 (internal angle -3/4 pi) matches b's point 3 (3/4 pi).
  Commit(a, 0, {-3, -3});
  // The turn is the difference of the two internal angles: 3/4 pi less -3/4 pi is 3/2 pi, the same
  // as a quarter turn clockwise. That takes (x, y) to (y, -x), so (-3, -3) becomes (-3, 3).
  EXPECT_EQ(Text(b->GetPointAt(3)->gameplayPositionOffset()), "(-3, 3)");
  EXPECT_EQ(changesOfA, 1);  // not copied back
  // b is ignored only while the copy into it runs. A mark left behind would cut it off from later
  // copies.
  EXPECT_FALSE(LinkedPaperSections::IsIgnored(b));
  // b solved its gameplay folds, and its handles follow the committed offset.
  EXPECT_EQ(b->collisions()->gameplayCollisionFolds->size(), 1u);
  // The handle reads the new offset although b was never dragged, so the copy has to refresh the
  // linked sheet's handles too.
  EXPECT_EQ(Text(uiB->GetHandleCornerByIndex(3)->offset()), "(-3, 3)");

  // The drawn offset goes through its own setter and its own notice, apart from the committed one.
  a->GetPointAt(0)->SetVisualPositionOffset({-1.3f, -1.7f});
  paper->NotifyVisualChangePaperPoint(a, 0);
  const Vector2 drawn = b->GetPointAt(3)->visualPositionOffset();
  // The same quarter turn takes (-1.3, -1.7) to (-1.7, 1.3). Rounding to cells would give (-2, 1),
  // while the tolerance only absorbs the float error of the turn.
  ExpectNear(drawn, {-1.7f, 1.3f}, 1e-4f);
  // Point 1 (-1/4 pi) matches point 0 (-3/4 pi): a quarter turn clockwise.
  a->GetPointAt(1)->SetGameplayPositionOffset({3, -3});
  paper->NotifyChangePaperPoint(a, 1);
  // Point 1 + 3 wraps to point 0, and the quarter turn takes (3, -3) to (-3, -3).
  EXPECT_EQ(Text(b->GetPointAt(0)->gameplayPositionOffset()), "(-3, -3)");
}

TEST_F(SheetComponentsTest, AFlippedLinkMatchesPointsTheOtherWayAndMirrorsEdgeFolds) {
  PaperSheet* a = MakeSquare();
  PaperSheet* b = MakeSquare({30, 0});
  WithHandles(a);
  WithHandles(b);
  // With flip the match is -i - offset, wrapped: at offset 0, point 0 meets point 0 and point 1
  // meets -1, which is point 3. The two outlines are walked in opposite directions.
  LinkedPaperSections* links = Link(a, b, 0, true);
  Frame();
  EXPECT_EQ(links->GetPointAt(0, 0)->index(), 0);
  EXPECT_EQ(links->GetPointAt(0, 1)->index(), 3);
  // The top edge (0 to 1) of a matches b's edge 3 to 0.
  LinkedPaperSections::LinkDescription d;
  d.m_PaperSheet = b;
  d.m_Flip = true;
  // An edge is named by the point it starts from. Points 0 and 1 of a match 0 and 3 of b, and the
  // edge joining those starts at 3, so the answer is 3 and not the match of point 0.
  EXPECT_EQ(d.GetEdgePoint(0)->index(), 3);
  // An edge fold of point 0 straight down, mirrored across its bisector, then turned by 0.
  Commit(a, 0, {0, -4});
  // Makes sure the mirrored case is the one under test: (0, -4) lies 45 degrees off the bisector,
  // sine 0.71 against the limit 0.5. An offset along the bisector would mirror onto itself and
  // show nothing.
  ASSERT_TRUE(a->GetPointAt(0)->isGameplayEdgeFold());
  // The bisector at (5, 5) runs along (-1, -1), and mirroring across that diagonal swaps the
  // coordinates: (0, -4) becomes (-4, 0). Both points have the same internal angle, so no turn
  // follows.
  EXPECT_EQ(Text(b->GetPointAt(0)->gameplayPositionOffset()), "(-4, 0)");
}

TEST_F(SheetComponentsTest, LinkedHandlesFollowTheDragFoldAndShareLocks) {
  PaperSheet* a = MakeSquare();
  PaperSheet* b = MakeSquare({30, 0});
  PaperSheetUI* uiA = WithHandles(a);
  PaperSheetUI* uiB = WithHandles(b);
  Link(a, b, 3, false);
  Frame();
  PaperHandle* corner = uiA->GetHandleCornerByIndex(0);
  PaperHandle* linked = uiB->GetHandleCornerByIndex(3);
  std::vector<std::string> events;
  // Both listeners write to one list, so the final comparison checks the order of the events and
  // also that each came exactly once.
  linked->onGrab.Add([&] { events.push_back("grab"); });
  linked->onFold.Add([&](Vector2Int o) { events.push_back("fold " + Text(o)); });
  Grab(corner);
  // Only a's corner was grabbed; the linked handle and its point are held through the link.
  EXPECT_TRUE(linked->isHolding());
  EXPECT_TRUE(b->GetPointAt(3)->isBeingHolded);
  // The pointer is given as the corner's start plus the wanted offset, here (5, 5) to (2, 2).
  // Release then commits (-3, -3), which reaches the linked handle turned as (-3, 3).
  corner->UpdateGrabPointer(corner->startPosition() + Vector2(-3, -3), true);
  corner->Release();
  EXPECT_FALSE(linked->isHolding());
  EXPECT_EQ(events, (std::vector<std::string>{"grab", "fold (-3, 3)"}));

  // A lock on the linked edge next to the matching point locks this corner.
  EXPECT_FALSE(corner->isBlocked());
  // Edge 2 of b joins its points 2 and 3, and point 3 is the match of this corner. The lock
  // therefore has to be found on a neighbouring edge of another sheet, not on the linked corner
  // itself.
  uiB->GetHandleEdgeByIndex(2)->Lock(PaperLocksFlags::Actor);
  EXPECT_TRUE(corner->isBlocked());
  EXPECT_FALSE(corner->isMovable());
  // Unlocking the edge must be enough to free the corner, so the state is shared and not copied
  // into the corner's own flags.
  uiB->GetHandleEdgeByIndex(2)->Unlock(PaperLocksFlags::Actor);
  EXPECT_FALSE(corner->isBlocked());
}

TEST_F(SheetComponentsTest, TheLinkTransformMapsThreePointsExactly) {
  PaperSheet* a = MakeSquare();
  PaperSheet* b = MakeL();
  LinkedPaperSections* links = Link(a, b, 2, false);
  const Matrix2D m = links->GetTransformationMatrix(0);
  // Three matching points fix a 2D affine map. Here (5, 5), (-5, 5), (-5, -5) go to the L's points
  // 2, 3, 4 at (6, 3), (3, 3), (3, 6), which makes the map (0.3x + 4.5, -0.3y + 4.5). The loop
  // stops at three because the outlines differ: the square's fourth corner would land on (6, 6),
  // while the L's next point is (0, 6).
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Text(m * Vector2(a->GetPointAt(i)->startPosition())),
              Text(Vector2(b->GetPointAt(i + 2)->startPosition())));
  // An index past the link list gives the identity, so the point comes back unchanged.
  EXPECT_EQ(Text(links->GetTransformationMatrix(5) * Vector2(1, 2)), "(1, 2)");  // no such link
}

TEST_F(SheetComponentsTest, ACopyThatFailsLeavesNoSheetIgnoredAndAMissingSheetIsReported) {
  PaperSheet* a = MakeSquare();
  PaperSheet* b = MakeSquare({30, 0});
  WithHandles(a);
  WithHandles(b);
  LinkedPaperSections* links = Link(a, b, 0, false);
  // The list now also holds a link without a sheet, next to the one that works.
  links->AddLink(nullptr, 0, false);
  Frame();
  paper->onPaperChange.Add([b](PaperSheet* s, int) {
    // Thrown from inside the notice for b, which is raised while a's commit is still running, so
    // the exception passes through the copying code on its way out.
    if (s == b) throw std::runtime_error("a listener of the linked sheet fails");
  });
  EXPECT_THROW(Commit(a, 0, {-2, -2}), std::runtime_error);
  // The ignore mark has to be taken off while the exception unwinds, not just at the normal end of
  // the copy.
  EXPECT_FALSE(LinkedPaperSections::IsIgnored(b));
  // The next copy still reaches b (and its listener).
  EXPECT_THROW(Commit(a, 0, {-3, -3}), std::runtime_error);
  // The offset was stored before the listener threw. Point 0 matches point 0 at the same angle, so
  // it arrives unturned.
  EXPECT_EQ(Text(b->GetPointAt(0)->gameplayPositionOffset()), "(-3, -3)");

  PaperSheet* c = MakeSquare({60, 0});
  WithHandles(c);
  // The one link of this sheet has no target, so the commit below has nothing else to copy to.
  Link(c, nullptr, 0, false);
  Frame();
  engine::LogCapture log;
  // The commit must run to its end and leave a warning that names the point, not fail on the null
  // sheet.
  Commit(c, 0, {-2, -2});
  EXPECT_TRUE(log.Contains("has no sheet to copy point 0 to; skipped", engine::LogLevel::Warning));
}

// ---- Sheet controller ---------------------------------------------------------------------------

TEST_F(SheetComponentsTest, TheControllerFollowsTheActiveSectionAndWritesTheSaveRecord) {
  LevelManager* levels = GlobalManagers::levelManager();
  ASSERT_TRUE(levels);
  auto section = [](const char* name, Vector2 at) {
    engine::GameObject* o = engine::GameObject::Create(name);
    auto* s = o->AddComponent<LevelSectionReference>();
    // The sheet hangs under the section's object, which is how the section and its controller come
    // to find it.
    MakeSquare(at)->transform().SetParent(&o->transform());
    return s;
  };
  LevelSectionReference* s1 = section("S1", {});
  LevelSectionReference* s2 = section("S2", {10, 0});
  LevelSectionReference* s3 = section("S3", {20, 0});
  // S1 and S2 are neighbours and S3 stands alone, so activating S1 and then S3 shows the main,
  // neighbour and inactive states in turn.
  s1->AddNeighbor(s2);
  Frame();
  PaperSheetController* c1 = PaperSheetController::Of(s1);
  PaperSheetController* c2 = PaperSheetController::Of(s2);
  PaperSheetController* c3 = PaperSheetController::Of(s3);
  ASSERT_TRUE(c1 && c2 && c3);
  EXPECT_EQ(c1->paperSheet(), s1->paperSheet());
  EXPECT_EQ(c1->levelSectionReference(), s1);
  EXPECT_EQ(s1->cameraRect(), engine::RectInt(-5, -5, 10, 10));

  levels->SetActiveSectionReference(s1);
  EXPECT_TRUE(c1->isMainActive());
  // isSecondaryActive is compared with numbers, not read as a flag. The main section scores 1 here
  // just as its neighbour does, so the main flag alone tells them apart.
  EXPECT_EQ(c1->isSecondaryActive(), 1);
  EXPECT_FALSE(c2->isMainActive());
  EXPECT_EQ(c2->isSecondaryActive(), 1);
  EXPECT_FALSE(c3->isMainActive());
  EXPECT_EQ(c3->isSecondaryActive(), 0);
  EXPECT_FALSE(s1->AnyNeighborIsActive());  // its neighbour is only a neighbour
  levels->SetActiveSectionReference(s3);
  EXPECT_FALSE(c1->isMainActive());
  // Leaving must bring the number back down to 0; a count that only went up would keep S1 active
  // after the switch.
  EXPECT_EQ(c1->isSecondaryActive(), 0);

  std::vector<PaperSheetCollisions*> active;
  levels->GetAllActiveSectionCollisions(active, true);
  // S3 has no neighbour, so its own collisions are the whole answer and nothing of S1 or S2 may be
  // left in it.
  EXPECT_EQ(active, std::vector<PaperSheetCollisions*>{c3->collisions()});

  PaperSheet* sheet = c1->paperSheet();
  // Set without a notice: the save record is filled from the points' committed offsets when it is
  // asked for.
  sheet->GetPointAt(2)->SetGameplayPositionOffset({3, 3});
  const SaveRecords::PaperData data = c1->PopulateSaveData();
  // The record is named after the section's object; the sheet's own object is called "Sheet" in
  // each section and could not tell them apart.
  EXPECT_EQ(data.name, "S1");
  ASSERT_EQ(data.paperPoints.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(data.paperPoints[size_t(i)].index, i);
    EXPECT_EQ(data.paperPoints[size_t(i)].xOffset, i == 2 ? 3 : 0);
  }
  // A record with three points for a sheet of four. It is refused as a whole: the -2 written into
  // point 0 would show if the points that do match were still applied.
  SaveRecords::PaperData shorter = data;
  shorter.paperPoints.pop_back();
  shorter.paperPoints[0].xOffset = -2;
  c1->RestoreSaveData(shorter);
  EXPECT_EQ(Text(sheet->GetPointAt(0)->gameplayPositionOffset()), "(0, 0)");
}

// ---- Handle event components --------------------------------------------------------------------

// A component under the sheet's object, pointed at its handle and enabled again so it finds it.
template <class C, class... A>
C* Watch(PaperSheet* sheet, A... handle) {
  engine::GameObject* o = engine::GameObject::Create("Watcher", &sheet->transform());
  C* c = o->AddComponent<C>();
  // The component was already enabled by AddComponent, before it knew its handle, so the handle is
  // set first and the component then switched off and on. The arguments are passed on as they are:
  // a type and a point index, plus the target offset for PaperHandleOffsetEvents.
  c->SetHandle(handle...);
  c->SetEnabled(false);
  c->SetEnabled(true);
  return c;
}

TEST_F(SheetComponentsTest, TheSectionUnderANodeIsTheOneWhoseOutlineHoldsIt) {
  LevelManager* levels = GlobalManagers::levelManager();
  ASSERT_TRUE(levels);
  auto section = [](const char* name, PaperSheet* sheet) {
    engine::GameObject* o = engine::GameObject::Create(name);
    auto* s = o->AddComponent<LevelSectionReference>();
    sheet->transform().SetParent(&o->transform());
    return s;
  };
  // The L first, then a square sheet in its notch: the notch lies in the L's rectangle but not
  // on the L.
  const Vector2Int notch[] = {{6, 6}, {3, 6}, {3, 3}, {6, 3}};
  // The order matters: the L comes first and its rectangle (0, 0) to (6, 6) covers the notch, so a
  // lookup by bounds alone would answer L for (4, 4).
  LevelSectionReference* l = section("L", MakeL());
  LevelSectionReference* square = section("Notch", paper_test::MakeSheet(notch, {3, 3, 3, 3}));
  Frame();
  struct Case {
    Vector2Int node;
    LevelSectionReference* section;
  };
  const Case cases[] = {
      {{1, 1}, l},       {{4, 1}, l},        {{1, 4}, l},      {{5, 2}, l},  // the L's arms
      {{4, 4}, square},  {{3, 3}, square},   {{5, 5}, square},  // the notch
      {{6, 1}, nullptr}, {{-1, 0}, nullptr},  // off both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.node));
    // The border nodes are the telling ones. (3, 3) touches both outlines and belongs to the
    // square, and (6, 1) lies on the L's right side x = 6 and belongs to neither. A node thus
    // counts as the cell up and to the right of it.
    EXPECT_EQ(levels->GetLevelSectionReferenceByNodePosition(c.node), c.section);
  }
}

TEST_F(SheetComponentsTest, HandleEventsFollowTheirHandleAndAnEdgeEndsAtItsPoint) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  auto* edge = Watch<PaperHandleEvents>(sheet, PaperHandleType::Edge, 0);
  EXPECT_EQ(edge->paperHandle(), ui->GetHandleEdgeByIndex(3));  // the edge from point 3 to point 0
  auto* corner = Watch<PaperHandleEvents>(sheet, PaperHandleType::Corner, 2);
  ASSERT_EQ(corner->paperHandle(), ui->GetHandleCornerByIndex(2));
  auto* offsets = Watch<PaperHandleOffsetEvents>(sheet, PaperHandleType::Corner, 2, Vector2Int(3, 3));
  PaperHandle* handle = corner->paperHandle();

  // Progress is how far the drawn offset has come toward the watched (3, 3), held between 0 and 1:
  // (1.5, 1.5) is halfway, (4, 4) stays at 1 and (-1, -1) at 0. The inverted value is 1 less the
  // progress.
  const struct {
    Vector2 drawn;
    float progress, inverted;
  } cases[] = {{{1.5f, 1.5f}, 0.5f, 0.5f}, {{3, 3}, 1, 0}, {{4, 4}, 1, 0}, {{-1, -1}, 0, 1}};
  for (const auto& c : cases) {
    // Set before each call, because the direction is applied when the change is reported.
    offsets->invertTime = false;
    offsets->OnPaperHandleVisualFoldChange(c.drawn);
    EXPECT_FLOAT_EQ(offsets->lastReported(), c.progress) << Text(c.drawn);
    offsets->invertTime = true;
    offsets->OnPaperHandleVisualFoldChange(c.drawn);
    EXPECT_FLOAT_EQ(offsets->lastReported(), c.inverted) << Text(c.drawn);
  }
  offsets->invertTime = false;
  EXPECT_FLOAT_EQ(offsets->evalTime(), 0.5f);  // the ends leave the last progress between them

  // Folding the corner to (3, 3) places it once; a grab releases it; folding there again places it.
  hooks.selected = handle;
  // One full drag of corner 2: from (-5, -5) the pointer goes to (-2, -2), so the committed offset
  // is exactly the watched (3, 3).
  auto fold = [&] {
    Grab(handle);
    handle->UpdateGrabPointer(handle->startPosition() + Vector2(3, 3), true);
    handle->Release();
  };
  fold();
  EXPECT_TRUE(offsets->isOnPlace());
  Grab(handle);
  EXPECT_FALSE(offsets->isOnPlace());
  handle->UpdateGrabPointer(handle->startPosition() + Vector2(3, 3), true);
  handle->Release();
  EXPECT_TRUE(offsets->isOnPlace());
}

TEST_F(SheetComponentsTest, FoldEventsReportTheSheetUnfoldedThenFoldedByTheDrawnFolds) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  engine::GameObject* o = engine::GameObject::Create("Watcher", &sheet->transform());
  auto* folds = o->AddComponent<PaperHandleFoldEvents>();
  EXPECT_EQ(folds->paperSheetUI(), ui);
  std::vector<std::string> seen;
  // The state is read inside the listener, so the list holds what the set answered at the moment
  // of the notice.
  ui->onPaperVisualChange.Add([&] { seen.push_back(ui->IsCompletlyUnfolded() ? "unfolded" : "folded"); });
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  // No gameplay offset is committed here, so "folded" can come only from the drawn one. The handle
  // takes the offset in before the notice, since the listener asks the set during it.
  sheet->GetPointAt(0)->SetVisualPositionOffset({-2, -2});
  corner->UpdateByVisual();
  paper->NotifyVisualChangePaperPoint(sheet, 0);
  EXPECT_EQ(seen, std::vector<std::string>{"folded"});

  // Join: two corners whose folded points meet.
  auto* join = engine::GameObject::Create("Join", &sheet->transform())->AddComponent<PaperHandleJoinEvents>();
  join->SetHandles({{PaperHandleType::Corner, 0}, {PaperHandleType::Corner, 1}}, 1);
  // Switched off and on as in Watch, now that the component knows its handles.
  join->SetEnabled(false);
  join->SetEnabled(true);
  EXPECT_FALSE(join->joined());
  PaperHandle* other = ui->GetHandleCornerByIndex(1);
  // Both folded points land on (0, 3): (5, 5) + (-5, -2) and (-5, 5) + (5, -2).
  sheet->GetPointAt(0)->SetVisualPositionOffset({-5, -2});
  corner->UpdateByVisual();
  sheet->GetPointAt(1)->SetVisualPositionOffset({5, -2});
  other->UpdateByVisual();
  // The change events are raised by hand once both handles are up to date, so each one finds the
  // two points already together.
  corner->onVisualOffsetChange.Raise(corner->offset());
  other->onVisualOffsetChange.Raise(other->offset());
  EXPECT_TRUE(join->joined());
  // Corner 1 moves back to (-4.5, 4.5), about 4.7 from the other point. A change of one handle is
  // enough to part the pair.
  sheet->GetPointAt(1)->SetVisualPositionOffset({0.5f, -0.5f});
  other->UpdateByVisual();
  other->onVisualOffsetChange.Raise(other->offset());
  EXPECT_FALSE(join->joined());
}

TEST_F(SheetComponentsTest, TheObstacleQueryGivesBackEveryListItDoesNotHandOut) {
  PaperSheet* a = MakeSquare();
  PaperSheet* b = MakeL({30, 0});
  WithHandles(a);
  WithHandles(b);
  LinkedPaperSections* links = Link(a, b, 0, false);
  // One provider answers for b only (its outline comes back mapped into a), one never answers.
  const int yes = PaperSheetUI::AddPolylineProvider([b](PaperSheet* s, std::vector<Vector2>& out) {
    if (s != b) return false;
    // The same outline is given on each run, in b's own space, so the mapped result can be worked
    // out by hand.
    out = {{1, 1}, {2, 1}};
    return true;
  });
  const int no = PaperSheetUI::AddPolylineProvider([](PaperSheet*, std::vector<Vector2>& out) {
    out.push_back({0, 0});  // written, then refused: the list must come back empty
    return false;
  });
  // A few lists wait in the pool; a query that keeps one from it would shrink it run after run.
  std::vector<ListPool<Vector2>::List> warm;
  for (int i = 0; i < 4; ++i) warm.push_back(ListPool<Vector2>::Get());
  // The four lists go back together, which leaves the pool stocked before the first count.
  ListPool<Vector2>::ReleaseList(warm);
  std::vector<size_t> pooled;
  for (int run = 0; run < 3; ++run) {
    PaperSheetCollisions::Polygons outlines;
    PaperSheetUI::GetPolylineCollidersBySheet(a, outlines);
    // The sheet asked about gets no outline of its own, as the first provider answers for b alone.
    // The one list comes through the link.
    ASSERT_EQ(outlines.size(), 1u);
    // b's outline, in a's space.
    EXPECT_EQ(Text((*outlines[0])[0]), Text(links->GetTransformationMatrix(0).inverse() * Vector2(1, 1)));
    EXPECT_NE(Text((*outlines[0])[0]), "(1, 1)");
    // The outlines are lent from the pool and must be handed back before the count, or each run
    // would seem to lose one.
    PaperSheetUI::DestroyPolylineColliders(outlines);
    pooled.push_back(ListPool<Vector2>::PooledCount());
  }
  // The first run is the measure, as it may still settle the pool. A list lost in a later run
  // would make that count smaller.
  EXPECT_EQ(pooled[1], pooled[0]);
  EXPECT_EQ(pooled[2], pooled[0]);
  // The refused provider wrote a point into its list. A list that went back uncleared would turn
  // up here with that point in it.
  auto next = ListPool<Vector2>::Get();
  EXPECT_TRUE(next->empty());
  ListPool<Vector2>::Release(next);
  // Providers are registered for the class, not for one sheet. Left in place, the first would keep
  // a pointer to b after this test has torn its world down.
  PaperSheetUI::RemovePolylineProvider(yes);
  PaperSheetUI::RemovePolylineProvider(no);
}

}  // namespace

namespace {

// ---- Handle highlighters ---------------------------------------------------------------------

TEST_F(SheetComponentsTest, EveryHandleHasItsOwnFoldHighlighter) {
  PaperSheet* sheet = MakeSquare({0, 0});
  PaperSheetUI* ui = WithHandles(sheet);
  for (int i = 0; i < ui->cornerCount(); ++i) {
    SCOPED_TRACE(i);
    PaperHandle* handles[] = {ui->GetHandleCornerByIndex(i), ui->GetHandleEdgeByIndex(i)};
    // Corner and edge handles share these rules, so each pair goes through one loop and the checks
    // of the exact type follow it.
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
    EXPECT_EQ(dynamic_cast<UIPaperHandleCornerHighlighter*>(handles[0]->highlighter())->paperHandleCorner(),
              handles[0]);
    // The cast gives null for any other kind of highlighter, so this also pins the edge kind to
    // edge handles.
    EXPECT_EQ(dynamic_cast<UIPaperHandleEdgeHighlighter*>(handles[1]->highlighter())->paperHandleEdge(), handles[1]);
  }
  // Making the handles again reuses the highlighters.
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  UIPaperHandleHighlighter* before = corner->highlighter();
  const size_t children = corner->transform().childCount();
  // Setup runs again with the same set and index. It must find the child it made before; a second
  // one would leave two highlighters for one handle.
  corner->Setup(ui, 0);
  EXPECT_EQ(corner->highlighter(), before);
  EXPECT_EQ(corner->transform().childCount(), children);
}

TEST_F(SheetComponentsTest, AnImmovableHandleRanksAHundredBelowAMovableOne) {
  PaperSheet* sheet = MakeSquare({0, 0});
  PaperSheetUI* ui = WithHandles(sheet);
  UIPaperHandleHighlighter* movable = ui->GetHandleCornerByIndex(0)->highlighter();
  PaperHandle* lockedHandle = ui->GetHandleCornerByIndex(1);
  UIPaperHandleHighlighter* locked = lockedHandle->highlighter();
  // A tutorial lock is enough to make the handle immovable, which is what the ranking looks at.
  lockedHandle->Lock(PaperLocksFlags::Tutorial);
  ASSERT_FALSE(lockedHandle->isMovable());
  // The same closeness for both: each measured at its own position.
  movable->SetCursorDistance(movable->position() + Vector2(0.25f, 0));
  locked->SetCursorDistance(locked->position() + Vector2(0.25f, 0));
  // cursorDistance works as a closeness: it reaches 0 when the cursor is too far away. The
  // priority counts it in whole hundredths, rounded down, so differences below 0.01 do not rank.
  const int base = static_cast<int>(std::floor(movable->cursorDistance() * 100));
  EXPECT_EQ(movable->priority(), base + paper->handleHighlightPriority());
  // The 100 taken off weighs as much as one whole unit of closeness.
  EXPECT_EQ(locked->priority(), base + paper->handleHighlightPriority() - 100);
  EXPECT_GT(movable->priority(), locked->priority());
  // A cursor out of reach leaves only the bonus.
  movable->SetCursorDistance(movable->position() + Vector2(5, 0));
  // At 5 units away the closeness is 0, which leaves the manager's bonus on its own.
  EXPECT_EQ(movable->priority(), paper->handleHighlightPriority());
}

TEST_F(SheetComponentsTest, ABeginDragNeedsTheHighlighterHighlightedAndSelectable) {
  PaperSheet* sheet = MakeSquare({0, 0});
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  UIPaperHandleHighlighter* h = corner->highlighter();
  hooks.selected = corner;
  // Selected by the input, but its highlighter is not the highlighted one: refused.
  h->Dehighlight();
  engine::PointerEventData refused;
  // Filled in beforehand so the refusal can be seen: OnBeginDrag has to clear it.
  refused.pointerDrag = corner->gameObject();
  corner->OnBeginDrag(refused);
  EXPECT_FALSE(refused.pointerDrag);
  // A refused drag must leave nothing half done, so neither the handle nor its highlighter may
  // have changed state.
  EXPECT_FALSE(corner->isHolding());
  EXPECT_FALSE(h->selected());
  // Highlighted: the drag is taken and the highlighter selected.
  h->Highlight();
  // A fresh event, because the refused one has been altered by the first attempt.
  engine::PointerEventData e;
  corner->OnBeginDrag(e);
  EXPECT_TRUE(corner->isHolding());
  EXPECT_TRUE(h->selected());
  // A cancelled drag lets go and deselects.
  corner->CancelDrag(&e);
  EXPECT_FALSE(corner->isHolding());
  EXPECT_FALSE(h->selected());
}

TEST_F(SheetComponentsTest, ShowStoresItsStateAndTheRefreshShowsTheHandle) {
  PaperSheet* sheet = MakeSquare({0, 0});
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  UIPaperHandleHighlighter* h = corner->highlighter();
  // The set and the highlight carry separate dirty marks. Both are raised so that UpdateHandle has
  // to compute the shown state anew.
  ui->SetDirty();
  corner->SetHighlightDirty();
  corner->UpdateHandle();
  EXPECT_EQ(h->isShowing(), corner->isVisible());
  EXPECT_FALSE(h->isBlocked());
  // Measured at the handle's world position moved by its collider's offset.
  const engine::Vector3 at = corner->transform().position();
  // The collider's offset is in the handle's own space, so it is turned by the handle's rotation
  // before it is added to the world position. Its z is left at 0.
  const engine::Vector3 turned =
      corner->transform().rotation() * engine::Vector3(corner->collider()->offset.x, corner->collider()->offset.y, 0);
  const Vector2 o(turned.x, turned.y);
  EXPECT_FLOAT_EQ(h->position().x, at.x + o.x);
  EXPECT_FLOAT_EQ(h->position().y, at.y + o.y);
  // An actor's lock shows the handle blocked.
  corner->Lock(PaperLocksFlags::Actor);
  // The highlight is marked again after the lock, so the refresh passes the new state on.
  corner->SetHighlightDirty();
  corner->UpdateHandle();
  EXPECT_TRUE(h->isBlocked());
  // Called directly, Show overwrites what the refresh stored: the blocked mark goes although the
  // handle still has its lock. The next refresh would work it out again.
  h->Show(false, true, true);
  EXPECT_FALSE(h->isShowing());
  EXPECT_FALSE(h->isBlocked());
  EXPECT_TRUE(h->isShownHighlighted());
}

TEST_F(SheetComponentsTest, LinkingTheHandlesTiesEachMatchingHighlighterToThisSheets) {
  PaperSheet* a = MakeSquare({0, 0});
  PaperSheet* b = MakeSquare({40, 0});
  PaperSheetUI* ua = WithHandles(a);
  PaperSheetUI* ub = WithHandles(b);
  LinkedPaperSections* links = Link(a, b, 1, false);
  // Called by hand here, so the ties can be checked without a level load.
  links->LinkUIHandles();
  for (int i = 0; i < ua->cornerCount(); ++i) {
    SCOPED_TRACE(i);
    // With offset 1, point i of a meets point i + 1 of b, and the last point wraps to 0.
    PaperPoint* q = links->GetPointAt(0, i);
    ASSERT_TRUE(q);
    EXPECT_EQ(ub->GetHandleCorner(q->index())->highlighter()->linkedHighlight(),
              ua->GetHandleCornerByIndex(i)->highlighter());
    // This sheet's own highlighters point nowhere: the tie goes one way.
    EXPECT_FALSE(ua->GetHandleCornerByIndex(i)->highlighter()->linkedHighlight());
    EXPECT_TRUE(ub->GetHandleEdge(q->index())->highlighter()->linkedHighlight());
  }
  // Hovering the linked sheet's handle lights this sheet's matching one softly.
  UIPaperHandleHighlighter* there = ub->GetHandleCorner(links->GetPointAt(0, 0)->index())->highlighter();
  UIPaperHandleHighlighter* here = ua->GetHandleCornerByIndex(0)->highlighter();
  // Both start dark, so the soft light below can only come from the linked handle.
  here->Dehighlight();
  there->Dehighlight();
  there->Highlight();
  EXPECT_TRUE(here->softHighlighted());
  there->Dehighlight();
  EXPECT_FALSE(here->softHighlighted());
}

TEST_F(SheetComponentsTest, LinkedSheetsTieTheirHandlesAtTheFirstGameplayLoadAfterStartOnly) {
  PaperSheet* a = MakeSquare({0, 0});
  PaperSheet* b = MakeSquare({40, 0});
  PaperSheetUI* ua = WithHandles(a);
  PaperSheetUI* ub = WithHandles(b);
  LinkedPaperSections* links = Link(a, b, 1, false);
  Frame();  // its Start
  UIPaperHandleHighlighter* there = ub->GetHandleCorner(links->GetPointAt(0, 0)->index())->highlighter();
  UIPaperHandleHighlighter* here = ua->GetHandleCornerByIndex(0)->highlighter();
  // Start alone ties nothing; the link waits for the level's load event.
  ASSERT_FALSE(there->linkedHighlight());

  LevelManager& levels = *GlobalManagers::levelManager();
  levels.onAfterLoadGameplayLevel.Raise();
  EXPECT_EQ(there->linkedHighlight(), here);
  // The tie is cut by hand so that a second linking would show; if it stayed, the next check could
  // not tell an old tie from a new one.
  there->LinkHighlight(nullptr);
  levels.onAfterLoadGameplayLevel.Raise();
  EXPECT_FALSE(there->linkedHighlight()) << "a later load links nothing again";
}

}  // namespace
