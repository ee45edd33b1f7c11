/*
 * Drives the cat's petting and the frog's tongue, meal and change into a pushable. A press on the
 * frog goes through ExtendTongue to the tongue, whose LateUpdate moves the tip, asks LookAtCell
 * about each cell passed and, once home, reports back through Eat or CloseMouth. Eat sets
 * m_IsPushable, and from then on the frog's highlight and press handlers defer to PushableActor.
 * The tongue's direction doubles as its busy flag: None means it is in, and a new throw is
 * accepted only then.
 */
#include "game/actors/animal_actors.h"

#include <cmath>
#include <vector>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_mimic.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/player_manager.h"
#include "game/actors/pushable_actor_ui_handle.h"
#include "game/actors/switch_actors.h"
#include "game/input/gamepad_interface.h"
#include "game/input/input_manager.h"
#include "game/map/map_graph.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_transactions.h"
#include "game/map/map_transform.h"
#include "game/map/map_utils.h"

PF_REGISTER_TYPE(CatActor, "Project.CatActor", GameActor)
PF_REGISTER_TYPE(FrogFoodActor, "Project.FrogFoodActor", GameActor)
PF_REGISTER_TYPE(FrogActorTongue, "Project.FrogActorTongue", engine::Component)
PF_REGISTER_TYPE(FrogActor, "Project.FrogActor", PushableActor)

namespace {

const int kPet = engine::SpriteAnimator::StringToHash("Pet");
const int kGrabbed = engine::SpriteAnimator::StringToHash("Grabbed");
const int kExpand = engine::SpriteAnimator::StringToHash("Expand");
const int kPressed = engine::SpriteAnimator::StringToHash("Pressed");

// The live map's node there, or null.
const MapNode* LiveNodeAt(engine::Vector2Int position) {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapNode* node = nullptr;
  return map && map->mapGraph() && map->mapGraph()->HasNode(position, node) ? node : nullptr;
}

void Fire(engine::SpriteAnimator* animator, int trigger) {
  if (animator) animator->SetTrigger(trigger);
}

}  // namespace

// ---- CatActor ----------------------------------------------------------------------------------

void CatActor::DeclareFields(engine::Fields<CatActor>& f) {
  f.Add("m_Animator", &CatActor::m_Animator).Add("m_GamepadInterface", &CatActor::m_GamepadInterface);
}

void CatActor::Awake() {
  GameActor::Awake();
  if (GamepadInterface* prompt = m_GamepadInterface.Get()) prompt->Setup(this);
}

void CatActor::OnActivateBySection() {
  GameActor::OnActivateBySection();
  // Repeated activation must not subscribe twice, or each move would reach the handler twice. If
  // no map was available the set is still empty, so a later activation tries again.
  if (!m_MoveSubscriptions.Empty()) return;
  if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>())
    m_MoveSubscriptions.Add(map->mapTransactions(), &MapTransactions::onSuccessfulActorTransaction,
                            [this](ActorTransaction* t) { OnActorMoved(t); });
}

void CatActor::OnDeactivateBySection() {
  GameActor::OnDeactivateBySection();
  m_MoveSubscriptions.Clear();
}

void CatActor::OnActorMoved(ActorTransaction* transaction) {
  if (PlayerWalkedOnto(*this, transaction, m_PlayerMovedToCat)) PlayerInteract();
}

// Walking onto the cat and releasing the gamepad button both end up here. The cat's own animation
// fires even when there is no player to animate.
void CatActor::PlayerInteract() {
  GameActor::PlayerInteract();
  engine::Log::Info("Cat '{0}' petted", gameObject()->Name());
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  if (PlayerActor* player = players ? players->playerActor() : nullptr)
    if (PlayerAnimationController* body = player->animationController()) body->PetCat();
  Fire(m_Animator.Get(), kPet);
}

void CatActor::OnJoyInteractEnd() {
  // An end without a preceding start is ignored. The flag is cleared before interacting, so one
  // press pets the cat once.
  if (!m_JoyInteractDown) return;
  m_JoyInteractDown = false;
  PlayerInteract();
}

// ---- FrogFoodActor -----------------------------------------------------------------------------

void FrogFoodActor::DeclareFields(engine::Fields<FrogFoodActor>& f) { f.Add("m_Animator", &FrogFoodActor::m_Animator); }

