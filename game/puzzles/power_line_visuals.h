#pragma once
// PowerLineVisuals: draws the power a source has sent along the lines. Every frame it turns the
// source's running paths into polylines of pooled line renderers, one per unbroken stretch: a
// stretch on the visible front of the paper is drawn on the front side (into every section's
// picture); a stretch that runs over a fold's flap is reflected back across the fold and drawn
// on the back side, only into that section's picture, which the paper shows on the flap. It also
// shows the source's ground sprite while the source is on, and a back-side source can show a
// whole back line at once through the template renderer.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "game/puzzles/power_line_graph.h"

namespace engine {
template <class C>
class Fields;
class LineRenderer;
class SpriteRenderer;
}  // namespace engine
class PaperSheet;
class PaperSheetCollisions;
class PowerLineDescription;
class PowerSourceActor;

class PowerLineVisuals : public engine::Component {
  PF_OBJECT(PowerLineVisuals, engine::Component)

 public:
  // Both ends within this of a flap's outline count as inside it.
  static constexpr float kFoldRadius = 0.005f;

  static void DeclareFields(engine::Fields<PowerLineVisuals>& f);

  void SetRenderers(engine::SpriteRenderer* ground, engine::LineRenderer* baseLine);
  void TurnOnOffGround(bool on);
  // Shows the template renderer with the whole line on the back side.
  void SetBackNodePowerLineOn(const PowerLineDescription& line);
  // The pool holds at least count renderers afterwards, all hidden.
  void SetLineRendererSize(int count);
  // Interior points gain a point a tenth of the way toward each neighbour; with a sheet the
  // renderer draws only into that section's picture, without one into every section's.
  void SetPointsToLineRenderer(engine::LineRenderer& renderer, std::span<const engine::Vector3> points,
                               PaperSheet* sheet);
  static bool EdgeInsideFold(const PaperSheetCollisions& collisions, int foldIndex, engine::Vector2 a,
                             engine::Vector2 b);
  static bool EdgeOutsideFold(const PaperSheetCollisions& collisions, int foldIndex, engine::Vector2 a,
                              engine::Vector2 b);
  // The per-frame redraw of the source's paths.
  void UpdatePositions(const PowerSourceActor& source, const std::vector<PowerLineEndSection>& sections,
                       const PowerLineFolds& folds);

  int linePoolAmount() const { return m_LinePoolAmount; }
  size_t poolSize() const { return m_LineRendererPool.size(); }
  engine::LineRenderer* pooled(size_t index) const;
  engine::LineRenderer* baseLineRenderer() const;

 protected:
  void Awake() override;

 private:
  friend struct TestAccess;
  // A new point list, with the sheet it is drawn for (null: every section).
  std::vector<engine::Vector3>& OpenList(PaperSheet* sheet);
  void FrontPass(const PowerLineEndSection& s, engine::Vector2 start, const PowerLineFolds& folds);
  void BackPass(const PowerLineEndSection& s, engine::Vector2 start, const PowerLineFold& fold);

  engine::Ref<engine::SpriteRenderer> m_GroundVisuals;
  engine::Ref<engine::LineRenderer> m_BaseLineRenderer;
  std::vector<engine::Ref<engine::LineRenderer>> m_LineRendererPool;
  int m_LinePoolAmount = 0;

  // The lists of one redraw, kept for the next (their capacity is reused).
  std::vector<std::vector<engine::Vector3>> m_Lists;
  std::vector<PaperSheet*> m_Sheets;
  size_t m_ListCount = 0;
  std::vector<engine::Vector3> m_Points;
};
