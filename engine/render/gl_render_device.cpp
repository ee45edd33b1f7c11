/*
 * Draws 2D shapes, sprites and text with OpenGL by gathering triangles into one batch and sending
 * it as a single draw call when something the batch depends on changes. Draw methods append to
 * m_Batch, and Flush sends it under the program, texture and state recorded for it, so a flush has
 * to come before those change. Frame clears, stencil buffers and keyword variants of shaders are
 * put off until a draw needs them. Target 0 is the frame, which is either the window itself or an
 * offscreen buffer that OnEndFrame copies to the window.
 */
#include "engine/render/gl_render_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/log.h"
#include "engine/render/driver_allocations.h"
#include "engine/render/text_layout.h"

namespace engine {

namespace {

// A batch this large is sent at once: it bounds the GPU buffer and the CPU copy.
constexpr size_t kMaxBatchVertices = 1 << 16;
// Unit 0 is kept for the batch's own texture, which leaves units 1 to 7 for a material's other
// samplers.
constexpr int kMaxTextureUnits = 8;

// The three locations must match the attribute pointers set in Init.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_projection;
out vec4 v_color;
out vec2 v_uv;
void main() {
  v_color = a_color;
  v_uv = a_uv;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// Plain colour draws sample a white texel, so one program serves shapes, sprites and text.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv) * v_color;
}
)";

// What an object whose material cannot be drawn looks like: loud, so it is noticed.
constexpr const char* kErrorFragmentShader = R"(#version 330 core
in vec4 v_color;
in vec2 v_uv;
out vec4 o_color;
void main() {
  o_color = vec4(1.0, 0.0, 1.0, 1.0);
}
)";

// What the driver said about a shader or program that failed.
std::string InfoLog(GLuint object, bool program) {
  // A longer log is cut at 2047 characters; the zero fill leaves an empty string when the driver
  // writes nothing.
  char log[2048] = {};
  (program ? glGetProgramInfoLog : glGetShaderInfoLog)(object, sizeof log, nullptr, log);
  return log;
}

// Returns 0 on failure, with the driver's text in `log` and the shader already deleted. On success
// the caller owns the shader.
GLuint CompileStage(GLenum kind, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  {
    DriverAllocations quiet;
    glCompileShader(shader);
  }
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    log = InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Acts on the texture currently bound. The filter has to be set because these textures have no
// mipmaps: with GL's default minifying filter they would be incomplete and sample as black.
// Clamping keeps linear filtering from blending in the opposite edge.
void SetFilter(TextureFilter filter) {
  GLint f = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

struct GlFormat {
  GLint internal;
  GLenum format, type;
};

// RGBA32 and any value not listed end as 8-bit RGBA. The format and type matter even for a texture
// made without pixels, since GL checks them against the internal format.
GlFormat GlFormatOf(RenderTextureFormat f) {
  switch (f) {
    case RenderTextureFormat::RGB565: return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case RenderTextureFormat::ARGB4444: return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case RenderTextureFormat::RGBA16F: return {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
    case RenderTextureFormat::RGB10A2: return {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV};
    case RenderTextureFormat::R8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case RenderTextureFormat::RGBA32: break;
  }
  return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

GLenum GlCompare(CompareFunction c) {
  switch (c) {
    case CompareFunction::Never: return GL_NEVER;
    case CompareFunction::Less: return GL_LESS;
    case CompareFunction::Equal: return GL_EQUAL;
    case CompareFunction::LessEqual: return GL_LEQUAL;
    case CompareFunction::Greater: return GL_GREATER;
    case CompareFunction::NotEqual: return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual: return GL_GEQUAL;
    case CompareFunction::Always: break;
  }
  return GL_ALWAYS;
}

// Keep and any value not listed leave the stencil untouched. In 8 bits the saturating increment
// stays at 255, while the wrapping one goes from 255 to 0.
GLenum GlOp(StencilOp o) {
  switch (o) {
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    case StencilOp::IncrementSaturate: return GL_INCR;
    case StencilOp::DecrementSaturate: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::IncrementWrap: return GL_INCR_WRAP;
    case StencilOp::DecrementWrap: return GL_DECR_WRAP;
    case StencilOp::Keep: break;
  }
  return GL_KEEP;
}

}  // namespace

// When Init fails halfway the destructor still runs, so it has to cope with names that are still
// 0.
std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(std::string& error) {
  std::unique_ptr<GlRenderDevice> device(new GlRenderDevice());
  if (!device->Init(error)) return nullptr;
  return device;
}

// Builds both stages and links them. The prefixes "vertex:", "fragment:" and "link:" in `error`
// are part of the contract: OnCompileShader and ProgramFor read them to tell which stage failed
// and cut them off by length. `out` is touched only on success, and its shader and keywords are
// left to the caller.
bool GlRenderDevice::Link(const std::string& vertex, const std::string& fragment, Program& out, std::string& error) {
  std::string log;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, vertex, log);
  if (!vs) {
    error = "vertex:" + log;
    return false;
  }
  GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragment, log);
  if (!fs) {
    glDeleteShader(vs);
    error = "fragment:" + log;
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // These take effect only at the next link, so they stand before it. They give a shader without
  // layout locations the same slots as the vertex array.
  glBindAttribLocation(program, 0, "a_position");
  glBindAttribLocation(program, 1, "a_color");
  glBindAttribLocation(program, 2, "a_uv");
  {
    DriverAllocations quiet;
    glLinkProgram(program);
  }
  // The program keeps the attached stages alive; GL frees them when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    error = "link:" + InfoLog(program, true);
    glDeleteProgram(program);
    return false;
  }
  out.name = program;
  out.projection = glGetUniformLocation(program, "u_projection");
  out.uniforms.clear();
  GLint count = 0;
  glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  int nextUnit = 1;
  for (GLint i = 0; i < count; ++i) {
    char name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, static_cast<GLuint>(i), sizeof name, nullptr, &size, &type, name);
    std::string_view n(name);
    // The projection is left out of the list because UploadProjection sets it for each batch, not
    // from a material property.
    if (n == "u_projection") continue;
    GLint location = glGetUniformLocation(program, name);
    // Uniforms inside a uniform block have no location and can't be set one at a time.
    if (location < 0) continue;
    // Either name stands for the batch's texture, which ApplyState puts on unit 0, so it takes
    // none of the numbered units.
    if (type == GL_SAMPLER_2D && (n == "u_texture" || n == "_MainTex")) {
      out.mainTexture = location;
      continue;
    }
    int unit = -1;
    if (type == GL_SAMPLER_2D) {
      // Samplers get units in the order GL lists them. One past the last unit is not recorded, so
      // ApplyState does not set it.
      if (nextUnit >= kMaxTextureUnits) continue;
      unit = nextUnit++;
    }
    out.uniforms.push_back({ShaderProperty::ToID(n), type, location, unit});
  }
  return true;
}

