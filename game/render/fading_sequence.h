#pragma once
// FadingSequence: fades other faders one after another (first to last when fading in, last to
// first when fading out), each starting once the one before it has finished, and switches the
// actors it names on at the end of a fade in and off at the start of a fade out (through their
// IRemoteActivable, found by GUID in the actor registry).

#include <string>
#include <vector>

#include "engine/base/object.h"
#include "game/fading/render_fading.h"

class FadingSequence : public RenderFading {
  PF_OBJECT(FadingSequence, RenderFading)

 public:
  // The actors switched at the ends, by GUID.
  std::vector<std::string> m_GameActorReferences;
  std::vector<engine::Ref<RenderFading>> m_RenderFadings;

 protected:
  void OnSnapAlpha() override;
  void SetupDefaultValues() override {}
  void OnInvokeEndFadeOut() override {}
  void OnInvokeEndFadeIn() override;
  void OnInvokeStartFadeIn() override;
  void OnInvokeStartFadeOut() override;
  void ClearAlpha() override {}
  void UpdateAlpha() override;

 private:
  void SwitchActors(bool activate) const;
  int m_Index = 0;  // the place of the walk, counted from its own start
};
