#pragma once
// HintUIScreen: the screen of an open hint. It replays, as line drawings of the folded paper, the
// fold steps of the active section's hint: a bar with one node per step under the drawing, a
// marker at the replay's position, scrubbed with the horizontal move input (or a node tapped);
// between two steps the folds blend with an ease in and out. A sheet whose points move between the
// two steps shown is drawn in full ink, one that stays in 45 % of it. It follows the active section
// while open (the new section's hint from its first step, or it closes when there is none). The
// hint system opens and closes it with the hint (through the menu manager, its HintScreen); its
// back and escape close the hint.
//
// HintFoldLines: the drawing, a graphic of closed outlines in its rectangle's units, centred.

#include <deque>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/graphic.h"
#include "game/ui/base_ui_screen.h"

namespace engine {
class RectTransform;
}
#include "game/story/hint_paper_step_description.h"
class PaperSheet;

class HintFoldLines : public engine::Graphic {
  PF_OBJECT(HintFoldLines, engine::Graphic)

 public:
  struct Line {
    std::vector<engine::Vector2> points;
    engine::Color color;
  };
  float width = 4;
  std::vector<Line> lines;

  void Draw(engine::RenderDevice& device, float alpha) override;
};

class HintUIScreen : public BaseUIScreen {
  PF_OBJECT(HintUIScreen, BaseUIScreen)

 public:
  engine::Ref<engine::RectTransform> m_LineRect, m_Node, m_CursorRect, m_CanvasRect;
  engine::Ref<HintFoldLines> m_Lines;
  engine::Color m_LineColor{0.12f, 0.2f, 0.42f, 1};
  // Steps a second the replay moves at a full stick.
  float m_TimelineSpeed = 1.5f;
  engine::Ref<engine::UIText> m_TurorialText;
  PlatformSpecificValue<std::string> m_TutorialLocalizationTerm{std::string("Hint/Explanation")};

  // The outlines of every sheet folded as the blend between step i and the next (the last step
  // blends with itself) at blend t, each with whether any point of its sheet moves between them.
  static void GetPolygonsBetween(const HintPaperStepDescription& description, const std::vector<PaperSheet*>& sheets,
                                 int step, float blend, std::vector<std::vector<engine::Vector2>>& lines,
                                 std::vector<bool>& flags);
  // The sheets a description draws: its section's, or its group's sections' in order.
  static std::vector<PaperSheet*> SheetsOf(const HintPaperStepDescription& description);
  // The ease of the blend between two steps.
  static float StepEase(float t);

  HintPaperStepDescription* description() const { return m_Description.Get(); }
  float time() const { return m_Time; }
  void SetTime(float time);
  const std::vector<engine::Ref<engine::RectTransform>>& nodes() const { return m_Nodes; }
  int usedNodes() const { return m_UsedNodes; }

  void Back() override;
  void Escape() override;
  void OnOpenScreen() override;
  void OnCloseScreen() override;
  void UpdateLocalization() override;
  void OnActiveSectionChange();
  // Draws the replay at the current time (each frame while open).
  void Redraw();

  static void DeclareFields(engine::Fields<HintUIScreen>& f);

 protected:
  void Update() override;

 private:
  void ResizeNodes(int count);
  void CloseHint();

  engine::Ref<HintPaperStepDescription> m_Description;
  float m_Time = 0;
  std::vector<engine::Ref<engine::RectTransform>> m_Nodes;
  int m_UsedNodes = 0;
  engine::Subscriptions m_SectionChanges{this};  // while open
  // One per node: its button's click, replaced each time the node is placed.
  std::deque<engine::Subscriptions> m_NodeClicks;
};
