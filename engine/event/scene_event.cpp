/*
 * Reads, writes and raises lists of bindings from scene data to object methods. ReadSceneEvent
 * resolves each target and looks up its method once, storing the MethodInfo in the binding, so
 * that Invoke needs no search by name. It also checks that an argument of the right kind will be
 * there, either authored in the data or passed by the event, because the methods' invoke functions
 * rely on it. WriteSceneEvent stores target, method name and authored argument; the MethodInfo is
 * looked up again on the next read.
 */
#include "engine/event/scene_event.h"

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

namespace {
const char* NameOf(ArgumentKind k) {
  switch (k) {
    case ArgumentKind::None: return "no argument";
    case ArgumentKind::Bool: return "a bool";
    case ArgumentKind::Int: return "a whole number";
    case ArgumentKind::Float: return "a number";
    case ArgumentKind::String: return "a text";
    case ArgumentKind::Object: return "an object";
  }
  return "?";
}

// Objects' own method a binding may name: SetActive on a GameObject.
const MethodInfo& GameObjectSetActive() {
  // The static gives the MethodInfo a lasting address, as bindings keep a pointer to it. The cast
  // and std::get<bool> rely on ReadSceneEvent, which picks this entry only for a GameObject and
  // makes sure the argument is a bool.
  static const MethodInfo kInfo{"SetActive", ArgumentKind::Bool, nullptr, [](Object& o, const EventArgument& a) {
                                  static_cast<GameObject&>(o).SetActive(std::get<bool>(a));
                                }};
  return kInfo;
}

// The method's declared kind decides how the node is read, not the look of the YAML value. `out`
// is set only when the read succeeds.
bool ReadArgument(const YAML::Node& n, const MethodInfo& m, EventArgument& out, ReadContext& ctx,
                  const std::string& f) {
  switch (m.argument) {
    // `out` stays monostate, so an argument written for a method that takes none has no effect.
    case ArgumentKind::None: return true;
    case ArgumentKind::Bool: {
      bool v;
      if (!Codec<bool>::Read(n, v, ctx, f)) return false;
      out = v;
      return true;
    }
    case ArgumentKind::Int: {
      int v;
      if (!Codec<int>::Read(n, v, ctx, f)) return false;
      out = v;
      return true;
    }
    case ArgumentKind::Float: {
      float v;
      if (!Codec<float>::Read(n, v, ctx, f)) return false;
      out = v;
      return true;
    }
    case ArgumentKind::String: {
      std::string v;
      if (!Codec<std::string>::Read(n, v, ctx, f)) return false;
      out = v;
      return true;
    }
    case ArgumentKind::Object: {
      // An authored null is stored as an empty Ref, which differs from monostate: Invoke then
      // passes null to the method instead of the raised argument.
      if (n.IsNull()) {
        out = Ref<Object>();
        return true;
      }
      Object* o = ctx.Resolve(n, *m.objectType, f);
      if (!o) return false;
      out = Ref<Object>(o);
      return true;
    }
  }
  return false;
}
}  // namespace

void SceneEventBase::Invoke(const EventArgument& raised) const {
  // A bound method may destroy the event's owner, and the event with it: the scope keeps the list
  // in memory, and a destroyed target is skipped. By index, as a method may also change the list.
  World::CallbackScope scope;
  // The size is read again on each pass, so bindings a method adds at the end are called in this
  // same raise.
  for (size_t i = 0; i < bindings.size(); ++i) {
    const SceneEventBinding& b = bindings[i];
    Object* target = b.target.Get();
    // `info` is null for a binding that was read with a null target.
    if (!target || !b.info) continue;
    // An authored argument wins over the raised one: an event raised with 5 calls a binding that
    // carries 2 with 2. A method without an argument gets monostate, whatever was raised.
    if (b.info->argument == ArgumentKind::None)
      b.info->invoke(*target, {});
    else
      b.info->invoke(*target, std::holds_alternative<std::monostate>(b.argument) ? raised : b.argument);
  }
}

namespace detail {

// Bindings gather in `out` and replace those of `v` only if all were read. After a bad entry the
// loop goes on, so one load reports the problems of every entry.
bool ReadSceneEvent(const YAML::Node& n, SceneEventBase& v, ReadContext& ctx, const std::string& f,
                    ArgumentKind raised) {
  if (n.IsNull()) {
    v.bindings.clear();
    return true;
  }
  if (!n.IsSequence()) {
    ctx.Error(f, "expected a list of bindings (target, method, argument)");
    return false;
  }
  std::vector<SceneEventBinding> out;
  bool ok = true;
  for (size_t i = 0; i < n.size(); ++i) {
    const YAML::Node& b = n[i];
    std::string field = Format("{0}[{1}]", f, i);
    std::string method;
    if (!b.IsMap() || !b["target"] || !b["method"] || !ReadScalar(b["method"], method)) {
      ctx.Error(field, "a binding is a map with a target and a method");
      ok = false;
      continue;
    }
    if (b["target"].IsNull()) {
      // What the writer gives a target outside what it wrote: kept, unbound, and skipped when raised.
      out.push_back({Ref<Object>(), method, {}, nullptr});
      continue;
    }
    Object* target = ctx.Resolve(b["target"], TypeOf<Object>(), field);
    if (!target) {
      ok = false;
      continue;
    }
    // SetActive on a GameObject is tried first and takes precedence over whatever FindMethod would
    // give for that name.
    const MethodInfo* info = dynamic_cast<GameObject*>(target) && method == "SetActive"
                                 ? &GameObjectSetActive()
                                 : FindMethod(target->GetType(), method);
    if (!info) {
      ctx.Error(field, Format("no method '{0}' on {1}", method, target->GetType().fullName));
      ok = false;
      continue;
    }
    SceneEventBinding binding{Ref<Object>(target), method, {}, info};
    // This tests that the key exists, so `argument:` with a null value still counts as authored.
    if (b["argument"]) {
      if (!ReadArgument(b["argument"], *info, binding.argument, ctx, field + ".argument")) {
        ok = false;
        continue;
      }
    } else if (info->argument != ArgumentKind::None && info->argument != raised) {
      ctx.Error(field, Format("method '{0}' takes {1}: give an argument", method, NameOf(info->argument)));
      ok = false;
      continue;
    }
    out.push_back(std::move(binding));
  }
  // One bad binding leaves the event's former list untouched.
  if (ok) v.bindings = std::move(out);
  return ok;
}

YAML::Node WriteSceneEvent(const SceneEventBase& v, WriteContext& ctx) {
  YAML::Node list(YAML::NodeType::Sequence);
  for (const SceneEventBinding& b : v.bindings) {
    YAML::Node n(YAML::NodeType::Map);
    n["target"] = ctx.Reference(b.target.Get());
    n["method"] = b.method;
    // With monostate no "argument" key is written, so the binding still takes the raised argument
    // after it is read back. The branches are `if constexpr` because each must compile for its own
    // type only.
    std::visit(
        [&](const auto& a) {
          using T = std::decay_t<decltype(a)>;
          if constexpr (std::is_same_v<T, Ref<Object>>)
            n["argument"] = ctx.Reference(a.Get());
          else if constexpr (!std::is_same_v<T, std::monostate>)
            n["argument"] = a;
        },
        b.argument);
    list.push_back(n);
  }
  return list;
}

}  // namespace detail
}  // namespace engine
