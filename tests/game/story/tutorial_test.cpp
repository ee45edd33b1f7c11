// The tutorial controller through the shipped managers: its tasks run one at a time in list order,
// each completion reaches the analytics manager and lifts the task's blocks; a missing task holds
// the chain; the completed names are the saved state, captured with the level and restored
// silently so a restored task never runs again; a guide track moves the hand over its clip and its
// markers show and hide it; and the player manager's handle blocking reaches the sheets through
// the controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/sprite_animator.h"
#include "engine/base/time.h"
#include "engine/input/scripted_input.h"
#include "engine/math/mathf.h"
#include "engine/runtime/application.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/timeline/playable_director.h"
#include "game/actors/player_manager.h"
#include "game/actors/static_actor.h"
#include "game/core/saveable_object.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/services/analytics_manager.h"
#include "game/story/hint_system.h"
#include "game/story/mid_art_controller.h"
#include "game/story/tutorial_controller.h"
#include "game/story/tutorial_guides.h"
#include "game/story/tutorial_steps.h"
#include "tests/support/expect_near.h"
#include "tests/support/manager_host_fixture.h"

namespace {

class TutorialTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    // The hand's guide: it appears at (0, 0), is dragged to (4, 0) over the second second, and
    // hides at 2.5 s.
    WriteFile("Tutorial/Drag.timeline",
              "duration: 3\n"
              "tracks:\n"
              "  - type: TutorialTrack\n"
              "    clips:\n"
              "      - {type: TutorialHandClip, start: 0, duration: 1, template: {nodePosition: [0, 0]}}\n"
              "      - {type: TutorialHandClip, start: 1, duration: 1,\n"
              "         template: {nodePosition: [0, 0], move: true, moveTo: [4, 0]}}\n"
              "  - type: MarkerTrack\n"
              "    name: Hand\n"
              "    binding: Tutorial\n"
              "    markers:\n"
              "      - {type: TutorialHandMarker, time: 0.1, visible: true, pulsating: true}\n"
              "      - {type: TutorialHandMarker, time: 2.5, visible: false}\n");
    // A guide line traced over the first second and a highlight on (3, 1); markers show both, and
    // a line marker with no name takes its clip's line; one outside any clip names none.
    WriteFile("Tutorial/Guides.timeline",
              "duration: 2\n"
              "tracks:\n"
              "  - type: TutorialTrack\n"
              "    clips:\n"
              "      - {type: TutorialLineRendererClip, start: 0, duration: 1,\n"
              "         template: {lineName: Trace, positions: [[0, 0], [2, 0], [2, 2]]}}\n"
              "    markers:\n"
              "      - {type: TutorialLineRendererMarker, time: 0.1, visible: true, pulsating: true}\n"
              "      - {type: TutorialLineRendererMarker, time: 1.5, visible: false}\n"
              "  - type: HighlightTrack\n"
              "    binding: Tutorial\n"
              "    clips:\n"
              "      - {type: HighlightClip, start: 0, duration: 1,\n"
              "         template: {nodePosition: [3, 1], hoverCollision: {x: -0.5, y: -0.5, width: 1, height: 1}}}\n"
              "  - type: MarkerTrack\n"
              "    binding: Tutorial\n"
              "    markers:\n"
              "      - {type: TutorialHighlightMarker, time: 0.1, active: true}\n"
              "      - {type: TutorialLineRendererMarker, time: 1.2, lineName: Trace, visible: true}\n"
              "      - {type: TutorialLineRendererMarker, time: 1.7, lineName: Trace, visible: false}\n"
              "      - {type: TutorialHighlightMarker, time: 1.8, active: false}\n");
    WriteManagers();
    StartDriver();
    engine::Application::SetDataPath(Data().string());
    GlobalManagers::CreateInstance();
    dt = 0.05f;
  }

  // A controller with the named plain tasks (a missing one as a name without a task).
  TutorialController* MakeTutorial(const std::vector<std::pair<std::string, bool>>& tasks) {
    engine::GameObject* object = engine::GameObject::Create("Tutorial");
    object->SetActive(false);
    auto* controller = object->AddComponent<TutorialController>();
    std::vector<TutorialController::TutorialTaskReference> list;
    for (const auto& [name, present] : tasks) {
      TutorialController::TutorialTaskReference entry{name, {}};
      if (present) {
        auto* task = engine::GameObject::Create(name)->AddComponent<TutorialTask>();
        task->m_TutorialName = name;
        task->SetEnabled(false);
        entry.task = engine::Ref<TutorialTask>(task);
      }
      list.push_back(entry);
    }
    controller->SetTasks(list);
    object->SetActive(true);
    return controller;
  }
  static TutorialTask* Task(TutorialController* c, size_t i) { return c->tasks()[i].task.Get(); }

  std::vector<std::string> TutorialEvents() const {
    std::vector<std::string> out;
    for (const GameEvent& e : GlobalManagers::analyticsManager()->gameEvents())
      if (e.eventName() == "tutorialComplete") out.push_back(e.ToString());
    return out;
  }
  bool MovementLocked() const {
    return (GlobalManagers::playerManager()->locks() & PlayerLocksFlags::TutorialMovementLock) ==
           PlayerLocksFlags::TutorialMovementLock;
  }
};

