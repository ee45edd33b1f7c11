#pragma once
// Run-time type information: full type names ("Project.SaveManager"), base classes, factories and
// the slot where the serializer keeps a type's declared fields.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;

struct TypeInfo {
  std::string fullName;  // "Project.SaveManager"
  std::string shortName;  // "SaveManager"
  const TypeInfo* base = nullptr;
  Object* (*create)() = nullptr;  // null for abstract types
  // Declared fields and methods, filled in by the serializer on first use.
  mutable std::shared_ptr<void> reflection;
  void (*declareReflection)(const TypeInfo&) = nullptr;

  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  bool IsAbstract() const { return create == nullptr; }
};

class TypeRegistry {
 public:
  static TypeRegistry& Get();
  void Add(const TypeInfo& type);
  // Looks a type up by full name, then by short name when that is unique.
  const TypeInfo* Find(std::string_view name) const;
  const std::vector<const TypeInfo*>& All() const { return m_Types; }

 private:
  std::vector<const TypeInfo*> m_Types;
  std::unordered_map<std::string, const TypeInfo*> m_ByFullName;
  std::unordered_multimap<std::string, const TypeInfo*> m_ByShortName;
};

template <class T>
const TypeInfo& TypeOf() {
  return T::StaticType();
}

namespace detail {
template <class T>
Object* CreateInstance() {
  return new T();
}
// The factory of T, or null for types that cannot be made (abstract, no default constructor).
template <class T>
constexpr Object* (*FactoryOf())() {
  if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    return nullptr;
  else
    return &CreateInstance<T>;
}
template <class T>
constexpr const TypeInfo* BaseTypeOf() {
  if constexpr (std::is_void_v<T>)
    return nullptr;
  else
    return &T::StaticType();
}
struct TypeRegistrar {
  explicit TypeRegistrar(const TypeInfo& t) { TypeRegistry::Get().Add(t); }
};
std::string ShortNameOf(std::string_view fullName);
// Set by the serializer: how a type's reflection is declared, when the type declares any.
using ReflectionHook = void (*)(const TypeInfo&);
}  // namespace detail

}  // namespace engine

// In a class body: declares the type's run-time information.
#define PF_OBJECT(Class, Base)                                                \
 public:                                                                      \
  using Super = Base;                                                         \
  static const ::engine::TypeInfo& StaticType();                              \
  const ::engine::TypeInfo& GetType() const override { return StaticType(); } \
                                                                              \
 private:

// In the class's source file: defines and registers its run-time information. Types that declare
// fields use PF_REGISTER_TYPE from engine/serialize/reflect.h instead.
#define PF_DEFINE_TYPE_WITH_HOOK(Class, FullName, Base, Hook)                      \
  const ::engine::TypeInfo& Class::StaticType() {                                  \
    static const ::engine::TypeInfo kType{FullName,                                \
                                          ::engine::detail::ShortNameOf(FullName), \
                                          ::engine::detail::BaseTypeOf<Base>(),    \
                                          ::engine::detail::FactoryOf<Class>(),    \
                                          {},                                      \
                                          Hook};                                   \
    return kType;                                                                  \
  }                                                                                \
  static const ::engine::detail::TypeRegistrar kRegistrar_##Class{Class::StaticType()};

#define PF_DEFINE_TYPE(Class, FullName, Base) PF_DEFINE_TYPE_WITH_HOOK(Class, FullName, Base, nullptr)
