/*
 * Ties a sheet of paper to the level section around it: it finds the components it works with,
 * follows whether the section is active, and turns the points' offsets into a save record and
 * back. Awake gathers the components; Start subscribes to section changes and applies the current
 * state once, and OnDestroy ends the subscription. The UI, linked sections and section reference
 * are looked up on first use and then kept, so their getters also work before Awake. Changes of
 * state and restored saves are passed on to the UI, if there is one.
 */
#include "game/paper/paper_sheet_controller.h"

#include <algorithm>

#include "engine/base/type_registry.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/linked_paper_sections.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/paper_sheet_materials.h"
#include "game/paper/paper_sheet_ui.h"

using engine::Vector2;
using engine::Vector2Int;

PF_REGISTER_TYPE(PaperSheetController, "Project.PaperSheetController", SectionSheet)

void PaperSheetController::DeclareFields(engine::Fields<PaperSheetController>& f) {
  // The sheet reference is not among the declared fields; VerifyComponents or SetPaperSheet fills
  // it.
  f.Add("m_PaperSheetUI", &PaperSheetController::m_PaperSheetUI)
      .Add("m_LinkedPaperSections", &PaperSheetController::m_LinkedPaperSections);
}

PaperSheetController* PaperSheetController::Of(const LevelSectionReference* section) {
  // Every section sheet of the game is a sheet's controller.
  return section ? dynamic_cast<PaperSheetController*>(section->sectionSheet()) : nullptr;
}

PaperSheet* PaperSheetController::paperSheet() const { return m_PaperSheet.Get(); }

// A sheet set here before Awake is kept, because VerifyComponents searches only when there is
// none.
void PaperSheetController::SetPaperSheet(PaperSheet* sheet) { m_PaperSheet = sheet; }

PaperSheetUI* PaperSheetController::UI() {
  // While nothing is found, each call searches again, so a UI added later is still picked up.
  // Callers must allow for null.
  if (!m_PaperSheetUI && gameObject()) m_PaperSheetUI = gameObject()->GetComponentInChildren<PaperSheetUI>(true);
  return m_PaperSheetUI.Get();
}

PaperSheetUI* PaperSheetController::UIOf(const PaperSheet* sheet) {
  PaperSheetController* controller = sheet ? sheet->controller() : nullptr;
  return controller ? controller->UI() : nullptr;
}

LinkedPaperSections* PaperSheetController::linkedPaperSections() {
  if (!m_LinkedPaperSections && gameObject()) m_LinkedPaperSections = gameObject()->GetComponent<LinkedPaperSections>();
  return m_LinkedPaperSections.Get();
}

LevelSectionReference* PaperSheetController::levelSectionReference() {
  // The search goes up through the parents, so the sheet has to sit under its section's object.
  if (!m_LevelSectionReference && gameObject())
    m_LevelSectionReference = gameObject()->GetComponentInParent<LevelSectionReference>();
  return m_LevelSectionReference.Get();
}

engine::RectInt PaperSheetController::sheetBounds() const {
  const PaperSheet* sheet = m_PaperSheet.Get();
  return sheet ? sheet->boundsRect_raw() : engine::RectInt();
}

// Runs from cheap to costly: the bounds reject most far positions, a four-point sheet is then
// accepted at once, and only other outlines need the polygon test.
bool PaperSheetController::ContainsNodePosition(engine::Vector2 position) const {
  PaperSheet* sheet = m_PaperSheet.Get();
  if (!sheet || !sheet->boundsRect().Contains(position)) return false;
  // Four points are taken to fill the bounds, so the bounds test has already settled the answer.
  if (sheet->pointsCount() == 4) return true;
  const engine::Vector2 centre = position + MathUtils::halfDirOne;
  if (PaperSheetCollisions* c = sheet->collisions(); c && sheet->hasPaperCollisions())
    return MathUtils::PointInsidePolygon(c->basePointsPolygon, centre, {}, 0.4f, false) >= 0;
  // Without a solver the outline is the points' start positions; few points, kept on the stack.
  constexpr int kMaxInline = 64;
  engine::Vector2 outline[kMaxInline];
  // The minimum keeps the loop within the stack array; sheets of up to 64 points are tested with
  // their whole outline.
  const int n = std::min(sheet->pointsCount(), kMaxInline);
  for (int k = 0; k < n; ++k) outline[k] = engine::Vector2(sheet->paperPoints()[k].startPosition());
  return MathUtils::PointInsidePolygon({outline, size_t(n)}, centre, {}, 0.4f, false) >= 0;
}

PaperSheetCollisions* PaperSheetController::collisions() const {
  const PaperSheet* sheet = m_PaperSheet.Get();
  return sheet ? sheet->collisions() : nullptr;
}

