/*
 * Builds a shadow child in Awake with copies of the owner's sprite and line renderers, then moves
 * it and refreshes the copies in Update. Each owner renderer and its copy are handled as a pair,
 * and a pair with either side absent is skipped, so a sprite alone or a line alone works. The
 * line's points are copied every frame, while the sprite follows only with matchSprite and the
 * alpha only with matchAlpha.
 */
#include "game/render/drop_shadow.h"

#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/math_utils.h"
#include "game/core/scene_object_utils.h"
#include "game/map/map_transform.h"

PF_DEFINE_TYPE(DropShadow, "Project.DropShadow", engine::Component)

namespace {
constexpr engine::HideFlags kShadowFlags = engine::HideFlags::DontSave | engine::HideFlags::NotEditable;

// Update compares this one sample to decide whether the whole gradient has to be copied again.
float LineStartAlpha(const engine::LineRenderer& line) { return line.colorGradient.Evaluate(0).a; }
}  // namespace

void DropShadow::CopyGradient(const engine::Gradient& from, engine::Gradient& to) const {
  // Starting from fresh keys keeps the alpha from being multiplied again on each call: a source
  // alpha of 0.5 and a shadow alpha of 0.4 give 0.2 every time.
  to.keys = from.keys;
  for (engine::GradientColorKey& key : to.keys) key.color = {color.r, color.g, color.b, key.color.a * color.a};
}

void DropShadow::Awake() {
  engine::GameObject* shadow =
      SceneObjectUtils::MakeSureChildObjectWithNameExists(transform(), m_ShadowObject, "Shadow", kShadowFlags);
  if (!shadow) return;
  shadow->transform().localPosition = {0, 0, 0};
  shadow->layer = gameObject()->layer;
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  m_LineRenderer = GetComponent<engine::LineRenderer>();

  if (engine::SpriteRenderer* owner = m_SpriteRenderer.Get()) {
    engine::SpriteRenderer* s = SceneObjectUtils::MakeSureComponentExists(*shadow, m_ShadowSprite, kShadowFlags);
    s->sortingLayerName = sortingLayerName;
    s->sortingOrder = sortingOrder;
    s->renderingLayerMask = renderingLayerMask;
    s->spriteSheet = owner->spriteSheet;
    s->spriteName = owner->spriteName;
    if (const engine::Sprite* sprite = owner->CurrentSprite()) s->SetSprite(sprite);
    s->color = {color.r, color.g, color.b, owner->color.a * color.a};
    // With no material set, the sprite copy keeps the one it has, while the line copy below takes
    // its owner's.
    if (material) s->material = material;
  }
  if (engine::LineRenderer* owner = m_LineRenderer.Get()) {
    engine::LineRenderer* l = SceneObjectUtils::MakeSureComponentExists(*shadow, m_ShadowLine, kShadowFlags);
    l->sortingLayerName = sortingLayerName;
    l->sortingOrder = sortingOrder;
    l->renderingLayerMask = renderingLayerMask;
    CopyGradient(owner->colorGradient, l->colorGradient);
    l->widthCurve = owner->widthCurve;
    l->widthMultiplier = owner->widthMultiplier;
    l->loop = owner->loop;
    l->useWorldSpace = owner->useWorldSpace;
    l->material = material ? material : owner->material;
  }
}

engine::Vector2 DropShadow::Offset() const {
  engine::Vector2 direction(0, -1);
  // Without a map transform, or at a rotation of 0, the default distance gives {0, -0.08}.
  if (const MapTransform* map = m_MapTransform.Get()) direction = MathUtils::Rotate(direction, -map->visualRotation());
  return direction * distance;
}

void DropShadow::Update() {
  engine::GameObject* shadow = m_ShadowObject.Get();
  // No shadow child means nothing to update, as when Awake returned early.
  if (!shadow) return;
  const engine::Vector2 offset = Offset();
  shadow->transform().localPosition = {offset.x, offset.y, 0};

  engine::SpriteRenderer* owner = m_SpriteRenderer.Get();
  if (engine::SpriteRenderer* s = m_ShadowSprite.Get(); owner && s) {
    if (matchSprite) {
      const engine::Sprite* sprite = owner->CurrentSprite();
      if (sprite != s->CurrentSprite()) s->SetSprite(sprite);
    }
    // The same product as in Awake, so the exact comparison below holds until the owner's or the
    // shadow's alpha changes.
    const float alpha = owner->color.a * color.a;
    if (matchAlpha && s->color.a != alpha) s->color.a = alpha;
  }

  engine::LineRenderer* line = m_LineRenderer.Get();
  if (engine::LineRenderer* l = m_ShadowLine.Get(); line && l) {
    // The vector keeps its room, so copying the points each frame allocates only when the line grows.
    l->positions.assign(line->positions.begin(), line->positions.end());
    // Points in the object's space move with the shadow child already.
    if (l->useWorldSpace)
      for (engine::Vector2& p : l->positions) p = p + offset;
    // Only the gradient is refreshed here; the width, loop and material stay as Awake copied them.
    if (matchAlpha && LineStartAlpha(*l) != LineStartAlpha(*line) * color.a)
      CopyGradient(line->colorGradient, l->colorGradient);
  }
}
