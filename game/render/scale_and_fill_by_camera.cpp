/*
 * Keeps an object scaled and placed to the player camera's view. Fit runs at Start and again in
 * every LateUpdate, taking its factors from ViewFactors, so changes to the camera or the screen
 * size are picked up each frame.
 */
#include "game/render/scale_and_fill_by_camera.h"

#include <algorithm>
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"

PF_REGISTER_TYPE(ScaleAndFillByCamera, "Project.ScaleAndFillByCamera", engine::Component)

void ScaleAndFillByCamera::DeclareFields(engine::Fields<ScaleAndFillByCamera>& f) {
  f.Add("planeOffset", &ScaleAndFillByCamera::planeOffset)
      .Add("scale", &ScaleAndFillByCamera::scale)
      .Add("preserveAspect", &ScaleAndFillByCamera::preserveAspect)
      .Add("spriteRenderer", &ScaleAndFillByCamera::spriteRenderer);
}

engine::Vector2 ScaleAndFillByCamera::ViewFactors(float orthographicSize, int screenWidth, int screenHeight,
                                                  bool preserveAspect) {
  // Also guards the division by the height below.
  if (screenWidth <= 0 || screenHeight <= 0) return {0, 0};
  const float height = 2 * orthographicSize;
  const float width = height * float(screenWidth) / float(screenHeight);
  if (!preserveAspect) return {width, height};
  // Size 5 on 1920x1080 covers about 17.8 by 10, so both factors become 10; on a portrait screen
  // the width is the smaller.
  const float smaller = screenWidth > screenHeight ? height : width;
  return {smaller, smaller};
}

void ScaleAndFillByCamera::Fit() {
  engine::Vector3 size = engine::Vector3::one();
  if (engine::SpriteRenderer* sprite = spriteRenderer.Get())
    if (const engine::Sprite* s = sprite->CurrentSprite()) size = {s->Size().x, s->Size().y, 1};
  // Reset before the camera check, so without a camera the object stays at scale one and keeps its
  // position.
  transform().localScale = engine::Vector3::one();
  PlayerManager* players = GlobalManagers::playerManager();
  engine::Camera* camera = players ? players->camera() : nullptr;
  if (!camera) return;
  const engine::Vector2 f =
      ViewFactors(camera->orthographicSize, engine::Screen::width(), engine::Screen::height(), preserveAspect);
  transform().localScale = {size.x * f.x * scale, size.y * f.y * scale, size.z * scale};
  const engine::Vector3 at = camera->transform().position();
  // The offset's x and y are relative to the camera, but its z is used as the world depth.
  transform().SetPosition({at.x + planeOffset.x, at.y + planeOffset.y, planeOffset.z});
}
