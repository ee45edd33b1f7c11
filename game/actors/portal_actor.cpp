/*
 * Pairs up door portals, carries the player and pushables between them, and moves other actors
 * among fixed nodes on a timer. An early map change makes each active portal search for a partner;
 * a portal stores only its own half of the link, so the partner's half comes from the partner's
 * own search. The late map change then tests whether the player should travel and shuts a door
 * that was left open, while pushables are polled every frame. The m_UsedDontRepeat flags of both
 * portals together keep a pass from bouncing straight back. TeleportingActor shares no state with
 * portals except the random generator's file: its timer leads to TryTeleport(), which checks the
 * conditions before Teleport() moves the actor.
 */
#include "game/actors/portal_actor.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/physics_2d_raycaster.h"
#include "game/actors/actor_manager.h"
#include "game/actors/actor_utils.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/actors/pushable_actor.h"
#include "game/core/list_pool.h"
#include "game/core/math_utils.h"
#include "game/input/input_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

PF_REGISTER_TYPE(PortalActor, "Project.PortalActor", GameActor)
PF_REGISTER_TYPE(PortalActorSkin, "Project.PortalActorSkin", engine::Asset)
PF_REGISTER_TYPE(TeleportingActor, "Project.TeleportingActor", engine::Component)

using engine::Vector2;
using engine::Vector2Int;

namespace {

// Null when there is no player manager to ask or it has no player yet, so callers test the result.
PlayerActor* Player() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  return players ? players->playerActor() : nullptr;
}

// A unit vector, so the dot product of two of them is the cosine of the angle between them. The
// 0.99 limit used below accepts about 8 degrees either way, and a full turn compares equal to 0
// without any wrapping of angles.
Vector2 Direction(float radians) { return {std::cos(radians), std::sin(radians)}; }

// Seeded once, on first use, and shared by the index draws and the random mirroring.
std::mt19937& Generator() {
  static std::mt19937 s_Generator(std::random_device{}());
  return s_Generator;
}

}  // namespace

// ---- Portal ------------------------------------------------------------------------------------

void PortalActor::DeclareFields(engine::Fields<PortalActor>& f) {
  f.Add("m_DoorAnimator", &PortalActor::m_DoorAnimator)
      .Add("m_PortalSymbol", &PortalActor::m_PortalSymbol)
      .Add("m_targetGUID", &PortalActor::m_targetGUID)
      .Add("m_OpenSfx", &PortalActor::m_OpenSfx)
      .Add("m_CloseSfx", &PortalActor::m_CloseSfx)
      .Add("m_UseGUID", &PortalActor::m_UseGUID)
      .Add("m_UseIdentifier", &PortalActor::m_UseIdentifier)
      .Add("onLinked", &PortalActor::onLinked)
      .Add("onUnlinked", &PortalActor::onUnlinked);
}

void PortalActor::SetTargetGUID(const std::string& guid) {
  m_targetGUID = guid;
  // targetGuid() passes this value along with the text to UniqueGUIDS::GetGUID, so it is emptied
  // whenever the text changes; otherwise the old partner's GUID could linger.
  m_TargetGuid = {};
  m_UseGUID = true;
}

Guid PortalActor::targetGuid() const { return UniqueGUIDS::GetGUID(m_targetGUID, m_TargetGuid); }

// Without a map transform the result is node (0, 0), which looks like any other node, so it can't
// be used to detect failure.
Vector2Int PortalActor::PaperNode() const {
  const MapTransform* t = mapTransform();
  return t ? MapUtils::GetPaperGameplayNodePosition(t->mapPosition()) : Vector2Int();
}

// Leaves radians untouched when it returns false. On the front side the raw rounded rotation is
// the answer; on the back side the lookup also reports which fold moves the node, and if fold
// stays -1 the rotation is not mirrored.
bool PortalActor::SeenRotation(float& radians) const {
  const MapTransform* t = mapTransform();
  const PaperSheet* sheet = activePaperSheet();
  if (!t || !sheet) return false;
  radians = t->rotationRounded();
  if (t->mapPosition().worldSide == WorldSide::Back) {
    int fold = -1;
    MapUtils::GetPaperGameplayNodePosition(t->mapPosition(), fold);
    if (fold >= 0 && sheet->collisions()) radians = sheet->collisions()->RotateByGameplayFold(radians, fold);
  }
  return true;
}

bool PortalActor::IsDoorInUpwardRotation() const {
  float r = 0;
  return SeenRotation(r) && Vector2::Dot({1, 0}, Direction(r)) > 0.99f;
}

