#pragma once
// A data folder for a level built by a benchmark: one plain asset per manager, a level manager
// naming the one level, the shipped transition screen and input map and an empty start scene. The benchmark
// writes its level's scenes and asset beside them.

#include <filesystem>
#include <fstream>
#include <string>

namespace bench {

inline void WriteFile(const std::filesystem::path& root, const std::string& relative, const std::string& text) {
  std::filesystem::create_directories((root / relative).parent_path());
  std::ofstream(root / relative) << text;
}

// `shippedData`: the data folder the transition screen is copied from.
inline void WriteLevelFolderBase(const std::filesystem::path& root, const std::string& level,
                                 const std::filesystem::path& shippedData) {
  for (const char* m :
       {"AnalyticsManager", "BuildManager", "PlatformManager", "AudioManager", "GameManager", "InputManager",
        "SaveManager", "MenuManager", "PaperManager", "ActorManager", "MapManager", "PlayerManager"})
    WriteFile(root, std::string("Managers/") + m + ".asset", std::string("type: Project.") + m + "\n");
  WriteFile(root, "Managers/InputManager.asset",
            "type: Project.InputManager\nm_InputBinderTemplate: Input/InputBinder.yaml\n");
  WriteFile(root, "Managers/LevelManager.asset",
            "type: Project.LevelManager\nm_LevelReferences: [" + level +
                "]\nm_TransitionControllerTemplate: TransitionScreen\nm_StartScene: Scenes/Start\nm_StartMenuScene: "
                "Scenes/Start\n");
  std::filesystem::create_directories(root / "Levels");
  std::filesystem::copy_file(shippedData / "Levels" / "TransitionScreen.template",
                             root / "Levels" / "TransitionScreen.template",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories(root / "Input");
  std::filesystem::copy_file(shippedData / "Input" / "InputBinder.yaml", root / "Input" / "InputBinder.yaml",
                             std::filesystem::copy_options::overwrite_existing);
  WriteFile(root, "Scenes/Start.scene", "objects:\n  - name: Start Root\n");
}

// A section scene's section (sides 3 and 5), and the start of side k's object (0 front, 1 back),
// for the caller to add components and children to.
inline constexpr const char* kSectionSceneHead =
    "objects:\n  - name: Section\n    components:\n      - type: Project.LevelSection\n        id: 10\n"
    "        m_FrontSide: 3\n        m_BackSide: 5\n";
inline std::string SectionSideHead(int side) {
  const std::string k = std::to_string(side), id = std::to_string(3 + 2 * side);
  return "  - name: Side" + k + "\n    components:\n      - type: Project.LevelSectionSide\n        id: " + id +
         "\n        m_PaperSide: " + k + "\n        m_LevelSection: 10\n";
}

}  // namespace bench
