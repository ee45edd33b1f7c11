// What a handle shows, made from the game's own highlighter templates: the ring that eases open
// as the cursor comes to the handle (mouse and touch, hovered and held) with its shadow, the
// faders that show the usable or the blocked visuals, the fill a selection shows, the fold
// outline that follows a drag, the handle's depth, the circle's points, and a manager without
// templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../support/manager_host_fixture.h"
#include "engine/base/format.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/host/global_managers.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/paper/ui_draw_circle.h"
#include "game/paper/ui_paper_handle.h"
#include "game/paper/ui_paper_handle_circle.h"
#include "game/paper/ui_paper_handle_highlighter.h"
#include "game/paper/ui_shake.h"
#include "paper_test_support.h"
#include "tests/support/test_paper_links.h"

using engine::Vector2;
using paper_test::kTolerance;
using paper_test::MakeSquare;

namespace {

std::string ReadShipped(const std::string& rel) {
  std::ifstream in(std::string(PF_TEST_DATA_DIR) + "/" + rel);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HandleVisualsTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    WriteManagers({{"PaperManager",
                    "type: Project.PaperManager\nm_UseLineHandle: true\n"
                    "m_HandleCornerHighlightPrefab: HandleCornerHighlight\n"
                    "m_HandleEdgeHighlightPrefab: HandleEdgeHighlight\n"}});
    for (const char* rel :
         {"Templates/Paper/HandleCornerHighlight.template", "Templates/Paper/HandleEdgeHighlight.template"}) {
      const std::string text = ReadShipped(rel);
      ASSERT_FALSE(text.empty()) << rel;
      folder().Write(rel, text);
    }
    StartDriver();
    dt = 1.0f / 60;
    GlobalManagers::CreateInstance();
    paper = GlobalManagers::paperManager();
    ASSERT_TRUE(paper);
    hooks.Bind();
    // The tests hover the handles themselves: the input's own cursor would take the highlight
    // back to what lies under the (absent) mouse.
    m_PreviousHost = UIHighlighterHost::Bound();
    UIHighlighterHost::Bind(nullptr);
    engine::GameObject* view = engine::GameObject::Create("Camera");
    hooks.playerCamera = view->AddComponent<engine::Camera>();
    sheet = MakeSquare();
    ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
    Frame();
    corner = ui->GetHandleCornerByIndex(0);  // at (5, 5)
    ASSERT_TRUE(corner);
    h = corner->highlighter();
    ASSERT_TRUE(h);
    ring = h->gameObject()->GetComponentInChildren<UIPaperHandleCircle>(true);
    outline = h->gameObject()->GetComponentInChildren<UIPaperHandle>(true);
    ASSERT_TRUE(ring && ring->circle() && outline);
  }
  void TearDown() override {
    UIHighlighterHost::Bind(m_PreviousHost);
    hooks.Unbind();
    ManagerHostTest::TearDown();
  }
  void CursorAt(Vector2 world) { hooks.cursor = engine::CameraWorldToScreen(*hooks.playerCamera, world); }
  Vector2 RingCentre() const {
    const engine::Vector3 p = ring->transform().position();
    return {p.x, p.y};
  }
  // The blocked form's ring: the second circle under the highlighter.
  engine::LineRenderer* BlockedLine() const {
    std::vector<UIDrawCircle*> circles;
    h->gameObject()->GetComponentsInChildren(circles, true);
    return circles.size() == 2 ? circles[1]->lineRenderer() : nullptr;
  }

  TestPaperLinks hooks;
  PaperManager* paper = nullptr;
  PaperSheet* sheet = nullptr;
  PaperSheetUI* ui = nullptr;
  PaperHandle* corner = nullptr;
  UIPaperHandleHighlighter* h = nullptr;
  UIPaperHandleCircle* ring = nullptr;
  UIPaperHandle* outline = nullptr;

 private:
  UIHighlighterHost* m_PreviousHost = nullptr;
};

