/*
 * Fits objects to the camera's view, keeps a render texture at the screen's size, and sets or
 * reports draw order. Both Fit methods take the camera from the player manager and turn its
 * orthographic size and the screen's shape into world units through ViewFactors, then write the
 * result into their own transform. They keep no state between calls, so a fit holds only until the
 * camera, screen or paper changes. The sorting setters do nothing when their target reference is
 * empty.
 */
#include "game/render/camera_fit_components.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_texture.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"

PF_REGISTER_TYPE(ScaleAndFillByCamera, "Project.ScaleAndFillByCamera", engine::Component)
PF_REGISTER_TYPE(FitTextToCameraView, "Project.FitTextToCameraView", engine::Component)
PF_REGISTER_TYPE(SetSortingOrder, "Project.SetSortingOrder", engine::Component)
PF_REGISTER_TYPE(SetSortOrder, "Project.SetSortOrder", engine::Component)
PF_REGISTER_TYPE(SortedObject, "Project.SortedObject", engine::Component)
PF_DEFINE_TYPE(ScaleRenderTextureToScreen, "Project.ScaleRenderTextureToScreen", engine::Component)
PF_DEFINE_TYPE(SetResolution, "Project.SetResolution", engine::Component)

void ScaleAndFillByCamera::DeclareFields(engine::Fields<ScaleAndFillByCamera>& f) {
  f.Add("planeOffset", &ScaleAndFillByCamera::planeOffset)
      .Add("scale", &ScaleAndFillByCamera::scale)
      .Add("preserveAspect", &ScaleAndFillByCamera::preserveAspect)
      .Add("spriteRenderer", &ScaleAndFillByCamera::spriteRenderer);
}

void SetSortingOrder::DeclareFields(engine::Fields<SetSortingOrder>& f) {
  f.Add("m_SetOnStart", &SetSortingOrder::m_SetOnStart)
      .Add("m_SortingOrder", &SetSortingOrder::m_SortingOrder)
      .Add("m_Renderer", &SetSortingOrder::m_Renderer)
      .Method("SetSortOrder", &SetSortingOrder::SetSortOrder);
}

void SortedObject::DeclareFields(engine::Fields<SortedObject>& f) {
  f.Add("sortOffsetY", &SortedObject::sortOffsetY)
      .Add("dynamicObject", &SortedObject::dynamicObject)
      .Add("m_SortType", &SortedObject::m_SortType);
}

// Gives the view's size in world units, or its smaller side twice when the aspect is preserved.
// With orthographicSize 5 on a 1920 by 1080 screen the height is 10 and the width about 17.78, so
// preserveAspect yields {10, 10}; on a portrait screen the width is the smaller side.
engine::Vector2 ScaleAndFillByCamera::ViewFactors(float orthographicSize, int screenWidth, int screenHeight,
                                                  bool preserveAspect) {
  // Guards the division below; callers get a zero size for a screen without area.
  if (screenWidth <= 0 || screenHeight <= 0) return {0, 0};
  const float height = 2 * orthographicSize;
  const float width = height * float(screenWidth) / float(screenHeight);
  if (!preserveAspect) return {width, height};
  const float smaller = screenWidth > screenHeight ? height : width;
  return {smaller, smaller};
}

