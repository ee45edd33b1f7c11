#pragma once
// SaveYaml: the text rules of everything the game saves (slots and the settings file). A record
// is a mapping of its fields in declaration order under their own names, written through the
// record's `Visit`:
//
//   struct PlayerData {
//     int xNodePosition = 0;
//     template <class V> void Visit(V& v) { v("xNodePosition", xNodePosition); }
//   };
//
// Floats are written in their shortest exact form with a dot whatever the locale, GUIDs in the
// 36-character lower-case form, lists as sequences; a list equal to one written earlier in the same
// document is written once, with an anchor, and named again by an alias. Reading builds the record
// fresh: keys it does not declare are skipped, missing keys keep the zero value, and a value of the
// wrong kind, a number past its field's range, NaN, an infinity or nesting past kMaxDepth stops the
// read with one message naming the field's path.

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "game/core/guid.h"

namespace SaveYaml {

// Records, lists, maps and typed objects nested deeper than this are refused.
inline constexpr int kMaxDepth = 32;
// List items and map entries of one document, all told.
inline constexpr int64_t kMaxItems = 200'000;

// One per written document: the lists written so far, by their text, and what was mended on the way.
class Writer {
 public:
  // The node of an earlier list with the same content when there is one (the emitter then writes
  // an anchor there and an alias here), else `list` itself. Empty lists are never shared.
  YAML::Node Shared(const YAML::Node& list);
  void Warn(std::string message) { warnings.push_back(std::move(message)); }

  std::vector<std::string> warnings;

 private:
  std::unordered_map<std::string, YAML::Node> m_Lists;
};

// One per read document: the first error stops the read; warnings are values mended on the way.
class Reader {
 public:
  // Records the error (the first one only) and returns false.
  bool Fail(const std::string& path, const std::string& what);
  bool failed() const { return !error.empty(); }
  // Counts one more list item or map entry; false past kMaxItems.
  bool CountItem(const std::string& path);
  void Warn(std::string message) { warnings.push_back(std::move(message)); }

  std::string error;
  std::vector<std::string> warnings;
  int depth = 0;
  int64_t items = 0;
};

// One level of nesting while it lives; `ok` is false (and the reader failed) past kMaxDepth.
class Nest {
 public:
  Nest(Reader& reader, const std::string& path);
  ~Nest() { --m_Reader.depth; }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
  bool ok() const { return m_Ok; }

