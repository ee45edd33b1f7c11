#pragma once
// Field reflection: each type declares its authored fields once, by their data names
// (`m_PaperSettings`), and the same declaration reads and writes scenes, templates and assets.
//
//   class Door : public Component {
//     PF_OBJECT(Door, Component)
//    public:
//     static void DeclareFields(engine::Fields<Door>& f) { f.Add("m_IsOpen", &Door::m_IsOpen); f.Method("Open",
//     &Door::Open); }
//   };
//   PF_REGISTER_TYPE(Door, "Project.Door", Component)   // in door.cpp

#include <yaml-cpp/yaml.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/format.h"
#include "engine/base/object.h"
#include "engine/base/type_registry.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// What a reader needs while it fills fields: where it is (for messages) and how to resolve references.
struct ReadContext {
  std::string file;
  std::string object;  // hierarchy path of the object being read
  std::string component;  // type of the component being read, empty for objects and assets
  std::string fieldPrefix;  // "m_Spring." while the fields of a struct field are read
  std::vector<std::string> errors;
  std::vector<std::string> warnings;  // values kept but outside their meaning; logged by the reader
  std::function<Object*(int64_t localId)> resolveLocal;
  std::function<Object*(const TypeInfo& type, const std::string& name)> resolveAsset;

  void Error(const std::string& field, const std::string& message);
  void Warn(const std::string& field, const std::string& message);
  // "<file>: object 'A', component 'T', field 'f'": where the reader is, as messages name it.
  std::string Where(const std::string& field) const;
  // Resolves a reference node: an integer is a local id in this file, a string an asset name.
  Object* Resolve(const YAML::Node& node, const TypeInfo& type, const std::string& field);
};

struct WriteContext {
  std::function<int64_t(const Object*)> localIdOf;  // 0 when the object is not in the written set
  std::function<std::string(const Object*)> assetNameOf;  // empty when the object is not an asset
  YAML::Node Reference(const Object* target) const;
};

template <class T, class = void>
struct Codec;  // Read(const YAML::Node&, T&, ReadContext&, const std::string& field) -> bool; Write(const T&,
               // WriteContext&) -> YAML::Node

class FieldInfo {
 public:
  explicit FieldInfo(std::string name) : m_Name(std::move(name)) {}
  virtual ~FieldInfo() = default;
  const std::string& name() const { return m_Name; }
  virtual bool Read(void* instance, const YAML::Node& node, ReadContext& ctx) const = 0;
  virtual YAML::Node Write(const void* instance, WriteContext& ctx) const = 0;

 private:
  std::string m_Name;
};

// The argument a serialized event passes to its bound method.
using EventArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;
enum class ArgumentKind { None, Bool, Int, Float, String, Object };

struct MethodInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::None;
  const TypeInfo* objectType = nullptr;  // for ArgumentKind::Object
  std::function<void(Object&, const EventArgument&)> invoke;
};

class Reflection {
 public:
  std::vector<std::unique_ptr<FieldInfo>> fields;  // own fields only; bases are walked by the reader
  std::vector<MethodInfo> methods;
  const FieldInfo* FindField(std::string_view name) const;
  const MethodInfo* FindMethod(std::string_view name) const;
};

// The reflection of one type (its own declarations), empty for types that declare nothing.
const Reflection& ReflectionOf(const TypeInfo& type);
// Field lookup through the type and its bases.
const FieldInfo* FindField(const TypeInfo& type, std::string_view name);
const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name);

// What a field's value must mean beyond its type: `check` gives the reason a value is outside that
// meaning, empty when it is not. A refused value fails the read; any other is kept with a warning,
// as `mend` makes it when there is one.
template <class M>
struct FieldRule {
  std::string (*check)(const M&) = nullptr;
  bool refuse = true;
  M (*mend)(const M&) = nullptr;
};

// Sizes of cells: a negative width or height would turn the rectangle inside out.
inline constexpr FieldRule<Vector2Int> kSizeRule{
    [](const Vector2Int& v) { return v.x < 0 || v.y < 0 ? std::string("a size can't be negative") : std::string(); },
    true};
// Rectangles of cells: the same for their width and height.
inline constexpr FieldRule<RectInt> kRectSizeRule{
    [](const RectInt& r) {
      return r.width < 0 || r.height < 0 ? std::string("a size can't be negative") : std::string();
    },
    true};
// Durations in seconds: a negative one is read as none.
inline constexpr FieldRule<float> kDurationRule{
    [](const float& v) { return v < 0 ? std::string("a negative duration is taken as 0") : std::string(); }, false,
    [](const float&) { return 0.0f; }};
