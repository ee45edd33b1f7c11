/*
 * Repairs, searches and measures scene objects, and draws development text through ImGui. It keeps
 * no state between calls: what a repair finds or creates goes into the reference the caller passes
 * in, so the next call can start from that instead of searching. The text area functions turn an
 * anchor and a size into a screen rectangle, which the line drawing can take as its area. The
 * parsing and path helpers work on plain text and report bad or null input through an empty
 * result.
 */
#include "game/core/scene_object_utils.h"

#include <imgui.h>

#include <cfloat>
#include <charconv>
#include <cstdint>

#include "engine/runtime/drawable.h"
#include "engine/runtime/screen.h"
#include "engine/ui/rect_transform.h"

using engine::Component;
using engine::GameObject;
using engine::HideFlags;
using engine::Rect;
using engine::Ref;
using engine::TextAnchor;
using engine::Transform;
using engine::TypeInfo;
using engine::Vector2;
using engine::Vector2Int;

namespace {
// An object on its way out at the end of the frame is no child to build on.
bool Usable(const GameObject* o) { return engine::IsAlive(o) && !o->IsPendingDestroy(); }
}  // namespace

GameObject* SceneObjectUtils::MakeSureObjectWithNameExists(Transform& parent, Ref<GameObject>& child,
                                                           std::string_view name, HideFlags hideFlags,
                                                           int siblingIndex) {
  // Only liveness is tested here, not the parent: a held child is kept even when it sits under
  // another transform.
  if (GameObject* held = Usable(child.Get()) ? child.Get() : nullptr) {
    if (held->Name() != name) held->SetName(std::string(name));
  } else {
    // The range test must come before GetChild. With three children, index 3 or more drops through
    // to the search by name.
    if (siblingIndex != -1 && siblingIndex >= 0 && static_cast<size_t>(siblingIndex) < parent.childCount()) {
      GameObject* atIndex = parent.GetChild(static_cast<size_t>(siblingIndex))->gameObject();
      if (Usable(atIndex) && atIndex->Name() == name) {
        child = Ref<GameObject>(atIndex);
        atIndex->hideFlags = hideFlags;
        return atIndex;
      }
    }
    GameObject* found = nullptr;
    for (Transform* t : parent.children()) {
      GameObject* candidate = t->gameObject();
      if (Usable(candidate) && candidate->Name() == name) {
        found = candidate;
        break;
      }
    }
    if (!found) {
      found = GameObject::Create(std::string(name), &parent);
      Transform& t = found->transform();
      // Only a new child is put at the identity placement; one found by name keeps its own.
      t.localPosition = engine::Vector3::zero();
      t.localScale = engine::Vector3::one();
      t.localRotation = engine::Quaternion::identity();
    }
    child = Ref<GameObject>(found);
  }
  GameObject* result = child.Get();
  if (siblingIndex != -1) result->transform().SetSiblingIndex(siblingIndex);
  result->hideFlags = hideFlags;
  return result;
}

Component* SceneObjectUtils::FindOrAddComponent(GameObject& object, const TypeInfo& type) {
  Component* c = object.GetComponent(type);
  return c ? c : object.AddComponent(type);
}

Component* SceneObjectUtils::MakeSureComponentExists(GameObject& object, const TypeInfo& type,
                                                     Ref<Component>& component, HideFlags hideFlags) {
  // A filled reference wins over the lookup, so the type is consulted only while the reference is
  // empty.
  if (!component) component = Ref<Component>(FindOrAddComponent(object, type));
  if (Component* c = component.Get()) c->hideFlags = hideFlags;
  return component.Get();
}

void SceneObjectUtils::SetHideFlagsRecursive(GameObject& object, HideFlags hideFlags) {
  object.hideFlags = hideFlags;
  SetChildrenHideFlagsRecursive(object, hideFlags);
}

void SceneObjectUtils::SetChildrenHideFlagsRecursive(GameObject& object, HideFlags hideFlags) {
  // The two functions call each other, one level of the hierarchy per round, and stop at objects
  // without children.
  for (Transform* child : object.transform().children()) SetHideFlagsRecursive(*child->gameObject(), hideFlags);
}