void ScaleAndFillByCamera::Fit() {
  engine::Vector3 size = engine::Vector3::one();
  if (engine::SpriteRenderer* sprite = spriteRenderer.Get())
    if (const engine::Sprite* s = sprite->CurrentSprite()) size = {s->Size().x, s->Size().y, 1};
  // Reset before the camera check, so without a camera the object is left at scale 1 and at its
  // old position.
  transform().localScale = engine::Vector3::one();
  PlayerManager* players = GlobalManagers::playerManager();
  engine::Camera* camera = players ? players->camera() : nullptr;
  if (!camera) return;
  const engine::Vector2 f =
      ViewFactors(camera->orthographicSize, engine::Screen::width(), engine::Screen::height(), preserveAspect);
  transform().localScale = {size.x * f.x * scale, size.y * f.y * scale, size.z * scale};
  // The x and y offsets are relative to the camera, but planeOffset.z is used as the world depth
  // itself.
  const engine::Vector3 at = camera->transform().position();
  transform().SetPosition({at.x + planeOffset.x, at.y + planeOffset.y, planeOffset.z});
}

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
  // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
  if (!(view.x > 0) || !(view.y > 0)) return;
  // Whole quarter units: the lines are not broken again at every frame of a camera ease.
  text->maxWidth = std::max(0.25f, std::floor((view.x - 2 * margin) * 4) / 4);
  // Read after maxWidth is set, because the size used below must belong to the new line width. A
  // view 17.78 wide with margin 0.5 gives 16.78, rounded down to 16.75.
  const engine::InlineSpriteLayout& layout = text->Layout();
  const engine::Vector3 at = camera->transform().position();
  const float bottom = at.y - view.y * 0.5f + margin;
  // Without a framed paper the block stands on the view's bottom margin.
  engine::Rect paper;
  // The rectangle is used only when this is true; a missing level manager counts as unframed.
  const bool framed = levels && levels->GetActivePapersBoundsRect(paper);
  // Unframed, the room comes out as the text's own height, so the text is not shrunk to fit.
  const float top = framed ? paper.yMin() - gap : bottom + layout.size.y;
  const float room = top - bottom;
  // Text is only ever shrunk, never enlarged. With the paper's lower edge at -2, gap 0.25 and
  // bottom -4.5, the room is 2.25, so a layout 3 high gets scale 0.75. The 0.01 floor keeps the
  // scale positive when the paper leaves no room.
  const float scale = layout.size.y > room ? std::max(room, 0.01f) / layout.size.y : 1.0f;
  // The block's centre stands on the view's centre line, its top at `top`: left-aligned lines start
  // at the object, centred ones centre on it, right-aligned ones end there.
  const int column = static_cast<int>(text->anchor) % 3;
  // The block centre's x offset from the object, before scaling: a layout 8 wide gives 4 for
  // column 0 and -4 for column 2.
  const float centre = column == 0 ? layout.size.x * 0.5f : column == 1 ? 0.0f : -layout.size.x * 0.5f;
  transform().localScale = {scale, scale, 1};
  // Both offsets are multiplied by scale because the local scale shrinks the block about the
  // object's position. An offset of 4 at scale 0.75 puts the object 3 units left of the view's
  // centre.
  transform().SetPosition({at.x - centre * scale, top - text->Origin().y * scale, 0});
}

void SetSortingOrder::SetSortOrder(int order) {
  if (engine::Drawable* renderer = m_Renderer.Get()) renderer->sortingOrder = order;
}

void SetSortingOrder::Start() {
  if (m_SetOnStart) SetSortOrder(m_SortingOrder);
}

void SetSortOrder::DeclareFields(engine::Fields<SetSortOrder>& f) {
  f.Add("sortingGroup", &SetSortOrder::sortingGroup)
      .Add("targetToDisable", &SetSortOrder::targetToDisable)
      .Method("ChangeSortingGroupLayer", &SetSortOrder::ChangeSortingGroupLayer)
      .Method("ChangeSortingGroupOrder", &SetSortOrder::ChangeSortingGroupOrder)
      .Method("DisableObject", &SetSortOrder::DisableObject);
}

void SetSortOrder::Awake() {
  // An assigned group is kept; the one on this object is only a fallback.
  if (!sortingGroup) sortingGroup = GetComponent<engine::SortingGroup>();
}

void SetSortOrder::ChangeSortingGroupLayer(std::string layer) {
  if (engine::SortingGroup* group = sortingGroup.Get()) group->sortingLayerName = std::move(layer);
}

void SetSortOrder::ChangeSortingGroupOrder(int order) {
  if (engine::SortingGroup* group = sortingGroup.Get()) group->sortingOrder = order;
}

void SetSortOrder::DisableObject() {
  if (engine::GameObject* target = targetToDisable.Get()) target->SetActive(false);
}

// Returns the whole world x and y, not only the height. The offset is in local units, so rotation
// and scale act on it: an unrotated object at (3, 1) with world scale 2 and sortOffsetY 0.5 gives
// (3, 2).
engine::Vector2 SortedObject::GetSortPositionY() const {
  const engine::Vector3 p = transform().TransformPoint({0, sortOffsetY, 0});
  return {p.x, p.y};
}

void ScaleRenderTextureToScreen::Awake() {
  m_TargetCamera = GetComponent<engine::Camera>();
  // Taking the current size as the baseline means Update resizes nothing until the screen differs
  // from it.
  m_Resolution = {engine::Screen::width(), engine::Screen::height()};
}

void ScaleRenderTextureToScreen::Update() {
  const engine::Vector2Int screen{engine::Screen::width(), engine::Screen::height()};
  if (screen == m_Resolution) return;
  engine::Camera* camera = m_TargetCamera.Get();
  if (!camera) return;
  // Stored only once a camera is found, so without one the change stays pending and is tried again
  // next frame.
  m_Resolution = screen;
  if (engine::RenderTexture* target = camera->targetTexture) {
    target->Resize(screen.x, screen.y);
    ++m_ResizeCount;
  }
}

void SetResolution::Start() { engine::Screen::SetResolution(1280, 720, engine::FullScreenMode::Windowed, 0); }