bool PortalActor::IsPlayerInSameOrientation() const {
  float r = 0;
  const PlayerActor* player = Player();
  const MapTransform* pm = player ? player->mapTransform() : nullptr;
  return pm && SeenRotation(r) && Vector2::Dot(Direction(pm->rotationRounded()), Direction(r)) > 0.99f;
}

bool PortalActor::CanCloseDoor() const {
  if (isLinked()) return false;
  const MapTransform* t = mapTransform();
  if (!t) return true;
  int fold = -1;
  const Vector2Int p = MapUtils::GetPaperGameplayNodePosition(t->mapPosition(), fold);
  // A back-side portal that no fold turns up: nothing shows it.
  if (t->mapPosition().worldSide == WorldSide::Back && fold == -1) return true;
  const PlayerActor* player = Player();
  const MapTransform* pm = player ? player->mapTransform() : nullptr;
  // Both positions are converted to gameplay nodes before they are compared, so the test is about
  // the same place on the folded paper and not about equal raw map positions.
  return !pm || MapUtils::GetPaperGameplayNodePosition(pm->mapPosition()) != p;
}

void PortalActor::PostDoorSound(const std::string& name) const {
  if (IsPlayerInSection()) ActorUtils::PostSound(name, this);
}

// Ends either in Link() or in Unlink(), so a partner that no longer qualifies is dropped by the
// same search that looks for a new one. Both calls return early when nothing changes, so repeating
// the search on every map change doesn't replay sounds or events.
void PortalActor::LinkWithVisiblePortals() {
  if (!IsNodeFullyVisible()) {
    Unlink();
    return;
  }
  ActorManager* actors = GlobalManagers::actorManager();
  if (!actors) return;
  m_OthersInPaper = actors->GetActorsInPaper<PortalActor>(activePaperSheet(), this);
  m_OthersInLevel = actors->GetActorsOfType<PortalActor>();
  const bool upright = IsDoorInUpwardRotation();
  if (!m_UseGUID) {
    // Symbol mode takes the first match in list order, so with three equal symbols on one sheet
    // the order decides who is paired.
    for (PortalActor* other : m_OthersInPaper)
      if (other->m_PortalSymbol == m_PortalSymbol && other->IsNodeFullyVisible() && upright &&
          other->IsDoorInUpwardRotation()) {
        Link(other);
        return;
      }
    Unlink();
    return;
  }
  const Guid target = targetGuid();
  if (!target.empty())
    for (PortalActor* other : m_OthersInLevel) {
      // This list covers the whole level and is requested without naming this portal, hence the
      // test against itself.
      if (other == this || other->GUID() != target || !other->m_UseGUID || !other->IsNodeFullyVisible() || !upright ||
          !other->IsDoorInUpwardRotation())
        continue;
      // Naming must be mutual: if A names B but B names C, A logs the warning, goes on through the
      // list and finally unlinks.
      if (other->targetGuid() == GUID()) {
        Link(other);
        return;
      }
      engine::Log::Warning("{0} is not target GUID of target portal {1}, unable to link!", GUID().ToString(),
                           target.ToString());
    }
  Unlink();
}

void PortalActor::Link(PortalActor* other) {
  if (!other || m_LinkedPortal.Get() == other) return;
  // Unlink() raises the event on the partner of the portal it is called on, so if the old partner
  // points back here, this portal's onUnlinked fires before the new link is announced.
  if (PortalActor* old = m_LinkedPortal.Get()) old->Unlink();
  m_LinkedPortal = engine::Ref<PortalActor>(other);
  // The event goes to the other portal. This portal's own onLinked is raised when the other one
  // links back in its own search.
  other->onLinked.Raise();
  SetDoorOpenClosed(true);
  PostDoorSound(m_OpenSfx);
  // UpdateMapModifier() picks the node's modifier type from the link state, so a changed link has
  // to mark the footprint dirty; Unlink() does the same.
  SetFootprintDirty();
}

void PortalActor::Unlink() {
  PortalActor* partner = m_LinkedPortal.Get();
  if (!partner) return;
  partner->onUnlinked.Raise();
  // Cleared before CanCloseDoor() is asked, because that refuses as long as isLinked() is true. If
  // the player is in the doorway the door stays open and OnLateMapChanged() shuts it later.
  m_LinkedPortal = {};
  if (CanCloseDoor()) {
    SetDoorOpenClosed(false);
    PostDoorSound(m_CloseSfx);
  }
  SetFootprintDirty();
}

