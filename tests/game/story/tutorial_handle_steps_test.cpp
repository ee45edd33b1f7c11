// The tutorial's handle steps on the player tests' level (section "Beta_S1", the player in it):
// each kind completes on its own signal of the watched handle and on no other; the offset step
// blocks the sheet's other handles while it runs (clearing every bit after), and completes at
// once when its handle is already in place.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/tutorial_controller.h"
#include "game/story/tutorial_steps.h"
#include "tests/game/actors/player_test_bed.h"

namespace {

class TutorialHandleStepsTest : public PlayerTestBed {
 protected:
  void SetUp() override {
    PlayerTestBed::SetUp();
    ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
    Frame();
    engine::GameObject* object = engine::GameObject::Create("Tutorial");
    tutorial = object->AddComponent<TutorialController>();
  }
  // A step of kind T on the handle of point 0, made the current task: enabled, it checks its
  // section, which is active, and starts.
  template <class T>
  T* Step(const char* name) {
    engine::GameObject* o = engine::GameObject::Create(name);
    o->SetActive(false);
    T* step = o->AddComponent<T>();
    step->m_TutorialName = name;
    step->m_ActiveSectionName = "Beta_S1";
    step->m_PointIndex = 0;
    step->SetEnabled(false);
    o->SetActive(true);
    tutorial->SetTasks({{name, engine::Ref<TutorialTask>(step)}});
    tutorial->UpdateTutorials();
    return step;
  }
  PaperHandle& Watched() const { return *ui->GetHandleByPointIndex(0); }

  PaperSheetUI* ui = nullptr;
  TutorialController* tutorial = nullptr;
};

TEST_F(TutorialHandleStepsTest, EachHandleStepCompletesOnItsOwnSignalOnly) {
  const std::vector<std::pair<const char*, std::function<void(PaperHandle&)>>> signals = {
      {"grab", [](PaperHandle& h) { h.onStartGrab.Raise(); }},
      {"drag", [](PaperHandle& h) { h.onGrab.Raise(); }},
      {"unfold", [](PaperHandle& h) { h.onUnfold.Raise(); }},
      {"highlight", [](PaperHandle& h) { h.onHighlight.Raise(); }},
      {"fold", [](PaperHandle& h) { h.onFold.Raise({1, 1}); }},
  };
  struct Case {
    const char* kind;
    std::function<TutorialTask*()> make;
    const char* signal;
  };
  const Case cases[] = {
      {"grab", [&] { return Step<TutorialHandleGrab>("Grab"); }, "grab"},
      {"move", [&] { return Step<TutorialHandleMove>("Move"); }, "drag"},
      {"unfold", [&] { return Step<TutorialHandleUnfold>("Unfold"); }, "unfold"},
      {"select", [&] { return Step<TutorialSelectHandle>("Select"); }, "highlight"},
      {"fold", [&] { return Step<TutorialHandleFold>("Fold"); }, "fold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TutorialTask* step = c.make();
    ASSERT_TRUE(step->tutorialActive()) << "its section is the active one";
    for (const auto& [name, raise] : signals) {
      if (std::string(name) == c.signal) continue;
      raise(Watched());
    }
    EXPECT_FALSE(step->completed()) << "another signal of the handle";
    for (const auto& [name, raise] : signals)
      if (std::string(name) == c.signal) raise(Watched());
    EXPECT_TRUE(step->completed());
    EXPECT_FALSE(step->tutorialActive());
    engine::DestroyImmediate(step->gameObject());
  }
}

TEST_F(TutorialHandleStepsTest, TheOffsetStepBlocksTheOtherHandlesWhileItRunsAndCompletesInPlace) {
  // A bit some other code set on the sheet: gone with the step too.
  ui->SetLockFlagCornerHandle(2, true);
  TutorialHandleOffset* step = nullptr;
  {
    engine::GameObject* o = engine::GameObject::Create("Offset");
    o->SetActive(false);
    step = o->AddComponent<TutorialHandleOffset>();
    step->m_TutorialName = "Offset";
    step->m_ActiveSectionName = "Beta_S1";
    step->m_PointIndex = 0;
    step->m_FireOffset = {2, -2};  // the top-left corner, in along the diagonal
    step->m_BlockAllOtherHanldes = true;
    step->SetEnabled(false);
    o->SetActive(true);
  }
  tutorial->SetTasks({{"Offset", engine::Ref<TutorialTask>(step)}});
  tutorial->UpdateTutorials();
  ASSERT_TRUE(step->tutorialActive());
  EXPECT_FALSE(ui->IsHandleBlocked(Watched())) << "the watched handle stays free";
  for (int i = 0; i < ui->cornerCount(); ++i) {
    const PaperHandle* corner = ui->GetHandleCornerByIndex(i);
    if (corner != &Watched()) {
      EXPECT_TRUE(ui->IsHandleBlocked(*corner)) << i;
    }
  }
  for (int i = 0; i < ui->edgeCount(); ++i) EXPECT_TRUE(ui->IsHandleBlocked(*ui->GetHandleEdgeByIndex(i))) << i;

  Watched().onFold.Raise({1, 1});
  EXPECT_FALSE(step->completed()) << "a fold to another offset";
  Watched().onFold.Raise({2, -2});
  EXPECT_TRUE(step->completed());
  for (int i = 0; i < ui->cornerCount(); ++i)
    EXPECT_FALSE(ui->IsCornerBlocked(ui->GetHandleCornerByIndex(i)->handleIndex())) << i;
  for (int i = 0; i < ui->edgeCount(); ++i) EXPECT_FALSE(ui->IsHandleBlocked(*ui->GetHandleEdgeByIndex(i))) << i;

  // Already in place when it starts: it completes at once.
  Watched().paperPoint()->SetGameplayPositionOffset({2, -2});
  ASSERT_EQ(Watched().paperPoint()->gameplayPositionOffset(), (engine::Vector2Int{2, -2}));
  TutorialHandleOffset* again = nullptr;
  {
    engine::GameObject* o = engine::GameObject::Create("Again");
    o->SetActive(false);
    again = o->AddComponent<TutorialHandleOffset>();
    again->m_TutorialName = "Again";
    again->m_ActiveSectionName = "Beta_S1";
    again->m_FireOffset = {2, -2};
    again->SetEnabled(false);
    o->SetActive(true);
  }
  tutorial->SetTasks({{"Again", engine::Ref<TutorialTask>(again)}});
  tutorial->UpdateTutorials();
  EXPECT_TRUE(again->completed());
}

}  // namespace
