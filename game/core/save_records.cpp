#include "game/core/save_records.h"

#include <algorithm>

#include "engine/serialize/reflect.h"

void SaveRecords::GameSettings::DeclareFields(engine::Fields<GameSettings>& f) {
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

void SaveRecords::CollectedKey::DeclareFields(engine::Fields<CollectedKey>& f) {
  f.Add("GUID", &CollectedKey::GUID).Add("used", &CollectedKey::used);
}

// --- slot records ------------------------------------------------------------------------------------

bool SaveRecords::LevelReferenceData::HasCheckpoint(const std::string& name) const {
  return std::any_of(levelCheckpointsData.begin(), levelCheckpointsData.end(),
                     [&](const LevelStateData& s) { return s.name == name; });
}

void SaveRecords::LevelReferenceData::SetCheckpoint(const LevelStateData& state) {
  if (!state.valid || state.name.empty()) return;
  for (LevelStateData& s : levelCheckpointsData)
    if (s.name == state.name) {
      s = state;
      return;
    }
  levelCheckpointsData.push_back(state);
}

bool SaveRecords::LevelReferenceData::TryGetCheckpoint(const std::string& name, LevelStateData& out) const {
  for (const LevelStateData& s : levelCheckpointsData)
    if (s.name == name) {
      out = s;
      return true;
    }
  return false;
}

bool SaveRecords::LevelsData::TryGetLevelReference(const std::string& key, LevelReferenceData& out) const {
  auto it = levelReferences.find(key);
  if (it == levelReferences.end()) return false;
  out = it->second;
  return true;
}

void SaveRecords::ActorState::Set(const std::string& name, ActorStateValue value) {
  for (auto& [key, v] : fields)
    if (key == name) {
      v = std::move(value);
      return;
    }
  fields.emplace_back(name, std::move(value));
}

const SaveRecords::ActorStateValue* SaveRecords::ActorState::Find(const std::string& name) const {
  for (const auto& [key, v] : fields)
    if (key == name) return &v;
  return nullptr;
}

bool SaveRecords::ActorState::Get(const std::string& name, bool& out) const {
  const ActorStateValue* v = Find(name);
  if (!v || !std::holds_alternative<bool>(*v)) return false;
  out = std::get<bool>(*v);
  return true;
}

bool SaveRecords::ActorState::Get(const std::string& name, int64_t& out) const {
  const ActorStateValue* v = Find(name);
  if (v && std::holds_alternative<int64_t>(*v))
    out = std::get<int64_t>(*v);
  else if (v && std::holds_alternative<double>(*v))
    out = int64_t(std::get<double>(*v));
  else
    return false;
  return true;
}

bool SaveRecords::ActorState::Get(const std::string& name, double& out) const {
  const ActorStateValue* v = Find(name);
  if (v && std::holds_alternative<double>(*v))
    out = std::get<double>(*v);
  else if (v && std::holds_alternative<int64_t>(*v))
    out = double(std::get<int64_t>(*v));
  else
    return false;
  return true;
}

bool SaveRecords::ActorState::Get(const std::string& name, std::string& out) const {
  const ActorStateValue* v = Find(name);
  if (!v || !std::holds_alternative<std::string>(*v)) return false;
  out = std::get<std::string>(*v);
  return true;
}

bool SaveRecords::ActorsData::GetState(const Guid& guid, ActorState& out) const {
  auto it = states.find(guid);
  if (it == states.end()) return false;
  out = it->second;
  return true;
}
