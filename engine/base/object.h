#pragma once
// Object: the root of everything the engine owns or refers to (scene objects, components, assets),
// and Ref<T>, the weak handle that reads as null once its target is destroyed.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include "engine/base/flags.h"

namespace engine {

struct TypeInfo;
class Object;

// Bits that keep an object out of saved scenes or out of view in authoring tools.
enum class HideFlags : uint32_t {
  None = 0,
  HideInHierarchy = 1,
  HideInInspector = 2,
  DontSaveInEditor = 4,
  NotEditable = 8,
  DontSaveInBuild = 16,
  DontUnloadUnusedAsset = 32,
  DontSave = 52,
  HideAndDontSave = 61,
};
PF_FLAG_OPERATORS(HideFlags)

namespace detail {
// Shared between an object and every Ref to it; outlives the object while a Ref holds it.
struct Life {
  Object* target = nullptr;
  uint32_t refs = 1;  // the object's own reference
  void Retain() { ++refs; }
  void Release() {
    if (--refs == 0) delete this;
  }
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& GetType() const { return StaticType(); }
  bool IsA(const TypeInfo& type) const;

  const std::string& Name() const { return m_Name; }
  void SetName(std::string name) { m_Name = std::move(name); }
  uint32_t InstanceId() const { return m_InstanceId; }

  // True once the object has been destroyed (its Refs read null from then on).
  bool IsDestroyed() const { return m_Life->target == nullptr; }

  HideFlags hideFlags = HideFlags::None;

  detail::Life* LifeBlock() const { return m_Life; }

 protected:
  friend class World;
  // Cuts every Ref to this object; called when destruction begins.
  void MarkDestroyed() { m_Life->target = nullptr; }

 private:
  std::string m_Name;
  uint32_t m_InstanceId;
  detail::Life* m_Life;
};

// A weak handle. Copying it is cheap; reading it after the target is destroyed gives null.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : m_Life(target ? target->LifeBlock() : nullptr) {
    if (m_Life) m_Life->Retain();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}
  Ref(const Ref& other) : m_Life(other.m_Life) {
    if (m_Life) m_Life->Retain();
  }
  Ref(Ref&& other) noexcept : m_Life(std::exchange(other.m_Life, nullptr)) {}
  Ref& operator=(Ref other) noexcept {
    std::swap(m_Life, other.m_Life);
    return *this;
  }
  ~Ref() {
    if (m_Life) m_Life->Release();
  }

  T* Get() const { return m_Life && m_Life->target ? static_cast<T*>(m_Life->target) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when the handle was set to an object, even one destroyed since.
  bool WasSet() const { return m_Life != nullptr; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(static_cast<Object*>(Get())));
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  detail::Life* m_Life = nullptr;
};

// Null test that treats a destroyed object as null, for raw pointers held during a call.
inline bool IsAlive(const Object* o) { return o != nullptr && !o->IsDestroyed(); }

}  // namespace engine
