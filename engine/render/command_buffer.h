#pragma once
// CommandBuffer: a recorded list of rendering commands (set a target, clear it, set the view,
// draw a mesh, draw culled renderers, blit, set global shader values) that the pipeline's
// RenderContext executes. Everything a command points to (textures, meshes, materials, culling
// results) must live until the buffer is executed. Clearing keeps the storage, so a buffer
// refilled every frame does not allocate.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/render/camera2d.h"
#include "engine/render/draw_settings.h"
#include "engine/render/render_device.h"

namespace engine {

class Mesh;
class CullingResults;

class CommandBuffer {
 public:
  enum class Op : uint8_t {
    SetRenderTarget,
    SetCameraTarget,
    Clear,
    SetView,
    SetCameraView,
    DrawMesh,
    DrawRenderers,
    Blit,
    BlitToCamera,
    SetGlobal
  };

  struct Command {
    Op op = Op::Clear;
    RenderTexture* target = nullptr;
    const RenderTexture* source = nullptr;
    ClearFlags clearFlags = ClearFlags::None;
    Color color;
    float depth = 1;
    uint8_t stencil = 0;
    Camera2D view;
    const Mesh* mesh = nullptr;
    Matrix4x4 matrix = Matrix4x4::identity();
    int submesh = -1;
    const Material* material = nullptr;
    const MaterialPropertyBlock* block = nullptr;
    const CullingResults* results = nullptr;
    DrawingSettings drawing;
    FilteringSettings filtering;
    bool hasStencilOverride = false;
    StencilState stencilOverride;
    int property = 0;
    PropertyValue value;
  };

  CommandBuffer() = default;
  explicit CommandBuffer(std::string name) : m_Name(std::move(name)) {}

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }

  void SetRenderTarget(RenderTexture* target);
  // Back to the target of the camera being rendered.
  void SetCameraTarget();
  void ClearRenderTarget(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);
  void ClearStencil(uint8_t value = 0);
  // The view the following draws go through, and back to the camera's own.
  void SetView(const Camera2D& view);
  void SetCameraView();
  void DrawMesh(const Mesh& mesh, const Matrix4x4& matrix, const Material* material, int submesh = -1,
                const MaterialPropertyBlock* block = nullptr);
  void DrawRenderers(const CullingResults& results, const DrawingSettings& drawing, const FilteringSettings& filtering,
                     const StencilState* stencilOverride = nullptr);
  // Whole texture onto whole texture; null `dest` is the camera's target.
  void Blit(const RenderTexture& source, RenderTexture* dest);
  void SetGlobalFloat(int property, float f);
  void SetGlobalColor(int property, Color c);
  void SetGlobalVector(int property, float x, float y, float z, float w);
  void SetGlobalTexture(int property, TextureHandle texture);
  void SetGlobalTexture(int property, const RenderTexture& texture) {
    SetGlobalTexture(property, texture.ColorTexture());
  }

  void Clear() { m_Commands.clear(); }
  const std::vector<Command>& Commands() const { return m_Commands; }
  size_t Size() const { return m_Commands.size(); }

 private:
  Command& Add(Op op);
  std::string m_Name;
  std::vector<Command> m_Commands;
};

}  // namespace engine
