// Files a hostile author could ship, kept as fixtures: a stray ',' as the first token (the YAML
// library would read empty documents from it for ever), alias bombs that ask for a hundred million
// objects from a few lines, and a key given twice in one map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/world.h"
#include "engine/serialize/scene_io.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(PF_FIXTURES_DIR) + "/bad_data/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

class BadDataFixtureTest : public DataFolderTest {};

// Names the objects whose destroy hook ran, in order.
class DestroyRecorder : public Component {
  PF_OBJECT(DestroyRecorder, Component)
 public:
  static std::vector<std::string>& Order() {
    static std::vector<std::string> s_Order;
    return s_Order;
  }

 protected:
  void OnDestroy() override { Order().push_back(gameObject()->Name()); }
};
PF_DEFINE_TYPE(DestroyRecorder, "Test.DestroyRecorder", Component)

TEST_F(BadDataFixtureTest, ScenesAreRefusedWithTheirReason) {
  const BadFile cases[] = {
      {"StrayComma", "stray_comma.scene", "{file}: bad YAML at line 1, column 1: unexpected ','"},
      {"AliasBomb", "alias_bomb.scene", "{file}: too big to read: its aliases expand to more than 500000 nodes"},
      {"TwoObjectLists", "duplicate_objects.scene",
       "{file}: bad YAML at line 4, column 1: the key 'objects' is given twice in one map"},
  };
  for (const BadFile& c : cases) ExpectSceneRefused({c.name, Fixture(c.text).c_str(), c.error});
}

// Materials go through the same reader: an alias bomb and a key given twice are refused, and a
// folder where a material should be is named as one.
TEST_F(BadDataFixtureTest, MaterialsAreRefusedWithTheirReason) {
  const struct {
    const char* fixture;
    const char* error;
  } cases[] = {
      {"alias_bomb.material", "too big to read: its aliases expand to more than 500000 nodes"},
      {"duplicate_shader.material", "the key 'shader' is given twice in one map"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::string error;
    EXPECT_EQ(Material::Parse(Fixture(c.fixture), c.fixture, error), nullptr);
    EXPECT_NE(error.find(std::string("Material '") + c.fixture + "' not loaded: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::filesystem::create_directories(Data() / "Folder.material");
  std::string error;
  EXPECT_EQ(Material::LoadFile((Data() / "Folder.material").string(), error), nullptr);
  EXPECT_NE(error.find("is a folder, not a file"), std::string::npos) << error;
}

TEST_F(BadDataFixtureTest, TemplatesAndAssetsAreRefusedWithTheirReason) {
  const BadFile cases[] = {
      {"Comma.template", "stray_comma_after_comment.template", "{file}: bad YAML at line 2, column 1: unexpected ','"},
      {"Comma.asset", "stray_comma.asset", "{file}: bad YAML at line 1, column 1: unexpected ','"},
      {"Bomb.template", "alias_bomb.template", "{file}: too big to read: its aliases expand to more than 500000 nodes"},
  };
  for (const BadFile& c : cases) Write(c.name, Fixture(c.text));
  Index();
  for (const BadFile& c : cases) ExpectAssetRefused(c);
}

TEST_F(BadDataFixtureTest, ACatalogueOfAStrayCommaIsRefused) {
  Write("catalogue.yaml", Fixture("stray_comma_catalogue.yaml"));
  Index();
  std::string error;
  EXPECT_FALSE(AssetCatalogue::Get().Init(error));
  EXPECT_EQ(error, Expected("{file}: bad YAML at line 2, column 1: unexpected ','", "catalogue.yaml"));
}

TEST_F(BadDataFixtureTest, ASharedSubtreeWithinTheBudgetIsReadInFull) {
  Write("Shared.scene", Fixture("alias_shared.scene"));
  Scene* scene = World::Get().LoadScene("Shared", LoadSceneMode::Additive);
  ASSERT_NE(scene, nullptr);
  // Root, Leaf, Mid with ten leaves, Top with ten copies of Mid.
  EXPECT_EQ(scene->objectCount(), 1u + 1u + 11u + (1u + 10u * 11u));
}

// A hundred thousand objects fail: the read takes all of them back (each the newest left, so none
// is searched for) and the message gives the first few and a count, not a line per object.
TEST_F(BadDataFixtureTest, AReadFailingOnEveryOneOfManyObjectsIsReportedOnceWithACount) {
  Write("Many.scene", Fixture("large/many_bad_objects.scene"));
  LogCapture log;
  EXPECT_EQ(World::Get().LoadScene("Many", LoadSceneMode::Additive), nullptr);
  const std::vector<std::string> errors = log.Messages(LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  const std::string& message = errors.front();
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 10);
  EXPECT_NE(message.find(File("Many.scene") + ": object 'GameObject', field 'bogus': unknown key of an object"),
            std::string::npos);
  EXPECT_NE(message.find(File("Many.scene") + ": 111101 more errors"), std::string::npos)
      << message.substr(message.rfind('\n'));
  EXPECT_EQ(World::Get().sceneCount(), 0u);
}

// A file's raw bytes reach the log escaped, through the scene reader's own message.
TEST_F(BadDataFixtureTest, RawBytesOfABadFileAreEscapedInTheLog) {
  Write("Raw.scene", Fixture("raw_bytes.scene"));
  LogCapture log;
  EXPECT_EQ(World::Get().LoadScene("Raw", LoadSceneMode::Additive), nullptr);
  ASSERT_EQ(log.Messages(LogLevel::Error).size(), 1u);
  const std::string message = log.Messages(LogLevel::Error)[0];
  EXPECT_NE(message.find("\\x1b[2Jbad\\x07\\xff\\xfe"), std::string::npos) << message;
  EXPECT_EQ(message.find('\x1b'), std::string::npos);
}

// A hundred and twenty thousand objects from six aliased lines unload in one go: each leaves the
// scene without a search or a shift of the ones after it (this took minutes, oldest root first),
// and the destroy hooks keep their order, oldest root first and each tree from the top.
TEST_F(BadDataFixtureTest, AHugeAliasedSceneUnloadsInLinearTimeAndHooksKeepTheirOrder) {
  Write("Aliased.scene", Fixture("large/aliased_objects.scene"));
  Scene* scene = World::Get().LoadScene("Aliased", LoadSceneMode::Additive);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->objectCount(), 123456u);
  EXPECT_EQ(scene->rootCount(), 6u);
  EXPECT_TRUE(World::Get().UnloadScene(scene));
  EXPECT_EQ(World::Get().sceneCount(), 0u);

  Write("Order.scene",
        "objects:\n"
        "  - {name: First, components: [{type: Test.DestroyRecorder}],\n"
        "     children: [{name: Child, components: [{type: Test.DestroyRecorder}]}]}\n"
        "  - {name: Second, components: [{type: Test.DestroyRecorder}]}\n"
        "  - {name: Third, components: [{type: Test.DestroyRecorder}]}\n");
  DestroyRecorder::Order().clear();
  scene = World::Get().LoadScene("Order", LoadSceneMode::Additive);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(World::Get().UnloadScene(scene));
  EXPECT_EQ(DestroyRecorder::Order(), (std::vector<std::string>{"First", "Child", "Second", "Third"}));
}

}  // namespace
}  // namespace engine
