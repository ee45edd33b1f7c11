/*
 * Turns the grading, darkening, dissolve and reverse-view state of each paper sheet into shader
 * values for its front, back and shadow meshes. Changes travel in two steps: a setter, the flash
 * routine or a timeline mixer stores new values on a modifier and marks its sheet dirty, and
 * ApplyMaterials later rebuilds the property blocks from whatever is stored by then. The
 * controller keeps level-wide values and copies them into the modifiers that opted in; its
 * darkening alone is recomputed every frame. The timeline mixers remember the values they found on
 * their first frame, blend clips over them, and can put them back when the playable is destroyed.
 */
#include "game/render/paper_material.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/async/wait.h"
#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/render/color_grading.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/application.h"
#include "engine/runtime/data_file_cache.h"
#include "engine/runtime/render_assets.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/reflect.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/core/routine_starter.h"
#include "game/geometry/editable_mesh.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"

// The strings are the names the types are registered under, so renaming one breaks whatever finds
// the type by that name, the sheet's controller included.
PF_REGISTER_TYPE(PaperMaterialModifier, "Project.PaperMaterialModifier", PaperSheetMaterials)
PF_REGISTER_TYPE(PaperMaterialController, "Project.PaperMaterialController", engine::Component)
PF_REGISTER_TYPE(PaperMaterialModifierClip, "Project.PaperMaterialModifierClip", engine::PlayableAsset)
PF_REGISTER_TYPE(PaperMaterialModifierTrack, "Project.PaperMaterialModifierTrack", engine::TrackAsset)
PF_REGISTER_TYPE(PaperMaterialControllerClip, "Project.PaperMaterialControllerClip", engine::PlayableAsset)
PF_REGISTER_TYPE(PaperMaterialControllerTrack, "Project.PaperMaterialControllerTrack", engine::TrackAsset)

namespace {
using engine::ShaderProperty;
// The ids are looked up once, so rebuilding a block works with integers and not with name lookups.
// Each name has to match the property as the shader and material spell it.
const int kTargetBlend = ShaderProperty::ToID("_TargetBlend");
const int kTransparency = ShaderProperty::ToID("_Transparency");
const int kDarken = ShaderProperty::ToID("_Darken");
const int kDissolve = ShaderProperty::ToID("_Dissolve");
const int kSaturation = ShaderProperty::ToID("_Saturation");
const int kLUTInterpolation = ShaderProperty::ToID("_LUTInterpolation");
const int kLUTContribution = ShaderProperty::ToID("_LUTContribution");
const int kColor = ShaderProperty::ToID("_Color");

// An empty path means that no material was named; it gives null without a lookup, so callers can
// tell it apart only by testing the path themselves, as ValidateMaterials does before it warns.
const engine::Material* FindMaterial(const std::string& path) {
  return path.empty() ? nullptr : engine::RenderAssets::Get().FindMaterial(path);
}

// A default material, when the data folder holds it: a folder without (a test's few files) leaves
// the sheet to the built-in drawing, and nothing to report.
const engine::Material* FindDefaultMaterial(const char* path) {
  // The path is resolved to a real file only to test that it exists; the lookup itself still goes
  // by the data path. The error_code overload keeps a failing file query from throwing, and such a
  // query counts as no file.
  std::string file, error;
  if (!engine::ResolveDataFile(engine::Application::dataPath(), path, file, error)) return nullptr;
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) ? FindMaterial(path) : nullptr;
}

// The reverse view's fade, when the view exists.
bool ReverseViewFade(float& fade) {
  // The return value tells a missing view from one whose fade is 0. The fade is written in both
  // cases, so callers may read it without testing the result.
  const MapOfTheReverseController* reverse = MapOfTheReverseController::Current();
  fade = reverse ? reverse->currentFade() : 0.0f;
  return reverse != nullptr;
}