// Intervals in seconds between repeats: one of 0 or less would repeat every frame.
inline constexpr FieldRule<float> kIntervalRule{
    [](const float& v) { return v <= 0 ? std::string("an interval must be more than 0 seconds") : std::string(); },
    false};

template <class C>
class Fields {
 public:
  explicit Fields(Reflection& r) : m_R(r) {}

  // The member may be declared by a base class of C.
  template <class M, class B>
  requires std::is_base_of_v<B, C> Fields& Add(const char* name, M B::*member);
  template <class M, class B>
  requires std::is_base_of_v<B, C> Fields& Add(const char* name, M B::*member, FieldRule<M> rule);

  Fields& Method(const char* name, void (C::*method)());
  template <class A>
  Fields& Method(const char* name, void (C::*method)(A));

 private:
  Reflection& m_R;
};

template <class C, class M>
class MemberField : public FieldInfo {
 public:
  MemberField(std::string name, M C::*member, FieldRule<M> rule = {})
      : FieldInfo(std::move(name)), m_Member(member), m_Rule(rule) {}
  bool Read(void* instance, const YAML::Node& node, ReadContext& ctx) const override {
    M& member = Self(instance)->*m_Member;
    if constexpr (std::is_copy_constructible_v<M>) {
      if (m_Rule.check) {
        // Checked before it is stored: a refused value never reaches the member.
        M value = member;
        if (!Codec<M>::Read(node, value, ctx, ctx.fieldPrefix + name())) return false;
        if (std::string why = m_Rule.check(value); !why.empty()) {
          if (m_Rule.refuse) {
            ctx.Error(ctx.fieldPrefix + name(), why);
            return false;
          }
          ctx.Warn(ctx.fieldPrefix + name(), why);
          if (m_Rule.mend) value = m_Rule.mend(value);
        }
        member = std::move(value);
        return true;
      }
    }
    // Types that cannot be copied (a map graph, say) take no rule and are read in place.
    return Codec<M>::Read(node, member, ctx, ctx.fieldPrefix + name());
  }
  YAML::Node Write(const void* instance, WriteContext& ctx) const override {
    return Codec<M>::Write(Self(const_cast<void*>(instance))->*m_Member, ctx);
  }

 private:
  // Objects are passed as Object*, plain structs as themselves.
  static C* Self(void* instance) {
    if constexpr (std::is_base_of_v<Object, C>)
      return static_cast<C*>(static_cast<Object*>(instance));
    else
      return static_cast<C*>(instance);
  }

  M C::*m_Member;
  FieldRule<M> m_Rule;
};

template <class C>
template <class M, class B>
requires std::is_base_of_v<B, C> Fields<C>
&Fields<C>::Add(const char* name, M B::*member) {
  m_R.fields.push_back(std::make_unique<MemberField<C, M>>(name, static_cast<M C::*>(member)));
  return *this;
}

template <class C>
template <class M, class B>
requires std::is_base_of_v<B, C> Fields<C>
&Fields<C>::Add(const char* name, M B::*member, FieldRule<M> rule) {
  static_assert(std::is_copy_constructible_v<M>, "a field with a rule is checked on a copy before it is stored");
  m_R.fields.push_back(std::make_unique<MemberField<C, M>>(name, static_cast<M C::*>(member), rule));
  return *this;
}

template <class C>
Fields<C>& Fields<C>::Method(const char* name, void (C::*method)()) {
  m_R.methods.push_back({name, ArgumentKind::None, nullptr,
                         [method](Object& o, const EventArgument&) { (static_cast<C&>(o).*method)(); }});
  return *this;
}

namespace detail {
template <class A>
constexpr ArgumentKind KindOf() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>)
    return ArgumentKind::Bool;
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
    return ArgumentKind::Int;
  else if constexpr (std::is_floating_point_v<D>)
    return ArgumentKind::Float;
  else if constexpr (std::is_same_v<D, std::string>)
    return ArgumentKind::String;
  else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_pointer_t<D>>)
    return ArgumentKind::Object;
  else
    static_assert(sizeof(A) == 0, "serialized events pass bool, integer, float, string or object arguments");
}
}  // namespace detail

template <class C>
template <class A>
Fields<C>& Fields<C>::Method(const char* name, void (C::*method)(A)) {
  constexpr ArgumentKind kind = detail::KindOf<A>();
  const TypeInfo* objectType = nullptr;
  using D = std::decay_t<A>;
  if constexpr (kind == ArgumentKind::Object) objectType = &TypeOf<std::remove_pointer_t<D>>();
  m_R.methods.push_back({name, kind, objectType, [method](Object& o, const EventArgument& arg) {
                           C& self = static_cast<C&>(o);
                           if constexpr (kind == ArgumentKind::Bool)
                             (self.*method)(std::get<bool>(arg));
                           else if constexpr (kind == ArgumentKind::Int)
                             (self.*method)(static_cast<D>(std::get<int>(arg)));
                           else if constexpr (kind == ArgumentKind::Float)
                             (self.*method)(static_cast<D>(std::get<float>(arg)));
                           else if constexpr (kind == ArgumentKind::String)
                             (self.*method)(std::get<std::string>(arg));
                           else
                             (self.*method)(static_cast<D>(std::get<Ref<Object>>(arg).Get()));
                         }});
  return *this;
}

