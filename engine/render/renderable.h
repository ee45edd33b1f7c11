#pragma once
// Renderable: what the render pipeline culls, sorts and draws. Scene renderers (sprites, meshes,
// lines ...) are renderables; the pipeline knows them only through this.
//
// Sorting keys: the sorting layer (its ordering value, see SortingLayers), the order in the
// layer, and the sorting group, whose members are sorted together, as one item at the group's
// layer and order, and among themselves by their own keys. Filtering keys: the object layer
// (0..31, tested against a layer mask) and the rendering-layer mask (drawn when it shares a bit
// with the filter's).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/bounds.h"

namespace engine {

class RenderDevice;
class Material;
class MaterialPropertyBlock;
struct StencilState;

// Sorting layers by name, in drawing order; "Default" is always there with the value 0. Names
// added before "Default" draw below it.
class SortingLayers {
 public:
  // The ordering value of a layer; 0 (Default) with an error for a name never added.
  static int ValueOf(std::string_view name);
  static bool Exists(std::string_view name);
  // Sets the layers in order; "Default" is put in if missing (last).
  static void Set(const std::vector<std::string>& namesInOrder);
  static const std::vector<std::string>& Names();
};

// The key of a sorting group, resolved by the scene each frame.
struct SortingGroupKey {
  int sortingLayer = 0;
  int sortingOrder = 0;
  uint32_t id = 0;  // 0: no group
  Vector3 position;  // where the group stands, for distance sorting
};

class Renderable {
 public:
  Renderable() = default;
  // Takes itself out of every culling result and draw list still holding it, so one renderer
  // destroyed by another in the middle of a frame is skipped, not drawn through a freed pointer.
  virtual ~Renderable();
  Renderable(const Renderable&) = delete;
  Renderable& operator=(const Renderable&) = delete;

  int sortingLayer = 0;  // ordering value
  int sortingOrder = 0;
  uint32_t renderingLayerMask = 1;
  const Material* material = nullptr;  // null: the default material
  const MaterialPropertyBlock* propertyBlock = nullptr;

  // Filled by the scene before the pipeline runs.
  int objectLayer = 0;
  SortingGroupKey group;

  // The world box of what it draws; false when it has none to give (text, full-screen overlays):
  // such a renderer is never culled out.
  virtual bool GetRenderBounds(Bounds& out) const = 0;
  // Where it stands for distance sorting when it has no bounds.
  virtual Vector3 SortPosition() const { return {}; }
  // Draws in world space with whatever material state the pipeline has set.
  virtual void Render(RenderDevice& device) = 0;
  // Names it in draw records ("" when unnamed); must stay valid while the frame lasts.
  virtual std::string_view RenderLabel() const { return {}; }
  // Whether it takes part this frame at all (enabled, object active).
  virtual bool IsRenderable() const { return true; }
  // A stencil state of the renderer's own (a sprite inside or outside a mask), over its
  // material's; null for none.
  virtual const StencilState* RendererStencil() const { return nullptr; }
  // Its render queue: the material's, or transparent for the default material.
  int RenderQueue() const;
};

// The lists of renderer pointers that live across calls (culling results, draw lists): each is
// told when a renderer goes.
class RendererLists {
 public:
  static void Register(std::vector<Renderable*>* list);
  static void Unregister(std::vector<Renderable*>* list);
  // Every registered list drops `r` (its place becomes null).
  static void Forget(const Renderable* r);
};

}  // namespace engine
