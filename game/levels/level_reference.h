#pragma once
// LevelReference: the data asset of one level: which world it belongs to, its main scene and the
// further scenes (sections and others) loaded with it, in load order. The asset's name is the
// level's name and keys its save record. CutsceneLevelReference is the kind for cutscene levels. A
// level lists each scene once (a repeat is loaded once, with a warning); a section reference naming
// no scene, or a path with a space at an end, is reported where it was authored.
//
// A world's level is named after its world: Levels/<World>.asset, Scenes/<World>/<World>.scene and
// its section scenes (<World>_Section1, ...). Its sections are 10 x 10 sheets side by side (cells x
// -5 to 5 and 5 to 15) in one `LevelSectionGroup`, so the camera frames them as one and the
// character walks over the seam. Map cells, actor positions and power-line points are the paper's
// cells; a side's scenery is placed about its sheet's centre. What a fold turns up is authored on
// the back at the node the fold reflects it from; a fold along a horizontal edge shows the back
// upside down, so what must stand upright there (a portal) is authored at `m_RotationAngle: 180`.
//
// Every world level has a recorded solution, tests/fixtures/levels/solutions/<Level>.input, which
// tests/game/levels/world_level_replay_test.cpp plays from the level's start and across a save and
// a load; level_references_walk_test.cpp walks every level's scenes for what they name, and
// bench/world_level_frame.cpp times each level's gameplay frame.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/serialize/reflect.h"
#include "game/levels/level_enum.h"
#include "game/levels/scene_reference.h"

// The builds an asset goes into; not read at run time.
enum class AssetBuildFlags : int32_t {
  OnlyEditor = 0,
  Deprecated0 = 1,
  Deprecated1 = 2,
  Standalone = 4,
  Mobile = 8,
  Console = 16,
  Everything = -1,
};

enum class LevelSceneOptions : int32_t { None = 0, Release = 1 };

// One further scene of a level.
class LevelSceneReference {
 public:
  LevelSceneReference() = default;
  explicit LevelSceneReference(std::string path) : m_SceneReference(std::move(path)) {}

  const std::string& scenePath() const { return m_SceneReference.scenePath(); }
  void SetScenePath(std::string path) { m_SceneReference.SetScenePath(std::move(path)); }
  const SceneReference& sceneReference() const { return m_SceneReference; }
  LevelSceneOptions options() const { return m_Options; }
  // Only scenes marked for release are loaded with the level.
  bool CanLoadScene() const { return (int32_t(m_Options) & int32_t(LevelSceneOptions::Release)) != 0; }

  static void DeclareFields(engine::Fields<LevelSceneReference>& f);

 private:
  SceneReference m_SceneReference;
  LevelSceneOptions m_Options = LevelSceneOptions::Release;
  bool m_OverrideBuildFlags = false;
  AssetBuildFlags m_BuildFlags = AssetBuildFlags::Everything;
};

class LevelReference : public engine::Asset {
  PF_OBJECT(LevelReference, engine::Asset)

 public:
  virtual bool isCutscene() const { return false; }
  LevelEnum level() const { return m_Level; }
  AssetBuildFlags buildFlags() const { return m_BuildFlags; }
  const SceneReference& mainScene() const { return m_SceneReference; }
  const std::vector<LevelSceneReference>& sceneDependencies() const { return m_SceneDependencies; }
  // The main scene and every dependency.
  int sceneCount() const { return int(m_SceneDependencies.size()) + 1; }

  // 0 is the main scene; i from 1 is dependency i - 1 when it exists and may be loaded, else null.
  const SceneReference* GetSceneReferenceAt(int index) const;
  // The first dependency with this path; the main scene is not searched.
  const LevelSceneReference* GetSceneReference(std::string_view scenePath) const;
  bool ContainsSceneWithScenePath(std::string_view scenePath) const;
  // Appends a dependency unless the path is already the main scene or a dependency.
  void AddSceneDependency(const std::string& scenePath);

  static void DeclareFields(engine::Fields<LevelReference>& f);

 private:
  AssetBuildFlags m_BuildFlags = AssetBuildFlags(28);  // Standalone | Mobile | Console
  LevelEnum m_Level = LevelEnum::Other;
  SceneReference m_SceneReference;
  std::vector<LevelSceneReference> m_SceneDependencies;
};

class CutsceneLevelReference : public LevelReference {
  PF_OBJECT(CutsceneLevelReference, LevelReference)

 public:
  enum class CutsceneType : int32_t { Start = 0, End = 1, Other = 2 };

  bool isCutscene() const override { return true; }
  CutsceneType type() const { return m_CutsceneType; }

  static void DeclareFields(engine::Fields<CutsceneLevelReference>& f);

 private:
  CutsceneType m_CutsceneType = CutsceneType::Start;
};
