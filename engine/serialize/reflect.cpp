/*
 * Converts between YAML nodes and engine values, and uses the declared fields of a type to read
 * and write whole objects. The object functions walk a map, look up each key's FieldInfo and let
 * it read the value; codecs such as those below do the conversion through the ReadScalar
 * overloads. Scalar readers only return false, while codecs and field readers also record a
 * message in the ReadContext, which supplies the file, object and field. Loops over fields go on
 * after a failure, so one pass reports every bad field it meets.
 */
#include "engine/serialize/reflect.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace engine {

// Empty parts are left out, so a message can read "a.yaml: object 'Door', field 'speed'" when no
// component is set.
std::string ReadContext::Where(const std::string& field) const {
  std::string where = file;
  if (!object.empty()) where += Format(": object '{0}'", object);
  if (!component.empty()) where += Format(", component '{0}'", component);
  if (!field.empty()) where += Format(", field '{0}'", field);
  return where;
}

// Recording an error doesn't stop the read; the calling reader has to return false itself.
void ReadContext::Error(const std::string& field, const std::string& message) {
  errors.push_back(Where(field) + ": " + message);
}

void ReadContext::Warn(const std::string& field, const std::string& message) {
  warnings.push_back(Where(field) + ": " + message);
}

// Turns a reference into an object. Text that parses as an integer is taken as a local id and
// never tried as an asset name, so "12" with no such object is an error. Null is returned only
// after an error has been recorded.
Object* ReadContext::Resolve(const YAML::Node& node, const TypeInfo& type, const std::string& field) {
  if (!node.IsScalar()) {
    Error(field, "expected a local id or an asset name");
    return nullptr;
  }
  int64_t id;
  if (ReadScalar(node, id)) {
    Object* o = resolveLocal ? resolveLocal(id) : nullptr;
    if (!o) {
      Error(field, Format("no object with local id {0}", id));
      return nullptr;
    }
    // An id can name an object of another type, and callers may cast the result to the type they
    // asked for, so the check has to happen here.
    if (!o->IsA(type)) {
      Error(field, Format("local id {0} is a {1}, not a {2}", id, o->GetType().fullName, type.fullName));
      return nullptr;
    }
    return o;
  }
  std::string name = node.Scalar();
  Object* o = resolveAsset ? resolveAsset(type, name) : nullptr;
  if (!o) {
    Error(field, Format("no asset '{0}' of type {1}", name, type.fullName));
    return nullptr;
  }
  return o;
}

// Mirrors Resolve: a local id is preferred, then an asset name. An id of 0 or an empty name means
// there is none, and a dead target or one with neither is written as null.
YAML::Node WriteContext::Reference(const Object* target) const {
  if (!IsAlive(target)) return YAML::Node(YAML::NodeType::Null);
  if (localIdOf)
    if (int64_t id = localIdOf(target)) return YAML::Node(id);
  if (assetNameOf) {
    std::string name = assetNameOf(target);
    if (!name.empty()) return YAML::Node(name);
  }
  return YAML::Node(YAML::NodeType::Null);
}

const FieldInfo* Reflection::FindField(std::string_view name) const {
  for (const auto& f : fields)
    if (f->name() == name) return f.get();
  return nullptr;
}

const MethodInfo* Reflection::FindMethod(std::string_view name) const {
  for (const auto& m : methods)
    if (m.name == name) return &m;
  return nullptr;
}

// Holds the members of this one type, not those of its bases. They are declared on the first
// request, and a type that declares nothing shares the one empty Reflection, so callers needn't
// check for null.
const Reflection& ReflectionOf(const TypeInfo& type) {
  static const Reflection kEmpty;
  if (!type.reflection && type.declareReflection) type.declareReflection(type);
  return type.reflection ? *static_cast<const Reflection*>(type.reflection.get()) : kEmpty;
}

// Searches from the type itself up through its bases, so a derived field hides a base field of the
// same name.
const FieldInfo* FindField(const TypeInfo& type, std::string_view name) {
  for (const TypeInfo* t = &type; t; t = t->base)
    if (const FieldInfo* f = ReflectionOf(*t).FindField(name)) return f;
  return nullptr;
}

const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name) {
  for (const TypeInfo* t = &type; t; t = t->base)
    if (const MethodInfo* m = ReflectionOf(*t).FindMethod(name)) return m;
  return nullptr;
}

