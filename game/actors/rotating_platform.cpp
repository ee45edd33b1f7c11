#include "game/actors/rotating_platform.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_map_hooks.h"
#include "game/actors/actor_utils.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/map/map_modifier.h"

PF_REGISTER_TYPE(RotatingPlatform, "Project.RotatingPlatform", engine::Component)
PF_REGISTER_TYPE(RotatingPlatformTile, "Project.RotatingPlatformTile", GameActor)

using engine::Mathf;
using engine::Vector2;
using engine::Vector2Int;

// ---- Platform ----------------------------------------------------------------------------------

void RotatingPlatform::DeclareFields(engine::Fields<RotatingPlatform>& f) {
  f.Add("m_RotationAngle", &RotatingPlatform::m_RotationAngle)
      .Add("m_MapNodePosition", &RotatingPlatform::m_MapNodePosition)
      .Add("dragSfx", &RotatingPlatform::dragSfx)
      .Add("onStartDrag", &RotatingPlatform::onStartDrag)
      .Add("onEndDrag", &RotatingPlatform::onEndDrag)
      .Method("RotateLeft", &RotatingPlatform::RotateLeft)
      .Method("RotateRight", &RotatingPlatform::RotateRight);
}

float RotatingPlatform::SnapToQuarter(float degrees) { return 90.0f * Mathf::Round(degrees / 90.0f); }

Vector2Int RotatingPlatform::TurnedNode(Vector2Int node, Vector2Int centre, float radians) {
  const Vector2 turned = MathUtils::Rotate(Vector2(node - centre), radians);
  return centre + Vector2Int(int32_t(std::lround(turned.x)), int32_t(std::lround(turned.y)));
}

float RotatingPlatform::rotation() const { return m_RotationAngle * Mathf::kDeg2Rad; }

RotatingPlatformTile* RotatingPlatform::centerTile() const { return m_CenterTile.Get(); }

void RotatingPlatform::SetUserRotation(float radians) {
  m_UserRotationAngle = radians;
  EvaluateUserRotation();
}

void RotatingPlatform::CollectTiles() {
  std::vector<RotatingPlatformTile*> found;
  gameObject()->GetComponentsInChildren(found, true);
  m_Tiles.clear();
  m_CenterTile = {};
  for (RotatingPlatformTile* tile : found) {
    tile->SetPlatform(this);
    m_Tiles.emplace_back(tile);
    const MapTransform* m = tile->mapTransform();
    if (m && m->mapPosition().nodePosition == m_MapNodePosition) m_CenterTile = engine::Ref<RotatingPlatformTile>(tile);
  }
  if (m_Tiles.empty())
    engine::Log::Warning("Rotating platform '{0}' has no tiles among its children", gameObject()->Name());
}

void RotatingPlatform::Start() { CollectTiles(); }

void RotatingPlatform::Update() {
  // The tiles' modifiers are off while a user turns the platform: the map keeps the last
  // committed layout until the turn is committed.
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get())
      if (MapModifier* m = tile->mapModifier(); m && m->enabled() == m_UserMoving) m->SetEnabled(!m_UserMoving);
}

void RotatingPlatform::EvaluateUserRotation() {
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->EvaluateUserRotation();
}

void RotatingPlatform::ApplyChanges(float duration) {
  m_RotationAngle = SnapToQuarter(m_RotationAngle + m_UserRotationAngle * Mathf::kRad2Deg);
  m_UserRotationAngle = 0;
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->IssueTurn(duration);
  ActorUtils::PostSound(dragSfx);
}

void RotatingPlatform::RotateLeft() {
  SetUserRotation(m_UserRotationAngle - Mathf::kPi * 0.5f);
  ApplyChanges(kTurnDuration);
}

void RotatingPlatform::RotateRight() {
  SetUserRotation(m_UserRotationAngle + Mathf::kPi * 0.5f);
  ApplyChanges(kTurnDuration);
}

void RotatingPlatform::OnStartUserMoved() {
  if (m_UserMoving) return;
  m_UserMoving = true;
  m_UserRotationAngle = 0;
  onStartDrag.Raise();
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->OnStartUserMoved();
}

void RotatingPlatform::OnEndUserMoved() {
  if (!m_UserMoving) return;
  onEndDrag.Raise();
  for (const engine::Ref<RotatingPlatformTile>& r : m_Tiles)
    if (RotatingPlatformTile* tile = r.Get()) tile->OnEndUserMoved();
  m_UserRotationAngle = 0;
  m_UserMoving = false;
}

// ---- Tile --------------------------------------------------------------------------------------

void RotatingPlatformTile::DeclareFields(engine::Fields<RotatingPlatformTile>& f) {
  f.Add("m_NodeModifierType", &RotatingPlatformTile::m_NodeModifierType);
}

