/*
 * A node lists the power sources that feed it, each with a flag for power that has visibly
 * arrived, and derives two states from the list: active while a living source is listed, visually
 * active while a flagged one is. Events are raised only when a state changes. Power has to come
 * before VisualActivate, because the flag is stored only for a listed source. The door subscribes
 * to the node's code events and follows the active state, not the visual one.
 */
#include "game/puzzles/power_consumers.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/core/math_utils.h"
#include "game/host/global_managers.h"
#include "game/map/map_manager.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/paper_utils.h"
#include "game/puzzles/power_line_controller.h"
#include "game/puzzles/power_source_actor.h"

PF_REGISTER_TYPE(PowerLineNode, "Project.PowerLineNode", engine::Component)
PF_REGISTER_TYPE(PowerDoorActor, "Project.PowerDoorActor", DoorActor)

using engine::Vector2;

namespace {

// A front point this close to a flap counts as under it.
constexpr float kFlapMargin = 0.1f;

}  // namespace

// ---- PowerLineNode ---------------------------------------------------------------------------------

void PowerLineNode::DeclareFields(engine::Fields<PowerLineNode>& f) {
  f.Add("position", &PowerLineNode::position)
      .Add("onActivated", &PowerLineNode::onActivated)
      .Add("onDeactivated", &PowerLineNode::onDeactivated)
      .Add("onVisualActivated", &PowerLineNode::onVisualActivated)
      .Add("onVisualDeactivated", &PowerLineNode::onVisualDeactivated)
      .Method("UpdateTransform", &PowerLineNode::UpdateTransform);
}

engine::Vector3 PowerLineNode::worldPosition() const {
  const Vector2 p = position.visual().worldNodePosition();
  return {p.x, p.y, 0};
}

// The stored position is the cell's corner; the half step moves it to the centre, which the
// controller measures against the line edges.
Vector2 PowerLineNode::gameplayPosition() const { return m_GameplayPosition + MathUtils::halfDirOne; }

void PowerLineNode::OnEnable() {
  // Worked out before the play check, so the position is also valid outside play, where the node
  // neither registers nor listens for map changes.
  m_GameplayPosition = MapUtils::GetPaperGameplayNodePosition(position.visual());
  if (!GlobalManagers::isPlaying()) return;
  m_PowerSourceActors.clear();
  PowerLineController::Register(this);
  m_Registered = true;
  m_Subscriptions.Add(GlobalManagers::mapManager(), &MapManager::onEarlyMapChanged, [this] { OnEarlyMapChanged(); });
}

void PowerLineNode::OnDisable() {
  // An enable outside play registers nothing, so the flag keeps this from unregistering a node
  // that was never added.
  if (m_Registered) PowerLineController::Unregister(this);
  m_Registered = false;
  m_Subscriptions.Clear();
}

void PowerLineNode::OnEarlyMapChanged() {
  m_GameplayPosition = MapUtils::GetPaperGameplayNodePosition(position.visual());
}

void PowerLineNode::Power(PowerSourceActor* source) {
  if (!source) return;
  for (const auto& [s, visual] : m_PowerSourceActors)
    if (s.Get() == source) return;
  // The flag starts false: a new source makes the node active at once, while the visual events
  // wait for VisualActivate.
  m_PowerSourceActors.emplace_back(source, false);
  UpdateActiveStatus();
  UpdateVisualActiveStatus();
}

void PowerLineNode::Release(PowerSourceActor* source) {
  if (!source) return;
  auto it = std::find_if(m_PowerSourceActors.begin(), m_PowerSourceActors.end(),
                         [source](const auto& entry) { return entry.first.Get() == source; });
  // A common case: the controller calls Release on each node the source does not reach, whether or
  // not it was powered before.
  if (it == m_PowerSourceActors.end()) return;
  m_PowerSourceActors.erase(it);
  // Runs after the removal, so losing the last source raises onDeactivated before any
  // onVisualDeactivated.
  UpdateActiveStatus();
  UpdateVisualActiveStatus();
}

void PowerLineNode::VisualActivate(PowerSourceActor* source, bool value) {
  for (auto& [s, visual] : m_PowerSourceActors)
    if (s.Get() == source) visual = value;
  UpdateVisualActiveStatus();
}

void PowerLineNode::UpdateActiveStatus() {
  // A source destroyed while it powered the node no longer counts.
  std::erase_if(m_PowerSourceActors, [](const auto& entry) { return !entry.first; });
  SetActive(!m_PowerSourceActors.empty());
}