// --- scalars --------------------------------------------------------------------------------------

bool ReadScalar(const YAML::Node& n, bool& out) {
  if (!n.IsScalar()) return false;
  const std::string& s = n.Scalar();
  // Only these exact spellings count; "yes" or "TRUE" is refused.
  if (s == "true" || s == "True" || s == "1") return out = true, true;
  if (s == "false" || s == "False" || s == "0") return out = false, true;
  return false;
}

bool ReadScalar(const YAML::Node& n, int64_t& out) {
  if (!n.IsScalar() || n.Scalar().empty()) return false;
  const std::string& s = n.Scalar();
  // strtoll sets errno on overflow but never clears it, so an old value would make a good number
  // fail.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(s.c_str(), &end, 10);
  // The end check refuses trailing text: "12abc" stops at 'a' and "1.5" at the dot. `out` is
  // untouched on failure.
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool ReadScalar(const YAML::Node& n, uint64_t& out) {
  if (!n.IsScalar() || n.Scalar().empty()) return false;
  const std::string& s = n.Scalar();
  // strtoull takes "-1" as the largest value; a sign is no part of an unsigned number.
  if (s.find('-') != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  unsigned long long v = std::strtoull(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// Looks at the digits only, with no limit on size. Error messages use it to tell a number that is
// too big from text that is no whole number: "99999999999999999999" passes here though the int64_t
// reader refuses it.
bool IsWholeNumberText(const YAML::Node& n) {
  if (!n.IsScalar()) return false;
  std::string_view s = n.Scalar();
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Parsed as double first so the range can be checked before narrowing: "1e39" is a finite double
// but is beyond the largest float, so it is refused.
bool ReadScalar(const YAML::Node& n, float& out) {
  double v;
  if (!ReadScalar(n, v) || std::fabs(v) > double(FLT_MAX)) return false;
  out = float(v);
  return true;
}

bool ReadKey(const YAML::Node& key, std::string& out, ReadContext& ctx, const std::string& field) {
  if (!key.IsScalar()) {
    ctx.Error(field, "expected plain names as keys");
    return false;
  }
  out = key.Scalar();
  return true;
}

bool ReadScalar(const YAML::Node& n, double& out) {
  if (!n.IsScalar() || n.Scalar().empty()) return false;
  const std::string& s = n.Scalar();
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod accepts "inf" and "nan" and returns infinity on overflow; isfinite refuses all three,
  // so errno isn't needed.
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool ReadScalar(const YAML::Node& n, std::string& out) {
  // Null reads as an empty string and succeeds, unlike in the number and bool readers.
  if (n.IsNull()) return out.clear(), true;
  if (!n.IsScalar()) return false;
  out = n.Scalar();
  return true;
}

// The list must have exactly `count` numbers. When a later one is bad, those before it are already
// in `out`, so use `out` only on success.
bool ReadFloats(const YAML::Node& n, float* out, size_t count) {
  if (!n.IsSequence() || n.size() != count) return false;
  for (size_t i = 0; i < count; ++i)
    if (!ReadScalar(n[i], out[i])) return false;
  return true;
}

YAML::Node WriteFloats(const float* v, size_t count) {
  YAML::Node n(YAML::NodeType::Sequence);
  // Widening to double is exact, so no precision is lost before the text is produced.
  for (size_t i = 0; i < count; ++i) n.push_back(double(v[i]));
  n.SetStyle(YAML::EmitterStyle::Flow);
  return n;
}

// Each FromFloats and ToFloats pair must keep the same component order, or values would swap
// places between writing and reading.
template <>
Vector2 FloatTupleCodec<Vector2, 2>::FromFloats(const float* f) {
  return {f[0], f[1]};
}
template <>
void FloatTupleCodec<Vector2, 2>::ToFloats(const Vector2& v, float* f) {
  f[0] = v.x, f[1] = v.y;
}
template <>
Vector3 FloatTupleCodec<Vector3, 3>::FromFloats(const float* f) {
  return {f[0], f[1], f[2]};
}
template <>
void FloatTupleCodec<Vector3, 3>::ToFloats(const Vector3& v, float* f) {
  f[0] = v.x, f[1] = v.y, f[2] = v.z;
}
template <>
Color FloatTupleCodec<Color, 4>::FromFloats(const float* f) {
  return {f[0], f[1], f[2], f[3]};
}
template <>
void FloatTupleCodec<Color, 4>::ToFloats(const Color& v, float* f) {
  f[0] = v.r, f[1] = v.g, f[2] = v.b, f[3] = v.a;
}

bool Codec<Vector2Int>::Read(const YAML::Node& n, Vector2Int& v, ReadContext& ctx, const std::string& f) {
  int64_t x = 0, y = 0;
  const bool pair = n.IsSequence() && n.size() == 2;
  if (!pair || !ReadScalar(n[0], x) || !ReadScalar(n[1], y) || !std::in_range<int32_t>(x) ||
      !std::in_range<int32_t>(y)) {
    // The range is mentioned only when both entries are whole numbers: [3000000000, 1] gets the
    // hint, [1.5, 2] doesn't.
    bool tooBig = pair && IsWholeNumberText(n[0]) && IsWholeNumberText(n[1]);
    ctx.Error(f, Format("expected a list of 2 whole numbers{0}", tooBig ? " from -2147483648 to 2147483647" : ""));
    return false;
  }
  v = {int32_t(x), int32_t(y)};
  return true;
}

YAML::Node Codec<Vector2Int>::Write(const Vector2Int& v, WriteContext&) {
  YAML::Node n(YAML::NodeType::Sequence);
  n.push_back(v.x);
  n.push_back(v.y);
  n.SetStyle(YAML::EmitterStyle::Flow);
  return n;
}

// A rotation is stored as one angle about Z. For example, 750 becomes 30 and -450 becomes -90,
// since fmod keeps the sign.
bool Codec<Quaternion>::Read(const YAML::Node& n, Quaternion& v, ReadContext& ctx, const std::string& f) {
  double deg;
  if (!ReadScalar(n, deg)) {
    ctx.Error(f, "expected an angle in degrees");
    return false;
  }
  // Whole turns go first, in double: a huge angle must not become an infinite float.
  v = Quaternion::AboutZ(float(std::fmod(deg, 360.0)));
  return true;
}

YAML::Node Codec<Quaternion>::Write(const Quaternion& v, WriteContext&) { return YAML::Node(double(v.ZDegrees())); }

namespace {
// Reads the four keys of a rectangle map as T (float or int64_t, whose values must fit an int32).
template <class T>
bool ReadRectMap(const YAML::Node& n, T (&values)[4], ReadContext& ctx, const std::string& f) {
  // The position of a key here is its index in `values`, so "width" fills values[2]; callers build
  // their rectangle in that order. A key absent from the map keeps the value the caller put there.
  static const char* const kKeys[4] = {"x", "y", "width", "height"};
  if (!n.IsMap()) {
    ctx.Error(f, "expected a map of x, y, width and height");
    return false;
  }
  for (auto it = n.begin(); it != n.end(); ++it) {
    std::string key;
    if (!ReadKey(it->first, key, ctx, f)) return false;
    auto k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* name) { return key == name; });
    if (k == std::end(kKeys)) {
      ctx.Error(f, Format("unknown key '{0}' (expected x, y, width and height)", key));
      return false;
    }
    T& value = values[k - std::begin(kKeys)];
    bool ok = ReadScalar(it->second, value);
    if constexpr (std::is_integral_v<T>) {
      if (!ok || !std::in_range<int32_t>(value)) {
        // A value that parsed but doesn't fit an int32 has `ok` true; one too long even for
        // int64_t has it false and is recognised by its digits. Both get the range in the message.
        bool tooBig = ok || IsWholeNumberText(it->second);
        ctx.Error(f, Format("'{0}' is not a whole number{1}", key, tooBig ? " from -2147483648 to 2147483647" : ""));
        return false;
      }
    } else if (!ok) {
      ctx.Error(f, Format("'{0}' is not a number", key));
      return false;
    }
  }
  return true;
}

// T is the type stored in the node; Rect passes double and RectInt int64_t, so each caller chooses
// the widening.
template <class T>
YAML::Node WriteRectMap(T x, T y, T width, T height) {
  YAML::Node n(YAML::NodeType::Map);
  n["x"] = x;
  n["y"] = y;
  n["width"] = width;
  n["height"] = height;
  n.SetStyle(YAML::EmitterStyle::Flow);
  return n;
}
}  // namespace

bool Codec<Rect>::Read(const YAML::Node& n, Rect& v, ReadContext& ctx, const std::string& f) {
  float values[4] = {0, 0, 0, 0};
  if (!ReadRectMap(n, values, ctx, f)) return false;
  v = Rect(values[0], values[1], values[2], values[3]);
  return true;
}

YAML::Node Codec<Rect>::Write(const Rect& v, WriteContext&) {
  return WriteRectMap<double>(v.x, v.y, v.width, v.height);
}

bool Codec<RectInt>::Read(const YAML::Node& n, RectInt& v, ReadContext& ctx, const std::string& f) {
  // Zeros are the defaults for omitted keys, and the int32_t casts below lose nothing because
  // ReadRectMap has checked the range of each value given.
  int64_t values[4] = {0, 0, 0, 0};
  if (!ReadRectMap(n, values, ctx, f)) return false;
  v = RectInt(int32_t(values[0]), int32_t(values[1]), int32_t(values[2]), int32_t(values[3]));
  return true;
}

YAML::Node Codec<RectInt>::Write(const RectInt& v, WriteContext&) {
  return WriteRectMap<int64_t>(v.x, v.y, v.width, v.height);
}

// --- declared fields ------------------------------------------------------------------------------

bool ReadDeclared(const Reflection& r, void* instance, const YAML::Node& n, ReadContext& ctx, const std::string& f) {
  // A null node is accepted and leaves the instance as it was.
  if (n.IsNull()) return true;
  if (!n.IsMap()) {
    ctx.Error(f, "expected a map of fields");
    return false;
  }
  bool ok = true;
  // Messages name a member of a struct field by its whole path ("m_Spring.stiffness").
  std::string outer = std::exchange(ctx.fieldPrefix, f.empty() ? std::string() : f + ".");
  for (auto it = n.begin(); it != n.end(); ++it) {
    std::string key;
    if (!ReadKey(it->first, key, ctx, f)) {
      ok = false;
      continue;
    }
    // Only the fields of `r` itself are searched; bases are not, unlike in ReadObjectFields.
    const FieldInfo* field = r.FindField(key);
    if (!field) {
      ctx.Error(ctx.fieldPrefix + key, "unknown field");
      ok = false;
      continue;
    }
    // `&=` doesn't short-circuit, so this field is read even after an earlier one failed.
    ok &= field->Read(instance, it->second, ctx);
  }
  // Bad keys use continue rather than return so that this line is reached; otherwise later
  // messages would carry this struct's prefix.
  ctx.fieldPrefix = std::move(outer);
  return ok;
}

YAML::Node WriteDeclared(const Reflection& r, const void* instance, WriteContext& ctx) {
  YAML::Node n(YAML::NodeType::Map);
  for (const auto& field : r.fields) n[field->name()] = field->Write(instance, ctx);
  return n;
}

// Fields not named in the map keep their current values. Unlike ReadDeclared, this treats a null
// node as an error.
bool ReadObjectFields(Object& object, const YAML::Node& node, ReadContext& ctx,
                      std::initializer_list<std::string_view> reserved) {
  if (!node.IsMap()) {
    ctx.Error("", "expected a map");
    return false;
  }
  bool ok = true;
  for (auto it = node.begin(); it != node.end(); ++it) {
    std::string key;
    if (!ReadKey(it->first, key, ctx, "")) {
      ok = false;
      continue;
    }
    // Reserved keys are skipped silently, before the lookup that would report them as unknown
    // fields.
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    const FieldInfo* field = FindField(object.GetType(), key);
    if (!field) {
      ctx.Error(key, "unknown field");
      ok = false;
      continue;
    }
    ok &= field->Read(static_cast<void*>(&object), it->second, ctx);
  }
  return ok;
}

void WriteObjectFields(const Object& object, YAML::Node& node, WriteContext& ctx) {
  // Base fields first, in declaration order.
  std::vector<const TypeInfo*> chain;
  // The chain is collected from the object's own type up to the root, then walked backwards. If
  // two levels declare the same name, the derived value is written last and replaces the base one,
  // matching the field FindField picks on reading.
  for (const TypeInfo* t = &object.GetType(); t; t = t->base) chain.push_back(t);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& field : ReflectionOf(**it).fields)
      node[field->name()] = field->Write(static_cast<const void*>(&object), ctx);
}

}  // namespace engine
