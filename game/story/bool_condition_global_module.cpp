/*
 * Conditions are addressed through two static lists shared by all scenes: modules enter one in
 * Awake, triggers the other, and both leave in OnDestroy. A write by name is split into two
 * hashes, goes to the first module whose name hash matches, sets the condition there and runs
 * CheckConditions. That refolds the whole set and, when the result differs from the stored one,
 * raises an event on each trigger with the module's name hash. Timeline markers and scene events
 * end in the same static SetCondition.
 */
#include "game/story/bool_condition_global_module.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/serialize/reflect.h"

// The types under PF_REGISTER_TYPE each define DeclareFields; the receiver under PF_DEFINE_TYPE
// has no fields to declare.
PF_REGISTER_TYPE(BoolConditionGlobalModule, "Project.BoolConditionGlobalModule", engine::Component)
PF_REGISTER_TYPE(BoolConditionsGlobalTrigger, "Project.BoolConditionsGlobalTrigger", engine::Component)
PF_REGISTER_TYPE(BoolConditionsGlobalFunctions, "Project.BoolConditionsGlobalFunctions", engine::Component)
PF_REGISTER_TYPE(BoolConditionGlobalMarker, "Project.BoolConditionGlobalMarker", engine::MarkerWithOptions)
PF_DEFINE_TYPE(BoolConditionGlobalReciever, "Project.BoolConditionGlobalReciever", engine::Component)

void BoolConditionGlobalModule::DeclareFields(engine::Fields<BoolConditionGlobalModule>& f) {
  // m_ConditionActive is a declared field, so the first evaluation compares against whatever value
  // was loaded into it, not necessarily false.
  f.Add("m_ModuleName", &BoolConditionGlobalModule::m_ModuleName)
      .Add("m_Conditions", &BoolConditionGlobalModule::m_Conditions)
      .Add("m_ConditionActive", &BoolConditionGlobalModule::m_ConditionActive)
      .Method("CheckConditions", &BoolConditionGlobalModule::CheckConditions);
}

void BoolConditionsGlobalTrigger::DeclareFields(engine::Fields<BoolConditionsGlobalTrigger>& f) {
  // The exposed method names differ from the C++ members behind them, so renaming a member must
  // leave these strings alone.
  f.Add("m_ModuleName", &BoolConditionsGlobalTrigger::m_ModuleName)
      .Add("onActived", &BoolConditionsGlobalTrigger::onActived)
      .Add("onDeactivated", &BoolConditionsGlobalTrigger::onDeactivated)
      .Method("SetGlobalConditionTrue", &BoolConditionsGlobalTrigger::SetTrueFromEvent)
      .Method("SetGlobalConditionFalse", &BoolConditionsGlobalTrigger::SetFalseFromEvent);
}

void BoolConditionsGlobalFunctions::DeclareFields(engine::Fields<BoolConditionsGlobalFunctions>& f) {
  f.Method("SetGlobalConditionTrue", &BoolConditionsGlobalFunctions::SetTrueFromEvent)
      .Method("SetGlobalConditionFalse", &BoolConditionsGlobalFunctions::SetFalseFromEvent);
}

void BoolConditionGlobalMarker::DeclareFields(engine::Fields<BoolConditionGlobalMarker>& f) {
  f.Add("conditionName", &BoolConditionGlobalMarker::conditionName).Add("value", &BoolConditionGlobalMarker::value);
}

namespace {
// The module's and the condition's hashes of a two-part name; false (logged) without a ".".
bool SplitName(const std::string& name, int& module, int& condition) {
  const size_t dot = name.find('.');
  if (dot == std::string::npos) {
    engine::Log::Error("SetCondition input name is invalid.");
    return false;
  }
  // A second dot ends the condition's name and the rest is ignored: in "Door.Open.Extra" dot is 4
  // and next is 9, so the condition is the 4 characters from index 5, "Open".
  const size_t next = name.find('.', dot + 1);
  module = ConditionNameHash(name.substr(0, dot));
  condition = ConditionNameHash(name.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1));
  return true;
}
}  // namespace

