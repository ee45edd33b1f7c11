/*
 * Plays voice-overs through the audio layer with timed captions, and keeps the mixer in step with
 * volumes and pause. A clip goes from EnqueueVoiceover through StartNextVoiceover to
 * StartVoiceover, which posts it; the layer's start notice launches the caption routine, and its
 * finish notice leads to EndCurrentVoiceover, which schedules the next start. These steps share
 * m_CurrentVoiceover and m_VoiceoverPlayingId, which is 0 with nothing posted, -1 between post and
 * start, and otherwise the playing id.
 */
#include "game/story/audio_manager.h"

#include "engine/async/wait.h"
#include "engine/audio/audio_middleware.h"
#include "engine/audio/audio_volume.h"
#include "engine/base/time.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/host/game_manager.h"
#include "game/host/main_thread_dispatcher.h"
#include "game/levels/level_manager.h"
#include "game/story/subtitle_line.h"
#include "game/story/subtitles_display.h"

PF_REGISTER_TYPE(AudioManager, "Project.AudioManager", GlobalManagers::Manager)

namespace {
// The HUD's line, which follows the subtitles switch itself; where no HUD runs, the line of a scene,
// given a caption only while the switch is on (a clearing always).
void ToSubtitleLine(const std::string& term, float timeStamp, float duration) {
  if (SubtitleLine* hud = SubtitleLine::Bound()) {
    hud->DisplaySubtitle(term, timeStamp, duration);
    return;
  }
  const GameManager* game = GlobalManagers::gameManager();
  // EndCurrentVoiceover sends an empty term with zero duration. It has to pass even with subtitles
  // off, or a caption shown before the switch was turned off would stay.
  const bool clearing = term.empty() && duration <= 0;
  if (SubtitlesDisplay* line = SubtitlesDisplay::current(); line && (clearing || !game || game->subtitlesEnabled()))
    line->DisplaySubtitle(term, timeStamp, duration);
}
}  // namespace

namespace {
const std::string kAudioControllerName = "[Audio Controller]";
const std::string kPausedSnapshot = "Paused";
const std::string kDefaultSnapshot = "Default";
constexpr float kSnapshotSeconds = 1;
}  // namespace

void AudioManager::DeclareFields(engine::Fields<AudioManager>& f) {
  f.Add("m_AudioLineSubs", &AudioManager::m_AudioLineSubs).Add("SpeechDialogue", &AudioManager::SpeechDialogue);
}

void AudioManager::OnBeginPlay() {
  if (!m_AudioController.Get()) {
    engine::GameObject* controller = engine::GameObject::Create(kAudioControllerName);
    engine::DontDestroyOnLoad(controller);
    m_AudioController = engine::Ref<engine::GameObject>(controller);
  }
  m_Subscriptions.Add(GlobalManagers::levelManager(), &LevelManager::onBeforeLoadLevel,
                      [this] { StopAndClearVoiceovers(); });
  // Unscaled time keeps the audio layer advancing while game time is slowed or stopped.
  m_Subscriptions.Add(GlobalManagers::onEarlyUpdate, [] {
    if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance())
      audio->Update(engine::Time::unscaledDeltaTime());
  });
  m_Subscriptions.Add(GlobalManagers::gameManager(), &GameManager::onPauseChange, [this] { OnPauseChange(); });
  SetMasterVolume(m_MasterVolume);
  SetMusicVolume(m_MusicVolume);
  SetAmbienceVolume(m_AmbienceVolume);
  SetVoiceoverVolume(m_VoiceoverVolume);
  SetSFXVolume(m_SFXVolume);
  SetUIVolume(m_UIVolume);
}

void AudioManager::OnEndPlay() {
  // Unsubscribing first keeps pause and level events from reaching a manager half torn down. The
  // voice-overs stop while the controller they are posted on still exists, and the map goes last
  // because the queue points into it.
  m_Subscriptions.Clear();
  StopAndClearVoiceovers();
  if (engine::GameObject* controller = m_AudioController.Get()) engine::Destroy(controller);
  m_AudioController = {};
  m_VoiceoverQueue.clear();
  m_VoiceoverMap.clear();
}

