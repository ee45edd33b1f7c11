/*
 * Takes a dialogue line from the runner and carries it through phases, from typing over waiting to
 * disappearing, advanced by Update once a frame. RunLine only prepares the line and stores the
 * callback; typing and voice begin in the next Update. Input sets a request flag, which the phases
 * consume. EndLine undoes what RunLine set up, and its callers decide whether the stored callback
 * is run or dropped.
 */
#include "game/story/speech_bubble_view.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/actors/actor_manager.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"

PF_REGISTER_TYPE(SpeechBubbleView, "Project.SpeechBubbleView", CharacterSpeechBubble)

namespace {

LevelInstance* CurrentLevelInstance() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  return levels ? levels->levelInstance() : nullptr;
}

}  // namespace

void SpeechBubbleView::DeclareFields(engine::Fields<SpeechBubbleView>& f) {
  f.Add("bubbleText", &SpeechBubbleView::bubbleText)
      .Add("bubbleLabel", &SpeechBubbleView::bubbleLabel)
      .Add("bubbleBody", &SpeechBubbleView::bubbleBody)
      .Add("followPlayer", &SpeechBubbleView::followPlayer)
      .Add("followOffset", &SpeechBubbleView::followOffset)
      .Add("m_CharacterName", &SpeechBubbleView::m_CharacterName)
      .Add("m_VoiceName", &SpeechBubbleView::m_VoiceName)
      .Add("m_AudioPosition", &SpeechBubbleView::m_AudioPosition)
      .Method("MarkLineComplete", &SpeechBubbleView::MarkLineComplete);
}

// With the default wait, 30 letters take 0.99999 s and give "1.0", 31 take about 1.03 s and give
// "1.5", and 120 would give 4.0 but are held at "3.5".
std::string SpeechBubbleView::VoiceEventName(const std::string& voiceName, float waitPerCharacter, size_t characters) {
  if (voiceName.empty()) return {};
  const float x = waitPerCharacter * float(characters);
  const float s = std::min(kLongestBabble, std::ceil(2 * x) / 2);
  char length[16];
  std::snprintf(length, sizeof length, "%.1f", double(s));
  return "Characters/" + voiceName + "/" + length;
}

void SpeechBubbleView::SetSpeaker(std::string characterName, std::string voiceName) {
  m_CharacterName = std::move(characterName);
  m_VoiceName = std::move(voiceName);
}

void SpeechBubbleView::OnEnable() {
  if (LevelInstance* instance = CurrentLevelInstance()) {
    instance->AddDialogueView(this);
    m_Registered = true;
  }
  // One pace for the three kinds of characters keeps the typing time equal to wait times count,
  // which is how PlayVoice picks the babble's length.
  m_Typewriter.waitForNormalChars = kCharacterWait;
  m_Typewriter.waitForMiddleChars = kCharacterWait;
  m_Typewriter.waitForLongChars = kCharacterWait;
  if (engine::GameObject* body = bubbleBody.Get()) body->SetActive(m_IsRunningLine);
}

void SpeechBubbleView::OnDisable() {
  if (m_Registered)
    if (LevelInstance* instance = CurrentLevelInstance()) instance->RemoveDialogueView(this);
  m_Registered = false;
  // Without this the player would stay locked, since Update no longer runs to finish the line.
  if (m_IsRunningLine) EndLine();
  m_Phase = Phase::Idle;
  // The runner must not wait for a view that is gone.
  std::vector<std::function<void()>> pending;
  // The callbacks are moved out before they run, because the runner may answer one with another
  // RunLine, which can add to m_NextFrame during the loop.
  pending.swap(m_NextFrame);
  if (m_Done) pending.push_back(std::exchange(m_Done, nullptr));
  for (auto& done : pending) done();
}

void SpeechBubbleView::Setup(CharacterActor& character) {
  m_Character = engine::Ref<CharacterActor>(&character);
  SetSpeaker(character.characterName, character.voiceName());
}

void SpeechBubbleView::RunLine(const engine::LocalizedLine& line, std::function<void()> onFinished) {
  if (line.characterName != m_CharacterName || !gameObject()->activeInHierarchy()) {
    m_NextFrame.push_back(std::move(onFinished));
    return;
  }
  m_Done = std::move(onFinished);
  // Drops a request left from the previous line, such as a press while its text was disappearing,
  // which would otherwise skip the typing of this one.
  m_UserRequestedNextLine = false;
  m_CurrentLineTerm = line.term;
  engine::Log::Info("Speech bubble '{0}' says '{1}'", gameObject()->Name(), m_CurrentLineTerm);
  std::string text = line.text;
  // A line without a translation shows its term, so the dialogue can still go on.
  if (text.empty()) {
    engine::Log::Warning("Line {0} doesn't have any localised text.", m_CurrentLineTerm);
    text = m_CurrentLineTerm;
  }
  // Line start: the player waits, the interact input asks for the next line.
  m_IsRunningLine = true;
  if (PlayerManager* player = GlobalManagers::playerManager()) player->Lock(PlayerLocksFlags::DialogueRunning);
  m_Interact.Add(GlobalManagers::inputManager(), &InputManager::onInteract, [this] { OnPlayerInteract(); });
  if (CharacterActor* speaker = m_Character.Get()) speaker->OnLineStarted();
  m_Typewriter.ShowText(text, false);
  m_Phase = Phase::Starting;
  Show();
}

