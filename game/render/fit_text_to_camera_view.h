#pragma once

#include "engine/base/object.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

// Keeps a text with inline sprites on its object under the paper the player camera frames (on the
// view's bottom margin when it frames none), centred in the view: its lines break to the view's
// width less a margin each side, and a block taller than the room between the paper and the
// view's bottom is scaled down to fit there. Interim: stands for the HUD's prompt area, which the
// menus bring.
class FitTextToCameraView : public engine::Component {
  PF_OBJECT(FitTextToCameraView, engine::Component)

 public:
  static void DeclareFields(engine::Fields<FitTextToCameraView>& f);
  float margin = 0.5f;  // world units kept free at the view's sides and bottom
  float gap = 0.35f;  // world units between the paper's lower edge and the text's top

  // Fits the text to the player camera's view now (nothing without a camera or a text).
  void Fit();

 protected:
  void LateUpdate() override { Fit(); }
};
