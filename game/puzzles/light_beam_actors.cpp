/*
 * Decides how an actor reacts when a beam ends on it or is turned by it, and how light crosses
 * between paired portals. The emitter's trace at the late map event sends the notifications;
 * mirrors and one-way portals refresh their fold and visibility state at the early one, so the
 * trace works with current values. A one-way portal passes light on by switching its partner's own
 * beam, while an omni portal names its partner and records what reaches it. Receivers and portals
 * list their emitters by GUID text, and the receiver's list is what a save keeps.
 */
#include "game/puzzles/light_beam_actors.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_manager.h"
#include "game/actors/actor_utils.h"
#include "game/core/guid.h"
#include "game/core/yaml_dictionary.h"
#include "game/host/global_managers.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

PF_REGISTER_TYPE(LightBeamBlocker, "Project.LightBeamBlocker", GameActor)
PF_REGISTER_TYPE(LightBeamReflector, "Project.LightBeamReflector", StaticActor)
PF_REGISTER_TYPE(LightBeamReciever, "Project.LightBeamReciever", GameActor)
PF_REGISTER_TYPE(LightBeamPortal, "Project.LightBeamPortal", LightBeamEmitterActor)
PF_REGISTER_TYPE(LightBeamOmniPortal, "Project.LightBeamOmniPortal", LightBeamEmitterActor)

namespace {

// Runs during static initialisation, for its side effect: the record type and its fields are known
// before any state is captured or restored.
const bool kRecieverDataRegistered = StateTypes::RegisterRecord(
    LightBeamReciever::LightBeamRecieverData::kTypeName, LightBeamReciever::LightBeamRecieverData::StateFields());

// Keeps the list free of repeats, so an emitter reported twice still takes one entry. A null
// emitter is ignored.
void AddGuid(std::vector<std::string>& list, const GameActor* emitter) {
  if (!emitter) return;
  const std::string& guid = emitter->guidString();
  if (std::find(list.begin(), list.end(), guid) == list.end()) list.push_back(guid);
}

bool ContainsEmitter(const std::vector<engine::Ref<LightBeamEmitterActor>>& list, const LightBeamEmitterActor* e) {
  return std::any_of(list.begin(), list.end(),
                     [e](const engine::Ref<LightBeamEmitterActor>& r) { return r.Get() == e; });
}

// Erasing the first match is enough because AddGuid lets a text in once. An emitter that was not
// listed changes nothing.
void RemoveGuid(std::vector<std::string>& list, const GameActor* emitter) {
  if (!emitter) return;
  auto it = std::find(list.begin(), list.end(), emitter->guidString());
  if (it != list.end()) list.erase(it);
}

}  // namespace

// ---- Blocker ------------------------------------------------------------------------------------------

void LightBeamBlocker::DeclareFields(engine::Fields<LightBeamBlocker>& f) {
  f.Add("m_BlockedIncomingDirectionFlag", &LightBeamBlocker::m_BlockedIncomingDirectionFlag)
      .Add("m_LightBoundsOffset", &LightBeamBlocker::m_LightBoundsOffset);
}

BeamRect LightBeamBlocker::GetWorldVisualLightCollisionsRect() const {
  return LightBeams::LightRect(*this, m_LightBoundsOffset);
}

// ---- Reflector ----------------------------------------------------------------------------------------

void LightBeamReflector::DeclareFields(engine::Fields<LightBeamReflector>& f) {
  f.Add("m_InitialSlopeSign", &LightBeamReflector::m_InitialSlopeSign)
      .Add("m_BlockedIncomingDirectionFlag", &LightBeamReflector::m_BlockedIncomingDirectionFlag)
      .Add("m_LightBoundsOffset", &LightBeamReflector::m_LightBoundsOffset)
      .Add("onLightReflected", &LightBeamReflector::onLightReflected)
      .Add("onLightRemoved", &LightBeamReflector::onLightRemoved)
      .Add("m_ReflectSfx", &LightBeamReflector::m_ReflectSfx)
      .Add("m_StopReflectSfx", &LightBeamReflector::m_StopReflectSfx);
}

BeamRect LightBeamReflector::GetWorldVisualLightCollisionsRect() const {
  return LightBeams::LightRect(*this, m_LightBoundsOffset);
}

