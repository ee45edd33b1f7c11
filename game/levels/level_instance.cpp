/*
 * Tracks the checkpoint the player is in and moves the level's state to and from its save record.
 * Awake registers the instance with the level manager and listens to the save and the paper; play
 * then builds up figures that ChangeCheckpoint reports and clears. A capture gathers the state
 * from the paper, actors, player, collectables, dialogue storage and saveable objects, and a
 * restore hands it back to them. ChangeCheckpoint and the capture are linked by a flag: the next
 * CaptureSaveState after a saving change also stores its state as a checkpoint snapshot.
 */
#include "game/levels/level_instance.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "game/core/saveable_object.h"
#include "game/host/game_manager.h"
#include "game/levels/level_actors.h"
#include "game/levels/level_analytics.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_map.h"
#include "game/levels/level_paper.h"
#include "game/levels/level_player.h"
#include "game/levels/level_save.h"
#include "game/levels/level_section_group.h"
#include "game/levels/level_section_reference.h"

PF_REGISTER_TYPE(LevelInstance, "Project.LevelInstance", engine::Component)

namespace {

std::string CurrentLevelName() {
  LevelManager* levels = GlobalManagers::levelManager();
  LevelReference* level = levels ? levels->currentLevel() : nullptr;
  return level ? level->Name() : std::string();
}

}  // namespace

void LevelInstance::CheckpointDescrption::DeclareFields(engine::Fields<CheckpointDescrption>& f) {
  f.Add("name", &CheckpointDescrption::name)
      .Add("type", &CheckpointDescrption::type)
      .Add("levelSection", &CheckpointDescrption::levelSection)
      .Add("levelSectionGroup", &CheckpointDescrption::levelSectionGroup);
}

// A null section never matches a Level checkpoint, even one whose own section is unset. A group is
// asked about the section as it is, null included. Actor and Other checkpoints match no section.
bool LevelInstance::CheckpointDescrption::Contains(const LevelSectionReference* section) const {
  switch (type) {
    case CheckpointType::Level: return section && levelSection.Get() == section;
    case CheckpointType::LevelGroup: {
      LevelSectionGroup* group = levelSectionGroup.Get();
      return group && group->Contains(section);
    }
    default: return false;
  }
}

void LevelInstance::DeclareFields(engine::Fields<LevelInstance>& f) {
  f.Add("m_Checkpoints", &LevelInstance::m_Checkpoints);
}

// --- life -------------------------------------------------------------------------------------------

void LevelInstance::Awake() {
  m_CurrentCheckpoint.clear();
  if (!GlobalManagers::isPlaying()) return;
  // A snapshot request still pending when the save raises this event is dropped, so that a later
  // capture does not act on it.
  if (LevelSave* save = LevelSave::Bound())
    m_Subscriptions.Add(save->endSavingEvent(), [this] { m_IsCapturingCheckpoint = false; });
  // The fold figure counts drags begun, whatever becomes of them.
  if (LevelPaper* paper = LevelPaper::Bound())
    m_Subscriptions.Add(paper->beginDragEvent(), [this](PaperSheet*, PaperHandle*) { ++m_FoldPerCheckpoint; });
  if (LevelManager* levels = GlobalManagers::levelManager()) levels->SetCurrentLevelInstance(this);
}

void LevelInstance::OnDestroy() {
  // Done before the check for play, because the handlers capture this and must go in either case.
  m_Subscriptions.Clear();
  if (!GlobalManagers::isPlaying()) return;
  // Another instance may have registered itself since; only the one still current may clear the
  // manager's pointer.
  if (LevelManager* levels = GlobalManagers::levelManager(); levels && levels->levelInstance() == this)
    levels->SetCurrentLevelInstance(nullptr);
}

// Moves the registered views from the old runner to the new one and gives the new one the game's
// text language. A null runner just detaches the views.
void LevelInstance::SetDialogueRunner(engine::DialogueRunner* runner) {
  if (engine::DialogueRunner* old = m_DialogueRunner.Get(); old && old != runner)
    for (engine::DialogueViewBase* view : m_DialogueViews) old->RemoveDialogueView(view);
  m_DialogueRunner = runner;
  if (runner)
    for (engine::DialogueViewBase* view : m_DialogueViews) runner->AddDialogueView(view);
  GameManager* game = GlobalManagers::WhilePlaying<GameManager>();
  if (runner && game)
    if (engine::LineProvider* lines = runner->lineProvider.Get()) lines->textLanguageCode = game->textLanguage();
  // The manager took its copy of the runner when this instance registered, so a runner set later
  // has to be passed on, null included.
  if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>(); levels && levels->levelInstance() == this)
    levels->SetLevelDialogueRunner(runner);
}

