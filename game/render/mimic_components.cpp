/*
 * Keeps the components of a copied object in step with those of its reference object. A static
 * table pairs each component type with its copier type. SetUp ties a copier to its sub-object,
 * finds options on the reference and validates both ends; after that each Mimic call runs OnMimic,
 * which copies the groups of values picked by the flags, or every group on a forced pass. Copiers
 * whose changes can alter the drawn extent report to the shared MimicReference so that it marks
 * its bounds dirty. Colour and rendering mask are not plain copies: they also depend on the copy's
 * paper side and section.
 */
#include "game/render/mimic_components.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/render/mimic_object.h"
#include "game/render/mimic_reference.h"

PF_DEFINE_TYPE(MimicOptionsBase, "Project.MimicOptionsBase", engine::Component)
PF_DEFINE_TYPE(MimicComponentBase, "Project.MimicComponentBase", engine::Component)
PF_DEFINE_TYPE(MimicTransform, "Project.MimicTransform", MimicComponentBase)
PF_DEFINE_TYPE(MimicSpriteRenderer, "Project.MimicSpriteRenderer", MimicComponentBase)
PF_DEFINE_TYPE(MimicSpriteMask, "Project.MimicSpriteMask", MimicComponentBase)
PF_DEFINE_TYPE(MimicSortingGroup, "Project.MimicSortingGroup", MimicComponentBase)
PF_DEFINE_TYPE(MimicLineRenderer, "Project.MimicLineRenderer", MimicComponentBase)
PF_DEFINE_TYPE(MimicMeshRenderer, "Project.MimicMeshRenderer", MimicComponentBase)
PF_REGISTER_TYPE(MimicTransformOptions, "Project.MimicTransformOptions", MimicOptionsBase)
PF_REGISTER_TYPE(MimicSpriteRendererOptions, "Project.MimicSpriteRendererOptions", MimicOptionsBase)
PF_REGISTER_TYPE(MimicSpriteMaskOptions, "Project.MimicSpriteMaskOptions", MimicOptionsBase)
PF_REGISTER_TYPE(MimicSortingGroupOptions, "Project.MimicSortingGroupOptions", MimicOptionsBase)

// Every copied child gets a MimicTransform: the scene transform is not a component here.
PF_REGISTER_MIMIC_COPIER(engine::SpriteRenderer, MimicSpriteRenderer)
PF_REGISTER_MIMIC_COPIER(engine::SpriteMask, MimicSpriteMask)
PF_REGISTER_MIMIC_COPIER(engine::SortingGroup, MimicSortingGroup)
PF_REGISTER_MIMIC_COPIER(engine::LineRenderer, MimicLineRenderer)
PF_REGISTER_MIMIC_COPIER(engine::MeshRenderer, MimicMeshRenderer)

void MimicTransformOptions::DeclareFields(engine::Fields<MimicTransformOptions>& f) {
  f.Add("m_MimicFlags", &MimicTransformOptions::m_MimicFlags);
}
void MimicSpriteRendererOptions::DeclareFields(engine::Fields<MimicSpriteRendererOptions>& f) {
  f.Add("m_MimicFlags", &MimicSpriteRendererOptions::m_MimicFlags);
}
void MimicSpriteMaskOptions::DeclareFields(engine::Fields<MimicSpriteMaskOptions>& f) {
  f.Add("m_MimicFlags", &MimicSpriteMaskOptions::m_MimicFlags);
}
void MimicSortingGroupOptions::DeclareFields(engine::Fields<MimicSortingGroupOptions>& f) {
  f.Add("m_MimicFlags", &MimicSortingGroupOptions::m_MimicFlags);
}

// ---- Registry -----------------------------------------------------------------------------------

namespace {
// Built by the copiers' static registrations, before anything copies.
std::vector<MimicUtils::Registration>& Table() {
  // A static inside the function is built on first use, so registrations run by static
  // initialisers in other source files find it ready whatever their order.
  static std::vector<MimicUtils::Registration> table;
  return table;
}

int LayerNamed(const char* name) { return engine::LayerMask::NameToLayer(name); }
}  // namespace

