#pragma once
// Paper materials: a sheet's PaperMaterialModifier (on the sheet's object; authored, or made by the
// sheet's controller, which knows its type only by name) names its paper, back and shadow materials
// and writes the per-sheet shader values (darkening, dissolve, grading tables, reverse-view blend,
// saturation, shadow tint) into the meshes' property blocks whenever the sheet's materials are
// dirty; a modifier naming no material takes the defaults without a word. The level's
// PaperMaterialController holds the shared materials and grading tables, pushes them to the
// modifiers that follow it, darkens the sheets of inactive sections. A modifier with `modifyLUT`
// has its sheet drawn through its grading values (the paper shader looks its colours up in the
// grade, baked into one table when drawn); a sheet without it is not graded. Both have timeline
// tracks.
//
// The sides draw with the paper material (Sprite.glsl's PAPER variant) and the modifier's block:
// the paper's grain, tint and the flaps' fold highlight, then the saturation, darkening, dissolve
// and transparency, and last the grade. The fold shadows draw with the shadow material, its
// "_Color" black at the sheet's shadow intensity and fading with the reverse view. What the player
// camera draws straight into the frame (the actors on the paper, the background) is not graded:
// sprites take a mood's colour through an EnviromentMoodSpriteModifier.
//
// A modifier is also a paper-event target: a completed event plays "UI/FoldSuccess" and a flash.

#include <memory>
#include <string>

#include "engine/async/routine.h"
#include "engine/render/color_grading.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "engine/timeline/timeline_asset.h"
#include "game/levels/paper_side.h"
#include "game/paper/paper_event_notification.h"
#include "game/paper/paper_sheet_materials.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

class EditableMesh;
class PaperSheetController;

// The grading tables of the data folder, by data path, read once (null for an empty path or one
// that does not load, which is reported once).
const engine::ColorGradingTable* FindColorGradingTable(const std::string& dataPath);

class PaperMaterialModifier : public PaperSheetMaterials, public IPaperEventNotification {
  PF_OBJECT(PaperMaterialModifier, PaperSheetMaterials)

 public:
  static constexpr const char* kDefaultPaperMaterial = "Materials/Paper.material";
  static constexpr const char* kDefaultShadowMaterial = "Materials/PaperShadow.material";

  bool syncMaterial = false;
  bool modifyLUT = false;
  bool syncLUT = true;
  float dissolveAmount = 0;
  float darkenControllerWeight = 1;
  float darkenAmount = 0;
  float shadowIntensity = 0.65f;

  const engine::Material* paperMaterial() const { return m_PaperMaterialRef; }
  const engine::Material* shadowMaterial() const { return m_PaperShadowsMaterialRef; }
  const engine::Material* backMaterialOverride() const;
  PaperSheetController* controller();

  // The grading values the modifier writes (its own, or the controller's when it follows it).
  const engine::ColorGradingTable* lutSample() const { return m_LUTSample; }
  const engine::ColorGradingTable* lutAltSample() const { return m_LUTAltSample; }
  float lutInterpolation() const { return m_LUTInterpolation; }
  float lutContribution() const { return m_LUTContribution; }
  float controllerDarkenAmount() const { return m_ControllerDarkenAmount; }
  void SetControllerDarkenAmount(float d) { m_ControllerDarkenAmount = d; }

  // Missing materials become the defaults, with a warning each.
  void ValidateMaterials();
  void AssignPaperProperties(EditableMesh* mesh, PaperSide side);
  void AssignShadowProperties(EditableMesh* mesh);
  const engine::MaterialPropertyBlock& frontBlock() const { return m_FrontPropertyBlock; }
  const engine::MaterialPropertyBlock& backBlock() const { return m_BackPropertyBlock; }
  const engine::MaterialPropertyBlock& shadowBlock() const { return m_ShadowPropertyBlock; }
  // Marks the sheet's materials dirty (applied in its late step).
  void SetDirty();

