/*
 * Plays a folding hint as line drawings of the paper sheets, moved along a timeline from 0 to 1.
 * Opening the screen or changing the active section picks the hint description and lays out one
 * node per step; node clicks and the move axis then change m_Time. Redraw turns that time into a
 * step and a blend, has the folded outlines computed by the paper collision code and fits them to
 * the drawing area. It leaves them in the HintFoldLines graphic, whose Draw sends them to the
 * device. Everything depends on m_Description: while it is null, nothing is drawn.
 */
#include "game/ui/hint_ui_screen.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "engine/ui/rect_transform.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_group.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/story/hint_paper_step_description.h"
#include "game/story/hint_system.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/text_utils.h"

PF_DEFINE_TYPE(HintFoldLines, "Project.HintFoldLines", engine::Graphic)
PF_REGISTER_TYPE(HintUIScreen, "Project.HintUIScreen", BaseUIScreen)

using engine::Vector2;

// --- The drawing ---

void HintFoldLines::Draw(engine::RenderDevice& device, float alpha) {
  engine::RectTransform* rt = rectTransform();
  if (!rt || lines.empty()) return;
  const engine::Rect r = rt->GetWorldRect();
  // The points are stored relative to the centre of the rectangle, in its own units, so drawing
  // only scales and shifts them. Redraw produces them in that form.
  const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
  const Vector2 scale = {rt->worldScale().x, rt->worldScale().y};
  std::vector<Vector2> points;
  device.SetDrawLabel(gameObject()->Name());
  for (const Line& line : lines) {
    if (line.points.size() < 2) continue;
    points.clear();
    for (Vector2 p : line.points) points.push_back({centre.x + p.x * scale.x, centre.y + p.y * scale.y});
    engine::Color c = line.color;
    // A line keeps its own colour; only the alpha of the graphic is applied, so the screen can
    // fade without losing the difference between bright and dim lines.
    c.a *= DrawColor(alpha).a;
    device.DrawLines(points, true, c, width * scale.y);
  }
}

// --- The screen ---

void HintUIScreen::DeclareFields(engine::Fields<HintUIScreen>& f) {
  f.Add("m_LineRect", &HintUIScreen::m_LineRect)
      .Add("m_Node", &HintUIScreen::m_Node)
      .Add("m_CursorRect", &HintUIScreen::m_CursorRect)
      .Add("m_CanvasRect", &HintUIScreen::m_CanvasRect)
      .Add("m_Lines", &HintUIScreen::m_Lines)
      .Add("m_LineColor", &HintUIScreen::m_LineColor)
      .Add("m_TimelineSpeed", &HintUIScreen::m_TimelineSpeed)
      .Add("m_TurorialText", &HintUIScreen::m_TurorialText)
      .Add("m_TutorialLocalizationTerm", &HintUIScreen::m_TutorialLocalizationTerm);
}

