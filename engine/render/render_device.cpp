/*
 * Carries out the public side of the device: it checks each draw call, counts it, and passes it to
 * the backend through an On... hook. Target, scissor, camera, draw state and globals are held
 * here, so most setters update the member and then tell the backend. Between BeginFingerprint and
 * EndFingerprint the same calls take another branch, which folds their arguments into m_Print and
 * reaches no drawing hook; EndFingerprint then puts the saved state back. Render textures register
 * with the device, which makes and destroys their targets and cuts the link when either side goes
 * first. Draws need an open frame, while the camera, material and globals may also be set outside
 * one.
 */
#include "engine/render/render_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/log.h"
#include "engine/render/utf8.h"

namespace engine {

namespace {
bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
bool AllFinite(std::span<const Vector2> points) {
  for (Vector2 p : points) {
    if (!Finite(p)) return false;
  }
  return true;
}
}  // namespace

namespace {
// The registry behind FindLive. The constructor adds each device and the destructor removes it, so
// an entry here always points to a device that is not yet fully destroyed.
std::vector<RenderDevice*>& LiveDevices() {
  static auto* s_Live = new std::vector<RenderDevice*>();  // never destroyed: devices may outlive statics
  return *s_Live;
}
}  // namespace

RenderDevice::RenderDevice() { LiveDevices().push_back(this); }

RenderDevice* RenderDevice::FindLive(uint64_t id) {
  for (RenderDevice* d : LiveDevices())
    if (d->m_Id == id) return d;
  return nullptr;
}

// When this body runs the backend's part of the object is already gone, so a virtual call to
// OnDestroyTarget would reach only the empty base version. That is why targets are freed through
// ReleaseRenderTextures from the backend's destructor, and this loop only clears the links of
// textures still listed.
RenderDevice::~RenderDevice() {
  std::erase(LiveDevices(), this);
  // Backends release their textures in their own destructors; whatever is left only forgets us.
  for (RenderTexture* t : m_RenderTextures) {
    t->m_Device = nullptr;
    t->m_Target = 0;
    t->m_Color = {};
  }
}

// Has to run while the backend's overrides still exist. Textures whose target is 0 have nothing to
// free but are unlinked all the same. Emptying the list leaves the base destructor nothing to do.
void RenderDevice::ReleaseRenderTextures() {
  for (RenderTexture* t : m_RenderTextures) {
    if (t->m_Target) OnDestroyTarget(t->m_Target, t->m_Color);
    t->m_Device = nullptr;
    t->m_Target = 0;
    t->m_Color = {};
  }
  m_RenderTextures.clear();
}

// Drops a texture from the device's list. If it is the current target, drawing first goes back to
// the frame, because m_Target would otherwise point at a texture the device no longer tracks.
void RenderDevice::Detach(RenderTexture& texture) {
  if (m_Target == &texture) {
    m_Target = nullptr;
    if (m_InFrame) OnSetRenderTarget(0, m_Viewport);
  }
  std::erase(m_RenderTextures, &texture);
}

// Writes to the texture only after the backend has succeeded, so on a false return its format,
// target and colour are what they were before.
bool RenderDevice::CreateTarget(RenderTexture& texture) {
  const RenderTextureDescriptor& d = texture.m_Descriptor;
  constexpr int kMaxSize = 16384;
  if (d.width <= 0 || d.height <= 0 || d.width > kMaxSize || d.height > kMaxSize) {
    Log::Error("Render texture '{0}' of {1} x {2} not made: the size must be 1 to {3} on each side", texture.m_Name,
               d.width, d.height, kMaxSize);
    return false;
  }
  // Steps down the fallback chain until the device accepts a format. RGBA32 ends the loop without
  // being asked about, so it is the last resort, and the backend may still refuse it in
  // OnCreateTarget.
  RenderTextureFormat format = d.format;
  while (!SupportsFormat(format) && format != RenderTextureFormat::RGBA32) format = FallbackFormat(format);
  if (format != d.format) {
    // A pair of wanted and given format is logged once per device, so making many textures of one
    // unsupported format gives a single warning.
    auto change = std::make_pair(d.format, format);
    if (std::find(m_LoggedFormatChanges.begin(), m_LoggedFormatChanges.end(), change) == m_LoggedFormatChanges.end()) {
      m_LoggedFormatChanges.push_back(change);
      Log::Warning("Format changed: {0} -> {1}", FormatName(d.format), FormatName(format));
    }
  }
  TextureHandle color;
  uint32_t target = OnCreateTarget({d.width, d.height}, format, d.filter, color);
  if (!target) {
    Log::Error("Render texture '{0}' of {1} x {2} in {3} could not be made", texture.m_Name, d.width, d.height,
               FormatName(format));
    return false;
  }
  texture.m_Format = format;
  texture.m_Target = target;
  texture.m_Color = color;
  return true;
}

// Moves drawing back to the frame before the backend frees a target that is in use. The texture's
// own handles are not reset here.
void RenderDevice::DestroyTarget(RenderTexture& texture) {
  if (m_Target == &texture) {
    m_Target = nullptr;
    if (m_InFrame) OnSetRenderTarget(0, m_Viewport);
  }
  OnDestroyTarget(texture.m_Target, texture.m_Color);
}

bool RenderDevice::ReadTarget(RenderTexture& texture, std::vector<uint8_t>& rgba) {
  return OnReadTarget(texture.m_Target, texture.Size(), rgba);
}

// Both refusals come before any state changes, so a bad target leaves the current target and its
// scissor in place.
void RenderDevice::SetRenderTarget(RenderTexture* target) {
  if (target && !target->IsCreated()) {
    Log::Error("Render texture '{0}' is not created: drawing stays on the current target", target->Name());
    return;
  }
  if (target && target->m_Device != this) {
    Log::Error("Render texture '{0}' belongs to another device: drawing stays on the current target", target->Name());
    return;
  }
  // The target itself is not printed here; PrintTarget adds it at the next call that writes
  // pixels. Being set once puts it in m_PrintTargets, so sampling it later in the run does not
  // make the result unknown.
  if (m_Fingerprinting) {
    m_Target = target;
    m_Scissor.reset();
    if (target && std::find(m_PrintTargets.begin(), m_PrintTargets.end(), target) == m_PrintTargets.end())
      m_PrintTargets.push_back(target);
    return;
  }
  // Draws still waiting in the backend belong to the old target and scissor, so they must go out
  // before either member changes. The scissor is dropped because its pixels were measured in the
  // old target, and OnSetScissor is not called for this reset.
  if (m_InFrame) OnBeforeViewChange();
  m_Target = target;
  m_Scissor.reset();
  if (m_InFrame) OnSetRenderTarget(target ? target->m_Target : 0, ViewportSize());
}

void RenderDevice::SetScissor(std::optional<RectInt> pixels) {
  if (pixels == m_Scissor) return;
  if (m_Fingerprinting) {
    m_Scissor = pixels;
    return;
  }
  if (m_InFrame) OnBeforeViewChange();
  m_Scissor = pixels;
  if (m_InFrame) OnSetScissor(m_Scissor);
}

void RenderDevice::Clear(ClearFlags flags, Color color, float depth, uint8_t stencil) {
  if (!CanDraw()) return;
  if (m_Fingerprinting) {
    // The leading number marks the kind of call, here 3 for a clear, 4 for a copy, 9 for lines, so
    // that two different calls with equal argument bytes still print differently.
    PrintValue(uint8_t(3)), PrintValue(flags), PrintValue(color), PrintValue(depth), PrintValue(stencil);
    return PrintTarget(m_Target);
  }
  OnClear(flags, color, depth, stencil);
}

void RenderDevice::Blit(const RenderTexture& source, RenderTexture* dest) {
  if (!CanDraw()) return;
  if (!source.IsCreated() || (dest && !dest->IsCreated()))
    return Skip("Blit from or to a render texture that is not created");
  if (&source == dest) return Skip("Blit of a render texture onto itself");
  if (m_Fingerprinting) {
    PrintValue(uint8_t(4));
    if (std::find(m_PrintTargets.begin(), m_PrintTargets.end(), &source) == m_PrintTargets.end())
      m_PrintUnknown = true;  // a picture drawn elsewhere
    PrintTarget(&source);
    PrintTarget(dest);
    if (dest && std::find(m_PrintTargets.begin(), m_PrintTargets.end(), dest) == m_PrintTargets.end())
      m_PrintTargets.push_back(dest);
    return;
  }
  // With no dest the size is m_Viewport and not ViewportSize(), which would give the size of
  // whatever render texture is the current target.
  OnBlit(source.m_Target, source.Size(), dest ? dest->m_Target : 0, dest ? dest->Size() : m_Viewport);
}

// The material and block are kept as pointers, but the stencil state is copied: a later change to
// the material's stencil has no effect until SetMaterial is called again. An override wins over
// the material's stencil, and with neither the default state is used. An empty block is stored as
// null.
void RenderDevice::SetMaterial(const Material* material, const MaterialPropertyBlock* block,
                               const StencilState* stencilOverride) {
  m_DrawState.material = material;
  m_DrawState.block = block && !block->IsEmpty() ? block : nullptr;
  m_DrawState.stencil = stencilOverride ? *stencilOverride : material ? material->stencil : StencilState{};
  if (m_Fingerprinting) return;  // read by the draws that follow (PrintTarget)
  OnSetDrawState(m_DrawState);
}

void RenderDevice::SetGlobal(int property, const PropertyValue& value) {
  // In a dry run every setting counts, whatever the value was: the run is the same whichever
  // picture was drawn before it.
  if (m_Fingerprinting) {
    m_Globals.Set(property, value);
    PrintValue(uint8_t(7));
    PrintValue(property);
    PrintValue(value.kind), Print(value.v, sizeof(value.v)), PrintValue(value.texture.id);
    return;
  }
  // Setting an equal value returns early, which spares the backend an OnGlobalChanged.
  if (const PropertyValue* old = m_Globals.Find(property); old && *old == value) return;
  OnGlobalChanged();  // before the change: what is batched was meant to see the old value
  m_Globals.Set(property, value);
}

// A failing shader does not stop the loop, so one call reports every broken shader. Messages are
// added to errors without clearing it, and the list of compiled names is rebuilt from nothing.
bool RenderDevice::LoadShaders(const ShaderLibrary& library, std::vector<std::string>& errors) {
  m_Library = &library;
  m_CompiledShaders.clear();
  bool ok = true;
  for (const ShaderSource& s : library.Shaders()) {
    std::string error;
    if (OnCompileShader(s, error)) {
      m_CompiledShaders.push_back(s.name);
    } else {
      errors.push_back(error);
      ok = false;
    }
  }
  return ok;
}

bool RenderDevice::HasShader(std::string_view name) const {
  if (name == Material::kDefaultShader || name == Material::kErrorShader) return true;
  return std::find(m_CompiledShaders.begin(), m_CompiledShaders.end(), name) != m_CompiledShaders.end();
}

// The complaint is made once per material, remembered by address, since this may be asked again
// for each draw.
std::string_view RenderDevice::EffectiveShader(const Material* material) const {
  if (!material) return Material::kDefaultShader;
  if (HasShader(material->ShaderName())) return material->ShaderName();
  if (std::find(m_WarnedMaterials.begin(), m_WarnedMaterials.end(), material) == m_WarnedMaterials.end()) {
    m_WarnedMaterials.push_back(material);
    Log::Error("Material '{0}': shader '{1}' is missing or did not compile; drawn with the error material",
               material->Name(), material->ShaderName());
  }
  return Material::kErrorShader;
}

void RenderDevice::BeginFrame(Vector2Int viewportSize, Color clear) {
  if (m_InFrame) EndFrame();  // a frame left open is closed rather than drawn into twice
  m_Target = nullptr;
  // These resets are not announced through OnSetDrawState or OnSetScissor; OnBeginFrame is the
  // backend's cue that the state is back to default. The camera and the globals are not reset and
  // carry over from the last frame.
  m_DrawState = {};
  m_Label = {};
  m_Viewport = viewportSize;
  m_Scissor.reset();
  m_Stats = {};
  m_InFrame = true;
  ++m_FrameCount;
  OnBeginFrame(viewportSize, clear);
}

// A rejected camera leaves the previous one in force. A valid one reaches the backend at once,
// even between frames.
void RenderDevice::SetCamera(const Camera2D& camera) {
  if (!std::isfinite(camera.position.x) || !std::isfinite(camera.position.y) ||
      !std::isfinite(camera.orthographicSize) || !(camera.orthographicSize > 0)) {
    Log::Error("Camera with position ({0}, {1}) and size {2} ignored: values must be finite and the size positive",
               camera.position.x, camera.position.y, camera.orthographicSize);
    return;
  }
  if (m_Fingerprinting) {
    m_Camera = camera;
    PrintValue(uint8_t(8)), PrintValue(camera.position), PrintValue(camera.orthographicSize);
    return;
  }
  if (m_InFrame) OnBeforeViewChange();
  m_Camera = camera;
  OnSetCamera(camera);
}

// There are two ways to fail. Outside a frame the call is counted as skipped and a warning is
// logged once per device. With a target without area, say 1280 x 0, it returns false with no count
// and no message.
bool RenderDevice::CanDraw() {
  if (!m_InFrame) {
    ++m_Stats.skippedCalls;
    if (!m_WarnedOutsideFrame) {
      m_WarnedOutsideFrame = true;
      Log::Warning("Drawing outside BeginFrame/EndFrame is skipped");
    }
    return false;
  }
  Vector2Int size = ViewportSize();
  return size.x > 0 && size.y > 0;
}

void RenderDevice::Skip(std::string_view what) {
  ++m_Stats.skippedCalls;
  Log::Error("{0}: skipped", what);
}

void RenderDevice::DrawLines(std::span<const Vector2> points, bool closed, Color color, float width) {
  if (!CanDraw() || points.size() < 2) return;
  if (!AllFinite(points) || !std::isfinite(width)) return Skip("Line with a point or width that is not a number");
  // The one-pixel width is worked out from the current target and camera, so the same call can
  // give another world width on a render texture of a different size. The resolved width is what
  // gets printed and drawn.
  if (width <= 0) width = m_Camera.WorldUnitsPerPixel(ViewportSize());
  ++m_Stats.lineCalls;
  // A closed line has one more segment, from the last point back to the first: 4 points make 4
  // segments closed and 3 open.
  m_Stats.lineSegments += static_cast<uint32_t>(closed ? points.size() : points.size() - 1);
  if (m_Fingerprinting) {
    PrintTarget(m_Target);
    PrintValue(uint8_t(9)), PrintValue(closed), PrintValue(color), PrintValue(width);
    return Print(points.data(), points.size_bytes());
  }
  OnDrawLines(points, closed, color, width);
}

void RenderDevice::DrawPolygon(std::span<const Vector2> outline, Color color) {
  if (!CanDraw()) return;
  if (outline.size() < 3) return Skip("Polygon with fewer than 3 points");
  if (!AllFinite(outline)) return Skip("Polygon with a point that is not a number");
  ++m_Stats.polygonCalls;
  m_Stats.polygonPoints += static_cast<uint32_t>(outline.size());
  if (m_Fingerprinting) {
    PrintTarget(m_Target);
    PrintValue(uint8_t(10)), PrintValue(color);
    return Print(outline.data(), outline.size_bytes());
  }
  OnDrawPolygon(outline, color);
}

void RenderDevice::DrawPolygon(std::span<const Vector2> outline, std::span<const uint32_t> triangles, Color color) {
  if (!CanDraw()) return;
  if (outline.size() < 3) return Skip("Polygon with fewer than 3 points");
  if (!AllFinite(outline)) return Skip("Polygon with a point that is not a number");
  if (triangles.size() % 3 != 0) return Skip("Polygon triangles with an index count that is not a multiple of 3");
  // With 4 outline points, the indices 0 1 2 0 2 3 pass and an index of 4 is refused. All are
  // checked before anything is counted, so a refused call raises only skippedCalls.
  for (uint32_t i : triangles) {
    if (i >= outline.size()) return Skip("Polygon triangles with an index past the last point");
  }
  ++m_Stats.polygonCalls;
  m_Stats.polygonPoints += static_cast<uint32_t>(outline.size());
  if (m_Fingerprinting) {
    PrintTarget(m_Target);
    PrintValue(uint8_t(11)), PrintValue(color);
    Print(outline.data(), outline.size_bytes());
    return Print(triangles.data(), triangles.size_bytes());
  }
  OnDrawPolygonTriangles(outline, triangles, color);
}

void RenderDevice::DrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                                 TextureHandle texture) {
  if (!CanDraw() || indices.empty()) return;
  if (indices.size() % 3 != 0) return Skip("Triangles with an index count that is not a multiple of 3");
  for (uint32_t i : indices) {
    if (i >= vertices.size()) return Skip("Triangles with an index past the last vertex");
  }
  ++m_Stats.triangleCalls;
  m_Stats.triangles += static_cast<uint32_t>(indices.size() / 3);
  if (m_Fingerprinting) {
    PrintTarget(m_Target);
    PrintValue(uint8_t(12));
    PrintTexture(texture, true);
    Print(vertices.data(), vertices.size_bytes());
    return Print(indices.data(), indices.size_bytes());
  }
  OnDrawTriangles(vertices, indices, texture);
}