bool MimicUtils::Register(const engine::TypeInfo& componentType, const engine::TypeInfo& mimicComponentType) {
  // The first registration for a component type wins; a second is logged and dropped, so a lookup
  // has one answer.
  if (GetMimicComponentType(componentType)) {
    engine::Log::Error("A second mimic copier ({0}) for {1} is ignored", mimicComponentType.fullName,
                       componentType.fullName);
    return false;
  }
  Table().push_back({&componentType, &mimicComponentType});
  return true;
}

// Types are matched by the address of their type info, so only the exact type counts: a class
// derived from a registered one needs its own entry.
const engine::TypeInfo* MimicUtils::GetMimicComponentType(const engine::TypeInfo& componentType) {
  for (const Registration& r : Table())
    if (r.componentType == &componentType) return r.mimicComponentType;
  return nullptr;
}

const std::vector<MimicUtils::Registration>& MimicUtils::registrations() { return Table(); }

void MimicUtils::ReportSkipped(const engine::TypeInfo& componentType, std::string_view objectName) {
  // Kept for the whole run, so each type is logged once, with the first object it was met on,
  // however many objects carry it.
  static std::vector<const engine::TypeInfo*> reported;
  if (std::find(reported.begin(), reported.end(), &componentType) != reported.end()) return;
  reported.push_back(&componentType);
  engine::Log::Info("Mimics do not copy {0} (first seen on '{1}'): it has no copier", componentType.fullName,
                    std::string(objectName));
}

// Layer numbers are read once the layer table is loaded; a table read later (a test's) is picked up
// because the numbers are looked up again while unnamed.
int MimicUtils::defaultLayer() {
  static int layer = -1;
  if (layer < 0) layer = LayerNamed("Default");
  return layer;
}
int MimicUtils::invisibleLayer() {
  static int layer = -1;
  if (layer < 0) layer = LayerNamed("Invisible");
  return layer;
}
int MimicUtils::uiLayer() {
  static int layer = -1;
  if (layer < 0) layer = LayerNamed("UI");
  return layer;
}

// ---- Copier base --------------------------------------------------------------------------------

void MimicComponentBase::Mimic() {
  // This guard lets the OnMimic methods use their reference and component pointers without testing
  // them, as SetUp sets the flag from Validate. A forced evaluation lasts for one pass; later
  // passes go by the flags again.
  if (!m_Initialized) return;
  OnMimic(m_ForceNextMimicEval);
  m_ForceNextMimicEval = false;
}

void MimicComponentBase::SetUp(MimicSubObject& owner) {
  m_MimicSubObject = &owner;
  // Cleared first, so a second SetUp does not keep options found on the previous reference.
  m_MimicOptions = nullptr;
  // Options sit on the reference object, not on the copy, and name the copier type they are for.
  // When several match, the last one in component order is used.
  if (engine::GameObject* ref = owner.refObject())
    for (const auto& c : ref->components())
      if (auto* options = dynamic_cast<const MimicOptionsBase*>(c.get());
          options && &options->copierType() == &GetType())
        m_MimicOptions = options;
  // Validate comes last because it reads the owner stored above.
  m_Initialized = Validate();
}

// Looked up on each call, so flags changed on the options take effect at the next pass.
int MimicComponentBase::mimicFlags() const { return m_MimicOptions ? m_MimicOptions->mimicFlags() : defaultFlags(); }

const MimicObject* MimicComponentBase::mimicObject() const {
  return m_MimicSubObject ? m_MimicSubObject->mimicObject() : nullptr;
}

void MimicComponentBase::SetReferenceBoundsDirty() const {
  // Goes from the sub-object to its copy and on to the reference; when a link is missing, nothing
  // is marked.
  if (const MimicObject* copy = mimicObject())
    if (MimicReference* reference = copy->mimicReference()) reference->SetBoundsDirty();
}

// Clears the old pointers first, so a failed validation leaves none from an earlier set-up. The
// reference is tested before the copy is touched: no component is asked for on the copy when the
// reference has none to follow.
template <class T>
bool MimicComponent<T>::Validate() {
  m_Initialized = false;
  m_Component = nullptr;
  m_RefComponent = nullptr;
  engine::GameObject* ref = m_MimicSubObject ? m_MimicSubObject->refObject() : nullptr;
  if (!ref) return false;
  m_RefComponent = ref->GetComponent<T>();
  if (!m_RefComponent) return false;
  // The DontSave flag keeps a component made for the copy out of the saved scene.
  m_Component = SceneObjectUtils::MakeSureComponentExists<T>(*gameObject(), engine::HideFlags::DontSave);
  return m_Component != nullptr;
}

