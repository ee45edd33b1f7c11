#pragma once
// DropShadow: a flat copy of its object's sprite and/or line, in the shadow colour, on a child
// named "Shadow" drawn on the ground a short distance below the owner; "below" turns with the
// owner's map rotation when a map transform is set.

#include <cstdint>
#include <string>

#include "engine/base/object.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
class GameObject;
class LineRenderer;
class Material;
class SpriteRenderer;
struct Gradient;
}  // namespace engine
class MapTransform;

class DropShadow : public engine::Component {
  PF_OBJECT(DropShadow, engine::Component)

 public:
  std::string sortingLayerName = "Ground";
  int sortingOrder = 2;
  uint32_t renderingLayerMask = 0xFFFFFFFFu;
  engine::Color color = engine::Color::black();
  float distance = 0.08f;
  const engine::Material* material = nullptr;
  engine::Ref<MapTransform> m_MapTransform;
  bool matchSprite = false;
  bool matchAlpha = false;

  engine::GameObject* shadowObject() const { return m_ShadowObject.Get(); }
  engine::SpriteRenderer* shadowSprite() const { return m_ShadowSprite.Get(); }
  engine::LineRenderer* shadowLine() const { return m_ShadowLine.Get(); }
  // The shadow's offset from the owner this frame.
  engine::Vector2 Offset() const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void CopyGradient(const engine::Gradient& from, engine::Gradient& to) const;

  engine::Ref<engine::GameObject> m_ShadowObject;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer, m_ShadowSprite;
  engine::Ref<engine::LineRenderer> m_LineRenderer, m_ShadowLine;
};