TEST_F(HandleVisualsTest, EveryHandleWearsItsKindsTemplateUnderItsName) {
  for (int i = 0; i < ui->cornerCount(); ++i) {
    SCOPED_TRACE(i);
    PaperHandle* handles[] = {ui->GetHandleCornerByIndex(i), ui->GetHandleEdgeByIndex(i)};
    for (PaperHandle* handle : handles) {
      UIPaperHandleHighlighter* hl = handle->highlighter();
      ASSERT_TRUE(hl);
      EXPECT_EQ(hl->gameObject()->Name(), handle->gameObject()->Name() + "_UIHighlighter");
      EXPECT_EQ(hl->gameObject()->layer, handle->gameObject()->layer);
      EXPECT_TRUE(hl->unblockedFadeComponent() && hl->blockedFadeComponent());
      // The visuals found the handle through the highlighter.
      UIPaperHandle* line = hl->gameObject()->GetComponentInChildren<UIPaperHandle>(true);
      ASSERT_TRUE(line);
      EXPECT_EQ(line->paperSheet(), sheet);
      EXPECT_EQ(line->fadeComponent(), hl->unblockedFadeComponent());
    }
    EXPECT_TRUE(dynamic_cast<UIPaperHandleCornerHighlighter*>(handles[0]->highlighter()));
    EXPECT_TRUE(dynamic_cast<UIPaperHandleEdgeHighlighter*>(handles[1]->highlighter()));
  }
  // The line visual shows with the setting, the point visual without it.
  ASSERT_TRUE(h->lineHandle && h->pointHandle);
  EXPECT_TRUE(h->lineHandle->activeSelf());
  paper->SetUseLineHandle(false);
  EXPECT_FALSE(h->lineHandle->activeSelf());
  EXPECT_TRUE(h->pointHandle->activeSelf());
  EXPECT_FALSE(ui->GetHandleEdgeByIndex(2)->highlighter()->lineHandle->activeSelf());
}

TEST_F(HandleVisualsTest, TheEaseFactorIsCutToThreeDecimals) {
  EXPECT_FLOAT_EQ(UIPaperHandleVisual::EaseFactor(4, 1.0f / 60), 0.264f);  // 0.26435...
  EXPECT_FLOAT_EQ(UIPaperHandleVisual::EaseFactor(8, 1.0f / 60), 0.458f);  // 0.45884...
  EXPECT_FLOAT_EQ(UIPaperHandleVisual::EaseFactor(4, 0), 0);
}