void RenderDevice::DrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                            TextAnchor anchor) {
  if (!CanDraw() || utf8.empty()) return;
  if (!Finite(worldPos) || !std::isfinite(worldHeight)) return Skip("Text at a position or size that is not a number");
  if (worldHeight <= 0) return;
  ++m_Stats.textCalls;
  // NextCodepoint moves i forward, which is why the loop has no step of its own. Line breaks are
  // not counted: "ab\nc" adds 3 glyphs.
  for (size_t i = 0; i < utf8.size();) {
    if (NextCodepoint(utf8, i) != U'\n') ++m_Stats.glyphs;
  }
  if (m_Fingerprinting) {
    PrintTarget(m_Target);
    PrintValue(uint8_t(13)), PrintValue(worldPos), PrintValue(worldHeight), PrintValue(color), PrintValue(anchor);
    // Glyphs are sized by the pixels the text covers.
    PrintValue(ViewportSize()), PrintValue(m_Camera.orthographicSize);
    return Print(utf8.data(), utf8.size());
  }
  OnDrawText(utf8, worldPos, worldHeight, color, anchor);
}

void RenderDevice::EndFrame() {
  if (!m_InFrame) return;
  // Must come first: it restores the real m_Target, which the next test then reads. The
  // fingerprint of a run cut short this way is thrown away.
  if (m_Fingerprinting) EndFingerprint();
  if (m_Target) {
    m_Target = nullptr;
    OnSetRenderTarget(0, m_Viewport);
  }
  // m_InFrame is still true while the hook runs, and the frame itself is the target again by then.
  OnEndFrame();
  m_InFrame = false;
}