bool GlRenderDevice::Init(std::string& error) {
  int version = epoxy_gl_version();
  // Epoxy gives the version as ten times the major number plus the minor: 4.6 is 46, and 33 is the
  // lowest accepted. An ES context is refused whatever its number.
  if (!epoxy_is_desktop_gl() || version < 33) {
    error = Format("OpenGL 3.3 core is needed; the context offers {0}{1}.{2}", epoxy_is_desktop_gl() ? "" : "ES ",
                   version / 10, version % 10);
    return false;
  }
  // m_BatchProgram points into this list, and within this capacity adding a program does not move
  // the others.
  m_Programs.reserve(32);
  // The order fixes the indices other methods rely on: the default shader is program 0 and the
  // error shader program 1.
  for (const char* name : {Material::kDefaultShader, Material::kErrorShader}) {
    Program p;
    p.shader = name;
    const bool isError = std::string_view(name) == Material::kErrorShader;
    std::string why;
    if (!Link(kVertexShader, isError ? kErrorFragmentShader : kFragmentShader, p, why)) {
      error = Format("The built-in '{0}' shader does not build: {1}", name, why);
      return false;
    }
    m_Programs.push_back(std::move(p));
  }

  glGenVertexArrays(1, &m_Vao);
  glBindVertexArray(m_Vao);
  glGenBuffers(1, &m_Vbo);
  glGenBuffers(1, &m_Ebo);
  // An attribute pointer captures the array buffer bound at the moment it is set, so the buffer is
  // bound before the calls below. The vertex array remembers the pointers, and binding it again in
  // OnBeginFrame brings them all back.
  glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ebo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, uv)));

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &m_WhiteTexture);
  glBindTexture(GL_TEXTURE_2D, m_WhiteTexture);
  SetFilter(TextureFilter::Point);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Straight alpha in; the target keeps a sensible alpha for screenshots.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Rows are packed without padding. With GL's default alignment of 4, a one-byte-per-texel row 5
  // wide would be read as 8 bytes and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  m_Batch.vertices.reserve(16384);
  m_Batch.indices.reserve(24576);
  m_BatchTexture = m_WhiteTexture;
  m_BatchProgram = &m_Programs[0];
  // Indexed by the format's enum value, which must stay below 8. -1 means not tried yet;
  // SupportsFormat turns it into 0 or 1.
  m_FormatSupport.assign(8, -1);

  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = Format("OpenGL reported error 0x{0:x} while setting up", e);
    return false;
  }
  // The window is drawn into directly when it has a stencil for masks; otherwise the frame is
  // drawn offscreen, where a stencil can be attached, and copied over.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Stays 0 when the query below fails, so such a window counts as having no stencil.
  GLint stencilBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencilBits);
  GLboolean doubleBuffered = GL_TRUE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  while (glGetError() != GL_NO_ERROR) {}  // a window without a stencil may say so by an error
  // Eight bits match the GL_DEPTH24_STENCIL8 buffers attached offscreen, so masks have the same
  // range on both paths.
  m_WindowHasStencil = stencilBits >= 8;
  m_Direct = m_WindowHasStencil;
  m_DoubleBuffered = doubleBuffered == GL_TRUE;
  // Without timer queries the frames simply go unmeasured.
  m_FrameTimer.Init();
  return true;
}

// The GL context must still be current here, and until the members are gone too: the frame timer
// deletes its queries after this body has run.
GlRenderDevice::~GlRenderDevice() {
  ReleaseRenderTextures();
  for (const AtlasEntry& a : m_AtlasTextures) glDeleteTextures(1, &a.texture);
  // A slot of 0 was freed earlier by DestroyTexture or OnDestroyTarget.
  for (uint32_t t : m_Textures) {
    if (t) glDeleteTextures(1, &t);
  }
  for (const Program& p : m_Programs) glDeleteProgram(p.name);
  if (!m_FragmentQueries.empty())
    glDeleteQueries(static_cast<GLsizei>(m_FragmentQueries.size()), m_FragmentQueries.data());
  if (m_WhiteTexture) glDeleteTextures(1, &m_WhiteTexture);
  if (m_ColorBuffer) glDeleteRenderbuffers(1, &m_ColorBuffer);
  if (m_FrameDepthStencil.buffer) glDeleteRenderbuffers(1, &m_FrameDepthStencil.buffer);
  if (m_Fbo) glDeleteFramebuffers(1, &m_Fbo);
  if (m_Ebo) glDeleteBuffers(1, &m_Ebo);
  if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
  if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
}

