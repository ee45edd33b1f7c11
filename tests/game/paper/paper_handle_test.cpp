// The road of one fold through the handles and the paper manager: the snap of a released offset
// (corner and edge, the 1.5 tie, the corner's drag limit), the drag limit against another flap,
// an obstacle outline and the L's own notch, the order of the grab's and the release's events,
// the edge's active point, the locks, a new grab taking over from the adjust animation, unfold-all
// (and a sheet unloaded mid-ease), and the paper's save capture and restore.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <string>
#include <vector>

#include "../../support/manager_host_fixture.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/format.h"
#include "engine/runtime/drawable.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "engine/ui/pointer_event_data.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet_ui.h"
#include "paper_test_support.h"
#include "tests/support/test_data_folder.h"
#include "tests/support/test_paper_links.h"

using engine::Vector2;
using engine::Vector2Int;
using paper_test::MakeL;
using paper_test::MakeSquare;

namespace {

std::vector<std::string> s_Trace;

std::string Text(Vector2 v) { return engine::Format("({0}, {1})", v.x, v.y); }
std::string Text(Vector2Int v) { return engine::Format("({0}, {1})", v.x, v.y); }

// What the map, player and input would do, written to the trace; the test picks the selected
// handle and whether folding is allowed.
// (Without a camera the held handle follows only what the test gives it, not the cursor.)
class TraceHooks : public TestPaperLinks {
 public:
  void SetMapDirty(const MathUtils::SimpleRectInt& r, bool) override {
    s_Trace.push_back(engine::Format("map dirty [{0}, {1}) x [{2}, {3})", r.xMin, r.xMax, r.yMin, r.yMax));
  }
  void UpdateMapNow() override { s_Trace.push_back("map update"); }
  void SetDraggingFoldLock(bool locked) override { s_Trace.push_back(locked ? "player locked" : "player unlocked"); }
};

// The sound layer, written to the same trace, so a sound is seen in its place among the rest.
class TraceAudio : public engine::RecordingAudioMiddleware {
 public:
  void PostEvent(const std::string& event) override { s_Trace.push_back("sound play " + event); }
  void StopEvent(const std::string& event) override { s_Trace.push_back("sound stop " + event); }
  void SetEventParameter(const std::string& event, const std::string& parameter, float value) override {
    const std::string name = parameter == "Pitch" ? "pitch" : parameter == "Volume" ? "volume" : parameter;
    s_Trace.push_back(engine::Format("sound {0} {1} {2}", name, event, value));
  }
};

class PaperHandleTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    s_Trace.clear();
    WriteManagers();
    StartDriver();
    dt = 1.0f / 60;
    GlobalManagers::CreateInstance();
    paper = GlobalManagers::paperManager();
    ASSERT_TRUE(paper);
    hooks.Bind();
    previousAudio = engine::AudioMiddleware::instance();
    engine::AudioMiddleware::SetInstance(&audio);
  }
  void TearDown() override {
    for (int token : m_Providers) PaperSheetUI::RemovePolylineProvider(token);
    hooks.Unbind();
    engine::AudioMiddleware::SetInstance(previousAudio);
    ManagerHostTest::TearDown();
  }

  // A sheet with its handle set, started.
  PaperSheetUI* WithHandles(PaperSheet* sheet) {
    auto* ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
    Frame();
    return ui;
  }
  // The handle's drawn offset as its point(s) would hold it.
  static void Draw(PaperHandle* handle, PaperPoint* point, Vector2 offset) {
    point->SetVisualPositionOffset(offset);
    handle->UpdateByVisual();
  }
  // Grabs the handle where it is drawn.
  void Grab(PaperHandle* handle) {
    hooks.selected = handle;
    const Vector2 at = handle->handlePosition();
    const engine::Vector3 world = handle->paperSheet()->transform().TransformPoint(engine::Vector3(at.x, at.y, 0));
    handle->Grab({world.x, world.y});
  }
  // Grabs, moves the pointer to start + offset (constrained as a drag is) and lets go.
  void Fold(PaperHandle* handle, Vector2 offset) {
    Grab(handle);
    handle->UpdateGrabPointer(handle->startPosition() + offset, true);
    handle->Release();
  }
  // An obstacle outline on one sheet, in its space.
  void AddObstacle(PaperSheet* on, std::vector<Vector2> outline) {
    m_Providers.push_back(
        PaperSheetUI::AddPolylineProvider([on, outline](PaperSheet* sheet, std::vector<Vector2>& out) {
          if (sheet != on) return false;
          out = outline;
          return true;
        }));
  }
  // Records the manager's events in the trace.
  void TraceManager() {
    auto sheetFolds = [](PaperSheet* s) { return int(s->collisions()->gameplayCollisionFolds->size()); };
    paper->onPaperHandleBeginDrag.Add([](PaperSheet*, PaperHandle*) { s_Trace.push_back("onPaperHandleBeginDrag"); });
    paper->onPaperHandleEndDrag.Add([](PaperSheet*, PaperHandle* h) {
      s_Trace.push_back(engine::Format("onPaperHandleEndDrag held {0}", h->paperPoint()->isBeingHolded));
    });
    paper->onPaperChange.Add([sheetFolds](PaperSheet* s, int i) {
      s_Trace.push_back(engine::Format("onPaperChange {0} folds {1}", i, sheetFolds(s)));
    });
    paper->onPaperHandleFold.Add([](PaperSheet*, PaperHandle*) { s_Trace.push_back("onPaperHandleFold"); });
    paper->onPaperHandleUnfold.Add([](PaperSheet*, PaperHandle*) { s_Trace.push_back("onPaperHandleUnfold"); });
  }
  // And a handle's.
  static void TraceHandle(PaperHandle* handle) {
    handle->onGrab.Add([] { s_Trace.push_back("onGrab"); });
    handle->onFold.Add([](Vector2Int o) { s_Trace.push_back("onFold " + Text(o)); });
    handle->onUnfold.Add([] { s_Trace.push_back("onUnfold"); });
  }

  TraceHooks hooks;
  TraceAudio audio;
  engine::AudioMiddleware* previousAudio = nullptr;
  PaperManager* paper = nullptr;

 private:
  std::vector<int> m_Providers;
};

