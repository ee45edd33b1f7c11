#pragma once
// Small components that fit the menus' canvases and key art to the screen and set up the camera
// and the physics at start-up.
//
// ScaleAndFillByCanvas: an image's rectangle sized to the screen: the screen's height (wider than
// tall) or width (otherwise) when it keeps its picture's proportions, its anchors' span otherwise.
// AssignKeyArtRenderTexture: a render texture of the screen's height and 1.4 times that width
// that a camera draws the key art into and a drawable shows (made on the first frame drawn).
// SetCameraDefaultsOnEnable: sends the player camera to a position and size when enabled.
// SetCanvasCamera: gives its canvas the player camera once there is one.
// DisablePhysics: the physics settings of the menus: no automatic stepping of either physics.

#include <memory>

#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
class Canvas;
class Drawable;
class Image;
class MaterialPropertyBlock;
class RenderTexture;
template <class C>
class Fields;
}  // namespace engine

class ScaleAndFillByCanvas : public engine::Component {
  PF_OBJECT(ScaleAndFillByCanvas, engine::Component)

 public:
  bool preserveAspect = false;
  engine::Ref<engine::Image> image;

  // The size delta for a screen of that many pixels.
  static engine::Vector2 SizeDeltaFor(bool preserveAspect, int screenWidth, int screenHeight);
  void Fit();

  static void DeclareFields(engine::Fields<ScaleAndFillByCanvas>& f);

 protected:
  void Start() override { Fit(); }
  void LateUpdate() override { Fit(); }
};

class AssignKeyArtRenderTexture : public engine::Component {
  PF_OBJECT(AssignKeyArtRenderTexture, engine::Component)

 public:
  engine::Ref<engine::Camera> m_TargetCamera;
  // What shows the texture: its main texture is set to it.
  engine::Ref<engine::Drawable> m_Material;

  // The texture's size for a screen this many pixels high.
  static engine::Vector2Int TextureSize(int screenHeight);
  engine::RenderTexture* renderTexture() const { return m_RenderTexture.get(); }

  static void DeclareFields(engine::Fields<AssignKeyArtRenderTexture>& f);

  AssignKeyArtRenderTexture();
  ~AssignKeyArtRenderTexture() override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Subscriptions m_Subscriptions{this};
  std::unique_ptr<engine::RenderTexture> m_RenderTexture;
  std::unique_ptr<engine::MaterialPropertyBlock> m_Block;
};

class SetCameraDefaultsOnEnable : public engine::Component {
  PF_OBJECT(SetCameraDefaultsOnEnable, engine::Component)

 public:
  static constexpr float kSizeMargin = 3;
  engine::Vector3 enablePosition{0, 0, -10};
  engine::Vector2 enableSize{7, 7};

  static void DeclareFields(engine::Fields<SetCameraDefaultsOnEnable>& f);

 protected:
  void OnEnable() override;
};

class SetCanvasCamera : public engine::Component {
  PF_OBJECT(SetCanvasCamera, engine::Component)

 public:
  engine::Canvas* canvas() const { return m_Canvas.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Search();
  engine::Ref<engine::Canvas> m_Canvas;
  engine::Subscriptions m_Subscriptions{this};
};

class DisablePhysics : public engine::Component {
  PF_OBJECT(DisablePhysics, engine::Component)

 public:
  // This engine's physics answers trigger queries and is never stepped; the two settings are kept
  // for whoever asks what the menus want of it.
  static bool autoSimulation3D() { return s_AutoSimulation3D; }
  static bool scriptedSimulation2D() { return s_ScriptedSimulation2D; }

 protected:
  void Awake() override;

 private:
  static inline bool s_AutoSimulation3D = true;
  static inline bool s_ScriptedSimulation2D = false;
};