bool RotatingPlatformTile::CanInteract() const {
  const MapTransactions* moves = MapMoves();
  if (!moves) return false;
  if (moves->FindActorTransactionByActor(this, true)) return false;
  const MapModifier* m = mapModifier();
  const MapTransform* t = mapTransform();
  if (!t) return false;
  Vector2Int cell = t->mapPosition().nodePosition;
  if (m) cell = GetWorldCollisionsRect(false).min();
  return moves->FindActorTransactionByPosition(cell, false) == nullptr;
}

void RotatingPlatformTile::EvaluateUserRotation() {
  RotatingPlatform* p = platform();
  MapTransform* t = mapTransform();
  if (!p || !t || !initialized()) return;
  const float visual = p->visualRotation();
  t->SetVisualRotation(visual);
  t->SetVisualNodePosition(Vector2(p->centre()));
  GameActor* actor = carried();
  MapTransform* at = actor ? actor->mapTransform() : nullptr;
  if (!at) return;
  const Vector2 offset = Vector2(at->mapPosition().nodePosition - p->centre());
  at->SetVisualNodePosition(Vector2(p->centre()) + MathUtils::Rotate(offset, visual - t->rotationRounded()));
}

void RotatingPlatformTile::IssueTurn(float duration) {
  RotatingPlatform* p = platform();
  MapTransactions* moves = MapMoves();
  const MapTransform* t = mapTransform();
  if (!p || !moves || !t) return;
  const float turn = p->rotation() - t->rotationRounded();
  MoveInfo mine = GetMoveInfo();
  mine.moveType = MoveType::Rotation;
  mine.duration = duration;
  mine.targetRotation = p->rotation();
  if (GameActor* actor = carried(); actor && actor->mapTransform()) {
    const Vector2Int from = actor->mapTransform()->mapPosition().nodePosition;
    MoveInfo theirs = actor->GetMoveInfo(RotatingPlatform::TurnedNode(from, p->centre(), turn));
    theirs.moveType = MoveType::Teleport;
    theirs.targetRotation = theirs.startRotation;
    theirs.duration = RotatingPlatform::kTurnDuration;
    // An actor already moving keeps that move: the map allows one per actor.
    moves->IssueActorChange(actor, theirs);
  }
  moves->IssueActorChange(this, mine);
}

void RotatingPlatformTile::OnStartUserMoved() {
  GameActor::OnStartUserMoved();
  if (GameActor* actor = carried()) actor->OnStartUserMoved();
}

void RotatingPlatformTile::OnEndUserMoved() {
  GameActor::OnEndUserMoved();
  if (GameActor* actor = carried()) actor->OnEndUserMoved();
  m_GameActor = {};
}

void RotatingPlatformTile::OnActivateBySection() {
  GameActor::OnActivateBySection();
  m_LateMap.Subscribe(this, [this] { OnLateMapChanged(); });
}

void RotatingPlatformTile::OnDeactivateBySection() {
  GameActor::OnDeactivateBySection();
  m_LateMap.Unsubscribe();
}

void RotatingPlatformTile::OnDestroy() {
  m_LateMap.Unsubscribe();
  GameActor::OnDestroy();
}

void RotatingPlatformTile::OnLateMapChanged() {
  m_GameActor = {};
  const MapManager* map = GlobalManagers::mapManager();
  if (!map) return;
  const Vector2Int cell = GetWorldRectPosition();
  ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
  map->GetMapModifiersAtPosition(cell, *modifiers);
  for (MapModifier* modifier : *modifiers) {
    auto* owner = modifier ? dynamic_cast<GameActor*>(modifier->actor()) : nullptr;
    if (!owner || modifier->gameObject() == gameObject()) continue;
    if ((!isCoveredByFold() && modifier->IsBlockingNode()) || (isCoveredByFold() && owner->isCoveredByFold()))
      m_GameActor = engine::Ref<GameActor>(owner);
  }
  ListPool<MapModifier*>::Release(modifiers);
  // The character's modifier blocks nothing, so it is found on the tile by its node.
  PlayerManager* players = GlobalManagers::playerManager();
  PlayerActor* player = players ? players->playerActor() : nullptr;
  const MapTransform* pm = player ? player->mapTransform() : nullptr;
  if (!m_GameActor.Get() && pm && pm->mapPosition().nodePosition == cell && !isCoveredByFold())
    m_GameActor = engine::Ref<GameActor>(player);
}

bool RotatingPlatformTile::UpdateMapModifier() {
  if (!GameActor::UpdateMapModifier()) return false;
  MapModifier* m = mapModifier();
  if (m && m->modifierType() != m_NodeModifierType) {
    m->SetModifierType(m_NodeModifierType);
    if (MapManager* map = GlobalManagers::mapManager()) map->SetMapDirty(GetWorldCollisionsRect(false), false);
  }
  return true;
}
