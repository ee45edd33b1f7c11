#pragma once
// SaveManager: the manager of the save slots, the settings file, autosave and cloud input and
// output. Interim: only the settings record and the autosave countdown exist yet; the slots, the
// settings file and the autosave itself come with the save system.

#include <string>

#include "engine/async/task.h"

#include "game/core/global_managers.h"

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

  float autosaveTimer() const { return m_AutosaveTimer; }

  // Interim: completes at once, as it does while saving is off; restoring the slot comes with the save system.
  engine::Task<> LoadLevelInstanceFromSaveSlotAsync(std::string checkpoint);

  // The host's frame step: counts the autosave timer down by the frame time.
  virtual void Update();

  static void DeclareFields(engine::Fields<SaveManager>& f);

 protected:
  void OnBeginPlay() override;

 private:
  float m_AutosaveInterval = 60;
  float m_AutosaveTimer = 0;
};