// Builds the variant without keywords; ProgramFor builds the others when a material first asks.
// The old programs are deleted before the new one is built, so after a failed reload no program
// has this name and FindProgram returns null for it.
bool GlRenderDevice::OnCompileShader(const ShaderSource& source, std::string& error) {
  // Loading again replaces every variant of the shader.
  for (size_t i = m_Programs.size(); i-- > 2;) {
    if (m_Programs[i].shader == source.name) {
      glDeleteProgram(m_Programs[i].name);
      m_Programs.erase(m_Programs.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // The program this pointed at may have been deleted or shifted by the erase. Program 0 is
  // neither, since the loop stops above index 1.
  m_BatchProgram = &m_Programs[0];
  if (source.name == Material::kDefaultShader || source.name == Material::kErrorShader) {
    error = Format("{0}: '{1}' is the name of a built-in shader", source.file, source.name);
    return false;
  }
  Program p;
  p.shader = source.name;
  std::string why;
  if (!Link(source.Stage(false, {}), source.Stage(true, {}), p, why)) {
    // The prefix is cut off before the log is mapped: 9 characters for "fragment:", 7 for
    // "vertex:". A link error belongs to neither stage, so it is reported without mapping.
    const bool fragment = why.starts_with("fragment:");
    if (why.starts_with("link:"))
      error = Format("{0}: the stages do not link: {1}", source.file, why.substr(5));
    else
      error = MapCompilerLog(why.substr(fragment ? 9 : 7), source, fragment, 0);
    return false;
  }
  m_Programs.push_back(std::move(p));
  return true;
}

// Keywords must match as one joined string, so the same words in another order are another
// variant.
const GlRenderDevice::Program* GlRenderDevice::FindProgram(std::string_view shader, std::string_view keywords) const {
  for (const Program& p : m_Programs) {
    if (p.shader == shader && p.keywords == keywords) return &p;
  }
  return nullptr;
}

// Never returns null: whatever can't be found or built gives program 1, the error shader. May
// compile, and may then move the program list, so a pointer kept from an earlier call is not valid
// afterwards.
const GlRenderDevice::Program* GlRenderDevice::ProgramFor(const Material* material) {
  std::string_view shader = EffectiveShader(material);
  if (!material || shader == Material::kDefaultShader || shader == Material::kErrorShader ||
      material->Keywords().empty()) {
    // Built-in shaders ignore keywords, and a shader used without any is found by name alone.
    if (const Program* p = FindProgram(shader, {})) return p;
    return &m_Programs[1];
  }
  // A keyword variant: found by comparing the joined keywords without building the string.
  for (const Program& p : m_Programs) {
    if (p.shader != shader) continue;
    // For a stored "A B" and the keywords A and B: A matches with a space after it, "A " is
    // removed, B matches and nothing is left. A stored "AB" fails at once, since the character
    // after A is not a space, and "A B C" fails because C is left over.
    std::string_view rest = p.keywords;
    bool same = true;
    for (const std::string& k : material->Keywords()) {
      if (!rest.starts_with(k) || (rest.size() > k.size() && rest[k.size()] != ' ')) {
        same = false;
        break;
      }
      // The last keyword has no space after it; the minimum keeps the removal inside the string.
      rest.remove_prefix(std::min(rest.size(), k.size() + 1));
    }
    if (same && rest.empty()) return &p;
  }
  std::string keywords;
  for (const std::string& k : material->Keywords()) keywords += (keywords.empty() ? "" : " ") + k;
  // Remembered so a variant that fails is compiled and logged once, not again at each draw that
  // uses it.
  const std::string failedKey = std::string(shader) + "|" + keywords;
  if (std::find(m_FailedVariants.begin(), m_FailedVariants.end(), failedKey) != m_FailedVariants.end())
    return &m_Programs[1];
  const ShaderSource* source = Library() ? Library()->Find(shader) : nullptr;
  Program p;
  p.shader = std::string(shader);
  p.keywords = keywords;
  std::string why;
  const Program* batch = m_BatchProgram;
  // Taken as an index before push_back, which may reallocate and leave the pointer dangling.
  const size_t batchIndex = static_cast<size_t>(batch - m_Programs.data());
  if (!source || !Link(source->Stage(false, material->Keywords()), source->Stage(true, material->Keywords()), p, why)) {
    m_FailedVariants.push_back(failedKey);
    const bool fragment = why.starts_with("fragment:");
    Log::Error("Material '{0}': shader '{1}' with keywords '{2}' does not build, drawn with the error material: {3}",
               material->Name(), shader, keywords,
               source && !why.starts_with("link:")
                   ? MapCompilerLog(why.substr(fragment ? 9 : 7), *source, fragment, material->Keywords().size())
                   : why);
    return &m_Programs[1];
  }
  m_Programs.push_back(std::move(p));
  m_BatchProgram = &m_Programs[batchIndex];  // the list may have moved
  return &m_Programs.back();
}

void GlRenderDevice::ResizeTarget(Vector2Int size) {
  if (size == m_TargetSize && (m_Fbo || m_Direct)) return;
  m_TargetSize = size;
  // The old picture is gone with its size, so outside a frame ReadPixels fails until the next
  // frame ends.
  m_HasFrame = false;
  if (m_Direct) return;  // the window's own buffers follow the window
  if (!m_Fbo) glGenFramebuffers(1, &m_Fbo);
  if (!m_ColorBuffer) glGenRenderbuffers(1, &m_ColorBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
  if (m_FrameDepthStencil.buffer) {
    // Kept at the frame's size: a frame that drew masks before will draw them again.
    glBindRenderbuffer(GL_RENDERBUFFER, m_FrameDepthStencil.buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
  }
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("The {0} x {1} frame buffer is not usable", size.x, size.y);
  }
}

// A target id is its slot plus one: target 3 is m_Targets[2]. 0 and ids past the end mean the
// frame, which is GL's framebuffer 0 when drawing straight to the window.
uint32_t GlRenderDevice::FramebufferOf(uint32_t target) const {
  if (target == 0 || target > m_Targets.size()) return m_Direct ? 0 : m_Fbo;
  return m_Targets[target - 1].fbo;
}

// Follows the same id rule as FramebufferOf. The reference may point into m_Targets, so it must
// not be kept while targets are added.
GlRenderDevice::DepthStencil& GlRenderDevice::DepthStencilOf(uint32_t target) {
  if (target == 0 || target > m_Targets.size()) return m_FrameDepthStencil;
  return m_Targets[target - 1].depthStencil;
}

// Gives the current target a cleared stencil just before its first masked draw, so a target
// without masks needs neither the memory nor the clear. The target's framebuffer must be bound,
// since the new buffer is attached to whatever is bound.
void GlRenderDevice::PrepareStencil() {
  DepthStencil& ds = DepthStencilOf(m_CurrentTarget);
  // The window brings its own stencil, so it needs only the clear.
  const bool window = m_CurrentTarget == 0 && m_Direct;
  if (!window && !ds.buffer) {
    const Vector2Int size = ViewportSize();
    glGenRenderbuffers(1, &ds.buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, ds.buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, ds.buffer);
    // New storage has undefined contents, so it is cleared even if nobody asked for a clear.
    ds.clearPending = true;
  }
  if (!ds.clearPending) return;
  ds.clearPending = false;
  // glClear obeys the write masks, so bits masked off by an earlier draw would keep their old
  // values. ApplyState sets the stencil mask for its batch after this returns.
  glStencilMask(0xFF);
  glDepthMask(GL_TRUE);
  glClearStencil(ds.stencil);
  glClearDepth(ds.depth);
  if (m_CountFragments)
    m_Fragments.cleared += static_cast<uint64_t>(ViewportSize().x) * static_cast<uint64_t>(ViewportSize().y);
  DriverAllocations quiet;
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// Carries out the frame clear that OnBeginFrame or OnClear put off. It must run before the frame
// is drawn on or read, or the clear would come too late and wipe the picture. The framebuffer
// binding is put back afterwards; the colour mask is not, as ApplyState sets it for each draw.
void GlRenderDevice::ResolveFrameClear() {
  if (!m_FrameColorClear.pending) return;
  m_FrameColorClear.pending = false;
  // A blit or a read-back can need the frame cleared while a render texture is the current target.
  const bool elsewhere = m_CurrentTarget != 0;
  if (elsewhere) glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(0));
  // The whole frame, whatever scissor the draws that follow have.
  if (Scissor() && !elsewhere) glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  const Color c = m_FrameColorClear.color;
  glClearColor(c.r, c.g, c.b, c.a);
  if (m_CountFragments)
    m_Fragments.cleared += static_cast<uint64_t>(FrameSize().x) * static_cast<uint64_t>(FrameSize().y);
  {
    DriverAllocations quiet;
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (Scissor() && !elsewhere) glEnable(GL_SCISSOR_TEST);
  if (elsewhere) glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(m_CurrentTarget));
}

// Asking for the result waits until the GPU has it, so this stalls and is called only while
// fragments are counted. The query objects are kept for the next frame; only the count of used
// ones starts over.
void GlRenderDevice::ReadFragmentQueries() {
  for (size_t i = 0; i < m_QueriesUsed; ++i) {
    GLuint samples = 0;
    glGetQueryObjectuiv(m_FragmentQueries[i], GL_QUERY_RESULT, &samples);
    m_Fragments.drawn += samples;
  }
  m_QueriesUsed = 0;
}

void GlRenderDevice::OnBeginFrame(Vector2Int viewportSize, Color clear) {
  m_Batch.Clear();
  m_CurrentTarget = 0;
  m_BatchProgram = &m_Programs[0];
  m_BatchState = {};
  // A frame without area gets no further. OnEndFrame makes the same test, so the frame timer's two
  // calls stay paired.
  if (viewportSize.x <= 0 || viewportSize.y <= 0) return;
  m_FrameTimer.BeginFrame();
  ResizeTarget(viewportSize);
  m_Presented = false;
  m_Fragments = {};
  m_QueriesUsed = 0;
  glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(0));
  glViewport(0, 0, viewportSize.x, viewportSize.y);
  // These may still be as the last frame's final draw left them.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Only noted here: PrepareStencil clears to these values if a mask is drawn.
  m_FrameDepthStencil.clearPending = true;
  m_FrameDepthStencil.stencil = 0;
  m_FrameDepthStencil.depth = 1.0f;
  // The frame's colour is cleared when something first reads or draws it: a camera that clears
  // the frame before drawing replaces this clear instead of painting the screen a second time.
  m_FrameColorClear = {true, clear};
  glBindVertexArray(m_Vao);
  m_BatchTexture = m_WhiteTexture;
}

void GlRenderDevice::UploadProjection(const Program& program) {
  auto m = Camera().Projection(ViewportSize());
  // Render textures are drawn upside down so their first row is the picture's top, as images are.
  if (m_CurrentTarget != 0) {
    // The matrix is column-major: m[5] scales y and m[13] shifts it, so negating both mirrors the
    // result. With 0.5 and 0.25, y = 1 lands at 0.75 before and at -0.75 after.
    m[5] = -m[5];
    m[13] = -m[13];
  }
  glUniformMatrix4fv(program.projection, 1, GL_FALSE, m.data());
}

// The projection is uploaded when the batch is sent, so one batch can hold the draws of one camera
// only.
void GlRenderDevice::OnSetCamera(const Camera2D&) {
  if (InFrame()) Flush();
}

// The batch stays open while program, material, block and stencil are the same. Material and block
// are compared by address, so two materials with equal contents still make two batches.
void GlRenderDevice::OnSetDrawState(const DrawState& state) {
  // This may compile a variant and move the program list, but it repairs m_BatchProgram, so the
  // comparison and the Flush below use a valid pointer.
  const Program* program = ProgramFor(state.material);
  if (program == m_BatchProgram && state.material == m_BatchState.material && state.block == m_BatchState.block &&
      state.stencil == m_BatchState.stencil)
    return;
  Flush();
  m_BatchProgram = program;
  m_BatchState = state;
}

// Must be called before vertices are appended: a batch has one texture, and a switch sends what is
// waiting with the old one.
void GlRenderDevice::UseTexture(uint32_t texture) {
  if (texture == m_BatchTexture) return;
  Flush();
  m_BatchTexture = texture;
}

// A null handle, an id out of range or a destroyed texture gives the white texel, so the draw
// shows its plain vertex colours instead of failing.
uint32_t GlRenderDevice::TextureName(TextureHandle handle) const {
  if (handle && handle.id <= m_Textures.size() && m_Textures[handle.id - 1]) return m_Textures[handle.id - 1];
  return m_WhiteTexture;
}

// Sets the program, uniforms, stencil and colour mask for the batch about to be drawn. The batch's
// texture is left to Flush, which binds it afterwards, because the samplers here switch texture
// units.
void GlRenderDevice::ApplyState() {
  const Program& p = *m_BatchProgram;
  glUseProgram(p.name);
  UploadProjection(p);
  if (p.mainTexture >= 0) glUniform1i(p.mainTexture, 0);
  const Material* material = m_BatchState.material;
  const MaterialPropertyBlock* block = m_BatchState.block;
  for (const Uniform& u : p.uniforms) {
    // A property found nowhere comes back null. Floats and integers then read as 0, unlike the
    // vectors.
    const PropertyValue* v = ResolveProperty(u.property, block, material, Globals());
    switch (u.type) {
      case GL_FLOAT: glUniform1f(u.location, v ? v->v[0] : 0.0f); break;
      case GL_FLOAT_VEC2: glUniform2f(u.location, v ? v->v[0] : 1.0f, v ? v->v[1] : 1.0f); break;
      case GL_FLOAT_VEC3: glUniform3f(u.location, v ? v->v[0] : 1.0f, v ? v->v[1] : 1.0f, v ? v->v[2] : 1.0f); break;
      // Unset vectors and colours read as white: a tint nobody set leaves the picture as it is.
      case GL_FLOAT_VEC4:
        if (v)
          glUniform4f(u.location, v->v[0], v->v[1], v->v[2], v->v[3]);
        else
          glUniform4f(u.location, 1, 1, 1, 1);
        break;
      case GL_INT:
      // Integers and flags travel in the first float and are cut toward zero: 2.9 becomes 2.
      case GL_BOOL: glUniform1i(u.location, v ? static_cast<int>(v->v[0]) : 0); break;
      // An unset matrix is the identity: it moves nothing.
      case GL_FLOAT_MAT4: {
        static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // A property of another kind under this name counts as unset, as it does for samplers
        // below.
        glUniformMatrix4fv(u.location, 1, GL_FALSE, v && v->kind == PropertyKind::Matrix ? v->v : kIdentity);
        break;
      }
      case GL_SAMPLER_2D:
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
        glBindTexture(GL_TEXTURE_2D, v && v->kind == PropertyKind::Texture ? TextureName(v->texture) : m_WhiteTexture);
        glUniform1i(u.location, u.unit);
        break;
      default: break;
    }
  }
  // The loop leaves the last sampler's unit active, and a later texture bind would replace that
  // sampler's texture.
  glActiveTexture(GL_TEXTURE0);
  const StencilState& s = m_BatchState.stencil;
  if (s.enabled) {
    // Has to come before glStencilMask below, since its clear opens the whole mask.
    PrepareStencil();
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GlCompare(s.compare), s.reference, s.readMask);
    glStencilOp(GlOp(s.fail), GlOp(s.depthFail), GlOp(s.pass));
    glStencilMask(s.writeMask);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  // Set even when the stencil is off, so a mask shape that was drawn without colour does not leave
  // the next batch invisible.
  const GLboolean c = s.colorWrite ? GL_TRUE : GL_FALSE;
  glColorMask(c, c, c, c);
}

// Sends the waiting triangles as one draw call and empties the batch. The order matters: atlas
// pixels first, then the frame's waiting clear, then state, then the draw.
void GlRenderDevice::Flush() {
  if (m_Batch.indices.empty()) {
    // Vertices that no index refers to draw nothing, so they are dropped.
    m_Batch.Clear();
    return;
  }
  for (AtlasEntry& a : m_AtlasTextures) {
    // A differing revision means glyphs were added since the last upload, perhaps by text in this
    // very batch. The whole atlas is then sent again.
    if (a.revision == a.atlas->Revision()) continue;
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, a.atlas->Width(), a.atlas->Height(), GL_RED, GL_UNSIGNED_BYTE,
                    a.atlas->Pixels().data());
    a.revision = a.atlas->Revision();
  }
  // Before the draw, or the clear would wipe it. Drawing into a render texture leaves the frame's
  // clear waiting.
  if (m_CurrentTarget == 0) ResolveFrameClear();
  ApplyState();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_BatchTexture);
  glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
  // Giving the whole buffer new storage lets the driver keep the old one for draws still reading
  // it, instead of waiting for them.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Batch.vertices.size() * sizeof(Vertex)),
               m_Batch.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Batch.indices.size() * sizeof(uint32_t)),
               m_Batch.indices.data(), GL_STREAM_DRAW);
  if (m_CountFragments) {
    // One query for each draw call. The list grows to the largest number of draws a frame has had
    // and is reused after that.
    if (m_QueriesUsed == m_FragmentQueries.size()) {
      m_FragmentQueries.push_back(0);
      glGenQueries(1, &m_FragmentQueries.back());
    }
    glBeginQuery(GL_SAMPLES_PASSED, m_FragmentQueries[m_QueriesUsed++]);
  }
  {
    DriverAllocations quiet;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_Batch.indices.size()), GL_UNSIGNED_INT, nullptr);
  }
  if (m_CountFragments) glEndQuery(GL_SAMPLES_PASSED);
  ++MutableStats().batches;
  m_Batch.Clear();
}

