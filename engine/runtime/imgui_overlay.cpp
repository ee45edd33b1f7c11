#include "engine/runtime/imgui_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/input_state.h"
#include "engine/render/camera2d.h"
#include "engine/render/render_device.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/scene_renderer.h"

namespace engine {

namespace {

// ImGui's navigation and editing keys, by our key (the platform's scan code, as ImGui's key index).
constexpr std::pair<ImGuiKey, Key> kKeyMap[] = {
    {ImGuiKey_Tab, Key::Tab},
    {ImGuiKey_LeftArrow, Key::LeftArrow},
    {ImGuiKey_RightArrow, Key::RightArrow},
    {ImGuiKey_UpArrow, Key::UpArrow},
    {ImGuiKey_DownArrow, Key::DownArrow},
    {ImGuiKey_PageUp, Key::PageUp},
    {ImGuiKey_PageDown, Key::PageDown},
    {ImGuiKey_Home, Key::Home},
    {ImGuiKey_End, Key::End},
    {ImGuiKey_Insert, Key::Insert},
    {ImGuiKey_Delete, Key::Delete},
    {ImGuiKey_Backspace, Key::Backspace},
    {ImGuiKey_Space, Key::Space},
    {ImGuiKey_Enter, Key::Return},
    {ImGuiKey_Escape, Key::Escape},
    {ImGuiKey_KeyPadEnter, Key::KeypadEnter},
    {ImGuiKey_A, Key::A},
    {ImGuiKey_C, Key::C},
    {ImGuiKey_V, Key::V},
    {ImGuiKey_X, Key::X},
    {ImGuiKey_Y, Key::Y},
    {ImGuiKey_Z, Key::Z},
};

// Held this frame, or pressed and let go within it (a scripted tap).
bool Pressed(const InputState& input, Key key) { return input.GetKey(key) || input.GetKeyDown(key); }

}  // namespace

void ImGuiOverlay::FeedKeyboard(const InputState& input) {
  ImGuiIO& io = ImGui::GetIO();
  for (const auto& [imgui, key] : kKeyMap) io.KeysDown[int(key)] = Pressed(input, key);
  io.KeyCtrl = Pressed(input, Key::LeftControl) || Pressed(input, Key::RightControl);
  io.KeyShift = Pressed(input, Key::LeftShift) || Pressed(input, Key::RightShift);
  io.KeyAlt = Pressed(input, Key::LeftAlt) || Pressed(input, Key::RightAlt);
  io.KeySuper = Pressed(input, Key::LeftCommand) || Pressed(input, Key::RightCommand);
  if (!input.Text().empty()) io.AddInputCharactersUTF8(input.Text().c_str());
}

ImGuiOverlay::ImGuiOverlay(std::function<void()> build)
    : RenderPass("Development Overlay", RenderPassEvent::Overlay), m_Build(std::move(build)) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  m_Context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m_Context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written beside the game
  io.LogFilename = nullptr;
  for (const auto& [imgui, key] : kKeyMap) io.KeyMap[imgui] = int(key);
  ImGui::StyleColorsDark();
  ImGui::SetCurrentContext(previous ? previous : m_Context);
}

ImGuiOverlay::~ImGuiOverlay() {
  if (m_TextureDevice && m_FontTexture) m_TextureDevice->DestroyTexture(m_FontTexture);
  ImGui::DestroyContext(m_Context);
}

void ImGuiOverlay::Execute(RenderContext& context, const CameraData& camera) {
  // Once a frame, over the last camera drawing into the frame: a later camera would draw over the
  // overlay (the cameras of a frame are known only as it is drawn: a camera gone since an earlier
  // frame must not keep the overlay waiting for it).
  if (camera.camera != SceneRenderer::Get().LastFrameCamera()) return;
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
    FeedKeyboard(input);
  }
  ImGui::NewFrame();
  m_BuildDevice = &device;
  if (m_Build) m_Build();
  m_BuildDevice = nullptr;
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
      // The command's clip rectangle, in whole pixels inside the frame; nothing to draw outside.
      const int x0 = std::max(0, int(std::floor(cmd.ClipRect.x))), y0 = std::max(0, int(std::floor(cmd.ClipRect.y)));
      const int x1 = std::min(size.x, int(std::ceil(cmd.ClipRect.z)));
      const int y1 = std::min(size.y, int(std::ceil(cmd.ClipRect.w)));
      if (x1 <= x0 || y1 <= y0) continue;
      device.SetScissor(RectInt(x0, y0, x1 - x0, y1 - y0));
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
  device.SetScissor(std::nullopt);
  device.SetCamera(previous);
  context.RestoreCamera();
}

}  // namespace engine
