#pragma once
// LevelSectionReference: the always-loaded handle of one level section. It lives in the level's
// main scene on an object named after the section scene (which is how the section scene finds
// it), holds the section's authored neighbours and its sheet's controller, registers with the level manager while
// it exists and links to the section once the section scene is loaded.

#include <string>
#include <vector>

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/levels/scene_reference.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSection;
class LevelSectionRegistry;
class PaperSheet;
class SectionSheet;

class LevelSectionReference : public engine::Component {
  PF_OBJECT(LevelSectionReference, engine::Component)

 public:
  // The section's sheet (its controller): the authored one, else the first under this object
  // (cached once found); null for a section without a sheet.
  SectionSheet* sectionSheet() const;
  PaperSheet* paperSheet() const;
  // The sheet's cell rectangle (maximum exclusive); empty without a sheet.
  engine::RectInt cameraRect() const;
  // Centre and size of the sheet's rectangle, in cells.
  engine::Vector2 cameraPosition2D() const;
  engine::Vector2 cameraSize() const;

  const std::vector<engine::Ref<LevelSectionReference>>& neighbors() const { return m_SectionNeighbors; }
  const SceneReference& sceneReference() const { return m_SceneReference; }
  bool visited() const { return m_Visited; }
  void SetVisited() { m_Visited = true; }
  bool registered() const { return m_Registered; }

  bool IsNeighboring(const LevelSectionReference* section) const;
  // Whether some neighbour is one of the active sections.
  bool AnyNeighborIsActive() const;

  // False, with an error naming where it was authored, when the scene path is empty or has a space at
  // an end (no section scene could ever link to it).
  bool CheckSceneReference() const;

  void Link(LevelSection* section);
  void Unlink() { m_LevelSection = nullptr; }
  // The loaded section, or null while its scene is not loaded (a warning during play, outside
  // loads and unloads: the level is then missing one of its section scenes).
  LevelSection* levelSection() const;
  // The link without the warning.
  LevelSection* linkedSection() const;

  // For levels built in code (tests, tools): what the scene file would author.
  void SetSceneReference(SceneReference scene) { m_SceneReference = std::move(scene); }
  void AddNeighbor(LevelSectionReference* section) { m_SectionNeighbors.emplace_back(section); }

  static void DeclareFields(engine::Fields<LevelSectionReference>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class LevelSectionRegistry;

  std::vector<engine::Ref<LevelSectionReference>> m_SectionNeighbors;
  SceneReference m_SceneReference;
  mutable engine::Ref<SectionSheet> m_PaperSheetController;
  bool m_Visited = false;
  engine::Ref<LevelSection> m_LevelSection;
  bool m_Registered = false;
};
