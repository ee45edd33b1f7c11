/*
 * Describes to the serializer the fields a level asset is authored with, and answers lookups over
 * its scenes by index or by path. Index lookups treat the main scene and the dependencies as one
 * list, while path lookups compare strings exactly. AddSceneDependency relies on the path lookups
 * to keep a path from being appended twice.
 */
#include "game/levels/level_reference.h"

#include <algorithm>

PF_REGISTER_TYPE(LevelReference, "Project.LevelReference", engine::Asset)
PF_REGISTER_TYPE(CutsceneLevelReference, "Project.CutsceneLevelReference", LevelReference)

const char* ToString(LevelEnum level) {
  static constexpr const char* kNames[] = {"Other", "Village",   "Cave",  "Swamp", "Treetops", "Autumn",
                                           "Ruins", "Cathedral", "Ocean", "City",  "Endgame"};
  // Values past the 11 names, such as 11 itself, give Unknown instead of reading beyond the table.
  const auto i = size_t(level);
  return i < std::size(kNames) ? kNames[i] : "Unknown";
}

void LevelSceneReference::DeclareFields(engine::Fields<LevelSceneReference>& f) {
  f.Add("m_SceneReference", &LevelSceneReference::m_SceneReference)
      .Add("m_Options", &LevelSceneReference::m_Options)
      .Add("m_OverrideBuildFlags", &LevelSceneReference::m_OverrideBuildFlags)
      .Add("m_BuildFlags", &LevelSceneReference::m_BuildFlags);
}

void LevelReference::DeclareFields(engine::Fields<LevelReference>& f) {
  f.Add("m_BuildFlags", &LevelReference::m_BuildFlags)
      .Add("m_Level", &LevelReference::m_Level)
      .Add("m_SceneReference", &LevelReference::m_SceneReference)
      .Add("m_SceneDependencies", &LevelReference::m_SceneDependencies);
}

void CutsceneLevelReference::DeclareFields(engine::Fields<CutsceneLevelReference>& f) {
  f.Add("m_CutsceneType", &CutsceneLevelReference::m_CutsceneType);
}

const SceneReference* LevelReference::GetSceneReferenceAt(int index) const {
  if (index == 0) return &m_SceneReference;
  // With two dependencies, indices 1 and 2 pass this test and 3 gives null.
  if (index < 1 || index > int(m_SceneDependencies.size())) return nullptr;
  const LevelSceneReference& dependency = m_SceneDependencies[size_t(index - 1)];
  // A dependency not marked for release keeps its index but reads as null, so a caller stepping
  // through sceneCount() indices must skip nulls.
  return dependency.CanLoadScene() ? &dependency.sceneReference() : nullptr;
}

const LevelSceneReference* LevelReference::GetSceneReference(std::string_view scenePath) const {
  for (const LevelSceneReference& d : m_SceneDependencies)
    if (d.scenePath() == scenePath) return &d;
  return nullptr;
}

bool LevelReference::ContainsSceneWithScenePath(std::string_view scenePath) const {
  return m_SceneReference.scenePath() == scenePath || GetSceneReference(scenePath) != nullptr;
}

void LevelReference::AddSceneDependency(const std::string& scenePath) {
  if (ContainsSceneWithScenePath(scenePath)) return;
  m_SceneDependencies.emplace_back(scenePath);
}