  // PaperSheetMaterials
  void ApplyMaterials(PaperSheet& sheet) override;
  const engine::Material* MaterialFor(PaperSide side) const override;
  const engine::MaterialPropertyBlock* BlockFor(PaperSide side) const override;
  // With `modifyLUT`, the tables and values last written (at the sheet's last material update).
  const engine::ColorGrade* Grade() const override { return &m_Grade; }
  const engine::Material* ShadowMaterial() const override { return m_PaperShadowsMaterialRef; }
  const engine::MaterialPropertyBlock* ShadowBlock() const override { return &m_ShadowPropertyBlock; }

  // The paper-event handlers: the sheet's paper events reach them through its sheet binder.
  void OnActivatedEvent();
  void OnCompletedEvent();
  void OnActivatedEvent(PaperEventBindings&) override { OnActivatedEvent(); }
  void OnDeactivatedEvent(PaperEventBindings&) override {}
  void OnCompletedEvent(PaperEventBindings&) override { OnCompletedEvent(); }
  void OnUpdateEvent(PaperEventBindings&) override {}
  void OnBeginFoldEvent(PaperEventBindings&, PaperSheet*, int, PaperHandle*) override {}
  void OnEndFoldEvent(PaperEventBindings&, PaperSheet*, int, PaperHandle*) override {}
  engine::Routine PlayFlashAnimation();

  static void DeclareFields(engine::Fields<PaperMaterialModifier>& f);

 private:
  friend class PaperMaterialController;
  // A modifier added to a sheet applies at its next late step.
  void OnEnable() override { SetDirty(); }
  std::string m_PaperMaterial, m_PaperShadowsMaterial, m_BackMaterialOverride;
  std::string m_LUTSamplePath, m_LUTAltSamplePath;
  const engine::Material* m_PaperMaterialRef = nullptr;
  const engine::Material* m_PaperShadowsMaterialRef = nullptr;
  const engine::ColorGradingTable* m_LUTSample = nullptr;
  const engine::ColorGradingTable* m_LUTAltSample = nullptr;
  float m_LUTInterpolation = 0;
  float m_LUTContribution = 1;
  float m_ControllerDarkenAmount = 0;
  bool m_Resolved = false;
  engine::Ref<PaperSheetController> m_PaperSheetController;
  engine::MaterialPropertyBlock m_FrontPropertyBlock, m_BackPropertyBlock, m_ShadowPropertyBlock;
  engine::ColorGrade m_Grade;
  void Resolve();
};

class PaperMaterialController : public engine::Component {
  PF_OBJECT(PaperMaterialController, engine::Component)

 public:
  std::string paperMaterial, paperShadowsMaterial;  // material files
  float maxDarkenAmount = 1;
  float LUTContribution = 1;
  float LUTInterpolation = 0;
  const engine::ColorGradingTable* LUTSample = nullptr;
  const engine::ColorGradingTable* LUTAltSample = nullptr;

  void ChangeLUTTable(const engine::ColorGradingTable* table, const engine::ColorGradingTable* altTable);
  void ChangeLUTValues(float contribution, float interpolation);
  void ChangePaperMaterials(const std::string& paper, const std::string& shadow);
  // The same on the level's registered controller (nothing without one).
  static void GlobalChangeLUTTable(const engine::ColorGradingTable* table, const engine::ColorGradingTable* altTable);
  static void GlobalChangeLUTValues(float contribution, float interpolation);
  static void GlobalChangePaperMaterials(const std::string& paper, const std::string& shadow);
  // The paper manager's registered controller, or null.
  static PaperMaterialController* Registered();

  void UpdateIndividualLUT();
  void UpdateIndividualMaterial();
  void UpdateIndividualDarkenPapers(float deltaTime);
  // The easing constant of the darkening, kept as the game has always had it (the frame-rate
  // independent easing elsewhere uses ln 100 = 4.605171).
  static constexpr float kDarkenEasing = 4.6097808f;

