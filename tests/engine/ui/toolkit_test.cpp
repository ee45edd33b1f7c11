// The UI toolkit: rectangles in their parents and their world rectangles, navigation found by
// direction over layouts of controls (and explicit neighbours winning), canvas groups, the layout
// groups' sizes when nested, the canvas's scaling to the window, the controls' values, and the
// canvases drawn after the last camera.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/render/null_render_device.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_render_pass.h"
#include "engine/ui/directed_navigation.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/support/expect_near.h"

namespace engine {
namespace {

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = canvasObject->AddComponent<Canvas>();
    canvas->Fit({1920, 1080});
  }
  void TearDown() override { World::Get().Shutdown(); }

  RectTransform* Rect(Transform& parent, const char* name, Vector2 centre, Vector2 size) {
    GameObject* o = GameObject::Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    return rt;
  }
  Button* ButtonAt(const char* name, Vector2 centre, Vector2 size = {100, 50}) {
    RectTransform* rt = Rect(canvasObject->transform(), name, centre, size);
    rt->gameObject()->AddComponent<Image>();
    Button* b = rt->gameObject()->AddComponent<Button>();
    buttons[name] = b;
    return b;
  }

  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  std::map<std::string, Button*> buttons;
};

TEST_F(ToolkitTest, ARectangleFollowsItsAnchorsPivotAndScaleAndItsWorldRectStartsAtTheLowerLeftCorner) {
  RectTransform* panel = Rect(canvasObject->transform(), "Panel", {960, 540}, {800, 400});
  panel->transform().localScale = {2, 2, 1};
  GameObject* child = GameObject::Create("Child", &panel->transform());
  auto* rt = child->AddComponent<RectTransform>();
  // Stretched over the panel's right half, less 10 units each side; pivot at its upper-right.
  rt->anchorMin = {0.5f, 0};
  rt->anchorMax = {1, 1};
  rt->pivot = {1, 1};
  rt->sizeDelta = {-20, -20};
  rt->anchoredPosition = {-10, -10};
  EXPECT_NEAR(rt->size().x, 380, 1e-3f);
  EXPECT_NEAR(rt->size().y, 380, 1e-3f);
  // The panel covers 160..1760 x 140..940 in the canvas at scale 2.
  ExpectNear(panel->GetWorldRect(), engine::Rect(160, 140, 1600, 800), "panel", 1e-3f);
  // The child's upper-right corner is 10 panel units (20 canvas units) in from the panel's.
  ExpectNear(rt->GetWorldRect(), engine::Rect(1740 - 760, 920 - 760, 760, 760), "child", 1e-3f);
  std::array<Vector3, 4> corners;
  rt->GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, 980, 1e-3f);
  EXPECT_NEAR(corners[2].y, 920, 1e-3f);
  // Moving the pivot to a world point moves the element there.
  rt->SetWorldPosition({1000, 500});
  ExpectNear(rt->worldPosition(), Vector2{1000, 500}, 1e-3f);
}

struct NavCase {
  const char* from;
  MoveDirection direction;
  const char* expected;  // "" for none
};

TEST_F(ToolkitTest, NavigationFindsTheNeighbourByDirectionOnEachLayout) {
  // A column of three, a row of two beside the middle one, and a wide bar along the bottom.
  //        Top
  //        Middle   Right1  Right2
  //        Bottom
  //   [ ------------ Bar ------------ ]
  ButtonAt("Top", {500, 800});
  ButtonAt("Middle", {500, 600});
  ButtonAt("Right1", {800, 610});
  ButtonAt("Right2", {1100, 590});
  ButtonAt("Bottom", {500, 400});
  ButtonAt("Bar", {800, 150}, {1200, 60});
  ButtonAt("Disabled", {500, 1000})->SetInteractable(false);
  const NavCase cases[] = {
      {"Top", MoveDirection::Down, "Middle"},
      {"Middle", MoveDirection::Down, "Bottom"},
      {"Middle", MoveDirection::Up, "Top"},
      {"Middle", MoveDirection::Right, "Right1"},
      {"Right1", MoveDirection::Right, "Right2"},
      {"Right2", MoveDirection::Left, "Right1"},
      {"Right1", MoveDirection::Left, "Middle"},
      {"Bottom", MoveDirection::Down, "Bar"},
      {"Right2", MoveDirection::Down, "Bar"},  // wide: its centre is below and to the left, but near
      {"Bar", MoveDirection::Down, ""},
      {"Top", MoveDirection::Up, ""},  // a control that cannot be used is never found
      {"Top", MoveDirection::Left, ""},
  };
  for (const NavCase& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " " + std::to_string(int(c.direction)));
    Selectable* found = buttons[c.from]->FindSelectableOn(c.direction);
    EXPECT_EQ(found ? found->gameObject()->Name() : std::string(), c.expected);
  }
}

