#pragma once
// Canvas: the root of a screen of UI. It lays its elements out in reference units (its reference
// resolution, scaled to the window by matching width and height in the proportion
// `matchWidthOrHeight`), rebuilds their layout every late step and is drawn over everything the
// cameras drew (CanvasRenderPass), higher sorting orders on top.
//
// CanvasGroup: alpha, interactable and blocks-raycasts for an object and everything under it; a
// group multiplies into the groups above it unless it ignores them.

#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {

template <class C>
class Fields;
class GameObject;
class RectTransform;
class Camera;

class Canvas : public Component {
  PF_OBJECT(Canvas, Component)

 public:
  Vector2 referenceResolution{1920, 1080};
  // 0 follows the width, 1 the height, in between a blend of both (in log space).
  float matchWidthOrHeight = 0.5f;
  int sortingOrder = 0;
  // The camera a canvas placed in the world would follow; a screen canvas draws over every camera.
  Ref<Camera> worldCamera;

  // Window pixels per reference unit, for a window of this size.
  float ScaleFactorFor(Vector2 screenSize) const;
  float scaleFactor() const { return m_ScaleFactor; }
  // The canvas's size in reference units for the current window.
  Vector2 size() const { return m_Size; }
  // A window position (pixels from the top-left, y down) in the canvas's space (y up).
  Vector2 ScreenToCanvas(Vector2 screen) const;
  Vector2 CanvasToScreen(Vector2 canvasPoint) const;
  // Sizes the canvas for a window (the late step does it with the screen's size).
  void Fit(Vector2 screenSize);

  // The enabled canvases, lowest sorting order first (equal orders in the order they were enabled).
  static const std::vector<Canvas*>& all();

  static void DeclareFields(Fields<Canvas>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  float m_ScaleFactor = 1;
  Vector2 m_Size{1920, 1080};
};

class CanvasGroup : public Component {
  PF_OBJECT(CanvasGroup, Component)

 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the groups from the object up (to the first that ignores its parents) make of it.
  static float EffectiveAlpha(const GameObject* object);
  static bool IsInteractable(const GameObject* object);
  static bool BlocksRaycasts(const GameObject* object);

  static void DeclareFields(Fields<CanvasGroup>& f);
};

}  // namespace engine