void PortalActor::SetDoorOpenClosed(bool open) {
  // Recorded before the animator is checked, so isDoorOpen() is right even for a portal that has
  // no animator or controller.
  m_DoorOpen = open;
  engine::SpriteAnimator* a = m_DoorAnimator.Get();
  if (!a || !a->hasController()) return;
  // Only the sign of the parameter carries the direction; its size is kept. A value of -1.5
  // becomes 1.5 on opening and -1.5 again on closing, however often the door is switched.
  const float d = std::abs(a->GetFloat("direction"));
  a->SetFloat("direction", open ? d : -d);
  // The door turns back from where it is.
  if (a->currentStateIndex() >= 0) a->Play(a->currentStateHash(), std::clamp(float(a->normalizedTime()), 0.0f, 1.0f));
  a->SetBool("Open", open);
}

void PortalActor::CheckForTeleportPlayer() {
  PlayerActor* player = Player();
  PlayerManager* players = GlobalManagers::playerManager();
  const MapManager* map = GlobalManagers::mapManager();
  PortalActor* partner = m_LinkedPortal.Get();
  if (!player || !map || !partner) return;
  if ((players->locks() & PlayerLocksFlags::DraggingFold) != PlayerLocksFlags::None) return;
  const Vector2Int p = PaperNode();
  // The node must be both where the player is heading and where the player is, so walking across a
  // portal toward another node doesn't trigger it.
  if (player->targetMovePosition() == p && map->DoesNodePositionContains(p, player->gameObject())) {
    const MapTransactions* moves = map->mapTransactions();
    const ActorTransaction* t = moves ? moves->FindActorTransactionByActor(player, true) : nullptr;
    // A move that is already finishing doesn't hold up the teleport; one still under way does.
    // Either portal's flag is enough to refuse.
    if ((t && !t->isFinishing()) || m_UsedDontRepeat || partner->m_UsedDontRepeat) return;
    // Both flags are set before the player leaves. Going from A to B, the player arrives on B,
    // whose flag stops B from sending the player back; A's flag holds while B's node contains the
    // player and clears at a check after that.
    m_UsedDontRepeat = true;
    partner->m_UsedDontRepeat = true;
    player->TeleportUsingPortalActor(this);
  } else if (!map->DoesNodePositionContains(partner->PaperNode(), player->gameObject())) {
    m_UsedDontRepeat = false;
  }
}

void PortalActor::PlayerInteract() {
  GameActor::PlayerInteract();
  m_UsedDontRepeat = false;
  if (PortalActor* partner = m_LinkedPortal.Get(); partner && IsNodeVisible()) {
    // The partner's flag has to go too, since the check refuses if either is set. Calling the
    // check directly lets a player already in the doorway travel without waiting for a map change.
    partner->m_UsedDontRepeat = false;
    CheckForTeleportPlayer();
  }
}

// A cursor hit anywhere on the portal's selection shape resolves to the portal's node.
// nodePosition is written only when the result is true.
bool PortalActor::OverrideTargetNodePosition(Vector2Int& nodePosition) {
  if (isCoveredByFold() || !IsNodeVisible()) return false;
  const InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  if (!input || !OverlapsSelectionMapPosition(input->cursorNodePositionNotSnapped() + MathUtils::halfDirOne))
    return false;
  nodePosition = PaperNode();
  return true;
}

void PortalActor::Awake() {
  GameActor::Awake();
  // Goes through the normal setter so that the flag and the animator agree before the first link;
  // no sound is posted.
  SetDoorOpenClosed(false);
}

void PortalActor::OnEnable() {
  GameActor::OnEnable();
  SetFootprintDirty();
}

void PortalActor::Update() {
  GameActor::Update();
  // A pushed boulder's move ends without a map change: it is looked for each frame while linked.
  if (isLinked() && isActiveBySection()) CheckForTeleportPushable();
}

void PortalActor::OnDestroy() {
  m_LateMapSubscriptions.Clear();
  GameActor::OnDestroy();
}

void PortalActor::OnActivateBySection() {
  GameActor::OnActivateBySection();
  // Emptied first so that a repeated activation can't leave two handlers on the same event.
  m_LateMapSubscriptions.Clear();
  m_LateMapSubscriptions.Add(GlobalManagers::mapManager(), &MapManager::onLateMapChanged,
                             [this] { OnLateMapChanged(); });
}

void PortalActor::OnDeactivateBySection() {
  GameActor::OnDeactivateBySection();
  m_LateMapSubscriptions.Clear();
}

void PortalActor::OnEarlyMapChanged() {
  GameActor::OnEarlyMapChanged();
  LinkWithVisiblePortals();
}