// Unlike OnDisable, this drops the callbacks without calling them. EndLine still has to run for a
// line on screen, to unlock the player and stop hearing the input.
void SpeechBubbleView::DialogueComplete() {
  if (m_IsRunningLine) EndLine();
  m_Phase = Phase::Idle;
  m_CurrentLineTerm.clear();
  m_Done = nullptr;
  m_NextFrame.clear();
}

// Presses during a pause are ignored and make no tap sound. MarkLineComplete sets the same flag
// without either step.
void SpeechBubbleView::OnPlayerInteract() {
  GameManager* game = GlobalManagers::gameManager();
  if (game && game->paused()) return;
  m_UserRequestedNextLine = true;
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) audio->PostEvent("UI/Tap");
}

// The length comes from the typewriter's character count, so the text must have been given to it
// before.
void SpeechBubbleView::PlayVoice() {
  const std::string name = VoiceEventName(m_VoiceName, m_Typewriter.waitForNormalChars, m_Typewriter.CharacterCount());
  if (name.empty()) return;
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  if (!audio) return;
  // The last event's name is shared by all bubbles, so a new line also cuts off the babble of
  // another speaker. Only the name is kept, not the object it played on, hence the null.
  if (!s_LastVoiceLine.empty()) audio->StopEventOn(s_LastVoiceLine, nullptr);
  audio->PostEventOn(name, m_AudioPosition ? m_AudioPosition.Get() : gameObject());
  s_LastVoiceLine = name;
}

void SpeechBubbleView::Update() {
  if (!m_NextFrame.empty()) {
    std::vector<std::function<void()>> pending;
    // Swapping first leaves callbacks added during the loop for the next frame.
    pending.swap(m_NextFrame);
    for (auto& done : pending) done();
  }
  const float dt = engine::Time::deltaTime();
  GameManager* game = GlobalManagers::gameManager();
  // Without a game manager the text is animated.
  const bool animate = !game || game->textAnimation();
  switch (m_Phase) {
    case Phase::Idle: return;
    case Phase::Starting:
      m_Typewriter.StartShowingText();
      PlayVoice();
      m_Phase = Phase::Typing;
      [[fallthrough]];
    case Phase::Typing:
      // The request is used up here, so one press completes the text and a second one is needed to
      // leave it. With text animation off, the whole text appears in the first frame and still
      // waits for a press.
      if (m_UserRequestedNextLine || !animate) {
        m_Typewriter.SkipTypewriter();
        m_UserRequestedNextLine = false;
      } else if (m_Phase == Phase::Typing) {
        m_Typewriter.Update(dt);
      }
      if (m_Typewriter.isComplete()) m_Phase = Phase::Reading;
      break;
    case Phase::Reading:
      if (!m_UserRequestedNextLine) break;
      m_UserRequestedNextLine = false;
      m_Typewriter.StartDisappearingText();
      m_Phase = Phase::Leaving;
      break;
    case Phase::Leaving:
      m_Typewriter.Update(dt);
      if (!m_Typewriter.anyLetterVisible()) {
        EndLine();
        m_Phase = Phase::Idle;
        m_CurrentLineTerm.clear();
        // The callback comes last because it may start the next line on this view at once;
        // resetting the phase or term after it would wipe that line. The exchange empties m_Done
        // first, so the new callback isn't lost.
        if (auto done = std::exchange(m_Done, nullptr)) done();
      }
      break;
  }
  Show();
}

// Call it only while a line runs, so that each unlock matches the lock taken in RunLine. The flag
// is cleared before Show, which hides the body by it.
void SpeechBubbleView::EndLine() {
  m_IsRunningLine = false;
  if (CharacterActor* speaker = m_Character.Get()) speaker->OnLineEnded();
  m_Typewriter.ShowText("", false);
  Show();
  if (PlayerManager* player = GlobalManagers::playerManager()) player->Unlock(PlayerLocksFlags::DialogueRunning);
  m_Interact.Clear();
}

// Runs each frame of a line, so text and body are touched only when they differ from what is
// already set.
void SpeechBubbleView::Show() {
  m_Typewriter.VisibleText(m_ShownText);
  if (engine::UIText* text = bubbleText.Get(); text && text->text() != m_ShownText) text->SetText(m_ShownText);
  if (engine::InlineSpriteText* label = bubbleLabel.Get(); label && label->text != m_ShownText)
    label->SetText(m_ShownText);
  if (engine::GameObject* body = bubbleBody.Get(); body && body->activeSelf() != m_IsRunningLine)
    body->SetActive(m_IsRunningLine);
  if (m_IsRunningLine) FollowPlayer();
}

void SpeechBubbleView::FollowPlayer() {
  if (!followPlayer) return;
  PlayerManager* players = GlobalManagers::playerManager();
  PlayerActor* player = players ? players->playerActor() : nullptr;
  if (!player) return;
  const engine::Vector3 at = player->transform().position();
  // Only x and y follow: with the default offset a player at (3, 1) puts the bubble at (3, 2.2),
  // while its own depth is kept.
  transform().SetPosition({at.x + followOffset.x, at.y + followOffset.y, transform().position().z});
}
