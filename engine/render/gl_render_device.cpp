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

// What the driver said about a shader or program that failed.
std::string InfoLog(GLuint object, bool program) {
  char log[1024] = {};
  (program ? glGetProgramInfoLog : glGetShaderInfoLog)(object, sizeof log, nullptr, log);
  return log;
}

GLuint CompileShader(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = Format("The {0} shader does not compile: {1}", kind == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   InfoLog(shader, false));
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

void SetFilter(TextureFilter filter) {
  GLint f = filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

std::unique_ptr<GlRenderDevice> GlRenderDevice::Create(std::string& error) {
  std::unique_ptr<GlRenderDevice> device(new GlRenderDevice());
  if (!device->Init(error)) return nullptr;
  return device;
}

bool GlRenderDevice::Init(std::string& error) {
  int version = epoxy_gl_version();
  if (!epoxy_is_desktop_gl() || version < 33) {
    error = Format("OpenGL 3.3 core is needed; the context offers {0}{1}.{2}", epoxy_is_desktop_gl() ? "" : "ES ",
                   version / 10, version % 10);
    return false;
  }
  GLuint vs = CompileShader(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return false;
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  m_Program = glCreateProgram();
  glAttachShader(m_Program, vs);
  glAttachShader(m_Program, fs);
  glLinkProgram(m_Program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = GL_FALSE;
  glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    error = Format("The shaders do not link: {0}", InfoLog(m_Program, true));
    return false;
  }
  m_ProjectionLocation = glGetUniformLocation(m_Program, "u_projection");
  glUseProgram(m_Program);
  glUniform1i(glGetUniformLocation(m_Program, "u_texture"), 0);

  glGenVertexArrays(1, &m_Vao);
  glBindVertexArray(m_Vao);
  glGenBuffers(1, &m_Vbo);
  glGenBuffers(1, &m_Ebo);
  glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ebo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offsetof(Vertex, color)));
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
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  m_Batch.vertices.reserve(16384);
  m_Batch.indices.reserve(24576);
  m_BatchTexture = m_WhiteTexture;

  if (GLenum e = glGetError(); e != GL_NO_ERROR) {
    error = Format("OpenGL reported error 0x{0:x} while setting up", e);
    return false;
  }
  return true;
}

GlRenderDevice::~GlRenderDevice() {
  for (const AtlasEntry& a : m_AtlasTextures) glDeleteTextures(1, &a.texture);
  for (uint32_t t : m_Textures) {
    if (t) glDeleteTextures(1, &t);
  }
  if (m_WhiteTexture) glDeleteTextures(1, &m_WhiteTexture);
  if (m_ColorBuffer) glDeleteRenderbuffers(1, &m_ColorBuffer);
  if (m_Fbo) glDeleteFramebuffers(1, &m_Fbo);
  if (m_Ebo) glDeleteBuffers(1, &m_Ebo);
  if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
  if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
  if (m_Program) glDeleteProgram(m_Program);
}

void GlRenderDevice::ResizeTarget(Vector2Int size) {
  if (size == m_TargetSize && m_Fbo) return;
  if (!m_Fbo) glGenFramebuffers(1, &m_Fbo);
  if (!m_ColorBuffer) glGenRenderbuffers(1, &m_ColorBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("The {0} x {1} frame buffer is not usable", size.x, size.y);
  }
  m_TargetSize = size;
  m_HasFrame = false;
}

void GlRenderDevice::OnBeginFrame(Vector2Int viewportSize, Color clear) {
  m_Batch.Clear();
  if (viewportSize.x <= 0 || viewportSize.y <= 0) return;
  ResizeTarget(viewportSize);
  glBindFramebuffer(GL_FRAMEBUFFER, m_Fbo);
  glViewport(0, 0, viewportSize.x, viewportSize.y);
  glClearColor(clear.r, clear.g, clear.b, clear.a);
  {
    DriverAllocations quiet;
    glClear(GL_COLOR_BUFFER_BIT);
  }
  glBindVertexArray(m_Vao);
  UploadProjection();
  m_BatchTexture = m_WhiteTexture;
}

void GlRenderDevice::UploadProjection() {
  glUseProgram(m_Program);
  auto m = Camera().Projection(ViewportSize());
  glUniformMatrix4fv(m_ProjectionLocation, 1, GL_FALSE, m.data());
}

void GlRenderDevice::OnSetCamera(const Camera2D&) {
  if (!InFrame()) return;
  Flush();
  UploadProjection();
}

void GlRenderDevice::UseTexture(uint32_t texture) {
  if (texture == m_BatchTexture) return;
  Flush();
  m_BatchTexture = texture;
}

void GlRenderDevice::Flush() {
  if (m_Batch.indices.empty()) {
    m_Batch.Clear();
    return;
  }
  for (AtlasEntry& a : m_AtlasTextures) {
    if (a.revision == a.atlas->Revision()) continue;
    glBindTexture(GL_TEXTURE_2D, a.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, a.atlas->Width(), a.atlas->Height(), GL_RED, GL_UNSIGNED_BYTE,
                    a.atlas->Pixels().data());
    a.revision = a.atlas->Revision();
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_BatchTexture);
  glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Batch.vertices.size() * sizeof(Vertex)),
               m_Batch.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Batch.indices.size() * sizeof(uint32_t)),
               m_Batch.indices.data(), GL_STREAM_DRAW);
  {
    DriverAllocations quiet;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_Batch.indices.size()), GL_UNSIGNED_INT, nullptr);
  }
  ++MutableStats().batches;
  m_Batch.Clear();
}

