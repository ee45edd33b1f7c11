// The level's dialogue through the shipped managers: a remote invoker starts a node of the level
// instance's runner, the speaker's speech bubble types each line, babbles, holds until the
// interact input and hands the next line on, the script's commands reach the command components
// and the player is locked meanwhile; the babble's event for a table of line lengths; the hint's
// wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "game/actors/player_manager.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/story/dialogue_commands.h"
#include "game/story/hint_paper_step_description.h"
#include "game/story/speech_bubble_view.h"
#include "tests/support/manager_host_fixture.h"

namespace {

class DialogueStoryTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    WriteFile("Dialogue/Meadow.dialogue",
              "node Start\nline Fox hello\ncommand event Gate\ncommand event Other\nline Owl hoot\n"
              "line Fox bye\nset $met true\nnode Quiet\nset $quiet true\n");
    WriteFile("Localization/Languages.yaml",
              "default: en\nlanguages:\n  - {name: English, code: en, table: English.yaml}\n");
    WriteFile("Localization/English.yaml", "\"Dialogue/Meadow:hello\": \"Fox: Hello, friend\"\n");
    WriteManagers();
    StartDriver();
    engine::Application::SetDataPath(Data().string());
    engine::AudioMiddleware::SetInstance(&audio);
    GlobalManagers::CreateInstance();
    dt = 1.0f / 60.0f;
  }
  void TearDown() override {
    ManagerHostTest::TearDown();
    engine::AudioMiddleware::Reset();
  }
  void Interact() { GlobalManagers::inputManager()->onInteract.Raise(); }
  bool Locked() const {
    return (GlobalManagers::playerManager()->locks() & PlayerLocksFlags::DialogueRunning) ==
           PlayerLocksFlags::DialogueRunning;
  }

  engine::RecordingAudioMiddleware audio;
};

TEST_F(DialogueStoryTest, AnInvokedNodePlaysThroughTheSpeakersBubbleAndCommands) {
  engine::GameObject* level = engine::GameObject::Create("Level");
  level->AddComponent<LevelInstance>();
  engine::GameObject* fox = engine::GameObject::Create("Fox");
  fox->SetActive(false);
  auto* dialogue = fox->AddComponent<LevelDialogue>();
  dialogue->scripts = {"Dialogue/Meadow.dialogue"};
  auto* bubble = fox->AddComponent<SpeechBubbleView>();
  bubble->SetSpeaker("Fox", "V");
  auto* invoker = fox->AddComponent<DialogueRemoteInvoker>();
  invoker->SetDefaultNode("Start");
  auto* gate = fox->AddComponent<DialogueCommands>();
  gate->commandsName = "Gate";
  fox->SetActive(true);
  LevelInstance* instance = GlobalManagers::levelManager()->levelInstance();
  ASSERT_NE(instance, nullptr);
  engine::DialogueRunner* runner = instance->dialogueRunner();
  ASSERT_EQ(runner, dialogue->runner());
  EXPECT_EQ(instance->dialogueViews().size(), 1u);
  EXPECT_EQ(runner->dialogueViews().size(), 1u);
  // The gate's commands answer only "Gate" (and no name): count the raises through the event.
  int gateEvents = 0;
  runner->AddCommandHandler("event", 1, [&](const std::vector<std::string>& a) {
    if (!a.empty() && a[0] == "Gate") ++gateEvents;
  });

  invoker->StartDefaultDialogue();
  ASSERT_TRUE(runner->IsDialogueRunning());
  EXPECT_EQ(audio.postedEvents.front(), "UI/SpeechBubbleOpen");
  EXPECT_TRUE(Locked());
  EXPECT_EQ(bubble->currentLineTerm(), "Dialogue/Meadow:hello");
  Frame();  // the bubble opens and typing starts with the babble: 13 letters, 0.43 s, so 0.5
  EXPECT_EQ(SpeechBubbleView::lastVoiceLine(), "Characters/V/0.5");
  Frame(3);
  const std::string partly = bubble->shownText();
  EXPECT_FALSE(partly.empty());
  EXPECT_LT(partly.size(), std::string("Hello, friend").size()) << "typed, not shown at once";
  Interact();  // completes the typing
  Frame();
  EXPECT_EQ(bubble->shownText(), "Hello, friend");
  Frame(30);
  EXPECT_EQ(bubble->currentLineTerm(), "Dialogue/Meadow:hello") << "the line waits for the player";
  Interact();  // the text goes
  Frame(30);
  // The Owl's line is not this bubble's: acknowledged a frame later; then Fox's missing term.
  EXPECT_EQ(gateEvents, 1);
  EXPECT_EQ(bubble->currentLineTerm(), "Dialogue/Meadow:bye");
  EXPECT_TRUE(log.Contains("Line Dialogue/Meadow:bye doesn't have any localised text.", engine::LogLevel::Warning));
  EXPECT_EQ(std::count(audio.stoppedEvents.begin(), audio.stoppedEvents.end(), "Characters/V/0.5"), 1)
      << "the earlier babble is stopped before the next";
  Interact();
  Frame();
  Interact();
  Frame(30);
  EXPECT_FALSE(runner->IsDialogueRunning());
  EXPECT_FALSE(Locked());
  EXPECT_EQ(audio.postedEvents.back(), "UI/SpeechBubbleClose");
  EXPECT_TRUE(runner->variableStorage().IsTrue("$met"));

  // Stopped while a line is on screen: the bubble lets it go and the player walks again.
  invoker->StartDefaultDialogue();
  Frame(2);
  ASSERT_TRUE(bubble->isRunningLine());
  runner->Stop();
  EXPECT_FALSE(bubble->isRunningLine());
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(bubble->shownText().empty());
  Frame(5);
  EXPECT_FALSE(runner->IsDialogueRunning());

  // Saved with the level and restored over a later change.
  SaveRecords::LevelReferenceData record;
  instance->CaptureSaveState(record);
  runner->variableStorage().SetValue("$met", false);
  instance->RestoreLevelStateData(record.levelStateData);
  EXPECT_TRUE(runner->variableStorage().IsTrue("$met"));

  // A disabled bubble leaves the level's views.
  bubble->SetEnabled(false);
  EXPECT_TRUE(instance->dialogueViews().empty());
  engine::DestroyImmediate(fox);
  engine::DestroyImmediate(level);
}