// A view added before there is a runner waits in the list until SetDialogueRunner hands it over.
// Null and repeated views are ignored.
void LevelInstance::AddDialogueView(engine::DialogueViewBase* view) {
  if (!view || std::find(m_DialogueViews.begin(), m_DialogueViews.end(), view) != m_DialogueViews.end()) return;
  m_DialogueViews.push_back(view);
  if (engine::DialogueRunner* runner = m_DialogueRunner.Get()) runner->AddDialogueView(view);
}

void LevelInstance::RemoveDialogueView(engine::DialogueViewBase* view) {
  m_DialogueViews.erase(std::remove(m_DialogueViews.begin(), m_DialogueViews.end(), view), m_DialogueViews.end());
  if (engine::DialogueRunner* runner = m_DialogueRunner.Get()) runner->RemoveDialogueView(view);
}

void LevelInstance::Update() {
  // A paused frame (time scale 0) has no length: it would add an infinite frame rate.
  const float dt = engine::Time::deltaTime();
  if (!(dt > 0)) return;
  m_TimeInCheckpoint += dt;
  // Holds a sum of rates, not yet an average. Frames of 0.25 s and 0.125 s add 4 and 8, and
  // averageCheckpointFrameRate returns 12 / 2 = 6.
  m_AverageCheckpointFrameRate += 1.0f / dt;
  ++m_CheckpointFrameCount;
}

// --- checkpoints ------------------------------------------------------------------------------------

bool LevelInstance::DeclaresCheckpoint(const std::string& name) const { return GetCheckpointIndex(name) >= 0; }

std::vector<std::string> LevelInstance::CheckpointNames() const {
  std::vector<std::string> names;
  names.reserve(m_Checkpoints.size());
  for (const auto& c : m_Checkpoints) names.push_back(c.name);
  return names;
}

int LevelInstance::averageCheckpointFrameRate() const {
  return m_CheckpointFrameCount > 0 ? int(m_AverageCheckpointFrameRate / float(m_CheckpointFrameCount)) : 0;
}

// The sum of rates and the frame count have to restart together, or the average would divide one
// checkpoint's sum by another's frames.
void LevelInstance::ResetFigures() {
  m_AverageCheckpointFrameRate = 0;
  m_CheckpointFrameCount = 0;
  m_ReversePerCheckpoint = 0;
  m_FoldPerCheckpoint = 0;
  m_HintsPerCheckpoint = 0;
  m_TimeInCheckpoint = 0;
}

void LevelInstance::ChangeCheckpoint(const std::string& requested, bool save) {
  if (requested == m_CurrentCheckpoint) return;
  const std::string name = DeclaresCheckpoint(requested) ? requested : std::string();
  // An undeclared name while no checkpoint is current changes nothing: no analytics for it.
  if (name == m_CurrentCheckpoint) return;

  if (LevelAnalytics* analytics = LevelAnalytics::Bound()) {
    const LevelEnum level = LevelAnalytics::CurrentLevel();
    // With no checkpoint to leave there is no section to report as completed: the level counts as
    // loaded, and the checkpoint as reached only when saving. Restores pass save as false, so
    // resuming a level this way is not reported as reaching its checkpoint.
    if (m_CurrentCheckpoint.empty()) {
      analytics->PushLoadLevelEvent(level, name, save);
      if (save) analytics->PushReachedCheckpointEvent(level, name, LevelAnalytics::PlayTime());
    } else {
      // Reads the figures of the checkpoint being left, so it has to come before ResetFigures.
      analytics->PushSectionCompletedEvent(level, m_CurrentCheckpoint, m_FoldPerCheckpoint, m_ReversePerCheckpoint,
                                           m_HintsPerCheckpoint, int(m_TimeInCheckpoint), averageCheckpointFrameRate());
      analytics->PushReachedCheckpointEvent(level, name, LevelAnalytics::PlayTime());
    }
  }
  m_CurrentCheckpoint = name;
  ResetFigures();
  // Only a request: CaptureSaveState takes the snapshot later, from the state the level is in by
  // then.
  if (save) m_IsCapturingCheckpoint = true;
}

