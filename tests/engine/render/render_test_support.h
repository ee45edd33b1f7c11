#pragma once
// What the render tests share: a renderer the tests place by hand, and a one-camera frame.

#include <deque>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/null_render_device.h"
#include "engine/render/render_pipeline.h"

namespace engine::test {

// A renderer with a box and keys set by the test; it draws one triangle inside its box.
class FakeRenderer : public Renderable {
 public:
  FakeRenderer(std::string n, Vector2 centre, Vector2 size = {1, 1}) : name(std::move(n)) {
    bounds = Bounds(Vector3(centre.x, centre.y, 0), Vector3(size.x, size.y, 0));
  }
  std::string name;
  Bounds bounds;
  bool hasBounds = true;
  bool enabled = true;
  int draws = 0;

  bool GetRenderBounds(Bounds& out) const override {
    if (hasBounds) out = bounds;
    return hasBounds;
  }
  void Render(RenderDevice& device) override {
    ++draws;
    const Vector3 c = bounds.center;
    const Vertex v[3] = {{{c.x, c.y}, Color::white(), {}},
                         {{c.x + 0.1f, c.y}, Color::white(), {}},
                         {{c.x, c.y + 0.1f}, Color::white(), {}}};
    const uint32_t i[3] = {0, 1, 2};
    device.DrawTriangles(v, i);
  }
  std::string_view RenderLabel() const override { return name; }
  bool IsRenderable() const override { return enabled; }
};

// Renderers made in place (they cannot be copied), by name and centre.
class FakeList {
 public:
  FakeList(std::initializer_list<std::pair<const char*, Vector2>> items) {
    for (const auto& [name, centre] : items) m_Items.emplace_back(name, centre);
  }
  FakeRenderer& operator[](size_t i) { return m_Items[i]; }
  std::vector<Renderable*> Pointers() {
    std::vector<Renderable*> out;
    for (FakeRenderer& r : m_Items) out.push_back(&r);
    return out;
  }

 private:
  std::deque<FakeRenderer> m_Items;
};

// A camera at the origin seeing x -10..10 and y -5..5 on a 200 x 100 frame.
inline RenderCamera WideCamera() {
  RenderCamera c;
  c.name = "Main";
  c.view.position = {0, 0};
  c.view.orthographicSize = 5;
  return c;
}
constexpr Vector2Int kFrame{200, 100};

}  // namespace engine::test
