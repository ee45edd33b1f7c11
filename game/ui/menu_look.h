#pragma once
// MenuLook: the menus' own look (paper tones, the ink of the drawings, the handle ring's blue) and
// the builders that make the menu objects in code: the canvas, panels, texts, buttons and the two
// windows. Built inactive where a component's wake-up reads its fields, so they are set first.

#include <string>

#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/render_types.h"
#include "engine/ui/selectable.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Scene;
class Transform;
class UIText;
}  // namespace engine
class MenuButton;
class DialogueUIScreen;
class DialogueSlotConflictUIScreen;
class SaveSlotConflictUI;

class MenuLook {
 public:
  static constexpr engine::Color kPaper{0.97f, 0.94f, 0.87f, 1};
  static constexpr engine::Color kPaperShade{0.9f, 0.86f, 0.77f, 1};
  static constexpr engine::Color kInk{0.22f, 0.19f, 0.16f, 1};
  static constexpr engine::Color kRingBlue{0.16f, 0.2f, 0.42f, 1};
  static constexpr engine::Color kDim{0.08f, 0.07f, 0.06f, 0.45f};

  // The state colours of a menu control (tints of its paper panel: the ring's blue when hovered,
  // selected or pressed) and of its ink label (paper on the blue).
  static engine::ColorBlock ControlColors();
  static engine::ColorBlock LabelColors();

  // A canvas (with its raycaster) at the root of `scene`.
  static engine::GameObject* CreateCanvas(const std::string& name, int sortingOrder, engine::Scene* scene);
  // A child with a rectangle: anchored at `anchor` (both corners), pivot at its centre.
  static engine::RectTransform* CreateRect(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                                           engine::Vector2 position, engine::Vector2 size);
  // A child filling its parent, less `inset` on every side.
  static engine::RectTransform* CreateFill(engine::Transform& parent, const std::string& name, float inset = 0);
  static engine::Image* AddPanel(engine::GameObject& object, engine::Color color, float cornerRadius,
                                 float outlineWidth, engine::Color outline);
  static engine::UIText* AddText(engine::GameObject& object, float size, engine::TextAnchor alignment,
                                 engine::Color color);
  // A paper button with an ink label of `term`; selected and hovered it takes the ring's blue.
  static MenuButton* CreateButton(engine::Transform& parent, const std::string& name, const std::string& term,
                                  engine::Vector2 size);
  // The two windows, inactive (closed), under `parent`.
  static DialogueUIScreen* BuildDialogueWindow(engine::Transform& parent);
  static DialogueSlotConflictUIScreen* BuildConflictWindow(engine::Transform& parent);

 private:
  static SaveSlotConflictUI* BuildSlotPanel(engine::Transform& parent, const std::string& name, float x);
};
