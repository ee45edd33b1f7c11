#pragma once
// SaveManager: the manager of the save slots, the settings file, autosave and cloud input and
// output. Interim: only the settings record and the autosave countdown exist yet; the slots, the
// settings file and the autosave itself come with the save system.

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/async/task.h"
#include "engine/math/vector2.h"

#include "game/core/global_managers.h"
#include "game/levels/level_collectables.h"

class SaveManager : public GlobalManagers::Manager {
  PF_OBJECT(SaveManager, GlobalManagers::Manager)

 public:
  // The record of the settings file: the player's settings as the game manager writes and reads them.
  struct GameSettings {
    bool debugMode = false;
    std::string speechLocCode;
    std::string textLocCode;
    bool showFPS = false;
    int menuTextScale = 0;
    int gameTextScale = 0;
    int subtitleTextScale = 0;
    bool cameraRotationEnabled = false;
    int quality = 0;
    bool vsync = false;
    int fullScreenMode = 0;
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    int resolutionRefreshRate = 0;
    bool textAnimation = false;
    bool reducedFlashing = false;
    bool cameraShake = false;
    bool showGrid = false;
    bool highContrast = false;
    bool hintsAlwaysAvailable = false;
    bool reducedCameraMotion = false;
    // Set by the save manager after a capture; a restore of a record that is not valid does nothing.
    bool valid = false;

    static void DeclareFields(engine::Fields<GameSettings>& f);
  };

  // Interim: the slot records as far as the level manager, level instance and game flow fill
  // them; paper, actors and saveable objects join them with the save system.
  struct PlayerData {
    int xNodePosition = 0;
    int yNodePosition = 0;
    float rotation = 0;
  };
  using LevelCollectablesData = LevelCollectables::Data;
  struct LevelStateData {
    bool valid = false;
    std::string name;
    PlayerData playerData;
    LevelCollectablesData levelCollectablesData;
    std::string dialogueVariableStorage;
  };
  struct LevelReferenceData {
    bool valid = false;
    std::string levelName;
    std::string lastCheckpoint;
    std::vector<std::string> checkpoints;
    bool completed = false;
    LevelStateData levelStateData;
    std::vector<LevelStateData> levelCheckpointsData;

    bool HasCheckpoint(const std::string& name) const;
    // Ignored for a state that is not valid or has no name; replaces the snapshot of that name, else appends.
    void SetCheckpoint(const LevelStateData& state);
    bool TryGetCheckpoint(const std::string& name, LevelStateData& out) const;
  };
  struct LevelsData {
    std::vector<std::string> collectables;
    std::vector<std::string> cutscenesPlayed;
    std::unordered_map<std::string, LevelReferenceData> levelReferences;

    bool TryGetLevelReference(const std::string& key, LevelReferenceData& out) const;
    void SetLevelReference(const std::string& key, const LevelReferenceData& data) { levelReferences[key] = data; }
  };
  struct GameData {
    std::string gameFlowPath;
    std::string lastPlayedLevel;
    std::vector<std::string> playedGameFlows;
  };
  struct SaveSlot {
    bool valid = false;
    GameData gameData;
    LevelsData levelsData;
    double lastSaveTime = 0;
  };

  // Raised once a slot's data has been captured and written.
  engine::Event<> onEndSavingSlotData;

  float autosaveTimer() const { return m_AutosaveTimer; }

  // Interim: slots live in memory only, filled by SaveSlotAsync and by tests; reading and writing
  // them comes with the save system. -1: no slot selected, and saving and restoring do nothing.
  std::array<SaveSlot, 3> m_SaveSlots;
  int m_SaveSlotIndex = -1;
  bool GetSaveSlot(int index, SaveSlot& out) const;
  // The valid slot saved last, else -1.
  int GetLastSaveSlotIndex() const;

  // With a slot selected: restores the game flow (without changing it) and the levels from it.
  // Otherwise completes at once.
  engine::Task<> LoadLevelInstanceFromSaveSlotAsync(std::string checkpoint);
  // With a slot selected: once the level is ready, captures the game flow and the levels into it,
  // then raises onEndSavingSlotData. Otherwise completes at once.
  engine::Task<> SaveSlotAsync();
  // Interim: the slots are in memory already.
  engine::Task<> RetrieveAllSaveSlots() { co_return; }
  // Interim: selects the newest slot and starts its flow.
  void LoadLastSaveSlot();

  // The host's frame step: counts the autosave timer down by the frame time.
  virtual void Update();

  static void DeclareFields(engine::Fields<SaveManager>& f);

 protected:
  void OnBeginPlay() override;

 private:
  float m_AutosaveInterval = 60;
  float m_AutosaveTimer = 0;
};