using Lines = std::vector<std::string>;

// ---- Snap ---------------------------------------------------------------------------------------

TEST_F(PaperHandleTest, AReleasedOffsetSnapsToWholeCells) {
  struct Case {
    const char* name;
    bool corner;
    Vector2 drawn;
    float limit;  // an obstacle making the longest offset this long; 0 for none
    Vector2Int snapped;
  };
  const Case cases[] = {
      {"corner", true, {-2.6f, -3.4f}, 0, {-3, -3}},
      {"corner rounding to (-1, -1) unfolds", true, {-1.4f, -0.6f}, 0, {0, 0}},
      {"corner rounding to (-2, -1) folds to (-2, -2)", true, {-2.2f, -0.9f}, 0, {-2, -2}},
      {"corner tie 1.5 rounds to 2", true, {-1.5f, -1.5f}, 0, {-2, -2}},
      {"corner tie 2.5 rounds to 2", true, {-2.5f, -2.5f}, 0, {-2, -2}},
      {"corner capped at 3 takes the rounded limit", true, {-2.6f, -3.4f}, 3, {-2, -2}},
      {"corner capped at 1.2", true, {-2.6f, -3.4f}, 1.2f, {-1, -1}},
      {"edge 1.4 unfolds", false, {0, -1.4f}, 0, {0, 0}},
      {"edge tie 1.5 folds 2", false, {0, -1.5f}, 0, {0, -2}},
      {"edge 1.6 folds 2", false, {0, -1.6f}, 0, {0, -2}},
      {"edge tie 2.5 folds 2", false, {0, -2.5f}, 0, {0, -2}},
      {"edge is not capped", false, {0, -2.6f}, 2.6f, {0, -3}},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A sheet of its own per case, side by side.
    PaperSheet* sheet = MakeSquare({x += 30, 0});
    PaperSheetUI* ui = WithHandles(sheet);
    // The corner (5, 5) folds along its bisector (-1, -1); the top edge from (5, 5) to (-5, 5)
    // folds straight down.
    if (c.limit > 0 && c.corner) {
      const Vector2 at = Vector2(5, 5) - Vector2(1, 1) * (c.limit * 0.70710678f);
      AddObstacle(sheet, {at + Vector2(-0.1f, 0.1f), at + Vector2(0.1f, -0.1f)});
    } else if (c.limit > 0) {
      AddObstacle(sheet, {{-1, 5 - c.limit}, {1, 5 - c.limit}});
    }
    PaperHandle* handle =
        c.corner ? static_cast<PaperHandle*>(ui->GetHandleCornerByIndex(0)) : ui->GetHandleEdgeByIndex(0);
    Draw(handle, sheet->GetPointAt(0), c.drawn);
    if (c.limit > 0) {
      EXPECT_NEAR(handle->GetHandleConstraints(Vector2(c.snapped), true).circleRadius, c.limit, 0.02f);
    }
    EXPECT_EQ(Text(MathUtils::RoundToInt(handle->GetAdjustedOffset())), Text(c.snapped));
    // Through a whole grab and release, the snapped offset is what the points commit.
    Grab(handle);
    handle->Release();
    EXPECT_EQ(Text(sheet->GetPointAt(0)->gameplayPositionOffset()), Text(c.snapped));
  }
}

