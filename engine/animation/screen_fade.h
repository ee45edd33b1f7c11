#pragma once
// ScreenFade: a colour laid over the whole view, drawn after everything else. Its alpha is what a
// screen transition animates; disabling the component hides it whatever the alpha.

#include "engine/math/color.h"
#include "engine/runtime/drawable.h"

namespace engine {

class ScreenFade : public Drawable {
  PF_OBJECT(ScreenFade, Drawable)

 public:
  ScreenFade() { sortingOrder = 30000; }

  Color color = Color::black();
  float alpha = 0;  // 0 hidden, 1 fully covering

  void Draw(RenderDevice& device) override;
  static void DeclareFields(Fields<ScreenFade>& f);
};

}  // namespace engine