void PortalActor::CheckForTeleportPushable() {
  PortalActor* partner = m_LinkedPortal.Get();
  MapManager* map = GlobalManagers::mapManager();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  float rOut = 0;
  if (!partner || !moves || !partner->SeenRotation(rOut)) return;
  ListPool<MapModifier*>::List modifiers = ListPool<MapModifier*>::Get();
  map->GetMapModifiersAtPosition(PaperNode(), *modifiers);
  PushableActor* pushable = nullptr;
  for (MapModifier* modifier : *modifiers) {
    MapActor* owner = modifier ? modifier->actor() : nullptr;
    if (owner && owner->IsA(PushableActor::StaticType())) pushable = static_cast<PushableActor*>(owner);
  }
  // The list is pooled and must go back before the early returns below. If several pushables share
  // the node, the last one found is used.
  ListPool<MapModifier*>::Release(modifiers);
  if (!pushable || moves->FindActorTransactionByActor(pushable, false)) return;
  // It comes out of the partner's door onto the cell in front of it; while that is taken it waits.
  const Vector2Int x = partner->PaperNode();
  // Rounding removes the tiny errors of the rotation so the offset is a whole cell. With the
  // partner on (4, 7) and rotation 0, out is (0, -1) and the target is (4, 6).
  const Vector2 out = MathUtils::Rotate({0, -1}, rOut);
  const Vector2Int target = x + Vector2Int(int32_t(std::lround(out.x)), int32_t(std::lround(out.y)));
  // Returning here changes nothing, so the next frame's Update() simply tries again.
  if (!map->CanMoveFromTo(x, target, pushable->walkMask(), pushable->gameObject())) return;
  MoveInfo info = pushable->GetMoveInfo(target);
  info.moveType = MoveType::Teleport;
  const ActorManager* actors = GlobalManagers::actorManager();
  info.duration = actors ? actors->defaultMovementDuration() : ActorManager::kDefaultMovementDuration;
  // Half a cell from the partner's node on the side away from the exit: for node (4, 7) at
  // rotation 0 the visible move starts at (4, 7.5) and ends at (4, 6).
  info.visualStartPosition = Vector2(x) + MathUtils::Rotate({0, 1}, rOut) * 0.5f;
  info.targetRotation = info.startRotation;
  // The sound is heard only if the move was accepted. It is the partner's sound, but this portal
  // decides whether the player is in the section to hear it.
  if (moves->IssueActorChange(pushable, info)) {
    PostDoorSound(partner->m_OpenSfx);
  }
}

void PortalActor::OnLateMapChanged() {
  if (isLinked()) CheckForTeleportPlayer();
  // A door that stayed open on the player closes once the player has left.
  if (CanCloseDoor() && m_DoorOpen) {
    SetDoorOpenClosed(false);
    PostDoorSound(m_CloseSfx);
  }
}

bool PortalActor::UpdateMapModifier() {
  if (!GameActor::UpdateMapModifier()) return false;
  if (MapModifier* m = mapModifier()) {
    m->SetWalkFlags(NodeWalkFlags::None);
    // Only a player facing the way the linked portal does may step in; otherwise nobody can.
    m->SetModifierType(isLinked() && IsPlayerInSameOrientation() ? NodeModifierType::Ignore
                                                                 : NodeModifierType::Override);
  }
  return true;
}

// ---- Skin --------------------------------------------------------------------------------------

void PortalActorSkin::DeclareFields(engine::Fields<PortalActorSkin>& f) {
  f.Add("m_PortalIdentifierSkins", &PortalActorSkin::m_PortalIdentifierSkins)
      .Add("m_PortalIdentifierGlows", &PortalActorSkin::m_PortalIdentifierGlows);
}

int PortalActorSkin::SymbolIndex(int symbol, size_t count) {
  // Handled first because clamping to an upper bound of -1 would be invalid. On five entries,
  // symbol 7 reads index 4 and symbol -2 reads index 0.
  if (count == 0) return -1;
  return std::clamp(symbol, 0, int(count) - 1);
}

std::string PortalActorSkin::GetPortalIdentifierSkin(int symbol) const {
  const int i = SymbolIndex(symbol, m_PortalIdentifierSkins.size());
  return i < 0 ? std::string() : m_PortalIdentifierSkins[size_t(i)];
}

std::string PortalActorSkin::GetPortalIdentifierGlow(int symbol) const {
  const int i = SymbolIndex(symbol, m_PortalIdentifierGlows.size());
  return i < 0 ? std::string() : m_PortalIdentifierGlows[size_t(i)];
}

// ---- Teleporting actor -------------------------------------------------------------------------

