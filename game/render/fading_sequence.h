#pragma once
// FadingSequence: fades other faders one after another (first to last when fading in, last to
// first when fading out), each starting once the one before it has finished, and switches the
// actors it names on at the end of a fade in and off at the start of a fade out.

#include <functional>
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

  // Interim: switches the actor of a GUID on (true) or off when it exists and can be switched
  // remotely. The actor registry and the remote-activation interface fill it when they exist;
  // while it is empty the sequence switches nothing.
  static inline std::function<void(const std::string& guid, bool activate)> s_RemoteActivate;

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