TEST_F(TutorialTest, TasksRunInOrderAndEachCompletionReachesAnalyticsAndLiftsItsBlocks) {
  TutorialController* c = MakeTutorial({{"Fold", true}, {"Walk", true}});
  Task(c, 0)->m_BlockPlayerMovement = true;
  EXPECT_EQ(c->GetCurrentTaskIndex(), 0);
  c->UpdateTutorials();
  TutorialTask* fold = Task(c, 0);
  TutorialTask* walk = Task(c, 1);
  EXPECT_TRUE(fold->enabled());
  EXPECT_TRUE(fold->canActivate());
  EXPECT_FALSE(walk->enabled()) << "only the first pending task is current";
  walk->SetCanActivate(false);
  walk->ActivateTutorial();
  EXPECT_FALSE(walk->tutorialActive()) << "a task that is not current does not start";

  fold->ActivateTutorial();
  EXPECT_TRUE(fold->tutorialActive());
  EXPECT_TRUE(MovementLocked());
  fold->CompleteTutorial();
  EXPECT_TRUE(fold->completed());
  EXPECT_FALSE(fold->tutorialActive());
  EXPECT_FALSE(MovementLocked()) << "no end timeline: the blocks go with the completion";
  EXPECT_TRUE(walk->enabled()) << "the next task became current in the same call";
  EXPECT_EQ(c->GetCurrentTaskIndex(), 1);
  walk->ActivateTutorial();
  walk->CompleteTutorial();
  walk->CompleteTutorial();  // a second completion changes nothing
  EXPECT_EQ(c->GetCurrentTaskIndex(), -1);
  EXPECT_EQ(c->GetTaskStates(), (std::vector<bool>{true, true}));
  const std::vector<std::string> events = TutorialEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_NE(events[0].find("Fold"), std::string::npos) << events[0];
  EXPECT_NE(events[1].find("Walk"), std::string::npos) << events[1];
}

TEST_F(TutorialTest, AMissingTaskDirectlyBeforeThePendingOneHoldsTheChain) {
  struct Case {
    std::vector<std::pair<std::string, bool>> tasks;
    int current;  // after completing the first task
  };
  const Case cases[] = {
      {{{"A", true}, {"B", false}, {"C", true}}, -1},
      {{{"A", true}, {"B", true}, {"C", true}}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.current);
    TutorialController* c = MakeTutorial(k.tasks);
    c->UpdateTutorials();
    Task(c, 0)->ActivateTutorial();
    Task(c, 0)->CompleteTutorial();
    EXPECT_EQ(c->GetCurrentTaskIndex(), k.current);
    EXPECT_EQ(Task(c, 2)->enabled(), false);
    engine::DestroyImmediate(c->gameObject());
  }
  TutorialController* empty = MakeTutorial({});
  empty->UpdateTutorials();
  EXPECT_EQ(empty->GetCurrentTaskIndex(), -1);
}