TEST_F(PaperHandleTest, AnEdgeCommitsOnItsActivePoint) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandleEdge* top = ui->GetHandleEdgeByIndex(0);
  // Drawn with a component against the edge's direction (-1, 0): point 1 carries the fold.
  Draw(top, sheet->GetPointAt(1), {0.3f, -2.2f});
  ASSERT_EQ(top->activePoint(), sheet->GetPointAt(1));
  Grab(top);
  top->Release();
  EXPECT_EQ(Text(sheet->GetPointAt(1)->gameplayPositionOffset()), "(0, -2)");
  EXPECT_EQ(Text(sheet->GetPointAt(0)->gameplayPositionOffset()), "(0, 0)");
  // The edge fold now blocks both corners it touches.
  EXPECT_TRUE(ui->GetHandleCornerByIndex(0)->isPointGameplayBlocked());
  EXPECT_TRUE(ui->GetHandleCornerByIndex(1)->isPointGameplayBlocked());
  EXPECT_FALSE(ui->GetHandleCornerByIndex(2)->isPointGameplayBlocked());
}

// ---- Drag limits --------------------------------------------------------------------------------

TEST_F(PaperHandleTest, ADragStopsAtAnotherFlapAnObstacleAndTheLsNotch) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandle* corner2 = ui->GetHandleCornerByIndex(2);
  Fold(corner2, {4, 4});
  ASSERT_EQ(Text(sheet->GetPointAt(2)->gameplayPositionOffset()), "(4, 4)");
  PaperHandle* corner0 = ui->GetHandleCornerByIndex(0);
  Grab(corner0);
  corner0->UpdateGrabPointer(Vector2(-20, -20), false);
  // It meets the other flap's mirrored corner at (-k, -k), k = 1 + 2 x the gameplay pull-back.
  const float k = 1 + 2 * paper_test::kGameplayDiagonalPull;
  EXPECT_NEAR(corner0->grabPointer().Magnitude(), (5 + k) * 1.41421356f, 1e-3f);
  corner0->Release();

  // A short wall across the top edge's way down, 3 cells below it.
  AddObstacle(sheet, {{-1, 2}, {1, 2}});
  PaperHandle* top = ui->GetHandleEdgeByIndex(0);
  Grab(top);
  top->UpdateGrabPointer(Vector2(0, -20), true);
  EXPECT_NEAR(top->grabPointer().y, -3, 1e-3f);
  top->Release();
  EXPECT_EQ(Text(sheet->GetPointAt(0)->gameplayPositionOffset()), "(0, -3)");

  // The L's corner at the origin runs into the notch's sides, as far as the solver says.
  PaperSheet* l = MakeL({40, 0});
  PaperSheetUI* lui = WithHandles(l);
  PaperHandle* lcorner = lui->GetHandleCornerByIndex(0);
  Grab(lcorner);
  lcorner->UpdateGrabPointer(Vector2(20, 20), false);
  const PaperSheetCollisions::Polygons none;
  const float expected = l->collisions()->GetMaxCornerDistance(
      0, none, lcorner->GetHandleConstraints({1, 1}, false).trianglePointB.Magnitude(), {1, 1});
  EXPECT_NEAR(lcorner->grabPointer().Magnitude(), expected, 1e-3f);
  EXPECT_LT(expected, 3 * 1.41421356f + 0.01f);
}

