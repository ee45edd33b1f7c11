/*
 * Moves platforms with their passengers over the map and switches the platforms that rise, toggle
 * or block. A moving platform checks each Update whether it may take one more cell toward goal();
 * TryStep collects what stands on it, issues the passengers' moves and then its own, and
 * LateUpdate slides the passengers' pictures by the platform's own shift. The list m_Carried links
 * these phases and is emptied when the move completes or is cancelled. A blocker that finds its
 * node occupied remembers the wish in m_WantToEnable and tries again on map changes.
 */
#include "game/actors/platform_actors.h"

#include <cmath>

#include "engine/animation/sprite_animator.h"
#include "engine/audio/audio_middleware.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_map_hooks.h"
#include "game/actors/actor_utils.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/core/list_pool.h"
#include "game/host/global_managers.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"

PF_REGISTER_TYPE(MovingPlatformActor, "Project.MovingPlatformActor", GameActor)
PF_REGISTER_TYPE(RisingPlatformActor, "Project.RisingPlatformActor", DoorActor)
PF_REGISTER_TYPE(ToggablePlatformActor, "Project.ToggablePlatformActor", GameActor)
PF_REGISTER_TYPE(PlatformBlockerActor, "Project.PlatformBlockerActor", NodeModifierActor)

using engine::Vector2;
using engine::Vector2Int;

// ---- Moving platform ---------------------------------------------------------------------------

void MovingPlatformActor::DeclareFields(engine::Fields<MovingPlatformActor>& f) {
  f.Add("active", &MovingPlatformActor::active)
      .Add("m_EndOffset", &MovingPlatformActor::m_EndOffset)
      .Add("dragSfx", &MovingPlatformActor::dragSfx)
      .Method("PlayerInteract", &MovingPlatformActor::PlayerInteract);
}

Vector2Int MovingPlatformActor::StepToward(Vector2Int from, Vector2Int to) {
  // The larger part of a unit vector is at least 0.707, so it rounds to 1 and the step is zero
  // only at the goal. With (3, 1) to go the steps are (1, 0), then (1, 0) for the remaining (2,
  // 1), then (1, 1).
  const Vector2 d = Vector2(to - from).Normalized();
  return {int32_t(std::lround(d.x)), int32_t(std::lround(d.y))};
}

void MovingPlatformActor::Start() {
  GameActor::Start();
  // The start is taken only once, because goal() measures both ends of the trip from it.
  if (const MapTransform* m = mapTransform(); m && !m_StartTaken) {
    m_StartPosition = m->mapPosition().nodePosition;
    m_StartTaken = true;
  }
  // The loop plays on the platform at volume 0: nothing raises it.
  ActorUtils::PostSound(dragSfx, this);
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance(); audio && !dragSfx.empty())
    audio->SetEventParameter(dragSfx, "Volume", 0);
}

void MovingPlatformActor::PlayerInteract() {
  GameActor::PlayerInteract();
  // A step under way isn't stopped here; the next TryStep reads the new goal and turns back.
  active = !active;
}

void MovingPlatformActor::Update() {
  GameActor::Update();
  MapTransactions* moves = MapMoves();
  if (!moves || !initialized() || !mapTransform()) return;
  const ActorTransaction* t = moves->FindActorTransactionByActor(this, true);
  // A step whose node already changed lets the next one start at once.
  if (!t || t->issued()) TryStep();
}

void MovingPlatformActor::AddCarried(GameActor* actor) {
  // An actor covering several cells, or having several modifiers, is found more than once; listing
  // it twice would issue it two moves in one step.
  for (const engine::Ref<GameActor>& r : m_Carried)
    if (r.Get() == actor) return;
  m_Carried.emplace_back(actor);
}

