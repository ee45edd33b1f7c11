// The references walk: every level the shipped level manager lists, read through the asset
// database as the game reads it, and every scene it loads (its scenes, the section scenes they
// name, the timelines they play) walked for what they name: scenes, templates, files (sprite
// sheets, animators, timelines), sound events (data/Audio/Events.yaml) and localisation terms (in
// every shipped language). A data folder with one broken reference of each kind shows the walk
// finds each one.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <yaml-cpp/yaml.h>

#include "engine/assets/asset_database.h"
#include "engine/base/format.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_reference.h"
#include "tests/support/test_data_folder.h"

namespace {

namespace fs = std::filesystem;

// Keys whose value is a file of the data folder, its extension included.
const std::set<std::string> kFileKeys = {"m_SpriteSheet",  "m_Controller",  "m_StartTimeline",
                                         "m_LoopTimeline", "m_EndTimeline", "m_PlayableAsset"};
// Keys whose value is an asset, by name.
const std::set<std::string> kAssetKeys = {"m_EventsAsset"};
// Keys whose value is a template, by name.
const std::set<std::string> kTemplateKeys = {"m_RippleObject", "m_TransitionControllerTemplate",
                                             "StartSceneInitTemplate"};
// Keys whose value is a sound event.
bool IsSoundKey(const std::string& key) { return key.size() > 9 && key.compare(key.size() - 9, 9, "EventName") == 0; }
// Keys whose value is a localisation term (a plain term, or a list of them as m_Elements).
const std::set<std::string> kTermKeys = {"m_LocalizationTerm", "term", "m_Term"};

class ReferencesWalk {
 public:
  explicit ReferencesWalk(const fs::path& data) : m_Data(data) {
    if (YAML::Node events = Load("Audio/Events.yaml"); events && events["events"])
      for (const auto& e : events["events"]) m_Sounds.insert(e.first.as<std::string>());
    for (const auto& entry : fs::recursive_directory_iterator(data / "Localization")) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".yaml" || name == "Languages.yaml") continue;
      std::set<std::string>& terms = m_Terms[name];
      for (const auto& t : YAML::LoadFile(entry.path().string())) terms.insert(t.first.as<std::string>());
    }
    for (const auto& entry : fs::recursive_directory_iterator(data))
      if (entry.path().extension() == ".template")
        m_Templates.insert(entry.path().stem().string());
      else if (entry.path().extension() == ".asset")
        m_Assets.insert(entry.path().stem().string());
  }

  // Walks the level manager's levels; the problems found, each naming where it was met.
  std::vector<std::string> WalkLevels() {
    std::string error;
    if (!engine::AssetDatabase::Get().Init(m_Data.string(), error)) return {error};
    auto* levels = dynamic_cast<LevelManager*>(engine::AssetDatabase::Get().Load("Managers/LevelManager.asset"));
    if (!levels) return {"the level manager can't be loaded"};
    if (levels->levelReferencesCount() == 0) m_Problems.push_back("the level manager lists no level");
    for (int i = 0; i < levels->levelReferencesCount(); ++i) {
      LevelReference* level = levels->GetLevelReferenceByIndex(i);
      if (!level) {
        m_Problems.push_back(engine::Format("level {0} of the level manager is missing", i));
        continue;
      }
      const std::string where = "Levels/" + level->Name() + ".asset";
      Scene(level->mainScene().scenePath(), where);
      for (const LevelSceneReference& s : level->sceneDependencies()) Scene(s.scenePath(), where);
    }
    engine::AssetDatabase::Get().Clear();
    return m_Problems;
  }

  size_t scenesWalked() const { return m_Walked.size(); }

 private:
  YAML::Node Load(const std::string& relative) const {
    const fs::path file = m_Data / relative;
    if (!fs::exists(file)) return {};
    return YAML::LoadFile(file.string());
  }

  void Scene(const std::string& path, const std::string& from) {
    if (path.empty()) {
      m_Problems.push_back(from + ": a scene reference names no scene");
      return;
    }
    File(path + ".scene", from);
  }

  // A scene, a timeline or another data file: there, and walked once when it is YAML of ours.
  void File(const std::string& relative, const std::string& from) {
    if (!fs::exists(m_Data / relative)) {
      m_Problems.push_back(from + ": '" + relative + "' is not in the data folder");
      return;
    }
    const std::string ext = fs::path(relative).extension().string();
    if ((ext != ".scene" && ext != ".timeline") || !m_Walked.insert(relative).second) return;
    Walk(Load(relative), relative);
  }

  void Term(const std::string& term, const std::string& where) {
    if (term.empty()) return;  // clears the text
    for (const auto& [language, terms] : m_Terms)
      if (!terms.count(term)) m_Problems.push_back(where + ": the term '" + term + "' is not in " + language);
  }

  void Value(const std::string& key, const YAML::Node& value, const std::string& where) {
    if (kTermKeys.count(key)) {
      if (value.IsScalar()) Term(value.Scalar(), where);
      if (value.IsMap() && value["m_Elements"])
        for (const auto& e : value["m_Elements"])
          if (e["targetObject"]) Term(e["targetObject"].as<std::string>(), where);
      return;
    }
    if (!value.IsScalar()) return;
    const std::string v = value.Scalar();
    if (key == "m_SceneReference")
      Scene(v, where);
    else if (kFileKeys.count(key))
      File(v, where);
    else if (kTemplateKeys.count(key) && !m_Templates.count(v))
      m_Problems.push_back(where + ": the template '" + v + "' is not in the data folder");
    else if (kAssetKeys.count(key) && !m_Assets.count(v))
      m_Problems.push_back(where + ": the asset '" + v + "' is not in the data folder");
    else if (IsSoundKey(key) && !v.empty() && !m_Sounds.count(v))
      m_Problems.push_back(where + ": the sound event '" + v + "' is not in Audio/Events.yaml");
  }

  void Walk(const YAML::Node& node, const std::string& where) {
    if (node.IsMap()) {
      for (const auto& kv : node) {
        const std::string key = kv.first.IsScalar() ? kv.first.Scalar() : std::string();
        Value(key, kv.second, where);
        Walk(kv.second, where);
      }
    } else if (node.IsSequence()) {
      for (const auto& item : node) Walk(item, where);
    }
  }

  fs::path m_Data;
  std::set<std::string> m_Sounds;
  std::map<std::string, std::set<std::string>> m_Terms;
  std::set<std::string> m_Templates;
  std::set<std::string> m_Assets;
  std::set<std::string> m_Walked;
  std::vector<std::string> m_Problems;
};

