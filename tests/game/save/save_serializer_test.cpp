// The save records as YAML text: every record read back field for field (extreme numbers,
// Unicode, empty lists), the written field order against a fixture, a list shared by the latest
// and a checkpoint state written once, unknown and missing keys, versions, and bad texts refused
// with one line.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <thread>

#include "engine/async/main_thread_context.h"
#include "game/actors/game_actor.h"
#include "game/actors/node_modifier_actor.h"
#include "game/save/save_manager.h"
#include "game/save/save_objects_active.h"
#include "game/save/save_serializer.h"
#include "tests/support/test_data_folder.h"

namespace {

using Slot = SaveRecords::SaveSlot;

// Reads a fixture's bytes unchanged: binary mode keeps line endings from being translated, which
// matters because the caller compares whole texts. A file that cannot be opened gives an empty
// string, so a missing fixture shows up as a failed comparison.
std::string Fixture(const std::string& name) {
  std::ifstream in(FixturePath("save/" + name), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// For slots that can be written without mending: a warning fails the test but the text is still
// returned. A test that expects warnings has to call Write itself.
std::string Text(const Slot& slot) {
  std::vector<std::string> warnings;
  std::string text = SaveSerializer::Write(slot, warnings);
  EXPECT_EQ(warnings, std::vector<std::string>());
  return text;
}

// Puts one fixed label on the slot texts read here; the error checks below rely on messages
// starting with exactly this label. Warnings from reading are dropped, so a test that cares about
// them cannot use this helper.
bool ReadSlot(const std::string& text, Slot& out, std::string& error) {
  std::vector<std::string> warnings;
  return SaveSerializer::Read(text, "Save slot 'save0'", out, error, warnings);
}

// Goes through the actor data's own WriteTo, so the state has the form an actor would hand to a
// save. The two node positions sit at opposite ends of int32_t, which catches a narrowing or a
// sign slip in either direction.
SaveRecords::ActorState ActorState(float rotation, WorldSide side) {
  GameActor::GameActorData d;
  d.isCoveredByFold = true;
  d.worldSide = side;
  d.xNodePosition = std::numeric_limits<int32_t>::min();
  d.yNodePosition = std::numeric_limits<int32_t>::max();
  d.rotation = rotation;
  SaveRecords::ActorState state;
  d.WriteTo(state);
  return state;
}

// The flags are a parameter because a combined set and a set with its own member name are written
// differently: Player | Pushable becomes "Player, Pushable", while All stays the single word
// "All".
SaveRecords::ActorState ModifierState(NodeWalkFlags flags) {
  NodeModifierActor::NodeModifierActorData d;
  d.modifierIsEnabled = false;
  d.modifierType = NodeModifierType::Combine;
  d.walkFlags = flags;
  SaveRecords::ActorState state;
  d.WriteTo(state);
  return state;
}

// A level state with something in every field.
SaveRecords::LevelStateData FullState(const std::string& name) {
  SaveRecords::LevelStateData s;
  s.valid = true;
  s.name = name;
  // The rotation is negative zero, which compares equal to zero. Record equality therefore cannot
  // notice a lost sign, and the round trip test checks the sign bit separately.
  s.playerData = {-7, 12, -0.0f};
  // The second key is an empty string, so a map key with no characters has to survive as text too.
  s.levelCollectablesData.collectedKeys = {{"Demo/Key", true}, {"", false}};
  s.levelCollectablesData.collectables = {"Demo/Origami"};
  SaveObjectsActive::SaveState shown;
  shown.objectActivations.Add(UniqueGUIDS::GetGUID("door").ToString(), true);
  shown.objectActivations.Add(UniqueGUIDS::GetGUID("gate").ToString(), false);
  YAMLTypeObjectMap components;
  components.Set("Project.SaveObjectsActive", YAMLObject::Of(shown));
  // A plain bool next to the record above: a component's state may be a single value as well as a
  // structure.
  components.Set("Project.Flag", YAMLObject::Of(true));
  s.saveableObjects.SetState(UniqueGUIDS::GetGUID("Demo/Switches"), components);
  s.actorsData.SetState(UniqueGUIDS::GetGUID("Demo/BoxA"),
                        ActorState(std::numeric_limits<float>::max(), WorldSide::Back));
  s.actorsData.SetState(UniqueGUIDS::GetGUID("Demo/Door"),
                        ModifierState(NodeWalkFlags::Player | NodeWalkFlags::Pushable));
  s.actorsData.SetState(UniqueGUIDS::GetGUID("Demo/Wall"), ModifierState(NodeWalkFlags::All));
  // Holds line breaks and double quotes, so the writer has to quote or escape it for the exact
  // string to come back.
  s.dialogueVariableStorage = "{\n    \"floatKeys\": []\n}";
  // The paper list is optional, so emplace makes it present before sections are added. The second
  // section has no entries, which must read back as an empty list.
  s.paperData.emplace();
  s.paperData->push_back({"Demo_SectionA", {{0, 0, 0}, {1, 3, -3}, {2, 0, 0}, {3, 0, 0}}});
  s.paperData->push_back({"Demo_SectionB", {}});
  return s;
}

// Shared by the round trip, alias, truncation and worker tests. A field added to the records
// should get a value here that differs from its default, or the round trip cannot tell whether it
// was saved.
Slot FullSlot() {
  Slot slot;
  slot.valid = true;
  slot.version = SaveRecords::kSlotVersion;
  // The smallest positive float, about 1.4e-45. It becomes zero if the digits written are too few
  // or the parser flushes subnormal numbers.
  slot.gameData.timeSpent = std::numeric_limits<float>::denorm_min();
  slot.gameData.gameFlowPath = "GameFlow_Village";
  // Needs quoting as well as Unicode: in plain YAML ": " would start a mapping value and " #" a
  // comment that swallows the rest.
  slot.gameData.lastPlayedLevel = "ステージ \"1\": 森 ~ #x";
  // Strings that plain YAML could read as something else: a boolean, nulls, a list item, a
  // hexadecimal number, and an empty value. Each must be written so that it comes back as text.
  slot.gameData.playedGameFlows = {"true", "~", "- a", "null", "0x10", ""};
  slot.gameData.collectableCount = std::numeric_limits<int>::min();
  slot.gameData.mainGameCompleted = true;
  slot.levelsData.collectables = {"c1", "c2"};
  slot.levelsData.cutscenesPlayed = {};
  SaveRecords::LevelReferenceData level;
  level.valid = true;
  level.levelName = "Demo";
  level.lastCheckpoint = "A";
  // The names differ only in case, so a lookup that ignores case would merge the two checkpoints.
  level.checkpoints = {"A", "a"};
  level.completed = false;
  level.levelStateData = FullState("A");
  // Same content as the latest state apart from the name, which gives the alias test its one
  // repeated paper list.
  level.SetCheckpoint(FullState("a"));
  slot.levelsData.SetLevelReference("Demo", level);
  // Only valid is set, so this level covers default fields, including a paper list that is absent
  // and not merely empty.
  SaveRecords::LevelReferenceData empty;
  empty.valid = true;
  slot.levelsData.SetLevelReference("Empty level", empty);
  slot.previewImage = "";
  slot.lastSave = std::numeric_limits<int64_t>::max();
  return slot;
}

TEST(SaveSerializerTest, EveryRecordReadsBackFieldForFieldWithExtremeValues) {
  const Slot slot = FullSlot();
  const std::string text = Text(slot);
  Slot read;
  std::string error;
  ASSERT_TRUE(ReadSlot(text, read, error)) << error << "\n" << text;
  EXPECT_EQ(read, slot) << text;
  // Negative zero and the largest float keep their bits; the text is the same written again.
  EXPECT_TRUE(std::signbit(read.levelsData.levelsData.Find("Demo")->levelStateData.playerData.rotation));
  EXPECT_EQ(read.gameData.timeSpent, std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(Text(read), text);
  // Enumerations and flag sets by member name, GUID keys in the lower-case form.
  EXPECT_NE(text.find("worldSide: Back"), std::string::npos) << text;
  EXPECT_NE(text.find("walkFlags: Player, Pushable"), std::string::npos) << text;
  EXPECT_NE(text.find("walkFlags: All"), std::string::npos) << text;
  EXPECT_NE(text.find(UniqueGUIDS::GetGUID("Demo/BoxA").ToString() + ":"), std::string::npos) << text;
  // The component was stored under the short name "Project.SaveObjectsActive" and is written in
  // the long assembly-qualified form. Since the slot read back equals the original, reading has to
  // turn the long form into the short one again.
  EXPECT_NE(text.find("Project.SaveObjectsActive, Project.Runtime, Version=0.0.0.0, Culture=neutral, "
                      "PublicKeyToken=null"),
            std::string::npos);

  // Empty lists, an absent paper list and an empty one stay what they were.
  Slot bare;
  // The version has to be set even on a bare slot, because reading refuses any other. The valid
  // flag stays false, and that alone does not make the read fail.
  bare.version = SaveRecords::kSlotVersion;
  SaveRecords::LevelReferenceData level;
  level.valid = true;
  level.levelStateData.paperData.emplace();
  bare.levelsData.SetLevelReference("L", level);
  // The target still holds the full slot from above, so the comparison below also proves that a
  // read replaces old contents instead of merging into them.
  ASSERT_TRUE(ReadSlot(Text(bare), read, error)) << error;
  EXPECT_EQ(read, bare);
  EXPECT_TRUE(read.levelsData.levelsData.Find("L")->levelStateData.paperData.has_value());
  EXPECT_FALSE(read.levelsData.levelsData.Find("L")->levelCheckpointsData.size());
}

TEST(SaveSerializerTest, FieldsAreWrittenInDeclarationOrderAsTheFixtureHolds) {
  Slot slot;
  slot.valid = true;
  slot.version = SaveRecords::kSlotVersion;
  slot.gameData.timeSpent = 12.5f;
  slot.gameData.gameFlowPath = "GameFlow_Demo";
  slot.gameData.lastPlayedLevel = "Demo";
  slot.gameData.playedGameFlows = {"GameFlow_Demo.0"};
  SaveRecords::LevelReferenceData level;
  level.valid = true;
  level.levelName = "Demo";
  level.lastCheckpoint = "A";
  level.checkpoints = {"A"};
  level.levelStateData.valid = true;
  level.levelStateData.name = "A";
  level.levelStateData.playerData = {1, 2, 1.5707964f};
  level.levelStateData.actorsData.SetState(UniqueGUIDS::GetGUID("Demo/BoxA"), ActorState(0, WorldSide::Front));
  level.levelStateData.paperData.emplace();
  level.levelStateData.paperData->push_back({"Demo_SectionA", {{0, 0, 0}, {1, 3, -3}}});
  slot.levelsData.SetLevelReference("Demo", level);
  slot.lastSave = 638'000'000'000'000'000;
  // Compares the entire text, so field order, indentation, quoting and number format are all
  // pinned. A deliberate change to any of them needs the fixture updated with it.
  EXPECT_EQ(Text(slot), Fixture("slot_fields.slot"));
}

TEST(SaveSerializerTest, AListSharedByTheLatestAndACheckpointStateIsWrittenOnce) {
  Slot slot = FullSlot();
  const std::string text = Text(slot);
  // The checkpoint state is a copy of the latest one captured with it: its lists are aliases.
  const size_t anchor = text.find("paperData: &");
  ASSERT_NE(anchor, std::string::npos) << text;
  // Cuts out the anchor's name: "paperData: &" is 12 characters long, and the name runs from there
  // to the line end. A line "paperData: &x1" would give "x1".
  const std::string name = text.substr(anchor + 12, text.find('\n', anchor) - anchor - 12);
  // The search starts at the anchor because YAML lets an alias refer only to an anchor that came
  // before it.
  EXPECT_NE(text.find("paperData: *" + name + "\n", anchor), std::string::npos) << text;
  EXPECT_EQ(text.find("paperData: *" + name), text.rfind("paperData: *" + name)) << "one alias, for the one copy";
  Slot read;
  std::string error;
  ASSERT_TRUE(ReadSlot(text, read, error)) << error;
  const SaveRecords::LevelReferenceData& level = *read.levelsData.levelsData.Find("Demo");
  ASSERT_EQ(level.levelCheckpointsData.size(), 1u);
  EXPECT_EQ(level.levelCheckpointsData[0].paperData, level.levelStateData.paperData);
}

TEST(SaveSerializerTest, UnknownKeysAreSkippedMissingOnesStayZeroAndOtherVersionsAreRefused) {
  Slot read;
  std::string error;
  // The unknown keys sit at the top level and inside gameData, one of them holding a nested map,
  // so skipping has to work at each depth and for whole subtrees. The whole number 3 is accepted
  // for a float field.
  ASSERT_TRUE(
      ReadSlot("valid: true\nversion: 0.3.6\nlater: {a: [1, 2]}\ngameData:\n  timeSpent: 3\n  added: x\n", read, error))
      << error;
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.gameData.timeSpent, 3.0f);
  EXPECT_TRUE(read.gameData.gameFlowPath.empty());
  EXPECT_EQ(read.lastSave, 0);

  // An older version, a version key without a value, and no version key. The last two both count
  // as the empty version, so their messages show ''.
  const struct {
    const char* text;
    const char* version;
  } versions[] = {{"valid: true\nversion: 0.3.5\n", "0.3.5"}, {"valid: true\nversion:\n", ""}, {"valid: true\n", ""}};
  for (const auto& v : versions) {
    ASSERT_FALSE(ReadSlot(v.text, read, error)) << v.text;
    EXPECT_EQ(error, std::string("Save slot 'save0': a slot of version '") + v.version + "', not 0.3.6");
    EXPECT_FALSE(read.valid) << "read with every field, but not valid";
  }
}

TEST(SaveSerializerTest, BadTextsAreRefusedWithOneLineNamingWhatIsWrong) {
  // A fixture, since its NUL byte cannot stand in a C string.
  std::ifstream in(std::string(PF_FIXTURES_DIR) + "/bad_data/control_character.slot", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. Building from iterators keeps the NUL byte and whatever follows it.
  const std::string control((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_NE(control.find('\0'), std::string::npos);
  std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  // Each line lists the previous anchor ten times, so the size grows tenfold per letter: a holds
  // 10 items, b 100, and h 100,000,000. The text stays short, and only a limit on expansion stops
  // it.
  for (char c = 'b'; c <= 'h'; ++c)
    bomb += std::string(1, c) + ": &" + c + " [*" + char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + ", *" +
            char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) + ", *" + char(c - 1) +
            ", *" + char(c - 1) + ", *" + char(c - 1) + "]\n";
  std::string deep =
      "valid: true\nversion: 0.3.6\nlevelsData:\n  levelsData:\n    L:\n      levelStateData:\n"
      "        saveableObjects:\n          objectsData:\n            " +
      UniqueGUIDS::GetGUID("x").ToString() + ": ";
  // Forty typed maps inside one another, past the limit of 32. The brackets are all closed again
  // below, so the text is well formed and depth is the only reason to refuse it.
  for (int i = 0; i < 40; ++i) deep += "[Project.YAMLTypeObjectMap, {T: ";
  deep += "[Project.YAMLTypeObjectMap, {}]";
  for (int i = 0; i < 40; ++i) deep += "}]";
  deep += "\n";
  // Half of this text might happen to end where a document is still complete, so the truncated
  // case adds an unclosed bracket to make sure that parsing fails.
  const std::string full = Text(FullSlot());
  // The number cases lie just past what their fields can hold: 1e39 is above the largest float,
  // about 3.4e38; 99999999999 is above 2147483647; and the twenty-digit lastSave is above the
  // int64_t maximum of 9223372036854775807.
  const struct {
    const char* what;
    std::string text;
    const char* expected;  // a part of the message
  } cases[] = {
      {"truncated", full.substr(0, full.size() / 2) + "\n  - [", "Save slot 'save0'"},
      {"not a map", "- 1\n- 2\n", "not a map of the record's fields"},
      {"wrong type", "valid: [1]\nversion: 0.3.6\n", "valid: expected true or false"},
      {"text for a number", "version: 0.3.6\ngameData: {timeSpent: fast}\n", "gameData.timeSpent: expected a number"},
      {"huge float", "version: 0.3.6\ngameData: {timeSpent: 1e39}\n", "gameData.timeSpent: a number past the range"},
      {"NaN", "version: 0.3.6\ngameData: {timeSpent: .nan}\n", "gameData.timeSpent: expected a number"},
      {"huge int", "version: 0.3.6\ngameData: {collectableCount: 99999999999}\n",
       "gameData.collectableCount: expected a whole number from -2147483648 to 2147483647"},
      {"huge ticks", "version: 0.3.6\nlastSave: 99999999999999999999\n", "lastSave: expected a whole number"},
      {"bad GUID key",
       "version: 0.3.6\nlevelsData: {levelsData: {L: {levelStateData: {actorsData: {gameActorsData: "
       "{not-a-guid: [Project.GameActor+GameActorData, {}]}}}}}}\n",
       "a key that is not a GUID"},
      {"unknown state type",
       "version: 0.3.6\nlevelsData: {levelsData: {L: {levelStateData: {actorsData: "
       "{gameActorsData: {00000000-0000-0000-0000-000000000001: [Project.Nothing, {}]}}}}}}\n",
       "'Project.Nothing' is not a type of saved state"},
      {"bad enum member",
       "version: 0.3.6\nlevelsData: {levelsData: {L: {levelStateData: {actorsData: "
       "{gameActorsData: {00000000-0000-0000-0000-000000000001: [Project.GameActor+GameActorData, "
       "{worldSide: Sideways}]}}}}}}\n",
       "worldSide: 'Sideways' is not one of its members"},
      {"alias bomb", bomb, "aliases expand to more than"},
      {"deep nesting", deep, "nested deeper than 32 levels"},
      {"not UTF-8", "version: \"0.3.6\xff\"\n", "not UTF-8 text"},
      {"a key twice", "version: 0.3.6\nversion: 0.3.6\n", "given twice"},
      {"a raw control character", control, "a control character (byte 1) at offset"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Slot read;
    std::string error;
    EXPECT_FALSE(ReadSlot(c.text, read, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // message begins with the label.
    EXPECT_EQ(error.rfind("Save slot 'save0'", 0), 0u) << error;
    EXPECT_FALSE(read.valid);
  }
}

// Reading refuses both a NaN and a state of an unregistered type, so writing either as it stands
// would make the whole slot unreadable. The writer gives up the single value instead: the NaN
// becomes 0 and the actor's entry is left out, with one warning for each.
TEST(SaveSerializerTest, MendedValuesAreWrittenWithAWarningAndStayReadable) {
  Slot slot;
  slot.version = SaveRecords::kSlotVersion;
  slot.gameData.timeSpent = std::numeric_limits<float>::quiet_NaN();
  SaveRecords::LevelReferenceData level;
  level.valid = true;
  SaveRecords::ActorState unknown;
  unknown.type = "Project.NotRegistered+Data";
  unknown.Set("x", int64_t(1));
  level.levelStateData.actorsData.SetState(UniqueGUIDS::GetGUID("u"), unknown);
  slot.levelsData.SetLevelReference("L", level);
  std::vector<std::string> warnings;
  const std::string text = SaveSerializer::Write(slot, warnings);
  EXPECT_EQ(warnings.size(), 2u) << ::testing::PrintToString(warnings);
  Slot read;
  std::string error;
  ASSERT_TRUE(ReadSlot(text, read, error)) << error;
  EXPECT_EQ(read.gameData.timeSpent, 0.0f);
  EXPECT_TRUE(read.levelsData.levelsData.Find("L")->levelStateData.actorsData.gameActorsData.empty());
}

TEST(SaveSerializerTest, SettingsReadBackFieldForField) {
  SaveRecords::GameSettings s;
  s.valid = true;
  s.quality = 2;
  s.textLocCode = "zh-Hans";
  s.speechLocCode = "Français";
  s.menuTextScale = -1;
  // Has no exact binary form. The text must show the short "0.1", not the longer digits of the
  // nearest float, and still read back to the same value.
  s.masterVolume = 0.1f;
  s.SFXVolume = 1;
  s.UIVolume = -0.0f;
  s.resolutionWidth = 2560;
  s.saveSlot = 2;
  s.debugMode = true;
  std::vector<std::string> warnings;
  const std::string text = SaveSerializer::Write(s, warnings);
  EXPECT_EQ(text.rfind("valid: true\nquality: 2\ntextLocCode: zh-Hans\n", 0), 0u) << text;
  EXPECT_NE(text.find("masterVolume: 0.1\n"), std::string::npos) << text;
  SaveRecords::GameSettings read;
  std::string error;
  ASSERT_TRUE(SaveSerializer::Read(text, "settings.save", read, error, warnings)) << error;
  EXPECT_EQ(read, s);
  // The record is still filled from the read above, so the last check shows that a failed read
  // resets it to defaults and leaves no old or half-read settings.
  EXPECT_FALSE(SaveSerializer::Read("valid: yes please\n", "settings.save", read, error, warnings));
  EXPECT_EQ(error, "settings.save: valid: expected true or false");
  EXPECT_EQ(read, SaveRecords::GameSettings{});
}

// Carriage returns left in a text by a file edited with other line endings are dropped as it is
// read, so what is written back reads the same again.
TEST(SaveSerializerTest, CarriageReturnsInATextAreDroppedSoTheTextReadsBackTheSame) {
  // The first text has a doubled carriage return before the line end. The second hides one as an
  // escape inside a quoted value, where it appears only once the value is decoded, so cleaning the
  // raw text alone would miss it.
  const char* const texts[] = {
      "valid: true\nspeechLocCode: Englash\r\r\nquality: 1\n",
      "valid: true\r\nspeechLocCode: \"Eng\\rlash\"\r\nquality: 1\r\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    SaveRecords::GameSettings read, again;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(SaveSerializer::Read(text, "settings.save", read, error, warnings)) << error;
    EXPECT_EQ(read.speechLocCode, "Englash");
    EXPECT_EQ(read.quality, 1);
    ASSERT_TRUE(SaveSerializer::Read(SaveSerializer::Write(read, warnings), "settings.save", again, error, warnings));
    EXPECT_EQ(again, read);
  }
}

// The save manager's conversion runs on a worker and resumes on the main thread.
TEST(SaveSerializerTest, SerializeStructAndDeserializeStructRoundTripOnAWorker) {
  engine::MainThreadContext::Get().BindToCurrentThread();
  // This thread is the one the results resume on, so it has to keep draining the queue; simply
  // blocking would leave the task unfinished. After 20 seconds it gives up and returns false, and
  // the ASSERT at each call then stops the test before Result() is used.
  auto wait = [](const auto& task) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
      engine::MainThreadContext::Get().Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return task.IsDone();
  };
  const Slot slot = FullSlot();
  auto bytes = SaveManager::SerializeStruct(slot, true);
  ASSERT_TRUE(wait(bytes));
  EXPECT_EQ(std::string(bytes.Result().begin(), bytes.Result().end()), Text(slot));
  auto back = SaveManager::DeserializeStruct<Slot>(bytes.Result(), false);
  ASSERT_TRUE(wait(back));
  EXPECT_EQ(back.Result(), slot);

  const std::string bad = "valid: maybe\n";
  // The text has no version either, yet the message names the bad field: a field error is reported
  // ahead of the version check.
  auto refused = SaveManager::TryDeserializeStruct<Slot>(std::vector<uint8_t>(bad.begin(), bad.end()), "save1");
  ASSERT_TRUE(wait(refused));
  EXPECT_EQ(refused.Result().error, "save1: valid: expected true or false");
  EXPECT_EQ(refused.Result().record, Slot{});
  // No bytes at all is not an error here, unlike a text that merely lacks its version.
  auto empty = SaveManager::TryDeserializeStruct<Slot>({}, "save2");
  ASSERT_TRUE(wait(empty));
  EXPECT_TRUE(empty.Result().error.empty());
}

}  // namespace
