#pragma once
// ImGuiOverlay: a development overlay of Dear ImGui windows drawn through our render device, over
// everything the cameras drew. It is a pass of the scene pipeline at the end of rendering: each
// frame it feeds ImGui the frame driver's mouse, keys and typed text, runs `build` (the windows),
// and draws ImGui's triangles in pixel space with its font atlas as a device texture, each draw
// command clipped to its rectangle with the device's scissor.

#include <functional>
#include <vector>

#include "engine/render/render_pipeline.h"
#include "engine/render/render_types.h"

struct ImGuiContext;

namespace engine {

class InputState;

class ImGuiOverlay : public RenderPass {
 public:
  explicit ImGuiOverlay(std::function<void()> build);
  ~ImGuiOverlay() override;
  ImGuiOverlay(const ImGuiOverlay&) = delete;
  ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

  void Execute(RenderContext& context, const CameraData& camera) override;

  // How many triangles the last frame drew (tests).
  size_t lastTriangleCount() const { return m_LastTriangles; }
  // The device being drawn on, while `build` runs (what the frame drew so far is in its stats).
  RenderDevice* device() const { return m_BuildDevice; }

 private:
  static void FeedKeyboard(const InputState& input);

  std::function<void()> m_Build;
  ImGuiContext* m_Context = nullptr;
  TextureHandle m_FontTexture;
  RenderDevice* m_TextureDevice = nullptr;
  RenderDevice* m_BuildDevice = nullptr;
  size_t m_LastTriangles = 0;
  std::vector<Vertex> m_Vertices;
  std::vector<uint32_t> m_Indices;
};

}  // namespace engine
