#pragma once
// Components that fit decorations to the view and set sorting values: a plane scaled to fill the
// player camera's view, a text kept under the framed paper inside the view, a camera target kept
// at screen size, the window size set at start, sorting order setters and the sort point of a
// sorted object.

#include <string>

#include "engine/base/object.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
class Camera;
class Drawable;
class GameObject;
class SortingGroup;
class SpriteRenderer;
template <class C>
class Fields;
}  // namespace engine

class ScaleAndFillByCamera : public engine::Component {
  PF_OBJECT(ScaleAndFillByCamera, engine::Component)

 public:
  static void DeclareFields(engine::Fields<ScaleAndFillByCamera>& f);
  engine::Vector3 planeOffset;
  float scale = 1;
  bool preserveAspect = false;
  engine::Ref<engine::SpriteRenderer> spriteRenderer;

  // The width and height the view covers at an orthographic size on a screen of that many
  // pixels; with preserveAspect both are the smaller one. An empty screen covers nothing.
  static engine::Vector2 ViewFactors(float orthographicSize, int screenWidth, int screenHeight, bool preserveAspect);
  // Fits the object to the player camera now.
  void Fit();

 protected:
  void Start() override { Fit(); }
  void LateUpdate() override { Fit(); }
};

// Keeps a text with inline sprites on its object under the paper the player camera frames (on the
// view's bottom margin when it frames none), centred in the view: its lines break to the view's
// width less a margin each side, and a block taller than the room between the paper and the
// view's bottom is scaled down to fit there. Interim: stands for the HUD's prompt area, which the
// menus bring.
class FitTextToCameraView : public engine::Component {
  PF_OBJECT(FitTextToCameraView, engine::Component)

 public:
  static void DeclareFields(engine::Fields<FitTextToCameraView>& f);
  float margin = 0.5f;  // world units kept free at the view's sides and bottom
  float gap = 0.35f;  // world units between the paper's lower edge and the text's top

  // Fits the text to the player camera's view now (nothing without a camera or a text).
  void Fit();

 protected:
  void LateUpdate() override { Fit(); }
};

class SetSortingOrder : public engine::Component {
  PF_OBJECT(SetSortingOrder, engine::Component)

 public:
  static void DeclareFields(engine::Fields<SetSortingOrder>& f);
  bool m_SetOnStart = false;
  int m_SortingOrder = 0;
  engine::Ref<engine::Drawable> m_Renderer;

  void SetSortOrder(int order);

 protected:
  void Start() override;
};

// Changes a sorting group's layer and order, or switches an object off, for authored events.
class SetSortOrder : public engine::Component {
  PF_OBJECT(SetSortOrder, engine::Component)

 public:
  engine::Ref<engine::SortingGroup> sortingGroup;  // the object's own when unset
  engine::Ref<engine::GameObject> targetToDisable;

  void ChangeSortingGroupLayer(std::string layer);
  void ChangeSortingGroupOrder(int order);
  void DisableObject();
  static void DeclareFields(engine::Fields<SetSortOrder>& f);

 protected:
  void Awake() override;
};

enum class SortType { Renderer = 0, SortingGroup = 1 };

class SortedObject : public engine::Component {
  PF_OBJECT(SortedObject, engine::Component)

 public:
  static void DeclareFields(engine::Fields<SortedObject>& f);
  float sortOffsetY = 0;
  bool dynamicObject = false;
  SortType m_SortType = SortType::Renderer;

  engine::Vector2 GetSortPositionY() const;
};

// Keeps its camera's target texture at the screen's size, remaking it only when the size changes.
class ScaleRenderTextureToScreen : public engine::Component {
  PF_OBJECT(ScaleRenderTextureToScreen, engine::Component)

 public:
  int resizeCount() const { return m_ResizeCount; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Camera> m_TargetCamera;
  engine::Vector2Int m_Resolution;
  int m_ResizeCount = 0;
};

// Sets a 1280 x 720 window when it starts.
class SetResolution : public engine::Component {
  PF_OBJECT(SetResolution, engine::Component)

 protected:
  void Start() override;
};
