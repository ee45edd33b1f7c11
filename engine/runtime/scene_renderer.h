#pragma once
// SceneRenderer: renders the scene's cameras and drawables through the render pipeline, once a
// frame (the frame driver's render step). Custom passes and per-camera callbacks are added to
// its pipeline.

#include <vector>

#include "engine/math/vector2.h"
#include "engine/render/render_pipeline.h"

namespace engine {

class RenderDevice;
class Drawable;
class Camera;

class SceneRenderer {
 public:
  static SceneRenderer& Get();

  RenderPipeline& Pipeline() { return m_Pipeline; }
  // Gathers the enabled cameras and drawables of the world and renders them onto `device`.
  void Render(RenderDevice& device, Vector2Int frameSize);

  // The cameras and renderers of the last frame, as given to the pipeline.
  const std::vector<RenderCamera>& Cameras() const { return m_RenderCameras; }
  // The last camera drawing into the frame this frame: the highest depth (the later one on a
  // tie); null when none does. What is drawn over everything is drawn after it.
  const RenderCamera* LastFrameCamera() const;
  const std::vector<Renderable*>& Renderers() const { return m_Renderers; }

 private:
  RenderPipeline m_Pipeline;
  std::vector<Camera*> m_Cameras;
  std::vector<Drawable*> m_Drawables;
  std::vector<RenderCamera> m_RenderCameras;
  std::vector<Renderable*> m_Renderers;
};

}  // namespace engine