void SceneObjectUtils::DestroyBranched(engine::Object* object) {
  if (engine::IsAlive(object)) engine::Destroy(object);
}

namespace {

// The result is a view into the caller's text, so it must not outlive it. Text of white space
// alone gives an empty view.
std::string_view Trim(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

std::optional<int32_t> ParseInt(std::string_view part) {
  part = Trim(part);
  // from_chars takes a minus but no plus, so the plus is removed by hand. The second sign test is
  // needed because "+-5" would otherwise be read as -5.
  if (!part.empty() && part.front() == '+') {
    part.remove_prefix(1);
    if (!part.empty() && (part.front() == '-' || part.front() == '+')) return std::nullopt;
  }
  if (part.empty()) return std::nullopt;
  int32_t value = 0;
  auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  // Both tests are needed: "2147483648" sets the range error, while "12a" parses as 12 without one
  // and is refused because the end was not reached.
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Vector2Int> SceneObjectUtils::Vector2IntFromString(std::string_view text) {
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(comma + 1);
  std::optional<int32_t> x = ParseInt(text.substr(0, comma));
  // For "3, 4,9" the rest is " 4,9", cut at its own comma to " 4", giving (3, 4). Without a second
  // comma find returns npos and substr keeps the whole rest.
  std::optional<int32_t> y = ParseInt(rest.substr(0, rest.find(',')));
  if (!x || !y) return std::nullopt;
  return Vector2Int(*x, *y);
}

std::string SceneObjectUtils::GetHierarchyPath(const Transform* transform, bool includeScene) {
  if (!transform) return {};
  std::vector<const Transform*> chain;
  // The chain runs from the leaf up, so its last entry is the root and the path is built by
  // walking it backwards: B under A in scene Level gives "Level.A.B".
  for (const Transform* t = transform; t; t = t->parent()) chain.push_back(t);
  std::string path;
  const GameObject* root = chain.back()->gameObject();
  if (includeScene && root->scene()) {
    path = root->scene()->Name();
    path += '.';
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (it != chain.rbegin()) path += '.';
    path += (*it)->gameObject()->Name();
  }
  return path;
}

int SceneObjectUtils::GetColorFormatBitSize(int format) {
  // By format number: ARGB32, Depth, ARGBHalf, Shadowmap, RGB565, ARGB4444, ARGB1555, Default,
  // ARGB2101010, DefaultHDR, ARGB64, ARGBFloat, RGFloat, RGHalf, RFloat, RHalf, R8, ARGBInt,
  // RGInt, RInt, BGRA32, (no format), RGB111110Float, RG32, RGBAUShort, RG16, BGRA10101010_XR,
  // BGR101010_XR, R16.
  static constexpr int kBits[] = {32, 32, 64,  32, 16, 16, 16, 32, 32, 40, 64, 128, 64, 32, 32,
                                  16, 8,  128, 64, 32, 32, 0,  32, 32, 64, 16, 40,  30, 16};
  // The format number is the table index, so format 4 gives 16; inserting or removing an entry
  // shifts the answers for the formats after it.
  if (format < 0 || format >= int(std::size(kBits))) return 0;
  return kBits[format];
}

Rect SceneObjectUtils::GUIGetTextArea(TextAnchor anchor, float width, float height) {
  return GUIGetTextArea(anchor, width, height,
                        Vector2(float(engine::Screen::width()), float(engine::Screen::height())));
}

Rect SceneObjectUtils::GUIGetTextArea(TextAnchor anchor, float width, float height, Vector2 screen) {
  // On a screen 1920 wide, width 0 gives w = 960, so centreX is 480 and right is 960.
  float w = (width + 1) / 2 * screen.x;
  float h = (height + 1) / 2 * screen.y;
  float left = 0, centreX = screen.x / 2 - w / 2, right = screen.x - w;
  float top = 0, centreY = screen.y / 2 - h / 2, bottom = screen.y - h;
  switch (anchor) {
    case TextAnchor::UpperCenter: return {centreX, top, w, h};
    case TextAnchor::UpperRight: return {right, top, w, h};
    case TextAnchor::MiddleLeft: return {left, centreY, w, h};
    case TextAnchor::MiddleCenter: return {centreX, centreY, w, h};
    case TextAnchor::MiddleRight: return {right, centreY, w, h};
    case TextAnchor::LowerLeft: return {left, bottom, w, h};
    case TextAnchor::LowerCenter: return {centreX, bottom, w, h};
    case TextAnchor::LowerRight: return {right, bottom, w, h};
    case TextAnchor::UpperLeft:
    default: return {left, top, w, h};
  }
}

void SceneObjectUtils::GUIDrawLinesOfText(const Rect& area, engine::Color color, TextAnchor alignment,
                                          std::span<const std::string> lines) {
  ImGuiContext* context = ImGui::GetCurrentContext();
  // The context test comes first because GetFrameCount reads the current context. A count of 0
  // means no frame has begun, so there is no current font to draw with.
  if (!context || ImGui::GetFrameCount() == 0) return;
  ImDrawList* draw = ImGui::GetForegroundDrawList();
  ImFont* font = ImGui::GetFont();
  if (!draw || !font) return;
  std::string text;
  for (const std::string& line : lines) text += "\n" + line;
  const float size = kDevelopmentTextSize;
  const int a = static_cast<int>(alignment);
  // This relies on the anchors being numbered row by row, three to a row: 5 gives fx = 1 and fy =
  // 0.5, the right end of the middle row.
  const float fx = float(a % 3) * 0.5f, fy = float(a / 3) * 0.5f;  // 0 left/top .. 1 right/bottom
  // Measured as a whole for vertical placement only; each line is measured again below so that it
  // aligns by its own width. Lines "A" and "B" make three rows, 60 pixels high at size 20.
  const ImVec2 block = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str(), text.c_str() + text.size());
  auto drawAt = [&](float dx, float dy, engine::Color c) {
    const ImU32 col = ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
    float y = area.y + (area.height - block.y) * fy + dy;
    size_t start = 0;
    // The last row sets end to the text's size, so start becomes size + 1 and the loop ends. The
    // <= lets an empty last row still take its turn.
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const ImVec2 line = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str() + start, text.c_str() + end);
      draw->AddText(font, size, ImVec2(area.x + (area.width - line.x) * fx + dx, y), col, text.c_str() + start,
                    text.c_str() + end);
      y += size;
      start = end + 1;
    }
  };
  const float shift = 0.08f * size;
  // Drawn first so that the text covers it. Channels below 0.5 go negative here and ImGui clamps
  // them to 0 when packing the colour.
  drawAt(shift, shift, engine::Color(color.r - 0.5f, color.g - 0.5f, color.b - 0.5f, color.a));
  drawAt(0, 0, color);
}

engine::Rect SceneObjectUtils::GetBoundsRect(const engine::GameObject& object) {
  std::vector<engine::Drawable*> drawables;
  object.GetComponentsInChildren(drawables, true);
  bool any = false;
  engine::Bounds all;
  for (const engine::Drawable* d : drawables) {
    engine::Bounds b;
    if (!d->isActiveAndEnabled() || !d->GetWorldBounds(b)) continue;
    // The first box is copied rather than merged, so the starting value of all never stretches the
    // result.
    if (any)
      all.Encapsulate(b);
    else
      all = b;
    any = true;
  }
  if (!any) return engine::Rect(0, 0, 0, 0);
  // Boxes spanning x -1 to 1 and 2 to 3, both with y 0 to 2, give the rectangle (-1, 0, 4, 2), gap
  // included.
  engine::Vector3 min = all.min(), max = all.max();
  return engine::Rect(min.x, min.y, max.x - min.x, max.y - min.y);
}

// Defined here because the header only forward-declares RectTransform and the call needs the full
// type.
engine::Rect SceneObjectUtils::GetWorldRect(const engine::RectTransform& rect) { return rect.GetWorldRect(); }