void GlRenderDevice::OnDrawLines(std::span<const Vector2> points, bool closed, Color color, float width) {
  UseTexture(m_WhiteTexture);
  m_Shapes.AppendLines(points, closed, color, width, m_Batch);
  // Tested after the append, because the number of vertices a line needs is known only then. A
  // batch may therefore pass the limit by one shape.
  if (m_Batch.vertices.size() >= kMaxBatchVertices) Flush();
}

void GlRenderDevice::OnDrawPolygon(std::span<const Vector2> outline, Color color) {
  UseTexture(m_WhiteTexture);
  m_Shapes.AppendPolygon(outline, color, m_Batch);
  if (m_Batch.vertices.size() >= kMaxBatchVertices) Flush();
}

void GlRenderDevice::OnDrawPolygonTriangles(std::span<const Vector2> outline, std::span<const uint32_t> triangles,
                                            Color color) {
  UseTexture(m_WhiteTexture);
  // Here the size is known beforehand, so the batch is sent early: 65,000 waiting and 600 new make
  // 65,600, over the limit of 65,536. A single outline larger than the limit still goes in whole.
  if (m_Batch.vertices.size() + outline.size() > kMaxBatchVertices) Flush();
  // Read after any flush and before the vertices go in. The triangles count from the outline's
  // first point, so with a base of 10 the index 2 becomes 12.
  const uint32_t base = m_Batch.BaseIndex();
  // The middle of the single white texel, so the texture leaves the colour unchanged.
  for (Vector2 p : outline) m_Batch.vertices.push_back({p, color, {0.5f, 0.5f}});
  for (uint32_t i : triangles) m_Batch.indices.push_back(base + i);
}

