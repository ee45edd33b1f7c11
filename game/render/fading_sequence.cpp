#include "game/render/fading_sequence.h"

PF_DEFINE_TYPE(FadingSequence, "Project.FadingSequence", RenderFading)

void FadingSequence::SwitchActors(bool activate) const {
  if (!s_RemoteActivate) return;
  for (const std::string& guid : m_GameActorReferences) s_RemoteActivate(guid, activate);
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
    RenderFading* fading = m_RenderFadings[size_t(in ? m_Index : count - 1 - m_Index)].Get();
    // A slot whose fader is gone has nothing to wait for.
    if (!fading || (!fading->isFading() && fading->isInOrOut() == in)) {
      ++m_Index;
      continue;
    }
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