// Stores the value and reports whether it differed, so that a push of unchanged values does not
// dirty a sheet. Floats are compared exactly.
template <class T>
bool Assign(T& field, T value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

const engine::ColorGradingTable* FindColorGradingTable(const std::string& dataPath) {
  if (dataPath.empty()) return nullptr;
  // The cache is a function-local static, built on the first call and shared by modifiers,
  // controllers and timeline clips, so the same path leads them all to one table.
  static engine::DataFileCache<engine::ColorGradingTable> s_Tables;
  return s_Tables.Find(dataPath, "Colour grade", [](const std::string& file, const std::string& name) {
    std::string error;
    auto table = engine::ColorGradingTable::Load(file, error);
    // The loader's own error text is logged here, and the null table is handed back to the cache
    // as the result.
    if (!table) engine::Log::Error("{0}", error);
    (void)name;
    return table;
  });
}

// ---- Modifier -----------------------------------------------------------------------------------

void PaperMaterialModifier::DeclareFields(engine::Fields<PaperMaterialModifier>& f) {
  // The keys "m_LUTSample" and "m_LUTAltSample" fill the path strings, not the table pointers of
  // the same name; Resolve turns the paths into tables later. The two methods are declared as well
  // so that they can be reached by name.
  f.Add("syncMaterial", &PaperMaterialModifier::syncMaterial)
      .Add("m_PaperMaterial", &PaperMaterialModifier::m_PaperMaterial)
      .Add("m_PaperShadowsMaterial", &PaperMaterialModifier::m_PaperShadowsMaterial)
      .Add("m_BackMaterialOverride", &PaperMaterialModifier::m_BackMaterialOverride)
      .Add("modifyLUT", &PaperMaterialModifier::modifyLUT)
      .Add("syncLUT", &PaperMaterialModifier::syncLUT)
      .Add("m_LUTSample", &PaperMaterialModifier::m_LUTSamplePath)
      .Add("m_LUTAltSample", &PaperMaterialModifier::m_LUTAltSamplePath)
      .Add("m_LUTInterpolation", &PaperMaterialModifier::m_LUTInterpolation)
      .Add("m_LUTContribution", &PaperMaterialModifier::m_LUTContribution)
      .Add("dissolveAmount", &PaperMaterialModifier::dissolveAmount)
      .Add("darkenControllerWeight", &PaperMaterialModifier::darkenControllerWeight)
      .Add("darkenAmount", &PaperMaterialModifier::darkenAmount)
      .Add("shadowIntensity", &PaperMaterialModifier::shadowIntensity)
      .Method("OnActivatedEvent", &PaperMaterialModifier::OnActivatedEvent)
      .Method("OnCompletedEvent", &PaperMaterialModifier::OnCompletedEvent);
}

// Loads what the authored paths name, once. Each reference is filled only while it is null, so a
// table or material the controller pushed before the first application is not replaced by the
// modifier's own. Editing a path after this has run has no effect.
void PaperMaterialModifier::Resolve() {
  if (m_Resolved) return;
  m_Resolved = true;
  if (!m_LUTSample) m_LUTSample = FindColorGradingTable(m_LUTSamplePath);
  if (!m_LUTAltSample) m_LUTAltSample = FindColorGradingTable(m_LUTAltSamplePath);
  if (!m_PaperMaterialRef) m_PaperMaterialRef = FindMaterial(m_PaperMaterial);
  if (!m_PaperShadowsMaterialRef) m_PaperShadowsMaterialRef = FindMaterial(m_PaperShadowsMaterial);
}

// The component is looked up on first use and kept in a reference; while none is found, each call
// looks again, so a sheet controller added later is still picked up.
PaperSheetController* PaperMaterialModifier::controller() {
  if (!m_PaperSheetController)
    m_PaperSheetController = engine::Ref<PaperSheetController>(GetComponent<PaperSheetController>());
  return m_PaperSheetController.Get();
}

const engine::Material* PaperMaterialModifier::backMaterialOverride() const {
  return FindMaterial(m_BackMaterialOverride);
}

// Does nothing while there is no sheet controller or it has no sheet. The stored values are kept
// regardless and are used at the next application.
void PaperMaterialModifier::SetDirty() {
  if (PaperSheetController* c = controller())
    if (PaperSheet* sheet = c->paperSheet()) sheet->SetMaterialDirty();
}

// Resolve has to come first: only after it does a null reference mean that there was no name or
// that the load failed. The path then separates the two, and only a named material gives a
// warning. The references can still be null afterwards if the default files are absent.
void PaperMaterialModifier::ValidateMaterials() {
  Resolve();
  // A modifier that names no material has the paper manager's defaults (the one the sheet
  // controller makes among them); one whose named material did not load is told so.
  if (!m_PaperShadowsMaterialRef) {
    if (!m_PaperShadowsMaterial.empty()) engine::Log::Warning("Paper shadows material is null, assigning default");
    m_PaperShadowsMaterialRef = FindDefaultMaterial(kDefaultShadowMaterial);
  }
  if (!m_PaperMaterialRef) {
    if (!m_PaperMaterial.empty()) engine::Log::Warning("Paper material is null, assigning default");
    m_PaperMaterialRef = FindDefaultMaterial(kDefaultPaperMaterial);
  }
}

void PaperMaterialModifier::AssignPaperProperties(EditableMesh* mesh, PaperSide side) {
  if (!mesh) return;
  engine::MaterialPropertyBlock& block = side == PaperSide::Front ? m_FrontPropertyBlock : m_BackPropertyBlock;
  // The block starts empty each time, so a value that is not written in this pass, such as the
  // grading after modifyLUT was turned off, does not linger from the last one.
  block.Clear();
  const engine::Material* material = m_PaperMaterialRef;
  // Values go into the block only for properties the paper material has; with no material every
  // one of these tests is false.
  auto has = [&](int id) { return material && material->HasProperty(id); };
  float fade = 0;
  const bool reverse = ReverseViewFade(fade);
  // Only the back side fades out with the reverse view: at a fade of 0.3 the back gets 0.7 while
  // the front keeps 1. Without the view both sides are opaque.
  if (has(kTransparency)) block.SetFloat(kTransparency, side == PaperSide::Front || !reverse ? 1.0f : 1.0f - fade);
  // The blend follows the fade only on the sheet whose controller is the active main one; other
  // sheets get 0, as does every sheet when there is no reverse view.
  if (has(kTargetBlend)) {
    PaperSheetController* c = controller();
    block.SetFloat(kTargetBlend, reverse && c && c->isMainActive() ? fade : 0.0f);
  }
  // The weight chooses between the modifier's own darkening and the one eased by the controller: 0
  // takes its own, 1 the controller's. With 0.2 of its own, 1 from the controller and a weight of
  // 0.25, the result is 0.2 + 0.25 * 0.8 = 0.4.
  if (has(kDarken))
    block.SetFloat(kDarken, engine::Mathf::Lerp(darkenAmount, m_ControllerDarkenAmount, darkenControllerWeight));
  if (has(kDissolve)) block.SetFloat(kDissolve, dissolveAmount);
  // High contrast mode removes the saturation altogether; without a game manager the colours stay
  // as they are.
  if (has(kSaturation)) {
    GameManager* game = GlobalManagers::gameManager();
    block.SetFloat(kSaturation, game && game->highContrast() ? 0.0f : 1.0f);
  }
  if (modifyLUT) {
    // The tables themselves are device textures: the sheet's drawing bakes the grade (`Grade`)
    // into one and hands it to the shader; the block holds the blend values.
    block.SetFloat(kLUTInterpolation, m_LUTInterpolation);
    block.SetFloat(kLUTContribution, m_LUTContribution);
    // The grade is a snapshot taken here, so a later change to the tables or blend values shows
    // only after the sheet has been marked dirty and applied again. Both sides write the same
    // snapshot.
    m_Grade = {m_LUTSample, m_LUTAltSample, m_LUTInterpolation, m_LUTContribution};
  } else {
    // An empty grade replaces the old one, otherwise a sheet that stopped grading would keep
    // handing out its last tables through Grade.
    m_Grade = {};
  }
  // The message is held back only in debug mode, and a missing game manager does not silence it.
  // It comes with every application to a mesh, not once per material.
  GameManager* game = GlobalManagers::gameManager();
  if (!(game && game->debugMode()) && material && !material->HasProperty(kDarken))
    engine::Log::Warning("Material {0} doesn't have _Darken property", material->Name());
}

void PaperMaterialModifier::AssignShadowProperties(EditableMesh* mesh) {
  if (!mesh) return;
  m_ShadowPropertyBlock.Clear();
  // A shadow material without a colour property leaves the block empty, and the material then
  // draws with its own values.
  if (m_PaperShadowsMaterialRef && m_PaperShadowsMaterialRef->HasProperty(kColor)) {
    float fade = 0;
    // The alpha is the remaining visibility times the shadow intensity: a fade of 0.4 at the
    // default intensity gives 0.6 * 0.65 = 0.39. Without a reverse view it is the plain intensity.
    const float a = ReverseViewFade(fade) ? 1 - fade : 1.0f;
    m_ShadowPropertyBlock.SetColor(kColor, engine::Color(0, 0, 0, a * shadowIntensity));
  }
}

// Validation runs before the assignments because they ask the resolved materials which properties
// exist. Each mesh may be null and is then skipped, so a sheet with only some of its meshes still
// gets the rest.
void PaperMaterialModifier::ApplyMaterials(PaperSheet& sheet) {
  ValidateMaterials();
  AssignPaperProperties(sheet.frontPolygonMesh(), PaperSide::Front);
  AssignPaperProperties(sheet.backPolygonMesh(), PaperSide::Back);
  AssignShadowProperties(sheet.shadowsPolygonMesh());
}

// The override is looked up by path on each call and applies to the back alone; when it is unnamed
// or not found, the back uses the same material as the front. The result may be null.
const engine::Material* PaperMaterialModifier::MaterialFor(PaperSide side) const {
  if (side == PaperSide::Back)
    if (const engine::Material* back = backMaterialOverride()) return back;
  return m_PaperMaterialRef;
}

// The pointer leads to a member of this modifier, so it is valid only as long as the modifier
// lives, and its contents change with each application.
const engine::MaterialPropertyBlock* PaperMaterialModifier::BlockFor(PaperSide side) const {
  return side == PaperSide::Front ? &m_FrontPropertyBlock : &m_BackPropertyBlock;
}

// Resets the blend to the state from which the flash starts: full contribution and no
// interpolation. With modifyLUT off the values are stored but do not reach the block.
void PaperMaterialModifier::OnActivatedEvent() {
  m_LUTInterpolation = 0;
  m_LUTContribution = 1;
  SetDirty();
}

void PaperMaterialModifier::OnCompletedEvent() {
  // The sound is posted before and apart from the flash, so it also plays when reduced flashing
  // makes the routine end at once.
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) audio->PostEvent("UI/FoldSuccess");
  StartRoutine(PlayFlashAnimation(), this);
}

