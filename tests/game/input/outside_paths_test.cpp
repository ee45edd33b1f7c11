// The input's files named from outside the data folder are refused, each naming the file and the
// field that named it, and nothing outside is read: the input manager's three file fields, an icon
// library's set sheet, an icon map's fallback.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/controller_icons.h"
#include "engine/runtime/application.h"
#include "game/input/controller_icon_map.h"
#include "tests/game/input/input_test_fixture.h"

namespace {

// The input manager's asset is a bad-data fixture; the good files lie where its bad names lead, so
// any of them read would show.
class OutsidePathsTest : public InputTestBase, public ::testing::WithParamInterface<const char*> {
 protected:
  // The parameter is a file name under bad_data. Its text has to be in the managers map before
  // StartInput, which writes that map to disk, then runs the callback, then starts the driver and
  // creates the managers.
  void SetUp() override {
    GameTest::SetUp();
    managers["InputManager"] = FixtureText(std::string("bad_data/") + GetParam());
    StartInput([this] {
      // The folder comes first because copy throws when the target's parent is missing. The copies
      // make each refused relative name lead to a readable file, so a null result below can't be
      // put down to a file that isn't there.
      std::filesystem::create_directories(Outside() / "outside");
      std::filesystem::copy(PF_TEST_DATA_DIR "/Input/InputBinder.yaml", Outside() / "outside" / "InputBinder.yaml");
      std::filesystem::copy(PF_TEST_DATA_DIR "/Input/ControllerIconMap.yaml", Outside() / "outside" / "IconMap.yaml");
      std::filesystem::copy(PF_TEST_DATA_DIR "/Input/Icons/KeyboardMouse.yaml", Outside() / "outside" / "Keys.yaml");
      // The recursive option brings in subfolders such as Icons, and overwrite_existing keeps a
      // file that is already in the data folder from making the copy throw.
      std::filesystem::copy(
          PF_TEST_DATA_DIR "/Input", Data() / "Input",
          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      // Set inside the callback so that the path is in place before the driver starts and the
      // managers are created.
      engine::Application::SetDataPath(Data().string());
    });
  }
};

TEST_P(OutsidePathsTest, TheInputManagersFileFieldsAreRefusedNamingTheAssetAndTheField) {
  // Wrapped in a string because comparing two const char pointers would compare addresses, not
  // text.
  const bool library = std::string(GetParam()) == "outside_icon_library_field.asset";
  // The library asset gives one error, the other asset two, the input map's before the icon map's.
  // The names cover three shapes: an absolute path, a leading '..', and
  // 'Input/../../outside/IconMap.yaml', which goes down one folder and up two, ending one level
  // above the data folder although it starts inside it.
  const std::vector<std::string> expected =
      library ? std::vector<std::string>{"Controller icons not loaded: Managers/InputManager.asset: field "
                                         "'m_ControllerIconLibrary': '/etc/hostname' is not a path inside the data "
                                         "folder"}
              : std::vector<std::string>{
                    "Input map not loaded: Managers/InputManager.asset: field 'm_InputBinderTemplate': "
                    "'../outside/InputBinder.yaml' is not a path inside the data folder; the game runs without actions",
                    "Controller icon map: Managers/InputManager.asset: field 'm_ControllerIconMap': "
                    "'Input/../../outside/IconMap.yaml' is not a path inside the data folder"};
  // Whole lists are compared, so an extra error or a changed order fails too.
  EXPECT_EQ(log.Messages(engine::LogLevel::Error), expected);
  // Holds for both parameters: a refused library leaves the manager without an icon map, just as a
  // refused map path does.
  EXPECT_EQ(input->controllerIconMap(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fields, OutsidePathsTest,
                         ::testing::Values("outside_input_manager.asset", "outside_icon_library_field.asset"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so the file
                           // names can't serve. The index follows the order of Values above: 0 is
                           // outside_input_manager.asset. A third value would repeat
                           // "IconLibrary", and names must be unique.
                           return std::string(info.index == 0 ? "InputAndIconMaps" : "IconLibrary");
                         });

class OutsideIconFilesTest : public InputTestBase {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The managers map is left as it is, so the input manager starts normally and the bad files
    // are loaded by the test itself.
    StartInput();
  }
};

TEST_F(OutsideIconFilesTest, ALibrarysSheetAndAMapsFallbackAreRefusedNamingTheirFileAndField) {
  const std::string root = Data().string();
  WriteFile("Input/OutsideIcons.yaml", FixtureText("bad_data/outside_icons.yaml"));
  WriteFile("Input/OutsideMap.yaml", FixtureText("bad_data/outside_icon_map.yaml"));
  std::filesystem::create_directories(Outside() / "outside");
  std::filesystem::copy(PF_TEST_DATA_DIR "/Input/Icons/KeyboardMouse.yaml", Outside() / "outside" / "Keys.yaml");

  engine::ControllerIconLibrary library;
  std::vector<std::string> warnings;
  std::string error;
  // A refused sheet costs one set its icons, not the library: Load still succeeds and reports
  // through warnings rather than error.
  ASSERT_TRUE(engine::ControllerIconLibrary::Load(root, "Input/OutsideIcons.yaml", library, error, warnings)) << error;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Icon set 'Keyboard' has no icons: " + File("Input/OutsideIcons.yaml") +
                             ": field 'sheet': '../outside/Keys.yaml' is not a path inside the data folder");
  // The set stays in the library with no entries. The assertion also guards the dereference on the
  // next line.
  ASSERT_NE(library.FindSet("Keyboard"), nullptr);
  EXPECT_TRUE(library.FindSet("Keyboard")->iconEntries.empty()) << "the sheet outside was not read";

  // The next Load reports through the same string, and the exact comparison at the end must see
  // its text alone.
  error.clear();
  std::unique_ptr<ControllerIconMap> map = ControllerIconMap::Load(root, "Input/OutsideMap.yaml", library, error);
  // Here error is filled although the load succeeds: a refused fallback leaves a usable map whose
  // fallback is null.
  ASSERT_NE(map, nullptr) << error;
  EXPECT_EQ(map->fallback(), nullptr);
  EXPECT_EQ(error,
            File("Input/OutsideMap.yaml") + ": field 'fallback': '/etc/passwd' is not a path inside the data folder");
}

}  // namespace