void GlRenderDevice::OnDrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                                     TextureHandle texture) {
  // First, because it may send and empty the batch, which changes the base index taken below.
  UseTexture(TextureName(texture));
  if (m_Batch.vertices.size() + vertices.size() > kMaxBatchVertices) Flush();
  uint32_t base = m_Batch.BaseIndex();
  m_Batch.vertices.insert(m_Batch.vertices.end(), vertices.begin(), vertices.end());
  for (uint32_t i : indices) m_Batch.indices.push_back(base + i);
}

// Opens the font at the first text drawn and tries only once: a failure is logged then, and later
// calls return null quietly.
GlyphAtlas* GlRenderDevice::TextAtlas(float worldHeight) {
  if (!m_FontTried) {
    m_FontTried = true;
    std::string error;
    std::string path = Font::FindDefaultFontPath(error);
    if (path.empty() || !m_Font.Load(path, error)) Log::Error("Text will not be drawn: {0}", error);
  }
  if (!m_Font.Loaded()) return nullptr;
  // Text 0.5 units high at 0.025 units a pixel covers 20 pixels, so the 20-pixel atlas is used and
  // the glyphs are drawn near their own size.
  float pixels = worldHeight / Camera().WorldUnitsPerPixel(ViewportSize());
  // Compared as floats first, so a huge or infinite height takes the largest size and never
  // reaches the conversion to an integer.
  int size = pixels < float(Font::kMaxPixelSize) ? static_cast<int>(std::lround(pixels)) : Font::kMaxPixelSize;
  return &m_Font.Atlas(size);
}

