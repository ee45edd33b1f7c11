#pragma once
// BoolConditionsTrigger: a scene object's own named conditions, folded from true into one value;
// a scene event is raised whenever that value changes (and once after the first frame when it is
// true). A disabled trigger reports nothing; the values set meanwhile count at its next evaluation.

#include <string>
#include <vector>

#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "game/story/bool_condition.h"

class BoolConditionsTrigger : public engine::Component {
  PF_OBJECT(BoolConditionsTrigger, engine::Component)

 public:
  engine::SceneEvent onActived;
  engine::SceneEvent onDeactivated;

  void SetConditionTrue(std::string name) { SetCondition(ConditionNameHash(name), true); }
  void SetConditionFalse(std::string name) { SetCondition(ConditionNameHash(name), false); }
  // The first condition whose name hash matches takes the value, then the trigger re-evaluates.
  void SetCondition(int hash, bool value);
  void CheckConditions();
  bool conditionActive() const { return m_ConditionActive; }

  static void DeclareFields(engine::Fields<BoolConditionsTrigger>& f);

 protected:
  void Awake() override;
  void Start() override { CheckConditions(); }

 private:
  std::vector<BoolCondition> m_Conditions;
  std::vector<int> m_ConditionHashes;
  int m_ConditionCount = 0;
  bool m_ConditionActive = false;
};