// ---- Fingerprints -------------------------------------------------------------------------------

void RenderDevice::Print(const void* data, size_t size) {
  // 64-bit FNV-1a over 8-byte words (the tail byte by byte): plenty against accidental equality
  // between two pictures' runs, and fast over vertex arrays.
  constexpr uint64_t kPrime = 0x100000001b3ull;
  const auto* bytes = static_cast<const uint8_t*>(data);
  uint64_t h = m_Print;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    // Copying with memcpy lets the data start at any address, as text often does, without a
    // misaligned read.
    std::memcpy(&word, bytes + i, 8);
    h = (h ^ word) * kPrime;
    // Multiplying carries changes only towards the higher bits; the shift brings them back down so
    // that they affect the low bits too.
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ bytes[i]) * kPrime;
  // The length closes each block, so "ab" then "c" differs from "a" then "bc". A block of 20 bytes
  // goes in as two words, four single bytes and then the number 20.
  h = (h ^ size) * kPrime;
  m_Print = h;
}

// Where and how the pixels of the call being printed go: the target (or this texture of a copy),
// the view, the scissor and the draw state with its material's and block's values. Taken at each
// call that writes pixels, so state set and never drawn with (a pass putting the camera back
// after a picture) changes nothing.
void RenderDevice::PrintTarget(const RenderTexture* target) {
  // The address tells targets apart, and the handle, size and format printed after it catch a
  // texture that was made again at the same address.
  PrintValue(reinterpret_cast<uintptr_t>(target));
  if (target)
    PrintValue(target->m_Target), PrintValue(target->Size()), PrintValue(target->Format());
  else
    PrintValue(m_Viewport);
  PrintValue(m_Camera.position), PrintValue(m_Camera.orthographicSize);
  // With no scissor the rectangle prints as zeros, and the flag in front tells that apart from a
  // real, empty rectangle at 0, 0. Fields are printed one by one because PrintValue reads raw
  // bytes, and any padding in a whole struct could differ between equal values.
  const RectInt r = m_Scissor.value_or(RectInt{});
  PrintValue(m_Scissor.has_value()), PrintValue(r.x), PrintValue(r.y), PrintValue(r.width), PrintValue(r.height);
  const Material* material = m_DrawState.material;
  PrintValue(reinterpret_cast<uintptr_t>(material));
  if (material) {
    Print(material->ShaderName().data(), material->ShaderName().size());
    for (const std::string& k : material->Keywords()) Print(k.data(), k.size() + 1);
    PrintValue(material->renderQueue);
    PrintProperties(material->Values(), true);
  }
  // Separates the material's values from the block's, so a property moved from one to the other
  // changes the fingerprint.
  PrintValue(uint8_t(6));
  if (m_DrawState.block) PrintProperties(m_DrawState.block->Values(), true);
  const StencilState& st = m_DrawState.stencil;
  PrintValue(st.enabled), PrintValue(st.reference), PrintValue(st.readMask), PrintValue(st.writeMask);
  PrintValue(st.compare), PrintValue(st.pass), PrintValue(st.fail), PrintValue(st.depthFail);
  PrintValue(st.colorWrite);
}

