#pragma once
// SpeechBubbleView: a line view of the level's dialogue over one speaker. Every line goes to every
// registered view; the view whose `m_CharacterName` speaks it types it out in its text, plays a
// babble sound scaled to the line's length, waits for the player to ask for the next line (the
// interact input), lets the text disappear and reports the line finished. A line of another
// speaker is acknowledged one frame later without showing anything. While a line runs the player
// is locked with `DialogueRunning`.
// The text goes to a screen text (`bubbleText`) or a text drawn in the level (`bubbleLabel`), and
// the bubble's body (`bubbleBody`) shows only while a line is on screen. A bubble that follows the
// player (`followPlayer`) keeps its object at `followOffset` from the player character.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/text/typewriter.h"
#include "engine/ui/graphic.h"
#include "game/actors/character_actor.h"

namespace engine {
class InlineSpriteText;
}

class SpeechBubbleView : public CharacterSpeechBubble, public engine::DialogueViewBase {
  PF_OBJECT(SpeechBubbleView, CharacterSpeechBubble)

 public:
  static constexpr float kCharacterWait = 0.033333f;
  static constexpr float kLongestBabble = 3.5f;

  engine::Ref<engine::UIText> bubbleText;
  engine::Ref<engine::InlineSpriteText> bubbleLabel;
  engine::Ref<engine::GameObject> bubbleBody;
  bool followPlayer = false;
  engine::Vector2 followOffset{0, 1.2f};

  // The babble event of a voice for a text of `characters` letters typed at `waitPerCharacter`:
  // "Characters/<voice>/<s>", s the typing time rounded up to a half second, at most 3.5, written
  // with one decimal ("1.0", "2.5"). Empty for an empty voice name.
  static std::string VoiceEventName(const std::string& voiceName, float waitPerCharacter, size_t characters);
  static const std::string& lastVoiceLine() { return s_LastVoiceLine; }

  const std::string& characterName() const { return m_CharacterName; }
  void SetSpeaker(std::string characterName, std::string voiceName);
  // The character's bubble: its name and voice, and it hears when each of its lines starts and ends.
  void Setup(CharacterActor& character) override;
  CharacterActor* character() const { return m_Character.Get(); }
  const engine::Typewriter* textRevealPlayer() const override { return &m_Typewriter; }
  bool isRunningLine() const { return m_IsRunningLine; }
  const std::string& currentLineTerm() const { return m_CurrentLineTerm; }
  const engine::Typewriter& typewriter() const { return m_Typewriter; }
  // The text as the bubble shows it now.
  const std::string& shownText() const { return m_ShownText; }

  void RunLine(const engine::LocalizedLine& line, std::function<void()> onFinished) override;
  // The dialogue ended (stopped, or its runner is going): the line on screen goes at once and no
  // callback of it is kept.
  void DialogueComplete() override;
  // The player asked for the next line.
  void MarkLineComplete() { m_UserRequestedNextLine = true; }
  void PlayVoice();

  static void DeclareFields(engine::Fields<SpeechBubbleView>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class Phase { Idle, Starting, Typing, Reading, Leaving };

  void OnPlayerInteract();
  void EndLine();
  void Show();
  void FollowPlayer();

  std::string m_CharacterName;
  engine::Ref<CharacterActor> m_Character;
  std::string m_VoiceName;
  engine::Ref<engine::GameObject> m_AudioPosition;
  bool m_UserRequestedNextLine = false;
  bool m_IsRunningLine = false;
  std::string m_CurrentLineTerm;
  Phase m_Phase = Phase::Idle;
  engine::Typewriter m_Typewriter;
  std::string m_ShownText;
  std::function<void()> m_Done;
  std::vector<std::function<void()>> m_NextFrame;  // lines of other speakers, acknowledged next frame
  engine::Subscriptions m_Interact{this};  // heard while a line runs
  bool m_Registered = false;

  static inline std::string s_LastVoiceLine;
};
