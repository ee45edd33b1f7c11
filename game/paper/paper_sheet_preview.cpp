/*
 * Draws a sheet's solved visual fold in world space: the remaining paper first, then each flap
 * over it, then a dot at the selected handle if it belongs to this sheet. The sheet is looked up
 * on the same object at each draw, and nothing is drawn without it or its solver. One scratch
 * vertex list is refilled for every polygon.
 */
#include "game/paper/paper_sheet_preview.h"

#include <cmath>

#include "engine/math/vector3.h"
#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_hooks.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_ui.h"

PF_REGISTER_TYPE(PaperSheetPreview, "Project.PaperSheetPreview", engine::Drawable)

void PaperSheetPreview::DeclareFields(engine::Fields<PaperSheetPreview>& f) {
  f.Add("m_SortingOrder", &PaperSheetPreview::sortingOrder)
      .Add("m_FrontColor", &PaperSheetPreview::frontColor)
      .Add("m_BackColor", &PaperSheetPreview::backColor)
      .Add("m_OutlineColor", &PaperSheetPreview::outlineColor)
      .Add("m_HandleColor", &PaperSheetPreview::handleColor)
      .Add("m_OutlineWidth", &PaperSheetPreview::outlineWidth);
}

void PaperSheetPreview::Draw(engine::RenderDevice& device) {
  PaperSheet* sheet = gameObject()->GetComponent<PaperSheet>();
  PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  if (!c) return;
  const engine::Transform& t = sheet->transform();
  // Fills, then outlines, one sheet-space polygon; fewer than three points enclose no area and are
  // skipped. The device calls must come before the next polygon, which overwrites m_World.
  auto draw = [&](const std::vector<engine::Vector2>& local, engine::Color fill) {
    if (local.size() < 3) return;
    m_World.resize(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
      const engine::Vector3 w = t.TransformPoint(engine::Vector3(local[i].x, local[i].y, 0));
      m_World[i] = {w.x, w.y};
    }
    device.DrawPolygon(m_World, fill);
    if (outlineWidth > 0) device.DrawLines(m_World, true, outlineColor, outlineWidth);
  };
  draw(*c->visualPolylinePaper, frontColor);
  for (const auto& flap : *c->visualPolylineFolds)
    if (flap) draw(*flap, backColor);
  // The handle the cursor would grab.
  if (PaperHandle* selected = PaperHooks::Get().selectedPaperHandle(); selected && selected->paperSheet() == sheet) {
    const engine::Vector3 w = t.TransformPoint(engine::Vector3(selected->handlePosition().x, selected->handlePosition().y, 0));
    m_World.clear();
    // Sixteen points, 22.5 degrees apart. The 0.3 radius is added after the transform, so scaling
    // the sheet does not resize the dot.
    for (int i = 0; i < 16; ++i) {
      const float a = 6.2831853f * float(i) / 16;
      m_World.push_back({w.x + 0.3f * std::cos(a), w.y + 0.3f * std::sin(a)});
    }
    device.DrawPolygon(m_World, handleColor);
  }
}