// Atlases are known by address, which holds because TextAtlas loads the font at most once and so
// never replaces them. The revision stored with the texture is the one uploaded here, so Flush
// sends only later changes.
uint32_t GlRenderDevice::AtlasTexture(GlyphAtlas& atlas) {
  for (const AtlasEntry& a : m_AtlasTextures) {
    if (a.atlas == &atlas) return a.texture;
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  SetFilter(TextureFilter::Bilinear);
  // Coverage sits in red; read it as white with that alpha.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               atlas.Pixels().data());
  m_AtlasTextures.push_back({&atlas, texture, atlas.Revision()});
  return texture;
}

void GlRenderDevice::OnDrawText(std::string_view utf8, Vector2 worldPos, float worldHeight, Color color,
                                TextAnchor anchor) {
  GlyphAtlas* atlas = TextAtlas(worldHeight);
  if (!atlas) return;
  UseTexture(AtlasTexture(*atlas));
  // Glyphs met for the first time are added to the atlas here; Flush uploads it before drawing.
  AppendText(*atlas, utf8, worldPos, worldHeight, color, anchor, m_Batch);
  if (m_Batch.vertices.size() >= kMaxBatchVertices) Flush();
}

void GlRenderDevice::OnEndFrame() {
  if (ViewportSize().x <= 0 || ViewportSize().y <= 0) return;
  Flush();
  // A frame in which nothing was drawn still has its clear waiting; without this the old picture
  // would stay.
  ResolveFrameClear();
  if (!m_Direct) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (m_CountFragments)
      m_Fragments.blitted += static_cast<uint64_t>(m_TargetSize.x) * static_cast<uint64_t>(m_TargetSize.y);
    DriverAllocations quiet;
    // Both rectangles have the same size, so each texel is copied as it is.
    glBlitFramebuffer(0, 0, m_TargetSize.x, m_TargetSize.y, 0, 0, m_TargetSize.x, m_TargetSize.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Waiting for these results falls inside the CPU time that EndFrame records.
  if (m_CountFragments) ReadFragmentQueries();
  // Kept apart from m_Fragments, which the next frame sets back to zero, so this holds the counts
  // of a finished frame.
  m_LastFragments = m_Fragments;
  m_FrameTimer.EndFrame();
  // The frame goes to the GPU now, whether or not a swap follows (an offscreen surface's does
  // nothing), so its timer query resolves a few frames on.
  glFlush();
  m_HasFrame = true;
}

// Reads the frame as RGBA with the top row first. In the middle of a frame the waiting draws and
// clear go out first, so the picture shows what has been drawn so far.
bool GlRenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (InFrame()) {
    Flush();
    ResolveFrameClear();
  }
  // With no finished frame and none under way there is nothing to read, and the outputs are
  // emptied rather than left as they were.
  if ((!m_Fbo && !m_Direct) || (!m_HasFrame && !InFrame()) || m_TargetSize.x <= 0 || m_TargetSize.y <= 0) {
    rgba.clear();
    width = height = 0;
    return false;
  }
  width = m_TargetSize.x;
  height = m_TargetSize.y;
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(0));
  // A presented window frame is in the front buffer (a single-buffered window has only that).
  if (m_Direct) glReadBuffer(m_Presented || !m_DoubleBuffered ? GL_FRONT : GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The read buffer is lasting state of the window, so GL's default is put back for later reads.
  if (m_Direct) glReadBuffer(m_DoubleBuffered ? GL_BACK : GL_FRONT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, InFrame() ? FramebufferOf(m_CurrentTarget) : 0);
  // GL's rows run bottom-up; images run top-down.
  for (int y = 0; y < height / 2; ++y) {
    // Rows are swapped in pairs from the outside in: with a height of 5, row 0 with 4 and row 1
    // with 3, while the middle row stays.
    auto top = rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y));
    auto bottom = rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y));
    std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
  }
  return true;
}