template <class C>
concept DeclaresFields = requires(Fields<C>& f) {
  C::DeclareFields(f);
};

namespace detail {
template <class C>
void DeclareReflection(const TypeInfo& type) {
  auto r = std::make_shared<Reflection>();
  if constexpr (DeclaresFields<C>) {
    Fields<C> f(*r);
    C::DeclareFields(f);
  }
  type.reflection = r;
}
}  // namespace detail

// --- codecs of the value types --------------------------------------------------------------------

bool ReadScalar(const YAML::Node& n, bool& out);
bool ReadScalar(const YAML::Node& n, int64_t& out);
bool ReadScalar(const YAML::Node& n, uint64_t& out);  // no sign allowed
bool ReadScalar(const YAML::Node& n, double& out);
bool ReadScalar(const YAML::Node& n, float& out);  // false past the range of a float too
bool ReadScalar(const YAML::Node& n, std::string& out);
bool ReadFloats(const YAML::Node& n, float* out, size_t count);
// A scalar of an optional sign and digits only, however many.
bool IsWholeNumberText(const YAML::Node& n);
// The text of a map key; false, with an error in `ctx` at `field`, when the key is a list, a map or null.
bool ReadKey(const YAML::Node& key, std::string& out, ReadContext& ctx, const std::string& field);
YAML::Node WriteFloats(const float* v, size_t count);

template <>
struct Codec<bool> {
  static bool Read(const YAML::Node& n, bool& v, ReadContext& ctx, const std::string& f) {
    if (ReadScalar(n, v)) return true;
    ctx.Error(f, "expected true or false");
    return false;
  }
  static YAML::Node Write(bool v, WriteContext&) { return YAML::Node(v); }
};

namespace detail {
template <class T, bool = std::is_enum_v<T>>
struct StoredAs {
  using type = T;
};
template <class T>
struct StoredAs<T, true> {
  using type = std::underlying_type_t<T>;
};
}  // namespace detail

// Whole numbers must fit the field: a value past its range is an error, not a silent wrap.
template <class T>
struct Codec<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
  using U = typename detail::StoredAs<T>::type;
  using Wide = std::conditional_t<std::is_unsigned_v<U>, uint64_t, int64_t>;
  static bool Read(const YAML::Node& n, T& v, ReadContext& ctx, const std::string& f) {
    Wide x;
    if (ReadScalar(n, x) && std::in_range<U>(x)) {
      v = static_cast<T>(static_cast<U>(x));
      return true;
    }
    if (IsWholeNumberText(n))
      ctx.Error(f, Format("expected a whole number from {0} to {1}", Wide(std::numeric_limits<U>::min()),
                          Wide(std::numeric_limits<U>::max())));
    else
      ctx.Error(f, "expected a whole number");
    return false;
  }
  static YAML::Node Write(T v, WriteContext&) { return YAML::Node(static_cast<Wide>(static_cast<U>(v))); }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static bool Read(const YAML::Node& n, T& v, ReadContext& ctx, const std::string& f) {
    std::conditional_t<std::is_same_v<T, float>, float, double> x;
    if (!ReadScalar(n, x)) {
      ctx.Error(f, "expected a number");
      return false;
    }
    v = static_cast<T>(x);
    return true;
  }
  static YAML::Node Write(T v, WriteContext&) { return YAML::Node(static_cast<double>(v)); }
};

template <>
struct Codec<std::string> {
  static bool Read(const YAML::Node& n, std::string& v, ReadContext& ctx, const std::string& f) {
    if (ReadScalar(n, v)) return true;
    ctx.Error(f, "expected a text");
    return false;
  }
  static YAML::Node Write(const std::string& v, WriteContext&) { return YAML::Node(v); }
};

// Vectors and colours are written as flow lists of their components: [x, y].
template <class T, size_t N>
struct FloatTupleCodec {
  static bool Read(const YAML::Node& n, T& v, ReadContext& ctx, const std::string& f) {
    float tmp[N];
    if (!ReadFloats(n, tmp, N)) {
      ctx.Error(f, Format("expected a list of {0} numbers", N));
      return false;
    }
    v = FromFloats(tmp);
    return true;
  }
  static YAML::Node Write(const T& v, WriteContext&) {
    float tmp[N];
    ToFloats(v, tmp);
    return WriteFloats(tmp, N);
  }
  static T FromFloats(const float* f);
  static void ToFloats(const T& v, float* f);
};

