#include "game/render/fit_text_to_camera_view.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/render/scale_and_fill_by_camera.h"

PF_REGISTER_TYPE(FitTextToCameraView, "Project.FitTextToCameraView", engine::Component)

void FitTextToCameraView::DeclareFields(engine::Fields<FitTextToCameraView>& f) {
  f.Add("margin", &FitTextToCameraView::margin).Add("gap", &FitTextToCameraView::gap);
}

void FitTextToCameraView::Fit() {
  engine::InlineSpriteText* text = GetComponent<engine::InlineSpriteText>();
  PlayerManager* players = GlobalManagers::playerManager();
  LevelManager* levels = GlobalManagers::levelManager();
  engine::Camera* camera = players ? players->camera() : nullptr;
  if (!text || !camera) return;
  const engine::Vector2 view = ScaleAndFillByCamera::ViewFactors(camera->orthographicSize, engine::Screen::width(),
                                                                 engine::Screen::height(), false);
  if (!(view.x > 0) || !(view.y > 0)) return;
  // Whole quarter units: the lines are not broken again at every frame of a camera ease.
  text->maxWidth = std::max(0.25f, std::floor((view.x - 2 * margin) * 4) / 4);
  const engine::InlineSpriteLayout& layout = text->Layout();
  const engine::Vector3 at = camera->transform().position();
  const float bottom = at.y - view.y * 0.5f + margin;
  // Without a framed paper the block stands on the view's bottom margin.
  engine::Rect paper;
  const bool framed = levels && levels->GetActivePapersBoundsRect(paper);
  const float top = framed ? paper.yMin() - gap : bottom + layout.size.y;
  const float room = top - bottom;
  const float scale = layout.size.y > room ? std::max(room, 0.01f) / layout.size.y : 1.0f;
  // The block's centre stands on the view's centre line, its top at `top`: left-aligned lines start
  // at the object, centred ones centre on it, right-aligned ones end there.
  const int column = static_cast<int>(text->anchor) % 3;
  const float centre = column == 0 ? layout.size.x * 0.5f : column == 1 ? 0.0f : -layout.size.x * 0.5f;
  transform().localScale = {scale, scale, 1};
  transform().SetPosition({at.x - centre * scale, top - text->Origin().y * scale, 0});
}
