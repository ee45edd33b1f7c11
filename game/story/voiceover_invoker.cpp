/*
 * Passes voice-overs from a timeline to the audio manager: the receiver sorts incoming
 * notifications by dynamic type, so markers of other kinds fail the cast and go by unheard, and
 * both marker fields are registered for serialization.
 */
#include "game/story/voiceover_invoker.h"

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(VoiceoverInvokerMarker, "Project.VoiceoverInvokerMarker", engine::MarkerWithOptions)
PF_DEFINE_TYPE(VoiceoverRemoteInvoker, "Project.VoiceoverRemoteInvoker", engine::Component)

void VoiceoverInvokerMarker::DeclareFields(engine::Fields<VoiceoverInvokerMarker>& f) {
  f.Add("playMode", &VoiceoverInvokerMarker::playMode)
      .Add("audioClipReference", &VoiceoverInvokerMarker::audioClipReference);
}

void VoiceoverRemoteInvoker::OnNotify(engine::Playable*, const engine::INotification& notification, engine::Object*) {
  if (const auto* marker = dynamic_cast<const VoiceoverInvokerMarker*>(&notification))
    AudioManager::PlayVoiceover(marker->audioClipReference, marker->playMode);
}