// ---- Volumes -----------------------------------------------------------------------------------------

void AudioManager::SetVolume(float& field, const std::string& parameter, float v, float offsetDecibels) {
  field = v;
  // With no audio layer the value is still stored, so CaptureSettings saves the player's choice.
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance())
    audio->SetMixerParameter(parameter, engine::AudioVolume::LinearToDecibels(v, offsetDecibels));
}

void AudioManager::SetMasterVolume(float v) {
  SetVolume(m_MasterVolume, k_MasterVolumeParam, v, kMasterOffsetDecibels);
}
void AudioManager::SetMusicVolume(float v) { SetVolume(m_MusicVolume, k_MusicVolumeParam, v); }
void AudioManager::SetAmbienceVolume(float v) { SetVolume(m_AmbienceVolume, k_AmbienceVolumeParam, v); }
void AudioManager::SetVoiceoverVolume(float v) { SetVolume(m_VoiceoverVolume, k_VoiceoverVolumeParam, v); }
void AudioManager::SetSFXVolume(float v) { SetVolume(m_SFXVolume, k_SFXVolumeParam, v); }
void AudioManager::SetUIVolume(float v) { SetVolume(m_UIVolume, k_UIVolumeParam, v); }

void AudioManager::CaptureSettings(SaveRecords::GameSettings& settings) const {
  settings.masterVolume = m_MasterVolume;
  settings.musicVolume = m_MusicVolume;
  settings.ambienceVolume = m_AmbienceVolume;
  settings.voiceoverVolume = m_VoiceoverVolume;
  settings.SFXVolume = m_SFXVolume;
  settings.UIVolume = m_UIVolume;
}

void AudioManager::RestoreSettings(const SaveRecords::GameSettings& settings, bool valid) {
  if (!valid) return;
  SetMasterVolume(settings.masterVolume);
  SetMusicVolume(settings.musicVolume);
  SetAmbienceVolume(settings.ambienceVolume);
  SetVoiceoverVolume(settings.voiceoverVolume);
  SetSFXVolume(settings.SFXVolume);
  SetUIVolume(settings.UIVolume);
}

// ---- Pause -------------------------------------------------------------------------------------------

void AudioManager::OnPauseChange() {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  GameManager* game = GlobalManagers::gameManager();
  if (!audio || !game) return;
  const bool paused = game->paused();
  audio->PauseEvent(SpeechDialogue.name, paused);
  audio->TransitionToSnapshot(paused ? kPausedSnapshot : kDefaultSnapshot, kSnapshotSeconds);
}

// ---- Voice-overs -------------------------------------------------------------------------------------

void AudioManager::PlayVoiceover(const std::string& audioClipReference, VoiceoverPlayMode playMode) {
  AudioManager* manager = GlobalManagers::audioManager();
  if (!manager) return;
  if (playMode == VoiceoverPlayMode::Force)
    manager->ForceVoiceover(audioClipReference);
  else
    manager->EnqueueVoiceover(audioClipReference);
}

AudioManager::VoiceoverState& AudioManager::StateOf(const std::string& path) {
  // An unknown path gets a new entry, filled here as Free. Each state has its own heap block and
  // stays until OnEndPlay, so the raw pointers in m_VoiceoverQueue and m_CurrentVoiceover remain
  // valid as the map grows.
  std::unique_ptr<VoiceoverState>& state = m_VoiceoverMap[path];
  if (!state) state = std::make_unique<VoiceoverState>(VoiceoverState{path, VoiceoverPlayState::Free});
  return *state;
}

void AudioManager::EnqueueVoiceover(const std::string& audioClipReference) {
  VoiceoverState& state = StateOf(audioClipReference);
  // The state is shared by path. If A is playing and is enqueued again, A turns from Playing to
  // Enqueued, the test below finds nothing Playing, and the front of the queue starts at once.
  state.state = VoiceoverPlayState::Enqueued;
  m_VoiceoverQueue.push_back(&state);
  if (!m_CurrentVoiceover || m_CurrentVoiceover->state != VoiceoverPlayState::Playing) StartNextVoiceover();
}

