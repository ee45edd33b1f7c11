#pragma once
// Voice-overs started from a timeline: a marker names the clip and whether it waits its turn or
// plays at once, and the receiver beside the director hands it to the audio manager's queue.

#include <string>

#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "game/story/audio_manager.h"

class VoiceoverInvokerMarker : public engine::MarkerWithOptions {
  PF_OBJECT(VoiceoverInvokerMarker, engine::MarkerWithOptions)

 public:
  VoiceoverPlayMode playMode = VoiceoverPlayMode::Enqueue;
  std::string audioClipReference;
  static void DeclareFields(engine::Fields<VoiceoverInvokerMarker>& f);
};

class VoiceoverRemoteInvoker : public engine::Component, public engine::INotificationReceiver {
  PF_OBJECT(VoiceoverRemoteInvoker, engine::Component)

 public:
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;
};