// The hashes stand in for the names in every lookup, so this has to run again after names or the
// list change.
void BoolConditionGlobalModule::FillHashes() {
  m_NameHash = ConditionNameHash(m_ModuleName);
  m_ConditionCount = int(m_Conditions.size());
  HashConditionNames(m_Conditions, m_ConditionHashes);
}

void BoolConditionGlobalModule::Awake() {
  FillHashes();
  s_Instances.push_back(this);
}

void BoolConditionGlobalModule::Start() { CheckConditions(); }

// The list holds raw pointers, so a destroyed module left in it would be dereferenced by the next
// lookup.
void BoolConditionGlobalModule::OnDestroy() { std::erase(s_Instances, this); }

bool BoolConditionGlobalModule::GetCondition(const std::string& name) {
  int module, condition;
  if (!SplitName(name, module, condition)) return false;
  for (BoolConditionGlobalModule* m : s_Instances)
    if (m->m_NameHash == module) return m->GetCondition(condition);
  return false;
}

void BoolConditionGlobalModule::SetCondition(const std::string& name, bool value) {
  int module, condition;
  if (!SplitName(name, module, condition)) return;
  for (BoolConditionGlobalModule* m : s_Instances)
    if (m->m_NameHash == module) {
      m->SetCondition(condition, value);
      return;
    }
}

bool BoolConditionGlobalModule::GetCondition(int hash) const {
  // The cast serves a lookup that is also used for writing; nothing is modified here, and an
  // unmatched hash reads as false.
  auto& self = const_cast<BoolConditionGlobalModule&>(*this);
  const BoolCondition* c = FindConditionByHash(self.m_Conditions, m_ConditionHashes, hash);
  return c && c->value;
}

void BoolConditionGlobalModule::SetCondition(int hash, bool value) {
  if (BoolCondition* c = FindConditionByHash(m_Conditions, m_ConditionHashes, hash)) {
    c->value = value;
    CheckConditions();
  }
}

void BoolConditionGlobalModule::CheckConditions() {
  // The count dates from FillHashes, so it is bounded by the present size: a count of 3 over 2
  // conditions folds 2. A negative count becomes 0 before the cast, which would otherwise make it
  // huge.
  const size_t n = std::min(size_t(std::max(m_ConditionCount, 0)), m_Conditions.size());
  const bool r = FoldConditions(m_Conditions.data(), n, true);
  if (r == m_ConditionActive) return;
  // By index: a raised event may subscribe or unsubscribe triggers while the report runs.
  for (size_t i = 0; i < s_Triggers.size(); ++i) {
    BoolConditionsGlobalTrigger* t = s_Triggers[i];
    if (t->nameHash() != m_NameHash) continue;
    // Stored only once a trigger of this name is found. With no listener the change stays pending,
    // and a later evaluation can still report it.
    m_ConditionActive = r;
    if (r)
      t->onActived.Raise();
    else
      t->onDeactivated.Raise();
  }
}

void BoolConditionGlobalModule::Suscribe(BoolConditionsGlobalTrigger* trigger) { s_Triggers.push_back(trigger); }

void BoolConditionGlobalModule::Unsuscribe(BoolConditionsGlobalTrigger* trigger) { std::erase(s_Triggers, trigger); }

void BoolConditionsGlobalTrigger::Awake() {
  m_NameHash = ConditionNameHash(m_ModuleName);
  BoolConditionGlobalModule::Suscribe(this);
}

void BoolConditionsGlobalTrigger::OnDestroy() { BoolConditionGlobalModule::Unsuscribe(this); }

void BoolConditionsGlobalTrigger::SetGlobalConditionTrue(const std::string& name) {
  BoolConditionsGlobalFunctions::SetGlobalConditionTrue(name);
}

void BoolConditionsGlobalTrigger::SetGlobalConditionFalse(const std::string& name) {
  BoolConditionsGlobalFunctions::SetGlobalConditionFalse(name);
}

void BoolConditionGlobalReciever::OnNotify(engine::Playable*, const engine::INotification& notification,
                                           engine::Object*) {
  // The cast gives null for other kinds of notification, which are ignored.
  if (const auto* marker = dynamic_cast<const BoolConditionGlobalMarker*>(&notification))
    BoolConditionGlobalModule::SetCondition(marker->conditionName, marker->value);
}
