/*
 * Draws each submesh with a material chosen from the pass override, the submesh's own entry or the
 * shared one. OnPrepareForRender builds the mesh from an authored outline, and Draw and
 * GetWorldBounds then place it with the same matrix. Both do nothing useful until the mesh has
 * content: Draw returns and GetWorldBounds reports false.
 */
#include "engine/runtime/mesh_renderer.h"

#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(MeshRenderer, "Engine.MeshRenderer", Drawable)

namespace {
const int kMainTexture = ShaderProperty::ToID("_MainTex");
}

void MeshRenderer::DeclareFields(Fields<MeshRenderer>& f) {
  f.Add("m_Points", &MeshRenderer::points).Add("m_Color", &MeshRenderer::color);
}

Matrix4x4 MeshRenderer::LocalToWorld() const {
  const Transform& t = transform();
  return Matrix4x4::TRS(t.position(), t.rotation(), t.lossyScale());
}

void MeshRenderer::OnPrepareForRender() {
  // Fewer than three points enclose no area, so a mesh filled by code is left alone. The outline
  // is white because Draw passes the tint separately.
  if (points.size() >= 3) m_Mesh.SetOutline(points, Color::white());
}

void MeshRenderer::Draw(RenderDevice& device) {
  if (m_Mesh.Empty()) return;
  const Matrix4x4 m = LocalToWorld();
  // Taken once before the loop, since SetMaterial below changes the device's state: read again for
  // the second submesh, our own material could pass for an override.
  const DrawState state = device.CurrentDrawState();
  // The pass set a material other than ours: an override, used for every submesh.
  const bool overridden = state.material != material;
  // A stencil state other than the material's own came from the pass or the renderer: it stays.
  const bool stencilOverridden = !(state.stencil == (state.material ? state.material->stencil : StencilState{}));
  for (size_t i = 0; i < m_Mesh.SubmeshCount(); ++i) {
    const Material* own = i < submeshMaterials.size() && submeshMaterials[i] ? submeshMaterials[i] : material;
    const Material* use = overridden ? state.material : own;
    device.SetMaterial(use, state.block, stencilOverridden ? &state.stencil : nullptr);
    const PropertyValue* main = ResolveProperty(kMainTexture, state.block, use, device.Globals());
    m_Mesh.Draw(device, m, static_cast<int>(i), color,
                main && main->kind == PropertyKind::Texture ? main->texture : TextureHandle{});
  }
}

bool MeshRenderer::GetWorldBounds(Bounds& out) const {
  if (m_Mesh.Empty()) return false;
  out = m_Mesh.WorldBounds(LocalToWorld());
  return true;
}

}  // namespace engine