// Smooth step: flat at both ends, so the paper eases out of one step and into the next. 0.25 gives
// 0.156, 0.5 gives 0.5, and input outside 0 to 1 is clamped.
float HintUIScreen::StepEase(float t) {
  t = std::clamp(t, 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

// Looks for a section on the description's own object, then for a section group there, then for a
// section by name. The first component found decides, even if it yields no sheet. The result holds
// no null, and its order matters: a sheet's position is its index into the paper steps of a hint
// step.
std::vector<PaperSheet*> HintUIScreen::SheetsOf(const HintPaperStepDescription& description) {
  std::vector<PaperSheet*> sheets;
  engine::GameObject* o = description.gameObject();
  if (LevelSectionReference* own = o ? o->GetComponent<LevelSectionReference>() : nullptr) {
    if (PaperSheet* sheet = own->paperSheet()) sheets.push_back(sheet);
    return sheets;
  }
  if (LevelSectionGroup* group = o ? o->GetComponent<LevelSectionGroup>() : nullptr) {
    const auto& sections = group->GetSections();
    // Only when the group's first section has its sheet.
    if (sections.empty() || !sections.front().Get() || !sections.front()->paperSheet()) return sheets;
    for (const auto& section : sections)
      if (PaperSheet* sheet = section.Get() ? section->paperSheet() : nullptr) sheets.push_back(sheet);
    return sheets;
  }
  const LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (levels && !description.sectionName().empty())
    if (LevelSectionReference* section = levels->GetLevelSectionReferenceByName(description.sectionName()))
      if (PaperSheet* sheet = section->paperSheet()) sheets.push_back(sheet);
  return sheets;
}

// Appends to `lines` and `flags` in step with each other, one flag per outline, and clears
// neither, so the caller passes them in empty.
void HintUIScreen::GetPolygonsBetween(const HintPaperStepDescription& description,
                                      const std::vector<PaperSheet*>& sheets, int step, float blend,
                                      std::vector<std::vector<Vector2>>& lines, std::vector<bool>& flags) {
  const std::vector<HintStep>& steps = description.hintSteps();
  if (steps.empty() || step < 0) return;
  step = std::min(step, int(steps.size()) - 1);
  const HintStep& a = steps[size_t(step)];
  // At the last step both ends are the same step, so the blend has no effect and the final pose
  // stays still.
  const HintStep& b = steps[size_t(std::min(step + 1, int(steps.size()) - 1))];
  blend = std::clamp(blend, 0.f, 1.f);
  std::vector<PaperPointState> states;
  std::vector<PaperCollisionEdge> edges;
  std::vector<PaperCollisionFold> folds;
  PaperSheetCollisions::Polygons flaps;
  PaperSheetCollisions::Points paper;
  for (size_t s = 0; s < sheets.size(); ++s) {
    PaperSheet* sheet = sheets[s];
    // A step holds one paper step per sheet and one state per point; a short one draws nothing.
    if (!sheet || s >= a.paperSteps.size() || s >= b.paperSteps.size()) continue;
    const std::vector<HintPointState>& from = a.paperSteps[s].pointStates;
    const std::vector<HintPointState>& to = b.paperSteps[s].pointStates;
    const int count = sheet->pointsCount();
    if (int(from.size()) < count || int(to.size()) < count) continue;
    bool moving = false;
    states.assign(size_t(count), {});
    for (int i = 0; i < count; ++i) {
      const PaperPoint* point = sheet->GetPointAt(i);
      const Vector2 pa = from[size_t(i)].pointOffset, pb = to[size_t(i)].pointOffset;
      // The limit is on the squared length, so a point counts as moving from a distance of
      // 0.00001. One moving point marks the whole sheet: its flaps and its paper outline all get
      // the same flag.
      if ((pb - pa).SqrMagnitude() >= 1e-10f) moving = true;
      // Halfway between the offsets (0, 0) and (4, 0) the point is at (2, 0).
      Vector2 d = pa + (pb - pa) * blend;
      const Vector2 inward{std::cos(point->internalAngle()), std::sin(point->internalAngle())};
      // An offset out of the paper draws the point unfolded.
      if (Vector2::Dot(d, inward) < 0) d = {};
      PaperPointState& state = states[size_t(i)];
      state.isBeingHolded = false;
      // Only a convex corner moved strictly into the paper makes a fold. An offset at a right
      // angle to the inward direction passes the test above, but does not fold.
      state.hasFold = point->isConvex() && Vector2::Dot(d.Normalized(), inward) > 0;
      state.startPosition = Vector2(point->startPosition());
      state.positionOffset = d;
      // The point halfway between the corner and where it lands, drawn back by 0.005: a corner at
      // (0, 0) moved by (2, 0) gives (0.995, 0).
      state.positionHalfOffset = state.startPosition + d * 0.5f - d.Normalized() * 0.005f;
    }
    // The buffers are shared by all sheets, so they are emptied before each one; otherwise the
    // last sheet's folds would mix with this one's. The flaps are copied into `lines`, so emptying
    // them loses nothing.
    edges.clear();
    folds.clear();
    for (auto& flap : flaps)
      if (flap) flap->clear();
    paper.clear();
    PaperSheetCollisions::GetCollisions(states, edges, folds, flaps, paper);
    for (const auto& flap : flaps)
      if (flap && !flap->empty()) {
        lines.push_back(*flap);
        flags.push_back(moving);
      }
    lines.push_back(paper);
    flags.push_back(moving);
  }
  // The flap lists go back to the pool once, after the last sheet. A return added inside the loop
  // would have to release them as well.
  ListPool<Vector2>::ReleaseList(flaps);
}

// Only stores the time; the drawing follows at the next Redraw. The clamp keeps the step index in
// Redraw within the hint.
void HintUIScreen::SetTime(float time) { m_Time = std::clamp(time, 0.f, 1.f); }

void HintUIScreen::CloseHint() {
  // Through the hint system, so its listeners hear the close; its close closes this screen.
  HintSystem* hints = HintSystem::current();
  if (hints && hints->isOpen())
    hints->CloseHint();
  else
    CloseScreen();
}

void HintUIScreen::Back() { CloseHint(); }
void HintUIScreen::Escape() { CloseHint(); }

void HintUIScreen::OnOpenScreen() {
  BaseUIScreen::OnOpenScreen();
  m_SectionChanges.Add(GlobalManagers::levelManager(), &LevelManager::onActiveSectionChange,
                       [this] { OnActiveSectionChange(); });
  // With no previous description, the call below treats the hint as new and starts it at 0, even
  // when the same one is opened again. If no hint is active, that call closes the screen at once.
  m_Description = nullptr;
  OnActiveSectionChange();
}

void HintUIScreen::OnCloseScreen() {
  // Unsubscribed first, so that a section change cannot reach a closed screen.
  m_SectionChanges.Clear();
  m_Description = nullptr;
  if (HintFoldLines* lines = m_Lines.Get()) lines->lines.clear();
  BaseUIScreen::OnCloseScreen();
}

void HintUIScreen::UpdateLocalization() {
  if (engine::UIText* text = m_TurorialText.Get())
    TextUtils::LocalizeText("Font-Regular", m_TutorialLocalizationTerm.GetValue(), text, false);
  BaseUIScreen::UpdateLocalization();
}

void HintUIScreen::OnActiveSectionChange() {
  // Kept for the comparison further down: if the new section leads to the same description, the
  // timeline stays where the player had it.
  HintPaperStepDescription* previous = m_Description.Get();
  m_Description = nullptr;
  HintSystem* hints = HintSystem::current();
  HintPaperStepDescription* description = hints ? hints->ActiveDescription() : nullptr;
  if (!description) {
    m_Time = 0;
    CloseHint();
    return;
  }
  m_Description = description;
  const int steps = int(description->hintSteps().size());
  ResizeNodes(steps);
  const float barWidth = m_LineRect.Get() ? m_LineRect->rect().width : 0;
  for (int k = 0; k < steps; ++k) {
    engine::RectTransform* node = m_Nodes[size_t(k)].Get();
    if (!node) continue;
    // A single step sits at the start of the bar.
    const float progress = steps > 1 ? float(k) / float(steps - 1) : 0;
    // With 5 steps and a bar 400 wide, the second node has progress 0.25 and sits at 100.
    node->anchoredPosition = {progress * barWidth, 0};
    if (MenuButton* button = node->gameObject()->GetComponent<MenuButton>()) {
      while (m_NodeClicks.size() <= size_t(k)) m_NodeClicks.emplace_back(this);
      engine::Subscriptions& click = m_NodeClicks[size_t(k)];
      // Nodes are reused between hints. Without this, a click would also run the handler of the
      // earlier hint, with its old progress.
      click.Clear();
      click.Add(button->onClick, [this, progress] { SetTime(progress); });
    }
  }
  if (description != previous) {
    m_Time = 0;
    engine::Log::Info("Hint screen shows '{0}': {1} steps", description->gameObject()->Name(), steps);
  }
  Redraw();
}

// Nodes are copied from the template when there are too few and are never destroyed. After a hint
// with 5 steps, one with 3 hides the last two and keeps them for later.
void HintUIScreen::ResizeNodes(int count) {
  m_UsedNodes = count;
  engine::RectTransform* node = m_Node.Get();
  while (node && int(m_Nodes.size()) < count) {
    engine::Transform* parent = node->transform().parent();
    engine::GameObject* copy = engine::Instantiate(*node->gameObject(), parent);
    copy->SetActive(true);
    m_Nodes.push_back(copy->GetComponent<engine::RectTransform>());
  }
  for (size_t i = 0; i < m_Nodes.size(); ++i)
    if (engine::RectTransform* n = m_Nodes[i].Get()) n->gameObject()->SetActive(int(i) < count);
}

void HintUIScreen::Update() {
  if (!isOpen() || !m_Description.Get()) return;
  const InputManager* input = GlobalManagers::inputManager();
  // At least 1, because the speed below is divided by it.
  const int steps = std::max(1, int(m_Description->hintSteps().size()));
  // While the cursor is held down the move axis is ignored, so the two do not pull on the timeline
  // together.
  if (input && !input->cursorDown()) {
    const float axis = std::clamp(input->moveAxis().x, -1.f, 1.f);
    // Dividing by the step count makes a longer hint take longer: at speed 1 and full axis, 4
    // steps take 4 seconds from end to end. Unscaled time keeps this going when game time stands
    // still.
    SetTime(m_Time + engine::Time::unscaledDeltaTime() * m_TimelineSpeed * axis / float(steps));
  }
  // Runs even without input, which is how a node click becomes visible.
  Redraw();
}

void HintUIScreen::Redraw() {
  HintFoldLines* drawing = m_Lines.Get();
  HintPaperStepDescription* description = m_Description.Get();
  if (!drawing) return;
  // Emptied before any of the returns below, so an old drawing never outlasts its hint.
  drawing->lines.clear();
  if (!description) return;
  if (engine::RectTransform* cursor = m_CursorRect.Get())
    cursor->anchoredPosition = {m_Time * (m_LineRect.Get() ? m_LineRect->rect().width : 0), 0};
  const int steps = int(description->hintSteps().size());
  if (steps == 0) return;
  // Spreads the time over the gaps between steps. With 5 steps, time 0.4 gives 1.6: step 1, with
  // 0.6 eased to 0.648. Time 1 gives step 4 with blend 0.
  const float e = m_Time * float(steps - 1);
  const int step = std::min(int(std::floor(e)), steps - 1);
  const float blend = StepEase(e - float(step));
  const std::vector<PaperSheet*> sheets = SheetsOf(*description);
  std::vector<std::vector<Vector2>> outlines;
  std::vector<bool> flags;
  GetPolygonsBetween(*description, sheets, step, blend, outlines, flags);
  // An outline can only come from a sheet, so past this point the sheet list is not empty and its
  // first entry can be read.
  if (outlines.empty()) return;
  // Fit the sheets' bounds to the drawing area, centred.
  engine::RectInt bounds = sheets.front()->boundsRect_raw();
  int xMin = bounds.x, yMin = bounds.y, xMax = bounds.x + bounds.width, yMax = bounds.y + bounds.height;
  for (size_t i = 1; i < sheets.size(); ++i) {
    const engine::RectInt& b = sheets[i]->boundsRect_raw();
    xMin = std::min(xMin, b.x);
    yMin = std::min(yMin, b.y);
    xMax = std::max(xMax, b.x + b.width);
    yMax = std::max(yMax, b.y + b.height);
  }
  const engine::Rect area = m_CanvasRect.Get() ? m_CanvasRect->rect() : drawing->rectTransform()->rect();
  // At least 1 each, so that an empty bounds does not divide by zero.
  const float w = float(std::max(1, xMax - xMin)), h = float(std::max(1, yMax - yMin));
  // Fits by height first, then by width if that is too wide. Sheets of 200 by 100 in an area of
  // 300 by 300 start at 3, which would be 600 wide, so the scale becomes 1.5 and they fill 300 by
  // 150.
  float k = area.height / h;
  if (area.width < k * w) k = area.width / w;
  const Vector2 c{(float(xMin) + float(xMax)) / 2, (float(yMin) + float(yMax)) / 2};
  // Sheets that do not move in this step are drawn at 0.45 of the line colour, alpha included, so
  // the moving ones stand out.
  engine::Color dim = m_LineColor;
  dim = {dim.r * 0.45f, dim.g * 0.45f, dim.b * 0.45f, dim.a * 0.45f};
  for (size_t j = 0; j < outlines.size(); ++j) {
    HintFoldLines::Line line;
    line.color = flags[j] ? m_LineColor : dim;
    // Scales about the centre of the bounds, which puts that centre at (0, 0), the middle of the
    // graphic when it is drawn.
    for (Vector2 p : outlines[j]) line.points.push_back({k * p.x - k * c.x, k * p.y - k * c.y});
    drawing->lines.push_back(std::move(line));
  }
}