// ---- Events -------------------------------------------------------------------------------------

TEST_F(PaperHandleTest, TheGrabAndTheReleaseRaiseTheirEventsInOrder) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  TraceManager();
  TraceHandle(corner);
  Draw(corner, sheet->GetPointAt(0), {-2.6f, -3.4f});
  s_Trace.clear();
  Grab(corner);
  // The map is marked where the gameplay folds the solve changed lay and lie: none, no mark.
  EXPECT_EQ(s_Trace, (Lines{"sound play Paper/Fold", "onPaperHandleBeginDrag", "player locked", "onGrab",
                            "onPaperChange 0 folds 0"}));
  s_Trace.clear();
  corner->Release();
  EXPECT_EQ(s_Trace, (Lines{"player unlocked", "sound stop Paper/Fold", "sound play Paper/PlacePaper",
                            "onPaperHandleEndDrag held false", "onFold (-3, -3)", "map dirty [2, 7) x [2, 7)",
                            "onPaperChange 0 folds 1", "onPaperHandleFold"}));
  EXPECT_TRUE(log.Contains("Paper 'Sheet' folded at point 0 by (-3, -3)", engine::LogLevel::Info));

  // An edge released short of 1.5 cells unfolds, for both of its points, active first.
  PaperHandle* bottom = ui->GetHandleEdgeByIndex(2);
  TraceHandle(bottom);
  Draw(bottom, sheet->GetPointAt(2), {0, 1.4f});
  Grab(bottom);
  s_Trace.clear();
  bottom->Release();
  EXPECT_EQ(s_Trace, (Lines{"player unlocked", "sound stop Paper/Fold", "sound play Paper/PlacePaper",
                            "onPaperHandleEndDrag held false", "onUnfold", "onPaperChange 2 folds 1",
                            "onPaperChange 3 folds 1", "onPaperHandleUnfold"}));
  // The default adjust curve (1 at every time) reaches the committed offset in its first step.
  EXPECT_EQ(Text(sheet->GetPointAt(2)->visualPositionOffset()), "(0, 0)");
  EXPECT_FALSE(bottom->isAdjustingAnimation());
}

TEST_F(PaperHandleTest, TheDragSoundFollowsThePointerSpeed) {
  struct Case {
    float pixels;
    const char* pitch;
    const char* volume;
  };
  for (const Case& c : {Case{2, "sound pitch Paper/Fold 0.4", "sound volume Paper/Fold 0.2"},
                        Case{20, "sound pitch Paper/Fold 1.3", "sound volume Paper/Fold 0.6"},
                        Case{8, "sound pitch Paper/Fold 0.8", "sound volume Paper/Fold 0.6"}}) {
    s_Trace.clear();
    paper->NotifyHandleDragging(nullptr, c.pixels, nullptr);
    EXPECT_EQ(s_Trace, (Lines{c.pitch, c.volume}));
  }
  EXPECT_EQ(Text(paper->GetPaperSideOffset(PaperSide::Front)), "(1000, 1000)");
  EXPECT_EQ(Text(paper->GetPaperSideOffset(PaperSide::Back)), "(-1000, -1000)");
}

// ---- Locks and the adjust animation -------------------------------------------------------------

