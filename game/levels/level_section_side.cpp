/*
 * Places a section's face in the world and keeps its active flag in step with the level manager.
 * Waking finds the section if none is linked, enabling checks the renderer and map, and starting
 * positions the side and subscribes to section changes. From then on a change event from the
 * manager leads to a query of its section sets, and a different answer is stored and passed on to
 * the side's own listeners.
 */
#include "game/levels/level_section_side.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/serialize/reflect.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_paper.h"
#include "game/levels/level_reference.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"

PF_REGISTER_TYPE(LevelSectionSide, "Project.LevelSectionSide", engine::Component)
PF_DEFINE_TYPE(LevelSectionSideRenderer, "Project.LevelSectionSideRenderer", engine::Component)

void LevelSectionSide::DeclareFields(engine::Fields<LevelSectionSide>& f) {
  f.Add("m_PaperSide", &LevelSectionSide::m_PaperSide)
      .Add("m_LevelSection", &LevelSectionSide::m_LevelSection)
      .Add("m_PaperSideMap", &LevelSectionSide::m_PaperSideMap)
      .Add("m_RelativeLevelAssets", &LevelSectionSide::m_RelativeLevelAssets);
}

LevelSection* LevelSectionSide::levelSection() const { return m_LevelSection.Get(); }

void LevelSectionSide::SetLevelSection(LevelSection* section) { m_LevelSection = engine::Ref<LevelSection>(section); }

// The flag is stored before the event is raised, because listeners read active() from inside their
// handlers. It begins as true, so a side first found inactive raises the event and one first found
// active does not.
void LevelSectionSide::ChangeActiveStatus(bool active) {
  if (active == m_Active) return;
  m_Active = active;
  onChangeActiveState.Raise();
}

void LevelSectionSide::UpdateComponents() {
  engine::Scene* scene = gameObject()->scene();
  // The scene name identifies the section in the warnings; a side outside a scene falls back on
  // its object's name.
  const std::string where = scene ? scene->Name() : gameObject()->Name();
  if (!paperRenderer()) engine::Log::Warning("There are no renderer in {0}:{1} ", where, ToString(m_PaperSide));
  LevelManager* levels = GlobalManagers::levelManager();
  // A missing map is reported only in a gameplay level, while the renderer warning above does not
  // depend on the level.
  if (m_PaperSideMap || !levels || !levels->isInGameplayLevel()) return;
  engine::Log::Warning("There is no grid in {0}:{1} ", where, ToString(m_PaperSide));
}

LevelSectionSideRenderer* LevelSectionSide::paperRenderer() const {
  engine::GameObject* object = gameObject();
  return object ? object->GetComponentInChildren<LevelSectionSideRenderer>() : nullptr;
}

void LevelSectionSide::StartRendering(LevelSectionSideRenderer*) {}
void LevelSectionSide::EndRendering(LevelSectionSideRenderer*) {}

void LevelSectionSide::UpdatePositionToCurrent() {
  LevelSection* section = m_LevelSection.Get();
  if (section && section->linked()) {
    LevelPaper* paper = LevelPaper::Bound();
    const engine::Vector2Int offset = paper ? paper->GetPaperSideOffset(m_PaperSide) : engine::Vector2Int();
    // With a face offset of (100, 0) and a paper position of (5, 3) the side lands at (105, 3, 0).
    // Without a bound paper the offset is a default vector.
    const engine::Vector2Int p = offset + section->paperPosition();
    transform().SetPosition(engine::Vector3(float(p.x), float(p.y), 0));
    return;
  }
  LevelManager* levels = GlobalManagers::levelManager();
  LevelReference* level = levels ? levels->currentLevel() : nullptr;
  engine::Scene* scene = gameObject()->scene();
  if (!level || !scene) return;
  // Only an unlinked side gets here, and it stays where it is.
  const LevelSceneReference* dependency = level->GetSceneReference(scene->path());
  if (dependency && !dependency->CanLoadScene())
    engine::Log::Warning("Section {0} is not linked, Remove it from {1}", scene->Name(), level->Name());
}

void LevelSectionSide::Awake() {
  // A section that is already linked wins over the search through the scene's root objects.
  if (m_LevelSection) return;
  if (engine::Scene* scene = gameObject()->scene())
    m_LevelSection = engine::Ref<LevelSection>(SceneObjectUtils::FindComponentInSceneRootObjects<LevelSection>(*scene));
}

void LevelSectionSide::OnEnable() { UpdateComponents(); }

void LevelSectionSide::Start() {
  UpdatePositionToCurrent();
  m_Subscriptions.Add(GlobalManagers::levelManager(), &LevelManager::onActiveSectionChange,
                      [this] { OnActiveSectionChange(); });
}

// The subscription lasts until destruction, so disabling the side does not stop it following the
// manager.
void LevelSectionSide::OnDestroy() { m_Subscriptions.Clear(); }

void LevelSectionSide::OnActiveSectionChange() {
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSection* section = m_LevelSection.Get();
  if (!levels) return;
  // Passing true makes neighbouring sections count as active too.
  ChangeActiveStatus(levels->IsSectionActive(section ? section->levelSectionReference() : nullptr, true));
}