void RenderDevice::PrintTexture(TextureHandle texture, bool checkTextures) {
  PrintValue(texture.id);
  if (!checkTextures) return;
  if (const RenderTexture* t = RenderTextureOf(texture))
    if (std::find(m_PrintTargets.begin(), m_PrintTargets.end(), t) == m_PrintTargets.end()) m_PrintUnknown = true;
}

const RenderTexture* RenderDevice::RenderTextureOf(TextureHandle texture) const {
  // Listed textures may have no target, and their colour is then a null handle. Without this test
  // an untextured draw could match one of them and make the run unknown.
  if (!texture) return nullptr;
  for (const RenderTexture* t : m_RenderTextures)
    if (t->m_Color == texture) return t;
  return nullptr;
}

void RenderDevice::PrintProperties(const PropertySet& values, bool checkTextures) {
  for (const PropertySet::Entry& e : values.Entries()) {
    const bool texture = e.value.kind == PropertyKind::Texture;
    // Without the check (the globals as the run begins), a global naming a render texture is left
    // out: passes set them to the picture they drew last, which says nothing of this one.
    if (texture && !checkTextures && RenderTextureOf(e.value.texture)) continue;
    PrintValue(e.id), PrintValue(e.value.kind), Print(e.value.v, sizeof(e.value.v));
    if (texture) PrintTexture(e.value.texture, checkTextures);
  }
}