TEST_F(PaperHandleTest, LocksAreCountedAndTestedByEquality) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  int a = 0;
  GameActor* actor = reinterpret_cast<GameActor*>(&a);
  corner->LockByActor(actor);
  corner->LockByActor(actor);
  corner->UnlockByActor(actor);
  EXPECT_TRUE(corner->isLocked());
  EXPECT_TRUE(corner->isActorLocked());
  corner->UnlockByActor(actor);
  EXPECT_FALSE(corner->isLocked());

  corner->Lock(PaperLocksFlags::Tutorial);
  EXPECT_TRUE(corner->isTutorialLocked());
  EXPECT_FALSE(corner->isVisible());
  corner->Lock(PaperLocksFlags::Actor);
  // Both flags: locked, but neither "the tutorial's" nor "an actor's" lock alone.
  EXPECT_FALSE(corner->isTutorialLocked());
  EXPECT_FALSE(corner->isActorLocked());
  EXPECT_TRUE(corner->isLocked());
  EXPECT_FALSE(corner->isMovable());
  corner->Unlock(PaperLocksFlags::Tutorial | PaperLocksFlags::Actor);
  EXPECT_TRUE(corner->isMovable());

  // A selected handle locked by an actor only tries: drags do nothing, nothing sounds, the
  // player is never locked, and the end of the drag clears the attempt.
  corner->LockByActor(actor);
  hooks.selected = corner;
  corner->highlighter()->Highlight();
  s_Trace.clear();
  engine::PointerEventData e;
  corner->OnBeginDrag(e);
  EXPECT_TRUE(corner->isTryingtoGrab());
  corner->OnDrag(e);
  corner->OnEndDrag(e);
  EXPECT_FALSE(corner->isTryingtoGrab());
  EXPECT_FALSE(corner->isHolding());
  EXPECT_TRUE(s_Trace.empty());
  // A handle that is not the selected one refuses the drag and stays as it was.
  corner->UnlockByActor(actor);
  hooks.selected = nullptr;
  engine::PointerEventData other;
  other.pointerDrag = corner->gameObject();
  corner->OnBeginDrag(other);
  EXPECT_FALSE(other.pointerDrag);
  EXPECT_FALSE(corner->isHolding());
}

TEST_F(PaperHandleTest, ANewGrabStopsTheAdjustAnimation) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  // A slow adjustment: the whole way in two seconds of curve time (four at the time scale 0.5).
  paper->SetHandleAnimationCurve(engine::AnimationCurve::Linear(0, 0, 2, 1));
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  Draw(corner, sheet->GetPointAt(0), {-2.6f, -3.4f});
  Grab(corner);
  corner->Release();
  Frame(10);
  ASSERT_TRUE(corner->isAdjustingAnimation());
  const Vector2 drawn = sheet->GetPointAt(0)->visualPositionOffset();
  Grab(corner);
  EXPECT_FALSE(corner->isAdjustingAnimation());
  Frame(10);
  // Only the held easing writes the offset now, toward the unmoved grab pointer: it stays.
  EXPECT_NEAR((sheet->GetPointAt(0)->visualPositionOffset() - drawn).Magnitude(), 0, 1e-4f);
  corner->Release();
}

TEST_F(PaperHandleTest, AHeldHandleEasesOncePerFrameOnlyWhileItsSheetIsSeen) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  PaperHandle* corner = ui->GetHandleCornerByIndex(0);
  // The cursor, through the player camera, is 3 cells in along the corner's bisector.
  engine::GameObject* view = engine::GameObject::Create("Camera");
  hooks.playerCamera = view->AddComponent<engine::Camera>();
  hooks.cursor = engine::CameraWorldToScreen(*hooks.playerCamera, {2, 2});
  Grab(corner);
  Frame();  // the late step takes the cursor as the grab pointer
  const uint64_t solves = sheet->collisions()->visualSolveCount;
  Frame();
  // The host refreshes the handles twice a frame; the held one eases (and solves) once.
  EXPECT_EQ(sheet->collisions()->visualSolveCount - solves, 1u);
  // 1 - e^(-30.70114 / 60) of the way in one frame of 1/60 s.
  EXPECT_NEAR(corner->offset().x, -3 * (1 - std::exp(-30.70114f / 60)), 1e-3f);
  Frame(8);  // 0.15 s: 99 % of the way
  EXPECT_NEAR(corner->offset().x, -3, 0.031f);
  const Vector2 eased = corner->offset();
  hooks.cursor = engine::CameraWorldToScreen(*hooks.playerCamera, {0, 0});
  sheet->SetVisibleByPlayerCamera(false);
  Frame(5);
  EXPECT_EQ(Text(corner->offset()), Text(eased));
  sheet->SetVisibleByPlayerCamera(true);
  Frame();
  EXPECT_LT(corner->offset().x, eased.x);
  corner->Release();
}

