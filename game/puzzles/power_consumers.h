#pragma once
// What the power lines switch.
// - PowerLineNode: a point on a section side that counts, per power source, whether it is
//   powered; it raises its events when the first source powers it and when the last lets go,
//   and separate ones when the running power visibly reaches it or leaves it.
// - PowerDoorActor: a door that opens while its node is powered and closes when it is not; its
//   closed picture (an object of its own, optional) shows while it is closed.
// A platform that rises with the power is a RisingPlatformActor whose RisePlatform (and DropPlatform)
// the node's authored onActivated (and onDeactivated) call, as a lever or a pad would.

#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"
#include "game/actors/door_actor.h"
#include "game/puzzles/power_line_description.h"

class PowerSourceActor;

class PowerLineNode : public engine::Component {
  PF_OBJECT(PowerLineNode, engine::Component)

 public:
  static void DeclareFields(engine::Fields<PowerLineNode>& f);

  // Authored events.
  engine::SceneEvent onActivated, onDeactivated, onVisualActivated, onVisualDeactivated;
  // The same moments for code (the actors built on a node).
  engine::Event<> activated, deactivated;

  PowerLinePosition position;

  bool isActive() const { return m_Active; }
  bool isVisualActive() const { return m_VisualActive; }
  size_t sourceCount() const { return m_PowerSourceActors.size(); }
  engine::Vector3 worldPosition() const;
  // The cell centre on the paper's gameplay plane, as of the last map change.
  engine::Vector2 gameplayPosition() const;

  // Nothing for null or a listed source.
  void Power(PowerSourceActor* source);
  void Release(PowerSourceActor* source);
  void VisualActivate(PowerSourceActor* source, bool value);
  void Activate(PowerSourceActor* source, bool value) { VisualActivate(source, value); }
  // A front point is hidden under a flap (within 0.1 of one); a back or paper point counts as seen.
  bool IsNodeVisible() const;
  // Places the object at the point's world position.
  void UpdateTransform();
  void OnEarlyMapChanged();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct TestAccess;
  void UpdateActiveStatus();
  void UpdateVisualActiveStatus();
  void SetActive(bool value);
  void SetVisualActive(bool value);

  std::vector<std::pair<engine::Ref<PowerSourceActor>, bool>> m_PowerSourceActors;
  bool m_Active = false;
  bool m_VisualActive = false;
  engine::Vector2 m_GameplayPosition;
  bool m_Registered = false;
  // The early map change, heard while enabled in play.
  engine::Subscriptions m_Subscriptions{this};
};

class PowerDoorActor : public DoorActor {
  PF_OBJECT(PowerDoorActor, DoorActor)

 public:
  static void DeclareFields(engine::Fields<PowerDoorActor>& f);
  PowerLineNode* powerLineNode() const { return m_PowerLineNode.Get(); }
  void SetPowerLineNode(PowerLineNode* node);
  void OpenDoor() override;
  void CloseDoor();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Listen();
  void StopListening();

  engine::Ref<PowerLineNode> m_PowerLineNode;
  engine::Ref<engine::GameObject> m_ClosedVisuals;
  // The node listened to and its code events, from Awake (or a new node) until it is replaced or
  // the door is destroyed.
  engine::Ref<PowerLineNode> m_ListenedNode;
  engine::Subscriptions m_NodeSubscriptions{this};
};
