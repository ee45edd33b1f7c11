/*
 * Drives level sounds through the audio middleware, which is looked up at each use, so that
 * without one nothing plays. The switch players post their event once in Start and again whenever
 * the audio configuration changes. The section sound compares its section's state with what it has
 * started itself, on enabling and at each section change. Footsteps work without any state: each
 * call finds the surface under the player and posts its event.
 */
#include "game/story/sound_components.h"

#include "engine/audio/audio_middleware.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/map/surface_type.h"

PF_DEFINE_TYPE(AudioSwitchEventPlayer, "Project.AudioSwitchEventPlayer", engine::Component)
PF_REGISTER_TYPE(PlayAudioSwitchEventOnStart, "Project.PlayAudioSwitchEventOnStart", AudioSwitchEventPlayer)
PF_REGISTER_TYPE(PlayMusicOnStart, "Project.PlayMusicOnStart", AudioSwitchEventPlayer)
PF_REGISTER_TYPE(PlaySoundWithLevelSection, "Project.PlaySoundWithLevelSection", engine::Component)
PF_REGISTER_TYPE(Footsteps, "Project.Footsteps", engine::Component)

// ---- Music and ambience --------------------------------------------------------------------------

void PlayAudioSwitchEventOnStart::DeclareFields(engine::Fields<PlayAudioSwitchEventOnStart>& f) {
  // The inherited m_Event is declared under a different key in each subclass, "SwitchEvent" here
  // and "MusicEvent" for the music, so data written for one doesn't set the event of the other.
  f.Add("audioEvent", &PlayAudioSwitchEventOnStart::audioEvent)
      .Add("SwitchEvent", &PlayAudioSwitchEventOnStart::m_Event);
}

void PlayMusicOnStart::DeclareFields(engine::Fields<PlayMusicOnStart>& f) {
  f.Add("audioEvent", &PlayMusicOnStart::audioEvent).Add("MusicEvent", &PlayMusicOnStart::m_Event);
}

void AudioSwitchEventPlayer::OnEnable() {
  m_Subscriptions.Add(engine::AudioMiddleware::onAudioConfigurationChanged,
                      [this](bool) { OnAudioConfigurationChanged(); });
}

void AudioSwitchEventPlayer::OnDisable() { m_Subscriptions.Clear(); }

// The track is sent to the middleware here only. Changing audioEvent later has no effect on what
// plays, as the device handler stops and posts the event without setting the switch.
void AudioSwitchEventPlayer::Start() {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  if (!audio || m_Event.empty()) return;
  audio->PostEvent(m_Event.name);
  audio->SetEventSwitch(m_Event.name, audioEvent);
}

// The device went: what played is posted again (stopped first, so it is heard once) and keeps the
// switch set before.
void AudioSwitchEventPlayer::OnAudioConfigurationChanged() {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  if (!audio || m_Event.empty()) return;
  audio->StopEvent(m_Event.name);
  audio->PostEvent(m_Event.name);
}

// The flag comes from the subclass constructor: true for the ambience, false for the music.
void AudioSwitchEventPlayer::OnDestroy() {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  if (m_StopOnDestroy && audio && !m_Event.empty()) audio->StopEvent(m_Event.name);
}

// ---- A sound with its section --------------------------------------------------------------------

void PlaySoundWithLevelSection::DeclareFields(engine::Fields<PlaySoundWithLevelSection>& f) {
  f.Add("audioEvent", &PlaySoundWithLevelSection::audioEvent)
      .Add("m_AudioReferenceObject", &PlaySoundWithLevelSection::m_AudioReferenceObject);
}

LevelSectionReference* PlaySoundWithLevelSection::levelSection() const { return m_LevelSection.Get(); }

void PlaySoundWithLevelSection::OnEnable() {
  // The camera is a fallback for an unset reference. It is stored, so later enables keep the same
  // object; with no player or camera the target stays null.
  if (!m_AudioReferenceObject.Get())
    if (PlayerManager* player = GlobalManagers::playerManager())
      if (PlayerCamera* camera = player->playerCamera())
        m_AudioReferenceObject = engine::Ref<engine::GameObject>(camera->gameObject());
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  m_Subscriptions.Add(levels->onActiveSectionChange, [this] { Evaluate(); });
  if (engine::Scene* scene = gameObject()->scene()) {
    // The section name is what follows the last slash: "Levels/Cave" has it at index 6 and gives
    // "Cave". A path without a slash is taken whole.
    const std::string_view path = scene->path();
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    m_LevelSection = engine::Ref<LevelSectionReference>(levels->GetLevelSectionReferenceByName(name));
  }
  // The section may already be active by now, in which case no change event would come to start
  // the sound.
  Evaluate();
}

// Only the listening ends here. The sound and m_Playing stay as they are, so enabling again within
// the same section doesn't post a second time.
void PlaySoundWithLevelSection::OnDisable() { m_Subscriptions.Clear(); }

void PlaySoundWithLevelSection::Evaluate() {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  LevelManager* levels = GlobalManagers::levelManager();
  if (!audio || !levels || audioEvent.empty()) return;
  const LevelSectionReference* section = m_LevelSection.Get();
  // A section that wasn't found counts as inactive, so its sound never starts.
  const bool active = section && levels->IsSectionActive(section, false);
  engine::GameObject* target = m_AudioReferenceObject.Get();
  // A change that keeps the section active keeps its sound playing.
  if (active && !m_Playing) {
    // m_Playing stays false here, so leaving the section won't stop that sound; the next section
    // change looks again.
    if (audio->IsEventActive(audioEvent, target)) return;  // started elsewhere: not ours
    audio->PostEventOn(audioEvent, target);
    m_Playing = true;
  } else if (!active && m_Playing) {
    // The event may have ended by itself meanwhile. The flag is cleared either way, or the next
    // visit to the section would stay silent.
    if (audio->IsEventActive(audioEvent, target)) audio->StopEventOn(audioEvent, target);
    m_Playing = false;
  }
}

void PlaySoundWithLevelSection::OnDestroy() {
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  if (audio && !audioEvent.empty()) audio->StopEventOn(audioEvent, m_AudioReferenceObject.Get());
}

// ---- Footsteps -----------------------------------------------------------------------------------

void Footsteps::DeclareFields(engine::Fields<Footsteps>& f) {
  f.Add("playerActor", &Footsteps::playerActor).Method("PlayFootstep", &Footsteps::PlayFootstep);
}

// A missing player, map, middleware or surface, or a surface without an event, makes the step
// silent. The surface is looked up at the visual node position, while the sound comes from the
// player's audio reference object.
void Footsteps::PlayFootstep() {
  PlayerActor* player = playerActor.Get();
  MapManager* map = GlobalManagers::mapManager();
  engine::AudioMiddleware* audio = engine::AudioMiddleware::instance();
  MapTransform* place = player ? player->mapTransform() : nullptr;
  if (!place || !map || !audio) return;
  SurfaceType* surface = map->GetSurfaceTypeAt(place->visualNodePosition());
  if (!surface || surface->footStepSoundEvent.empty()) return;
  surface->footStepSoundEvent.id();
  audio->PostEventOn(surface->footStepSoundEvent.name, player->audioReferenceObject());
}
