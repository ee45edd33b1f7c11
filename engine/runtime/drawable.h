#pragma once
// Drawable, Camera and SortingGroup: the scene side of the render pipeline. Every enabled camera
// renders, lowest depth first, into the frame or its target texture; drawables are the renderers
// it culls, sorts (sorting layer, order in layer, sorting group, distance) and filters (object
// layer, rendering-layer mask). SceneRenderer gathers them each frame.

#include <string>

#include "engine/math/bounds.h"
#include "engine/math/color.h"
#include "engine/render/renderable.h"
#include "engine/scene/component.h"

namespace engine {

class RenderDevice;
class RenderTexture;
template <class C>
class Fields;

class Drawable : public Component, public Renderable {
  PF_OBJECT(Drawable, Component)

 public:
  // Authored: the sorting layer by name, and a material file under the data folder
  // ("Materials/Paper.material"); an empty name keeps the material set by code.
  std::string sortingLayerName = "Default";
  std::string materialName;

  virtual void Draw(RenderDevice& device) = 0;
  // The world-space box of what it draws; false when it draws nothing measurable (it is then
  // never culled out).
  virtual bool GetWorldBounds(Bounds& out) const {
    (void)out;
    return false;
  }

  // Renderable
  bool GetRenderBounds(Bounds& out) const override { return GetWorldBounds(out); }
  void Render(RenderDevice& device) override;
  std::string_view RenderLabel() const override;
  bool IsRenderable() const override;
  Vector3 SortPosition() const override;

  // Fills what the pipeline reads from the scene (object layer, sorting layer value, group,
  // material from its file); SceneRenderer calls it before every frame.
  void PrepareForRender();

  // The fields every drawable authors: sorting layer and order, rendering-layer mask, material.
  static void DeclareFields(Fields<Drawable>& f);

 protected:
  // A subclass's own preparation (resolving its sprite, say), after the common one.
  virtual void OnPrepareForRender() {}

 private:
  std::string m_ResolvedLayer;  // sortingLayerName when its value was last looked up
  std::string m_ResolvedMaterial;  // materialName when `material` was last taken from it
};

class Camera : public Component {
  PF_OBJECT(Camera, Component)

 public:
  float orthographicSize = 5;  // half the view height in world units
  Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
  int depth = 0;
  bool clear = true;  // clear the target to the background before drawing
  uint32_t cullingMask = 0xFFFFFFFFu;  // object layers it sees
  uint32_t renderingLayerMask = 0xFFFFFFFFu;  // renderers it draws share a bit with this
  float nearClipPlane = -1000;  // orthographic: it sees behind its own plane too
  float farClipPlane = 1000;
  // Set by code: the camera renders into this texture instead of the frame.
  RenderTexture* targetTexture = nullptr;

  static void DeclareFields(Fields<Camera>& f);
};

// Draws every renderer at or below its object as one item at its own layer and order: nothing
// outside the group sorts between its members.
class SortingGroup : public Component {
  PF_OBJECT(SortingGroup, Component)

 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  // The ordering value of its sorting layer (looked up when the name changes).
  int LayerValue();
  static void DeclareFields(Fields<SortingGroup>& f);

 private:
  std::string m_ResolvedLayer;
  int m_LayerValue = 0;
};

}  // namespace engine
