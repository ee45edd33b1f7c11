/*
 * Finds which paper sheet a position belongs to. Both level lookups gather candidate sheets into
 * pooled lists, hand them to GetClosestPaperSheet, and return the lists to the pool before passing
 * on its answer. That method makes a single pass over the candidates, so their order decides
 * between overlapping sheets.
 */
#include "game/paper/paper_utils.h"

#include <algorithm>
#include <limits>

#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_sheet.h"

using engine::Vector2;

// Containment beats distance: a later sheet that holds the position is returned at once, whatever
// bestDistance an earlier one had set.
PaperSheet* PaperUtils::GetClosestPaperSheet(std::span<PaperSheet* const> candidates, Vector2 position) {
  PaperSheet* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (PaperSheet* sheet : candidates) {
    if (!engine::IsAlive(sheet)) continue;
    const MathUtils::SimpleRectInt& bounds = sheet->boundsRect();
    const PaperSheetCollisions* solver = sheet->collisions();
    // A position off the paper but within the bounds, or a sheet with no solver, falls through to
    // the distance test, so the sheet can still win as the nearest.
    if (bounds.Contains(position) && solver && solver->PointInsideGameplayFrontPolygon(position, kInsideRadius) >= 0)
      return sheet;
    // Builds the four sides from the corners. For bounds from (0, 0) to (10, 4) and position (5,
    // 1), the distances are 1, 5, 3 and 5, so nearest is 1.
    Vector2 mn(bounds.min()), mx(bounds.max());
    Vector2 width(float(bounds.width()), 0), height(0, float(bounds.height()));
    float d1 = MathUtils::PointLineShortestDistance(mn, mn + width, position);
    float d2 = MathUtils::PointLineShortestDistance(mn + width, mx, position);
    float d3 = MathUtils::PointLineShortestDistance(mn + height, mx, position);
    float d4 = MathUtils::PointLineShortestDistance(mn, mn + height, position);
    float nearest = std::min({d1, d2, d3, d4});
    if (nearest < bestDistance) {
      best = sheet;
      bestDistance = nearest;
    }
  }
  return best;
}

PaperSheet* PaperUtils::GetClosestPaperSheetByPaperPosition(Vector2 position) {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return nullptr;
  auto sheets = ListPool<PaperSheet*>::Get();
  for (int i = 0; i < levels->levelSectionReferenceCount(); ++i)
    if (LevelSectionReference* section = levels->GetLevelSectionReferenceByIndex(i))
      sheets->push_back(section->paperSheet());
  // The span views the pooled list's storage, so the search has to finish before Release.
  PaperSheet* found = GetClosestPaperSheet(*sheets, position);
  ListPool<PaperSheet*>::Release(sheets);
  return found;
}

PaperSheet* PaperUtils::GetClosestActivePaperSheetByPaperPosition(Vector2 position) {
  LevelManager* levels = GlobalManagers::levelManager();
  // With no active section the result is null; there is no fallback to the whole level.
  if (!levels || !levels->GetActiveSection()) return nullptr;
  auto sections = ListPool<LevelSectionReference*>::Get();
  auto sheets = ListPool<PaperSheet*>::Get();
  levels->GetAllGroupedPaperSheetsInSectionReference(levels->GetActiveSection(), *sections);
  for (LevelSectionReference* section : *sections)
    if (section) sheets->push_back(section->paperSheet());
  PaperSheet* found = GetClosestPaperSheet(*sheets, position);
  ListPool<PaperSheet*>::Release(sheets);
  ListPool<LevelSectionReference*>::Release(sections);
  return found;
}