// Ids are the slot plus one, which keeps 0 for the null handle. Freed slots are used again, so a
// handle must not be kept after its texture is destroyed: it could come to name another one.
uint32_t GlRenderDevice::RegisterTexture(uint32_t name) {
  for (size_t i = 0; i < m_Textures.size(); ++i) {
    if (m_Textures[i] == 0) {
      m_Textures[i] = name;
      return static_cast<uint32_t>(i + 1);
    }
  }
  m_Textures.push_back(name);
  return static_cast<uint32_t>(m_Textures.size());
}

TextureHandle GlRenderDevice::CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                            TextureFilter filter) {
  // Multiplied as size_t, since the byte count of a 40,000 x 40,000 picture would not fit an int.
  // Longer data is accepted and the rest ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Texture of {0} x {1} with {2} bytes of RGBA not made", width, height, rgba.size());
    return {};
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  SetFilter(filter);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  TexturePixelsChanged();
  return TextureHandle{RegisterTexture(texture)};
}

bool GlRenderDevice::UpdateTexture(TextureHandle texture, int width, int height, std::span<const uint8_t> rgba) {
  if (!texture || texture.id > m_Textures.size() || !m_Textures[texture.id - 1] || width <= 0 || height <= 0 ||
      rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    return false;
  for (const Target& t : m_Targets) {
    if (t.textureId == texture.id) return false;  // a render texture's colour is drawn, not written
  }
  const GLuint name = m_Textures[texture.id - 1];
  GLint w = 0, h = 0;
  glBindTexture(GL_TEXTURE_2D, name);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  // Pixels are replaced in place and never resized, so the caller has to make a new texture for
  // another size.
  if (w != width || h != height) return false;
  if (InFrame()) Flush();  // the batch may sample the old pixels
  // Bound again because Flush binds textures of its own.
  glBindTexture(GL_TEXTURE_2D, name);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  TexturePixelsChanged();
  return true;
}

void GlRenderDevice::DestroyTexture(TextureHandle texture) {
  if (!texture || texture.id > m_Textures.size() || !m_Textures[texture.id - 1]) return;
  // A render texture's colour goes with the render texture.
  for (const Target& t : m_Targets) {
    if (t.textureId == texture.id) return;
  }
  GLuint name = m_Textures[texture.id - 1];
  if (InFrame()) Flush();  // the batch or the state may sample it
  // GL may give a deleted name to the next texture made, and UseTexture would then take that one
  // for the texture already in use.
  if (name == m_BatchTexture) m_BatchTexture = m_WhiteTexture;
  glDeleteTextures(1, &name);
  m_Textures[texture.id - 1] = 0;
  TexturePixelsChanged();
}

// The answer is kept after the first try, so the test frame buffer is made once for each format.
bool GlRenderDevice::SupportsFormat(RenderTextureFormat format) {
  int& known = m_FormatSupport[static_cast<size_t>(format)];
  if (known >= 0) return known == 1;
  if (InFrame()) Flush();
  // Tried once on a tiny frame buffer: the driver says whether it can draw into the format.
  GlFormat f = GlFormatOf(format);
  GLuint texture = 0, fbo = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  // Errors left from earlier calls are drained, so the check below speaks of this upload alone.
  while (glGetError() != GL_NO_ERROR) {}
  glTexImage2D(GL_TEXTURE_2D, 0, f.internal, 4, 4, 0, f.format, f.type, nullptr);
  bool ok = glGetError() == GL_NO_ERROR;
  if (ok) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The test took over the framebuffer binding; the draws that follow in this frame expect the
    // current target.
    glBindFramebuffer(GL_FRAMEBUFFER, InFrame() ? FramebufferOf(m_CurrentTarget) : 0);
    glDeleteFramebuffers(1, &fbo);
  }
  glDeleteTextures(1, &texture);
  known = ok ? 1 : 0;
  return ok;
}

// Makes a texture and a framebuffer that draws into it, cleared to transparent. Returns 0 when the
// driver can't draw into the format, with both deleted again and `color` left untouched.
uint32_t GlRenderDevice::OnCreateTarget(Vector2Int size, RenderTextureFormat format, TextureFilter filter,
                                        TextureHandle& color) {
  if (InFrame()) Flush();
  Target t;
  GlFormat f = GlFormatOf(format);
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  SetFilter(filter);
  glTexImage2D(GL_TEXTURE_2D, 0, f.internal, size.x, size.y, 0, f.format, f.type, nullptr);
  if (format == RenderTextureFormat::R8) {
    // One channel reads as grey, opaque.
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  }
  // Depth and stencil come with the first mask drawn into it (PrepareStencil).
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    // glClear obeys the colour mask, which a mask shape drawn earlier may have left off.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, InFrame() ? FramebufferOf(m_CurrentTarget) : 0);
  if (!complete) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.color);
    return 0;
  }
  // Registered like any other texture, so the result can be drawn by its handle. The id stored in
  // the target is how UpdateTexture and DestroyTexture recognise it and refuse.
  t.textureId = RegisterTexture(t.color);
  color = TextureHandle{t.textureId};
  for (size_t i = 0; i < m_Targets.size(); ++i) {
    // A framebuffer name of 0 marks a slot emptied by OnDestroyTarget.
    if (m_Targets[i].fbo == 0) {
      m_Targets[i] = t;
      return static_cast<uint32_t>(i + 1);
    }
  }
  m_Targets.push_back(t);
  return static_cast<uint32_t>(m_Targets.size());
}