void PaperSheetController::VerifyComponents() {
  if (!gameObject()) return;
  // Stands before the guard below, so a sheet missing on the first call can still be found by a
  // later one, while the modifier is set up only once.
  if (!m_PaperSheet) m_PaperSheet = gameObject()->GetComponent<PaperSheet>();
  if (m_InitializedComponents) return;
  m_InitializedComponents = true;
  // The handle set is authored on the sheet's object (or below it), so that its handles lie in
  // the sheet's own space. The look is set by the render's material modifier, known here by its
  // type's name (the render sits above the paper); an authored one is kept.
  if (!m_MaterialModifier)
    m_MaterialModifier = engine::Ref<PaperSheetMaterials>(gameObject()->GetComponent<PaperSheetMaterials>());
  // Falls back to adding the modifier by its registered type name. If that name is not registered,
  // the reference stays empty. The IsA test must come before the static_cast, which checks nothing
  // itself.
  if (!m_MaterialModifier)
    if (const engine::TypeInfo* type = engine::TypeRegistry::Get().Find(kMaterialModifierType))
      if (engine::Component* made = gameObject()->AddComponent(*type);
          made && made->IsA(engine::TypeOf<PaperSheetMaterials>()))
        m_MaterialModifier = engine::Ref<PaperSheetMaterials>(static_cast<PaperSheetMaterials*>(made));
}

void PaperSheetController::Awake() { VerifyComponents(); }

void PaperSheetController::Start() {
  if (PaperSheet* sheet = m_PaperSheet.Get()) sheet->SetMaterialDirty();
  // The callback captures this, so the subscription must not outlive the controller; OnDestroy
  // clears it.
  m_Subscriptions.Add(GlobalManagers::levelManager(), &LevelManager::onActiveSectionChange,
                      [this] { OnActiveSectionChange(); });
  // The subscription reports only later changes, so the state at this moment has to be read by
  // hand.
  OnActiveSectionChange();
  if (PaperSheetUI* ui = UI()) ui->RestoreStates();
}

void PaperSheetController::OnDestroy() { m_Subscriptions.Clear(); }

void PaperSheetController::OnActiveSectionChange() {
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionReference* section = levelSectionReference();
  // Without a section (or a level manager) the sheet is in no active set.
  ChangeMainActiveStatus(levels && section && levels->IsSectionActive(section, false));
  // Differs from the main status only in the flag given to IsSectionActive; the bool is stored as
  // 1 or 0.
  ChangeSecondaryActiveStatus(levels && section && levels->IsSectionActive(section, true) ? 1 : 0);
}

void PaperSheetController::ChangeMainActiveStatus(bool state) {
  // Section changes also arrive when this sheet's state stays the same; returning here spares the
  // UI a needless refresh.
  if (state == m_MainActive) return;
  m_MainActive = state;
  if (PaperSheetUI* ui = UI()) ui->SetDirty();
}

void PaperSheetController::ChangeSecondaryActiveStatus(uint8_t state) {
  if (state == m_SecondaryActive) return;
  m_SecondaryActive = state;
  // Unlike the main status, which marks the UI dirty both ways, dropping to 0 leaves the UI as it
  // is.
  if (state != 0)
    if (PaperSheetUI* ui = UI()) ui->SetDirty();
}

// Only the whole-cell gameplay offsets are stored, each with its point's index so that
// RestoreSaveData can check it. Without a section the name is empty, and without a sheet the point
// list is.
SaveRecords::PaperData PaperSheetController::PopulateSaveData() {
  SaveRecords::PaperData data;
  LevelSectionReference* section = levelSectionReference();
  data.name = section ? section->gameObject()->Name() : std::string();
  if (PaperSheet* sheet = m_PaperSheet.Get()) {
    data.paperPoints.reserve(size_t(sheet->pointsCount()));
    for (int i = 0; i < sheet->pointsCount(); ++i) {
      const Vector2Int o = sheet->GetPointAt(i)->gameplayPositionOffset();
      data.paperPoints.push_back({i, o.x, o.y});
    }
  }
  return data;
}

void PaperSheetController::RestoreSaveData(const SaveRecords::PaperData& data) {
  PaperSheet* sheet = m_PaperSheet.Get();
  // A record with another number of points is refused as a whole, leaving points and UI untouched.
  if (!sheet || int(data.paperPoints.size()) != sheet->pointsCount()) return;
  for (int i = 0; i < sheet->pointsCount(); ++i) {
    const auto& e = data.paperPoints[size_t(i)];
    // An entry must stand at its own index; one marked 2 in place 1 is skipped, and point 1 keeps
    // its present offset.
    if (e.index != i) continue;
    PaperPoint* p = sheet->GetPointAt(i);
    p->SetGameplayPositionOffset({e.xOffset, e.yOffset});
    // The visual offset is set to the same value, so the drawn fold agrees with the restored
    // gameplay fold: a saved (2, -1) is shown at (2.0, -1.0).
    p->SetVisualPositionOffset(Vector2(float(e.xOffset), float(e.yOffset)));
  }
  // Comes after the loop so that the UI reads the offsets of all points in their restored state.
  if (PaperSheetUI* ui = UI()) ui->RestoreStates();
}