void FrogFoodActor::GrabByFrog() { Fire(m_Animator.Get(), kGrabbed); }

// Destroys the whole game object; the tongue drops its own reference before calling this.
void FrogFoodActor::EatByFrog() { engine::Destroy(gameObject()); }

// ---- FrogActorTongue ---------------------------------------------------------------------------

void FrogActorTongue::DeclareFields(engine::Fields<FrogActorTongue>& f) {
  f.Add("m_FrogActor", &FrogActorTongue::m_FrogActor);
}

void FrogActorTongue::Awake() {
  m_LineRenderer = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
  m_MapTransform = engine::Ref<MapTransform>(GetComponent<MapTransform>());
  // Switched off only after the refs are taken, because OnDisable needs the line renderer to hide
  // it. ExtentToDirection switches the tongue on for each throw.
  SetEnabled(false);
}

void FrogActorTongue::OnEnable() {
  if (engine::LineRenderer* line = m_LineRenderer.Get()) line->SetEnabled(true);
}

void FrogActorTongue::OnDisable() {
  if (engine::LineRenderer* line = m_LineRenderer.Get()) line->SetEnabled(false);
  // Setting None makes isOut false, which lets the frog throw again. Extent, reached cells and
  // grabbed food are left alone here; the next throw resets them.
  m_ExtendDirection = MapNodeDirection::None;
  m_Extending = false;
}

void FrogActorTongue::ExtentToDirection(MapNodeDirection direction) {
  SetEnabled(true);
  m_Extending = true;
  m_Extent = 0;
  m_ReachedCells = 0;
  m_GrabbedFood = nullptr;
  const FrogActor* frog = m_FrogActor.Get();
  const MapTransform* at = frog ? frog->mapTransform() : nullptr;
  // The frog's node and visual position are captured once, and the whole throw is measured from
  // them. The tip starts on the frog.
  if (at) {
    m_FrogNode = at->mapPosition().nodePosition;
    m_FrogVisual = at->visualNodePosition();
    if (MapTransform* tip = m_MapTransform.Get()) {
      tip->SetMapPosition(at->mapPosition());
      tip->SetVisualNodePosition(m_FrogVisual);
    }
  }
  m_ExtendDirection = direction;
}

// Returns true only for a live cell on the paper with no modifiers. A missing node, a cell outside
// the paper or any modifier stops the tongue, whether or not food is found.
bool FrogActorTongue::LookAtCell(int k) {
  // Recorded before the checks, so the cell that stops the tongue counts as reached too.
  m_ReachedCells = k;
  const engine::Vector2Int cell = m_FrogNode + MapUtils::NodeDirToVectorInt(m_ExtendDirection) * k;
  const MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  MapNode* node = nullptr;
  if (!map || !map->mapGraph() || !map->mapGraph()->HasNode(cell, node) || !node || node->isOutsidePaper) return false;
  // The buffer is kept between calls to reuse its memory, so it must be emptied before each
  // lookup.
  thread_local std::vector<MapModifier*> s_Modifiers;
  s_Modifiers.clear();
  if (!map->GetMapModifiersAtPosition(cell, s_Modifiers) || s_Modifiers.empty()) return true;
  for (MapModifier* modifier : s_Modifiers) {
    auto* food = modifier ? dynamic_cast<FrogFoodActor*>(modifier->actor()) : nullptr;
    // Only the first food found is grabbed, even when several share the cell.
    if (food && !m_GrabbedFood.Get()) {
      m_GrabbedFood = engine::Ref<FrogFoodActor>(food);
      food->GrabByFrog();
    }
  }
  return false;
}

