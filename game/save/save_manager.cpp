#include "game/save/save_manager.h"

#include "engine/base/time.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SaveManager, "Project.SaveManager", GlobalManagers::Manager)

void SaveManager::GameSettings::DeclareFields(engine::Fields<GameSettings>& f) {
  f.Add("debugMode", &GameSettings::debugMode)
      .Add("speechLocCode", &GameSettings::speechLocCode)
      .Add("textLocCode", &GameSettings::textLocCode)
      .Add("showFPS", &GameSettings::showFPS)
      .Add("menuTextScale", &GameSettings::menuTextScale)
      .Add("gameTextScale", &GameSettings::gameTextScale)
      .Add("subtitleTextScale", &GameSettings::subtitleTextScale)
      .Add("cameraRotationEnabled", &GameSettings::cameraRotationEnabled)
      .Add("quality", &GameSettings::quality)
      .Add("vsync", &GameSettings::vsync)
      .Add("fullScreenMode", &GameSettings::fullScreenMode)
      .Add("resolutionWidth", &GameSettings::resolutionWidth)
      .Add("resolutionHeight", &GameSettings::resolutionHeight)
      .Add("resolutionRefreshRate", &GameSettings::resolutionRefreshRate)
      .Add("textAnimation", &GameSettings::textAnimation)
      .Add("reducedFlashing", &GameSettings::reducedFlashing)
      .Add("cameraShake", &GameSettings::cameraShake)
      .Add("showGrid", &GameSettings::showGrid)
      .Add("highContrast", &GameSettings::highContrast)
      .Add("hintsAlwaysAvailable", &GameSettings::hintsAlwaysAvailable)
      .Add("reducedCameraMotion", &GameSettings::reducedCameraMotion)
      .Add("valid", &GameSettings::valid);
}

void SaveManager::DeclareFields(engine::Fields<SaveManager>& f) { f.Add("m_AutosaveInterval", &SaveManager::m_AutosaveInterval); }

void SaveManager::OnBeginPlay() { m_AutosaveTimer = m_AutosaveInterval; }

void SaveManager::Update() { m_AutosaveTimer -= engine::Time::deltaTime(); }

engine::Task<> SaveManager::LoadLevelInstanceFromSaveSlotAsync(std::string) { co_return; }
