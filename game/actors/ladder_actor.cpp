/*
 * Writes the ladder's climbing rules into its map modifier, and settles a pending fold change into
 * a covered flag read from the node.
 */
#include "game/actors/ladder_actor.h"

#include <cmath>

#include "engine/serialize/reflect.h"
#include "game/map/map_graph.h"
#include "game/map/map_modifier.h"

PF_DEFINE_TYPE(LadderActor, "Project.LadderActor", GameActor)

MapNodeAxis LadderActor::GetMapAxis() const {
  const MapTransform* t = mapTransform();
  const float r = t ? t->rotationRounded() : 0.0f;
  // The sine is near 0 at 0 or 180 degrees, giving Vertical, and near 1 or -1 at a quarter turn,
  // giving Horizontal.
  return std::abs(std::sin(r)) <= 0.001f ? MapNodeAxis::Vertical : MapNodeAxis::Horizontal;
}

bool LadderActor::UpdateMapModifier() {
  if (!GameActor::UpdateMapModifier()) return false;
  MapModifier* m = mapModifier();
  m->SetModifyClimbable(true);
  m->SetIsClimbable(true);
  m->SetModifyAxis(true);
  m->SetNodeAxis(GetMapAxis());
  m->SetWalkFlags(NodeWalkFlags::Player);
  m->SetModifierType(NodeModifierType::Override);
  return true;
}

void LadderActor::CheckForFoldChange(const MapNode& node) {
  if (foldChange() == FoldChangeType::None) return;
  SetFoldChange(FoldChangeType::None);
  const MapTransform* t = mapTransform();
  // A back-side ladder is never marked covered, whatever its node says.
  SetCoveredByFold((node.hasFold() || node.isOutsidePaper) && !(t && t->mapPosition().isBackPosition()));
  SetFootprintDirty();
}