void AudioManager::ForceVoiceover(const std::string& audioClipReference) {
  // With the queue emptied and the current clip ended, EnqueueVoiceover finds nothing ahead of the
  // new reference and starts it straight away. The start that EndCurrentVoiceover has scheduled
  // does nothing if this clip is playing by then.
  ClearVoiceoverQueue();
  EndCurrentVoiceover();
  EnqueueVoiceover(audioClipReference);
}

void AudioManager::StartNextVoiceover() {
  if (m_VoiceoverQueue.empty()) return;
  VoiceoverState* next = m_VoiceoverQueue.front();
  m_VoiceoverQueue.pop_front();
  StartVoiceover(*next);
}

void AudioManager::StartVoiceover(VoiceoverState& item) {
  m_CurrentVoiceover = &item;
  m_CurrentAudioSub = GetAudioSub(item.path);
  if (!m_CurrentAudioSub) {
    EndCurrentVoiceover();
    return;
  }
  // Set before the audio layer is checked, because EndCurrentVoiceover returns only a Playing item
  // to Free.
  item.state = VoiceoverPlayState::Playing;
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  if (!audio) {
    EndCurrentVoiceover();
    return;
  }
  // One voice at a time: an instance still heard (the same clip enqueued again) gives way.
  if (m_VoiceoverPlayingId) {
    // Cleared before the stop, so the old instance's finish notice no longer matches the id and
    // cannot end the new item.
    m_VoiceoverPlayingId = 0;
    audio->StopEventOn(SpeechDialogue.name, m_AudioController.Get());
  }
  audio->SetEventClip(SpeechDialogue.name, LocalizedClipPath(item.path));
  m_VoiceoverPlayingId = -1;  // posted: a finish heard before the start belongs to it
  const int id = audio->PostEventOn(
      SpeechDialogue.name, m_AudioController.Get(),
      [this](engine::AudioNotifyType type, const engine::AudioNotifyInfo& info) { AudioEventNotify(type, info); });
  // Nothing plays (its clip is missing in the speech language): it ends at once rather than hold
  // the queue forever.
  if (id == 0 && m_CurrentVoiceover == &item) EndCurrentVoiceover();
}

void AudioManager::AudioEventNotify(engine::AudioNotifyType type, const engine::AudioNotifyInfo& info) {
  if (type == engine::AudioNotifyType::Started) {
    // Only the start that StartVoiceover waits for is taken. Once the id is known, or
    // EndCurrentVoiceover has reset it to 0, a start notice is ignored.
    if (m_VoiceoverPlayingId != -1) return;
    m_VoiceoverPlayingId = info.playingId;
    StopCaptions();
    m_SubCoroutine = StartRoutine(DisplaySubtitles(info.playingId, m_CurrentAudioSub), GlobalManagers::instance());
    return;
  }
  // Finished (or stopped): only the current voice-over's end ends it.
  if (m_CurrentVoiceover && info.playingId == m_VoiceoverPlayingId) EndCurrentVoiceover();
}

void AudioManager::EndCurrentVoiceover() {
  if (m_CurrentVoiceover && m_CurrentVoiceover->state == VoiceoverPlayState::Playing)
    m_CurrentVoiceover->state = VoiceoverPlayState::Free;
  m_CurrentVoiceover = nullptr;
  m_CurrentAudioSub = nullptr;
  // The id is copied and zeroed, and m_CurrentVoiceover nulled, before the stop, so a finish
  // notice raised by that stop cannot end the clip a second time. A clip posted but not started,
  // id -1, is stopped too.
  const int playing = m_VoiceoverPlayingId;
  m_VoiceoverPlayingId = 0;
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance(); audio && playing)
    audio->StopEventOn(SpeechDialogue.name, m_AudioController.Get());
  ToSubtitleLine({}, 0, 0);
  StopCaptions();
  // The next one starts at the start of the next frame, never inside the end of this one.
  MainThreadDispatcher::Enqueue([] {
    // The manager is looked up when this runs, since it may be gone by then. When several ends
    // were scheduled in one frame, once one of them has a clip playing the rest do nothing.
    if (AudioManager* manager = GlobalManagers::audioManager())
      if (!manager->IsPlayingAnyVoiceover()) manager->StartNextVoiceover();
  });
}

