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

// Writes level `level` of one section whose sheet is an open square spanning -half to half each
// way, every cell walkable on both sides, and returns the text of its section scene up to the
// sides' maps: the caller adds its actors and writes it as "Scenes/<level>_S0.scene".
inline std::string WriteOpenSquareLevel(const std::filesystem::path& root, const std::string& level, int half) {
  const std::string lo = std::to_string(-half), hi = std::to_string(half), size = std::to_string(2 * half);
  WriteFile(root, "Scenes/" + level + ".scene",
            "objects:\n  - name: " + level +
                "_S0\n    components:\n"
                "      - type: Project.LevelSectionReference\n        m_SceneReference: Scenes/" +
                level +
                "_S0\n"
                "    children:\n      - name: Paper\n        components:\n"
                "          - type: Project.PaperSheet\n"
                "            m_PaperPoints: [{m_StartPosition: [" +
                hi + ", " + hi + "]}, {m_StartPosition: [" + lo + ", " + hi + "]}, {m_StartPosition: [" + lo + ", " +
                lo + "]}, {m_StartPosition: [" + hi + ", " + lo +
                "]}]\n"
                "            m_BoundsRect: {x: " +
                lo + ", y: " + lo + ", width: " + size + ", height: " + size + "}\n");
  WriteFile(root, "Levels/" + level + ".asset",
            "type: Project.LevelReference\nm_Level: 7\nm_SceneReference: Scenes/" + level +
                "\nm_SceneDependencies:\n  - m_SceneReference: Scenes/" + level + "_S0\n");
  std::string rows = "          rows:\n";
  for (int y = 0; y < 2 * half; ++y) rows += "            - \"" + std::string(size_t(2 * half), '#') + "\"\n";
  std::string section = kSectionSceneHead;
  for (int side = 0; side < 2; ++side)
    section += SectionSideHead(side) + "        m_PaperSideMap: " + std::to_string(6 + side) +
               "\n      - type: Project.PaperSideMap\n        id: " + std::to_string(6 + side) +
               "\n        m_SectionSide: " + std::to_string(3 + 2 * side) + "\n        m_MapGraph:\n" + rows;
  return section;
}

}  // namespace bench