// The fold state has to be current before the late event, when the trace asks for the blocking
// sides and the turn.
void LightBeamReflector::OnEarlyMapChanged() {
  StaticActor::OnEarlyMapChanged();
  UpdateFold();
}

// Works out whether the mirror sits on the back of a folded flap, and by what angle. The blocking
// sides depend on the result, with index -1 meaning that the authored values apply unchanged.
void LightBeamReflector::UpdateFold() {
  m_FoldIndex = -1;
  const MapTransform* t = mapTransform();
  // Passes m_FoldIndex as an output argument. The reset above covers an actor with no map
  // transform, which then counts as unfolded.
  if (t) MapUtils::GetPaperGameplayNodePosition(t->mapPosition(), m_FoldIndex);
  const PaperSheet* sheet = activePaperSheet();
  const PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  // A fold index alone is not enough: the node must be a back position, and the index must lie
  // inside the sheet's current fold list, which may be absent. Anything else falls through to the
  // reset at the end.
  if (c && t && m_FoldIndex >= 0 && t->mapPosition().isBackPosition() && c->gameplayCollisionFolds &&
      size_t(m_FoldIndex) < c->gameplayCollisionFolds->size()) {
    const float a = (*c->gameplayCollisionFolds)[size_t(m_FoldIndex)].foldAngle();
    m_FoldAngle = a;
    // Brings an angle of zero or below into the positive range by a full turn plus its size. The
    // full turn adds 8 to the count below, so parity is kept: -pi/4 gives 9 and pi/4 gives 1, both
    // odd.
    const float positive = a > 0 ? a : 2 * engine::Mathf::kPi - a;
    // Counts eighth turns, rounded so that float error in the angle cannot change the parity. A
    // fold at pi/2 gives 2, even, and sets the flag; one at pi/4 gives 1, odd, and clears it.
    const float r = std::nearbyint(positive * 2 / (engine::Mathf::kPi / 2));
    m_SlopeSignMod = std::fmod(r, 2.0f) == 0;
    return;
  }
  // Also drops an index that was found but rejected above, since GetBeamBlockingSides tests for -1
  // alone.
  m_FoldIndex = -1;
  m_FoldAngle = 0;
  m_SlopeSignMod = false;
}

// The authored sides describe the mirror lying unfolded, so on a flap they must be reflected
// across the fold line. Reflection across a line at angle a equals a left-right flip followed by a
// turn of 2a + pi. At a = pi/2 the turn is a full circle and the flip alone remains; at a = 0 the
// half turn makes it an up-down flip.
MapNodeDirectionFlag LightBeamReflector::GetBeamBlockingSides() const {
  if (m_FoldIndex == -1) return m_BlockedIncomingDirectionFlag;
  const MapNodeDirectionFlag mirrored = MapUtils::FlipMapNodeDirections(m_BlockedIncomingDirectionFlag, true, false);
  return MapUtils::RotateMapNodeDirections(mirrored, 2 * m_FoldAngle + engine::Mathf::kPi);
}

MapNodeDirection LightBeamReflector::ReflectIncomingDir(MapNodeDirection direction) const {
  return LightBeams::MirrorTurn(direction, GetSlopeSign());
}

// Neither the emitter nor the direction matters here, so two beams on one mirror play the sound
// and raise the event once each.
void LightBeamReflector::NotifyBeamReflection(LightBeamEmitterActor*, MapNodeDirection) {
  ActorUtils::PostSound(m_ReflectSfx);
  onLightReflected.Raise();
}

void LightBeamReflector::NotifyBeamInactive(LightBeamEmitterActor*) {
  ActorUtils::PostSound(m_StopReflectSfx);
  onLightRemoved.Raise();
}

// ---- Receiver -----------------------------------------------------------------------------------------

void LightBeamReciever::DeclareFields(engine::Fields<LightBeamReciever>& f) {
  f.Add("m_BlockedIncomingDirectionFlag", &LightBeamReciever::m_BlockedIncomingDirectionFlag)
      .Add("m_LightBoundsOffset", &LightBeamReciever::m_LightBoundsOffset)
      .Add("m_KeepLights", &LightBeamReciever::m_KeepLights)
      .Add("onLightRecieved", &LightBeamReciever::onLightRecieved)
      .Add("onLightRemoved", &LightBeamReciever::onLightRemoved)
      .Add("onSaveStateRecieved", &LightBeamReciever::onSaveStateRecieved)
      .Add("isOn", &LightBeamReciever::isOn)
      .Add("m_OnSfx", &LightBeamReciever::m_OnSfx);
}

