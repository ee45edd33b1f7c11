/*
 * Lets the player pick up collectables and keeps them picked up across enabling and restoring. A
 * map change checks the actor's cells for the player and calls Collect, which sets the animation
 * trigger and runs the virtual OnCollect. The subclasses enter the item in their records first and
 * then call the base, which marks it collected, plays the sound and starts a save. When an actor
 * is enabled or restored, CheckCollected consults those same records and switches off an object
 * that was already taken.
 */
#include "game/actors/collectable_actor.h"

#include <cmath>
#include <vector>

#include "engine/animation/sprite_animator.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_utils.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_collectables.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "game/levels/level_save.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"

PF_REGISTER_TYPE(CollectableActor, "Project.CollectableActor", GameActor)
PF_DEFINE_TYPE(PersistentCollectableActor, "Project.PersistentCollectableActor", CollectableActor)
PF_REGISTER_TYPE(KeyCollectableActor, "Project.KeyCollectableActor", CollectableActor)

namespace {

// Both state types share this single field. Its name must match the one CaptureState writes and
// ReadCollected reads.
std::vector<StateField> CollectedFields() { return {{"collected", StateField::Kind::Bool, {}}}; }
const bool kOrigamiStateRegistered =
    StateTypes::RegisterRecord(CollectableActor::CollectedState::kTypeName, CollectedFields());
const bool kKeyStateRegistered = StateTypes::RegisterRecord(KeyCollectableActor::kStateTypeName, CollectedFields());

}  // namespace

void CollectableActor::DeclareFields(engine::Fields<CollectableActor>& f) {
  f.Add("m_Animator", &CollectableActor::m_Animator).Add("collectSfx", &CollectableActor::collectSfx);
}

// Null when there is no level manager in play or no level instance, so callers check the result.
LevelCollectables* CollectableActor::Collectables() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelInstance* level = levels ? levels->levelInstance() : nullptr;
  return level ? &level->levelCollectables() : nullptr;
}

// CheckCollected may set m_Collected and deactivate the object, in which case the base's enabling
// is skipped.
void CollectableActor::OnEnable() {
  CheckCollected();
  if (!m_Collected) GameActor::OnEnable();
}

void CollectableActor::OnEarlyMapChanged() {
  GameActor::OnEarlyMapChanged();
  if (m_Collected || isCoveredByFold() || !GlobalManagers::isPlaying()) return;
  const PlayerActor* player = GlobalManagers::playerManager()->playerActor();
  const MapManager* map = GlobalManagers::mapManager();
  const MapTransform* t = mapTransform();
  if (!player || !map || !t) return;
  const engine::RectInt rect = GetCollisionsRect();
  const engine::Vector2Int node = t->mapPosition().nodePosition;
  // Static so that its storage is reused between calls. It is emptied before each cell's query, so
  // one cell's modifiers are not mixed with another's.
  static std::vector<MapModifier*> s_Modifiers;
  for (int y = rect.yMin(); y < rect.yMax(); ++y)
    for (int x = rect.xMin(); x < rect.xMax(); ++x) {
      // The rect is relative to the actor's node and its max edges are exclusive: node (4, 2) with
      // x from 0 to 2 and y from 0 to 1 covers (4, 2) and (5, 2).
      engine::Vector2Int cell = node + engine::Vector2Int{x, y};
      const ActorUtils::CellSight sight = ActorUtils::SeeCell(*this, cell);
      // A cell without a sheet is merely passed over, but one that has a sheet and is not seen
      // ends the whole check without collecting.
      if (sight == ActorUtils::CellSight::NoSheet) continue;
      if (sight != ActorUtils::CellSight::Seen) return;
      s_Modifiers.clear();
      map->GetMapModifiersAtPosition(cell, s_Modifiers);
      // The first modifier belonging to the player is enough; returning at once keeps a wide actor
      // from being collected once per cell.
      for (const MapModifier* m : s_Modifiers)
        if (m && m->actor() == player) {
          s_Modifiers.clear();
          Collect();
          return;
        }
    }
  s_Modifiers.clear();
}

void CollectableActor::Collect() {
  if (engine::SpriteAnimator* a = m_Animator.Get()) a->SetTrigger("Collect");
  OnCollect();
}

void CollectableActor::OnCollect() {
  // Set before anything else, so a map change that follows stops at the guard in
  // OnEarlyMapChanged.
  m_Collected = true;
  PlayerInteract();
  // Not posted while a level is restored, nor for an empty name.
  ActorUtils::PostSound(collectSfx, this);
  // While a level is being prepared, the collected state is set but neither a notice nor a save
  // follows.
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (levels && levels->isPreparingLevelScene()) return;
  if (CollectableNotice* notice = CollectableNotice::Bound()) notice->NotifyCollectable(guidString());
  // Started, not awaited: the save waits for the level to settle by itself.
  if (LevelSave* save = LevelSave::Bound()) save->SaveSlotAsync();
}

// Writes a record for uncollected actors as well. The type name is virtual, so ReadCollected can
// tell one kind's record from another's.
bool CollectableActor::CaptureState(SaveRecords::ActorState& state) const {
  state = {};
  state.type = stateTypeName();
  state.Set("collected", m_Collected);
  return true;
}

// A record of the wrong type, or one without the field, logs a warning and counts as not
// collected.
bool CollectableActor::ReadCollected(const SaveRecords::ActorState& state) const {
  bool collected = false;
  if (state.type != stateTypeName() || !state.Get("collected", collected)) {
    engine::Log::Warning("Actor state of '{0}' is not a collectable's record, ignoring...", gameObject()->Name());
    return false;
  }
  return collected;
}

// ---- PersistentCollectableActor ----------------------------------------------------------------

