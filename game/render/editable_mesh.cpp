/*
 * Keeps a generated mesh and its material up to date for one game object. Setters and OnEnable
 * only mark things dirty; OnCameraPreCull then rebuilds what is marked, and ResetComponent forces
 * both rebuilds at once. UpdateMesh creates the mesh when needed, fills it through GenerateMesh
 * and then tells the sink.
 */
#include "game/render/editable_mesh.h"

#include <random>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(EditableMesh, "Project.EditableMesh", engine::Component)

EditableMesh::~EditableMesh() = default;

void EditableMesh::SetMaterial(engine::Object* material) {
  m_Material = engine::Ref<engine::Object>(material);
  m_MaterialIsDirty = true;
}

// Clearing the flag first makes VerifyComponents run again instead of returning early.
void EditableMesh::SetSelfRender(bool selfRender) {
  m_InitializedComponents = false;
  m_SelfRender = selfRender;
  VerifyComponents();
}

MaterialPropertyBlock& EditableMesh::GetPropertyBlock() {
  if (!m_MaterialPropertyBlock) m_MaterialPropertyBlock = std::make_unique<MaterialPropertyBlock>();
  return *m_MaterialPropertyBlock;
}

// Stores a copy, so later changes to the caller's block have no effect here.
void EditableMesh::SetPropertyBlock(const MaterialPropertyBlock& block) {
  m_MaterialPropertyBlock = std::make_unique<MaterialPropertyBlock>(block);
}

// Afterwards a renderer state exists exactly when the component renders itself.
void EditableMesh::VerifyComponents() {
  if (m_InitializedComponents) return;
  m_InitializedComponents = true;
  m_HasMeshFilter = true;
  if (m_SelfRender) {
    if (!m_MeshRenderer) m_MeshRenderer = std::make_unique<MeshRendererState>();
  } else {
    m_MeshRenderer.reset();
  }
}

void EditableMesh::OnEnable() {
  if (m_MeshRenderer) m_MeshRenderer->enabled = true;
  m_MeshIsDirty = true;
  m_MaterialIsDirty = true;
}

void EditableMesh::OnDisable() {
  if (m_MeshRenderer) m_MeshRenderer->enabled = false;
}

void EditableMesh::OnDestroy() {
  if (m_DisposableMesh) {
    m_DisposableMesh->Dispose();
    m_DisposableMesh.reset();
  }
  m_HasMeshFilter = false;
  m_MeshRenderer.reset();
}

void EditableMesh::ResetComponent() {
  m_InitializedComponents = false;
  // Replaces an existing mesh; when there is none, the forced UpdateMesh below creates it.
  if (m_DisposableMesh) CreateMesh();
  VerifyComponents();
  UpdateMesh(true);
  UpdateMaterial(true);
}

void EditableMesh::OnCameraPreCull() {
  UpdateMesh(false);
  UpdateMaterial(false);
}

void EditableMesh::CreateMesh() {
  // The name only has to tell meshes apart when debugging.
  static std::minstd_rand s_Random(12345);
  float r = std::uniform_real_distribution<float>(0, 1)(s_Random);
  m_DisposableMesh = std::make_unique<DisposableMesh>();
  m_DisposableMesh->Initialize("EditableMesh" + std::to_string(std::hash<float>{}(r)), engine::HideFlags::HideAndDontSave);
  m_DisposableMesh->mesh()->dynamic = true;
}

void EditableMesh::UpdateMaterial(bool force) {
  // Without a renderer the dirty flag stays set, so the material is applied once there is one.
  if (!m_MeshRenderer || !(m_MaterialIsDirty || force)) return;
  m_MaterialIsDirty = false;
  m_MeshRenderer->sharedMaterials.assign(1, m_Material);
}

void EditableMesh::UpdateMesh(bool force) {
  engine::GameObject* object = gameObject();
  if (!object) return;
  // A component copied onto another object must not share the mesh it was copied with.
  if (!m_DisposableMesh || object->InstanceId() != m_MeshOwnerID) {
    // The new mesh is empty, so it has to be filled even if nothing was marked dirty.
    m_MeshOwnerID = object->InstanceId();
    CreateMesh();
    force = true;
  }
  if (!(force || m_MeshIsDirty)) return;
  m_MeshIsDirty = false;
  GenerateMesh(*m_DisposableMesh->mesh());
  if (m_MeshSink) m_MeshSink->OnMeshChanged(*m_DisposableMesh->mesh());
}

// Runs GenerateMesh again on an existing mesh and does not create one.
void EditableMesh::ClearVertices() {
  if (m_DisposableMesh) UpdateMesh(true);
}

void EditableMesh::GenerateMesh(MeshData& mesh) { mesh.Clear(); }
