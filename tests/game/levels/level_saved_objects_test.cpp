// What the level instance saves beside the paper, actors and player: the states of the level's
// saveable objects (here a SaveObjectsActive authored in Alpha's scene) and the dialogue
// variables, through the save text and back, with the real managers of the flow test bed.
#include <string>
#include <vector>

#include "engine/dialogue/dialogue_runner.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/core/saveable_object.h"
#include "game/save/save_manager.h"
#include "game/save/save_serializer.h"
#include "tests/game/levels/flow_test_bed.h"

namespace {

// The ids 301 and 302 tie Door and Gate to the m_ObjectsToSave list, so they must change together.
// Switches is the one SaveableObject here, hence the count of 1 the first test expects.
const char* const kSwitches = R"(  - name: Door
    components:
      - type: Project.GUIDBehaviour
        id: 301
        m_GUID: Alpha/Door
  - name: Gate
    components:
      - type: Project.GUIDBehaviour
        id: 302
        m_GUID: Alpha/Gate
  - name: Switches
    components:
      - type: Project.SaveableObject
        m_GUID: Alpha/Switches
      - type: Project.SaveObjectsActive
        m_ObjectsToSave: [301, 302]
)";

class LevelSavedObjectsTest : public FlowTestBed {
 protected:
  engine::GameObject* Find(const char* name) const { return engine::World::Get().Find(name); }

  // Finds active objects only.
  // The level records as the save text carries them.
  SaveManager::LevelsData ThroughText(const SaveManager::LevelsData& levelsData) {
    // The slot is compared whole after reading, so the valid flag and version are filled in as
    // well as the levels.
    SaveManager::SaveSlot slot;
    slot.valid = true;
    slot.version = SaveManager::k_Version;
    slot.levelsData = levelsData;
    std::vector<std::string> warnings;
    const std::string text = SaveSerializer::Write(slot, warnings);
    SaveManager::SaveSlot read;
    std::string error;
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(SaveSerializer::Read(text, "save0", read, error, warnings)) << error << "\n" << text;
    EXPECT_EQ(read, slot);
    return read.levelsData;
  }
};

// Captures a known state, disturbs it, then restores it twice: first from the text that was read
// back, then from a copy with damaged variables.
TEST_F(LevelSavedObjectsTest, SaveableObjectsAndDialogueVariablesComeBackFromTheSavedText) {
  StartFlows(kSwitches);
  ASSERT_TRUE(Enter("Alpha"));
  ASSERT_EQ(SaveableObject::saveableObjects().size(), 1u);
  engine::DialogueRunner runner;
  instance().SetDialogueRunner(&runner);
  // One value of each kind the storage keeps. The quotes inside $name must survive every level of
  // escaping on the way to the text and back.
  runner.variableStorage().SetValue("$coins", -0.5f);
  runner.variableStorage().SetValue("$name", "Fox \"the\" Red");
  runner.variableStorage().SetValue("$metFox", true);
  // Both pointers are taken while the objects are still active, since the lookup would no longer
  // find the gate once it is switched off.
  engine::GameObject* door = Find("Door");
  engine::GameObject* gate = Find("Gate");
  ASSERT_NE(door, nullptr);
  ASSERT_NE(gate, nullptr);
  gate->SetActive(false);

  SaveManager::LevelsData saved;
  levels().CaptureSaveState(saved);
  EXPECT_TRUE(log.Contains("Saving Door as enabled: True"));
  EXPECT_TRUE(log.Contains("Saving Gate as enabled: False"));
  const SaveManager::LevelsData read = ThroughText(saved);

  // Both objects are flipped away from their saved state, so a restore that does nothing fails on
  // each of them.
  door->SetActive(false);
  gate->SetActive(true);
  // This is a copy, so clearing the live storage on the next line leaves the expected values
  // intact.
  const engine::VariableStorage before = runner.variableStorage();
  runner.variableStorage().Clear();
  // A restore must replace the variables, not merge into them: if $notSaved stayed, the comparison
  // of the floats would fail.
  runner.variableStorage().SetValue("$notSaved", 1.0f);
  levels().RestoreSaveState(read, "");
  EXPECT_TRUE(door->activeSelf()) << "the door was shown when saved";
  EXPECT_FALSE(gate->activeSelf());
  EXPECT_EQ(runner.variableStorage().floats(), before.floats());
  EXPECT_EQ(runner.variableStorage().strings(), before.strings());
  EXPECT_EQ(runner.variableStorage().bools(), before.bools());

  // Variables that do not read are logged and skipped; the saveable objects are still restored.
  SaveManager::LevelsData broken = read;
  // Two float keys against one value give the count mismatch that the log check looks for.
  broken.levelsData["Alpha"].levelStateData.dialogueVariableStorage =
      R"({"floatKeys": ["a", "b"], "floatValues": [1], "stringKeys": [], "stringValues": [],)"
      R"( "boolKeys": [], "boolValues": []})";
  // Switched off again so that finding the door active proves the second restore reached the
  // saveable objects despite the error.
  door->SetActive(false);
  levels().RestoreSaveState(broken, "");
  EXPECT_TRUE(log.Contains("Number of keys and values of numeric variables does not match", engine::LogLevel::Error));
  EXPECT_TRUE(door->activeSelf());
  // The rejected text leaves the live variables as the first restore set them, neither cleared nor
  // half filled.
  EXPECT_EQ(runner.variableStorage().floats(), before.floats());
  EXPECT_EQ(runner.variableStorage().strings(), before.strings());
  EXPECT_EQ(runner.variableStorage().bools(), before.bools());
  // The runner is a local of this test, so the instance must let go of its pointer before the
  // runner is destroyed.
  instance().SetDialogueRunner(nullptr);
}

TEST_F(LevelSavedObjectsTest, ALevelWithoutADialogueRunnerSavesNoVariables) {
  StartFlows(kSwitches);
  ASSERT_TRUE(Enter("Alpha"));
  SaveManager::LevelsData saved;
  levels().CaptureSaveState(saved);
  SaveManager::LevelReferenceData record;
  ASSERT_TRUE(saved.TryGetLevelReference("Alpha", record));
  EXPECT_TRUE(record.levelStateData.dialogueVariableStorage.empty());
  YAMLTypeObjectMap state;
  // The saved state is looked up by the GUID of the SaveableObject, then by the type name of the
  // component that wrote it.
  ASSERT_TRUE(record.levelStateData.saveableObjects.GetState(UniqueGUIDS::GetGUID("Alpha/Switches"), state));
  EXPECT_TRUE(state.ContainsKey("Project.SaveObjectsActive"));
}

}  // namespace
