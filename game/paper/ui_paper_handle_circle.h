#pragma once
// UIPaperHandleCircle: the ring round a handle. While the handle is highlighted the ring grows
// and brightens as the cursor comes to its centre (a touch cursor, which has no hover, keeps it
// small); grabbed, it opens to its full size. The ring's radius eases through its UIDrawCircle,
// its drop shadows scale with it, and the fill shown while selected shakes a little until grabbed.

#include <vector>

#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/runtime/sprite_renderer.h"
#include "game/paper/ui_draw_circle.h"
#include "game/paper/ui_paper_handle_visual.h"

class UIPaperHandleCircle : public UIPaperHandleVisual {
  PF_OBJECT(UIPaperHandleCircle, UIPaperHandleVisual)

 public:
  UIPaperHandleCircle() { changeSpeed = 4; }
  static void DeclareFields(engine::Fields<UIPaperHandleCircle>& f);

  float tiling = 0.3f;
  float shadowSizeMulti = 2;
  engine::Color shadowColor = engine::Color(0, 0, 0, 1);
  std::vector<engine::Ref<engine::Drawable>> fillRenderers;
  std::vector<engine::Ref<engine::SpriteRenderer>> shadowRenderers;

  UIDrawCircle* circle() const { return m_Circle.Get(); }
  // The opacity the ring was given in its last frame.
  float opacity() const { return m_Opacity; }

 protected:
  void Awake() override;
  void Update() override;
  void SetSelectedObjectsActive(bool active) override;

 private:
  engine::Ref<UIDrawCircle> m_Circle;
  engine::MaterialPropertyBlock m_PropertyBlock;
  float m_Opacity = 0;
};