TEST_F(ToolkitTest, ExplicitNeighboursWinOverTheDirectionAndAMoveEventSelectsThem) {
  Button* left = ButtonAt("Left", {400, 500});
  Button* right = ButtonAt("Right", {800, 500});
  Button* far = ButtonAt("Far", {1400, 900});
  auto* system = GameObject::Create("Events")->AddComponent<EventSystem>();
  system->SetSelectedGameObject(left->gameObject());
  AxisEventData move;
  move.moveDir = MoveDirection::Right;
  left->OnMove(move);
  EXPECT_EQ(system->currentSelectedGameObject(), right->gameObject()) << "found by direction";
  // A directed-navigation component names the far one on the right and finds the rest.
  auto* nav = left->gameObject()->AddComponent<DirectedNavigation>();
  nav->right = far;
  nav->Apply(*left);
  EXPECT_EQ(left->FindSelectableOnRight(), far);
  EXPECT_EQ(left->FindSelectableOnLeft(), nullptr);
  system->SetSelectedGameObject(left->gameObject());
  left->OnMove(move);
  EXPECT_EQ(system->currentSelectedGameObject(), far->gameObject());
  EXPECT_TRUE(far->hasSelection());
  EXPECT_FALSE(left->hasSelection()) << "the old selection heard its deselect";
  // A named neighbour that cannot be used falls back to the one found by direction.
  far->SetInteractable(false);
  EXPECT_EQ(nav->Find(MoveDirection::Right), right);
}

// A window's buttons go off with the window and on again with the next: the one that held the
// selection then must not come back showing it beside the one selected now.
TEST_F(ToolkitTest, AControlSwitchedOffWhileSelectedComesBackShowingTheSelectionOnlyIfItStillHasIt) {
  Button* accept = ButtonAt("Accept", {400, 500});
  Button* cancel = ButtonAt("Cancel", {800, 500});
  auto* system = GameObject::Create("Events")->AddComponent<EventSystem>();
  struct Case {
    const char* name;
    Button* selectedWhileOff;  // null: the selection stays where it was
    bool acceptSelected, cancelSelected;
  } cases[] = {{"moved on while off", cancel, false, true}, {"kept while off", nullptr, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    system->SetSelectedGameObject(accept->gameObject());
    ASSERT_TRUE(accept->hasSelection());
    accept->gameObject()->SetActive(false);
    cancel->gameObject()->SetActive(false);
    if (c.selectedWhileOff) system->SetSelectedGameObject(c.selectedWhileOff->gameObject());
    accept->gameObject()->SetActive(true);
    cancel->gameObject()->SetActive(true);
    EXPECT_EQ(accept->hasSelection(), c.acceptSelected);
    EXPECT_EQ(cancel->hasSelection(), c.cancelSelected);
    EXPECT_EQ(accept->currentSelectionState() == Selectable::SelectionState::Selected, c.acceptSelected);
    EXPECT_EQ(cancel->currentSelectionState() == Selectable::SelectionState::Selected, c.cancelSelected);
  }
}

TEST_F(ToolkitTest, CanvasGroupsMultiplyAlphaAndTakeAwayInteractionAndRays) {
  RectTransform* panel = Rect(canvasObject->transform(), "Panel", {960, 540}, {600, 400});
  auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
  outer->alpha = 0.5f;
  GameObject* inner = GameObject::Create("Inner", &panel->transform());
  auto* innerRect = inner->AddComponent<RectTransform>();
  innerRect->sizeDelta = {200, 100};
  auto* innerGroup = inner->AddComponent<CanvasGroup>();
  innerGroup->alpha = 0.5f;
  inner->AddComponent<Image>();
  Button* button = inner->AddComponent<Button>();
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.25f);
  innerGroup->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(inner), 0.5f);
  innerGroup->ignoreParentGroups = false;

  auto* raycaster = canvasObject->AddComponent<GraphicRaycaster>();
  PointerEventData pointer;
  pointer.position = canvas->CanvasToScreen({960, 540});
  std::vector<RaycastResult> hits;
  raycaster->Raycast(pointer, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject, inner);

  outer->interactable = false;
  outer->blocksRaycasts = false;
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Disabled);
  hits.clear();
  raycaster->Raycast(pointer, hits);
  EXPECT_TRUE(hits.empty());
}