void FrogActorTongue::LateUpdate() {
  if (m_ExtendDirection == MapNodeDirection::None) return;
  const float step = kSpeed * engine::Time::deltaTime();
  if (m_Extending) {
    // At 18 cells a second, a 0.1 second frame starting from 0 gives 1.8. Cell 1 (0.5) and cell 2
    // (1.5) are looked at in this frame; cell 3 (2.5) waits for a later one.
    const float next = m_Extent + step;
    // The cells the tip passes this frame, each in turn: the k-th is reached at k - 0.5 cells out,
    // where the tip's rounded position moves onto it.
    for (int k = m_ReachedCells + 1; float(k) - 0.5f <= next; ++k) {
      if (!LookAtCell(k)) {
        m_Extending = false;
        // Keeps the tip from passing the centre of the cell that stopped it: with next at 1.8, a
        // stop at cell 1 gives 1, while a stop at cell 2 leaves 1.8.
        m_Extent = std::fmin(next, float(k));
        break;
      }
    }
    if (m_Extending) m_Extent = next;
  } else {
    m_Extent -= step;
    if (m_Extent < 0) {
      m_Extent = 0;
      // Runs OnDisable, which sets the direction to None. The final Redraw still puts the tip on
      // the frog, because the extent is already 0.
      SetEnabled(false);
      FrogActor* frog = m_FrogActor.Get();
      FrogFoodActor* food = m_GrabbedFood.Get();
      // Cleared after the food is copied to a local and before it is destroyed, so the tongue
      // keeps no reference to eaten food.
      m_GrabbedFood = nullptr;
      if (frog && food) {
        // The frog reacts before the food is destroyed. Eat closes the mouth itself, so the mouth
        // is closed with or without a catch.
        frog->Eat();
        food->EatByFrog();
      } else if (frog) {
        frog->CloseMouth();
      }
      Redraw();
      return;
    }
  }
  // Food rides on the tip only on the way back, starting in the frame it is grabbed. Only its
  // visual position moves; its map position is not changed here.
  if (FrogFoodActor* food = m_GrabbedFood.Get(); food && !m_Extending)
    if (MapTransform* t = food->mapTransform())
      t->SetVisualNodePosition(m_FrogVisual +
                               engine::Vector2(MapUtils::NodeDirToVectorInt(m_ExtendDirection)) * m_Extent);
  Redraw();
}

void FrogActorTongue::Redraw() {
  const engine::Vector2 d(MapUtils::NodeDirToVectorInt(m_ExtendDirection));
  const engine::Vector2 tipNode = m_FrogVisual + d * m_Extent;
  if (MapTransform* tip = m_MapTransform.Get()) tip->SetVisualNodePosition(tipNode);
  engine::LineRenderer* line = m_LineRenderer.Get();
  const FrogActor* frog = m_FrogActor.Get();
  if (!line || !frog) return;
  // From the frog's cell centre to the tip's, in the tongue's own space.
  const engine::Vector3 f = frog->transform().position();
  const engine::Vector3 t = transform().position();
  line->useWorldSpace = false;
  line->positions.resize(2);
  // Both points are relative to the tongue's transform: with the frog at (2, 3) and the tongue at
  // (5, 3), the line runs from (-2.5, 0.5) to (0.5, 0.5).
  line->positions[0] = engine::Vector2(f.x - t.x, f.y - t.y) + engine::Vector2(0.5f, 0.5f);
  line->positions[1] = {0.5f, 0.5f};
}

// ---- FrogActor ---------------------------------------------------------------------------------

void FrogActor::DeclareFields(engine::Fields<FrogActor>& f) {
  f.Add("m_FrogTongue", &FrogActor::m_FrogTongue)
      .Add("m_MapNodeDirection", &FrogActor::m_MapNodeDirection)
      .Add("m_Animator", &FrogActor::m_Animator);
}

void FrogActor::UpdateHighlightInfo() {
  if (m_IsPushable) {
    PushableActor::UpdateHighlightInfo();
    return;
  }
  PushableActorUIHandle* handle = highlighter();
  if (!handle) return;
  const InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  const PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  const MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  const MapTransform* m = mapTransform();
  // Before the meal the highlight needs the cursor on the frog's exact node, an uncovered frog, a
  // player able to interact, the frog registered at that node and no transaction under way. Any
  // missing manager switches it off.
  const bool enabled = input && players && map && m && input->cursorNodePosition() == m->mapPosition().nodePosition &&
                       !isCoveredByFold() && players->canInteract() &&
                       map->DoesNodePositionContains(m->mapPosition().nodePosition, gameObject()) && !hasTransaction();
  handle->SetEnabled(enabled);
  if (enabled) {
    const engine::Rect r = GetWorldSelectionRect();
    handle->SetSelectionRect(r, r.center());
  }
}

