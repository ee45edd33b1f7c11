#pragma once
// PaperSheetController: the hub beside every sheet. It ties the sheet to its handle set, its
// linked sheets and the level section it belongs to, follows the level's active section with two
// flags the handle set reads (this section is the active one; it is active or a neighbour of an
// active one), and turns the sheet's committed offsets into a save record and back. To its level
// section it is the section's sheet (`SectionSheet`).

#include <cstdint>

#include "engine/base/subscriptions.h"
#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "game/core/save_records.h"
#include "game/levels/section_sheet.h"
#include "game/paper/paper_sheet_materials.h"

namespace engine {
template <class C>
class Fields;
}
class PaperSheet;
class PaperSheetUI;
class LinkedPaperSections;
class LevelSectionReference;
class PaperSheetCollisions;

class PaperSheetController : public SectionSheet {
  PF_OBJECT(PaperSheetController, SectionSheet)

 public:
  static void DeclareFields(engine::Fields<PaperSheetController>& f);

  // The handle set: the authored one, else the first on this object or below it.
  PaperSheetUI* UI();
  // The handle set of a sheet through its controller; null for none.
  static PaperSheetUI* UIOf(const PaperSheet* sheet);
  // The controller of a section's sheet; null for a section without one.
  static PaperSheetController* Of(const LevelSectionReference* section);
  PaperSheet* paperSheet() const override;
  void SetPaperSheet(PaperSheet* sheet);
  // Null for a sheet without links.
  LinkedPaperSections* linkedPaperSections();
  // The nearest section handle on this object or above it, cached once found; null without one.
  LevelSectionReference* levelSectionReference();
  bool isMainActive() const override { return m_MainActive; }
  uint8_t isSecondaryActive() const { return m_SecondaryActive; }
  // The sheet's cell rectangle (maximum exclusive); empty without a sheet.
  engine::RectInt sheetBounds() const override;
  // Whether the cell at this node position lies on the unfolded sheet: inside its bounds (maximum
  // edges excluded) and, for a sheet of other than four points, inside its outline.
  bool ContainsNodePosition(engine::Vector2 nodePosition) const override;
  // The sheet's fold solver; null without a sheet.
  PaperSheetCollisions* collisions() const override;

  SaveRecords::PaperData PopulateSaveData();
  // A record with another number of points than the sheet is ignored as a whole.
  void RestoreSaveData(const SaveRecords::PaperData& data);

  void OnActiveSectionChange();
  void ChangeMainActiveStatus(bool state);
  void ChangeSecondaryActiveStatus(uint8_t state);
  void VerifyComponents();
  // The sheet's material modifier (the render's, made when the object has none), or null where the
  // render is not part of the program.
  PaperSheetMaterials* materialModifier() const { return m_MaterialModifier.Get(); }
  static constexpr const char* kMaterialModifierType = "Project.PaperMaterialModifier";

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<PaperSheet> m_PaperSheet;
  engine::Ref<PaperSheetUI> m_PaperSheetUI;
  engine::Ref<LinkedPaperSections> m_LinkedPaperSections;
  engine::Ref<PaperSheetMaterials> m_MaterialModifier;
  bool m_InitializedComponents = false;
  bool m_MainActive = false;
  uint8_t m_SecondaryActive = 0;
  engine::Ref<LevelSectionReference> m_LevelSectionReference;
  engine::Subscriptions m_Subscriptions{this};
};
