/*
 * Values arrive by name hash, are written into the component's own list, and the whole list is
 * folded again. An event is raised only when the fold differs from m_ConditionActive, so repeating
 * a value is silent. Awake must have filled the hashes and count before a set or a check means
 * anything.
 */
#include "game/story/bool_conditions_trigger.h"

#include <algorithm>

#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(BoolConditionsTrigger, "Project.BoolConditionsTrigger", engine::Component)

void BoolConditionsTrigger::DeclareFields(engine::Fields<BoolConditionsTrigger>& f) {
  f.Add("m_Conditions", &BoolConditionsTrigger::m_Conditions)
      .Add("onActived", &BoolConditionsTrigger::onActived)
      .Add("onDeactivated", &BoolConditionsTrigger::onDeactivated)
      .Add("m_ConditionActive", &BoolConditionsTrigger::m_ConditionActive)
      .Method("SetConditionTrue", &BoolConditionsTrigger::SetConditionTrue)
      .Method("SetConditionFalse", &BoolConditionsTrigger::SetConditionFalse)
      .Method("CheckConditions", &BoolConditionsTrigger::CheckConditions);
}

void BoolConditionsTrigger::Awake() {
  m_ConditionCount = int(m_Conditions.size());
  HashConditionNames(m_Conditions, m_ConditionHashes);
}

void BoolConditionsTrigger::SetCondition(int hash, bool value) {
  if (BoolCondition* c = FindConditionByHash(m_Conditions, m_ConditionHashes, hash)) {
    c->value = value;
    CheckConditions();
  }
}

void BoolConditionsTrigger::CheckConditions() {
  // Leaving before the comparison keeps the last reported value, so a change made while disabled
  // still shows as a difference later.
  if (!isActiveAndEnabled()) return;
  const size_t n = std::min(size_t(m_ConditionCount), m_Conditions.size());
  // An empty list counts as true, so such a trigger activates at its first enabled check unless
  // already marked active.
  const bool r = n == 0 ? true : FoldConditions(m_Conditions.data(), n, true);
  if (r == m_ConditionActive) return;
  // Stored before raising, so a handler that sets a condition re-enters with the new value in
  // place and does not raise the same event again.
  m_ConditionActive = r;
  if (r)
    onActived.Raise();
  else
    onDeactivated.Raise();
}