TEST_F(PaperHandleTest, AHandleThatGoesWhileHeldLetsThePlayerGo) {
  PaperSheet* sheet = MakeSquare();
  PaperSheetUI* ui = WithHandles(sheet);
  Grab(ui->GetHandleCornerByIndex(0));
  s_Trace.clear();
  engine::Destroy(sheet->gameObject());
  Frame(2);
  EXPECT_EQ(s_Trace, (Lines{"player unlocked"}));
}

// ---- Unfold-all and save ------------------------------------------------------------------------

class PaperSectionTest : public PaperHandleTest {
 protected:
  // A registered section named `name` with a square sheet and its handles under it.
  PaperSheet* Section(const char* name, Vector2 position = {}) {
    engine::GameObject* object = engine::GameObject::Create(name);
    object->AddComponent<LevelSectionReference>();
    PaperSheet* sheet = MakeSquare(position);
    sheet->transform().SetParent(&object->transform());
    sheet->gameObject()->AddComponent<PaperSheetUI>();
    Frame();
    return sheet;
  }
  static PaperHandle* Corner(PaperSheet* sheet, int i) {
    return sheet->gameObject()->GetComponent<PaperSheetUI>()->GetHandleCornerByIndex(i);
  }
};

TEST_F(PaperSectionTest, ASaveRestoreRecommitsEveryHandle) {
  PaperSheet* a = Section("SectionA");
  PaperSheet* b = Section("SectionB", {20, 0});
  Draw(Corner(a, 0), a->GetPointAt(0), {-2.6f, -3.4f});
  Grab(Corner(a, 0));
  Corner(a, 0)->Release();
  GlobalManagers::levelManager()->GetLevelSectionReferenceByName("SectionA")->SetVisited();

  SaveRecords::LevelStateData state;
  paper->CaptureSaveState(state);
  ASSERT_TRUE(state.paperData);
  ASSERT_EQ(state.paperData->size(), 1u);  // only the visited section
  EXPECT_EQ((*state.paperData)[0].name, "SectionA");
  EXPECT_EQ((*state.paperData)[0].paperPoints[0].xOffset, -3);

  paper->UnfoldAllPapers();
  EXPECT_EQ(Text(a->GetPointAt(0)->gameplayPositionOffset()), "(0, 0)");
  TraceManager();
  state.paperData->push_back({"Nowhere", {}});
  s_Trace.clear();
  paper->RestoreSaveState(state);
  EXPECT_EQ(Text(a->GetPointAt(0)->gameplayPositionOffset()), "(-3, -3)");
  EXPECT_EQ(Text(a->GetPointAt(0)->visualPositionOffset()), "(-3, -3)");
  EXPECT_NE(std::find(s_Trace.begin(), s_Trace.end(), "onPaperHandleFold"), s_Trace.end());
  EXPECT_EQ(s_Trace.back(), "map update");
  EXPECT_TRUE(
      log.Contains("RestoreSaveState: Nowhere is not part of registered level sections", engine::LogLevel::Warning));
  EXPECT_EQ(Text(b->GetPointAt(0)->gameplayPositionOffset()), "(0, 0)");

  // A level state that never held paper changes nothing, not even the map.
  s_Trace.clear();
  paper->RestoreSaveState(SaveRecords::LevelStateData{});
  EXPECT_TRUE(s_Trace.empty());
}