TEST_F(TutorialTest, CompletedTasksAreSavedWithTheLevelAndARestoredTaskNeverRuns) {
  engine::GameObject* level = engine::GameObject::Create("Level");
  level->AddComponent<LevelInstance>();
  TutorialController* c = MakeTutorial({{"Fold", true}, {"Walk", true}, {"Jump", true}});
  c->gameObject()->AddComponent<SaveableObject>()->SetGUIDString("Test/Tutorial");
  Frame();  // the saveable object registers as it starts
  c->UpdateTutorials();
  Task(c, 0)->ActivateTutorial();
  Task(c, 0)->CompleteTutorial();
  EXPECT_EQ(c->CaptureTutorialState().completedTasks, std::vector<std::string>{"Fold"});

  LevelInstance* instance = GlobalManagers::levelManager()->levelInstance();
  ASSERT_NE(instance, nullptr);
  SaveRecords::LevelReferenceData record;
  instance->CaptureSaveState(record);
  YAMLTypeObjectMap saved;
  ASSERT_TRUE(
      record.levelStateData.saveableObjects.GetState(c->gameObject()->GetComponent<SaveableObject>()->GUID(), saved));

  // A new start of the level: the restored task completes silently (no second analytics event),
  // a name the list does not hold is ignored, and the chain goes on from the next task.
  engine::DestroyImmediate(c->gameObject());
  TutorialController* again = MakeTutorial({{"Fold", true}, {"Walk", true}, {"Jump", true}});
  again->gameObject()->AddComponent<SaveableObject>()->SetGUIDString("Test/Tutorial");
  Frame();
  again->RestoreTutorialState({{"Fold", "Gone"}});
  EXPECT_TRUE(Task(again, 0)->completed());
  EXPECT_FALSE(Task(again, 0)->tutorialActive());
  EXPECT_EQ(again->GetCurrentTaskIndex(), 1);
  EXPECT_TRUE(Task(again, 1)->enabled());
  EXPECT_EQ(TutorialEvents().size(), 1u);
  // Restored over the level instance as a load does: the record's state reaches the new controller.
  engine::DestroyImmediate(again->gameObject());
  TutorialController* loaded = MakeTutorial({{"Fold", true}, {"Walk", true}});
  loaded->gameObject()->AddComponent<SaveableObject>()->SetGUIDString("Test/Tutorial");
  Frame();
  instance->RestoreLevelStateData(record.levelStateData);
  EXPECT_EQ(loaded->GetTaskStates(), (std::vector<bool>{true, false}));
  Task(loaded, 0)->ActivateTutorial();
  EXPECT_FALSE(Task(loaded, 0)->tutorialActive()) << "a restored task never runs again";
}

TEST_F(TutorialTest, AGuideTrackMovesTheHandAndItsMarkersShowAndHideIt) {
  TutorialController* c = MakeTutorial({{"Drag", true}});
  engine::GameObject* object = c->gameObject();
  object->SetActive(false);
  auto* director = object->AddComponent<engine::PlayableDirector>();
  director->playOnAwake = false;
  engine::GameObject* handObject = engine::GameObject::Create("Hand");
  auto* map = handObject->AddComponent<MapTransform>();
  auto* hand = handObject->AddComponent<TutorialHand>();
  hand->SetMapTransform(map);
  c->SetGuides(hand, director);
  object->SetActive(true);

  bool ended = false;
  TutorialController::RunTutorialTimeline("Tutorial/Drag.timeline", nullptr, engine::DirectorWrapMode::None, false,
                                          [&] { ended = true; });
  EXPECT_EQ(c->playingTimeline(), "Tutorial/Drag.timeline");
  struct Sample {
    int frames;  // frames of 0.05 s since the last sample
    engine::Vector2 position;
    bool visible;
  };
  // At 0.05 s, 0.25 s, 1.5 s (half way: the drag eases in and out), 2.2 s (the last placement
  // stays) and 2.6 s.
  const Sample samples[] = {
      {1, {0, 0}, false}, {4, {0, 0}, true}, {25, {2, 0}, true}, {14, {4, 0}, true}, {8, {4, 0}, false}};
  for (const Sample& s : samples) {
    Frame(s.frames);
    SCOPED_TRACE(s.position.x);
    ExpectNear(hand->nodePosition(), s.position, 0.4f);
    EXPECT_EQ(hand->visible(), s.visible);
    EXPECT_EQ(hand->pulsating(), s.visible) << "this guide's hand pulses while it shows";
  }
  EXPECT_FALSE(ended);
  Frame(12);
  EXPECT_TRUE(ended) << "the callback runs once the timeline stops";
  EXPECT_TRUE(c->playingTimeline().empty());
}