TEST_F(ToolkitTest, NestedLayoutGroupsSizeFromTheirChildrenAndPlaceThem) {
  // A vertical list (padding 10, spacing 5) of two rows; each row a horizontal group (spacing 4)
  // of two fixed cells; under the rows a grid of five 50 x 40 cells in three columns.
  RectTransform* list = Rect(canvasObject->transform(), "List", {960, 540}, {0, 0});
  list->pivot = {0, 1};
  auto* vertical = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  vertical->padding = {10, 10, 10, 10};
  vertical->spacing = 5;
  vertical->childForceExpandWidth = vertical->childForceExpandHeight = false;
  auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto cell = [&](Transform& parent, const char* name, float w, float h) {
    RectTransform* rt = Rect(parent, name, {0, 0}, {w, h});
    auto* e = rt->gameObject()->AddComponent<LayoutElement>();
    e->m_PreferredWidth = w;
    e->m_PreferredHeight = h;
    return rt;
  };
  RectTransform* rows[2];
  for (int r = 0; r < 2; ++r) {
    rows[r] = Rect(list->transform(), r == 0 ? "Row0" : "Row1", {0, 0}, {0, 0});
    auto* h = rows[r]->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 4;
    h->childForceExpandWidth = h->childForceExpandHeight = false;
    cell(rows[r]->transform(), "A", 100, 30 + 10 * r);
    cell(rows[r]->transform(), "B", 60 + 40 * r, 20);
  }
  RectTransform* gridRect = Rect(list->transform(), "Grid", {0, 0}, {0, 0});
  auto* grid = gridRect->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {50, 40};
  grid->spacing = {2, 3};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 3;
  for (int i = 0; i < 5; ++i) Rect(gridRect->transform(), "Cell", {0, 0}, {10, 10});
  // A child set to ignore layout takes no room.
  cell(list->transform(), "Ignored", 999, 999)->gameObject()->GetComponent<LayoutElement>()->ignoreLayout = true;

  LayoutRebuilder::ForceRebuildLayoutImmediate(*canvasObject->GetComponent<RectTransform>());

  EXPECT_FLOAT_EQ(rows[0]->size().x, 164);  // 100 + 4 + 60
  EXPECT_FLOAT_EQ(rows[0]->size().y, 30);
  EXPECT_FLOAT_EQ(rows[1]->size().x, 204);  // 100 + 4 + 100
  EXPECT_FLOAT_EQ(rows[1]->size().y, 40);
  EXPECT_FLOAT_EQ(gridRect->size().x, 154);  // 3 x 50 + 2 x 2
  EXPECT_FLOAT_EQ(gridRect->size().y, 83);  // 2 rows: 2 x 40 + 3
  // The list: the widest child plus padding; the heights, spacings and padding.
  EXPECT_FLOAT_EQ(list->size().x, 224);
  EXPECT_FLOAT_EQ(list->size().y, 10 + 30 + 5 + 40 + 5 + 83 + 10);
  // Placed from the list's top-left corner (at 960, 540) inside the padding.
  ExpectNear(rows[1]->GetWorldRect(), engine::Rect(970, 540 - 10 - 30 - 5 - 40, 204, 40), "row", 1e-3f);
  const engine::Rect fifth =
      gridRect->transform().GetChild(4)->gameObject()->GetComponent<RectTransform>()->GetWorldRect();
  const engine::Rect grid0 = gridRect->GetWorldRect();
  EXPECT_NEAR(fifth.x, grid0.x + 52, 1e-3f) << "the fifth cell: second column";
  EXPECT_NEAR(fifth.yMax(), grid0.yMax() - 43, 1e-3f) << "second row";
}

