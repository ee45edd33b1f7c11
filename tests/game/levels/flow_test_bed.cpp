#include "tests/game/levels/flow_test_bed.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(SceneCounter, "Test.SceneCounter", engine::Component)

void SceneCounter::Count() { ++counts()[gameObject()->Name()]; }

std::map<std::string, int>& SceneCounter::counts() {
  static std::map<std::string, int> s_Counts;
  return s_Counts;
}

void SceneCounter::DeclareFields(engine::Fields<SceneCounter>& f) { f.Method("Count", &SceneCounter::Count); }

namespace {

std::string State(const char* path, int type, const std::string& more, bool dontRepeat = false) {
  return std::string("  - m_Valid: true\n    m_Path: ") + path + "\n    m_Type: " + std::to_string(type) + "\n" +
         (dontRepeat ? "    m_DontRepeat: true\n" : "") + more;
}

// A counter object per name, with the local id given.
std::string Counter(const std::string& name, int id) {
  return "  - name: " + name + "\n    components:\n      - type: Test.SceneCounter\n        id: " + std::to_string(id) + "\n";
}

const char* const kAlphaMain =
    "objects:\n"
    "  - name: Alpha_S1\n    components:\n      - type: Project.LevelSectionReference\n        id: 100\n"
    "        m_SceneReference: Scenes/Alpha_S1\n        m_SheetBoundsPosition: [0, 0]\n"
    "        m_SheetBoundsSize: [5, 5]\n        m_SectionNeighbors: [101]\n"
    "  - name: Alpha_S2\n    components:\n      - type: Project.LevelSectionReference\n        id: 101\n"
    "        m_SceneReference: Scenes/Alpha_S2\n        m_SheetBoundsPosition: [5, 0]\n"
    "        m_SheetBoundsSize: [7, 5]\n        m_SectionNeighbors: [100]\n"
    "  - name: Level Instance\n    components:\n      - type: Project.LevelInstance\n        m_Checkpoints:\n"
    "          - {name: A, type: 0, levelSection: 100}\n"
    "          - {name: B, type: 0, levelSection: 101}\n"
    "          - {name: Hidden, type: 3}\n"
    "  - name: Exit\n    components:\n      - type: Project.LevelPortalEvent\n        onPortal: [{target: 200, method: Count}]\n"
    "  - name: Forced Exit\n    components:\n      - type: Project.LevelPortalEvent\n"
    "        m_ForcedGameFlow: Other\n        m_TriggerLevelComplete: false\n"
    "  - name: Level Start\n    components:\n      - type: Project.LevelStartPlayerPosition\n"
    "        m_NodePositionBuild: [3, 2]\n";

// Alpha's second section, with a section event entered once, half a second after activation.
const char* const kAlphaS2 =
    "objects:\n"
    "  - name: Section\n    components:\n      - type: Project.LevelSection\n        id: 10\n"
    "    children:\n"
    "      - name: Once\n        components:\n          - type: Project.OnActiveSectionSelf\n"
    "            activationsRemaining: 1\n            delay: 0.5\n"
    "            onActiveSectionSelf: [{target: 301, method: Count}]\n"
    "            onLeaveActiveSectionSelf: [{target: 302, method: Count}]\n"
    "  - name: S2 enter\n    components:\n      - type: Test.SceneCounter\n        id: 301\n"
    "  - name: S2 leave\n    components:\n      - type: Test.SceneCounter\n        id: 302\n"
    "  - name: Front\n    components:\n      - type: Project.LevelSectionSide\n        m_PaperSide: 0\n"
    "    children:\n"
    "      - name: Decor\n        components:\n          - type: Project.OnlyActiveWithLevelSectionSide\n"
    "  - name: Back\n    components:\n      - type: Project.LevelSectionSide\n        m_PaperSide: 1\n";

}  // namespace

void FlowTestBed::SetUp() {
  LevelTestBed::SetUp();
  SceneCounter::counts().clear();
  WriteFile("Flows/Main.asset", "type: Project.GameFlow\nm_Flow:\n" +
                                    State("Menu", 0, "    m_SceneReference: Scenes/Menu\n", true) +
                                    State("Alpha", 2, "    m_StateObject: Alpha\n    m_Checkpoint: B\n") +
                                    State("Intro", 1, "    m_StateObject: Intro\n") +
                                    State("Next", 4, "    m_StateObject: Other\n"));
  WriteFile("Flows/Main_Night.asset", "type: Project.GameFlow\nm_Flow:\n" + State("Beta", 2, "    m_StateObject: Beta\n"));
  WriteFile("Flows/Other.asset",
            "type: Project.GameFlow\nm_Flow:\n" + State("Menu", 0, "    m_SceneReference: Scenes/Menu\n", true));
  WriteFile("Managers/GameFlowController.asset",
            "type: Project.GameFlowController\n"
            "m_GameFlows: [Main_Night, Main, Other]\n"
            "m_DefaultGameFlow: Main\n"
            "m_SaveErrorGameFlow: Other\n"
            "m_LoadGameFlow: Other\n");
  WriteFile("Scenes/Alpha_S2.scene", kAlphaS2);
}

void FlowTestBed::TearDown() {
  LevelTestBed::TearDown();
  SceneCounter::counts().clear();
}

void FlowTestBed::StartFlows(const std::string& alphaExtra) {
  WriteFile("Scenes/Alpha.scene", kAlphaMain + Counter("Exit taken", 200) + alphaExtra);
  Start("m_GameFlowController: GameFlowController\n");
}

bool FlowTestBed::Enter(const char* level, const std::string& checkpoint) {
  return levels().ChangeLevel(Level(level), checkpoint) && Settle();
}

int FlowTestBed::Counted(const std::string& name) {
  auto it = SceneCounter::counts().find(name);
  return it == SceneCounter::counts().end() ? 0 : it->second;
}