TEST_F(TutorialTest, ThePlayerManagersInteractionLockReachesTheController) {
  // Without a controller nothing hears it; with one, the call arrives (and finds no sheets here).
  GlobalManagers::playerManager()->LockTutorialInteractions();
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
  MakeTutorial({});
  GlobalManagers::playerManager()->LockTutorialInteractions();
  EXPECT_TRUE(log.Contains("levelSectionReferenceCount is empty", engine::LogLevel::Error));
  GlobalManagers::playerManager()->UnlockTutorialInteractions();
  log.Clear();
}

TEST_F(TutorialTest, TheHintLockSwitchesTheLevelsHintsOffAndOn) {
  HintSystem* hints = engine::GameObject::Create("Hints")->AddComponent<HintSystem>();
  TutorialController* c = MakeTutorial({{"Hints", true}});
  Task(c, 0)->m_BlockHintSystem = true;
  c->UpdateTutorials();
  Task(c, 0)->ActivateTutorial();
  EXPECT_FALSE(hints->showHints());
  Task(c, 0)->CompleteTutorial();
  Task(c, 0)->LockHintSystem(false);
  EXPECT_TRUE(hints->showHints());
}

TEST_F(TutorialTest, AMidArtCompletesWhenEveryRequiredPieceShowsAndItsStepWithIt) {
  // Pieces: "Sun" switched by name; "Moon" shown while "Sun" is; "Star" not required and never shown.
  engine::GameObject* object = engine::GameObject::Create("Mid Art");
  object->SetActive(false);
  auto* art = object->AddComponent<MidArtController>();
  art->SetEnabled(false);
  MidArtController::MidArtPiece sun, moon, star;
  sun.m_Name = "Sun";
  moon.m_Name = "Moon";
  ComplexCondition sunShown;
  sunShown.startCondition = true;
  sunShown.conditions.push_back({BoolOperatorType::AND, "Sun", false});
  moon.m_ConditionSets = {sunShown};
  star.m_Name = "Star";
  star.m_RequiredFold = false;
  art->pieces() = {sun, moon, star};
  object->SetActive(true);

  TutorialController* c = MakeTutorial({});
  auto* step = engine::GameObject::Create("Art Step")->AddComponent<TutorialMidArt>();
  step->SetEnabled(false);
  step->m_TutorialName = "Art";
  step->m_MidArtController = engine::Ref<MidArtController>(art);
  c->SetTasks({{"Art", engine::Ref<TutorialTask>(step)}});
  step->SetCanActivate(true);
  step->SetEnabled(true);
  step->ActivateTutorial();  // its section is none here: activated by hand
  ASSERT_TRUE(step->tutorialActive());
  EXPECT_TRUE(art->enabled()) << "the step enables its mid-art while it runs";

  int completions = 0;
  art->onMidArtComplete.Add([&] { ++completions; });
  art->FoldCheck();
  Frame();
  EXPECT_FALSE(art->midArtCompleted()) << "the sun is not shown";
  art->SetPieceActive("Sun");
  art->FoldCheck();  // the moon follows the sun in the same pass
  EXPECT_TRUE(art->pieces()[1].isActive());
  EXPECT_FALSE(art->midArtCompleted()) << "completion waits for the next frame";
  Frame();
  EXPECT_TRUE(art->midArtCompleted());
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(art->pieces()[2].isActive()) << "a completed mid-art shows every piece";
  EXPECT_TRUE(step->completed());
  EXPECT_FALSE(art->enabled()) << "and the step's end disables it";

  // Saved and restored: a completed state shows everything at once, without a new completion.
  const MidArtController::MidArtControllerState saved = art->CaptureMidArtState();
  EXPECT_EQ(saved, (MidArtController::MidArtControllerState{true, {{true}, {true}, {true}}}));
  art->RestoreMidArtState({false, {{true}, {false}}});
  EXPECT_FALSE(art->midArtCompleted());
  EXPECT_FALSE(art->pieces()[1].isActive());
  art->RestoreMidArtState(saved);
  EXPECT_TRUE(art->midArtCompleted());
  EXPECT_TRUE(art->pieces()[1].isActive());
  Frame();
  EXPECT_EQ(completions, 1) << "a restored completion raises no completion";
}

