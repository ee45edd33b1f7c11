#pragma once
// PaperSideMap: the authored map graph of one face of a level section, on that face's side. The
// graph is in sheet-local cells (the cell minus the sheet's bounds minimum); the map manager
// keeps a runtime copy of it that it rebuilds the live map from.

#include "engine/scene/component.h"
#include "game/map/map_graph.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSectionSide;

class PaperSideMap : public engine::Component {
  PF_OBJECT(PaperSideMap, engine::Component)

 public:
  static void DeclareFields(engine::Fields<PaperSideMap>& f);

  LevelSectionSide* paperSide() const;
  void SetPaperSide(LevelSectionSide* side);
  MapGraph& graph() { return m_MapGraph; }
  const MapGraph& graph() const { return m_MapGraph; }
  bool initialized() const { return m_InitializedComponents; }
  void MoveNodes(engine::Vector2Int offset) { m_MapGraph.MoveNodesByOffset(offset); }

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Verify();

  engine::Ref<LevelSectionSide> m_SectionSide;
  MapGraph m_MapGraph;
  bool m_RelativeMapGraph = false;
  bool m_InitializedComponents = false;
};
