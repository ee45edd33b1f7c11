#pragma once
// SceneObjectUtils: small stateless operations over scene objects, their components and
// hierarchies: the self-repair of composite objects (a named child, a component that must be
// there), hide flags down a hierarchy, safe destruction, component searches among a scene's
// root objects, hierarchy paths for messages, list rotation, "x,y" cell parsing, the
// development text area, and bits per pixel of render-texture formats.
// A destroyed object counts as null everywhere here.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/object.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/render_types.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
class RectTransform;
}

class SceneObjectUtils {
 public:
  // Finds or creates the child called `name` under parent and leaves it in `child`:
  // 1. a child already held is renamed when its name differs;
  // 2. with none held, the parent's child at siblingIndex is taken when it has the name (it is
  //    in place, so it is not moved);
  // 3. else the first child of that name; 4. else a new child at the identity placement.
  // A siblingIndex other than -1 then moves the child there; the child gets the hide flags.
  static engine::GameObject* MakeSureObjectWithNameExists(engine::Transform& parent,
                                                          engine::Ref<engine::GameObject>& child, std::string_view name,
                                                          engine::HideFlags hideFlags, int siblingIndex = -1);
  static engine::GameObject* MakeSureChildObjectWithNameExists(engine::Transform& parent,
                                                               engine::Ref<engine::GameObject>& child,
                                                               std::string_view name, engine::HideFlags hideFlags,
                                                               int siblingIndex = -1) {
    return MakeSureObjectWithNameExists(parent, child, name, hideFlags, siblingIndex);
  }

  // The object's first T, added when there is none, with the hide flags set.
  template <class T>
  static T* MakeSureComponentExists(engine::GameObject& object, engine::HideFlags hideFlags) {
    T* component = object.GetComponent<T>();
    if (!component) component = object.AddComponent<T>();
    if (component) component->hideFlags = hideFlags;
    return component;
  }
  // Fills an empty reference with the object's first T (or a new one); the hide flags are set
  // whether it was filled now or before.
  template <class T>
  static T* MakeSureComponentExists(engine::GameObject& object, engine::Ref<T>& component,
                                    engine::HideFlags hideFlags) {
    if (!component) component = engine::Ref<T>(MakeSureComponentExists<T>(object, hideFlags));
    if (T* c = component.Get()) c->hideFlags = hideFlags;
    return component.Get();
  }
  // A type chosen at run time. A component that is not a T leaves the typed reference null.
  template <class T>
  static T* MakeSureComponentExists(engine::GameObject& object, const engine::TypeInfo& type, engine::Ref<T>& component,
                                    engine::HideFlags hideFlags) {
    if (!component) {
      engine::Component* found = FindOrAddComponent(object, type);
      component = engine::Ref<T>(found && found->IsA(engine::TypeOf<T>()) ? static_cast<T*>(found) : nullptr);
    }
    if (T* c = component.Get()) c->hideFlags = hideFlags;
    return component.Get();
  }
  static engine::Component* MakeSureComponentExists(engine::GameObject& object, const engine::TypeInfo& type,
                                                    engine::Ref<engine::Component>& component,
                                                    engine::HideFlags hideFlags);

  // The object, then each child's whole subtree before the next child.
  static void SetHideFlagsRecursive(engine::GameObject& object, engine::HideFlags hideFlags);
  static void SetChildrenHideFlagsRecursive(engine::GameObject& object, engine::HideFlags hideFlags);

  // Destroys at the end of the frame when not null; nothing otherwise.
  static void DestroyBranched(engine::Object* object);
  // A UI element's rectangle in the canvas's space: at its lower-left corner, its local size times
  // its world scale.
  static engine::Rect GetWorldRect(const engine::RectTransform& rect);
  // The same, for objects that destroy what they own while being destroyed themselves.
  static void TryDestroyInOnDestroy(engine::Object* /*caller*/, engine::Object* object) { DestroyBranched(object); }

  // Among the scene's root objects in order, the first that carries a T: its first T.
  template <class T>
  static T* FindComponentInSceneRootObjects(const engine::Scene& scene) {
    for (engine::GameObject* root : scene.GetRootGameObjects())
      if (T* c = engine::IsAlive(root) ? root->GetComponent<T>() : nullptr) return c;
    return nullptr;
  }
  // The first T of every root object that carries one, in root order.
  template <class T>
  static std::vector<T*> FindComponentsInSceneRootObjects(const engine::Scene& scene) {
    std::vector<T*> found;
    for (engine::GameObject* root : scene.GetRootGameObjects())
      if (T* c = engine::IsAlive(root) ? root->GetComponent<T>() : nullptr) found.push_back(c);
    return found;
  }

  template <class Sequence, class Action>
  static void ForEach(Sequence&& items, Action&& action) {
    for (auto&& item : items) action(item);
  }

  // Moves the first item to the end, offset times, for lists of two or more items; an offset
  // of 0 or less does nothing. Done as one rotation by offset mod count.
  template <class T>
  static void Rotate(std::vector<T>& list, int offset) {
    if (list.size() < 2 || offset <= 0) return;
    size_t steps = static_cast<size_t>(offset) % list.size();
    std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(steps), list.end());
  }

  // "x,y": the text split at every comma, the first two parts read as decimal integers
  // (surrounding white space and a sign allowed; later parts ignored). Nothing when the text
  // has no two integer parts, so callers can test it instead of catching a parse error.
  static std::optional<engine::Vector2Int> Vector2IntFromString(std::string_view text);

  // Names from the root down joined with "."; with includeScene the root's scene name comes
  // first. Empty for a null transform.
  static std::string GetHierarchyPath(const engine::Transform* transform, bool includeScene);

  // Bits per pixel of a render-texture colour format, by the format's number; 0 past the table.
  static int GetColorFormatBitSize(int format);

  // The smallest rectangle (x and y only) enclosing the bounds of every enabled drawable on the object
  // and its descendants; (0, 0, 0, 0) when there is none.
  static engine::Rect GetBoundsRect(const engine::GameObject& object);

  // A screen rectangle for development text, y down: width and height in -1..1 map to
  // (v + 1) / 2 of the screen size; the anchor places it (any other anchor: upper left).
  static engine::Rect GUIGetTextArea(engine::TextAnchor anchor, float width, float height);
  static engine::Rect GUIGetTextArea(engine::TextAnchor anchor, float width, float height, engine::Vector2 screenSize);
  // Development text in the area (y down), inside a development overlay's frame: the lines, each
  // after a line break (so the text starts with an empty line), placed by the alignment in the
  // development text style (kDevelopmentTextSize pixels); first a shadow moved right and down by
  // 0.08 of the size in the colour less (0.5, 0.5, 0.5) (alpha kept), then the text in the colour.
  // Nothing outside an overlay's frame.
  static constexpr float kDevelopmentTextSize = 20;
  static void GUIDrawLinesOfText(const engine::Rect& area, engine::Color color, engine::TextAnchor alignment,
                                 std::span<const std::string> lines);

 private:
  static engine::Component* FindOrAddComponent(engine::GameObject& object, const engine::TypeInfo& type);
};