void AudioManager::StopCaptions() {
  if (m_SubCoroutine.IsValid()) StopRoutine(m_SubCoroutine);
  m_SubCoroutine = {};
}

void AudioManager::ClearVoiceoverQueue() {
  // The states outlive the queue; left as Enqueued, a dropped clip would never be reported as free
  // by IsVoiceoverFree.
  for (VoiceoverState* state : m_VoiceoverQueue) state->state = VoiceoverPlayState::Free;
  m_VoiceoverQueue.clear();
}

void AudioManager::StopAndClearVoiceovers() {
  ClearVoiceoverQueue();
  EndCurrentVoiceover();
}

bool AudioManager::IsPlayingAnyVoiceover() const {
  return m_CurrentVoiceover && m_CurrentVoiceover->state == VoiceoverPlayState::Playing;
}

bool AudioManager::IsPlayingVoiceover(const std::string& path) const {
  return m_CurrentVoiceover && m_CurrentVoiceover->path == path;
}

bool AudioManager::IsVoiceoverFree(const std::string& path) { return StateOf(path).state == VoiceoverPlayState::Free; }

AudioSub* AudioManager::GetAudioSub(const std::string& audioClipReference) const {
  for (const engine::Ref<AudioSub>& ref : m_AudioLineSubs)
    if (AudioSub* sub = ref.Get(); sub && sub->audioClipReference == audioClipReference) return sub;
  return nullptr;
}

std::string AudioManager::LocalizedClipPath(const std::string& clipPath) {
  std::string path = clipPath;
  // The extension is removed wherever it stands, matching case: "Town\Hello.wav" becomes
  // "Town/Hello", while "Hello.WAV" keeps its ending.
  for (size_t at; (at = path.find(".wav")) != std::string::npos;) path.erase(at, 4);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

float AudioManager::GetLocalizedAudioClipLength(const std::string& clipPath) {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  return audio ? audio->ClipLength(LocalizedClipPath(clipPath)) : 0;
}

double AudioManager::GetVoiceoverRemainingTime() {
  double remaining = 0;
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  // A 10 s clip heard up to 4 s, with clips of 3 s and 5 s queued, gives 6 + 3 + 5 = 14. An id of
  // 0 or -1 adds nothing for the current clip.
  if (audio && m_VoiceoverPlayingId > 0 && audio->IsPlaying(m_VoiceoverPlayingId))
    remaining += double(audio->PlayingLength(m_VoiceoverPlayingId)) - audio->PlaybackTime(m_VoiceoverPlayingId);
  for (VoiceoverState* queued : m_VoiceoverQueue) remaining += GetLocalizedAudioClipLength(queued->path);
  return remaining;
}

engine::Routine AudioManager::DisplaySubtitles(int playingId, const AudioSub* sub) {
  if (!sub) co_return;
  GameManager* game = GlobalManagers::gameManager();
  // The list is chosen once, so a change of speech language during the clip takes effect only with
  // the next one.
  const std::vector<AudioSub::SubCaption>& captions =
      sub->GetSubCaptions(game ? game->speechLanguage() : std::string("English"));
  std::vector<bool> shown(captions.size(), false);
  for (;;) {
    engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
    if (!audio || !audio->IsPlaying(playingId)) co_return;
    const float t = audio->PlaybackTime(playingId);
    for (size_t i = 0; i < captions.size(); ++i) {
      const AudioSub::SubCaption& c = captions[i];
      // Spans are half-open: with captions at 0 to 2 and 2 to 4, time 2 shows only the second. The
      // flag sends a caption once, and one whose whole span falls between two frames is not sent.
      if (shown[i] || t < c.startTime || t >= c.endTime) continue;
      shown[i] = true;
      // The second argument is the part of the span already gone: a caption from 2 to 6 first seen
      // at 3 gives (3 - 2) / 4 = 0.25, with duration 4. The divisor is positive because t lies
      // inside the span.
      ToSubtitleLine(sub->CaptionTerm(c), (t - c.startTime) / (c.endTime - c.startTime), c.endTime - c.startTime);
    }
    co_await engine::NextFrame{};
  }
}
