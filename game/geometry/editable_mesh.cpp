/*
 * Keeps a component's generated mesh, its drawable copy and its renderer state up to date through
 * dirty flags. Setters and OnEnable raise the flags; the pre-render call runs UpdateMesh and then
 * UpdateMaterial, which do their work and lower them. UpdateMesh makes the owned mesh when needed,
 * lets the virtual GenerateMesh fill it, and converts the result into the engine mesh through
 * scratch lists that are reused between generations.
 */
#include "game/geometry/editable_mesh.h"

#include <algorithm>

#include <random>

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(EditableMesh, "Project.EditableMesh", engine::Component)

EditableMesh::~EditableMesh() = default;

void EditableMesh::SetMaterial(engine::Object* material) {
  m_Material = engine::Ref<engine::Object>(material);
  m_MaterialIsDirty = true;
}

void EditableMesh::SetSelfRender(bool selfRender) {
  // VerifyComponents returns at once while this flag is set, so it is cleared first to let the
  // renderer state be made or dropped.
  m_InitializedComponents = false;
  m_SelfRender = selfRender;
  VerifyComponents();
}

MaterialPropertyBlock& EditableMesh::GetPropertyBlock() {
  if (!m_MaterialPropertyBlock) m_MaterialPropertyBlock = std::make_unique<MaterialPropertyBlock>();
  // The reference holds until SetPropertyBlock, which puts a new block in place of this one.
  return *m_MaterialPropertyBlock;
}

void EditableMesh::SetPropertyBlock(const MaterialPropertyBlock& block) {
  m_MaterialPropertyBlock = std::make_unique<MaterialPropertyBlock>(block);
}

void EditableMesh::VerifyComponents() {
  if (m_InitializedComponents) return;
  m_InitializedComponents = true;
  m_HasMeshFilter = true;
  if (m_SelfRender) {
    // An existing renderer state is kept, so its sorting and other settings survive a repeated
    // check.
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
  // Without a mesh yet, the forced UpdateMesh below makes it.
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
  // The previous wrapper and its mesh are destroyed here, so pointers taken earlier from mesh()
  // end with it.
  m_DisposableMesh = std::make_unique<DisposableMesh>();
  m_DisposableMesh->Initialize("EditableMesh" + std::to_string(std::hash<float>{}(r)),
                               engine::HideFlags::HideAndDontSave);
  m_DisposableMesh->mesh()->dynamic = true;
}

void EditableMesh::UpdateMaterial(bool force) {
  // Without a renderer the dirty flag stays up, so the material is applied once there is one.
  if (!m_MeshRenderer || !(m_MaterialIsDirty || force)) return;
  m_MaterialIsDirty = false;
  m_MeshRenderer->sharedMaterials.assign(1, m_Material);
}

void EditableMesh::UpdateMesh(bool force) {
  engine::GameObject* object = gameObject();
  if (!object) return;
  // A component copied onto another object must not share the mesh it was copied with.
  if (!m_DisposableMesh || object->InstanceId() != m_MeshOwnerID) {
    m_MeshOwnerID = object->InstanceId();
    CreateMesh();
    force = true;
  }
  if (!(force || m_MeshIsDirty)) return;
  // Lowered before generating, so a SetMeshDirty call made from inside GenerateMesh still counts
  // for the next update.
  m_MeshIsDirty = false;
  GenerateMesh(*m_DisposableMesh->mesh());
  ++m_Generations;
  CopyToRenderMesh(*m_DisposableMesh->mesh());
}

void EditableMesh::CopyToRenderMesh(const MeshData& data) {
  m_VertexScratch.resize(data.vertices.size());
  for (size_t i = 0; i < data.vertices.size(); ++i) {
    engine::Vertex& v = m_VertexScratch[i];
    v.position = {data.vertices[i].x, data.vertices[i].y};
    const PolylinePoint::Color32 c =
        i < data.colors.size() ? data.colors[i] : PolylinePoint::Color32{255, 255, 255, 255};
    // Bytes become fractions before the tint: a red of 51 is 0.2, and a tint of 0.5 makes it 0.1.
    v.color = {vertexTint.r * float(c.r) / 255.0f, vertexTint.g * float(c.g) / 255.0f,
               vertexTint.b * float(c.b) / 255.0f, vertexTint.a * float(c.a) / 255.0f};
    // The generators' texture coordinates grow upward; the engine's images start at the top row.
    const engine::Vector2 uv = i < data.uv0.size() ? data.uv0[i] : engine::Vector2();
    v.uv = {uv.x, 1.0f - uv.y};
  }
  // The submesh lists are never shrunk away, so a mesh regenerated every frame keeps their room:
  // the ones beyond this generation's count are left empty.
  m_RenderMesh.SetVertices(m_VertexScratch);
  const size_t count = size_t(std::max(0, data.submeshCount));
  // With 3 submeshes from last time and 1 now, the loop runs 3 times: list 0 is filled, 1 and 2
  // are emptied, and the count kept is 1.
  const size_t lists = std::max(count, m_RenderMesh.SubmeshCount());
  for (size_t s = 0; s < lists; ++s) {
    if (s < count && s < data.submeshes.size())
      m_IndexScratch.assign(data.submeshes[s].begin(), data.submeshes[s].end());
    else
      m_IndexScratch.clear();
    m_RenderMesh.SetTriangles(m_IndexScratch, s);
  }
  m_RenderSubmeshCount = count;
}

void EditableMesh::ClearVertices() {
  // What is left afterwards depends on GenerateMesh: the base empties the mesh, while an override
  // may fill it again.
  if (m_DisposableMesh) UpdateMesh(true);
}

void EditableMesh::GenerateMesh(MeshData& mesh) { mesh.Clear(); }
