#include "game/map/paper_side_map.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_section_side.h"
#include "game/map/map_graph_text.h"

PF_REGISTER_TYPE(PaperSideMap, "Project.PaperSideMap", engine::Component)

void PaperSideMap::DeclareFields(engine::Fields<PaperSideMap>& f) {
  f.Add("m_SectionSide", &PaperSideMap::m_SectionSide)
      .Add("m_MapGraph", &PaperSideMap::m_MapGraph)
      .Add("m_RelativeMapGraph", &PaperSideMap::m_RelativeMapGraph);
}

LevelSectionSide* PaperSideMap::paperSide() const { return m_SectionSide.Get(); }

void PaperSideMap::SetPaperSide(LevelSectionSide* side) {
  m_SectionSide = engine::Ref<LevelSectionSide>(side);
  if (side && !side->map()) side->SetMap(this);
}

// A map not linked to its side in the data finds the side on its object or above it, and offers
// itself to a side that has no map.
void PaperSideMap::Awake() {
  if (!m_SectionSide)
    m_SectionSide = engine::Ref<LevelSectionSide>(gameObject()->GetComponentInParent<LevelSectionSide>());
  if (LevelSectionSide* side = m_SectionSide.Get(); side && !side->map()) side->SetMap(this);
}

void PaperSideMap::Start() { Verify(); }

void PaperSideMap::Verify() {
  if (m_InitializedComponents) return;
  if (m_SectionSide) m_InitializedComponents = true;
}