namespace {
// A forced pass selects a group even when its flag is off.
bool Selected(int flags, int flag, bool forced) { return forced || (flags & flag) != 0; }

// Skips the write when the values are equal; for layer names this saves a string assignment on
// every pass.
template <class A, class B>
void CopyIfDiffers(A& to, const B& from) {
  if (!(to == from)) to = from;
}

// A copy is drawn only into the pictures of its section: a back copy into its flap's sheet's, a
// front copy into its own sheet's (the reference's mask where it has no section).
uint32_t SectionMask(const MimicObject* copy, uint32_t refMask) {
  LevelManager* levels = GlobalManagers::levelManager();
  // The index is -1 without a level manager or a copy, which leads to the fallbacks below.
  const int index = levels && copy ? levels->GetLevelSectionIndex(copy->levelSectionReference()) : -1;
  // One bit per section, repeating after 32: section 3 gives 1 << 3 = 8, and section 35 gives the
  // same bit.
  if (index >= 0) return uint32_t(1) << (index % 32);
  // A back copy without a section gets an empty mask and is drawn into no picture, while a front
  // copy still shows wherever its reference does.
  return copy && copy->paperSide() == PaperSide::Back ? 0 : refMask;
}

// The reference's colour with its alpha times its side's fade (back copies the back alpha, the
// front copy the front one), set only when it differs from the colour last set.
void CopySideColor(const MimicObject* copy, engine::Color from, engine::Color& to, engine::Color& last) {
  const MimicReference* reference = copy ? copy->mimicReference() : nullptr;
  const bool back = copy && copy->paperSide() == PaperSide::Back;
  // For example, a reference alpha of 0.8 on a back copy with a back alpha of 0.5 gives 0.4.
  // Without a reference the factor is 1.
  from.a *= reference ? (back ? reference->backAlpha() : reference->frontAlpha()) : 1.0f;
  // The test is against the last colour written, not the copy's present one. A tint put on the
  // copy by other code therefore stays until the reference's colour or the fade changes.
  if (!(from == last)) to = last = from;
}

// Enabled state of a component of the copy.
void CopyEnabled(engine::Component& to, const engine::Component& from) {
  if (to.enabled() != from.enabled()) to.SetEnabled(from.enabled());
}
}  // namespace

// ---- Transform ----------------------------------------------------------------------------------

bool MimicTransform::Validate() {
  // Only the object is needed: the transform is part of every object, so there is no component to
  // find or make.
  m_RefObject = m_MimicSubObject ? m_MimicSubObject->refObject() : nullptr;
  return m_RefObject != nullptr;
}

// Gives 0 both when there is no reference and when the layer is not mimicked.
int MimicTransform::mimicLayer() const { return m_RefObject && (mimicFlags() & Layer) ? m_RefObject->layer : 0; }

void MimicTransform::OnMimic(bool forceAll) {
  const int flags = mimicFlags();
  engine::GameObject& self = *gameObject();
  const engine::Transform& ref = m_RefObject->transform();
  if (Selected(flags, Layer, forceAll) && self.layer != m_RefObject->layer) self.layer = m_RefObject->layer;
  engine::Transform& t = transform();
  bool moved = false;
  // Each value is compared with the one last copied, not with the copy's own transform, so a copy
  // moved by other code is not pulled back until its reference changes. A forced pass overrides
  // the flags but not this comparison.
  if (Selected(flags, Scale, forceAll) && !(ref.localScale == m_LastScale)) {
    t.localScale = m_LastScale = ref.localScale;
    moved = true;
  }
  if (Selected(flags, Position, forceAll) && !(ref.localPosition == m_LastPosition)) {
    t.localPosition = m_LastPosition = ref.localPosition;
    moved = true;
  }
  if (Selected(flags, Rotation, forceAll) && !(ref.localRotation == m_LastRotation)) {
    t.localRotation = m_LastRotation = ref.localRotation;
    moved = true;
  }
  // One mark per pass is enough, however many of the three values changed.
  if (moved) SetReferenceBoundsDirty();
}

