/*
 * Turns each call into one entry of a command list and draws nothing itself. Each method appends a
 * command through Add, then fills in the fields its op needs; the rest keep their defaults.
 * Meshes, materials, property blocks, textures to draw to and culling results are held by address,
 * while matrices, views, settings and global values are copied in.
 */
#include "engine/render/command_buffer.h"

namespace engine {

// The reference points into the vector and the next Add may move the storage, so callers fill it
// in before recording anything else.
CommandBuffer::Command& CommandBuffer::Add(Op op) {
  Command& c = m_Commands.emplace_back();
  c.op = op;
  return c;
}

void CommandBuffer::SetRenderTarget(RenderTexture* target) { Add(Op::SetRenderTarget).target = target; }
void CommandBuffer::SetCameraTarget() { Add(Op::SetCameraTarget); }

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth) {
  Command& c = Add(Op::Clear);
  // With both arguments false a command is still recorded, with flags None.
  c.clearFlags =
      (clearDepth ? ClearFlags::Depth : ClearFlags::None) | (clearColor ? ClearFlags::Color : ClearFlags::None);
  c.color = color;
  c.depth = depth;
}

void CommandBuffer::ClearStencil(uint8_t value) {
  Command& c = Add(Op::Clear);
  c.clearFlags = ClearFlags::Stencil;
  c.stencil = value;
}

void CommandBuffer::SetView(const Camera2D& view) { Add(Op::SetView).view = view; }
void CommandBuffer::SetCameraView() { Add(Op::SetCameraView); }

void CommandBuffer::DrawMesh(const Mesh& mesh, const Matrix4x4& matrix, const Material* material, int submesh,
                             const MaterialPropertyBlock* block) {
  Command& c = Add(Op::DrawMesh);
  c.mesh = &mesh;
  c.matrix = matrix;
  c.material = material;
  c.submesh = submesh;
  c.block = block;
}

void CommandBuffer::DrawRenderers(const CullingResults& results, const DrawingSettings& drawing,
                                  const FilteringSettings& filtering, const StencilState* stencilOverride) {
  Command& c = Add(Op::DrawRenderers);
  c.results = &results;
  c.drawing = drawing;
  c.filtering = filtering;
  // The state is copied, so the caller's StencilState need not outlive this call; the flag tells
  // no override from a default one.
  c.hasStencilOverride = stencilOverride != nullptr;
  if (stencilOverride) c.stencilOverride = *stencilOverride;
}

void CommandBuffer::Blit(const RenderTexture& source, RenderTexture* dest) {
  // The op itself marks a null dest, so target stays null only under BlitToCamera.
  Command& c = Add(dest ? Op::Blit : Op::BlitToCamera);
  c.source = &source;
  c.target = dest;
}

void CommandBuffer::SetGlobalFloat(int property, float f) {
  Command& c = Add(Op::SetGlobal);
  c.property = property;
  c.value = PropertyValue::Float(f);
}

void CommandBuffer::SetGlobalColor(int property, Color col) {
  Command& c = Add(Op::SetGlobal);
  c.property = property;
  c.value = PropertyValue::FromColor(col);
}

void CommandBuffer::SetGlobalVector(int property, float x, float y, float z, float w) {
  Command& c = Add(Op::SetGlobal);
  c.property = property;
  c.value = PropertyValue::Vector(x, y, z, w);
}

void CommandBuffer::SetGlobalTexture(int property, TextureHandle texture) {
  Command& c = Add(Op::SetGlobal);
  c.property = property;
  c.value = PropertyValue::Texture(texture);
}

}  // namespace engine