 private:
  Reader& m_Reader;
  bool m_Ok;
};

std::string Join(const std::string& path, const std::string& name);

// The shortest text that reads back as exactly this float, with a dot.
std::string FloatText(float value);
std::string DoubleText(double value);

YAML::Node WriteScalar(bool value);
YAML::Node WriteScalar(int64_t value);
// A NaN or an infinity is written as 0, with a warning: a saved value that could not be read back
// would make the whole slot unreadable.
YAML::Node WriteScalar(float value, Writer& writer);
YAML::Node WriteScalar(double value, Writer& writer);
YAML::Node WriteScalar(const std::string& value);
YAML::Node WriteScalar(const Guid& value);

bool ReadScalar(const YAML::Node& n, bool& out, Reader& r, const std::string& path);
bool ReadScalar(const YAML::Node& n, int64_t& out, int64_t min, int64_t max, Reader& r, const std::string& path);
bool ReadScalar(const YAML::Node& n, double& out, double limit, Reader& r, const std::string& path);
// An empty value reads as the empty text.
bool ReadScalar(const YAML::Node& n, std::string& out, Reader& r, const std::string& path);
bool ReadScalar(const YAML::Node& n, Guid& out, Reader& r, const std::string& path);
// The text of a map key; false (failed) for a key that is a list, a map or empty.
bool ReadKey(const YAML::Node& key, std::string& out, Reader& r, const std::string& path);

// --- records and containers --------------------------------------------------------------------------

template <class T>
struct Codec;

template <class T>
YAML::Node Write(const T& value, Writer& w) {
  return Codec<T>::Write(value, w);
}
template <class T>
bool Read(const YAML::Node& n, T& value, Reader& r, const std::string& path) {
  return Codec<T>::Read(n, value, r, path);
}

template <>
struct Codec<bool> {
  static YAML::Node Write(bool v, Writer&) { return WriteScalar(v); }
  static bool Read(const YAML::Node& n, bool& v, Reader& r, const std::string& p) { return ReadScalar(n, v, r, p); }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> {
  static YAML::Node Write(T v, Writer&) { return WriteScalar(int64_t(v)); }
  static bool Read(const YAML::Node& n, T& v, Reader& r, const std::string& p) {
    int64_t x = 0;
    if (!ReadScalar(n, x, int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max()), r, p))
      return false;
    v = T(x);
    return true;
  }
};

template <>
struct Codec<float> {
  static YAML::Node Write(float v, Writer& w) { return WriteScalar(v, w); }
  static bool Read(const YAML::Node& n, float& v, Reader& r, const std::string& p) {
    double x = 0;
    if (!ReadScalar(n, x, double(std::numeric_limits<float>::max()), r, p)) return false;
    v = float(x);
    return true;
  }
};

template <>
struct Codec<double> {
  static YAML::Node Write(double v, Writer& w) { return WriteScalar(v, w); }
  static bool Read(const YAML::Node& n, double& v, Reader& r, const std::string& p) {
    return ReadScalar(n, v, std::numeric_limits<double>::max(), r, p);
  }
};

template <>
struct Codec<std::string> {
  static YAML::Node Write(const std::string& v, Writer&) { return WriteScalar(v); }
  static bool Read(const YAML::Node& n, std::string& v, Reader& r, const std::string& p) {
    return ReadScalar(n, v, r, p);
  }
};

template <>
struct Codec<Guid> {
  static YAML::Node Write(const Guid& v, Writer&) { return WriteScalar(v); }
  static bool Read(const YAML::Node& n, Guid& v, Reader& r, const std::string& p) { return ReadScalar(n, v, r, p); }
};

template <class T>
struct Codec<std::vector<T>> {
  static YAML::Node Write(const std::vector<T>& v, Writer& w) {
    YAML::Node seq(YAML::NodeType::Sequence);
    for (const T& item : v) seq.push_back(SaveYaml::Write(item, w));
    return w.Shared(seq);
  }
  static bool Read(const YAML::Node& n, std::vector<T>& v, Reader& r, const std::string& p) {
    v.clear();
    if (n.IsNull()) return true;
    if (!n.IsSequence()) return r.Fail(p, "expected a list");
    Nest nest(r, p);
    if (!nest.ok()) return false;
    v.resize(n.size());
    for (size_t i = 0; i < n.size(); ++i) {
      const std::string item = p + "[" + std::to_string(i) + "]";
      if (!r.CountItem(item) || !SaveYaml::Read(n[i], v[i], r, item)) return false;
    }
    return true;
  }
};

// Absent (never captured) is written as an empty value and read back as absent.
template <class T>
struct Codec<std::optional<T>> {
  static YAML::Node Write(const std::optional<T>& v, Writer& w) {
    return v ? SaveYaml::Write(*v, w) : YAML::Node(YAML::NodeType::Null);
  }
  static bool Read(const YAML::Node& n, std::optional<T>& v, Reader& r, const std::string& p) {
    v.reset();
    if (n.IsNull()) return true;
    return SaveYaml::Read(n, v.emplace(), r, p);
  }
};

namespace detail {

class FieldWriter {
 public:
  FieldWriter(YAML::Node& map, Writer& w) : m_Map(map), m_W(w) {}
  template <class M>
  void operator()(const char* name, const M& field) {
    m_Map[name] = SaveYaml::Write(field, m_W);
  }

 private:
  YAML::Node& m_Map;
  Writer& m_W;
};

class FieldReader {
 public:
  FieldReader(const YAML::Node& map, Reader& r, const std::string& path) : m_Map(map), m_R(r), m_Path(path) {}
  template <class M>
  void operator()(const char* name, M& field) {
    if (m_R.failed()) return;
    const YAML::Node child = m_Map[name];
    if (child) SaveYaml::Read(child, field, m_R, Join(m_Path, name));
  }

 private:
  const YAML::Node& m_Map;
  Reader& m_R;
  const std::string& m_Path;
};

}  // namespace detail

template <class T>
concept Visitable = requires(T& t, detail::FieldReader& v) {
  t.Visit(v);
};

template <Visitable T>
struct Codec<T> {
  static YAML::Node Write(const T& v, Writer& w) {
    YAML::Node map(YAML::NodeType::Map);
    detail::FieldWriter fields(map, w);
    // Visit declares the fields once for both directions; writing does not change them.
    const_cast<T&>(v).Visit(fields);
    return map;
  }
  static bool Read(const YAML::Node& n, T& v, Reader& r, const std::string& p) {
    v = T{};
    if (n.IsNull()) return true;
    if (!n.IsMap()) return r.Fail(p, "expected a map of fields");
    Nest nest(r, p);
    if (!nest.ok()) return false;
    detail::FieldReader fields(n, r, p);
    v.Visit(fields);
    return !r.failed();
  }
};

// A whole document: the record's text.
template <class T>
std::string WriteDocument(const T& record, Writer& w) {
  YAML::Emitter out;
  out << SaveYaml::Write(record, w);
  return out.c_str();
}

}  // namespace SaveYaml