TEST_F(TutorialTest, AStepNamingWhatTheLevelLacksIsSkippedWithOneErrorLine) {
  struct Case {
    const char* kind;
    std::string error;
  };
  const Case cases[] = {
      {"fold", "Tutorial task 'Step' skipped: the level has no section 'Nowhere'"},
      {"walk", "Tutorial task 'Step' skipped: the level has no section 'Nowhere'"},
      {"guide", "Tutorial task 'Step' skipped: no guide to show its timelines"},
      {"move", "Tutorial task 'Step' skipped: no actor 'Ghost' in the level"},
      {"character", "Tutorial task 'Step' skipped: no character 'Ghost' in the level"},
      {"join", "Tutorial task 'Step' skipped: no handles to join"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    TutorialController* c = MakeTutorial({});
    engine::GameObject* object = engine::GameObject::Create("Step");
    object->SetActive(false);
    TutorialTask* task = nullptr;
    if (std::string(k.kind) == "fold")
      task = object->AddComponent<TutorialHandleFold>();
    else if (std::string(k.kind) == "walk")
      task = object->AddComponent<TutorialTapToMove>();
    else if (std::string(k.kind) == "move")
      object->AddComponent<TutorialMoveActor>()->m_GameActor = GameActorReference("Ghost");
    else if (std::string(k.kind) == "character")
      object->AddComponent<TutorialInteractCharacter>()->m_CharacterActor = GameActorReference("Ghost");
    else if (std::string(k.kind) == "join")
      object->AddComponent<TutorialHandleJoin>();
    else
      task = object->AddComponent<TutorialTask>();
    if (!task) task = object->GetComponent<TutorialTask>();
    task->m_TutorialName = "Step";
    // A section the level lacks, or none: the step's own references are what is missing.
    const bool named = std::string(k.kind) == "fold" || std::string(k.kind) == "walk";
    task->m_ActiveSectionName = named ? "Nowhere" : "";
    if (std::string(k.kind) == "guide") task->m_StartTimeline = "Tutorial/Drag.timeline";
    task->SetEnabled(false);
    object->SetActive(true);
    c->SetTasks({{"Step", engine::Ref<TutorialTask>(task)}, {"Next", {}}});
    c->UpdateTutorials();
    task->ActivateTutorial();  // a plain task starts only when asked
    EXPECT_TRUE(task->completed());
    EXPECT_FALSE(task->tutorialActive());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(k.error, engine::LogLevel::Error)) << ::testing::PrintToString(log.Messages());
    EXPECT_TRUE(TutorialEvents().empty()) << "a skipped step is no completion";
    log.Clear();
    engine::DestroyImmediate(c->gameObject());
  }
}

