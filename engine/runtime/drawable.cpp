/*
 * Turns the authored fields of drawables and sorting groups into the values the render pipeline
 * reads. PrepareForRender resolves the layer and material names, finds the sorting group and then
 * lets the subclass prepare itself; IsRenderable and Render serve the later drawing. Names are
 * looked up again only when they differ from the copy kept at the last lookup, so an unchanged
 * name costs one string comparison.
 */
#include "engine/runtime/drawable.h"

#include "engine/render/render_device.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(Drawable, "Engine.Drawable", Component)
PF_REGISTER_TYPE(Camera, "Engine.Camera", Component)
PF_REGISTER_TYPE(SortingGroup, "Engine.SortingGroup", Component)

void Drawable::DeclareFields(Fields<Drawable>& f) {
  f.Add("m_SortingLayer", &Drawable::sortingLayerName)
      .Add("m_SortingOrder", &Drawable::sortingOrder)
      .Add("m_RenderingLayerMask", &Drawable::renderingLayerMask)
      .Add("m_Material", &Drawable::materialName);
}

void Camera::DeclareFields(Fields<Camera>& f) {
  f.Add("m_OrthographicSize", &Camera::orthographicSize)
      .Add("m_BackgroundColor", &Camera::backgroundColor)
      .Add("m_Depth", &Camera::depth)
      .Add("m_Clear", &Camera::clear)
      .Add("m_CullingMask", &Camera::cullingMask)
      .Add("m_RenderingLayerMask", &Camera::renderingLayerMask)
      .Add("m_NearClipPlane", &Camera::nearClipPlane)
      .Add("m_FarClipPlane", &Camera::farClipPlane);
}

void SortingGroup::DeclareFields(Fields<SortingGroup>& f) {
  f.Add("m_SortingLayer", &SortingGroup::sortingLayerName).Add("m_SortingOrder", &SortingGroup::sortingOrder);
}

void Drawable::Render(RenderDevice& device) {
  World::Get().Guard(*this, "Draw", [&] { Draw(device); });
}

std::string_view Drawable::RenderLabel() const { return gameObject()->Name(); }

// Asked again at the moment of drawing: an earlier draw may have destroyed or disabled it.
bool Drawable::IsRenderable() const { return IsAlive(this) && isActiveAndEnabled(); }

Vector3 Drawable::SortPosition() const { return transform().position(); }

void Drawable::PrepareForRender() {
  objectLayer = gameObject()->layer;
  // The remembered name starts empty, so a name that was empty from the start leaves a
  // sortingLayer set by code alone; one emptied later resets it to 0.
  if (sortingLayerName != m_ResolvedLayer) {
    m_ResolvedLayer = sortingLayerName;
    sortingLayer = sortingLayerName.empty() ? 0 : SortingLayers::ValueOf(sortingLayerName);
  }
  if (materialName != m_ResolvedMaterial) {
    // Remembered even when the lookup fails: a missing material shows as Material::Error() and is
    // not searched for again until the name changes.
    m_ResolvedMaterial = materialName;
    if (!materialName.empty()) {
      const Material* m = RenderAssets::Get().FindMaterial(materialName);
      material = m ? m : &Material::Error();
    }
  }
  // The nearest group at or above the object.
  group = {};
  // Starts at the object itself and passes over disabled groups, so a drawable under a disabled
  // group inside an enabled one joins the outer group. The group's own position is taken, giving
  // its members a common one.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    SortingGroup* g = t->gameObject()->GetComponent<SortingGroup>();
    if (!g || !g->isActiveAndEnabled()) continue;
    group.sortingLayer = g->LayerValue();
    group.sortingOrder = g->sortingOrder;
    group.id = g->InstanceId();
    group.position = t->position();
    break;
  }
  OnPrepareForRender();
}

}  // namespace engine

namespace engine {

// Every drawable in the group asks for this while preparing, hence the cached value.
int SortingGroup::LayerValue() {
  if (sortingLayerName != m_ResolvedLayer) {
    m_ResolvedLayer = sortingLayerName;
    m_LayerValue = sortingLayerName.empty() ? 0 : SortingLayers::ValueOf(sortingLayerName);
  }
  return m_LayerValue;
}

}  // namespace engine
