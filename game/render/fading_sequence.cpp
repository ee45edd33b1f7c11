/*
 * Runs a list of faders in turn with one index, which both start hooks put back to zero.
 * UpdateAlpha picks up at that index, starts or waits for one fader, and calls StopFade once the
 * list is walked through. A snap sets the listed faders at once and leaves the index alone.
 */
#include "game/render/fading_sequence.h"

#include "engine/scene/game_object.h"
#include "game/actors/actor_manager.h"
#include "game/actors/game_actor.h"
#include "game/actors/remote_activable.h"
#include "game/core/guid.h"
#include "game/host/global_managers.h"

PF_DEFINE_TYPE(FadingSequence, "Project.FadingSequence", RenderFading)

void FadingSequence::SwitchActors(bool activate) const {
  ActorManager* actors = GlobalManagers::actorManager();
  if (!actors) return;
  // An actor that is not loaded, or that cannot be switched remotely, is left alone.
  for (const std::string& guid : m_GameActorReferences) {
    GameActor* actor = actors->GetActorWithGUID(UniqueGUIDS::GetGUID(guid));
    IRemoteActivable* target = actor ? IRemoteActivable::Find(*actor->gameObject()) : nullptr;
    if (!target) continue;
    if (activate)
      target->OnRemoteActivate();
    else
      target->OnRemoteDeactivate();
  }
}

void FadingSequence::OnInvokeEndFadeIn() { SwitchActors(true); }

void FadingSequence::OnInvokeStartFadeOut() {
  m_Index = 0;
  SwitchActors(false);
}

void FadingSequence::OnInvokeStartFadeIn() { m_Index = 0; }

void FadingSequence::OnSnapAlpha() {
  for (const auto& fading : m_RenderFadings) {
    if (!fading) continue;
    if (isInOrOut())
      fading->SnapIn();
    else
      fading->SnapOut();
  }
}

void FadingSequence::UpdateAlpha() {
  const int count = int(m_RenderFadings.size());
  const bool in = isInOrOut();
  while (m_Index < count) {
    // The index counts steps of the walk, not slots: with three faders a fade out takes slot 2 at
    // index 0 and slot 0 at index 2.
    RenderFading* fading = m_RenderFadings[size_t(in ? m_Index : count - 1 - m_Index)].Get();
    // A slot whose fader is gone has nothing to wait for.
    if (!fading || (!fading->isFading() && fading->isInOrOut() == in)) {
      ++m_Index;
      continue;
    }
    // A fader already heading the right way is not started again, only waited for, and the index
    // stays on it until a later call finds it finished.
    if (fading->isInOrOut() != in) {
      if (in)
        fading->FadeIn();
      else
        fading->FadeOut();
    }
    return;
  }
  StopFade();
}