TEST_F(TutorialTest, TheStepKindsRunInOrderEachCompletingOnItsOwnSignal) {
  // The steps name no section here, so each is started by hand once the chain makes it current.
  engine::GameObject* o = engine::GameObject::Create("Box");
  o->SetActive(false);
  MapTransform* box = o->AddComponent<MapTransform>();
  box->SetMapPosition({{0, 0}, WorldSide::Paper});
  o->AddComponent<StaticActor>()->SetGUIDString("Box");
  o->SetActive(true);
  HintSystem* hints = engine::GameObject::Create("Hints")->AddComponent<HintSystem>();

  TutorialController* c = MakeTutorial({});
  const auto add = [](auto* step, const char* name) {
    step->m_TutorialName = name;
    step->SetEnabled(false);
    return step;
  };
  auto* wait = add(engine::GameObject::Create("Wait")->AddComponent<TutorialSceneEvent>(), "Wait");
  auto* move = add(engine::GameObject::Create("Move")->AddComponent<TutorialMoveActor>(), "Move");
  move->m_GameActor = GameActorReference("Box");
  move->m_UseRequiredPosition = true;
  move->m_RequiredNodePosition = {2, 0};
  auto* turn = add(engine::GameObject::Create("Turn")->AddComponent<TutorialRotateActor>(), "Turn");
  turn->m_GameActor = GameActorReference("Box");
  turn->m_UseVisualRotation = true;
  auto* hint = add(engine::GameObject::Create("Hint")->AddComponent<TutorialHintSystem>(), "Hint");
  hint->m_CompleteOn = TutorialOpenCloseStep::CompleteOn::Show;
  hint->m_CompleteDelay = 0.5f;
  std::vector<TutorialTask*> steps{wait, move, turn, hint};
  std::vector<TutorialController::TutorialTaskReference> list;
  for (TutorialTask* step : steps) list.push_back({step->m_TutorialName, engine::Ref<TutorialTask>(step)});
  c->SetTasks(list);
  c->UpdateTutorials();
  const auto start = [&](size_t i) {
    SCOPED_TRACE(steps[i]->m_TutorialName);
    for (size_t j = 0; j < steps.size(); ++j) EXPECT_EQ(steps[j]->enabled(), j <= i) << "only up to the current one";
    steps[i]->ActivateTutorial();
    ASSERT_TRUE(steps[i]->tutorialActive());
  };
  const auto mapChanged = [] { GlobalManagers::mapManager()->onLateMapChanged.Raise(); };

  // A scene event's delayed completion: 0.12 s of play.
  start(0);
  wait->DelayCompleteTutorialAfter(0.12f);
  Frame(2);
  EXPECT_FALSE(wait->completed());
  Frame();
  EXPECT_TRUE(wait->completed());

  // The box moved, but not yet to the required node; then to it.
  start(1);
  box->SetMapPosition({{1, 0}, WorldSide::Paper});
  mapChanged();
  EXPECT_FALSE(move->completed()) << "another node than the required one";
  box->SetMapPosition({{2, 0}, WorldSide::Paper});
  mapChanged();
  EXPECT_TRUE(move->completed());

  // Turned where it is drawn: 14 degrees is within the 15 of tolerance, 16 is not.
  start(2);
  box->SetVisualRotation(14 * engine::Mathf::kPi / 180);
  Frame();
  EXPECT_FALSE(turn->completed());
  box->SetVisualRotation(16 * engine::Mathf::kPi / 180);
  Frame();
  EXPECT_TRUE(turn->completed());

  // The hint screen opened, then closed before the delay: the wait still completes the step half a
  // second after the opening.
  start(3);
  hints->onOpenScreen.Raise();
  Frame(4);  // 0.2 s
  hints->onCloseScreen.Raise();
  EXPECT_FALSE(hint->completed());
  Frame(5);  // 0.45 s
  EXPECT_FALSE(hint->completed());
  Frame(2);
  EXPECT_TRUE(hint->completed());
  EXPECT_EQ(c->GetCurrentTaskIndex(), -1);
  EXPECT_EQ(TutorialEvents().size(), 4u) << "each one a full completion";
}

