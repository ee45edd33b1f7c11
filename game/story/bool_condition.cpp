/*
 * Folds named conditions into one boolean, strictly from left to right with no precedence between
 * operators. Combine is the single step behind both operators: & applies one condition, and *
 * applies a whole set after folding it on its own. The hash helpers find a condition by its name's
 * hash through a list parallel to the conditions.
 */
#include "game/story/bool_condition.h"

#include <algorithm>

#include "engine/animation/sprite_animator_controller.h"
#include "engine/serialize/reflect.h"

void BoolCondition::DeclareFields(engine::Fields<BoolCondition>& f) {
  f.Add("type", &BoolCondition::type).Add("name", &BoolCondition::name).Add("value", &BoolCondition::value);
}

void ComplexCondition::DeclareFields(engine::Fields<ComplexCondition>& f) {
  f.Add("name", &ComplexCondition::name)
      .Add("startCondition", &ComplexCondition::startCondition)
      .Add("complexType", &ComplexCondition::complexType)
      .Add("conditions", &ComplexCondition::conditions);
}

namespace {
bool Combine(bool accumulated, BoolOperatorType type, bool value) {
  switch (type) {
    case BoolOperatorType::AND: return accumulated && value;
    case BoolOperatorType::OR: return accumulated || value;
    // A false accumulated value gives true here whatever the condition holds.
    case BoolOperatorType::NOT: return !(accumulated && value);
  }
  return false;
}
}  // namespace

bool operator&(bool accumulated, const BoolCondition& condition) {
  return Combine(accumulated, condition.type, condition.value);
}

bool FoldConditions(const BoolCondition* conditions, size_t count, bool start) {
  bool r = start;
  // There is no early exit, since NOT can turn a false result back to true: from true, AND false
  // gives false, then NOT true gives !(false && true) = true.
  for (size_t i = 0; i < count; ++i) r = r & conditions[i];
  return r;
}

bool ComplexCondition::SolveSingleCondition(const ComplexCondition& set) {
  return FoldConditions(set.conditions.data(), set.conditions.size(), set.startCondition);
}

bool operator*(bool accumulated, const ComplexCondition& set) {
  return Combine(accumulated, set.complexType, ComplexCondition::SolveSingleCondition(set));
}

bool ComplexCondition::SolveConditions(const std::vector<ComplexCondition>* sets) {
  if (!sets || sets->empty()) return false;
  // The first set has nothing before it, so its complexType is not read.
  bool r = SolveSingleCondition((*sets)[0]);
  for (size_t i = 1; i < sets->size(); ++i) r = r * (*sets)[i];
  return r;
}

int ConditionNameHash(const std::string& name) { return engine::AnimatorStringToHash(name); }

void HashConditionNames(const std::vector<BoolCondition>& conditions, std::vector<int>& hashes) {
  hashes.clear();
  for (const BoolCondition& c : conditions) hashes.push_back(ConditionNameHash(c.name));
}

BoolCondition* FindConditionByHash(std::vector<BoolCondition>& conditions, const std::vector<int>& hashes, int hash) {
  // The hashes are matched by position, so they must be taken again after conditions are renamed
  // or reordered. The smaller size keeps the index inside both lists.
  const size_t n = std::min(hashes.size(), conditions.size());
  for (size_t i = 0; i < n; ++i)
    if (hashes[i] == hash) return &conditions[i];
  return nullptr;
}
