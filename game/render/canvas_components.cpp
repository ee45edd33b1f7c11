/*
 * Sizes menu pictures to the screen, sends the player camera to its defaults, and wires up the key
 * art texture and the canvas camera. Those last two depend on things that may not exist yet in
 * Awake, so their components only subscribe there, do the work in the callback once it is
 * possible, and drop the subscription in OnDestroy. The picture fit has no such wait: it runs in
 * Start and again in LateUpdate, so it follows changes of the screen size.
 */
#include "game/render/canvas_components.h"

#include "engine/render/material.h"
#include "engine/render/render_device.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/scene_renderer.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"

// The three types registered here have a DeclareFields; the two defined after them declare no
// fields.
PF_REGISTER_TYPE(ScaleAndFillByCanvas, "Project.ScaleAndFillByCanvas", engine::Component)
PF_REGISTER_TYPE(AssignKeyArtRenderTexture, "Project.AssignKeyArtRenderTexture", engine::Component)
PF_REGISTER_TYPE(SetCameraDefaultsOnEnable, "Project.SetCameraDefaultsOnEnable", engine::Component)
PF_DEFINE_TYPE(SetCanvasCamera, "Project.SetCanvasCamera", engine::Component)
PF_DEFINE_TYPE(DisablePhysics, "Project.DisablePhysics", engine::Component)

void ScaleAndFillByCanvas::DeclareFields(engine::Fields<ScaleAndFillByCanvas>& f) {
  f.Add("preserveAspect", &ScaleAndFillByCanvas::preserveAspect).Add("image", &ScaleAndFillByCanvas::image);
}

void AssignKeyArtRenderTexture::DeclareFields(engine::Fields<AssignKeyArtRenderTexture>& f) {
  f.Add("m_TargetCamera", &AssignKeyArtRenderTexture::m_TargetCamera)
      .Add("m_Material", &AssignKeyArtRenderTexture::m_Material);
}

void SetCameraDefaultsOnEnable::DeclareFields(engine::Fields<SetCameraDefaultsOnEnable>& f) {
  f.Add("enablePosition", &SetCameraDefaultsOnEnable::enablePosition)
      .Add("enableSize", &SetCameraDefaultsOnEnable::enableSize);
}

// --- ScaleAndFillByCanvas ---

engine::Vector2 ScaleAndFillByCanvas::SizeDeltaFor(bool preserveAspect, int width, int height) {
  if (!preserveAspect) return {0, 0};
  // The axis left at zero keeps its anchors' span. A 1920 x 1080 screen gives {0, 1080}, a 1080 x
  // 1920 one gives {1080, 0}, and a square screen takes the width branch.
  return width > height ? engine::Vector2{0, float(height)} : engine::Vector2{float(width), 0};
}

void ScaleAndFillByCanvas::Fit() {
  engine::Image* picture = image.Get();
  if (picture) picture->preserveAspect = preserveAspect;
  if (auto* rect = GetComponent<engine::RectTransform>())
    rect->sizeDelta = SizeDeltaFor(preserveAspect, engine::Screen::width(), engine::Screen::height());
}

// --- AssignKeyArtRenderTexture ---

AssignKeyArtRenderTexture::AssignKeyArtRenderTexture() = default;
// Defined here because the header only forward-declares the types its unique_ptr members delete.
AssignKeyArtRenderTexture::~AssignKeyArtRenderTexture() = default;

// The cast drops the fraction: a height of 1080 gives 1512 x 1080, and 721 gives 1009 x 721.
engine::Vector2Int AssignKeyArtRenderTexture::TextureSize(int screenHeight) {
  return {static_cast<int>(float(screenHeight) * 1.4f), screenHeight};
}

void AssignKeyArtRenderTexture::Awake() {
  // A texture belongs to a device: it is made when the first camera renders.
  m_Subscriptions.Add(
      engine::SceneRenderer::Get().Pipeline().onBeginCameraRendering,
      [this](engine::RenderContext& context, const engine::CameraData&) {
        // The event comes again for later cameras and frames. The pointer is set before Create
        // runs, so a failed Create is not tried again and leaves the camera and the drawable as
        // they were.
        if (m_RenderTexture) return;
        engine::RenderTextureDescriptor d;
        const engine::Vector2Int size =
            TextureSize(engine::Screen::height() > 0 ? engine::Screen::height() : context.Device().FrameSize().y);
        d.width = size.x;
        d.height = size.y;
        m_RenderTexture = std::make_unique<engine::RenderTexture>(context.Device(), d, "Key Art");
        if (!m_RenderTexture->Create()) return;
        if (engine::Camera* camera = m_TargetCamera.Get()) camera->targetTexture = m_RenderTexture.get();
        if (engine::Drawable* shown = m_Material.Get()) {
          // The drawable gets a raw pointer to this block, so the component has to own it for as
          // long as it is shown.
          m_Block = std::make_unique<engine::MaterialPropertyBlock>();
          m_Block->SetTexture(engine::ShaderProperty::ToID("_MainTex"), m_RenderTexture->ColorTexture());
          shown->propertyBlock = m_Block.get();
        }
      });
}

void AssignKeyArtRenderTexture::OnDestroy() {
  // Unsubscribes first so no later render can make the texture again, then takes back the raw
  // pointers before the texture is freed. Each pointer is cleared only if it is still this
  // component's own, so a target or block set by other code stays.
  m_Subscriptions.Clear();
  if (engine::Camera* camera = m_TargetCamera.Get(); camera && camera->targetTexture == m_RenderTexture.get())
    camera->targetTexture = nullptr;
  if (engine::Drawable* shown = m_Material.Get(); shown && shown->propertyBlock == m_Block.get())
    shown->propertyBlock = nullptr;
  m_RenderTexture.reset();
}

// --- SetCameraDefaultsOnEnable ---

void SetCameraDefaultsOnEnable::OnEnable() {
  PlayerManager* players = GlobalManagers::playerManager();
  PlayerCamera* camera = players ? players->playerCamera() : nullptr;
  // Without a player camera the defaults are skipped until the next enable. Only x and y of the
  // position are passed on below; z is not used.
  if (!camera) return;
  camera->SetTargetPosition({enablePosition.x, enablePosition.y});
  camera->SetTargetSize(enableSize, kSizeMargin);
}

// --- SetCanvasCamera ---

void SetCanvasCamera::Awake() {
  m_Canvas = GetComponent<engine::Canvas>();
  m_Subscriptions.Add(GlobalManagers::onEarlyUpdate, [this] { Search(); });
}

void SetCanvasCamera::Search() {
  PlayerManager* players = GlobalManagers::playerManager();
  engine::Camera* camera = players ? players->camera() : nullptr;
  if (!camera) return;
  if (engine::Canvas* c = m_Canvas.Get()) c->worldCamera = camera;
  // Ends the polling once a camera is found, even if the object has no canvas.
  m_Subscriptions.Clear();
}

void SetCanvasCamera::OnDestroy() { m_Subscriptions.Clear(); }

// --- DisablePhysics ---

void DisablePhysics::Awake() {
  // Both flags are static, so they stay changed after this component is gone.
  s_AutoSimulation3D = false;
  s_ScriptedSimulation2D = true;
}
