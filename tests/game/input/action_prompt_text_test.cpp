// The demo's action prompt through the shipped bindings: its term's translation with the action
// token as the icon of the device in use, translated again when the game manager changes the text
// language; without a term it keeps its authored text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/host/game_manager.h"
#include "game/input/action_prompt_text.h"
#include "tests/game/input/input_test_fixture.h"

namespace {

// Builds prompt objects over a copy of the shipped input and localisation data and reads the text
// they put in their sibling text component. Setup gives the input manager its binder and icon
// files, then reports a mouse and steps one frame, so icons come from the keyboard and mouse
// sheet. The language change goes through the game manager and must reach a prompt that is already
// active.
class ActionPromptTextTest : public InputTestBase {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    managers["InputManager"] =
        "type: Project.InputManager\nm_InputBinderTemplate: Input/InputBinder.yaml\n"
        "m_ControllerIconLibrary: Input/ControllerIcons.yaml\n"
        "m_ControllerIconMap: Input/ControllerIconMap.yaml\n";
    StartInput([this] {
      // Overwriting matters because a plain copy fails on a file that already exists in the target
      // folder.
      for (const char* folder : {"Input", "Localization"})
        std::filesystem::copy(
            std::string(PF_TEST_DATA_DIR) + "/" + folder, Data() / folder,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
      engine::Application::SetDataPath(Data().string());
    });
    script.MousePresent(At(0), true);
    Frame();
  }

  engine::InlineSpriteText* Prompt(const std::string& fields) {
    engine::GameObject* o = engine::GameObject::Create("Prompt");
    // Kept inactive until the fields are read, so that the prompt becomes active with its term and
    // text in place.
    o->SetActive(false);
    auto* text = o->AddComponent<engine::InlineSpriteText>();
    auto* prompt = o->AddComponent<ActionPromptText>();
    engine::ReadContext ctx;
    ctx.file = "test";
    EXPECT_TRUE(engine::ReadObjectFields(*prompt, YAML::Load(fields), ctx));
    o->SetActive(true);
    return text;
  }
};

TEST_F(ActionPromptTextTest, TheTermIsTranslatedAgainWhenTheLanguageChanges) {
  engine::InlineSpriteText* text = Prompt("{m_Text: unused, m_LocalizationTerm: Demo/FoldHint}");
  // Index 36 is the left mouse button: 26 letters and ten other keys come before it on the sheet.
  // The authored "unused" must not show once a term is given.
  EXPECT_EQ(text->text, "Hold <sprite=36> and drag a corner or an edge to fold");
  GlobalManagers::gameManager()->ChangeTextLanguage("fr");
  // Checked without a Frame() in between, so the new text has to be there when ChangeTextLanguage
  // returns.
  EXPECT_EQ(text->text, "Maintenez <sprite=36> et tirez un coin ou un bord pour plier");

  // The quotes keep YAML from reading the token's braces as a nested map. The language is still
  // French here, yet the authored English stays and just the token is replaced.
  engine::InlineSpriteText* plain = Prompt("{m_Text: \"Press {action:Interact}\"}");
  EXPECT_EQ(plain->text, "Press <sprite=36>");
  EXPECT_FALSE(log.Contains("Localisation term")) << "every shipped language has the term";
}

}  // namespace
