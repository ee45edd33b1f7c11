#pragma once
// PaperSideRenderer: the component on a section's front or back side that renders the side's
// content into a sheet's textures. It moves the view onto its side (its own position, the
// sheet's height, the texture's aspect), clears the picture and draws the side's opaque then
// transparent renderers, only those whose rendering-layer mask carries the side's section bit.
// Transparent renderers are ordered along the sorting axis turned by the flap's rotation.

#include <cstdint>
#include <string>

#include "engine/math/rect_int.h"
#include "engine/math/vector3.h"
#include "engine/render/render_pipeline.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSectionSide;

class PaperSideRenderer : public engine::Component {
  PF_OBJECT(PaperSideRenderer, engine::Component)

 public:
  LevelSectionSide* sectionSide() const;
  void SetSectionSide(LevelSectionSide* side);
  engine::Vector3 sortingAxis{0, 1, 0};
  engine::Color clearColor = engine::Color::black();

  // Renders the side into `picture`: the view of `bounds` (cells) over a texture of `size`.
  void RenderSide(engine::RenderContext& context, engine::RenderTexture& picture, const engine::CullingResults& culling,
                  uint32_t sectionBit, const engine::RectInt& bounds, engine::Vector2Int size, float sortingRotation);
  // The view RenderSide draws through.
  engine::Camera2D SideView(const engine::RectInt& bounds) const;
  const std::string& sampleName() const { return m_SideSampleName; }
  // How many sides it has rendered (for tests and the debug overlay).
  uint64_t renderCount() const { return m_RenderCount; }

  static void DeclareFields(engine::Fields<PaperSideRenderer>& f);

 protected:
  void Awake() override;

 private:
  engine::Ref<LevelSectionSide> m_SectionSide;
  std::string m_SideSampleName;
  engine::CommandBuffer m_Command;
  uint64_t m_RenderCount = 0;
};