// Animates the LUT interpolation along the paper manager's curve for its set duration, marking the
// sheet dirty each frame so that the new value gets written. With reduced flashing or without a
// paper manager it ends before touching anything.
engine::Routine PaperMaterialModifier::PlayFlashAnimation() {
  GameManager* game = GlobalManagers::gameManager();
  if (game && game->reducedFlashing()) co_return;
  PaperManager* paper = GlobalManagers::paperManager();
  if (!paper) co_return;
  const float duration = paper->GetPaperEventFlashAnimationDuration();
  float t = 0;
  while (t < duration) {
    m_LUTInterpolation = paper->EvaluatePaperEventFlashAnimation(t);
    SetDirty();
    // Time advances before the wait, by the frame that has just been drawn from. The first sample
    // is therefore the curve at 0.
    t += engine::Time::deltaTime();
    co_await engine::NextFrame{};
  }
  // The last sample is taken somewhere before the duration, where the curve need not be 0, so the
  // interpolation is set back explicitly and the sheet is marked once more.
  m_LUTInterpolation = 0;
  SetDirty();
}

// ---- Controller ---------------------------------------------------------------------------------

void PaperMaterialController::DeclareFields(engine::Fields<PaperMaterialController>& f) {
  // As on the modifier, the LUT keys fill path strings; the public table pointers are set from
  // them in Awake or by ChangeLUTTable.
  f.Add("paperMaterial", &PaperMaterialController::paperMaterial)
      .Add("paperShadowsMaterial", &PaperMaterialController::paperShadowsMaterial)
      .Add("maxDarkenAmount", &PaperMaterialController::maxDarkenAmount)
      .Add("LUTContribution", &PaperMaterialController::LUTContribution)
      .Add("LUTInterpolation", &PaperMaterialController::LUTInterpolation)
      .Add("LUTSample", &PaperMaterialController::m_LUTSamplePath)
      .Add("LUTAltSample", &PaperMaterialController::m_LUTAltSamplePath);
}