BeamRect LightBeamReciever::GetWorldVisualLightCollisionsRect() const {
  return LightBeams::LightRect(*this, m_LightBoundsOffset);
}

// The sound marks the change from off to on, so it is tested before isOn is set. The event is
// raised for each notification, even when another emitter already lights the receiver.
void LightBeamReciever::NotifyBeamBlocked(LightBeamEmitterActor* emitter, MapNodeDirection) {
  if (!isOn) ActorUtils::PostSound(m_OnSfx);
  onLightRecieved.Raise();
  AddGuid(m_IncommingGuids, emitter);
  isOn = true;
}

void LightBeamReciever::NotifyBeamUnblocked(LightBeamEmitterActor* emitter, MapNodeDirection) {
  // With m_KeepLights set, a lost beam leaves no trace: no event is raised and the emitter stays
  // in the list, so it is saved too.
  if (m_KeepLights) return;
  onLightRemoved.Raise();
  RemoveGuid(m_IncommingGuids, emitter);
}

std::vector<StateField> LightBeamReciever::LightBeamRecieverData::StateFields() {
  // The same key is used in WriteTo and ReadFrom; all three must change together, and saves
  // written under the old key would then be refused.
  return {{"incommingEmmiters", StateField::Kind::String, {}}};
}

void LightBeamReciever::LightBeamRecieverData::WriteTo(SaveRecords::ActorState& state) const {
  std::string joined;
  for (const std::string& guid : incommingEmmiters) {
    // The separator goes between entries only, so a single GUID is stored bare and an empty list
    // becomes an empty string.
    if (!joined.empty()) joined += kSeparator;
    joined += guid;
  }
  state.type = kTypeName;
  state.Set("incommingEmmiters", joined);
}

bool LightBeamReciever::LightBeamRecieverData::ReadFrom(const SaveRecords::ActorState& state) {
  std::string joined;
  // Both tests come before the list is cleared, so a refused record leaves the existing contents
  // alone.
  if (state.type != kTypeName || !state.Get("incommingEmmiters", joined)) return false;
  incommingEmmiters.clear();
  size_t from = 0;
  // The bound is inclusive, and stepping past the last separator ends the loop. For two one-letter
  // entries, size 3, from goes 0, 2, 4 and stops. An empty string makes one pass with to equal to
  // from, adds nothing, and yields an empty list; doubled separators are skipped in the same way.
  while (from <= joined.size()) {
    size_t to = joined.find(kSeparator, from);
    if (to == std::string::npos) to = joined.size();
    if (to > from) incommingEmmiters.push_back(joined.substr(from, to - from));
    from = to + 1;
  }
  return true;
}

// Converts each listed text to its full GUID form, which RestoreState can parse again. An empty
// list is still written and reported as captured.
bool LightBeamReciever::CaptureState(SaveRecords::ActorState& state) const {
  LightBeamRecieverData d;
  for (const std::string& text : m_IncommingGuids) d.incommingEmmiters.push_back(UniqueGUIDS::GetGUID(text).ToString());
  d.WriteTo(state);
  return true;
}

