#pragma once
// LevelInstance: the controller of the loaded level, one in the level's main scene. It declares
// the level's checkpoints, keeps the current one and the per-checkpoint play figures reported to
// analytics, owns the level's collectables record and the completed flag, and captures the level's
// state into its save record and restores it from there. A checkpoint reached with saving also
// keeps a snapshot of the level under the checkpoint's name, so the level can restart there.

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/scene/component.h"
#include "game/core/save_records.h"
#include "game/core/serialization_utils.h"
#include "game/levels/level_collectables.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSectionGroup;
class LevelSectionReference;

class LevelInstance : public engine::Component {
  PF_OBJECT(LevelInstance, engine::Component)

 public:
  // Level: tied to one section; LevelGroup: to a section group; Actor and Other: reached by name only.
  enum class CheckpointType : int32_t { Level = 0, LevelGroup = 1, Actor = 2, Other = 3 };

  struct CheckpointDescrption {
    std::string name;
    CheckpointType type = CheckpointType::Level;
    engine::Ref<LevelSectionReference> levelSection;
    engine::Ref<LevelSectionGroup> levelSectionGroup;

    bool Contains(const LevelSectionReference* section) const;
    static void DeclareFields(engine::Fields<CheckpointDescrption>& f);
  };

  // Nothing when the name is current already; a name the level does not declare becomes the empty
  // checkpoint. Pushes the analytics of leaving one checkpoint and reaching the next, resets the
  // figures and, with `save`, asks the next capture for a snapshot.
  void ChangeCheckpoint(const std::string& name, bool save);
  // The current checkpoint; the first declared one becomes current when none is.
  const std::string& GetCurrentCheckpoint();
  // The first declared checkpoint that contains the section.
  bool IsLevelSectionCheckpoint(const LevelSectionReference* section, std::string& name) const;
  // The checkpoint's place in the declared order, the order the level is played in; -1 for a name
  // the level does not declare.
  int GetCheckpointIndex(const std::string& name) const;
  // Once per instance: marks the level completed and pushes the level-complete analytics.
  void SetComplete();

  void CaptureSaveState(SaveRecords::LevelReferenceData& record);
  void CaptureLevelStateData(SaveRecords::LevelStateData& state);
  void ResetSaveState(SaveRecords::LevelReferenceData& record) const;
  void RestoreSaveState(const SaveRecords::LevelReferenceData& record, const std::string& checkpoint);
  void RestoreLevelStateData(const SaveRecords::LevelStateData& state);

  bool completed() const { return m_Completed; }
  LevelCollectables& levelCollectables() { return m_LevelCollectables; }
  engine::DialogueRunner* dialogueRunner() const { return m_DialogueRunner.Get(); }
  const std::vector<CheckpointDescrption>& checkpoints() const { return m_Checkpoints; }
  bool isCapturingCheckpoint() const { return m_IsCapturingCheckpoint; }

  // The figures since the checkpoint changed.
  int foldPerCheckpoint() const { return m_FoldPerCheckpoint; }
  int reversePerCheckpoint() const { return m_ReversePerCheckpoint; }
  int hintsPerCheckpoint() const { return m_HintsPerCheckpoint; }
  float timeInCheckpoint() const { return m_TimeInCheckpoint; }
  int checkpointFrameCount() const { return m_CheckpointFrameCount; }
  // The mean of 1 / frame time over the counted frames, truncated; 0 with none counted.
  int averageCheckpointFrameRate() const;
  // Reached through the reverse view and the hint screen once those exist.
  void CountReverse() { ++m_ReversePerCheckpoint; }
  void CountHint() { ++m_HintsPerCheckpoint; }

  // For levels built in code (tests, tools): what the scene file would author.
  void SetCheckpoints(std::vector<CheckpointDescrption> checkpoints) { m_Checkpoints = std::move(checkpoints); }
  // The runner is handed the registered dialogue views; a level with a runner saves and restores
  // the variables of the runner's storage.
  void SetDialogueRunner(engine::DialogueRunner* runner);
  // The views every line of the level's dialogue goes to (the speech bubbles register while
  // enabled); each change is handed to the runner.
  void AddDialogueView(engine::DialogueViewBase* view);
  void RemoveDialogueView(engine::DialogueViewBase* view);
  const std::vector<engine::DialogueViewBase*>& dialogueViews() const { return m_DialogueViews; }

  static void DeclareFields(engine::Fields<LevelInstance>& f);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool DeclaresCheckpoint(const std::string& name) const;
  std::vector<std::string> CheckpointNames() const;
  void ResetFigures();
  // A text that is not such a record is logged and skipped; the rest of the state is restored.
  void RestoreDialogueVariables(const std::string& json);
  void RestoreSaveableObjects(const SaveRecords::SaveableObjectsData& data) const;

  std::vector<CheckpointDescrption> m_Checkpoints;
  engine::Ref<engine::DialogueRunner> m_DialogueRunner;
  std::string m_CurrentCheckpoint;
  float m_AverageCheckpointFrameRate = 0;
  int m_CheckpointFrameCount = 0;
  bool m_IsCapturingCheckpoint = false;
  LevelCollectables m_LevelCollectables;
  std::vector<engine::DialogueViewBase*> m_DialogueViews;
  int m_ReversePerCheckpoint = 0;
  int m_FoldPerCheckpoint = 0;
  int m_HintsPerCheckpoint = 0;
  float m_TimeInCheckpoint = 0;
  bool m_Completed = false;

  engine::Subscriptions m_Subscriptions{this};
};
