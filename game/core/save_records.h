#pragma once
// The records of the save slots and of the settings file: plain data that several subsystems fill
// and read (the level manager, level instance and game flow write the slot records, the game
// manager the settings, the paper, actor and player managers their parts of a level's state). They
// live here, below every subsystem, so that each side includes them without depending on the save
// manager; the save manager and the level collectables name them under their own scopes.
//
// Every record is saved as YAML of its fields in the order `Visit` lists them, under those names
// (game/core/save_yaml.h). Records are values: a copy shares nothing with its source but the
// states inside typed objects, which are never changed once made, so a plain copy is the deep copy
// that goes to the writer.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "game/core/guid.h"
#include "game/core/yaml_dictionary.h"

namespace engine {
template <class C>
class Fields;
}

struct SaveRecords {
  // The format version every slot is written with and must have to be read.
  static constexpr const char* kSlotVersion = "0.3.6";

  // The player's settings, as the game and audio managers write and read them.
  struct GameSettings {
    // Set by every capture; a restore of a record that is not valid does nothing.
    bool valid = false;
    int quality = 0;
    std::string textLocCode;
    std::string speechLocCode;
    int menuTextScale = 0;
    int gameTextScale = 0;
    int subtitleTextScale = 0;
    bool hintsAlwaysAvailable = false;
    bool reducedCameraMotion = false;
    bool showGrid = false;
    bool highContrast = false;
    bool textAnimation = false;
    bool cameraRotationEnabled = false;
    bool cameraShake = false;
    bool reducedFlashing = false;
    float masterVolume = 0;
    float musicVolume = 0;
    float ambienceVolume = 0;
    float voiceoverVolume = 0;
    float SFXVolume = 0;
    float UIVolume = 0;
    bool vsync = false;
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    int resolutionRefreshRate = 0;
    int fullScreenMode = 0;
    bool showFPS = false;
    // The player's frame-rate cap: frames a second, -1 for none, 0 for the game's own (files older
    // than the cap).
    int frameRateCap = 0;
    int saveSlot = 0;
    bool debugMode = false;
    // The player's own input bindings (InputBindings' line); empty: the shipped ones.
    std::string inputBindings;

    bool operator==(const GameSettings&) const = default;
    template <class V>
    void Visit(V& v) {
      v("valid", valid);
      v("quality", quality);
      v("textLocCode", textLocCode);
      v("speechLocCode", speechLocCode);
      v("menuTextScale", menuTextScale);
      v("gameTextScale", gameTextScale);
      v("subtitleTextScale", subtitleTextScale);
      v("hintsAlwaysAvailable", hintsAlwaysAvailable);
      v("reducedCameraMotion", reducedCameraMotion);
      v("showGrid", showGrid);
      v("highContrast", highContrast);
      v("textAnimation", textAnimation);
      v("cameraRotationEnabled", cameraRotationEnabled);
      v("cameraShake", cameraShake);
      v("reducedFlashing", reducedFlashing);
      v("masterVolume", masterVolume);
      v("musicVolume", musicVolume);
      v("ambienceVolume", ambienceVolume);
      v("voiceoverVolume", voiceoverVolume);
      v("SFXVolume", SFXVolume);
      v("UIVolume", UIVolume);
      v("vsync", vsync);
      v("resolutionWidth", resolutionWidth);
      v("resolutionHeight", resolutionHeight);
      v("resolutionRefreshRate", resolutionRefreshRate);
      v("fullScreenMode", fullScreenMode);
      v("showFPS", showFPS);
      v("frameRateCap", frameRateCap);
      v("saveSlot", saveSlot);
      v("debugMode", debugMode);
      v("inputBindings", inputBindings);
    }
  };

  // A key the player picked up, with its used flag (a key opens one door once).
  struct CollectedKey {
    std::string GUID;
    bool used = false;

    bool operator==(const CollectedKey&) const = default;
    static void DeclareFields(engine::Fields<CollectedKey>& f);
    template <class V>
    void Visit(V& v) {
      v("GUID", GUID);
      v("used", used);
    }
  };

  // The level's keys and collectables, a field of the level's state.
  struct LevelCollectablesData {
    std::vector<CollectedKey> collectedKeys;
    std::vector<std::string> collectables;

    bool operator==(const LevelCollectablesData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("collectedKeys", collectedKeys);
      v("collectables", collectables);
    }
  };

  // The player's node and facing. The facing is in radians, as the player manager captures it
  // (a quarter turn rounded), and 0 when the one-shot save position supplied the node.
  struct PlayerData {
    int xNodePosition = 0;
    int yNodePosition = 0;
    float rotation = 0;

    bool operator==(const PlayerData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("xNodePosition", xNodePosition);
      v("yNodePosition", yNodePosition);
      v("rotation", rotation);
    }
  };

  // The committed offsets of one section's sheet: the section's name and every point in order.
  struct PaperData {
    struct PointState {
      int index = 0;
      int xOffset = 0;
      int yOffset = 0;

