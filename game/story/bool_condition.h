#pragma once
// Named boolean conditions that level scenes script with: a condition combines with the value
// folded so far by its operator (AND, OR, or NOT of the AND), and a set of them folds from a start
// value in order, every element applied. ComplexCondition combines several sets the same way.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
template <class C>
class Fields;
}

enum class BoolOperatorType : int32_t { AND = 0, OR = 1, NOT = 2 };

struct BoolCondition {
  BoolOperatorType type = BoolOperatorType::AND;
  std::string name;
  bool value = false;

  static void DeclareFields(engine::Fields<BoolCondition>& f);
};

// The combining step: the accumulated value on the left, the condition on the right. NOT gives
// NOT (accumulated AND value); an operator of any other number gives false.
bool operator&(bool accumulated, const BoolCondition& condition);
// The element-by-element fold of the first `count` conditions from `start`.
bool FoldConditions(const BoolCondition* conditions, size_t count, bool start);

struct ComplexCondition {
  std::string name;  // a label only
  bool startCondition = false;
  BoolOperatorType complexType = BoolOperatorType::AND;
  std::vector<BoolCondition> conditions;

  // The fold of the set's conditions from its start value (its own complexType unused).
  static bool SolveSingleCondition(const ComplexCondition& set);
  // False for no sets; else the first set's fold combined with each following set's by its type.
  static bool SolveConditions(const std::vector<ComplexCondition>* sets);

  static void DeclareFields(engine::Fields<ComplexCondition>& f);
};

// A set's fold combined with the value accumulated so far by the set's complexType.
bool operator*(bool accumulated, const ComplexCondition& set);

// The 32-bit name hash conditions, modules and triggers are matched by (the animator's).
int ConditionNameHash(const std::string& name);

// The hash of each condition's name, in order.
void HashConditionNames(const std::vector<BoolCondition>& conditions, std::vector<int>& hashes);
// The first condition whose name hash is `hash` (hashes taken by HashConditionNames), or null.
BoolCondition* FindConditionByHash(std::vector<BoolCondition>& conditions, const std::vector<int>& hashes, int hash);
