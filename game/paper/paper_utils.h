#pragma once
// PaperUtils: which sheet a paper position belongs to, and the width of the paper's border band.
// The rule takes candidate sheets in the order they are to be tried; the two lookups give it the
// level's sections in order, or the sections grouped with the active one.

#include <span>

#include "engine/math/vector2.h"

class PaperSheet;

class PaperUtils {
 public:
  static constexpr engine::Vector2 s_BorderScale{0.742f, 0.742f};
  static constexpr engine::Vector2 s_BorderScaleX{0.742f, 0.742f};
  // How far outside the staying paper a position may lie and still belong to the sheet.
  static constexpr float kInsideRadius = 0.01f;

  // The first candidate whose bounds hold the position and whose staying gameplay paper holds
  // it (within kInsideRadius); otherwise the candidate with a bounds side nearest to it, the
  // earlier on equal distances. Null candidates are skipped; none gives null.
  static PaperSheet* GetClosestPaperSheet(std::span<PaperSheet* const> candidates, engine::Vector2 position);
  // Over every section of the level, by section index.
  static PaperSheet* GetClosestPaperSheetByPaperPosition(engine::Vector2 position);
  // Over the sections grouped with the active one.
  static PaperSheet* GetClosestActivePaperSheetByPaperPosition(engine::Vector2 position);
};
