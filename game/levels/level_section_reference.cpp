/*
 * Acts as the fixed end that a section scene links to, answering for the section's sheet,
 * rectangle and neighbours whether or not that scene is loaded. Geometry flows from the sheet
 * controller through cameraRect() to the centre and the size. The object registers with the level
 * manager in Awake and, during play, unregisters in OnDestroy. The link is set and cleared from
 * outside, by the LevelSection.
 */
#include "game/levels/level_section_reference.h"

#include <cctype>

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/section_sheet.h"

PF_REGISTER_TYPE(LevelSectionReference, "Project.LevelSectionReference", engine::Component)
PF_DEFINE_TYPE(SectionSheet, "Project.SectionSheet", engine::Component)

void LevelSectionReference::DeclareFields(engine::Fields<LevelSectionReference>& f) {
  f.Add("m_SectionNeighbors", &LevelSectionReference::m_SectionNeighbors)
      .Add("m_SceneReference", &LevelSectionReference::m_SceneReference)
      .Add("m_PaperSheetController", &LevelSectionReference::m_PaperSheetController);
}

SectionSheet* LevelSectionReference::sectionSheet() const {
  // The search is repeated while no sheet is known or the known one has gone, so a sheet added
  // later is picked up. The cache is mutable because this const getter fills it.
  if (!m_PaperSheetController && gameObject())
    m_PaperSheetController = gameObject()->GetComponentInChildren<SectionSheet>(true);
  return m_PaperSheetController.Get();
}

PaperSheet* LevelSectionReference::paperSheet() const {
  SectionSheet* sheet = sectionSheet();
  return sheet ? sheet->paperSheet() : nullptr;
}

engine::RectInt LevelSectionReference::cameraRect() const {
  SectionSheet* sheet = sectionSheet();
  return sheet ? sheet->sheetBounds() : engine::RectInt();
}

engine::Vector2 LevelSectionReference::cameraPosition2D() const { return cameraRect().center(); }

engine::Vector2 LevelSectionReference::cameraSize() const {
  const engine::RectInt r = cameraRect();
  // The maximum is exclusive, so the plain difference is the size: a sheet from -5 to 5 is 10
  // cells wide, not 11.
  return {float(r.xMax() - r.xMin()), float(r.yMax() - r.yMin())};
}

bool LevelSectionReference::IsNeighboring(const LevelSectionReference* section) const {
  if (!section) return false;
  // Looks only at this section's own list, so a neighbour authored on one side alone is not seen
  // from the other side.
  for (const auto& n : m_SectionNeighbors)
    if (n.Get() == section) return true;
  return false;
}

bool LevelSectionReference::AnyNeighborIsActive() const {
  for (const auto& n : m_SectionNeighbors) {
    // A neighbour that has gone or has no sheet counts as inactive.
    SectionSheet* sheet = n ? n->sectionSheet() : nullptr;
    if (sheet && sheet->isMainActive()) return true;
  }
  return false;
}

LevelSection* LevelSectionReference::linkedSection() const { return m_LevelSection.Get(); }

void LevelSectionReference::Link(LevelSection* section) { m_LevelSection = engine::Ref<LevelSection>(section); }

LevelSection* LevelSectionReference::levelSection() const {
  LevelSection* section = m_LevelSection.Get();
  if (section || !GlobalManagers::isPlaying()) return section;
  LevelManager* levels = GlobalManagers::levelManager();
  // A missing link is normal while scenes are still coming or going. Outside that, each call made
  // without a link reaches the warning, so code that expects null should ask linkedSection()
  // instead.
  if (levels && !levels->isLoadingScene() && !levels->isUnloadingScene())
    engine::Log::Warning(
        "Level Section Scene \"{0}\" is not loaded, make sure the level scene is valid, added to scene builds and is "
        "included as dependency in the level desciptor",
        gameObject()->Name());
  return nullptr;
}

void LevelSectionReference::Awake() {
  if (LevelManager* levels = GlobalManagers::levelManager()) levels->RegisterLevelSection(*this);
}

bool LevelSectionReference::CheckSceneReference() const {
  // A section finds its reference by its scene's path: a reference naming none, or a path no scene has,
  // would leave the level without this section's map and say nothing.
  const std::string& path = m_SceneReference.scenePath();
  // When the reference carries no origin, the message names the object and the field instead.
  const std::string where = m_SceneReference.origin().empty()
                                ? engine::Format("object '{0}', field 'm_SceneReference'", gameObject()->Name())
                                : m_SceneReference.origin();
  // std::isspace is undefined for negative values other than EOF, and the bytes of a non-ASCII
  // path can be negative as plain char, hence the cast.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  if (path.empty()) {
    engine::Log::Error("{0}: the level section reference names no scene; its section has no map", where);
    return false;
  }
  // front() and back() need a non-empty string, so the empty path must have returned before this
  // test.
  if (isSpace(path.front()) || isSpace(path.back())) {
    engine::Log::Error(
        "{0}: the level section reference names '{1}', with a space at an end: no section scene has "
        "that path, so its section has no map",
        where, path);
    return false;
  }
  // True means only that the path is well formed; whether a scene with that path exists is not
  // looked up here.
  return true;
}

void LevelSectionReference::OnDestroy() {
  // Outside play the level manager is not asked for, and the object goes without unregistering.
  if (!GlobalManagers::isPlaying()) return;
  if (LevelManager* levels = GlobalManagers::levelManager()) levels->UnregisterLevelSection(*this);
}