TEST_F(HandleVisualsTest, TheRingOpensAsTheCursorComesToTheHandle) {
  const float s = paper->GetPaperHandleSize();
  ExpectNear(RingCentre(), {5, 5}, kTolerance);
  struct Case {
    const char* what;
    Vector2 cursor;
    bool touch, highlighted, grabbed;
    float radius, opacity;
  };
  const Case cases[] = {
      {"mouse on the centre", {5, 5}, false, true, false, 0.15f * s, 1},
      {"mouse half a size away", {5 - 0.5f * s, 5}, false, true, false, 0.075f * s, 0.75f},
      {"mouse a size away", {5 - s, 5}, false, true, false, 0, 0.5f},
      {"mouse far away", {0, 0}, false, true, false, 0, 0.5f},
      {"touch on the centre", {5, 5}, true, true, false, 0, 0.5f},
      {"not highlighted", {5, 5}, false, false, false, 0, 0},
      {"held by the mouse", {0, 0}, false, false, true, 0.16f * s, 1},
      {"held by a finger", {0, 0}, true, false, true, 0.45f * s, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CursorAt(c.cursor);
    hooks.touch = c.touch;
    c.highlighted ? h->Highlight() : h->Dehighlight();
    if (c.grabbed) h->onGrabbed.Raise();
    // One frame closes the frame's share of the gap, cut to three decimals.
    const float before = ring->circle()->radius;
    Frame();
    EXPECT_NEAR(ring->opacity(), c.opacity, 1e-4f);
    EXPECT_NEAR(ring->circle()->radius, before + (c.radius - before) * 0.264f, 1e-5f);
    Frame(40);
    EXPECT_NEAR(ring->circle()->radius, c.radius, 1e-5f);
    // The circle is laid out again at the new radius: its first point is straight up.
    const engine::LineRenderer* line = ring->lineRenderer();
    ASSERT_EQ(line->positions.size(), 41u);
    EXPECT_NEAR(line->positions[0].y, c.radius, 1e-5f);
    EXPECT_FLOAT_EQ(line->widthMultiplier, s * ring->thickness);
    // The shadow: twice the ring's diameter by its multiplier, shown from 0.05 across.
    ASSERT_EQ(ring->shadowRenderers.size(), 1u);
    const engine::SpriteRenderer* shadow = ring->shadowRenderers[0].Get();
    const float across = 2 * c.radius * ring->shadowSizeMulti;
    EXPECT_EQ(shadow->gameObject()->activeSelf(), across > 0.05f);
    EXPECT_NEAR(shadow->transform().localScale.x, across, 1e-4f);
    EXPECT_NEAR(shadow->color.a, ring->shadowColor.a * c.opacity, 1e-4f);
    if (c.grabbed) h->onReleased.Raise();
  }
}

TEST_F(HandleVisualsTest, TheRingsFollowBlockingHighlightAndSelection) {
  engine::LineRenderer* usable = ring->lineRenderer();
  engine::LineRenderer* blocked = BlockedLine();
  ASSERT_TRUE(usable && blocked);
  auto settle = [&] {
    corner->SetHighlightDirty();
    Frame(90);
  };
  CursorAt({5, 5});
  settle();
  // Usable and not hovered: the usable ring is shown (at the opacity the cursor gives it, 0).
  ASSERT_TRUE(h->isShowing());
  EXPECT_TRUE(usable->enabled());
  EXPECT_FALSE(blocked->enabled());
  h->Highlight();
  settle();
  EXPECT_TRUE(usable->enabled());
  EXPECT_NEAR(usable->colorGradient.keys.front().color.a, 1, 0.01f);
  // An actor's lock: the grey ring while hovered, nothing otherwise.
  corner->Lock(PaperLocksFlags::Actor);
  settle();
  EXPECT_TRUE(h->isBlocked());
  EXPECT_FALSE(usable->enabled());
  EXPECT_TRUE(blocked->enabled());
  h->Dehighlight();
  settle();
  EXPECT_FALSE(usable->enabled());
  EXPECT_FALSE(blocked->enabled());
  // Showing again what is shown starts no fade.
  h->Show(h->isShowing(), !h->isBlocked(), h->isShownHighlighted());
  EXPECT_FALSE(h->unblockedFadeComponent()->isFading());
  EXPECT_FALSE(h->blockedFadeComponent()->isFading());
  corner->Unlock(PaperLocksFlags::Actor);
  settle();
  EXPECT_TRUE(usable->enabled());
  // Hidden: both fade out.
  h->Show(false, true, false);
  Frame(90);
  EXPECT_FALSE(usable->enabled());
  EXPECT_FALSE(blocked->enabled());
  // A selection shows the fill, shaken about the centre and sized from the handle; letting go
  // hides it.
  ASSERT_EQ(ring->fillRenderers.size(), 1u);
  engine::GameObject* fill = ring->fillRenderers[0]->gameObject();
  EXPECT_FALSE(fill->activeSelf());
  h->Highlight();
  ASSERT_TRUE(h->Select());
  Frame();
  EXPECT_TRUE(fill->activeSelf());
  const float f = paper->GetPaperHandleSize() * 0.16f * 0.9f;
  EXPECT_FLOAT_EQ(fill->transform().localScale.x, f);
  const engine::Vector3 shake = fill->transform().localPosition;
  EXPECT_NEAR(std::hypot(shake.x, shake.y), f * 0.15f, 1e-5f);
  h->Deselect();
  EXPECT_FALSE(fill->activeSelf());
}

// A grab of a handle that an actor holds is refused with no sound: the grey ring shows, shakes
// from side to side for a moment and comes to rest where it was. A grab that is taken shakes nothing.
TEST_F(HandleVisualsTest, ARefusedGrabShakesTheRingWhichComesToRestWhereItWas) {
  UIShake* shake = h->gameObject()->GetComponentInChildren<UIShake>(true);
  ASSERT_TRUE(shake);
  engine::Transform& point = shake->transform();
  EXPECT_EQ(point.parent(), &h->transform()) << "the rings' common parent shakes, whichever ring shows";
  const engine::Vector3 rest = point.localPosition;
  CursorAt({5, 5});
  h->Highlight();
  hooks.selected = corner;
  corner->Lock(PaperLocksFlags::Actor);
  corner->SetHighlightDirty();
  Frame(2);
  engine::PointerEventData e;
  corner->OnBeginDrag(e);
  ASSERT_TRUE(corner->isTryingtoGrab());
  EXPECT_TRUE(shake->isShaking());
  float widest = 0;
  for (int i = 0; i < 15; ++i) {
    Frame();
    widest = std::max(widest, std::fabs(point.localPosition.x - rest.x));
    EXPECT_FLOAT_EQ(point.localPosition.y, rest.y);
  }
  EXPECT_GT(widest, shake->amplitude * 0.5f);
  EXPECT_LE(widest, shake->amplitude);
  EXPECT_TRUE(BlockedLine()->enabled()) << "the grey ring is what shakes";
  Frame(10);
  EXPECT_FALSE(shake->isShaking());
  EXPECT_EQ(point.localPosition, rest);
  corner->OnEndDrag(e);
  EXPECT_FALSE(corner->isTryingtoGrab());

  corner->Unlock(PaperLocksFlags::Actor);
  h->Deselect();
  h->Highlight();
  engine::PointerEventData taken;
  corner->OnBeginDrag(taken);
  EXPECT_TRUE(corner->isHolding());
  EXPECT_FALSE(shake->isShaking());
  corner->Release();
}

TEST_F(HandleVisualsTest, TheFoldOutlineFollowsTheDrag) {
  engine::LineRenderer* line = outline->lineRenderer();
  ASSERT_TRUE(line);
  // Hovered, unfolded: the corner's two edges, three cells each.
  CursorAt({5, 5});
  h->Highlight();
  Frame(2);
  // Measured from the handle's arms, which start a little inside the corner.
  const float s = paper->GetPaperHandleSize();
  EXPECT_NEAR(outline->opacity(), 1 - 0.5f * std::min(s, corner->GetWorldDistance({5, 5})) / s, 1e-4f);
  EXPECT_GT(outline->opacity(), 0.5f);
  paper_test::ExpectPointsNear(line->positions, {{5, 2}, {5, 5}, {2, 5}});
  // Held and dragged three cells in along the bisector, then two: from three cells along one edge
  // to the fold line, round the flap and back out along the other edge (the drawn fold stops a
  // hair short of the corner); the handle and its ring go with the drawn corner.
  hooks.selected = corner;
  corner->Grab({5, 5});
  struct Step {
    Vector2 cursor;
    std::vector<Vector2> outline;
  };
  const Step steps[] = {{{2, 2}, {{5, 2}, {5, 2}, {2, 2}, {2, 5}, {2, 5}}},
                        {{3, 3}, {{5, 2}, {5, 3}, {3, 3}, {3, 5}, {2, 5}}}};
  for (const Step& step : steps) {
    CursorAt(step.cursor);
    Frame(40);
    EXPECT_FLOAT_EQ(outline->opacity(), 1);
    paper_test::ExpectPointsNear(line->positions, step.outline, 0.02f);
    const engine::Vector3 at = corner->transform().position();
    ExpectNear({at.x, at.y}, step.cursor, 0.02f);
    ExpectNear(RingCentre(), step.cursor, 0.02f);
  }
  corner->Release();
}

TEST_F(HandleVisualsTest, AnEdgeOutlineIsTheFoldedEdge) {
  PaperHandle* edge = ui->GetHandleEdgeByIndex(0);  // (5, 5) to (-5, 5)
  UIPaperHandle* line = edge->highlighter()->gameObject()->GetComponentInChildren<UIPaperHandle>(true);
  ASSERT_TRUE(line);
  hooks.selected = edge;
  edge->highlighter()->Highlight();
  edge->Grab({0, 5});
  CursorAt({0, 2});
  Frame(40);
  const std::vector<Vector2>& points = line->lineRenderer()->positions;
  ASSERT_EQ(points.size(), 2u);
  for (Vector2 p : points) EXPECT_NEAR(p.y, 2, 0.02f);
  EXPECT_NEAR(std::abs(points[0].x - points[1].x), 10, 0.02f);
  edge->Release();
}

TEST_F(HandleVisualsTest, AHandleStandsAtItsHighlightersDepthWithoutFlipping) {
  // The cursor's closeness lifts the highlighter toward the viewer; the handle follows it, and
  // placing the highlighter on the handle leaves that depth alone, refresh after refresh.
  engine::Vector3 lifted = h->transform().localPosition;
  lifted.z = -2;
  h->transform().localPosition = lifted;
  for (int refresh = 0; refresh < 3; ++refresh) {
    SCOPED_TRACE(refresh);
    corner->SetColliderDirty();
    corner->UpdateHandle();
    EXPECT_FLOAT_EQ(corner->transform().localPosition.z, -2);
    EXPECT_FLOAT_EQ(h->transform().localPosition.z, -2);
    ExpectNear(h->position() - h->offset(), {5, 5}, kTolerance);
  }
}

TEST(UIDrawCircleTest, LaysTheCircleOutClockwiseFromTheTopInTheAxissPlane) {
  engine::World::Get().Shutdown();
  engine::GameObject* o = engine::GameObject::Create("Circle");
  auto* line = o->AddComponent<engine::LineRenderer>();
  auto* circle = o->AddComponent<UIDrawCircle>();
  circle->radius = 2;
  engine::World::Get().RunPendingStarts();
  ASSERT_EQ(line->positions.size(), 61u);
  EXPECT_FALSE(line->useWorldSpace);
  ExpectNear(line->positions[0], {0, 2}, kTolerance);
  ExpectNear(line->positions[15], {2, 0}, kTolerance);  // a quarter turn clockwise
  ExpectNear(line->positions[30], {0, -2}, kTolerance);
  ExpectNear(line->positions[60], {0, 2}, 1e-4f);
  // A change is laid out on the next frame step, and only while the line is on.
  circle->_segments = 4;
  circle->_axis = UIDrawCircle::Axis::X;
  circle->_offset = 0.5f;
  line->SetEnabled(false);
  engine::World::Get().RunUpdates();
  EXPECT_EQ(line->positions.size(), 61u);
  line->SetEnabled(true);
  engine::World::Get().RunUpdates();
  ASSERT_EQ(line->positions.size(), 5u);
  ExpectNear(line->positions[0], {0.5f, 2}, kTolerance);
  ExpectNear(line->positions[2], {0.5f, -2}, 1e-4f);
  engine::World::Get().Shutdown();
}

// The fixture's paper manager authors no templates.
class NoTemplateTest : public ManagerHostTest {};

TEST_F(NoTemplateTest, HandlesWithoutATemplateKeepABareHighlighterAndTheLackIsSaidOncePerKind) {
  WriteManagers();
  StartDriver();
  GlobalManagers::CreateInstance();
  PaperSheet* a = MakeSquare();
  PaperSheet* b = MakeSquare({40, 0});
  a->gameObject()->AddComponent<PaperSheetUI>();
  PaperSheetUI* ub = b->gameObject()->AddComponent<PaperSheetUI>();
  Frame();
  ASSERT_TRUE(ub->GetHandleCornerByIndex(0)->highlighter());
  EXPECT_EQ(ub->GetHandleCornerByIndex(0)->highlighter()->transform().childCount(), 0u);
  int corner = 0, edge = 0;
  for (const std::string& m : log.Messages()) {
    corner += m == "The paper manager has no corner highlighter template: those handles show no visuals";
    edge += m == "The paper manager has no edge highlighter template: those handles show no visuals";
  }
  EXPECT_EQ(corner, 1);
  EXPECT_EQ(edge, 1);
}

}  // namespace