// ---- Sprite renderer ----------------------------------------------------------------------------

void MimicSpriteRenderer::OnMimic(bool forceAll) {
  engine::SpriteRenderer& to = *m_Component;
  engine::SpriteRenderer& from = *m_RefComponent;
  const int flags = mimicFlags();
  const MimicObject* copy = mimicObject();
  // The comparison keeps the bounds from being marked dirty on passes where nothing changed. A
  // forced pass marks them regardless.
  if (forceAll || ((flags & ComponentEnableState) && to.enabled() != from.enabled())) {
    CopyEnabled(to, from);
    SetReferenceBoundsDirty();
  }
  // The sprite shown at this moment is copied, so the copy follows an animated reference frame by
  // frame.
  const engine::Sprite* sprite = from.CurrentSprite();
  if (forceAll || ((flags & Sprite) && to.CurrentSprite() != sprite)) {
    to.SetSprite(sprite);
    SetReferenceBoundsDirty();
  }
  if (Selected(flags, Material, forceAll)) {
    if (to.material != from.material) to.material = from.material;
    // The values are copied on each selected pass, because they can change while the reference
    // keeps the same block. The copy points at its own storage, so it does not depend on how long
    // the reference's block lives.
    if (from.propertyBlock) {
      if (!m_PropertyBlock) m_PropertyBlock.emplace();
      *m_PropertyBlock = *from.propertyBlock;
      to.propertyBlock = &*m_PropertyBlock;
    } else {
      // The copy lets go of its block as soon as the reference has none; the storage is kept for
      // reuse.
      to.propertyBlock = nullptr;
    }
  }
  if (Selected(flags, Color, forceAll)) CopySideColor(copy, from.color, to.color, m_LastColor);
  if (Selected(flags, Mask, forceAll)) to.maskInteraction = from.maskInteraction;
  // Both axes are tested together, as either flip can move the drawn area when the pivot is off
  // centre.
  if (Selected(flags, Flip, forceAll) && (to.flipX != from.flipX || to.flipY != from.flipY)) {
    to.flipX = from.flipX;
    to.flipY = from.flipY;
    SetReferenceBoundsDirty();
  }
  if (Selected(flags, RenderingOrder, forceAll)) {
    to.sortingOrder = from.sortingOrder;
    CopyIfDiffers(to.sortingLayerName, from.sortingLayerName);
  }
  // Outside the flags and written on every pass: the section's index can change while nothing on
  // the reference does.
  to.renderingLayerMask = SectionMask(copy, from.renderingLayerMask);
}

// ---- Sprite mask --------------------------------------------------------------------------------

void MimicSpriteMask::OnMimic(bool forceAll) {
  engine::SpriteMask& to = *m_Component;
  engine::SpriteMask& from = *m_RefComponent;
  const int flags = mimicFlags();
  // Unlike the sprite renderer's copier, this one never marks the reference's bounds, so no change
  // test is needed around the call.
  if (forceAll || (flags & ComponentEnableState)) CopyEnabled(to, from);
  const engine::Sprite* sprite = from.CurrentSprite();
  if (forceAll || ((flags & Sprite) && to.CurrentSprite() != sprite)) to.SetSprite(sprite);
  if (Selected(flags, AlphaCutOff, forceAll)) to.alphaCutoff = from.alphaCutoff;
  if (Selected(flags, RenderingOrder, forceAll)) {
    // Here the section mask belongs to the RenderingOrder group: without that flag only a forced
    // pass writes it.
    to.renderingLayerMask = SectionMask(mimicObject(), from.renderingLayerMask);
    to.sortingOrder = from.sortingOrder;
    CopyIfDiffers(to.sortingLayerName, from.sortingLayerName);
  }
}

// ---- Sorting group ------------------------------------------------------------------------------