void PowerLineNode::UpdateVisualActiveStatus() {
  bool any = false;
  for (const auto& [s, visual] : m_PowerSourceActors) any = any || (visual && s);
  SetVisualActive(any);
}

void PowerLineNode::SetActive(bool value) {
  if (value == m_Active) return;
  // Stored before the events are raised, so a listener that asks isActive sees the new value, and
  // one that leads back here with the same value stops at the check above.
  m_Active = value;
  (value ? onActivated : onDeactivated).Raise();
  (value ? activated : deactivated).Raise();
}

void PowerLineNode::SetVisualActive(bool value) {
  if (value == m_VisualActive) return;
  m_VisualActive = value;
  if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>()) {
    // Only the node's own cell is marked: a position of (2.9, 5) rounds to (3, 5) and gives x from
    // 3 to 4 and y from 5 to 6.
    const engine::Vector2Int cell = MathUtils::RoundToInt(position.nodePosition);
    map->SetMapDirty(MathUtils::SimpleRectInt{cell.x, cell.x + 1, cell.y, cell.y + 1}, true);
  }
  (value ? onVisualActivated : onVisualDeactivated).Raise();
}

bool PowerLineNode::IsNodeVisible() const {
  if (position.worldSide == WorldSide::Paper || position.worldSide == WorldSide::Back) return true;
  PaperSheet* sheet =
      PaperUtils::GetClosestActivePaperSheetByPaperPosition(position.nodePosition + MathUtils::halfDirOne);
  const PaperSheetCollisions* c = sheet ? sheet->collisions() : nullptr;
  // A front node without an active sheet, or whose sheet has no collisions, counts as hidden, so
  // the controller releases it.
  if (!c) return false;
  // One fold whose polygon test returns 0 or more is enough to hide the node.
  for (int k = int(c->gameplayCollisionFolds->size()) - 1; k >= 0; --k)
    if (c->PointInsideGameplayFoldPolygon(position.nodePosition, k, kFlapMargin) >= 0) return false;
  return true;
}

void PowerLineNode::UpdateTransform() {
  engine::Transform& t = transform();
  const engine::Vector3 p = MapUtils::GetWorldNodePosition(position.nodePosition, position.worldSide, nullptr);
  t.localPosition = engine::Vector3(p.x, p.y, 0);
  t.localRotation = engine::Quaternion::identity();
  t.localScale = engine::Vector3(1, 1, 1);
}

// ---- PowerDoorActor --------------------------------------------------------------------------------

void PowerDoorActor::DeclareFields(engine::Fields<PowerDoorActor>& f) {
  f.Add("powerLineNode", &PowerDoorActor::m_PowerLineNode).Add("m_ClosedVisuals", &PowerDoorActor::m_ClosedVisuals);
}

void PowerDoorActor::OpenDoor() {
  DoorActor::OpenDoor();
  if (engine::GameObject* closed = m_ClosedVisuals.Get()) closed->SetActive(false);
}

void PowerDoorActor::CloseDoor() {
  DoorActor::CloseDoor();
  if (engine::GameObject* closed = m_ClosedVisuals.Get()) closed->SetActive(true);
}

void PowerDoorActor::SetPowerLineNode(PowerLineNode* node) {
  // The old node has to be dropped first: Listen adds to the same subscriptions, so the previous
  // node would go on moving the door. With a null node the door then listens to nothing and stays
  // as it is.
  StopListening();
  m_PowerLineNode = node;
  Listen();
}

void PowerDoorActor::Awake() {
  DoorActor::Awake();
  Listen();
}

void PowerDoorActor::OnDestroy() {
  DoorActor::OnDestroy();
  StopListening();
}

void PowerDoorActor::Listen() {
  PowerLineNode* node = m_PowerLineNode.Get();
  // A node set before Awake is already listened to when Awake calls this; without the second check
  // each event would open or close the door twice.
  if (!node || m_ListenedNode.Get() == node) return;
  m_ListenedNode = node;
  m_NodeSubscriptions.Add(node->activated, [this] { OpenDoor(); });
  m_NodeSubscriptions.Add(node->deactivated, [this] { CloseDoor(); });
}

void PowerDoorActor::StopListening() {
  m_NodeSubscriptions.Clear();
  // Forgetting the node lets Listen subscribe again even when the same one is set.
  m_ListenedNode = nullptr;
}