void MovingPlatformActor::TryStep() {
  MapManager* map = GlobalManagers::mapManager();
  MapTransactions* moves = MapMoves();
  const Vector2Int here = mapTransform()->mapPosition().nodePosition;
  const Vector2Int d = StepToward(here, goal());
  if (d == Vector2Int()) return;

  MoveInfo mine = GetMoveInfo(here + d);
  // The platform keeps its rotation, and its issue time equals its full duration. Passengers get
  // the same two times below, so all of them keep pace.
  mine.moveType = MoveType::Stationary;
  mine.issueDuration = mine.duration;
  mine.targetRotation = mine.startRotation;

  // What stands on the footprint. A carried actor still moving is asked to stop first: the
  // platform waits for the next frame.
  m_Carried.clear();
  const engine::RectInt area = GetWorldCollisionsRect(false);
  // The list is borrowed from a pool and has to go back on each path, which is why the loops end
  // through `wait` and not with a return.
  ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
  bool wait = false;
  for (int32_t y = area.yMin(); y < area.yMax() && !wait; ++y)
    for (int32_t x = area.xMin(); x < area.xMax() && !wait; ++x) {
      modifiers->clear();
      map->GetMapModifiersAtPosition({x, y}, *modifiers);
      for (MapModifier* modifier : *modifiers) {
        auto* owner = modifier ? dynamic_cast<GameActor*>(modifier->actor()) : nullptr;
        // The platform's own modifiers lie on the same cells and are skipped, as are owners that
        // are no GameActor.
        if (!owner || owner == this || modifier->gameObject() == gameObject()) continue;
        if (ActorTransaction* busy = moves->FindActorTransactionByActor(owner, true)) {
          busy->WishCancel();
          wait = true;
          break;
        }
        AddCarried(owner);
      }
    }
  ListPool<MapModifier*>::Release(modifiers);
  if (wait) {
    // Nothing has been issued yet, so the half-filled list is dropped; otherwise LateUpdate could
    // slide actors that got no step.
    m_Carried.clear();
    return;
  }

  const MapGraph* graph = map->mapGraph();
  size_t carriedCount = 0;
  // The index outlives the loop as the number of passengers to keep. A `continue` leaves its actor
  // in the list without a move, while the `break` cuts off that actor and those after it.
  for (; carriedCount < m_Carried.size(); ++carriedCount) {
    GameActor* owner = m_Carried[carriedCount].Get();
    MapTransform* om = owner ? owner->mapTransform() : nullptr;
    if (!om) continue;
    const Vector2Int from = om->mapPosition().nodePosition;
    bool underFold = false;
    const WorldSide side = om->mapPosition().worldSide;
    if (side == WorldSide::Back) continue;
    if (side == WorldSide::Front) {
      // A front-side passenger is moved without a graph check, and its visual position is turned
      // on because LateUpdate places it through that.
      if (!om->useVisualPosition()) om->SetUseVisualPosition(true);
    } else if (!owner->isCoveredByFold()) {
      MapNode* next = nullptr;
      // No node to step onto: the rest are left where they stand; the platform still moves.
      if (!graph || !graph->HasNode(from + d, next) || !next) break;
      // A negative foldIndex means that no fold lies on the node.
      underFold = next->foldIndex >= 0;
    }
    MoveInfo theirs = owner->GetMoveInfo(from);
    theirs.moveType = MoveType::StationaryTeleport;
    theirs.underFold = underFold;
    theirs.targetPosition = from + d;
    theirs.issueDuration = mine.duration;
    theirs.duration = mine.duration;
    moves->IssueActorChange(owner, theirs);
  }
  // If the second of three passengers has no node ahead, carriedCount is 1 and only the first,
  // already issued, stays listed.
  m_Carried.resize(carriedCount);
  moves->IssueActorChange(this, mine);
}