void MimicSortingGroup::OnMimic(bool forceAll) {
  engine::SortingGroup& to = *m_Component;
  const engine::SortingGroup& from = *m_RefComponent;
  const int flags = mimicFlags();
  // Name and order have separate flags, so a copy can share its reference's sorting layer and keep
  // an order of its own.
  if (Selected(flags, SortingLayer, forceAll)) CopyIfDiffers(to.sortingLayerName, from.sortingLayerName);
  if (Selected(flags, OrderInLayer, forceAll) && to.sortingOrder != from.sortingOrder)
    to.sortingOrder = from.sortingOrder;
}

// ---- Line renderer ------------------------------------------------------------------------------

void MimicLineRenderer::OnMimic(bool forceAll) {
  engine::LineRenderer& to = *m_Component;
  const engine::LineRenderer& from = *m_RefComponent;
  const int flags = mimicFlags();
  // The enabled state has no flag here: it follows the reference on every pass.
  CopyEnabled(to, from);
  // The positions go with the materials group: the Positions bit selects nothing by itself.
  if (Selected(flags, Materials, forceAll)) {
    // The whole line is copied without a change test, so points moved in place are picked up too.
    // Assigning into the existing lists reuses their memory when it is large enough.
    to.material = from.material;
    to.colorGradient.keys.assign(from.colorGradient.keys.begin(), from.colorGradient.keys.end());
    to.widthCurve.assign(from.widthCurve.begin(), from.widthCurve.end());
    to.widthMultiplier = from.widthMultiplier;
    to.loop = from.loop;
    // Copied together with the positions, which would be read in the wrong space if the two
    // disagreed.
    to.useWorldSpace = from.useWorldSpace;
    to.positions.assign(from.positions.begin(), from.positions.end());
  }
  if (Selected(flags, Sorting, forceAll)) {
    CopyIfDiffers(to.sortingLayerName, from.sortingLayerName);
    to.sortingOrder = from.sortingOrder;
    // The section mask goes with the Sorting group, so its flag must be on for the mask to follow
    // later section changes.
    to.renderingLayerMask = SectionMask(mimicObject(), from.renderingLayerMask);
  }
}

// ---- Mesh renderer ------------------------------------------------------------------------------

void MimicMeshRenderer::OnMimic(bool forceAll) {
  engine::MeshRenderer& to = *m_Component;
  engine::MeshRenderer& from = *m_RefComponent;
  const int flags = mimicFlags();
  const MimicObject* copy = mimicObject();
  if (forceAll || ((flags & ComponentEnableState) && to.enabled() != from.enabled())) {
    CopyEnabled(to, from);
    SetReferenceBoundsDirty();
  }
  // Points are the test for a change. Two meshes filled by code both have empty points and compare
  // equal, so their content is copied again only on a forced pass, or when the reference's points
  // have just become empty.
  if (forceAll || ((flags & Mesh) && to.points != from.points)) {
    to.points.assign(from.points.begin(), from.points.end());
    // A mesh filled by code is taken once: it has no cheap test for a change.
    if (from.points.empty()) to.GetMesh() = from.GetMesh();
    SetReferenceBoundsDirty();
  }
  if (Selected(flags, Material, forceAll)) {
    if (to.material != from.material) to.material = from.material;
    // Submesh materials are compared as a list, so one differing entry or a different length
    // copies them all.
    if (to.submeshMaterials != from.submeshMaterials)
      to.submeshMaterials.assign(from.submeshMaterials.begin(), from.submeshMaterials.end());
  }
  // The last colour is kept per copier, so front and back copies of one reference fade apart from
  // each other.
  if (Selected(flags, Color, forceAll)) CopySideColor(copy, from.color, to.color, m_LastColor);
  if (Selected(flags, RenderingOrder, forceAll)) {
    to.sortingOrder = from.sortingOrder;
    CopyIfDiffers(to.sortingLayerName, from.sortingLayerName);
  }
  // Written on every pass whatever the flags, as for sprites.
  to.renderingLayerMask = SectionMask(copy, from.renderingLayerMask);
}

// Validate is a template defined in this source file, so other files can link only against the
// types instantiated here. A copier for a further component type needs its own line here as well
// as its registration above.
template class MimicComponent<engine::SpriteRenderer>;
template class MimicComponent<engine::SpriteMask>;
template class MimicComponent<engine::SortingGroup>;
template class MimicComponent<engine::LineRenderer>;
template class MimicComponent<engine::MeshRenderer>;