      bool operator==(const PointState&) const = default;
      template <class V>
      void Visit(V& v) {
        v("index", index);
        v("xOffset", xOffset);
        v("yOffset", yOffset);
      }
    };
    std::string name;
    std::vector<PointState> paperPoints;

    bool operator==(const PaperData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("name", name);
      v("paperPoints", paperPoints);
    }
  };

  // One actor's saved state: its record's type name (the full name, "Project.GameActor+GameActorData")
  // and its fields by name, in the record's order. The type registers its fields with
  // StateTypes::RegisterRecord, so the state can be written and read back.
  using ActorStateValue = std::variant<bool, int64_t, double, std::string>;
  struct ActorState {
    std::string type;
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
    YAMLGuidObjectMap gameActorsData;

    // Replaces an earlier state under the same GUID.
    void SetState(const Guid& guid, const ActorState& state) { gameActorsData.Set(guid, YAMLObject::Of(state)); }
    // False when there is none, or what is stored there is not an actor's state.
    bool GetState(const Guid& guid, ActorState& out) const;

    bool operator==(const ActorsData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("gameActorsData", gameActorsData);
    }
  };

  // The states of the level's saveable objects, by the objects' GUIDs: each one the map of its
  // components' states.
  struct SaveableObjectsData {
    YAMLGuidObjectMap objectsData;

    void SetState(const Guid& guid, const YAMLTypeObjectMap& state) { objectsData.Set(guid, YAMLObject::Of(state)); }
    bool GetState(const Guid& guid, YAMLTypeObjectMap& out) const;

    bool operator==(const SaveableObjectsData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("objectsData", objectsData);
    }
  };

  struct LevelStateData {
    bool valid = false;
    std::string name;
    PlayerData playerData;
    LevelCollectablesData levelCollectablesData;
    SaveableObjectsData saveableObjects;
    ActorsData actorsData;
    // The level's dialogue variables as JSON (SerializationUtils); empty without a dialogue runner.
    std::string dialogueVariableStorage;
    // Null (never captured) restores nothing.
    std::optional<std::vector<PaperData>> paperData;

    bool operator==(const LevelStateData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("valid", valid);
      v("name", name);
      v("playerData", playerData);
      v("levelCollectablesData", levelCollectablesData);
      v("saveableObjects", saveableObjects);
      v("actorsData", actorsData);
      v("dialogueVariableStorage", dialogueVariableStorage);
      v("paperData", paperData);
    }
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

    bool operator==(const LevelReferenceData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("valid", valid);
      v("levelName", levelName);
      v("lastCheckpoint", lastCheckpoint);
      v("checkpoints", checkpoints);
      v("completed", completed);
      v("levelStateData", levelStateData);
      v("levelCheckpointsData", levelCheckpointsData);
    }
  };

  // One record per level, by the level's asset name.
  using YAMLLevelReferenceMap = YAMLDictionary<std::string, LevelReferenceData>;

  struct LevelsData {
    std::vector<std::string> collectables;
    std::vector<std::string> cutscenesPlayed;
    YAMLLevelReferenceMap levelsData;

    // True only for a stored record that is valid; `out` receives a stored record even when it is
    // not, and a zeroed one when there is none.
    bool TryGetLevelReference(const std::string& key, LevelReferenceData& out) const;
    // An invalid record changes nothing.
    void SetLevelReference(const std::string& key, const LevelReferenceData& data) {
      if (data.valid) levelsData.Set(key, data);
    }
    std::vector<LevelReferenceData> GetLevels() const { return levelsData.Values(); }

    bool operator==(const LevelsData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("collectables", collectables);
      v("cutscenesPlayed", cutscenesPlayed);
      v("levelsData", levelsData);
    }
  };

  struct GameData {
    float timeSpent = 0;  // seconds on gameplay levels
    std::string gameFlowPath;
    std::string lastPlayedLevel;
    std::vector<std::string> playedGameFlows;
    int collectableCount = 0;
    bool mainGameCompleted = false;

    bool operator==(const GameData&) const = default;
    template <class V>
    void Visit(V& v) {
      v("timeSpent", timeSpent);
      v("gameFlowPath", gameFlowPath);
      v("lastPlayedLevel", lastPlayedLevel);
      v("playedGameFlows", playedGameFlows);
      v("collectableCount", collectableCount);
      v("mainGameCompleted", mainGameCompleted);
    }
  };

  struct SaveSlot {
    bool valid = false;
    std::string version;
    GameData gameData;
    LevelsData levelsData;
    std::string previewImage;
    // Local wall-clock time of the last capture in 100-nanosecond ticks since 1 January of the year 1.
    int64_t lastSave = 0;

    bool operator==(const SaveSlot&) const = default;
    template <class V>
    void Visit(V& v) {
      v("valid", valid);
      v("version", version);
      v("gameData", gameData);
      v("levelsData", levelsData);
      v("previewImage", previewImage);
      v("lastSave", lastSave);
    }
  };
};