void LightBeamReciever::RestoreState(const SaveRecords::ActorState& state) {
  LightBeamRecieverData d;
  if (!d.ReadFrom(state)) {
    engine::Log::Warning("Light beam receiver '{0}': the saved state is not a receiver's, ignoring it", guidString());
    return;
  }
  ActorManager* actors = GlobalManagers::WhilePlaying<ActorManager>();
  for (const std::string& text : d.incommingEmmiters) {
    Guid guid;
    if (!Guid::TryParse(text, guid)) {
      engine::Log::Warning("Light beam receiver '{0}': the saved emitter '{1}' is not a GUID, skipping it",
                           guidString(), text);
      continue;
    }
    // The list holds the emitters' authored identities; one the level no longer has keeps its GUID.
    auto* emitter = actors ? actors->GetActorWithGUID<LightBeamEmitterActor>(guid) : nullptr;
    // The live emitter's own guidString is stored, because AddGuid and RemoveGuid compare against
    // exactly that text. Without it, the first beam after loading would add a second entry for the
    // same emitter.
    m_IncommingGuids.push_back(emitter ? emitter->guidString() : text);
  }
  // Set before the events, so their listeners already find the receiver on. It also keeps
  // NotifyBeamBlocked from playing the sound when the restored beam arrives.
  if (!m_IncommingGuids.empty()) isOn = true;
  // Raised once per listed emitter that the level still holds. An entry whose emitter is gone
  // keeps the receiver on but raises nothing.
  for (const std::string& text : m_IncommingGuids)
    if (actors && actors->GetActorWithGUID<LightBeamEmitterActor>(UniqueGUIDS::GetGUID(text)))
      onSaveStateRecieved.Raise();
}

// ---- One-way portal -----------------------------------------------------------------------------------

void LightBeamPortal::DeclareFields(engine::Fields<LightBeamPortal>& f) {
  f.Add("m_TargetPortalGUID", &LightBeamPortal::m_TargetPortalGUID)
      .Add("onPortalBeamRecieved", &LightBeamPortal::onPortalBeamRecieved)
      .Add("onPortalBeamRemoved", &LightBeamPortal::onPortalBeamRemoved)
      .Add("onPortalActivated", &LightBeamPortal::onPortalActivated)
      .Add("onPortalDecativated", &LightBeamPortal::onPortalDecativated)
      .Method("SetTargetPortalActive", &LightBeamPortal::SetTargetPortalActive);
}

// A beam enters the mouth when it travels against the portal's own light: a portal shining Up is
// fed by a beam going Down.
bool LightBeamPortal::DirectionFlippedMatches(MapNodeDirection nodeDirection, MapNodeDirection matchDirection) {
  return MapUtils::InvertNodeDir(nodeDirection) == matchDirection;
}

void LightBeamPortal::OnEarlyMapChanged() {
  LightBeamEmitterActor::OnEarlyMapChanged();
  CheckPortal();
}

void LightBeamPortal::CheckPortal() {
  // An emitter covered by a flap, or switched off with no path to tell the way its beam went,
  // lets go of the portal with no direction: the beam is gone from the mouth all the same. Uncovered,
  // it still ends here (its trace is not told the same blocker again), and feeds the portal again.
  m_PortalIncoming = false;
  // An emitter feeds the portal only while it is on, uncovered and still ends here; one such
  // emitter is enough. References whose actor is gone are skipped.
  for (const engine::Ref<LightBeamEmitterActor>& ref : m_MouthEmitters)
    if (LightBeamEmitterActor* e = ref.Get())
      m_PortalIncoming = m_PortalIncoming || (e->isBeamActive() && e->IsNodeVisible() && e->lightBeamBlocker() == this);
  const bool visible = IsNodeVisible();
  // m_PortalOutgoing holds what the partner last asked for, so covering this portal turns its beam
  // off and uncovering it brings the beam back without a new request. SetBeam is called only on a
  // change.
  if (m_IsBeamActive != (m_PortalOutgoing && visible)) SetBeam(m_PortalOutgoing && visible);
  // A covered portal passes no light on, even while its mouth is still fed.
  SetTargetPortalActive(m_PortalIncoming && visible);
}

// Finds the partner by scanning the actors. The pairing must be mutual: each portal has to name
// the other, so a one-sided link carries nothing. Does nothing without a target or outside play.
void LightBeamPortal::SetTargetPortalActive(bool value) {
  if (m_TargetPortalGUID.empty()) return;
  ActorManager* actors = GlobalManagers::WhilePlaying<ActorManager>();
  if (!actors) return;
  for (size_t i = 0; i < actors->actorCount(); ++i) {
    auto* other = dynamic_cast<LightBeamPortal*>(actors->GetActor(i));
    if (!other || other == this || other->guidString() != m_TargetPortalGUID ||
        other->m_TargetPortalGUID != guidString())
      continue;
    const bool visible = other->IsNodeVisible();
    const bool shine = value && visible;
    // Repeated calls with the same value, such as those made by CheckPortal at each map change,
    // raise no further events.
    if (shine != other->m_IsBeamActive) {
      (shine ? other->onPortalActivated : other->onPortalDecativated).Raise();
      other->SetBeam(shine);
    }
    // Stores the request, not shine. If the partner is covered when value is true, it stays dark
    // now, and its own CheckPortal lights it once it is visible.
    other->m_PortalOutgoing = value;
  }
}

