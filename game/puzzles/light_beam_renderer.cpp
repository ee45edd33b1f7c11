/*
 * Keeps a list of beam sections and redraws it from scratch into a pool of line renderers, both
 * when the list is replaced and in each LateUpdate while it has sections. A caller begins, adds
 * the sections in path order and ends, which redraws at once. That last redraw is what hides the
 * old lines of an emptied path, as LateUpdate skips an empty list.
 */
#include "game/puzzles/light_beam_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/time.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(LightBeamRenderer, "Project.LightBeamRenderer", engine::Component)

using engine::Vector2;

void LightBeamRenderer::DeclareFields(engine::Fields<LightBeamRenderer>& f) {
  f.Add("m_LineTemplate", &LightBeamRenderer::m_LineTemplate).Add("m_Spark", &LightBeamRenderer::m_Spark);
}

void LightBeamRenderer::BeginPositionPopulation() { m_Sections.clear(); }
void LightBeamRenderer::AddSection(const LightBeamSegment& segment) { m_Sections.push_back(segment); }
void LightBeamRenderer::EndPositionPopulation() { Redraw(engine::Time::time()); }

engine::LineRenderer* LightBeamRenderer::pooled(size_t index) const {
  return index < m_Pool.size() ? m_Pool[index].Get() : nullptr;
}

// Fills the pool up to index. The template's look is copied only at creation, so a template set
// later gives existing lines nothing but its width, which Redraw reads each time.
engine::LineRenderer* LightBeamRenderer::Line(size_t index) {
  while (m_Pool.size() <= index) {
    engine::GameObject* o =
        engine::GameObject::Create("[LightBeam " + std::to_string(m_Pool.size()) + "]", &transform());
    auto* copy = o->AddComponent<engine::LineRenderer>();
    if (const engine::LineRenderer* base = m_LineTemplate.Get()) {
      copy->widthMultiplier = base->widthMultiplier;
      copy->widthCurve = base->widthCurve;
      copy->colorGradient = base->colorGradient;
      copy->sortingOrder = base->sortingOrder;
      copy->sortingLayerName = base->sortingLayerName;
      copy->materialName = base->materialName;
    }
    copy->useWorldSpace = true;
    copy->loop = false;
    m_Pool.emplace_back(copy);
  }
  return m_Pool[index].Get();
}

void LightBeamRenderer::LateUpdate() {
  if (!m_Sections.empty()) Redraw(engine::Time::time());
}

void LightBeamRenderer::Redraw(double now) {
  size_t line = 0;
  engine::LineRenderer* current = nullptr;
  Vector2 tip;
  bool hasTip = false;
  bool stopped = false;  // a section still growing hides everything after it
  for (const LightBeamSegment& s : m_Sections) {
    if (stopped) break;
    if (s.isJump) {
      // Dropping the current line makes the next section take a new one; otherwise a line would be
      // drawn across the jump.
      current = nullptr;
      continue;
    }
    const Vector2 d = s.end - s.start;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // At speed 30, a section 6 long and 0.1 seconds old has grown 3, so t is 0.5. A create time
    // still ahead gives 0 and ends the path here.
    const float grown = float(std::max(0.0, now - s.createTime)) * kGrowSpeed;
    const float t = length > 0 ? std::min(1.0f, grown / length) : 1.0f;
    if (t <= 0.0f) break;
    if (t < 1.0f) stopped = true;
    if (!current) {
      current = Line(line++);
      current->positions.clear();
      current->positions.push_back(s.start);
      current->SetEnabled(true);
    }
    tip = s.start + d * t;
    hasTip = true;
    current->positions.push_back(tip);
  }
  // A gentle pulse of the width keeps the light alive.
  const float pulse = 1.0f + 0.12f * std::sin(float(now) * 9.0f);
  // The pulse multiplies the template's width, not the line's own, so it does not build up from
  // frame to frame.
  const float base = m_LineTemplate ? m_LineTemplate->widthMultiplier : 0.15f;
  for (size_t i = 0; i < m_Pool.size(); ++i)
    if (engine::LineRenderer* r = m_Pool[i].Get()) {
      if (i >= line) r->SetEnabled(false);
      r->widthMultiplier = base * pulse;
    }
  m_VisibleLines = line;
  if (engine::GameObject* spark = m_Spark.Get()) {
    spark->SetActive(hasTip);
    if (hasTip) spark->transform().SetPosition({tip.x, tip.y, 0});
  }
}
