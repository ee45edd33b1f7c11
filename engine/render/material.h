#pragma once
// Materials: a material names a shader and holds the values it is drawn with (floats, colours,
// vectors, textures), the keywords that pick a variant of the shader, the render queue that puts
// it among the opaque or the transparent draws, and its stencil state. A MaterialPropertyBlock
// overrides values for one renderer without copying the material. Material files (YAML) are read
// by Material::LoadFile.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/shader_property.h"

namespace engine {

enum class CompareFunction : uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOp : uint8_t {
  Keep,
  Zero,
  Replace,
  IncrementSaturate,
  DecrementSaturate,
  Invert,
  IncrementWrap,
  DecrementWrap
};

// The stencil test a draw runs with. The reference is compared as (ref & readMask) against
// (stored & readMask); the comparison reads "ref <op> stored".
struct StencilState {
  bool enabled = false;
  uint8_t reference = 0;
  uint8_t readMask = 255;
  uint8_t writeMask = 255;
  CompareFunction compare = CompareFunction::Always;
  StencilOp pass = StencilOp::Keep;
  StencilOp fail = StencilOp::Keep;
  StencilOp depthFail = StencilOp::Keep;
  bool colorWrite = true;  // false for masks that only mark the stencil

  bool operator==(const StencilState&) const = default;
};

// Render queues: below kTransparentQueue draws among the opaque objects.
constexpr int kOpaqueQueue = 2000;
constexpr int kTransparentQueue = 3000;
constexpr int kFirstTransparentQueue = 2501;

class Material {
 public:
  Material() = default;
  Material(std::string name, std::string shader) : m_Name(std::move(name)), m_Shader(std::move(shader)) {}

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  const std::string& ShaderName() const { return m_Shader; }
  void SetShader(std::string shader) { m_Shader = std::move(shader); }

  PropertySet& Values() { return m_Values; }
  const PropertySet& Values() const { return m_Values; }
  bool HasProperty(int id) const { return m_Values.Has(id); }
  void SetFloat(int id, float f) { m_Values.SetFloat(id, f); }
  void SetColor(int id, Color c) { m_Values.SetColor(id, c); }
  void SetVector(int id, float x, float y, float z, float w) { m_Values.SetVector(id, x, y, z, w); }
  void SetTexture(int id, TextureHandle t) { m_Values.SetTexture(id, t); }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // Sorted, so the same set of keywords always names the same variant.
  const std::vector<std::string>& Keywords() const { return m_Keywords; }

  int renderQueue = kTransparentQueue;
  StencilState stencil;

  // Reads a material file. On failure returns null and says why in `error`, naming the file.
  static std::unique_ptr<Material> LoadFile(const std::string& path, std::string& error);
  // Parses material text; `file` names it in errors.
  static std::unique_ptr<Material> Parse(std::string_view text, const std::string& file, std::string& error);

  // The magenta material objects fall back to when their own cannot be drawn.
  static const Material& Error();
  static constexpr const char* kErrorShader = "Error";
  static constexpr const char* kDefaultShader = "Default";

 private:
  std::string m_Name;
  std::string m_Shader = kDefaultShader;
  PropertySet m_Values;
  std::vector<std::string> m_Keywords;
};

class MaterialPropertyBlock {
 public:
  void SetFloat(int id, float f) { m_Values.SetFloat(id, f); }
  void SetColor(int id, Color c) { m_Values.SetColor(id, c); }
  void SetVector(int id, float x, float y, float z, float w) { m_Values.SetVector(id, x, y, z, w); }
  void SetTexture(int id, TextureHandle t) { m_Values.SetTexture(id, t); }
  void SetMatrix(int id, const float (&m)[16]) { m_Values.SetMatrix(id, m); }
  void Clear() { m_Values.Clear(); }
  bool IsEmpty() const { return m_Values.Empty(); }
  const PropertySet& Values() const { return m_Values; }

 private:
  PropertySet m_Values;
};

// Where a draw finds a property: the renderer's block, then its material, then the globals.
const PropertyValue* ResolveProperty(int id, const MaterialPropertyBlock* block, const Material* material,
                                     const PropertySet& globals);

}  // namespace engine