// Restored records are checked before any is applied: a bad one is one error, and the paper starts
// fresh rather than in a shape no fold could make (a point 2^31 cells away, records out of order).
TEST_F(PaperSectionTest, ABadPaperRecordIsRefusedWithOneLineAndThePaperStartsFresh) {
  PaperSheet* a = Section("SectionA");
  const YAML::Node cases = YAML::LoadFile(FixturePath("bad_data/bad_paper_records.yaml"));
  ASSERT_EQ(cases.size(), 4u);
  for (const YAML::Node& c : cases) {
    SCOPED_TRACE(c["what"].as<std::string>());
    Fold(Corner(a, 0), {-3, -3});
    ASSERT_EQ(Text(a->GetPointAt(0)->gameplayPositionOffset()), "(-3, -3)");
    SaveRecords::LevelStateData state;
    state.paperData.emplace();
    for (const YAML::Node& r : c["records"]) {
      SaveRecords::PaperData record{r["name"].as<std::string>(), {}};
      for (const YAML::Node& p : r["points"])
        record.paperPoints.push_back({p[0].as<int>(), p[1].as<int>(), p[2].as<int>()});
      state.paperData->push_back(record);
    }
    engine::LogCapture errors;
    paper->RestoreSaveState(state);
    EXPECT_EQ(errors.Messages(engine::LogLevel::Warning),
              std::vector<std::string>{"RestoreSaveState: the paper record of SectionA " + c["says"].as<std::string>() +
                                       "; the level's paper starts fresh"});
    EXPECT_EQ(Text(a->GetPointAt(0)->gameplayPositionOffset()), "(0, 0)");
    EXPECT_EQ(Text(a->GetPointAt(0)->visualPositionOffset()), "(0, 0)");
  }
}

// A restore during a drag lets go of the handle first: its fold would otherwise be committed over
// the restored paper when the pointer is lifted, leaving both folds standing.
TEST_F(PaperSectionTest, ARestoreDuringADragCancelsTheDrag) {
  PaperSheet* a = Section("SectionA");
  GlobalManagers::levelManager()->GetLevelSectionReferenceByName("SectionA")->SetVisited();
  Fold(Corner(a, 1), {3, -3});
  SaveRecords::LevelStateData state;
  paper->CaptureSaveState(state);
  paper->UnfoldAllPapers();

  Grab(Corner(a, 0));
  Corner(a, 0)->UpdateGrabPointer(Corner(a, 0)->startPosition() + Vector2(-3, -3), true);
  ASSERT_TRUE(Corner(a, 0)->isDragged());
  paper->RestoreSaveState(state);
  EXPECT_FALSE(Corner(a, 0)->isDragged());
  Corner(a, 0)->Release();  // the pointer lifted late: nothing left to commit
  EXPECT_EQ(Text(a->GetPointAt(0)->gameplayPositionOffset()), "(0, 0)");
  EXPECT_EQ(Text(a->GetPointAt(1)->gameplayPositionOffset()), "(3, -3)");
}

TEST_F(PaperSectionTest, TheEasedUnfoldEndsWithItsSheet) {
  PaperSheet* a = Section("SectionA");
  PaperSheet* b = Section("SectionB", {20, 0});
  for (PaperSheet* s : {a, b}) {
    Draw(Corner(s, 0), s->GetPointAt(0), {-3, -3});
    Grab(Corner(s, 0));
    Corner(s, 0)->Release();
  }
  paper->UnfoldAllPapersAnimated(0.5f);
  // The commits are at once; the drawn offsets ease.
  EXPECT_EQ(Text(b->GetPointAt(0)->gameplayPositionOffset()), "(0, 0)");
  Frame(3);
  const float mid = b->GetPointAt(0)->visualPositionOffset().Magnitude();
  EXPECT_GT(mid, 0.1f);
  EXPECT_LT(mid, 3 * 1.41421356f);
  // Section A goes with its level mid-ease: its routine goes with it.
  engine::Destroy(a->transform().parent()->gameObject());
  Frame(60);
  EXPECT_EQ(Text(b->GetPointAt(0)->visualPositionOffset()), "(0, 0)");
}

}  // namespace