void GlRenderDevice::OnDrawLines(std::span<const Vector2> points, bool closed, Color color, float width) {
  UseTexture(m_WhiteTexture);
  m_Shapes.AppendLines(points, closed, color, width, m_Batch);
  if (m_Batch.vertices.size() >= kMaxBatchVertices) Flush();
}

void GlRenderDevice::OnDrawPolygon(std::span<const Vector2> outline, Color color) {
  UseTexture(m_WhiteTexture);
  m_Shapes.AppendPolygon(outline, color, m_Batch);
  if (m_Batch.vertices.size() >= kMaxBatchVertices) Flush();
}

void GlRenderDevice::OnDrawTriangles(std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                                     TextureHandle texture) {
  uint32_t name = m_WhiteTexture;
  if (texture && texture.id <= m_Textures.size() && m_Textures[texture.id - 1]) name = m_Textures[texture.id - 1];
  UseTexture(name);
  if (m_Batch.vertices.size() + vertices.size() > kMaxBatchVertices) Flush();
  uint32_t base = m_Batch.BaseIndex();
  m_Batch.vertices.insert(m_Batch.vertices.end(), vertices.begin(), vertices.end());
  for (uint32_t i : indices) m_Batch.indices.push_back(base + i);
}

GlyphAtlas* GlRenderDevice::TextAtlas(float worldHeight) {
  if (!m_FontTried) {
    m_FontTried = true;
    std::string error;
    std::string path = Font::FindDefaultFontPath(error);
    if (path.empty() || !m_Font.Load(path, error)) Log::Error("Text will not be drawn: {0}", error);
  }
  if (!m_Font.Loaded()) return nullptr;
  float pixels = worldHeight / Camera().WorldUnitsPerPixel(ViewportSize());
  int size = pixels < float(Font::kMaxPixelSize) ? static_cast<int>(std::lround(pixels)) : Font::kMaxPixelSize;
  return &m_Font.Atlas(size);
}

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
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  {
    DriverAllocations quiet;
    glBlitFramebuffer(0, 0, m_TargetSize.x, m_TargetSize.y, 0, 0, m_TargetSize.x, m_TargetSize.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  m_HasFrame = true;
}

bool GlRenderDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  if (InFrame()) Flush();
  if (!m_Fbo || (!m_HasFrame && !InFrame()) || m_TargetSize.x <= 0 || m_TargetSize.y <= 0) {
    rgba.clear();
    width = height = 0;
    return false;
  }
  width = m_TargetSize.x;
  height = m_TargetSize.y;
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Fbo);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, InFrame() ? m_Fbo : 0);
  // GL's rows run bottom-up; images run top-down.
  for (int y = 0; y < height / 2; ++y) {
    auto top = rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y));
    auto bottom = rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y));
    std::swap_ranges(top, top + static_cast<std::ptrdiff_t>(row), bottom);
  }
  return true;
}

TextureHandle GlRenderDevice::CreateTexture(int width, int height, std::span<const uint8_t> rgba,
                                            TextureFilter filter) {
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Texture of {0} x {1} with {2} bytes of RGBA not made", width, height, rgba.size());
    return {};
  }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  SetFilter(filter);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  for (size_t i = 0; i < m_Textures.size(); ++i) {
    if (m_Textures[i] == 0) {
      m_Textures[i] = texture;
      return TextureHandle{static_cast<uint32_t>(i + 1)};
    }
  }
  m_Textures.push_back(texture);
  return TextureHandle{static_cast<uint32_t>(m_Textures.size())};
}

void GlRenderDevice::DestroyTexture(TextureHandle texture) {
  if (!texture || texture.id > m_Textures.size() || !m_Textures[texture.id - 1]) return;
  GLuint name = m_Textures[texture.id - 1];
  if (name == m_BatchTexture) {
    Flush();
    m_BatchTexture = m_WhiteTexture;
  }
  glDeleteTextures(1, &name);
  m_Textures[texture.id - 1] = 0;
}

}  // namespace engine