void TeleportingActor::DeclareFields(engine::Fields<TeleportingActor>& f) {
  f.Add("m_TeleportWhenOffscreen", &TeleportingActor::m_TeleportWhenOffscreen)
      .Add("m_NotToSamePos", &TeleportingActor::m_NotToSamePos)
      .Add("m_TeleportAtStart", &TeleportingActor::m_TeleportAtStart)
      .Add("m_FlipOnTeleport", &TeleportingActor::m_FlipOnTeleport)
      .Add("m_TeleportFrequency", &TeleportingActor::m_TeleportFrequency)
      .Add("m_ScreenBufferPercent", &TeleportingActor::m_ScreenBufferPercent)
      .Add("m_Locations", &TeleportingActor::m_Locations)
      .Method("ForceTeleport", &TeleportingActor::ForceTeleport);
}

int TeleportingActor::RandomIndex(size_t count) {
  // The distribution includes both ends, so the upper bound is count - 1, and an empty list would
  // give it an invalid range.
  if (count == 0) return -1;
  return std::uniform_int_distribution<int>(0, int(count) - 1)(Generator());
}

void TeleportingActor::Start() {
  // Looked up once. If the object has no GameActor the reference stays empty and every later
  // teleport attempt does nothing.
  m_Actor = engine::Ref<GameActor>(gameObject()->GetComponent<GameActor>());
  if (!m_TeleportAtStart) Teleport(RandomIndex(m_Locations.size()));
}

void TeleportingActor::Update() {
  m_Timer -= engine::Time::deltaTime();
  if (m_Timer >= 0) return;
  // The field is the number of seconds between attempts, not a rate. The timer is set, not added
  // to, so an overshoot is dropped: with a value of 1, a timer at -0.02 goes to 1. A refused
  // attempt also waits the full interval.
  m_Timer = m_TeleportFrequency;
  TryTeleport();
}

void TeleportingActor::Teleport(int index) {
  GameActor* actor = m_Actor.Get();
  MapTransform* m = actor ? actor->mapTransform() : nullptr;
  if (index < 0 || size_t(index) >= m_Locations.size() || !m) return;
  actor->TeleportToPosition(m_Locations[size_t(index)], m->rotationRounded());
  m_current = index;
  // Draws the mirrored state afresh with even odds instead of toggling it, so the actor may well
  // keep its look.
  if (m_FlipOnTeleport) m->SetFlipX(std::uniform_real_distribution<float>(0, 1)(Generator()) > 0.5f);
}

void TeleportingActor::TeleportActor(int index) {
  GameActor* actor = m_Actor.Get();
  MapTransform* m = actor ? actor->mapTransform() : nullptr;
  if (index < 0 || size_t(index) >= m_Locations.size() || !m) return;
  actor->TeleportToPosition(m_Locations[size_t(index)], m->rotationRounded());
}

// Goes past the screen and same-place tests that TryTeleport() makes.
void TeleportingActor::ForceTeleport() {
  Teleport(RandomIndex(m_Locations.size()));
  m_Timer = m_TeleportFrequency;
}

bool TeleportingActor::IsOffscreen(Vector2 node) const {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  const engine::Camera* camera = players ? players->camera() : nullptr;
  if (!camera) return true;
  const Vector2 s = engine::CameraWorldToScreen(*camera, node);
  const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
  // The margin widens the area that counts as on screen. At 5 percent of 1920 by 1080 it is 96 and
  // 54 pixels, so x from -96 to 2016 and y from -54 to 1134 are still on screen.
  const float bw = m_ScreenBufferPercent * w / 100, bh = m_ScreenBufferPercent * h / 100;
  return s.x < -bw || s.y < -bh || s.x > w + bw || s.y > h + bh;
}

void TeleportingActor::TryTeleport() {
  GameActor* actor = m_Actor.Get();
  if (!actor || !actor->mapTransform()) return;
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  // IsOffscreen() answers true when there is no camera, so the camera is tested separately here;
  // without one, nothing can be called unseen and the attempt is refused.
  if (m_TeleportWhenOffscreen &&
      (!IsOffscreen(Vector2(actor->GetWorldRectVisualPosition())) || !players || !players->camera()))
    return;
  const int index = RandomIndex(m_Locations.size());
  if (index < 0) return;
  if (m_TeleportWhenOffscreen && !IsOffscreen(Vector2(m_Locations[size_t(index)]))) return;
  // No second draw is made: with four locations about one attempt in four is refused, and with a
  // single location and m_current at 0 every attempt is.
  if (m_NotToSamePos && index == m_current) return;
  Teleport(index);
}
