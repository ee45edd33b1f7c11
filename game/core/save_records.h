#pragma once
// The records of the save slots and of the settings file: plain data that several subsystems fill
// and read (the level manager, level instance and game flow write the slot records, the game
// manager the settings, the player manager the player's part). They live here, below every
// subsystem, so that each side includes them without depending on the save manager; the save
// manager and the level collectables name them under their own scopes.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "game/core/guid.h"

namespace engine {
template <class C>
class Fields;
}

struct SaveRecords {
  // The player's settings as the game manager writes and reads them.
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

  // A key the player picked up, with its used flag (a key opens one door once).
  struct CollectedKey {
    std::string GUID;
    bool used = false;

    bool operator==(const CollectedKey&) const = default;
    static void DeclareFields(engine::Fields<CollectedKey>& f);
  };

  // The level's keys and collectables, a field of the level's state.
  struct LevelCollectablesData {
    std::vector<CollectedKey> collectedKeys;
    std::vector<std::string> collectables;
  };

  // Interim: the slot records as far as the level manager, level instance and game flow fill
  // them; paper, actors and saveable objects join them with the save system.
  struct PlayerData {
    int xNodePosition = 0;
    int yNodePosition = 0;
    float rotation = 0;
  };
  // The committed offsets of one section's sheet: the section's name and every point in order.
  struct PaperData {
    struct PointState {
      int index = 0;
      int xOffset = 0;
      int yOffset = 0;
    };
    std::string name;
    std::vector<PointState> paperPoints;
  };
  // One actor's saved state: its record's fields by name, in the record's order.
  using ActorStateValue = std::variant<bool, int64_t, double, std::string>;
  struct ActorState {
    std::vector<std::pair<std::string, ActorStateValue>> fields;

    // Replaces the value of a field of that name, else appends it.
    void Set(const std::string& name, ActorStateValue value);
    const ActorStateValue* Find(const std::string& name) const;
    // False, and out untouched, when the field is missing or holds another kind of value (a
    // number of either kind reads as the other).
    bool Get(const std::string& name, bool& out) const;
    bool Get(const std::string& name, int64_t& out) const;
    bool Get(const std::string& name, double& out) const;
    bool Get(const std::string& name, std::string& out) const;
    bool operator==(const ActorState&) const = default;
  };
  // The actor states of one level state, by the actors' GUIDs.
  struct ActorsData {
    std::unordered_map<Guid, ActorState, GuidHash> states;

    // Replaces an earlier state under the same GUID.
    void SetState(const Guid& guid, const ActorState& state) { states[guid] = state; }
    bool GetState(const Guid& guid, ActorState& out) const;
  };
  struct LevelStateData {
    bool valid = false;
    std::string name;
    PlayerData playerData;
    ActorsData actorsData;
    // Null (never captured) restores nothing.
    std::optional<std::vector<PaperData>> paperData;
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
    float timeSpent = 0;  // seconds on gameplay levels
    bool mainGameCompleted = false;
  };
  struct SaveSlot {
    bool valid = false;
    GameData gameData;
    LevelsData levelsData;
    double lastSaveTime = 0;
  };
};