// Not a plain getter: falling back to the first checkpoint makes it current without analytics and
// without resetting the figures, and a later ChangeCheckpoint to that name then does nothing. The
// result is empty in a level that declares no checkpoints.
const std::string& LevelInstance::GetCurrentCheckpoint() {
  if (m_CurrentCheckpoint.empty() && !m_Checkpoints.empty()) m_CurrentCheckpoint = m_Checkpoints.front().name;
  return m_CurrentCheckpoint;
}

// Declared order decides when several checkpoints contain the section, for instance one directly
// and one through a group. Without a match the name is cleared, not left as it came in.
bool LevelInstance::IsLevelSectionCheckpoint(const LevelSectionReference* section, std::string& name) const {
  for (const auto& c : m_Checkpoints)
    if (c.Contains(section)) {
      name = c.name;
      return true;
    }
  name.clear();
  return false;
}

int LevelInstance::GetCheckpointIndex(const std::string& name) const {
  for (size_t i = 0; i < m_Checkpoints.size(); ++i)
    if (m_Checkpoints[i].name == name) return int(i);
  return -1;
}

void LevelInstance::SetComplete() {
  // RestoreSaveState writes the same flag, so a level restored as completed does not push the
  // event again.
  if (m_Completed) return;
  m_Completed = true;
  if (LevelAnalytics* analytics = LevelAnalytics::Bound())
    analytics->PushLevelCompleteEvent(LevelAnalytics::CurrentLevel(), LevelAnalytics::PlayTime());
}

// --- save record ------------------------------------------------------------------------------------

void LevelInstance::CaptureSaveState(SaveRecords::LevelReferenceData& record) {
  // The record may arrive holding an earlier save. Only the fields assigned here change, so
  // snapshots of checkpoints reached before are kept.
  record.levelName = CurrentLevelName();
  record.lastCheckpoint = GetCurrentCheckpoint();
  record.checkpoints = CheckpointNames();
  SaveRecords::LevelStateData state;
  CaptureLevelStateData(state);
  record.valid = true;
  record.completed = m_Completed;
  record.levelStateData = state;
  if (m_IsCapturingCheckpoint) {
    record.SetCheckpoint(state);
    // One snapshot per checkpoint reached: when the write that follows fails, later captures
    // must not move the snapshot on to wherever the player has gone since.
    m_IsCapturingCheckpoint = false;
  }
}

void LevelInstance::CaptureLevelStateData(SaveRecords::LevelStateData& state) {
  // A part that is not bound leaves its fields as they came in. The state is marked valid only at
  // the very end, and RestoreLevelStateData skips one that is not.
  state.name = GetCurrentCheckpoint();
  state.valid = false;
  if (LevelPaper* paper = LevelPaper::Bound()) paper->CaptureSaveState(state);
  if (LevelActors* actors = LevelActors::Bound()) actors->CaptureSaveState(state);
  if (LevelPlayer* player = LevelPlayer::Bound()) player->CaptureLevelSaveState(state);
  m_LevelCollectables.Capture(state.levelCollectablesData);
  if (engine::DialogueRunner* runner = m_DialogueRunner.Get()) {
    const engine::VariableStorage& storage = runner->variableStorage();
    SerializationUtils::DialogueVariables variables;
    for (const auto& [k, v] : storage.floats()) variables.floats.Set(k, v);
    for (const auto& [k, v] : storage.strings()) variables.strings.Set(k, v);
    for (const auto& [k, v] : storage.bools()) variables.bools.Set(k, v);
    // All three kinds of variable are stored as one text. Without a runner the text is left as it
    // was, and an empty one is skipped on restore.
    state.dialogueVariableStorage = SerializationUtils::SerializeDialogueVariables(variables);
  }
  // Emptied first, so that objects no longer present do not linger in a state that is reused.
  state.saveableObjects = {};
  for (const auto& saveable : SaveableObject::saveableObjects())
    if (saveable) state.saveableObjects.SetState(saveable->GUID(), saveable->CaptureState());
  state.valid = true;
}