TEST_F(ToolkitTest, TheCanvasScalesToTheWindowByWidthAndHeight) {
  struct Case {
    Vector2 screen;
    float match;
    float scale;
  } cases[] = {
      {{1920, 1080}, 0.5f, 1},
      {{960, 540}, 0.5f, 0.5f},
      {{1280, 1080}, 1, 1},
      {{1280, 1080}, 0, 1280.0f / 1920},
      {{3840, 1080}, 0.5f, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    canvas->matchWidthOrHeight = c.match;
    canvas->Fit(c.screen);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->size().x * canvas->scaleFactor(), c.screen.x, 1e-2f);
    ExpectNear(canvas->ScreenToCanvas({0, c.screen.y}), Vector2{0, 0}, 1e-3f);
  }
}

TEST_F(ToolkitTest, ControlsKeepTheirValuesInRangeWhateverTheirBounds) {
  RectTransform* sliderRect = Rect(canvasObject->transform(), "Slider", {500, 500}, {400, 40});
  Slider* slider = sliderRect->gameObject()->AddComponent<Slider>();
  std::vector<float> heard;
  slider->onValueChanged.Add([&](float v) { heard.push_back(v); });
  struct Case {
    float min, max;
    bool whole;
    float set, value;
  } cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},
      {0, 10, true, 3.6f, 4},      {10, 0, false, 12, 10},  // bounds the wrong way round still clamp
      {10, 0, false, -3, 0},
  };
  for (const Case& c : cases) {
    slider->minValue = c.min;
    slider->maxValue = c.max;
    slider->wholeNumbers = c.whole;
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->value(), c.value);
  }
  EXPECT_EQ(heard.size(), 5u);
  // Right and left step it by a tenth of the range.
  slider->minValue = 0;
  slider->maxValue = 1;
  slider->wholeNumbers = false;
  slider->SetValue(0.5f);
  AxisEventData move;
  move.moveDir = MoveDirection::Right;
  slider->OnMove(move);
  EXPECT_NEAR(slider->value(), 0.6f, 1e-5f);

  Toggle* toggle = ButtonAt("Unused", {100, 100})->gameObject()->AddComponent<Toggle>();
  BaseEventData submit;
  toggle->OnSubmit(submit);
  EXPECT_TRUE(toggle->isOn());

  RectTransform* ddRect = Rect(canvasObject->transform(), "Dropdown", {900, 700}, {300, 50});
  Dropdown* dropdown = ddRect->gameObject()->AddComponent<Dropdown>();
  dropdown->options = {"Low", "Medium", "High"};
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value(), 2) << "clamped to the options";
  GameObject::Create("Events")->AddComponent<EventSystem>();
  dropdown->OnSubmit(submit);
  ASSERT_TRUE(dropdown->isExpanded());
  ASSERT_EQ(dropdown->rows().size(), 3u);
  EXPECT_TRUE(dropdown->rows()[2].Get()->hasSelection()) << "the current option is selected";
  static_cast<Button*>(dropdown->rows()[0].Get())->Press();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_FALSE(dropdown->isExpanded());
}

