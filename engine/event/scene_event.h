#pragma once
// Serialized events: a list of scene targets and method names bound by designers in data.
// Raising one calls every bound method in list order. A binding may carry its own authored
// argument; otherwise a typed event passes the argument it is raised with.
//
//   m_OnOpened:
//     - target: 12          # local id of a component in the same file
//       method: Play
//       argument: "Door/Open"

#include <string>
#include <vector>

#include "engine/serialize/reflect.h"

namespace engine {

struct SceneEventBinding {
  Ref<Object> target;
  std::string method;
  EventArgument argument;  // monostate: none authored
  const MethodInfo* info = nullptr;
};

class SceneEventBase {
 public:
  std::vector<SceneEventBinding> bindings;
  size_t Count() const { return bindings.size(); }

 protected:
  void Invoke(const EventArgument& raised) const;
};

class SceneEvent : public SceneEventBase {
 public:
  void Raise() const { Invoke({}); }
};

// An event with one argument of type A (bool, int, float, std::string or an object pointer).
template <class A>
class SceneEventOf : public SceneEventBase {
 public:
  void Raise(const A& value) const {
    if constexpr (std::is_pointer_v<A>)
      Invoke(Ref<Object>(static_cast<Object*>(value)));
    else if constexpr (std::is_same_v<A, bool>)
      Invoke(value);
    else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>)
      Invoke(int(value));
    else if constexpr (std::is_floating_point_v<A>)
      Invoke(float(value));
    else
      Invoke(std::string(value));
  }
};

namespace detail {
bool ReadSceneEvent(const YAML::Node& n, SceneEventBase& v, ReadContext& ctx, const std::string& f,
                    ArgumentKind raised);
YAML::Node WriteSceneEvent(const SceneEventBase& v, WriteContext& ctx);
}  // namespace detail

template <>
struct Codec<SceneEvent> {
  static bool Read(const YAML::Node& n, SceneEvent& v, ReadContext& ctx, const std::string& f) {
    return detail::ReadSceneEvent(n, v, ctx, f, ArgumentKind::None);
  }
  static YAML::Node Write(const SceneEvent& v, WriteContext& ctx) { return detail::WriteSceneEvent(v, ctx); }
};

template <class A>
struct Codec<SceneEventOf<A>> {
  static bool Read(const YAML::Node& n, SceneEventOf<A>& v, ReadContext& ctx, const std::string& f) {
    return detail::ReadSceneEvent(n, v, ctx, f, detail::KindOf<A>());
  }
  static YAML::Node Write(const SceneEventOf<A>& v, WriteContext& ctx) { return detail::WriteSceneEvent(v, ctx); }
};

}  // namespace engine
