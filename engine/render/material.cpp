/*
 * Keeps a material's keywords sorted, finds the value a draw uses for a property, and turns YAML
 * text into a Material. Loading runs from LoadFile, which gets the text from disk, to Parse, which
 * names the material and checks the document, to ReadMaterial, which fills it field by field. A
 * reason for failure travels back up as a string, and Parse adds the file name to it. Parse owns
 * the material while it is being filled, so a rejected file leaves the caller with null and not a
 * partial result.
 */
#include "engine/render/material.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>

#include "engine/base/format.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"

namespace engine {

// The binary search gives the first keyword not less than the new one, which is also where it must
// go to keep the list sorted. With {"A", "C"}, adding "B" lands before "C". Adding a keyword twice
// changes nothing, so the list holds no duplicates.
void Material::EnableKeyword(std::string_view keyword) {
  auto it = std::lower_bound(m_Keywords.begin(), m_Keywords.end(), keyword);
  if (it != m_Keywords.end() && *it == keyword) return;
  m_Keywords.insert(it, std::string(keyword));
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = std::lower_bound(m_Keywords.begin(), m_Keywords.end(), keyword);
  if (it != m_Keywords.end() && *it == keyword) m_Keywords.erase(it);
}

// The binary search is valid only because EnableKeyword inserts in order; appending to m_Keywords
// elsewhere would break it.
bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::binary_search(m_Keywords.begin(), m_Keywords.end(), keyword);
}

// Built on the first call and kept until the program exits, so callers may hold on to the
// reference.
const Material& Material::Error() {
  static const Material s_Error("Error", kErrorShader);
  return s_Error;
}

// The first layer that has the id wins, whatever its value: a 0 in the block still hides the
// material's value. Block and material may each be null, which skips that layer.
const PropertyValue* ResolveProperty(int id, const MaterialPropertyBlock* block, const Material* material,
                                     const PropertySet& globals) {
  if (block) {
    if (const PropertyValue* v = block->Values().Find(id)) return v;
  }
  if (material) {
    if (const PropertyValue* v = material->Values().Find(id)) return v;
  }
  return globals.Find(id);
}