// A beam on another face is stopped and its emitter listed, but it does not feed the partner or
// raise the events.
void LightBeamPortal::NotifyBeamBlocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) {
  if (DirectionFlippedMatches(direction, m_LightDirection)) {
    if (!ContainsEmitter(m_MouthEmitters, emitter)) m_MouthEmitters.emplace_back(emitter);
    m_PortalIncoming = true;
    SetTargetPortalActive(true);
    onPortalBeamRecieved.Raise();
    onPortalActivated.Raise();
  }
  AddGuid(m_IncommingGuids, emitter);
}

// When the direction does not match the mouth, the emitter stays in m_MouthEmitters although its
// GUID is removed. CheckPortal then decides from the emitter's current state whether it still
// feeds the portal.
void LightBeamPortal::NotifyBeamUnblocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) {
  if (DirectionFlippedMatches(direction, m_LightDirection)) {
    std::erase_if(m_MouthEmitters,
                  [emitter](const engine::Ref<LightBeamEmitterActor>& r) { return r.Get() == emitter; });
    m_PortalIncoming = false;
    SetTargetPortalActive(false);
    onPortalBeamRemoved.Raise();
    onPortalDecativated.Raise();
  }
  RemoveGuid(m_IncommingGuids, emitter);
}

// ---- Omni portal --------------------------------------------------------------------------------------

void LightBeamOmniPortal::DeclareFields(engine::Fields<LightBeamOmniPortal>& f) {
  f.Add("m_TargetPortalGUID", &LightBeamOmniPortal::m_TargetPortalGUID)
      .Add("onPortalBeamRecieved", &LightBeamOmniPortal::onPortalBeamRecieved)
      .Add("onPortalBeamRemoved", &LightBeamOmniPortal::onPortalBeamRemoved)
      .Add("lightRecievedSfx", &LightBeamOmniPortal::lightRecievedSfx)
      .Add("lightRemovedSfx", &LightBeamOmniPortal::lightRemovedSfx);
}

// Returns the partner only if each of the two names the other, and null when the target is unset,
// absent, one-sided or of another portal type, or outside play. The scan covers the actors on each
// call and keeps no cached result.
LightBeamOmniPortal* LightBeamOmniPortal::GetTargetPortal() const {
  if (m_TargetPortalGUID.empty()) return nullptr;
  ActorManager* actors = GlobalManagers::WhilePlaying<ActorManager>();
  if (!actors) return nullptr;
  for (size_t i = 0; i < actors->actorCount(); ++i) {
    auto* other = dynamic_cast<LightBeamOmniPortal*>(actors->GetActor(i));
    if (other && other != this && other->guidString() == m_TargetPortalGUID &&
        other->m_TargetPortalGUID == guidString())
      return other;
  }
  return nullptr;
}

void LightBeamOmniPortal::NotifyBeamBlocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) {
  // Repeats are kept on purpose of counting: two beams arriving in the same direction make two
  // entries.
  m_IncommingDirections.push_back(direction);
  ActorUtils::PostSound(lightRecievedSfx);
  onPortalBeamRecieved.Raise();
  AddGuid(m_IncommingGuids, emitter);
}

void LightBeamOmniPortal::NotifyBeamUnblocked(LightBeamEmitterActor* emitter, MapNodeDirection direction) {
  // Takes out a single entry, so a second beam in the same direction stays recorded. A direction
  // that was not recorded leaves the list alone, while the sound and the event still follow.
  auto it = std::find(m_IncommingDirections.begin(), m_IncommingDirections.end(), direction);
  if (it != m_IncommingDirections.end()) m_IncommingDirections.erase(it);
  ActorUtils::PostSound(lightRemovedSfx);
  onPortalBeamRemoved.Raise();
  RemoveGuid(m_IncommingGuids, emitter);
}