// Turns the record into that of a level just begun: not completed, at the first declared
// checkpoint, with a default state. Checkpoint snapshots in the record are not cleared here.
void LevelInstance::ResetSaveState(SaveRecords::LevelReferenceData& record) const {
  record.levelName = CurrentLevelName();
  record.lastCheckpoint = m_Checkpoints.empty() ? std::string() : m_Checkpoints.front().name;
  record.checkpoints = CheckpointNames();
  record.completed = false;
  record.valid = true;
  record.levelStateData = SaveRecords::LevelStateData{};
  record.levelStateData.name = record.levelName;
}

void LevelInstance::RestoreSaveState(const SaveRecords::LevelReferenceData& record, const std::string& checkpoint) {
  if (!record.valid) return;
  m_Completed = record.completed;
  // No checkpoint asked for means resuming from the latest state; a named one restarts from that
  // checkpoint's snapshot.
  if (checkpoint.empty()) {
    RestoreLevelStateData(record.levelStateData);
    return;
  }
  ChangeCheckpoint(checkpoint, false);
  // Snapshots are used only while the level declares as many checkpoints as the record lists. With
  // 5 recorded and 4 declared, the level starts at the checkpoint with nothing restored. Only the
  // count is compared, not the names.
  if (m_Checkpoints.size() != record.checkpoints.size()) return;
  SaveRecords::LevelStateData snapshot;
  // Looks up the checkpoint that is now current, not the one asked for: an undeclared name has
  // become empty, and GetCurrentCheckpoint then falls back to the first declared one.
  if (record.TryGetCheckpoint(GetCurrentCheckpoint(), snapshot)) RestoreLevelStateData(snapshot);
}

void LevelInstance::RestoreLevelStateData(const SaveRecords::LevelStateData& state) {
  if (!state.valid) return;
  ChangeCheckpoint(state.name, false);
  LevelManager* levels = GlobalManagers::levelManager();
  // Collectables, paper, actors, player and map are restored in gameplay levels only; the dialogue
  // variables and saveable objects below are restored in cutscenes too.
  if (levels && levels->isInGameplayLevel()) {
    m_LevelCollectables.Restore(state.levelCollectablesData);
    if (LevelPaper* paper = LevelPaper::Bound()) paper->RestoreSaveState(state);
    if (LevelActors* actors = LevelActors::Bound()) actors->RestoreSaveState(state);
    if (LevelPlayer* player = LevelPlayer::Bound()) player->RestoreLevelSaveState(state);
    // Marked after the parts above are restored, so the map is brought up to date from their new
    // state.
    if (LevelMap* map = LevelMap::Bound()) map->SetAllMapDirty();
  }
  RestoreDialogueVariables(state.dialogueVariableStorage);
  RestoreSaveableObjects(state.saveableObjects);
}

void LevelInstance::RestoreDialogueVariables(const std::string& json) {
  // With nothing saved, or no runner to hold it, the current variables stay.
  if (!m_DialogueRunner || json.empty()) return;
  SerializationUtils::DialogueVariables variables;
  std::string error;
  if (!SerializationUtils::DeserializeDialogueVariables(json, variables, error)) {
    engine::Log::Error("The saved dialogue variables of '{0}' are not restored: {1}", gameObject()->Name(), error);
    return;
  }
  // The saved variables replace every variable of the storage.
  engine::VariableStorage::Entries<float> floats;
  engine::VariableStorage::Entries<std::string> strings;
  engine::VariableStorage::Entries<bool> bools;
  for (const auto& [k, v] : variables.floats) floats.emplace_back(k, v);
  for (const auto& [k, v] : variables.strings) strings.emplace_back(k, v);
  for (const auto& [k, v] : variables.bools) bools.emplace_back(k, v);
  m_DialogueRunner->variableStorage().SetAllVariables(std::move(floats), std::move(strings), std::move(bools));
}

void LevelInstance::RestoreSaveableObjects(const SaveRecords::SaveableObjectsData& data) const {
  // Every saveable object of the loaded scenes that is active, started or not yet.
  std::vector<SaveableObject*> found;
  engine::World& world = engine::World::Get();
  for (size_t i = 0; i < world.sceneCount(); ++i)
    for (engine::GameObject* root : world.GetSceneAt(i)->GetRootGameObjects()) {
      found.clear();
      root->GetComponentsInChildren(found);
      YAMLTypeObjectMap state;
      // Matched by GUID: an object the record does not know keeps the state its scene gave it.
      for (SaveableObject* saveable : found)
        if (data.GetState(saveable->GUID(), state)) saveable->RestoreState(state);
    }
}
