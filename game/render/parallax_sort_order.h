#pragma once

#include "engine/base/object.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class SpriteRenderer;
}  // namespace engine

// Shifts a sprite against the cursor by its sorting order: the higher the order, the further it
// moves away from where the cursor is off the screen's centre.
class ParallaxSortOrder : public engine::Component {
  PF_OBJECT(ParallaxSortOrder, engine::Component)

 public:
  static void DeclareFields(engine::Fields<ParallaxSortOrder>& f);
  bool overrideSortOrder = false;
  int sortOverride = 0;

  // The local position for a sorting order, a cursor in screen pixels and a screen size.
  static engine::Vector2 Offset(engine::Vector2 start, int sortOrder, engine::Vector2 cursor,
                                engine::Vector2Int screen);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Vector2 m_StartPosition;
};