// The cast gives null when the manager holds something other than this type, so the callers need
// only one null test for no manager, no controller and a foreign one.
PaperMaterialController* PaperMaterialController::Registered() {
  PaperManager* paper = GlobalManagers::paperManager();
  return paper ? dynamic_cast<PaperMaterialController*>(paper->materialController()) : nullptr;
}

// The tables are loaded before the push because UpdateIndividualLUT copies the pointers as they
// are at that moment. A table already set by code is kept in place of the authored path.
void PaperMaterialController::Awake() {
  if (!LUTSample) LUTSample = FindColorGradingTable(m_LUTSamplePath);
  if (!LUTAltSample) LUTAltSample = FindColorGradingTable(m_LUTAltSamplePath);
  if (PaperManager* paper = GlobalManagers::paperManager()) paper->SetMaterialController(this);
  UpdateIndividualLUT();
  UpdateIndividualMaterial();
}

void PaperMaterialController::OnDestroy() {
  if (!GlobalManagers::isPlaying()) return;
  // Only the controller that is still registered clears the entry; if another has taken its place,
  // that one stays. A match also proves that the paper manager exists, which is why it is used
  // here without a test.
  if (Registered() == this) GlobalManagers::paperManager()->SetMaterialController(nullptr);
}

// Darkening depends on which sheet is active and on time, so it is polled every frame, while
// tables and materials are pushed only when they change. A new maxDarkenAmount needs no push for
// the same reason.
void PaperMaterialController::LateUpdate() { UpdateIndividualDarkenPapers(engine::Time::deltaTime()); }

