/*
 * Turns the world's components into the flat camera and renderer lists that the pipeline takes.
 * Render prepares the assets on the device first, then copies the enabled cameras into plain
 * values and collects the enabled drawables by pointer. The lists are members refilled on each
 * call, so their storage is reused and LastFrameCamera can still read them after the frame.
 */
#include "engine/runtime/scene_renderer.h"

#include "engine/render/render_texture.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

SceneRenderer& SceneRenderer::Get() {
  static SceneRenderer s_Renderer;
  return s_Renderer;
}

void SceneRenderer::Render(RenderDevice& device, Vector2Int frameSize) {
  RenderAssets::Get().PrepareDevice(device);
  World& world = World::Get();
  m_Cameras.clear();
  world.FindObjectsOfType(m_Cameras);
  m_RenderCameras.clear();
  // Found objects include disabled components: those take no part.
  for (Camera* c : m_Cameras) {
    if (!c->isActiveAndEnabled()) continue;
    RenderCamera& rc = m_RenderCameras.emplace_back();
    const Vector3 p = c->transform().position();
    rc.name = c->gameObject()->Name();
    rc.view.position = {p.x, p.y};
    rc.view.orthographicSize = c->orthographicSize;
    rc.z = p.z;
    rc.nearClip = c->nearClipPlane;
    rc.farClip = c->farClipPlane;
    rc.depth = c->depth;
    rc.clear = c->clear;
    rc.background = c->backgroundColor;
    rc.cullingMask = c->cullingMask;
    rc.renderingLayerMask = c->renderingLayerMask;
    // A target texture that is not created counts as none, so such a camera draws into the frame.
    rc.target = c->targetTexture && c->targetTexture->IsCreated() ? c->targetTexture : nullptr;
  }
  // Without a camera the frame still shows something sensible: the drawables through a default
  // view over black, as before cameras existed.
  if (m_RenderCameras.empty()) {
    RenderCamera& rc = m_RenderCameras.emplace_back();
    rc.name = "Default View";
    rc.background = Color::black();
  }
  m_Drawables.clear();
  world.FindObjectsOfType(m_Drawables);
  m_Renderers.clear();
  for (Drawable* d : m_Drawables) {
    if (!d->isActiveAndEnabled()) continue;
    d->PrepareForRender();
    m_Renderers.push_back(d);
  }
  m_Pipeline.Render(device, frameSize, m_RenderCameras, m_Renderers);
}

const RenderCamera* SceneRenderer::LastFrameCamera() const {
  const RenderCamera* last = nullptr;
  // Cameras with a target texture are passed over. With depths 0, 5 and 5 the third wins, because
  // >= lets a later camera replace an equal one.
  for (const RenderCamera& c : m_RenderCameras)
    if (!c.target && (!last || c.depth >= last->depth)) last = &c;
  return last;
}

}  // namespace engine
