#pragma once
// LightBeamRenderer: draws a beam's path with line renderers copied from an authored template, one
// per unbroken stretch (a portal jump breaks the line). Each section grows from its start at
// kGrowSpeed cells a second from the moment it appeared, so a beam reaching further visibly runs
// on; a pulsing width keeps it alive. A spark sprite (optional) sits at the tip of the beam.

#include <vector>

#include "engine/math/vector2.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

// One renderer section of a beam: a stretch from start to end that grows from createTime on, or the
// invisible link of a portal jump.
struct LightBeamSegment {
  double createTime = 0;
  engine::Vector2 start, end;
  bool isJump = false;

  LightBeamSegment() = default;
  LightBeamSegment(double time, engine::Vector2 a, engine::Vector2 b) : createTime(time), start(a), end(b) {}

  static bool PointsEqual(engine::Vector2 a, engine::Vector2 b);
  bool Contains(engine::Vector2 point) const;
  bool Similar(const LightBeamSegment& other) const;
  bool SimilarStart(const LightBeamSegment& other) const;
  bool ContainsStart(const LightBeamSegment& other) const;
  bool ContainsEnd(const LightBeamSegment& other) const;
};

class LightBeamRenderer : public engine::Component {
  PF_OBJECT(LightBeamRenderer, engine::Component)

 public:
  static constexpr float kGrowSpeed = 30.0f;

  static void DeclareFields(engine::Fields<LightBeamRenderer>& f);

  void BeginPositionPopulation();
  void AddSection(const LightBeamSegment& segment);
  void EndPositionPopulation();

  const std::vector<LightBeamSegment>& sections() const { return m_Sections; }
  // The drawn stretches as of the last redraw.
  size_t visibleLineCount() const { return m_VisibleLines; }
  engine::LineRenderer* pooled(size_t index) const;
  engine::LineRenderer* lineTemplate() const { return m_LineTemplate.Get(); }
  void SetLineTemplate(engine::LineRenderer* line) { m_LineTemplate = line; }
  // Recomputes the lines for the time given.
  void Redraw(double now);

 protected:
  void LateUpdate() override;

 private:
  engine::LineRenderer* Line(size_t index);

  engine::Ref<engine::LineRenderer> m_LineTemplate;
  engine::Ref<engine::GameObject> m_Spark;
  std::vector<LightBeamSegment> m_Sections;
  std::vector<engine::Ref<engine::LineRenderer>> m_Pool;
  size_t m_VisibleLines = 0;
};
