#pragma once
// Shader properties: names ("_Color", "_MainTex") turned into small ids once, the value a property
// holds (float, colour, vector, texture or matrix) and PropertySet, the list of values a material, a
// property block or the global table keeps. A set keeps its storage when cleared, so refilling it
// every frame does not allocate once it has grown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/render_types.h"

namespace engine {

class ShaderProperty {
 public:
  // The same id for the same name for the whole run; registering a new name allocates, later
  // look-ups do not.
  static int ToID(std::string_view name);
  // The name of an id; empty for one never handed out.
  static std::string_view Name(int id);
};

enum class PropertyKind : uint8_t { Float, Color, Vector, Texture, Matrix };

struct PropertyValue {
  PropertyKind kind = PropertyKind::Float;
  float v[16] = {};  // a matrix's 16, column by column; the others' first four
  TextureHandle texture;

  static PropertyValue Float(float f) { return {PropertyKind::Float, {f, 0, 0, 0}, {}}; }
  static PropertyValue FromColor(Color c) { return {PropertyKind::Color, {c.r, c.g, c.b, c.a}, {}}; }
  static PropertyValue Vector(float x, float y, float z, float w) { return {PropertyKind::Vector, {x, y, z, w}, {}}; }
  static PropertyValue Texture(TextureHandle t) { return {PropertyKind::Texture, {0, 0, 0, 0}, t}; }
  // A 4 x 4 matrix given column by column (as Matrix4x4 keeps it).
  static PropertyValue Matrix(const float (&m)[16]) {
    PropertyValue p{PropertyKind::Matrix, {}, {}};
    for (int i = 0; i < 16; ++i) p.v[i] = m[i];
    return p;
  }
  Color AsColor() const { return {v[0], v[1], v[2], v[3]}; }
  bool operator==(const PropertyValue& o) const {
    if (kind != o.kind || !(texture == o.texture)) return false;
    for (int i = 0; i < 16; ++i)
      if (v[i] != o.v[i]) return false;
    return true;
  }
};

class PropertySet {
 public:
  void Set(int id, const PropertyValue& value);
  void SetFloat(int id, float f) { Set(id, PropertyValue::Float(f)); }
  void SetColor(int id, Color c) { Set(id, PropertyValue::FromColor(c)); }
  void SetVector(int id, float x, float y, float z, float w) { Set(id, PropertyValue::Vector(x, y, z, w)); }
  void SetTexture(int id, TextureHandle t) { Set(id, PropertyValue::Texture(t)); }
  void SetMatrix(int id, const float (&m)[16]) { Set(id, PropertyValue::Matrix(m)); }
  // Null when the set holds no value for the id.
  const PropertyValue* Find(int id) const;
  bool Has(int id) const { return Find(id) != nullptr; }
  bool Remove(int id);
  void Clear() { m_Entries.clear(); }
  bool Empty() const { return m_Entries.empty(); }
  size_t Size() const { return m_Entries.size(); }

  struct Entry {
    int id;
    PropertyValue value;
  };
  const std::vector<Entry>& Entries() const { return m_Entries; }

 private:
  std::vector<Entry> m_Entries;  // few entries: a linear search beats a map
};

}  // namespace engine