namespace {
// Every section's sheet modifier, by section index.
template <class F>
void ForEachModifier(F&& f) {
  // Calls the function at once for each section that has a sheet, a sheet controller and a
  // modifier, and passes over the others. A modifier whose section has no sheet yet gets nothing
  // from a push made now.
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  for (int i = 0; i < levels->levelSectionReferenceCount(); ++i) {
    LevelSectionReference* section = levels->sections().GetByIndex(i);
    PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    PaperSheetController* controller = sheet ? sheet->controller() : nullptr;
    PaperMaterialModifier* modifier = sheet ? sheet->GetComponent<PaperMaterialModifier>() : nullptr;
    if (modifier && controller) f(*modifier, *sheet, *controller);
  }
}
}  // namespace

void PaperMaterialController::UpdateIndividualLUT() {
  ForEachModifier([&](PaperMaterialModifier& m, PaperSheet& sheet, PaperSheetController&) {
    if (!m.syncLUT) return;
    // The results are joined with |= and not with ||, which would stop at the first change and
    // leave the remaining fields unassigned.
    bool changed = Assign(m.m_LUTContribution, LUTContribution);
    changed |= Assign(m.m_LUTInterpolation, LUTInterpolation);
    changed |= Assign(m.m_LUTSample, LUTSample);
    changed |= Assign(m.m_LUTAltSample, LUTAltSample);
    if (changed) sheet.SetMaterialDirty();
  });
}

void PaperMaterialController::UpdateIndividualMaterial() {
  // The materials are looked up once for all sheets. A path that is empty or not found pushes
  // null, and ValidateMaterials fills that in when the sheet is next applied.
  const engine::Material* paper = FindMaterial(paperMaterial);
  const engine::Material* shadow = FindMaterial(paperShadowsMaterial);
  ForEachModifier([&](PaperMaterialModifier& m, PaperSheet& sheet, PaperSheetController&) {
    if (!m.syncMaterial) return;
    m.m_PaperMaterialRef = paper;
    m.m_PaperShadowsMaterialRef = shadow;
    // The sheet is marked even if the materials are the same as before, unlike in
    // UpdateIndividualLUT.
    sheet.SetMaterialDirty();
  });
}

