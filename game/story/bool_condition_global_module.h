#pragma once
// Global conditions: a BoolConditionGlobalModule is a named set of conditions that anything reads
// or sets by a two-part name, "Module.Condition" (scene events, timeline markers, code). Whenever
// a set changes the module's folded value, the global triggers listening to the module's name
// (BoolConditionsGlobalTrigger, anywhere in the loaded scenes) raise their scene events. Names are
// matched by their hash, taken once when a component wakes.

#include <string>
#include <vector>

#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "game/story/bool_condition.h"

class BoolConditionsGlobalTrigger;

class BoolConditionGlobalModule : public engine::Component {
  PF_OBJECT(BoolConditionGlobalModule, engine::Component)

 public:
  // A two-part name in the first woken module of its name: false (and nothing set) when there is
  // none, or when the name has no "." (logged).
  static bool GetCondition(const std::string& name);
  static void SetCondition(const std::string& name, bool value);
  // By the hash of a condition's name within this module; SetCondition re-evaluates (when one matches).
  bool GetCondition(int hash) const;
  void SetCondition(int hash, bool value);
  // Folds the conditions from true and reports a changed value to the triggers of its name.
  void CheckConditions();
  void FillHashes();

  static void Suscribe(BoolConditionsGlobalTrigger* trigger);
  static void Unsuscribe(BoolConditionsGlobalTrigger* trigger);

  int count() const { return m_ConditionCount; }
  // A copy: changing it changes nothing in the module.
  std::vector<BoolCondition> conditions() const { return m_Conditions; }
  const std::string& moduleName() const { return m_ModuleName; }
  bool conditionActive() const { return m_ConditionActive; }

  static void DeclareFields(engine::Fields<BoolConditionGlobalModule>& f);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  std::string m_ModuleName = "Name";
  std::vector<BoolCondition> m_Conditions{BoolCondition{}};
  bool m_ConditionActive = false;
  std::vector<int> m_ConditionHashes;
  int m_ConditionCount = 0;
  int m_NameHash = 0;

  static inline std::vector<BoolConditionsGlobalTrigger*> s_Triggers;
  static inline std::vector<BoolConditionGlobalModule*> s_Instances;
};

class BoolConditionsGlobalTrigger : public engine::Component {
  PF_OBJECT(BoolConditionsGlobalTrigger, engine::Component)

 public:
  engine::SceneEvent onActived;
  engine::SceneEvent onDeactivated;
  int nameHash() const { return m_NameHash; }

  static void SetGlobalConditionTrue(const std::string& name);
  static void SetGlobalConditionFalse(const std::string& name);

  static void DeclareFields(engine::Fields<BoolConditionsGlobalTrigger>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // What scene events call (they reach components, not statics).
  void SetTrueFromEvent(std::string name) { SetGlobalConditionTrue(name); }
  void SetFalseFromEvent(std::string name) { SetGlobalConditionFalse(name); }

  std::string m_ModuleName = "Name";
  int m_NameHash = 0;
};

// Scene-event entry points that set a global condition by its two-part name.
class BoolConditionsGlobalFunctions : public engine::Component {
  PF_OBJECT(BoolConditionsGlobalFunctions, engine::Component)

 public:
  static void SetGlobalConditionTrue(const std::string& name) { BoolConditionGlobalModule::SetCondition(name, true); }
  static void SetGlobalConditionFalse(const std::string& name) { BoolConditionGlobalModule::SetCondition(name, false); }
  static void DeclareFields(engine::Fields<BoolConditionsGlobalFunctions>& f);

 private:
  void SetTrueFromEvent(std::string name) { SetGlobalConditionTrue(name); }
  void SetFalseFromEvent(std::string name) { SetGlobalConditionFalse(name); }
};

// A timeline marker that sets a global condition when it is reached.
class BoolConditionGlobalMarker : public engine::MarkerWithOptions {
  PF_OBJECT(BoolConditionGlobalMarker, engine::MarkerWithOptions)

 public:
  std::string conditionName;  // "Module.Condition"
  bool value = false;
  static void DeclareFields(engine::Fields<BoolConditionGlobalMarker>& f);
};

// Hears the timeline's markers and sets the condition of each BoolConditionGlobalMarker.
class BoolConditionGlobalReciever : public engine::Component, public engine::INotificationReceiver {
  PF_OBJECT(BoolConditionGlobalReciever, engine::Component)

 public:
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;
};
