// The asset catalogue: templates loaded by address over frames and released, addresses that lead
// nowhere, a catalogue file that is not a map, and a release that gives up only what the catalogue
// itself loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

class Marker : public Component {
  PF_OBJECT(Marker, Component)
 public:
  int value = 0;
  static void DeclareFields(Fields<Marker>& f) { f.Add("m_Value", &Marker::value); }
};
PF_REGISTER_TYPE(Marker, "Test.Marker", Component)

class AssetCatalogueTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    Index();  // the catalogue reads its file from the indexed data folder
  }
};

TEST_F(AssetCatalogueTest, LoadsTemplatesByAddressAndReleasesThem) {
  Write("Templates/Lamp.template", "object:\n  name: Lamp\n  components:\n    - type: Test.Marker\n      m_Value: 7\n");
  Write("catalogue.yaml", "addresses:\n  \"Platform/Linux\": Lamp\n  \"Platform/Broken\": Nothing\n");
  Index();
  std::string error;
  ASSERT_TRUE(AssetCatalogue::Get().Init(error)) << error;
  World::Get().CreateScene("Main");
  auto handle = AssetCatalogue::Get().LoadTemplateAsync("Platform/Linux");
  EXPECT_FALSE(handle->isDone());
  LoadFrame();
  ASSERT_TRUE(handle->isDone());
  ASSERT_FALSE(handle->failed()) << handle->error();
  GameObject* lamp = handle->result()->Instantiate();
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->GetComponent<Marker>()->value, 7);
  EXPECT_TRUE(AssetDatabase::Get().IsLoaded("Templates/Lamp.template"));
  AssetCatalogue::Get().Release(handle);
  EXPECT_FALSE(AssetDatabase::Get().IsLoaded("Templates/Lamp.template"));
  EXPECT_EQ(handle->result(), nullptr);

  LogCapture log;
  auto missing = AssetCatalogue::Get().LoadTemplateAsync("Platform/Nowhere");
  auto broken = AssetCatalogue::Get().LoadTemplateAsync("Platform/Broken");
  LoadFrame();
  EXPECT_TRUE(missing->failed());
  EXPECT_TRUE(broken->failed());
  EXPECT_TRUE(log.Contains("No template at address 'Platform/Nowhere' in " + File("catalogue.yaml")));
  EXPECT_TRUE(log.Contains("Template 'Nothing' of address 'Platform/Broken' couldn't be loaded; " +
                           File("catalogue.yaml") + " names it"));
}

TEST_F(AssetCatalogueTest, AFileThatIsNotAMapIsAnErrorNotACrash) {
  for (const char* text : {"just text\n", "- a\n- b\n"}) {
    SCOPED_TRACE(text);
    std::ofstream(Data() / "catalogue.yaml") << text;
    std::string error;
    EXPECT_FALSE(AssetCatalogue::Get().Init(error));
    EXPECT_EQ(error, File("catalogue.yaml") + ": expected a map 'addresses' of address: template name");
  }
}

// The catalogue gives up only what it loaded itself: a template the data already used stays.
TEST_F(AssetCatalogueTest, ReleasingAHandleKeepsATemplateLoadedBeforeIt) {
  Write("Templates/Lamp.template", "object:\n  name: Lamp\n");
  Write("Templates/Spare.template", "object:\n  name: Spare\n");
  Index();
  AssetCatalogue& catalogue = AssetCatalogue::Get();
  catalogue.SetAddress("Lamp", "Lamp");
  catalogue.SetAddress("Spare", "Spare");
  Ref<ObjectTemplate> used(AssetDatabase::Get().Find<ObjectTemplate>("Lamp"));  // as a scene's field would
  auto lamp = catalogue.LoadTemplateAsync("Lamp");
  auto spare = catalogue.LoadTemplateAsync("Spare");
  catalogue.Update();
  ASSERT_TRUE(lamp->result() && spare->result());
  catalogue.Release(lamp);
  catalogue.Release(spare);
  EXPECT_TRUE(used);
  EXPECT_TRUE(AssetDatabase::Get().IsLoaded("Templates/Lamp.template"));
  EXPECT_FALSE(AssetDatabase::Get().IsLoaded("Templates/Spare.template"));
}

}  // namespace
}  // namespace engine
