/*
 * Ties a loaded section scene to its handle in the level and derives the sheet's geometry from
 * that handle. Awake fills in missing sides, OnEnable refreshes them, and Start links to the
 * handle or asks for the scene to be unloaded. The geometry calls all go through
 * levelSectionReference(), so without a handle they work on an empty rectangle. OnDestroy undoes
 * the link.
 */
#include "game/levels/level_section.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_paper.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"

PF_REGISTER_TYPE(LevelSection, "Project.LevelSection", engine::Component)

void LevelSection::DeclareFields(engine::Fields<LevelSection>& f) {
  f.Add("m_FrontSide", &LevelSection::m_FrontSide).Add("m_BackSide", &LevelSection::m_BackSide);
}

LevelSectionSide* LevelSection::frontSide() const { return m_FrontSide.Get(); }
LevelSectionSide* LevelSection::backSide() const { return m_BackSide.Get(); }

void LevelSection::SetSides(LevelSectionSide* front, LevelSectionSide* back) {
  m_FrontSide = engine::Ref<LevelSectionSide>(front);
  m_BackSide = engine::Ref<LevelSectionSide>(back);
}

LevelSectionReference* LevelSection::levelSectionReference() {
  // Only a found handle ends the search: while the cached reference reads as null, each call asks
  // the level manager again, so a handle that appears later can still be found.
  if (LevelSectionReference* cached = m_LevelSectionReference.Get()) return cached;
  LevelManager* levels = GlobalManagers::levelManager();
  engine::Scene* scene = gameObject()->scene();
  if (!levels || !scene) return nullptr;
  m_LevelSectionReference = engine::Ref<LevelSectionReference>(levels->GetLevelSectionReferenceByName(scene->Name()));
  return m_LevelSectionReference.Get();
}

engine::RectInt LevelSection::cameraRect() {
  LevelSectionReference* handle = levelSectionReference();
  return handle ? handle->cameraRect() : engine::RectInt();
}

engine::Vector2Int LevelSection::paperPosition() {
  const engine::RectInt r = cameraRect();
  const engine::Vector2Int half = MathUtils::RoundToInt(engine::Vector2(float(r.width) * 0.5f, float(r.height) * 0.5f));
  return r.min() + half;
}

engine::Vector3 LevelSection::cameraOffset() {
  // A rectangle from x 0 with width 5 has its centre at 2.5 and its paper position at 2, which
  // leaves 0.5; width 7 gives 3.5 - 4 = -0.5, and an even width such as 10 gives 0.
  const engine::Vector2 centre = cameraRect().center();
  const engine::Vector2Int p = paperPosition();
  LevelPaper* paper = LevelPaper::Bound();
  // The fallback keeps the offset usable while no paper manager is bound.
  const float distance = paper ? paper->cameraDistance() : -10.0f;
  return {centre.x - float(p.x), centre.y - float(p.y), distance};
}

engine::Vector2 LevelSection::cameraSize() {
  const engine::RectInt r = cameraRect();
  return {float(r.width), float(r.height)};
}

void LevelSection::UpdateComponents() {
  if (LevelSectionSide* front = m_FrontSide.Get()) front->UpdateComponents();
  if (LevelSectionSide* back = m_BackSide.Get()) back->UpdateComponents();
}

void LevelSection::ValidateComponents() {
  if (LevelSectionReference* handle = levelSectionReference()) {
    handle->Link(this);
    return;
  }
  // A section scene that no loaded level knows: nothing would ever unload it with the level.
  if (GlobalManagers::isPlaying())
    if (engine::Scene* scene = gameObject()->scene()) engine::World::Get().UnloadSceneAsync(scene);
}

void LevelSection::Awake() {
  // What the authoring tool fills in when a section is set up: the sides among the root objects.
  if (m_FrontSide && m_BackSide) return;
  engine::Scene* scene = gameObject()->scene();
  if (!scene) return;
  // Sides already set are kept: only an empty slot is filled, and the first side found of each
  // kind takes it.
  for (LevelSectionSide* side : SceneObjectUtils::FindComponentsInSceneRootObjects<LevelSectionSide>(*scene)) {
    if (side->side() == PaperSide::Front && !m_FrontSide) m_FrontSide = engine::Ref<LevelSectionSide>(side);
    if (side->side() == PaperSide::Back && !m_BackSide) m_BackSide = engine::Ref<LevelSectionSide>(side);
  }
}

void LevelSection::Start() { ValidateComponents(); }

void LevelSection::OnEnable() { UpdateComponents(); }

void LevelSection::OnDestroy() {
  // Reads the cached reference directly, since levelSectionReference() could start a new lookup
  // during teardown. The handle is cleared only while it still points here, so another section
  // linked to it since then keeps its link.
  LevelSectionReference* handle = m_LevelSectionReference.Get();
  if (handle && handle->linkedSection() == this) handle->Unlink();
}