void PaperMaterialController::UpdateIndividualDarkenPapers(float deltaTime) {
  ForEachModifier([&](PaperMaterialModifier& m, PaperSheet& sheet, PaperSheetController& controller) {
    float d = m.m_ControllerDarkenAmount;
    // The test uses the value from before this step, so the step that moves it from in between
    // onto 0 or 1 is still marked and the final value gets drawn. Once settled there, the sheet is
    // no longer rebuilt each frame.
    if (d > 0 && d < 1) sheet.SetMaterialDirty();
    // The 0.01 past each end lets the value reach 0 or 1 and settle there.
    const float target = controller.isMainActive() ? -0.01f : maxDarkenAmount + 0.01f;
    // The exponential makes the easing independent of the frame rate. At 1/60 s the factor is
    // about 0.074, so with a maximum of 1 a sheet goes from 0 to about 0.075 in its first step and
    // reaches 1 after about one second. Without the overshoot the value would only creep towards
    // its end, and the sheet would stay dirty; the clamp cuts the overshoot off.
    d = engine::Mathf::Clamp01(engine::Mathf::Lerp(d, target, 1 - std::exp(-kDarkenEasing * deltaTime)));
    m.m_ControllerDarkenAmount = d;
  });
}

// Both tables are replaced together, and a null is pushed on like any other value. Since the push
// also carries the contribution and interpolation, these can be set on the fields beforehand and
// sent along in the same call.
void PaperMaterialController::ChangeLUTTable(const engine::ColorGradingTable* table,
                                             const engine::ColorGradingTable* altTable) {
  LUTSample = table;
  LUTAltSample = altTable;
  UpdateIndividualLUT();
}

void PaperMaterialController::ChangeLUTValues(float contribution, float interpolation) {
  LUTContribution = contribution;
  LUTInterpolation = interpolation;
  UpdateIndividualLUT();
}

void PaperMaterialController::ChangePaperMaterials(const std::string& paper, const std::string& shadow) {
  paperMaterial = paper;
  paperShadowsMaterial = shadow;
  // Only modifiers with syncMaterial set take the new materials, and that flag is off by default,
  // whereas syncLUT is on.
  UpdateIndividualMaterial();
}

void PaperMaterialController::GlobalChangeLUTTable(const engine::ColorGradingTable* table,
                                                   const engine::ColorGradingTable* altTable) {
  if (PaperMaterialController* c = Registered()) c->ChangeLUTTable(table, altTable);
}

void PaperMaterialController::GlobalChangeLUTValues(float contribution, float interpolation) {
  if (PaperMaterialController* c = Registered()) c->ChangeLUTValues(contribution, interpolation);
}

void PaperMaterialController::GlobalChangePaperMaterials(const std::string& paper, const std::string& shadow) {
  if (PaperMaterialController* c = Registered()) c->ChangePaperMaterials(paper, shadow);
}

// ---- Tracks -------------------------------------------------------------------------------------

void PaperMaterialModifierBehaviour::DeclareFields(engine::Fields<PaperMaterialModifierBehaviour>& f) {
  f.Add("dissolveAmount", &PaperMaterialModifierBehaviour::dissolveAmount)
      .Add("darkenControllerWeight", &PaperMaterialModifierBehaviour::darkenControllerWeight)
      .Add("darkenAmount", &PaperMaterialModifierBehaviour::darkenAmount);
}

void PaperMaterialModifierClip::DeclareFields(engine::Fields<PaperMaterialModifierClip>& f) {
  f.Add("template", &PaperMaterialModifierClip::templateBehaviour);
}

void PaperMaterialModifierTrack::DeclareFields(engine::Fields<PaperMaterialModifierTrack>& f) {
  f.Add("conserveState", &PaperMaterialModifierTrack::conserveState);
}

// The binding type agrees with the cast in the mixer's ProcessFrame, which ignores any other kind
// of object.
const engine::TypeInfo* PaperMaterialModifierTrack::bindingType() const {
  return &engine::TypeOf<PaperMaterialModifier>();
}

bool PaperMaterialModifierTrack::Accepts(const engine::TypeInfo& clipType) const {
  return clipType.IsA(engine::TypeOf<PaperMaterialModifierClip>());
}

