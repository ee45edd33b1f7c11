#pragma once
// MapDebugOverlay: draws the live map graph over the paper (a square per node on the paper:
// green walkable, red blocked, blue under a fold; a bar on every edge that is not open to all,
// a tick along one-way axes). Off by default; the G key toggles it in a window.

#include <vector>

#include "engine/input/key.h"
#include "engine/math/vector2.h"
#include "engine/runtime/drawable.h"

namespace engine {
class GameObject;
}

class MapDebugOverlay : public engine::Drawable {
  PF_OBJECT(MapDebugOverlay, engine::Drawable)

 public:
  static constexpr engine::Key kToggleKey = engine::Key::G;

  // A persistent object carrying the overlay.
  static engine::GameObject* Create();

  bool visible() const { return m_Visible; }
  void SetVisible(bool visible) { m_Visible = visible; }
  void Draw(engine::RenderDevice& device) override;

 protected:
  void Update() override;

 private:
  bool m_Visible = false;
  std::vector<engine::Vector2> m_Points;  // reused every frame
};