void MovingPlatformActor::LateUpdate() {
  GameActor::LateUpdate();
  if (m_Carried.empty()) return;
  MapTransactions* moves = MapMoves();
  const ActorTransaction* t = moves ? moves->FindActorTransactionByActor(this, false) : nullptr;
  if (!t) return;
  // Passengers get the platform's shift added to their own start, which keeps their spacing. A
  // platform that slid from (4, 2) to (4.3, 2) shifts by (0.3, 0), so a passenger from (5, 2) is
  // drawn at (5.3, 2).
  const Vector2 shift = mapTransform()->visualNodePosition() - t->moveInfo.visualStartPosition;
  for (const engine::Ref<GameActor>& r : m_Carried) {
    GameActor* owner = r.Get();
    const ActorTransaction* theirs = owner ? moves->FindActorTransactionByActor(owner, false) : nullptr;
    if (theirs && owner->mapTransform())
      owner->mapTransform()->SetVisualNodePosition(theirs->moveInfo.visualStartPosition + shift);
  }
}

void MovingPlatformActor::OnTransactionCanceled(ActorTransaction& transaction) {
  GameActor::OnTransactionCanceled(transaction);
  m_Carried.clear();
}

void MovingPlatformActor::OnTransactionCompleted(ActorTransaction& transaction) {
  GameActor::OnTransactionCompleted(transaction);
  m_Carried.clear();
}

// ---- Rising platform ---------------------------------------------------------------------------

void RisingPlatformActor::DeclareFields(engine::Fields<RisingPlatformActor>& f) {
  f.Add("staysRised", &RisingPlatformActor::staysRised)
      .Method("RisePlatform", &RisingPlatformActor::RisePlatform)
      .Method("DropPlatform", &RisingPlatformActor::DropPlatform);
}

void RisingPlatformActor::DropPlatform() {
  if (staysRised) return;
  CloseDoor();
}

// ---- Toggable platform -------------------------------------------------------------------------

void ToggablePlatformActor::DeclareFields(engine::Fields<ToggablePlatformActor>& f) {
  f.Add("m_Animator", &ToggablePlatformActor::m_Animator)
      .Add("m_bToggled", &ToggablePlatformActor::m_bToggled)
      .Method("ChangeToggleStatus", &ToggablePlatformActor::ChangeToggleStatus);
}

void ToggablePlatformActor::ChangeToggleStatus(bool value) {
  m_bToggled = value;
  if (engine::SpriteAnimator* a = m_Animator.Get()) a->SetTrigger(value ? "ToggleOn" : "ToggleOff");
}

// ---- Platform blocker --------------------------------------------------------------------------

void PlatformBlockerActor::DeclareFields(engine::Fields<PlatformBlockerActor>& f) {
  f.Add("checkForActors", &PlatformBlockerActor::checkForActors);
}

void PlatformBlockerActor::EnableModifier() {
  const MapManager* map = GlobalManagers::mapManager();
  const MapTransform* t = mapTransform();
  if (checkForActors && map && t) {
    // The node as the folds show it: a back-side blocker turned up by a fold stands where the
    // fold puts it.
    const Vector2Int p = MapUtils::GetPaperGameplayNodePosition(t->mapPosition());
    const MapModifier* own = mapModifier();
    // An enabled own modifier is part of the count and is taken off: a count of 1 then means an
    // empty node. While waiting it is disabled, so one modifier is enough to block.
    const int count = map->GetMapModifiersCountAtPosition(p) - (own && own->enabled() ? 1 : 0);
    if (count > 0) {
      // The base isn't called, so the modifier stays as it was and onChangeModifier is not raised
      // until a later try succeeds.
      m_WantToEnable = true;
      return;
    }
  }
  m_WantToEnable = false;
  NodeModifierActor::EnableModifier();
}

void PlatformBlockerActor::DisableModifier() {
  // Withdraws a waiting wish too; otherwise the next map change would enable a blocker that was
  // told to stay off.
  m_WantToEnable = false;
  NodeModifierActor::DisableModifier();
}

void PlatformBlockerActor::OnEarlyMapChanged() {
  NodeModifierActor::OnEarlyMapChanged();
  // Goes through the full check again, so the wish stays set while the node is still occupied.
  if (m_WantToEnable) EnableModifier();
}
