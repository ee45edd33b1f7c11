// A character speaking through the shipped story pieces: its speech bubble takes its name and
// voice, a tap starts its dialogue through its invoker, each line sets it talking and ends with
// the registry's cooldown, which keeps the gamepad (not a tap) from starting it again at once and
// counts down in unscaled time.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_middleware.h"
#include "engine/base/time.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "game/actors/actor_manager.h"
#include "game/actors/character_actor.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/map/map_transform.h"
#include "game/story/dialogue_commands.h"
#include "game/story/speech_bubble_view.h"
#include "tests/support/manager_host_fixture.h"

namespace {

class CharacterDialogueTest : public ManagerHostTest {
 protected:
  void SetUp() override {
    ManagerHostTest::SetUp();
    WriteFile("Dialogue/Village.dialogue", "node Start\nline Baker hello\n");
    WriteFile("Localization/Languages.yaml",
              "default: en\nlanguages:\n  - {name: English, code: en, table: English.yaml}\n");
    WriteFile("Localization/English.yaml", "\"Dialogue/Village:hello\": \"Baker: Fresh bread!\"\n");
    WriteManagers();
    StartDriver();
    engine::Application::SetDataPath(Data().string());
    engine::AudioMiddleware::SetInstance(&audio);
    GlobalManagers::CreateInstance();
    dt = 1.0f / 60.0f;
    engine::GameObject::Create("Level")->AddComponent<LevelInstance>();
    baker = engine::GameObject::Create("Baker");
    baker->SetActive(false);
    baker->AddComponent<LevelDialogue>()->scripts = {"Dialogue/Village.dialogue"};
    bubble = baker->AddComponent<SpeechBubbleView>();
    baker->AddComponent<DialogueRemoteInvoker>()->SetDefaultNode("Start");
    baker->AddComponent<MapTransform>();
    animation = baker->AddComponent<CharacterAnimation>();
    character = baker->AddComponent<CharacterActor>();
    character->characterName = "Baker";
    baker->SetActive(true);
  }
  void TearDown() override {
    ManagerHostTest::TearDown();
    engine::AudioMiddleware::Reset();
  }
  void Interact() { GlobalManagers::inputManager()->onInteract.Raise(); }
  bool Running() const {
    LevelInstance* instance = GlobalManagers::levelManager()->levelInstance();
    return instance && instance->dialogueRunner() && instance->dialogueRunner()->IsDialogueRunning();
  }
  // Plays the one line through: typed, read, gone.
  void FinishLine() {
    Frame(2);
    Interact();
    Frame();
    Interact();
    Frame(20);
  }

  engine::RecordingAudioMiddleware audio;
  engine::GameObject* baker = nullptr;
  SpeechBubbleView* bubble = nullptr;
  CharacterAnimation* animation = nullptr;
  CharacterActor* character = nullptr;
};

TEST_F(CharacterDialogueTest, ATapStartsTheDialogueAndEachLineEndsWithTheCooldown) {
  EXPECT_EQ(bubble->characterName(), "Baker") << "the bubble speaks for its character";
  EXPECT_EQ(bubble->character(), character);
  EXPECT_EQ(character->textRevealPlayer(), &bubble->typewriter());
  EXPECT_EQ(character->dialogueInvoker(), baker->GetComponent<DialogueRemoteInvoker>());

  character->PlayerInteract();
  ASSERT_TRUE(Running());
  EXPECT_TRUE(bubble->isRunningLine());
  FinishLine();
  EXPECT_FALSE(Running());
  const float cooldown = GlobalManagers::actorManager()->NPCDialogueCooldown();
  ASSERT_GT(cooldown, 0.0f);
  EXPECT_GT(character->dialogueTimer(), 0.0f) << "the line's end starts the cooldown";
  EXPECT_LE(character->dialogueTimer(), cooldown);

  // Within the cooldown the gamepad is ignored, a tap is not.
  character->OnJoyInteractStart();
  character->OnJoyInteractEnd();
  EXPECT_FALSE(Running());
  character->PlayerInteract();
  EXPECT_TRUE(Running());
  FinishLine();

  // The cooldown runs in unscaled time, also while the game stands still.
  engine::Time::SetTimeScale(0);
  Frame(60);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(character->dialogueTimer(), 0.0f);
  character->OnJoyInteractStart();
  character->OnJoyInteractEnd();
  EXPECT_TRUE(Running()) << "after the cooldown the gamepad starts it";
}

}  // namespace