TEST_F(TutorialTest, GuideLinesAndTheHighlightFollowTheirClipsAndFadeByTheirMarkers) {
  TutorialController* c = MakeTutorial({});
  engine::GameObject* object = c->gameObject();
  object->SetActive(false);
  auto* director = object->AddComponent<engine::PlayableDirector>();
  director->playOnAwake = false;
  // The line "Trace" and the highlight, each faded by a group fader.
  engine::GameObject* lineObject = engine::GameObject::Create("Trace");
  lineObject->SetActive(false);  // its parts wake together
  auto* drawn = lineObject->AddComponent<engine::LineRenderer>();
  drawn->colorGradient.keys = {{0, engine::Color(1, 0.5f, 0.3f, 1)}};
  auto* lineFade = lineObject->AddComponent<Multiple2DRenderFading>();
  lineFade->startFadedIn = false;
  lineFade->lineRenderers = {engine::Ref<engine::LineRenderer>(drawn)};
  auto* line = lineObject->AddComponent<TutorialLineRenderer>();
  line->m_LineRenderer = engine::Ref<engine::LineRenderer>(drawn);
  line->m_Multiple2DRenderFading = engine::Ref<RenderFading>(lineFade);
  lineObject->SetActive(true);
  engine::GameObject* highlightObject = engine::GameObject::Create("Highlight");
  highlightObject->SetActive(false);
  auto* map = highlightObject->AddComponent<MapTransform>();
  engine::GameObject* ring = engine::GameObject::Create("Ring", &highlightObject->transform());
  auto* ringLine = ring->AddComponent<engine::LineRenderer>();
  auto* ringFade = ring->AddComponent<Multiple2DRenderFading>();
  ringFade->startFadedIn = false;
  ringFade->lineRenderers = {engine::Ref<engine::LineRenderer>(ringLine)};
  auto* highlight = highlightObject->AddComponent<TutorialHighlight>();
  highlight->m_MapTransform = engine::Ref<MapTransform>(map);
  highlight->m_SpriteObject = engine::Ref<engine::GameObject>(ring);
  highlightObject->SetActive(true);
  c->SetGuides(nullptr, director);
  c->SetLineGuides({line}, highlight);
  object->SetActive(true);
  EXPECT_EQ(c->GetLine("Trace"), line);
  EXPECT_EQ(c->GetLine("Nothing"), nullptr);

  // The tutorial track is bound to a section, which hands its markers on to the controller (kept
  // asleep: a section no level knows would unload its scene).
  engine::GameObject* sectionObject = engine::GameObject::Create("Section");
  sectionObject->SetActive(false);
  auto* section = sectionObject->AddComponent<LevelSection>();
  TutorialController::RunTutorialTimeline("Tutorial/Guides.timeline", section, engine::DirectorWrapMode::None, false,
                                          nullptr);
  const auto lineAlpha = [&] { return drawn->colorGradient.Evaluate(0).a; };
  struct Sample {
    int frames;  // of 0.05 s since the last sample
    bool lineShown, pulsing, highlightActive;
  };
  // At 0.5 s (shown by the clip's unnamed marker, pulsing), 1.3 s (the named marker again: still
  // shown, steady), 1.6 s (the unnamed marker past the clip names no line: nothing changes), 1.9 s
  // (the line hidden by name and the highlight gone).
  const Sample samples[] = {
      {10, true, true, true}, {16, true, false, true}, {6, true, false, true}, {6, false, false, false}};
  for (const Sample& k : samples) {
    Frame(k.frames);
    SCOPED_TRACE(k.frames);
    EXPECT_EQ(!line->faded(), k.lineShown);
    EXPECT_EQ(line->pulsating(), k.pulsing);
    EXPECT_EQ(highlight->active(), k.highlightActive);
    if (k.lineShown && !k.pulsing) {
      EXPECT_GT(lineAlpha(), 0.9f) << "faded in through its fader";
    }
  }
  // The line kept the clip's points, in world space without a section; the highlight its node and
  // hover area around it.
  ASSERT_EQ(drawn->positions.size(), 3u);
  EXPECT_EQ(drawn->positions[2], (engine::Vector2{2, 2}));
  EXPECT_TRUE(drawn->useWorldSpace);
  ExpectNear(highlight->nodePosition(), {3, 1}, 1e-4f);
  const engine::Rect hover = highlight->GetRectOverride();
  EXPECT_NEAR(hover.x, 2.5f, 1e-4f);
  EXPECT_NEAR(hover.y, 0.5f, 1e-4f);
  EXPECT_FALSE(highlight->hovering()) << "without a prompt's action hovering shows none";
  Frame(20);
  EXPECT_LT(lineAlpha(), 0.05f) << "faded out through its fader";
}

TEST_F(TutorialTest, TheHandFollowsTheCursorInUseAndKeepsPulsingUnderTheGamepad) {
  engine::ScriptedInput script;
  driver->SetScriptedInput(&script);
  const auto at = [](uint64_t k) { return engine::Time::frameCount() + 1 + k; };
  script.MousePresent(at(0), true);
  engine::GameObject* o = engine::GameObject::Create("Hand");
  o->SetActive(false);
  auto* map = o->AddComponent<MapTransform>();
  engine::GameObject* art = engine::GameObject::Create("Art", &o->transform());
  auto* animator = art->AddComponent<engine::SpriteAnimator>();
  auto* hand = o->AddComponent<TutorialHand>();
  hand->SetMapTransform(map);
  hand->m_Animator = engine::Ref<engine::SpriteAnimator>(animator);
  o->SetActive(true);
  Frame(2);
  EXPECT_FLOAT_EQ(art->transform().localScale.x, 0.75f) << "the pointer's size";
  hand->SetActive(true);
  hand->SetPulsating(true);
  // A pad's button (one no action of play uses) makes the gamepad cursor the one in use.
  script.ConnectGamepad(at(0), 1).GamepadButtonDown(at(1), 1, engine::GamepadButton::LeftShoulder);
  script.GamepadButtonUp(at(2), 1, engine::GamepadButton::LeftShoulder);
  Frame(4);
  ASSERT_TRUE(GlobalManagers::inputManager()->isUsingJoystickAsCursor());
  EXPECT_FLOAT_EQ(art->transform().localScale.x, 0.9f);
  EXPECT_FLOAT_EQ(art->transform().localScale.y, 0.9f);
  EXPECT_EQ(art->transform().localScale.z, 1);
  EXPECT_TRUE(hand->pulsating());
  EXPECT_TRUE(hand->visible());
  driver->SetScriptedInput(nullptr);
}

}  // namespace