void GlRenderDevice::OnDestroyTarget(uint32_t target, TextureHandle) {
  if (target == 0 || target > m_Targets.size()) return;
  // The waiting batch may sample this target's colour, so it is sent while the texture still
  // exists.
  if (InFrame()) Flush();
  Target& t = m_Targets[target - 1];
  if (t.color == m_BatchTexture) m_BatchTexture = m_WhiteTexture;
  glDeleteFramebuffers(1, &t.fbo);
  if (t.depthStencil.buffer) glDeleteRenderbuffers(1, &t.depthStencil.buffer);
  glDeleteTextures(1, &t.color);
  // Frees the texture's slot here, since DestroyTexture refuses a render texture's colour.
  if (t.textureId) m_Textures[t.textureId - 1] = 0;
  // Resets the framebuffer name as well, so OnCreateTarget can use the slot again.
  t = {};
}

bool GlRenderDevice::OnReadTarget(uint32_t target, Vector2Int size, std::vector<uint8_t>& rgba) {
  if (target == 0 || target > m_Targets.size() || !m_Targets[target - 1].fbo) return false;
  // Draws still waiting may be meant for this target and would be absent from the copy.
  if (InFrame()) Flush();
  rgba.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Targets[target - 1].fbo);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, InFrame() ? FramebufferOf(m_CurrentTarget) : 0);
  return true;  // drawn top row first already (see UploadProjection)
}

void GlRenderDevice::OnSetRenderTarget(uint32_t target, Vector2Int size) {
  // The batch belongs to the old target, whose framebuffer is still bound at this point.
  Flush();
  m_CurrentTarget = target;
  glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(target));
  glViewport(0, 0, size.x, size.y);
  // A scissor is measured in the old target's pixels, so it does not carry over to the new one.
  glDisable(GL_SCISSOR_TEST);
}

void GlRenderDevice::OnSetScissor(const std::optional<RectInt>& pixels) {
  if (!pixels) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // The frame's rows run bottom-up; render textures are drawn upside down (see UploadProjection).
  const int x = pixels->xMin(), width = pixels->xMax() - x, height = pixels->yMax() - pixels->yMin();
  // GL counts the frame's rows from the bottom: in a view 600 high, a rectangle from 100 to 250
  // below the top starts at 600 - 250 = 350.
  const int y = m_CurrentTarget != 0 ? pixels->yMin() : ViewportSize().y - pixels->yMax();
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width, height);
}

void GlRenderDevice::OnClear(ClearFlags flags, Color color, float depth, uint8_t stencil) {
  // Earlier draws must land before the clear, so that it covers them.
  Flush();
  // Depth and stencil are cleared when a mask first needs them (PrepareStencil).
  if (HasFlag(flags, ClearFlags::Depth) || HasFlag(flags, ClearFlags::Stencil)) {
    DepthStencil& ds = DepthStencilOf(m_CurrentTarget);
    ds.clearPending = true;
    // A value whose flag is not given keeps what was set before, because PrepareStencil clears
    // both together.
    if (HasFlag(flags, ClearFlags::Depth)) ds.depth = depth;
    if (HasFlag(flags, ClearFlags::Stencil)) ds.stencil = stencil;
  }
  if (!HasFlag(flags, ClearFlags::Color)) return;
  if (m_CurrentTarget == 0) {
    // A clear of the whole frame replaces the one still waiting; a scissored one goes over it.
    if (!Scissor()) {
      m_FrameColorClear = {true, color};
      return;
    }
    // The frame-wide clear goes first; the code below then clears only the part inside the
    // scissor.
    ResolveFrameClear();
  }
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(color.r, color.g, color.b, color.a);
  if (m_CountFragments)
    m_Fragments.cleared += static_cast<uint64_t>(ViewportSize().x) * static_cast<uint64_t>(ViewportSize().y);
  DriverAllocations quiet;
  glClear(GL_COLOR_BUFFER_BIT);
}

void GlRenderDevice::OnBlit(uint32_t source, Vector2Int sourceSize, uint32_t dest, Vector2Int destSize) {
  // The waiting draws may belong to the source, or lie under the copy in the destination.
  Flush();
  // A copy over the whole frame leaves nothing of a clear waiting for it (the scissor, when set,
  // limits the copy: then the clear goes first).
  if (source == 0 || (dest == 0 && Scissor()))
    ResolveFrameClear();
  else if (dest == 0)
    m_FrameColorClear.pending = false;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, FramebufferOf(source));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, FramebufferOf(dest));
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Render textures keep their top row first and the frame its bottom row: between them, flip.
  const bool flip = (source != 0) != (dest != 0);
  // At equal sizes texels are copied exactly; otherwise they are blended while stretched.
  const GLenum filter = sourceSize == destSize ? GL_NEAREST : GL_LINEAR;
  if (m_CountFragments) m_Fragments.blitted += static_cast<uint64_t>(destSize.x) * static_cast<uint64_t>(destSize.y);
  {
    DriverAllocations quiet;
    // Swapping the destination's y edges turns the picture over: with a destination 600 high, the
    // source's first row lands at 600 instead of 0.
    glBlitFramebuffer(0, 0, sourceSize.x, sourceSize.y, 0, flip ? destSize.y : 0, destSize.x, flip ? 0 : destSize.y,
                      GL_COLOR_BUFFER_BIT, filter);
  }
  // Binds reading and drawing together again, so later draws go to the current target.
  glBindFramebuffer(GL_FRAMEBUFFER, FramebufferOf(m_CurrentTarget));
}

}  // namespace engine