void PersistentCollectableActor::Record() const {
  // Two records are kept: the level's list feeds the count in the log, and the level manager's is
  // the one CheckCollected asks.
  if (LevelCollectables* records = Collectables()) records->AddLevelCollectable(guidString());
  if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>())
    levels->AddPersistentCollectable(guidString());
}

// Can only turn the collected flag on; an item missing from the list keeps the flag it had.
void PersistentCollectableActor::CheckCollected() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  if (levels && levels->ContainsPersistentCollectable(guidString())) {
    SetCollected(true);
    gameObject()->SetActive(false);
  }
}

// Recording comes first so that the logged count, the report and the save started by the base
// include this item.
void PersistentCollectableActor::OnCollect() {
  Record();
  const LevelCollectables* records = Collectables();
  engine::Log::Info("Origami '{0}' collected: {1} in the level", gameObject()->Name(),
                    records ? records->collectables().size() : 0);
  ReportFound();
  CollectableActor::OnCollect();
}

void PersistentCollectableActor::ReportFound() const {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  const CollectableNotice* notice = CollectableNotice::Bound();
  LevelAnalytics* analytics = LevelAnalytics::Bound();
  // Restoring a level must not report old finds again, and the report needs both the counts and
  // somewhere to send them.
  if (!levels || levels->isPreparingLevelScene() || !notice || !analytics) return;
  const LevelReference* current = levels->currentLevel();
  const LevelEnum level = current ? current->level() : LevelEnum::Other;
  // Counted after the record above, so this origami is among the found.
  const CollectableNotice::OrigamiCounts counts = notice->CountOrigami(guidString(), level);
  const PlayerManager* players = GlobalManagers::playerManager();
  const int playTime = players ? int(players->timeOnGameplayLevel()) : 0;
  const std::string guid = GUID().ToString();
  // 3 of 12 gives 0.25. A total of zero gives 0, so an empty level does not count as complete.
  const float levelProgress = counts.levelTotal > 0 ? float(counts.levelCollected) / float(counts.levelTotal) : 0;
  const float globalProgress = counts.total > 0 ? float(counts.collected) / float(counts.total) : 0;
  analytics->PushOrigamiCollectedEvent(level, guid, levelProgress, globalProgress, playTime);
  // Exact comparison holds here, since dividing a count by itself gives exactly 1.
  if (levelProgress == 1) {
    analytics->PushAllLevelOrigamiCollectedEvent(level, guid, globalProgress, playTime);
    analytics->UnlockOrigamiAchievement(level);
  }
  if (globalProgress == 1) {
    analytics->PushAllOrigamiCollectedEvent(level, guid, playTime);
    analytics->GrantAchievement("Collect_All");
  }
}

// Restores without OnCollect, so there is no sound, report or save. The item is recorded before
// CheckCollected, which then finds it and deactivates the object. An item the level manager
// already lists ends up collected even if its state says otherwise.
void PersistentCollectableActor::RestoreState(const SaveRecords::ActorState& state) {
  const bool collected = ReadCollected(state);
  SetCollected(collected);
  if (collected) Record();
  CheckCollected();
}

// ---- KeyCollectableActor -----------------------------------------------------------------------

void KeyCollectableActor::DeclareFields(engine::Fields<KeyCollectableActor>& f) {
  f.Add("visuals", &KeyCollectableActor::visuals);
}

void KeyCollectableActor::CheckCollected() {
  const LevelCollectables* keys = Collectables();
  if (keys && keys->HasKey(guidString())) {
    SetCollected(true);
    gameObject()->SetActive(false);
  }
}

void KeyCollectableActor::OnCollect() {
  // The key must be in the list before the map is marked dirty, since the doors look there.
  if (LevelCollectables* keys = Collectables()) keys->AddKey(guidString());
  engine::Log::Info("Key '{0}' collected", gameObject()->Name());
  // Key doors look at the level's keys when the map is rebuilt: a rebuild now lets the character's
  // path into its door at once, not after some later change of the map.
  if (MapManager* map = GlobalManagers::WhilePlaying<MapManager>()) map->SetMapDirty(GetWorldCollisionsRect(), false);
  const MapTransform* t = mapTransform();
  const float a = t ? MapUtils::GetWorldRotation(*t) : 0.0f;
  // The actor's own up direction, turned into world space: angle 0 gives (0, 1) and a quarter turn
  // gives (-1, 0).
  m_LiftUp = {-std::sin(a), std::cos(a)};
  m_LiftTime = 0;
  m_Lifting = true;
  CollectableActor::OnCollect();
}

// Moves only the picture, so the actor's place on the map stays the same. The object must stay
// active after OnCollect for this to run.
void KeyCollectableActor::Update() {
  GameActor::Update();
  engine::GameObject* picture = visuals.Get();
  if (!m_Lifting || !picture) return;
  // The curve is a speed: the lift is the same at any frame rate.
  const float dt = engine::Time::deltaTime();
  m_LiftTime += dt;
  // A curve value of 2 over a 0.05 s frame moves the picture by 0.1. Time advances first, so the
  // curve is read at the end of the frame's interval.
  const engine::Vector2 step = m_LiftUp * (translationOverTime.Evaluate(m_LiftTime) * dt);
  engine::Vector3 p = picture->transform().position();
  picture->transform().SetPosition({p.x + step.x, p.y + step.y, p.z});
}

// Puts the key back into the level's list, where doors can find it, before CheckCollected looks
// there and hides the object.
void KeyCollectableActor::RestoreState(const SaveRecords::ActorState& state) {
  const bool collected = ReadCollected(state);
  SetCollected(collected);
  if (LevelCollectables* keys = Collectables(); collected && keys) keys->AddKey(guidString());
  CheckCollected();
}
