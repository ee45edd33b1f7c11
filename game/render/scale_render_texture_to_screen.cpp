/*
 * Resizes the texture a camera draws into whenever the screen size changes. Awake records the
 * starting size as the baseline, so the first resize waits for a change.
 */
#include "game/render/scale_render_texture_to_screen.h"

#include <algorithm>
#include "engine/render/render_texture.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_DEFINE_TYPE(ScaleRenderTextureToScreen, "Project.ScaleRenderTextureToScreen", engine::Component)

void ScaleRenderTextureToScreen::Awake() {
  m_TargetCamera = GetComponent<engine::Camera>();
  m_Resolution = {engine::Screen::width(), engine::Screen::height()};
}

void ScaleRenderTextureToScreen::Update() {
  const engine::Vector2Int screen{engine::Screen::width(), engine::Screen::height()};
  if (screen == m_Resolution) return;
  engine::Camera* camera = m_TargetCamera.Get();
  if (!camera) return;
  // Recorded only once the camera is found; until then the change stays pending and is tried again
  // next frame.
  m_Resolution = screen;
  if (engine::RenderTexture* target = camera->targetTexture) {
    target->Resize(screen.x, screen.y);
    ++m_ResizeCount;
  }
}
