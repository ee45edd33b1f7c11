/*
 * Runs a paper sheet's life: it makes the child mesh objects, prepares the points, and keeps
 * colliders, materials and meshes in step with the folds. Changes mostly just set dirty flags, and
 * Update and LateUpdate do the pending work once, however many changes came in. RenovatePoints is
 * the root of the derived data: points first, then the mesh definition, then the collisions.
 * UpdatePolygonMeshes turns the definition's outlines into the front, back and shadow meshes, and
 * needs both the definition and the child objects to exist.
 */
#include "game/paper/paper_sheet.h"

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/layer_mask.h"
#include "engine/serialize/reflect.h"
#include "game/core/scene_object_utils.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_materials.h"

using engine::GameObject;
using engine::HideFlags;
using engine::Vector3;

PF_REGISTER_TYPE(PaperSheet, "Project.PaperSheet", engine::Component)
PF_DEFINE_TYPE(PaperSheetMaterials, "Project.PaperSheetMaterials", engine::Component)

PaperSheet::PaperSheet() : m_PaperPoints{{5, 5}, {-5, 5}, {-5, -5}, {5, -5}} {}

PaperSheet::~PaperSheet() = default;

float PaperSheet::paperDropShadowDistance() {
  PaperManager* paper = GlobalManagers::paperManager();
  return paper ? paper->paperDropShadowDistance() : s_PaperDropShadowDistance;
}

void PaperSheet::DeclareFields(engine::Fields<PaperSheet>& f) {
  f.Add("m_PaperPoints", &PaperSheet::m_PaperPoints);
  f.Add("m_BoundsRect", &PaperSheet::m_BoundsRect, engine::kRectSizeRule);
}

