/*
 * Sizes canvases to the window, keeps the enabled ones in a sorted list and folds the canvas
 * groups above an object into one alpha or flag. The list is a static shared by all canvases:
 * OnEnable inserts into it and takes a hold on the render pass, and OnDisable undoes both, so the
 * two must stay paired. Fit stores the scale and size that both point conversions read, so a
 * conversion is as current as the last Fit.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas_render_pass.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace engine {

PF_REGISTER_TYPE(Canvas, "Engine.Canvas", Component)
PF_REGISTER_TYPE(CanvasGroup, "Engine.CanvasGroup", Component)

namespace {
std::vector<Canvas*>& Canvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}
}  // namespace

void Canvas::DeclareFields(Fields<Canvas>& f) {
  f.Add("m_ReferenceResolution", &Canvas::referenceResolution)
      .Add("m_MatchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Add("m_SortingOrder", &Canvas::sortingOrder);
}

void CanvasGroup::DeclareFields(Fields<CanvasGroup>& f) {
  f.Add("m_Alpha", &CanvasGroup::alpha)
      .Add("m_Interactable", &CanvasGroup::interactable)
      .Add("m_BlocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Add("m_IgnoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

const std::vector<Canvas*>& Canvas::all() { return Canvases(); }

float Canvas::ScaleFactorFor(Vector2 screen) const {
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blending logarithms makes doubling and halving weigh the same. A 3840x1080 window on a
  // 1920x1080 reference has logs 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
  const float logW = std::log2(screen.x / referenceResolution.x);
  const float logH = std::log2(screen.y / referenceResolution.y);
  return std::exp2(logW + (logH - logW) * match);
}

void Canvas::Fit(Vector2 screen) {
  // A window without area takes the reference resolution, which yields scale 1 and keeps the
  // divisions below away from zero.
  if (screen.x <= 0 || screen.y <= 0) screen = referenceResolution;
  m_ScaleFactor = ScaleFactorFor(screen);
  m_Size = {screen.x / m_ScaleFactor, screen.y / m_ScaleFactor};
  if (RectTransform* rt = GetComponent<RectTransform>()) {
    // With anchors and pivot in the lower-left corner, canvas space runs from 0 to the size with y
    // up, as ScreenToCanvas expects.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = m_Size;
  }
}

Vector2 Canvas::ScreenToCanvas(Vector2 screen) const {
  return {screen.x / m_ScaleFactor, m_Size.y - screen.y / m_ScaleFactor};
}

Vector2 Canvas::CanvasToScreen(Vector2 p) const { return {p.x * m_ScaleFactor, (m_Size.y - p.y) * m_ScaleFactor}; }

void Canvas::Awake() {
  if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
  Fit({float(Screen::width()), float(Screen::height())});
}

void Canvas::OnEnable() {
  auto& all = Canvases();
  // upper_bound lands after equal orders, which keeps them in enabling order.
  auto at = std::upper_bound(all.begin(), all.end(), sortingOrder,
                             [](int order, const Canvas* c) { return order < c->sortingOrder; });
  all.insert(at, this);
  CanvasRenderPass::Acquire();
}

void Canvas::OnDisable() {
  auto& all = Canvases();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  CanvasRenderPass::Release();
}

void Canvas::LateUpdate() {
  Fit({float(Screen::width()), float(Screen::height())});
  // Layout follows Fit because it shares out the size Fit has just written.
  if (RectTransform* rt = GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rt);
}

namespace {
// Visits enabled groups from the object upwards; a null object visits none, so callers return
// their starting 1 or true.
template <class Fn>
void ForGroups(const GameObject* object, Fn&& fn) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (const auto& c : t->gameObject()->components()) {
      auto* g = dynamic_cast<CanvasGroup*>(c.get());
      if (!g || !g->enabled()) continue;
      fn(*g);
      if (g->ignoreParentGroups) stop = true;
    }
    // Tested after the object's whole component list, so groups beside the ignoring one still
    // count. Alpha 0.5 that ignores a parent of 0.2 stays 0.5, not 0.1.
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  float a = 1;
  ForGroups(object, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::IsInteractable(const GameObject* object) {
  bool on = true;
  ForGroups(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::BlocksRaycasts(const GameObject* object) {
  bool on = true;
  ForGroups(object, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

}  // namespace engine