namespace {

// The position of a name in the table becomes the enum value, so a table must list its names in
// the order of the enum: "LessEqual" is found at index 3, which is CompareFunction::LessEqual.
// Matching is case-sensitive, and `out` is left alone when nothing matches.
template <class E, size_t N>
bool ParseEnum(const YAML::Node& node, const char* const (&names)[N], E& out) {
  if (!node.IsScalar()) return false;
  const std::string s = node.Scalar();
  for (size_t i = 0; i < N; ++i) {
    if (s == names[i]) {
      out = static_cast<E>(i);
      return true;
    }
  }
  return false;
}

// Same order as CompareFunction; a value added there needs its name at the same place here.
constexpr const char* kCompareNames[] = {"Never",   "Less",     "Equal",        "LessEqual",
                                         "Greater", "NotEqual", "GreaterEqual", "Always"};
// Same order as StencilOp, and shared by the pass, fail and zfail fields.
constexpr const char* kOpNames[] = {"Keep",   "Zero",          "Replace",      "IncrementSaturate", "DecrementSaturate",
                                    "Invert", "IncrementWrap", "DecrementWrap"};

// The length must match exactly, so a colour without alpha is refused. An element that is not a
// number throws from as<float>, which Parse catches; `out` may then be partly written.
bool ReadFloats(const YAML::Node& node, float* out, size_t count) {
  if (!node.IsSequence() || node.size() != count) return false;
  for (size_t i = 0; i < count; ++i) out[i] = node[i].as<float>();
  return true;
}

// One bad entry makes the whole file bad: a half-read material would draw wrongly without a word.
bool ReadMaterial(const YAML::Node& root, Material& m, std::string& what) {
  // The comma expression stores the reason and returns false in one statement; the checks below
  // use the same form.
  if (!root.IsMap()) return (what = "the file is not a map of fields", false);
  for (const auto& kv : root) {
    const std::string key = kv.first.Scalar();
    const YAML::Node& v = kv.second;
    if (key == "shader") {
      if (!v.IsScalar() || v.Scalar().empty()) return (what = "'shader' must name a shader", false);
      m.SetShader(v.Scalar());
    } else if (key == "renderQueue") {
      // Text that is not an integer throws here, and the message then comes from the YAML library.
      m.renderQueue = v.as<int>();
    } else if (key == "floats" || key == "colors" || key == "vectors") {
      if (!v.IsMap()) return (what = Format("'{0}' must be a map of property names to values", key), false);
      for (const auto& p : v) {
        const int id = ShaderProperty::ToID(p.first.Scalar());
        if (key == "floats") {
          if (!p.second.IsScalar()) return (what = Format("float '{0}' is not a number", p.first.Scalar()), false);
          m.SetFloat(id, p.second.as<float>());
        } else {
          float f[4];
          if (!ReadFloats(p.second, f, 4)) return (what = Format("'{0}' needs 4 numbers", p.first.Scalar()), false);
          if (key == "colors")
            m.SetColor(id, {f[0], f[1], f[2], f[3]});
          else
            m.SetVector(id, f[0], f[1], f[2], f[3]);
        }
      }
    } else if (key == "keywords") {
      if (!v.IsSequence()) return (what = "'keywords' must be a list", false);
      // The order in the file does not matter and repeats collapse, since EnableKeyword sorts and
      // drops duplicates.
      for (const auto& k : v) m.EnableKeyword(k.Scalar());
    } else if (key == "stencil") {
      if (!v.IsMap()) return (what = "'stencil' must be a map", false);
      StencilState& s = m.stencil;
      // The presence of the map turns the test on, even when it is empty. Fields it leaves out
      // keep the defaults of StencilState: compare Always, operations Keep, masks 255.
      s.enabled = true;
      for (const auto& p : v) {
        const std::string f = p.first.Scalar();
        // Only the enum fields can clear this; a bad number or bool throws instead.
        bool ok = true;
        if (f == "ref")
          s.reference = static_cast<uint8_t>(p.second.as<int>());
        else if (f == "readMask")
          s.readMask = static_cast<uint8_t>(p.second.as<int>());
        else if (f == "writeMask")
          s.writeMask = static_cast<uint8_t>(p.second.as<int>());
        else if (f == "comp")
          ok = ParseEnum(p.second, kCompareNames, s.compare);
        else if (f == "pass")
          ok = ParseEnum(p.second, kOpNames, s.pass);
        else if (f == "fail")
          ok = ParseEnum(p.second, kOpNames, s.fail);
        else if (f == "zfail")
          ok = ParseEnum(p.second, kOpNames, s.depthFail);
        else if (f == "colorWrite")
          s.colorWrite = p.second.as<bool>();
        else
          return (what = Format("unknown stencil field '{0}'", f), false);
        if (!ok) return (what = Format("stencil '{0}' has an unknown value '{1}'", f, p.second.Scalar()), false);
      }
    } else {
      return (what = Format("unknown field '{0}'", key), false);
    }
  }
  return true;
}

}  // namespace

std::unique_ptr<Material> Material::Parse(std::string_view text, const std::string& file, std::string& error) {
  auto m = std::make_unique<Material>();
  std::string name = file;
  // The directory goes first, so that a dot in a folder name cannot cut the name short. Only the
  // last extension is dropped: "a.b/wood.mat.yaml" becomes "wood.mat.yaml", then "wood.mat".
  if (size_t slash = name.find_last_of('/'); slash != std::string::npos) name = name.substr(slash + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
  m->SetName(name);
  std::string what;
  YAML::Node root;
  // Failure comes in two ways, a false return with `what` filled or an exception from a
  // conversion. Both end at the one error message below.
  try {
    // One document, no key twice and a bounded node count, as every YAML file of the game.
    if (ParseYaml(std::string(text), file, root, what) && ReadMaterial(root, *m, what)) return m;
  } catch (const YAML::Exception& e) {
    what = e.what();
  }
  error = Format("Material '{0}' not loaded: {1}", file, what);
  return nullptr;
}

std::unique_ptr<Material> Material::LoadFile(const std::string& path, std::string& error) {
  std::string text, why;
  std::error_code missing;
  // The overload with an error code does not throw; a path that cannot be queried counts as
  // absent.
  if (!std::filesystem::exists(path, missing)) {
    error = Format("Material '{0}' not loaded: the file cannot be read", path);
    return nullptr;
  }
  if (!ReadRegularFile(path, kDataFileMaxBytes, text, why)) {
    error = Format("Material '{0}' not loaded: {1}", path, why);
    return nullptr;
  }
  // The whole path is passed on, so errors name it in full while the material gets only the short
  // name.
  return Parse(text, path, error);
}

}  // namespace engine