PaperPoint* PaperSheet::GetPointAt(int index) {
  if (m_PaperPoints.empty()) {
    engine::Log::Error("PaperSheet '{0}' has no points: there is no point {1}",
                       gameObject() ? gameObject()->Name() : std::string(), index);
    return nullptr;
  }
  // The index wraps both ways: with four points, -1 gives point 3 and 4 gives point 0. The pointer
  // aims into the vector, so it does not survive a change that moves the points.
  return &m_PaperPoints[size_t(MathUtils::Mod(index, int(m_PaperPoints.size())))];
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void PaperSheet::Awake() {
  // Components have no after-read callback: the sheet wakes once its fields are in place.
  OnAfterDeserialize();
  VerifyComponents();
  RenovatePoints();
}

void PaperSheet::OnEnable() {
  // High contrast changes the paper's materials.
  m_Subscriptions.Add(GlobalManagers::gameManager(), &GameManager::onHighContrastChange,
                      [this] { SetMaterialDirty(); });
  CalculateRenderBounds();
  SetDependenciesEnabled(true);
  // Only marked here; the materials are applied by the next UpdateMaterials call, while the meshes
  // are rebuilt at once below if they are dirty.
  m_MaterialDirty = true;
  UpdatePolygonMeshes(false);
}

void PaperSheet::OnDisable() {
  // The high contrast callback captures this sheet, so it is dropped before the rest is switched
  // off; OnEnable adds it again.
  m_Subscriptions.Clear();
  SetDependenciesEnabled(false);
  UpdateMaterials(false);
  UpdatePolygonMeshes(false);
}

void PaperSheet::Update() { UpdateVisualColliders(false); }

void PaperSheet::LateUpdate() {
  // A second pass for changes flagged since Update; it costs nothing when the flag is still clear.
  UpdateVisualColliders(false);
  UpdatePolygonMeshes(false);
  UpdateMaterials(false);
  m_WasFrameRendered = false;
}

void PaperSheet::OnDestroy() {
  ClearRenderTextures();
  FreeRenderingTextures();
  m_Command.reset();
  SceneObjectUtils::DestroyBranched(m_FrontPolygonObject.Get());
  SceneObjectUtils::DestroyBranched(m_BackPolygonObject.Get());
  SceneObjectUtils::DestroyBranched(m_ShadowsPolygonObject.Get());
}

void PaperSheet::ResetFromAuthoring() {
  // Clearing the flag lets VerifyComponents run its whole setup again. The points must be
  // renovated before the forced mesh rebuild, which reads the outlines made from them.
  m_InitializedComponents = false;
  VerifyComponents();
  RenovatePoints();
  UpdateMaterials(true);
  UpdatePolygonMeshes(true);
}

// ---- Parts --------------------------------------------------------------------------------------

PaperSheetController* PaperSheet::controller() const { return m_PaperSheetController.Get(); }

void PaperSheet::VerifyComponents() {
  if (m_InitializedComponents || !gameObject()) return;
  // Set before the work, so the setup is tried once: if a mesh object cannot be made, later calls
  // return at once until ResetFromAuthoring clears the flag.
  m_InitializedComponents = true;
  GameObject& self = *gameObject();
  // NameToLayer answers a negative number for an unknown layer; the object then keeps the layer it
  // has, and the children take over the same one below.
  if (const int paperLayer = engine::LayerMask::NameToLayer("Paper"); paperLayer >= 0) self.layer = paperLayer;
  if (PaperSheetController* controller =
          SceneObjectUtils::MakeSureComponentExists(self, m_PaperSheetController, HideFlags::None))
    controller->SetPaperSheet(this);
  const HideFlags childFlags = HideFlags::DontSave | HideFlags::NotEditable;
  GameObject* front = SceneObjectUtils::MakeSureChildObjectWithNameExists(self.transform(), m_FrontPolygonObject,
                                                                          kFrontMeshName, childFlags, 0);
  GameObject* back = SceneObjectUtils::MakeSureChildObjectWithNameExists(self.transform(), m_BackPolygonObject,
                                                                         kBackMeshName, childFlags, 1);
  GameObject* shadows = SceneObjectUtils::MakeSureChildObjectWithNameExists(self.transform(), m_ShadowsPolygonObject,
                                                                            kShadowsMeshName, childFlags, 2);
  if (!front || !back || !shadows) {
    engine::Log::Error("PaperSheet '{0}': its mesh objects could not be made", self.Name());
    return;
  }
  // The back lies behind the shadows, both behind the front.
  front->transform().localPosition = Vector3(0, 0, 0);
  back->transform().localPosition = Vector3(0, 0, -0.1f);
  shadows->transform().localPosition = Vector3(0, 0, -0.05f);
  SceneObjectUtils::MakeSureComponentExists(*front, m_FrontPolygonMesh, HideFlags::DontSave);
  SceneObjectUtils::MakeSureComponentExists(*back, m_BackPolygonMesh, HideFlags::DontSave);
  SceneObjectUtils::MakeSureComponentExists(*shadows, m_ShadowsPolygonMesh, HideFlags::DontSave);
  for (GameObject* child : {front, back, shadows}) child->layer = self.layer;
  // The render pass draws them; they never draw themselves.
  if (PolygonMesh* mesh = m_FrontPolygonMesh.Get()) {
    mesh->triangulation = PolygonTriangulation::CustomPaperMeshGen;
    mesh->SetSelfRender(false);
  }
  for (PolygonComplexMesh* mesh : {m_BackPolygonMesh.Get(), m_ShadowsPolygonMesh.Get()}) {
    if (!mesh) continue;
    mesh->triangulation = PolygonTriangulation::CustomPaperMeshGen;
    mesh->SetSelfRender(false);
  }
  // The shadow ring is black, fading out at its outer edge; its material (the sheet's shadow tint)
  // sets how dark it falls.
  if (PolygonComplexMesh* mesh = m_ShadowsPolygonMesh.Get()) mesh->vertexTint = engine::Color(0, 0, 0, 1);
}

void PaperSheet::RenovatePoints() {
  // Every point gets its sheet and index before any InitInfo runs, because InitInfo looks its
  // neighbours up through the sheet by index. Call this again whenever the point array changes,
  // since it also drops the cached neighbour pointers.
  for (size_t i = 0; i < m_PaperPoints.size(); ++i) m_PaperPoints[i].RegisterPaperSheet(this, int(i));
  for (PaperPoint& p : m_PaperPoints) p.InitInfo();
  CreateMeshDefinition();
  CreatePaperCollisions();
  m_MeshesDirty = m_VisualSolutionDirty = true;
}

void PaperSheet::CreateMeshDefinition() {
  if (!m_PaperMeshDefinition) {
    m_PaperMeshDefinition = PaperMeshDefinition::CreateDefinitionFrom(*this);
    return;
  }
  // The contour comes first because the internal outline is that contour inset. The definition
  // object is reused, so pointers to it stay good.
  m_PaperMeshDefinition->ProcessPaperPathToContour();
  m_PaperMeshDefinition->ProcessPaperPathToInternal();
}

void PaperSheet::CreatePaperCollisions() {
  if (m_PaperSheetCollisions) {
    // Later calls keep the collision object and only reset it; the bounds rectangle is handed over
    // just once, when the object is made.
    m_PaperSheetCollisions->Reset();
    return;
  }
  m_HasPaperCollisions = true;
  m_PaperSheetCollisions = std::make_unique<PaperSheetCollisions>(this, &m_PaperPoints, m_BoundsRect);
  // Forced, so the first solution exists straight away whatever the dirty flag says.
  // RenovatePoints raises the flag again afterwards, so the next Update solves the visual side
  // once more.
  UpdateVisualColliders(true);
  UpdateGameplayColliders();
}

void PaperSheet::SetDependenciesEnabled(bool enabled) {
  if (PolygonMesh* mesh = m_FrontPolygonMesh.Get()) mesh->SetEnabled(enabled);
  if (PolygonComplexMesh* mesh = m_BackPolygonMesh.Get()) mesh->SetEnabled(enabled);
  if (PolygonComplexMesh* mesh = m_ShadowsPolygonMesh.Get()) mesh->SetEnabled(enabled);
}

// ---- Solutions and meshes -----------------------------------------------------------------------

void PaperSheet::UpdateVisualColliders(bool force) {
  if (!m_PaperSheetCollisions || !(m_VisualSolutionDirty || force)) return;
  // Cleared before solving, so a change flagged during the solve is kept for the next call.
  m_VisualSolutionDirty = false;
  m_PaperSheetCollisions->UpdateVisualCollisions();
}

void PaperSheet::UpdateGameplayColliders() {
  // No dirty flag guards this one: each call solves again, so callers choose when the gameplay
  // side changes.
  if (m_PaperSheetCollisions) m_PaperSheetCollisions->UpdateGameplayCollisions();
}

void PaperSheet::UpdateMaterials(bool force) {
  if (!(m_MaterialDirty || force)) return;
  // Cleared even when the object has no PaperSheetMaterials; a component added later needs the
  // materials marked dirty again or a forced call.
  m_MaterialDirty = false;
  if (PaperSheetMaterials* materials = gameObject() ? gameObject()->GetComponent<PaperSheetMaterials>() : nullptr)
    materials->ApplyMaterials(*this);
}

void PaperSheet::UpdatePolygonMeshes(bool force) {
  if (!(m_MeshesDirty || force)) return;
  PaperMeshDefinition* definition = m_PaperMeshDefinition.get();
  PolygonMesh* front = m_FrontPolygonMesh.Get();
  PolygonComplexMesh* back = m_BackPolygonMesh.Get();
  PolygonComplexMesh* shadows = m_ShadowsPolygonMesh.Get();
  // Leaving here keeps the dirty flag set, so the rebuild is tried again on the next call once the
  // missing part exists.
  if (!definition || !front || !back || !shadows) return;
  // Both fold lists must be fresh before any outline is asked for. Each gets one entry per
  // visually folded point in point order, so index f below means the same fold in both.
  definition->FindFolds(definition->contourEdges(), definition->contourFolds(), 0);
  definition->FindFolds(definition->internalEdges(), definition->internalFolds(), 0.001f);
  // The outlines go through the definition's two scratch lists: the meshes copy what they are
  // given, so a rebuild every frame of a drag allocates nothing.
  std::vector<PolylinePoint>& outer = definition->scratchOuter();
  std::vector<PolylinePoint>& inner = definition->scratchInner();
  definition->EdgesToPolylinePointsInto(definition->contourEdges(), definition->contourFolds(), outer);
  definition->EdgesToPolylinePointsInto(definition->internalEdges(), definition->internalFolds(), inner);
  front->SetPoints(outer, inner);
  // Flaps and shadows are appended fold by fold, so the last rebuild's must go first or they would
  // pile up. With no folds both meshes end up empty.
  back->ClearVertices();
  shadows->ClearVertices();
  for (int f = 0; f < definition->foldsCount(); ++f) {
    definition->GetContourFoldBackPointsInto(f, outer);
    definition->GetInternalFoldBackPointsInto(f, inner);
    back->AddPoints(outer, inner, false);
    int pointIndex = definition->GetPointIndexAtFoldIndex(f);
    // A fold with no place on the outline casts no shadow, though the back mesh was still handed
    // its outlines above. Shadow parts therefore cannot be matched to folds by index.
    if (pointIndex == -1) continue;
    const PaperPoint* p = GetPointAt(pointIndex);
    if (!p) continue;
    // The shadow grows in as the flap lifts and is full from an offset of sqrt 2 cells on.
    float lift = engine::Mathf::Clamp01(0.5f * p->visualPositionOffset().SqrMagnitude());
    // With the default scale of 0.41, an offset of (1,0) gives lift 0.5 and a ring 0.205 times the
    // drop shadow distance wide; (1,1) gives lift 1 and the full 0.41 times. A visual offset close
    // to zero leaves the ring almost no width.
    float distance = p->shadowOffset * paperDropShadowDistance() * lift;
    definition->GetContourFoldShadowPointsInto(f, distance, outer);
    definition->GetInternalFoldShadowPointsInto(f, inner);
    shadows->AddPoints(outer, inner, false);
  }
  // Each flap and shadow went in without regenerating: the two meshes are made once, here.
  if (back->mesh()) back->UpdateMesh(true);
  if (shadows->mesh()) shadows->UpdateMesh(true);
  // Cleared only after all three meshes are filled, unlike the collider and material flags, which
  // are cleared before their work.
  m_MeshesDirty = false;
}