void FrogActor::LockSelection(bool lock) {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  // m_FrogSelected pairs each lock with one unlock, so repeated select or deselect calls change
  // nothing. The flag changes even when there is no player manager.
  if (lock && !m_FrogSelected) {
    if (players) players->Lock(PlayerLocksFlags::ActorSelection);
    m_FrogSelected = true;
  } else if (!lock && m_FrogSelected) {
    if (players) players->UnlockNextFrame(PlayerLocksFlags::ActorSelection);
    m_FrogSelected = false;
  }
}

void FrogActor::SelectPushableActor() {
  if (m_IsPushable) PushableActor::SelectPushableActor();
  LockSelection(true);
}

void FrogActor::DeselectPushableActor() {
  if (m_IsPushable) PushableActor::DeselectPushableActor();
  LockSelection(false);
}

void FrogActor::OnPlayerInteractDown() {
  if (m_IsPushable) {
    PushableActor::OnPlayerInteractDown();
    return;
  }
  const PushableActorUIHandle* handle = highlighter();
  // The press counts only while the highlight is on, so the conditions in UpdateHighlightInfo also
  // decide whether the tongue can be thrown.
  if (!handle || !handle->highlighted()) return;
  SelectPushableActor();
  ExtendTongue();
}

void FrogActor::OnPlayerInteractUp() {
  if (m_IsPushable) {
    PushableActor::OnPlayerInteractUp();
    return;
  }
  // Releasing the press ends the selection whether or not the tongue is still out.
  DeselectPushableActor();
}

bool FrogActor::UpdateMapModifier() {
  PushableActor::UpdateMapModifier();
  MapModifier* modifier = mapModifier();
  if (!modifier) return false;
  // Set after the base update, so the Override type is what remains whatever type the base chose.
  modifier->SetModifierType(NodeModifierType::Override);
  return true;
}

void FrogActor::OpenMouth() { Fire(m_Animator.Get(), kPressed); }

void FrogActor::ExtendTongue() {
  FrogActorTongue* tongue = m_FrogTongue.Get();
  // A throw during another would reset the extent and forget food already grabbed, so it is
  // ignored until the tongue is back.
  if (!tongue || tongue->isOut()) return;
  OpenMouth();
  Fire(m_Animator.Get(), kPressed);
  ShowBackMimics(true);
  tongue->ExtentToDirection(m_MapNodeDirection);
}

void FrogActor::ShowBackMimics(bool show) {
  // The mimic is told only when the setting really changes, which lets callers ask for the same
  // state repeatedly.
  if (ActorMimic* mimic = mimicReference(); mimic && mimic->createBackMimics() != show)
    mimic->SetCreateBackMimics(show);
}

void FrogActor::CheckForFoldChange(const MapNode& node) {
  PushableActor::CheckForFoldChange(node);
  if (!mimicReference()) return;
  // While the user moves the frog the copies stay on whatever the node is. At rest they need both
  // an uncovered frog and a fold on the node.
  ShowBackMimics(userMoving() || (!isCoveredByFold() && node.hasFold()));
}

void FrogActor::OnStartUserMoved() {
  if (!isCoveredByFold()) ShowBackMimics(true);
  PushableActor::OnStartUserMoved();
}

void FrogActor::OnEndUserMoved() {
  PushableActor::OnEndUserMoved();
  const MapTransform* map = mapTransform();
  // With the move over, the resting rule decides again. If there is no live node under the frog,
  // the copies keep their current state.
  if (const MapNode* node = map ? LiveNodeAt(map->mapPosition().nodePosition) : nullptr)
    ShowBackMimics(!isCoveredByFold() && node->hasFold());
}

void FrogActor::OnTransactionStarted(ActorTransaction& transaction) {
  PushableActor::OnTransactionStarted(transaction);
  // This can only turn the copies on. Turning them off is left to OnEndUserMoved and
  // CheckForFoldChange, so a move to a node without a fold changes nothing here.
  if (const MapNode* node = LiveNodeAt(transaction.moveInfo.targetPosition); node && node->hasFold())
    ShowBackMimics(true);
}

void FrogActor::Eat() {
  engine::Log::Info("Frog '{0}' ate", gameObject()->Name());
  CloseMouth();
  Fire(m_Animator.Get(), kExpand);
  // Nothing in this class sets it back, and it is not among the declared fields.
  m_IsPushable = true;
}
