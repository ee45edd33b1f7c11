/*
 * Answers the calls of a render device without a GPU: it hands out ids, keeps counts and can log
 * commands. The draw hooks go through RecordDraw, which uses Record to snapshot the common state
 * and then adds material, stencil and property values. Texts and commands last until the next
 * OnBeginFrame, while live textures, totals and id counters carry on across frames.
 */
#include "engine/render/null_render_device.h"

#include <algorithm>

#include "engine/base/format.h"

namespace engine {

// Released here because once the base destructor runs, virtual calls no longer reach the overrides
// of this class.
NullRenderDevice::~NullRenderDevice() { ReleaseRenderTextures(); }

bool NullRenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  rgba.clear();
  width = height = 0;
  return false;
}

// The sizes are widened before multiplying so the product is not computed in int. A 2 x 2 image
// needs at least 16 bytes, and extra bytes are accepted. A refused image gets an empty handle and
// does not count as live.
TextureHandle NullRenderDevice::CreateTexture(int width, int height, std::span<const uint8_t> rgba, TextureFilter) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return {};
  }
  m_Live.push_back(m_NextTexture);
  return TextureHandle{m_NextTexture++};
}

// An id that is not live, such as one already destroyed, erases nothing.
void NullRenderDevice::DestroyTexture(TextureHandle texture) { std::erase(m_Live, texture.id); }

bool NullRenderDevice::SupportsFormat(RenderTextureFormat format) {
  return std::find(m_Unsupported.begin(), m_Unsupported.end(), format) == m_Unsupported.end();
}

std::vector<std::string> NullRenderDevice::DrawLabels() const {
  std::vector<std::string> labels;
  for (const CommandRecord& c : m_Commands) {
    // Relies on the order of CommandKind: SetTarget, Clear and Blit come before Lines, and the
    // draws from Lines on. A new kind must be placed on the right side of it.
    if (c.kind >= CommandKind::Lines) labels.push_back(c.label);
  }
  return labels;
}

void NullRenderDevice::OnBeginFrame(Vector2Int, Color clear) {
  m_Clear = clear;
  m_Texts.clear();
  m_Commands.clear();
  m_CurrentTarget = 0;
}

// The reference lasts only until the next record is added, since the vector may then move its
// elements. Label, camera and scissor are stored in the record, so later state changes do not
// alter it.
NullRenderDevice::CommandRecord& NullRenderDevice::Record(CommandKind kind) {
  CommandRecord& c = m_Commands.emplace_back();
  c.kind = kind;
  c.target = m_CurrentTarget;
  c.label = std::string(DrawLabel());
  c.camera = Camera();
  c.scissor = Scissor();
  return c;
}

void NullRenderDevice::RecordDraw(CommandKind kind, uint32_t count, TextureHandle texture) {
  // Leaves before any string or property set is copied, which keeps unrecorded draws cheap.
  if (!m_RecordCommands) return;
  CommandRecord& c = Record(kind);
  const DrawState& state = CurrentDrawState();
  c.shader = std::string(EffectiveShader(state.material));
  c.material = state.material ? state.material->Name() : std::string();
  c.texture = texture;
  c.count = count;
  c.stencil = state.stencil;
  // Layers are applied from weakest to strongest, later ones overwriting, to match the order in
  // ResolveProperty. With 1 in the globals, 2 in the material and 3 in the block, the record holds
  // 3; without the block it holds 2.
  c.values = Globals();
  if (state.material) {
    for (const auto& e : state.material->Values().Entries()) c.values.Set(e.id, e.value);
  }
  if (state.block) {
    for (const auto& e : state.block->Values().Entries()) c.values.Set(e.id, e.value);
  }
}

void NullRenderDevice::OnDrawLines(std::span<const Vector2> points, bool, Color, float) {
  RecordDraw(CommandKind::Lines, static_cast<uint32_t>(points.size()), {});
}

void NullRenderDevice::OnDrawPolygon(std::span<const Vector2> outline, Color) {
  RecordDraw(CommandKind::Polygon, static_cast<uint32_t>(outline.size()), {});
}

void NullRenderDevice::OnDrawTriangles(std::span<const Vertex>, std::span<const uint32_t> indices,
                                       TextureHandle texture) {
  RecordDraw(CommandKind::Triangles, static_cast<uint32_t>(indices.size()), texture);
}

void NullRenderDevice::OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                                  TextAnchor anchor) {
  // Texts and commands have separate switches, so a text may appear in one list, both or neither.
  // The count below is in UTF-8 bytes, not characters: "é" counts as 2.
  if (m_RecordTexts) m_Texts.push_back({std::string(utf8), worldPos, worldHeight, color, anchor});
  RecordDraw(CommandKind::Text, static_cast<uint32_t>(utf8.size()), {});
}

void NullRenderDevice::OnEndFrame() {
  ++m_FramesEnded;
  // The frame's counts join the total only here, so a frame still in progress is not included.
  m_Total += Stats();
}

// The colour texture takes its id from the same counter as CreateTexture and counts as live until
// OnDestroyTarget. Target ids run separately from 1, because 0 means the frame.
uint32_t NullRenderDevice::OnCreateTarget(Vector2Int, RenderTextureFormat, TextureFilter, TextureHandle& color) {
  m_Live.push_back(m_NextTexture);
  color = TextureHandle{m_NextTexture++};
  return m_NextTarget++;
}

void NullRenderDevice::OnDestroyTarget(uint32_t, TextureHandle color) { std::erase(m_Live, color.id); }

bool NullRenderDevice::OnReadTarget(uint32_t, Vector2Int, std::vector<uint8_t>& rgba) {
  rgba.clear();
  return false;
}

void NullRenderDevice::OnSetRenderTarget(uint32_t target, Vector2Int) {
  // Set before recording, so the record carries the new target. It is tracked even while recording
  // is off, so that commands recorded later in the frame name the right one.
  m_CurrentTarget = target;
  if (m_RecordCommands) Record(CommandKind::SetTarget);
}

void NullRenderDevice::OnClear(ClearFlags flags, Color color, float, uint8_t) {
  if (!m_RecordCommands) return;
  CommandRecord& c = Record(CommandKind::Clear);
  c.clear = flags;
  c.color = color;
}

void NullRenderDevice::OnBlit(uint32_t source, Vector2Int, uint32_t dest, Vector2Int) {
  if (!m_RecordCommands) return;
  CommandRecord& c = Record(CommandKind::Blit);
  c.source = source;
  // Replaces the current target that Record filled in, since a blit names its own destination.
  c.target = dest;
}

// A shader fails only if its name was listed through SetFailingShaders. The message has the form
// file:line: error: reason, using the first line of the fragment part; `error` is untouched on
// success.
bool NullRenderDevice::OnCompileShader(const ShaderSource& source, std::string& error) {
  if (std::find(m_FailingShaders.begin(), m_FailingShaders.end(), source.name) == m_FailingShaders.end()) return true;
  error = Format("{0}:{1}: error: refused by the test device", source.file, source.fragmentFirstLine);
  return false;
}

}  // namespace engine