std::unique_ptr<engine::PlayableBehaviour> PaperMaterialModifierTrack::CreateTrackMixer(engine::PlayableDirector&,
                                                                                        int) {
  auto mixer = std::make_unique<PaperMaterialModifierMixerBehaviour>();
  // The flag is copied when the mixer is made, so changing it on the track does not affect a mixer
  // that already exists.
  mixer->m_ConserveState = conserveState;
  return mixer;
}

// Blends the clips' values over the modifier's original ones and writes the result each frame,
// whether or not a clip is active at the time.
void PaperMaterialModifierMixerBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&,
                                                       engine::Object* playerData) {
  auto* binding = dynamic_cast<PaperMaterialModifier*>(playerData);
  if (!binding) return;
  // The binding is kept because OnPlayableDestroy is not given it. It is a reference that can come
  // back null if the modifier has gone by then.
  m_TrackBinding = engine::Ref<PaperMaterialModifier>(binding);
  // The originals are taken before the first write. Reading them on later frames would feed the
  // mixer's own output back into the blend.
  if (!m_FirstFrameHappened) {
    m_DefaultDarkenValueWeight = binding->darkenControllerWeight;
    m_DefaultDissolveAmount = binding->dissolveAmount;
    m_DefaultDarkenAmount = binding->darkenAmount;
    m_FirstFrameHappened = true;
  }
  float weight = 0, darkenWeight = 0, dissolve = 0, darken = 0;
  for (int i = 0; i < playable.inputCount(); ++i) {
    const float w = playable.GetInputWeight(i);
    const auto* b = playable.GetInput(i)->GetBehaviour<PaperMaterialModifierBehaviour>();
    if (!b) continue;
    weight += w;
    darkenWeight += w * b->darkenControllerWeight;
    dissolve += w * b->dissolveAmount;
    darken += w * b->darkenAmount;
  }
  // Whatever weight the clips leave goes to the original value: an original darkening of 0.4 under
  // a clip of 1 at weight 0.25 gives 0.25 + 0.75 * 0.4 = 0.55. With no clip weighing anything, the
  // original returns in full.
  binding->darkenControllerWeight = darkenWeight + (1 - weight) * m_DefaultDarkenValueWeight;
  binding->dissolveAmount = dissolve + (1 - weight) * m_DefaultDissolveAmount;
  binding->darkenAmount = darken + (1 - weight) * m_DefaultDarkenAmount;
  binding->SetDirty();
}

// Clears the first-frame flag even when nothing is restored, so that another run captures fresh
// originals. With m_ConserveState set the modifier gets back the values it had before the track;
// otherwise it keeps the last blend.
void PaperMaterialModifierMixerBehaviour::OnPlayableDestroy(engine::Playable&) {
  m_FirstFrameHappened = false;
  PaperMaterialModifier* binding = m_TrackBinding.Get();
  if (!binding || !m_ConserveState) return;
  binding->darkenControllerWeight = m_DefaultDarkenValueWeight;
  binding->dissolveAmount = m_DefaultDissolveAmount;
  binding->darkenAmount = m_DefaultDarkenAmount;
  binding->SetDirty();
}

void PaperMaterialControllerBehaviour::DeclareFields(engine::Fields<PaperMaterialControllerBehaviour>& f) {
  f.Add("dissolveAmount", &PaperMaterialControllerBehaviour::dissolveAmount)
      .Add("maxDarkenAmount", &PaperMaterialControllerBehaviour::maxDarkenAmount)
      .Add("LUTContribution", &PaperMaterialControllerBehaviour::LUTContribution)
      .Add("LUTSample", &PaperMaterialControllerBehaviour::LUTSample);
}

const engine::ColorGradingTable* PaperMaterialControllerBehaviour::table() const {
  // The flag records that the lookup was made, not that it succeeded, so a missing table is not
  // searched for again on every frame. A change of LUTSample after the first call is not noticed.
  if (!m_Found) {
    m_Found = true;
    m_Table = FindColorGradingTable(LUTSample);
  }
  return m_Table;
}