template <>
struct Codec<Vector2> : FloatTupleCodec<Vector2, 2> {};
template <>
struct Codec<Vector3> : FloatTupleCodec<Vector3, 3> {};
template <>
struct Codec<Color> : FloatTupleCodec<Color, 4> {};

template <>
struct Codec<Vector2Int> {
  static bool Read(const YAML::Node& n, Vector2Int& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const Vector2Int& v, WriteContext&);
};

// Rotations are authored as degrees about the view axis.
template <>
struct Codec<Quaternion> {
  static bool Read(const YAML::Node& n, Quaternion& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const Quaternion& v, WriteContext&);
};

// Rectangles are authored as maps: { x: 0, y: 0, width: 10, height: 4 }; an absent key is 0.
template <>
struct Codec<Rect> {
  static bool Read(const YAML::Node& n, Rect& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const Rect& v, WriteContext&);
};
template <>
struct Codec<RectInt> {
  static bool Read(const YAML::Node& n, RectInt& v, ReadContext& ctx, const std::string& f);
  static YAML::Node Write(const RectInt& v, WriteContext&);
};

template <class T>
struct Codec<std::vector<T>> {
  static bool Read(const YAML::Node& n, std::vector<T>& v, ReadContext& ctx, const std::string& f) {
    if (n.IsNull()) {
      v.clear();
      return true;
    }
    if (!n.IsSequence()) {
      ctx.Error(f, "expected a list");
      return false;
    }
    std::vector<T> out(n.size());
    bool ok = true;
    for (size_t i = 0; i < n.size(); ++i) ok &= Codec<T>::Read(n[i], out[i], ctx, Format("{0}[{1}]", f, i));
    if (ok) v = std::move(out);
    return ok;
  }
  static YAML::Node Write(const std::vector<T>& v, WriteContext& ctx) {
    YAML::Node n(YAML::NodeType::Sequence);
    for (const T& item : v) n.push_back(Codec<T>::Write(item, ctx));
    return n;
  }
};

template <class T>
struct Codec<Ref<T>> {
  static bool Read(const YAML::Node& n, Ref<T>& v, ReadContext& ctx, const std::string& f) {
    if (!n || n.IsNull()) {
      v = nullptr;
      return true;
    }
    Object* o = ctx.Resolve(n, TypeOf<T>(), f);
    if (!o) return false;
    v = Ref<T>(static_cast<T*>(o));
    return true;
  }
  static YAML::Node Write(const Ref<T>& v, WriteContext& ctx) { return ctx.Reference(v.Get()); }
};

// Plain structs that declare fields are written as maps.
bool ReadDeclared(const Reflection& r, void* instance, const YAML::Node& n, ReadContext& ctx, const std::string& f);
YAML::Node WriteDeclared(const Reflection& r, const void* instance, WriteContext& ctx);

template <class T>
struct Codec<T, std::enable_if_t<DeclaresFields<T> && !std::is_base_of_v<Object, T>>> {
  static const Reflection& Get() {
    static const Reflection kReflection = [] {
      Reflection r;
      Fields<T> f(r);
      T::DeclareFields(f);
      return r;
    }();
    return kReflection;
  }
  static bool Read(const YAML::Node& n, T& v, ReadContext& ctx, const std::string& f) {
    return ReadDeclared(Get(), &v, n, ctx, f);
  }
  static YAML::Node Write(const T& v, WriteContext& ctx) { return WriteDeclared(Get(), &v, ctx); }
};

// Hooks through which readers find assets by name and writers name them; set by the asset database.
struct AssetLinks {
  static inline std::function<Object*(const TypeInfo&, const std::string&)> resolve;
  static inline std::function<std::string(const Object*)> nameOf;
};

// Reads every key of `node` into the object's declared fields (and its bases'); `reserved` keys
// belong to the reader and are skipped. Unknown keys and bad values are errors in `ctx`.
bool ReadObjectFields(Object& object, const YAML::Node& node, ReadContext& ctx,
                      std::initializer_list<std::string_view> reserved = {});
void WriteObjectFields(const Object& object, YAML::Node& node, WriteContext& ctx);

}  // namespace engine

// In the class's source file: defines and registers its run-time information and declared fields.
#define PF_REGISTER_TYPE(Class, FullName, Base) \
  PF_DEFINE_TYPE_WITH_HOOK(Class, FullName, Base, &::engine::detail::DeclareReflection<Class>)