// Starting a run inside another ends the first one, putting its state back before the new copy is
// taken, and drops its result.
void RenderDevice::BeginFingerprint() {
  if (m_Fingerprinting) EndFingerprint();
  m_Saved.camera = m_Camera;
  m_Saved.scissor = m_Scissor;
  m_Saved.target = m_Target;
  m_Saved.drawState = m_DrawState;
  m_Saved.globals = m_Globals;
  m_Saved.label = m_Label;
  m_Saved.stats = m_Stats;
  m_Fingerprinting = true;
  m_PrintUnknown = false;
  m_PrintTargets.clear();
  // The starting value of 64-bit FNV-1a. It has to be set before the first PrintValue. The texture
  // revision and globals go in next, so a run with no calls still depends on them.
  m_Print = 0xcbf29ce484222325ull;
  PrintValue(m_TextureRevision);
  PrintProperties(m_Globals, false);
}

// The backend is told nothing about the restored state because it never saw the run's changes.
// Counts go back too, so draws and skips made during the run do not show in Stats.
uint64_t RenderDevice::EndFingerprint() {
  if (!m_Fingerprinting) return 0;
  m_Fingerprinting = false;
  m_Camera = m_Saved.camera;
  m_Scissor = m_Saved.scissor;
  m_Target = m_Saved.target;
  m_DrawState = m_Saved.drawState;
  m_Globals = m_Saved.globals;
  m_Label = m_Saved.label;
  m_Stats = m_Saved.stats;
  m_PrintTargets.clear();
  if (m_PrintUnknown) return 0;
  // 0 is kept for "no run" and "unknown", so a hash that happens to be 0 is returned as 1.
  return m_Print == 0 ? 1 : m_Print;
}

}  // namespace engine
