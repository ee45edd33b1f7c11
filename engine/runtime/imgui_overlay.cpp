#include "engine/runtime/imgui_overlay.h"

#include <imgui.h>

#include "engine/render/camera2d.h"
#include "engine/render/render_device.h"
#include "engine/runtime/frame_driver.h"

namespace engine {

ImGuiOverlay::ImGuiOverlay(std::function<void()> build)
    : RenderPass("Development Overlay", RenderPassEvent::AfterRendering), m_Build(std::move(build)) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  m_Context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_Context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written beside the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::SetCurrentContext(previous ? previous : m_Context);
}

ImGuiOverlay::~ImGuiOverlay() {
  if (m_TextureDevice && m_FontTexture) m_TextureDevice->DestroyTexture(m_FontTexture);
  ImGui::DestroyContext(m_Context);
}

void ImGuiOverlay::Execute(RenderContext& context, const CameraData& camera) {
  // Once a frame, over the last camera: a later camera would draw over the overlay.
  if (camera.index < m_HighestCamera) return;
  m_HighestCamera = camera.index;
  RenderDevice& device = context.Device();
  const Vector2Int size = device.FrameSize();
  if (size.x <= 0 || size.y <= 0) return;
  ImGui::SetCurrentContext(m_Context);
  ImGuiIO& io = ImGui::GetIO();
  if (!m_FontTexture || m_TextureDevice != &device) {
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    m_FontTexture = device.CreateTexture(w, h, std::span<const uint8_t>(pixels, size_t(w) * size_t(h) * 4));
    m_TextureDevice = &device;
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(m_FontTexture.id)));
  }
  io.DisplaySize = ImVec2(float(size.x), float(size.y));
  io.DeltaTime = 1.0f / 60.0f;
  if (FrameDriver* driver = FrameDriver::current()) {
    const InputState& input = driver->input();
    const Vector2 mouse = input.MousePosition();
    io.MousePos = ImVec2(mouse.x, mouse.y);
    io.MouseDown[0] = input.GetMouseButton(MouseButton::Left);
    io.MouseDown[1] = input.GetMouseButton(MouseButton::Right);
    io.MouseWheel = input.MouseScrollDelta().y;
    io.MouseWheelH = input.MouseScrollDelta().x;
  }
  ImGui::NewFrame();
  if (m_Build) m_Build();
  ImGui::Render();

  // Pixel space: a camera whose world unit is one pixel, y up, so ImGui's y (down) is flipped.
  const Camera2D previous = device.Camera();
  Camera2D pixels;
  pixels.orthographicSize = float(size.y) / 2;
  pixels.position = {float(size.x) / 2, float(size.y) / 2};
  device.SetCamera(pixels);
  device.SetMaterial(nullptr);
  m_LastTriangles = 0;
  const ImDrawData* data = ImGui::GetDrawData();
  for (int l = 0; data && l < data->CmdListsCount; ++l) {
    const ImDrawList* list = data->CmdLists[l];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;
      m_Vertices.clear();
      m_Indices.clear();
      for (unsigned i = 0; i < cmd.ElemCount; ++i) {
        const ImDrawVert& v = list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i)])];
        const ImU32 c = v.col;
        m_Vertices.push_back({{v.pos.x, float(size.y) - v.pos.y},
                              Color(float(c & 0xff) / 255, float((c >> 8) & 0xff) / 255, float((c >> 16) & 0xff) / 255,
                                    float((c >> 24) & 0xff) / 255),
                              {v.uv.x, v.uv.y}});
        m_Indices.push_back(i);
      }
      const TextureHandle texture{uint32_t(reinterpret_cast<intptr_t>(cmd.TextureId))};
      device.DrawTriangles(m_Vertices, m_Indices, texture);
      m_LastTriangles += cmd.ElemCount / 3;
    }
  }
  device.SetCamera(previous);
  context.RestoreCamera();
}

}  // namespace engine
