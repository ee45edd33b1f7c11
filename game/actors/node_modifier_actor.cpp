/*
 * Lets an actor switch its map modifier on and off or retype it while the game runs, and carries
 * those settings through save and restore. The setters act on mapModifier(), do nothing without
 * one, and raise onChangeModifier only when a value differs. CaptureState copies the live modifier
 * into a record that WriteTo stores under named keys; RestoreState reads it back through ReadFrom,
 * so the key names in StateFields, WriteTo and ReadFrom have to stay the same.
 */
#include "game/actors/node_modifier_actor.h"

#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/map/map_modifier.h"

PF_REGISTER_TYPE(NodeModifierActor, "Project.NodeModifierActor", GameActor)

std::vector<StateField> NodeModifierActor::NodeModifierActorData::StateFields() {
  using Kind = StateField::Kind;
  std::vector<StateField> fields = GameActorData::StateFields();
  fields.push_back({"modifierIsEnabled", Kind::Bool, {}});
  fields.push_back({"modifierType", Kind::Enum, {{"Override", 0}, {"Combine", 1}, {"Ignore", 2}}});
  fields.push_back(
      {"walkFlags", Kind::Flags, {{"None", 0}, {"Player", 1}, {"Pushable", 2}, {"Draggable", 4}, {"All", -1}}});
  return fields;
}

namespace {
// Registration happens as a side effect of initialising this constant, before main code asks for
// the record type.
const bool kNodeModifierActorDataRegistered = StateTypes::RegisterRecord(
    NodeModifierActor::NodeModifierActorData::kTypeName, NodeModifierActor::NodeModifierActorData::StateFields());
}

void NodeModifierActor::NodeModifierActorData::WriteTo(SaveRecords::ActorState& state) const {
  GameActorData::WriteTo(state);
  // Written after the base call, so the record ends with this type's name whatever the base put
  // there.
  state.type = kTypeName;
  state.Set("modifierIsEnabled", modifierIsEnabled);
  state.Set("modifierType", int64_t(modifierType));
  state.Set("walkFlags", int64_t(walkFlags));
}

bool NodeModifierActor::NodeModifierActorData::ReadFrom(const SaveRecords::ActorState& state) {
  GameActorData base;
  bool enabled = true;
  int64_t type = 0, flags = 0;
  // Everything is read into locals first: a missing key returns false with this object unchanged.
  if (!base.ReadFrom(state) || !state.Get("modifierIsEnabled", enabled) || !state.Get("modifierType", type) ||
      !state.Get("walkFlags", flags))
    return false;
  // An integer outside the enum is refused before the cast, so a switch over the type can't meet
  // an unknown value.
  if (type < int64_t(NodeModifierType::Override) || type > int64_t(NodeModifierType::Ignore)) return false;
  static_cast<GameActorData&>(*this) = base;
  modifierIsEnabled = enabled;
  modifierType = NodeModifierType(type);
  // Narrowing to 32 bits keeps the sign: All is saved as -1 and comes back as -1.
  walkFlags = NodeWalkFlags(int32_t(flags));
  return true;
}

void NodeModifierActor::DeclareFields(engine::Fields<NodeModifierActor>& f) {
  f.Add("onChangeModifier", &NodeModifierActor::onChangeModifier)
      .Add("m_Priority", &NodeModifierActor::m_Priority)
      .Add("m_ModifierStartEnabled", &NodeModifierActor::m_ModifierStartEnabled)
      .Method("EnableModifier", &NodeModifierActor::EnableModifier)
      .Method("DisableModifier", &NodeModifierActor::DisableModifier);
}

void NodeModifierActor::Start() {
  if (!m_ModifierStartEnabled) DisableModifier();
}

void NodeModifierActor::SetNodeModifier(NodeWalkFlags flags) {
  if (MapModifier* m = mapModifier()) SetNodeModifier(m->modifierType(), flags);
}

void NodeModifierActor::SetNodeModifier(NodeModifierType type, NodeWalkFlags flags) {
  MapModifier* m = mapModifier();
  if (!m || (m->modifierType() == type && m->walkFlags() == flags)) return;
  m->SetWalkFlags(flags);
  m->SetModifierType(type);
  SetFootprintDirty();
  // Raised last, when flags and type are both in place, so a listener doesn't see half a change.
  onChangeModifier.Raise();
}

void NodeModifierActor::DisableModifier() {
  MapModifier* m = mapModifier();
  if (!initialized() || !m) return;
  // The event comes before the switch: a listener that reads the modifier here still finds it
  // enabled.
  if (m->enabled()) onChangeModifier.Raise();
  m->SetEnabled(false);
}

void NodeModifierActor::EnableModifier() {
  MapModifier* m = mapModifier();
  if (!initialized() || !m) return;
  if (!m->enabled()) onChangeModifier.Raise();
  m->SetEnabled(true);
}

bool NodeModifierActor::CaptureState(SaveRecords::ActorState& state) const {
  NodeModifierActorData d;
  if (!FillActorData(d)) return false;
  const MapModifier* m = mapModifier();
  d.modifierIsEnabled = m && m->enabled();
  // Without a modifier the record says disabled, Ignore and None, which ReadFrom accepts.
  d.modifierType = m ? m->modifierType() : NodeModifierType::Ignore;
  d.walkFlags = m ? m->walkFlags() : NodeWalkFlags::None;
  state = {};
  d.WriteTo(state);
  return true;
}

void NodeModifierActor::RestoreState(const SaveRecords::ActorState& state) {
  NodeModifierActorData d;
  if (!d.ReadFrom(state)) {
    engine::Log::Warning("Actor state of '{0}' is not a node modifier's record, ignoring...", gameObject()->Name());
    return;
  }
  SetCoveredByFold(d.isCoveredByFold);
  if (MapTransform* t = mapTransform()) t->SetSide(d.worldSide);
  // Set directly, not through EnableModifier, so neither the initialised check nor a subclass's
  // waiting applies to a restored state.
  if (MapModifier* m = mapModifier()) m->SetEnabled(d.modifierIsEnabled);
  SetNodeModifier(d.modifierType, d.walkFlags);
  TeleportToPosition(d.nodePosition(), d.rotation);
}