// A labelled slider: a row with the label on its left and the track (fill and handle in it) on its
// right. The value runs along the track alone, and only the track and the handle take a press.
TEST_F(ToolkitTest, ASliderTakesPressesOnItsTrackAloneWhoseEndsAreItsBounds) {
  RectTransform* row = Rect(canvasObject->transform(), "Row", {960, 540}, {760, 64});
  row->gameObject()->AddComponent<Image>();
  RectTransform* track = Rect(row->transform(), "Track", {0, 0}, {360, 14});
  track->anchorMin = track->anchorMax = {1, 0.5f};
  track->anchoredPosition = {-200, 0};  // over 380..740 of the row
  RectTransform* fill = Rect(track->transform(), "Fill", {0, 0}, {0, 0});
  RectTransform* handle = Rect(track->transform(), "Handle", {0, 0}, {30, 16});
  Slider* slider = row->gameObject()->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 100;
  slider->fillRect = fill;
  slider->handleRect = handle;
  slider->SetValue(30);
  GameObject::Create("Events")->AddComponent<EventSystem>();
  const engine::Rect rowRect = row->GetWorldRect();
  const float y = rowRect.y + rowRect.height * 0.5f;
  // A point `x` units from the row's left edge, `dy` above its middle, on the screen.
  auto at = [&](float x, float dy = 0) { return canvas->CanvasToScreen({rowRect.x + x, y + dy}); };
  struct Case {
    const char* name;
    float x, dy;
    float value;  // after the press
  } cases[] = {
      {"the track's left end", 380, 0, 0},
      {"the track's right end", 740, 0, 100},
      {"the track's middle", 560, 0, 50},
      {"the label", 100, 0, 50},
      {"the row left of the track", 300, 0, 50},
      {"above the track, off the handle", 400, 20, 50},
      {"just past the left end, on the handle's half", 372, 0, 0},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointerEventData press;
    press.position = at(c.x, c.dy);
    slider->OnPointerDown(press);
    slider->OnPointerUp(press);
    EXPECT_NEAR(slider->value(), c.value, 0.01f);
  }
  // A drag begun on the label moves nothing; one begun on the track follows the pointer past its end.
  PointerEventData drag;
  drag.position = at(100);
  slider->OnPointerDown(drag);
  drag.position = at(740);
  slider->OnDrag(drag);
  EXPECT_NEAR(slider->value(), 0, 0.01f);
  slider->OnPointerUp(drag);
  drag.position = at(470);
  slider->OnPointerDown(drag);
  EXPECT_NEAR(slider->value(), 25, 0.01f);
  drag.position = at(900);
  slider->OnDrag(drag);
  EXPECT_NEAR(slider->value(), 100, 0.01f);
}

TEST_F(ToolkitTest, CanvasesDrawAfterTheLastCameraInHierarchyOrderAndSkipHiddenParts) {
  RectTransform* back = Rect(canvasObject->transform(), "Back", {960, 540}, {800, 400});
  back->gameObject()->AddComponent<Image>();
  RectTransform* label = Rect(back->transform(), "Label", {400, 200}, {300, 60});
  label->gameObject()->AddComponent<UIText>()->SetText("Hello");
  RectTransform* hidden = Rect(back->transform(), "Hidden", {0, 0}, {10, 10});
  hidden->gameObject()->AddComponent<Image>();
  hidden->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
  GameObject::Create("Far Camera")->AddComponent<Camera>()->depth = 5;
  GameObject::Create("Near Camera")->AddComponent<Camera>()->depth = 1;

  NullRenderDevice device;
  device.SetRecordCommands(true);
  device.SetRecordTexts(true);
  SceneRenderer::Get().Render(device, {1920, 1080});
  const std::vector<std::string> labels = device.DrawLabels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0], "Back");
  EXPECT_EQ(labels[1], "Label");
  ASSERT_EQ(device.Texts().size(), 1u);
  EXPECT_EQ(device.Texts()[0].text, "Hello");
  // Once: only after the camera of the highest depth.
  canvasObject->SetActive(false);
  SceneRenderer::Get().Render(device, {1920, 1080});
  EXPECT_TRUE(device.DrawLabels().empty());
}

}  // namespace
}  // namespace engine