TEST(LevelReferencesWalk, EveryShippedLevelFindsEverythingItNames) {
  ReferencesWalk walk(PF_TEST_DATA_DIR);
  EXPECT_EQ(walk.WalkLevels(), std::vector<std::string>{});
  // The levels' own scenes, their sections and the timelines they play.
  EXPECT_GT(walk.scenesWalked(), 20u);
}

TEST(LevelReferencesWalk, ABrokenReferenceOfEachKindIsFound) {
  const TestDataFolder dir;
  dir.Write("Audio/Events.yaml", "events:\n  Gameplay/Door: {sounds: [a.wav]}\n");
  dir.Write("Localization/English.yaml", "Known: Known\n");
  dir.Write("Localization/French.yaml", "Known: Connu\nOnlyFrench: Seulement\n");
  dir.Write("Templates/Ripple.template", "object:\n  name: Ripple\n");
  dir.Write("Managers/LevelManager.asset", "type: Project.LevelManager\nm_LevelReferences: [Broken]\n");
  dir.Write("Levels/Broken.asset",
            "type: Project.LevelReference\nm_Level: 2\nm_SceneReference: Scenes/Broken\n"
            "m_SceneDependencies:\n  - m_SceneReference: Scenes/Gone\n");
  dir.Write("Scenes/Broken.scene",
            "objects:\n"
            "  - name: A\n"
            "    components:\n"
            "      - type: Project.LevelSectionReference\n"
            "        m_SceneReference: Scenes/Broken_Section\n"
            "      - {type: X, m_LocalizationTerm: OnlyFrench, SfxOpenEventName: Gameplay/Door}\n"
            "      - {type: Y, SfxCloseEventName: Gameplay/Nowhere, m_RippleObject: Ripple}\n"
            "      - {type: Z, m_RippleObject: NoRipple, m_SpriteSheet: Actors/None.sheet, m_EventsAsset: NoEvents}\n"
            "      - {type: W, m_LocalizationTerm: {m_Elements: [{targetObject: Known}, {targetObject: Missing}]}}\n");
  ReferencesWalk walk(dir.path());
  const std::vector<std::string> problems = walk.WalkLevels();
  const std::vector<std::string> expected = {
      "Levels/Broken.asset: 'Scenes/Gone.scene' is not in the data folder",
      "Scenes/Broken.scene: 'Scenes/Broken_Section.scene' is not in the data folder",
      "Scenes/Broken.scene: the term 'OnlyFrench' is not in English.yaml",
      "Scenes/Broken.scene: the sound event 'Gameplay/Nowhere' is not in Audio/Events.yaml",
      "Scenes/Broken.scene: the template 'NoRipple' is not in the data folder",
      "Scenes/Broken.scene: 'Actors/None.sheet' is not in the data folder",
      "Scenes/Broken.scene: the asset 'NoEvents' is not in the data folder",
      "Scenes/Broken.scene: the term 'Missing' is not in English.yaml",
      "Scenes/Broken.scene: the term 'Missing' is not in French.yaml",
  };
  std::vector<std::string> sortedProblems = problems, sortedExpected = expected;
  std::sort(sortedProblems.begin(), sortedProblems.end());
  std::sort(sortedExpected.begin(), sortedExpected.end());
  EXPECT_EQ(sortedProblems, sortedExpected);
}

}  // namespace