  static void DeclareFields(engine::Fields<PaperMaterialController>& f);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  std::string m_LUTSamplePath, m_LUTAltSamplePath;
};

// ---- Timeline ----------------------------------------------------------------------------------

class PaperMaterialModifierBehaviour : public engine::PlayableBehaviour {
 public:
  float dissolveAmount = 0;
  float darkenControllerWeight = 1;
  float darkenAmount = 0;
  static void DeclareFields(engine::Fields<PaperMaterialModifierBehaviour>& f);
};

class PaperMaterialModifierClip : public engine::TemplatePlayableAsset<PaperMaterialModifierBehaviour> {
  PF_OBJECT(PaperMaterialModifierClip, engine::PlayableAsset)

 public:
  static void DeclareFields(engine::Fields<PaperMaterialModifierClip>& f);
};

class PaperMaterialModifierMixerBehaviour : public engine::PlayableBehaviour {
 public:
  bool m_ConserveState = true;
  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  void OnPlayableDestroy(engine::Playable& playable) override;

 private:
  float m_DefaultDarkenValueWeight = 1, m_DefaultDissolveAmount = 0, m_DefaultDarkenAmount = 0;
  engine::Ref<PaperMaterialModifier> m_TrackBinding;
  bool m_FirstFrameHappened = false;
};

class PaperMaterialModifierTrack : public engine::TrackAsset {
  PF_OBJECT(PaperMaterialModifierTrack, engine::TrackAsset)

 public:
  bool conserveState = true;
  const engine::TypeInfo* bindingType() const override;
  bool Accepts(const engine::TypeInfo& clipType) const override;
  std::unique_ptr<engine::PlayableBehaviour> CreateTrackMixer(engine::PlayableDirector&, int inputCount) override;
  static void DeclareFields(engine::Fields<PaperMaterialModifierTrack>& f);
};

class PaperMaterialControllerBehaviour : public engine::PlayableBehaviour {
 public:
  float dissolveAmount = 0;  // authored, not mixed
  float maxDarkenAmount = 0;
  float LUTContribution = 1;
  std::string LUTSample;  // a colour grade file
  // LUTSample's table, looked up on first use.
  const engine::ColorGradingTable* table() const;
  static void DeclareFields(engine::Fields<PaperMaterialControllerBehaviour>& f);

 private:
  mutable const engine::ColorGradingTable* m_Table = nullptr;
  mutable bool m_Found = false;
};

class PaperMaterialControllerClip : public engine::TemplatePlayableAsset<PaperMaterialControllerBehaviour> {
  PF_OBJECT(PaperMaterialControllerClip, engine::PlayableAsset)

 public:
  static void DeclareFields(engine::Fields<PaperMaterialControllerClip>& f);
};

class PaperMaterialControllerMixerBehaviour : public engine::PlayableBehaviour {
 public:
  bool m_ConserveState = false;
  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  void OnPlayableDestroy(engine::Playable& playable) override;

 private:
  float m_DefaultMaxDarkenAmount = 0, m_DefaultLUTContribution = 1, m_DefaultLUTInterpolation = 0;
  const engine::ColorGradingTable* m_DefaultLUTSample = nullptr;
  const engine::ColorGradingTable* m_DefaultLUTAltSample = nullptr;
  engine::Ref<PaperMaterialController> m_TrackBinding;
  bool m_FirstFrameHappened = false;
};

class PaperMaterialControllerTrack : public engine::TrackAsset {
  PF_OBJECT(PaperMaterialControllerTrack, engine::TrackAsset)

 public:
  bool conserveState = false;
  const engine::TypeInfo* bindingType() const override;
  bool Accepts(const engine::TypeInfo& clipType) const override;
  std::unique_ptr<engine::PlayableBehaviour> CreateTrackMixer(engine::PlayableDirector&, int inputCount) override;
  static void DeclareFields(engine::Fields<PaperMaterialControllerTrack>& f);
};