void PaperMaterialControllerClip::DeclareFields(engine::Fields<PaperMaterialControllerClip>& f) {
  f.Add("template", &PaperMaterialControllerClip::templateBehaviour);
}

void PaperMaterialControllerTrack::DeclareFields(engine::Fields<PaperMaterialControllerTrack>& f) {
  f.Add("conserveState", &PaperMaterialControllerTrack::conserveState);
}

const engine::TypeInfo* PaperMaterialControllerTrack::bindingType() const {
  return &engine::TypeOf<PaperMaterialController>();
}

bool PaperMaterialControllerTrack::Accepts(const engine::TypeInfo& clipType) const {
  return clipType.IsA(engine::TypeOf<PaperMaterialControllerClip>());
}

std::unique_ptr<engine::PlayableBehaviour> PaperMaterialControllerTrack::CreateTrackMixer(engine::PlayableDirector&,
                                                                                          int) {
  auto mixer = std::make_unique<PaperMaterialControllerMixerBehaviour>();
  mixer->m_ConserveState = conserveState;
  return mixer;
}

// Works like the modifier's mixer for the darkening limit and contribution, but tables cannot be
// averaged: it selects two of them and lets the interpolation do the mixing. The originals stand
// in where no clip supplies a table.
void PaperMaterialControllerMixerBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&,
                                                         engine::Object* playerData) {
  auto* binding = dynamic_cast<PaperMaterialController*>(playerData);
  if (!binding) return;
  m_TrackBinding = engine::Ref<PaperMaterialController>(binding);
  if (!m_FirstFrameHappened) {
    m_DefaultMaxDarkenAmount = binding->maxDarkenAmount;
    m_DefaultLUTContribution = binding->LUTContribution;
    m_DefaultLUTInterpolation = binding->LUTInterpolation;
    m_DefaultLUTSample = binding->LUTSample;
    m_DefaultLUTAltSample = binding->LUTAltSample;
    m_FirstFrameHappened = true;
  }
  const engine::ColorGradingTable* primary = m_DefaultLUTSample;
  const engine::ColorGradingTable* alternative = m_DefaultLUTAltSample;
  float weight = 0, largest = 0, darken = 0, contribution = 0;
  for (int i = 0; i < playable.inputCount(); ++i) {
    const float w = playable.GetInputWeight(i);
    const auto* b = playable.GetInput(i)->GetBehaviour<PaperMaterialControllerBehaviour>();
    if (!b) continue;
    weight += w;
    darken += w * b->maxDarkenAmount;
    contribution += w * b->LUTContribution;
    const engine::ColorGradingTable* table = b->table();
    // The heaviest clip's table is the primary; every other one (even of weight 0) the alternative.
    if (w > largest) {
      primary = table;
      largest = w;
    } else {
      alternative = table;
    }
  }
  binding->maxDarkenAmount = darken + (1 - weight) * m_DefaultMaxDarkenAmount;
  binding->LUTContribution = contribution + (1 - weight) * m_DefaultLUTContribution;
  // The share not held by the heaviest clip becomes the interpolation: a largest weight of 0.7
  // gives 0.3.
  binding->LUTInterpolation = 1 - largest;
  // This call comes last because its push sends the contribution and interpolation set just above
  // along with the tables. The darkening limit is not part of the push; LateUpdate reads it from
  // the controller.
  binding->ChangeLUTTable(primary, alternative);
}

void PaperMaterialControllerMixerBehaviour::OnPlayableDestroy(engine::Playable&) {
  m_FirstFrameHappened = false;
  PaperMaterialController* binding = m_TrackBinding.Get();
  // The flag is off by default for this track, so the controller normally keeps the last blend
  // after the timeline ends, whereas the modifier's track restores by default.
  if (!binding || !m_ConserveState) return;
  binding->maxDarkenAmount = m_DefaultMaxDarkenAmount;
  binding->LUTContribution = m_DefaultLUTContribution;
  binding->LUTInterpolation = m_DefaultLUTInterpolation;
  // Restored last for the same reason as in ProcessFrame: the push takes the other LUT values from
  // the fields.
  binding->ChangeLUTTable(m_DefaultLUTSample, m_DefaultLUTAltSample);
}
