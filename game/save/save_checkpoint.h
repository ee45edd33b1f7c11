#pragma once
// SaveCheckpoint: a checkpoint on the map. When the character stands on one of its cells (as the
// folded paper shows them: a front cell only where no flap hides it, a back cell where a fold turns
// it up), the level's checkpoint of its name becomes current with a snapshot, the slot is saved and
// the checkpoint is used up: saved as used, it stays off when the level is loaded again.

#include <string>

#include "game/actors/game_actor.h"

class SaveCheckpoint : public GameActor {
  PF_OBJECT(SaveCheckpoint, GameActor)

 public:
  static constexpr const char* kStateTypeName = "Project.SaveCheckpoint+SaveCheckpointData";
  static void DeclareFields(engine::Fields<SaveCheckpoint>& f);

  const std::string& checkpointName() const { return m_CheckpointName; }
  void SetCheckpointName(std::string name) { m_CheckpointName = std::move(name); }
  bool used() const { return m_Used; }

  // Scans the cells of its rectangle, row by row, for the character.
  void CheckForPlayerActor();
  void OnPlayerStanding();

  void OnEarlyMapChanged() override;
  // A checkpoint is never covered: whether a fold hides a cell is asked cell by cell.
  void ValidateCoveredByFold() override {}
  bool ShouldSerialize() const override { return m_Used; }
  bool CaptureState(SaveRecords::ActorState& state) const override;
  void RestoreState(const SaveRecords::ActorState& state) override;

 protected:
  void OnEnable() override;

 private:
  std::string m_CheckpointName;
  bool m_Used = false;
};