// An invoker hears the end of the dialogue it started, once: not the end of one that another
// invoker starts after its own start found no node, nor after its own dialogue ended at once.
TEST_F(DialogueStoryTest, AnInvokerHearsOnlyTheEndOfTheDialogueItStarted) {
  engine::GameObject* level = engine::GameObject::Create("Level");
  level->AddComponent<LevelInstance>();
  engine::GameObject* fox = engine::GameObject::Create("Fox");
  fox->SetActive(false);
  fox->AddComponent<LevelDialogue>()->scripts = {"Dialogue/Meadow.dialogue"};
  auto* first = fox->AddComponent<DialogueRemoteInvoker>();
  fox->SetActive(true);
  auto* second = engine::GameObject::Create("Owl")->AddComponent<DialogueRemoteInvoker>();
  engine::DialogueRunner* runner = CurrentDialogueRunner();
  ASSERT_NE(runner, nullptr);
  const auto closes = [&] {
    return std::count(audio.postedEvents.begin(), audio.postedEvents.end(), "UI/SpeechBubbleClose");
  };

  first->StartDialogue("Nowhere");
  EXPECT_TRUE(log.Contains("there is no node 'Nowhere'", engine::LogLevel::Error));
  EXPECT_EQ(closes(), 0) << "nothing started, nothing ended";
  second->StartDialogue("Quiet");  // no line: it ends within the start
  EXPECT_FALSE(runner->IsDialogueRunning());
  EXPECT_TRUE(runner->variableStorage().IsTrue("$quiet"));
  EXPECT_EQ(closes(), 1) << "the second invoker's end alone";
  first->StartDialogue("Quiet");
  EXPECT_EQ(closes(), 2) << "the first invoker's end alone";

  engine::DestroyImmediate(second->gameObject());
  engine::DestroyImmediate(fox);
  engine::DestroyImmediate(level);
}

TEST(SpeechBubbleVoiceTest, TheBabbleFollowsTheLineLength) {
  struct Case {
    size_t characters;
    const char* event;
  };
  const Case cases[] = {{1, "Characters/V/0.5"},   {15, "Characters/V/0.5"}, {16, "Characters/V/1.0"},
                        {45, "Characters/V/1.5"},  {46, "Characters/V/2.0"}, {105, "Characters/V/3.5"},
                        {120, "Characters/V/3.5"}, {0, "Characters/V/0.0"}};
  for (const Case& c : cases)
    EXPECT_EQ(SpeechBubbleView::VoiceEventName("V", SpeechBubbleView::kCharacterWait, c.characters), c.event)
        << c.characters << " characters";
  EXPECT_EQ(SpeechBubbleView::VoiceEventName("", SpeechBubbleView::kCharacterWait, 45), "");
}

class HintWaitTest : public ManagerHostTest {};

TEST_F(HintWaitTest, TheHintIsOfferedOnceItsWaitRunsOutAndStays) {
  WriteManagers();
  StartDriver();
  GlobalManagers::CreateInstance();
  engine::GameObject* part = engine::GameObject::Create("Part");
  auto* hint = part->AddComponent<HintPaperStepDescription>();
  GlobalManagers::gameManager()->SetHintsAlwaysAvailable(false);
  struct Case {
    float override;
    std::vector<float> frames;
    bool visible;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {-1, {}, false},
      {-1, {419.9f}, false},
      {-1, {400, 20}, true},
      {0, {}, true},
      {10, {5, nan, -3}, false},  // a frame time that is no number or negative counts nothing
      {10, {5, 5, 0, 100}, true},
  };
  for (const Case& c : cases) {
    hint->SetWaitTimeOverride(c.override);
    hint->StartWait();
    for (float seconds : c.frames) hint->ConsumeTime(seconds);
    EXPECT_EQ(hint->isVisible(), c.visible) << "override " << c.override << ", " << c.frames.size() << " frames";
  }
  // Always available by the game's setting, whatever the wait.
  hint->SetWaitTimeOverride(-1);
  hint->StartWait();
  GlobalManagers::gameManager()->SetHintsAlwaysAvailable(true);
  EXPECT_TRUE(hint->isVisible());
  GlobalManagers::gameManager()->SetHintsAlwaysAvailable(false);
  EXPECT_FALSE(hint->isVisible());
  engine::DestroyImmediate(part);
}

}  // namespace
