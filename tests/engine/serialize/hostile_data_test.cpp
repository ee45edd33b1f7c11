// Odd and hostile data the reader must refuse with a clear message or survive: alias loops, keys
// that are not names, numbers too big for their fields (a second base's fields included), abstract
// types, huge angles, and names that leave the data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

// A struct nested inside another field. A fault within it is reported under the dotted path of
// both keys, as in 'm_Gauge.level'.
struct Gauge {
  int32_t level = 0;
  static void DeclareFields(Fields<Gauge>& f) { f.Add("level", &Gauge::level); }
};

// Every bounded kind of field, declared once for the asset and the component that carry it (a
// second base, so its fields are reached through multiple inheritance too).
struct Bounded {
  int32_t count = 0;
  uint8_t small = 0;
  float scale = 0;
  Gauge gauge;
  Vector2Int cell;
  RectInt box;
  // C is the class that inherits Bounded, while the member pointers name Bounded's own members.
  // Since Bounded is C's second base, a field must be reached by converting from C, not by taking
  // the object's start for that of Bounded. The keys given here are the ones the YAML below and
  // the expected messages use.
  template <class C>
  static void Declare(Fields<C>& f) {
    f.Add("m_Count", &Bounded::count).Add("m_Small", &Bounded::small).Add("m_Scale", &Bounded::scale);
    f.Add("m_Gauge", &Bounded::gauge).Add("m_Cell", &Bounded::cell).Add("m_Box", &Bounded::box);
  }
};

// The base order matters to the test: with Asset first, Bounded's fields don't begin where the
// object does.
class Dial : public Asset, public Bounded {
  PF_OBJECT(Dial, Asset)
 public:
  static void DeclareFields(Fields<Dial>& f) { Bounded::Declare(f); }
};
PF_REGISTER_TYPE(Dial, "Test.Dial", Asset)

class Bell : public Component, public Bounded {
  PF_OBJECT(Bell, Component)
 public:
  static void DeclareFields(Fields<Bell>& f) { Bounded::Declare(f); }
};
// The text name is what a scene's 'type:' gives, so it must match the YAML and the messages below.
PF_REGISTER_TYPE(Bell, "Test.Bell", Component)

class Sketch : public Asset {
  PF_OBJECT(Sketch, Asset)
 public:
  // Being pure virtual, this leaves Sketch with no instances, so a file asking for Test.Sketch can
  // only be refused.
  virtual void Draw() = 0;
};
PF_REGISTER_TYPE(Sketch, "Test.Sketch", Asset)

class HostileDataTest : public DataFolderTest {
 protected:
  // The base call comes first because it makes the folder that Index() reads. Nothing has been
  // written yet at that point, so a test that adds asset files has to index again.
  void SetUp() override {
    DataFolderTest::SetUp();
    Index();
  }
};

TEST_F(HostileDataTest, OddScenesAreReportedAndSkippedWithoutACrash) {
  // The numbers sit just past a limit or would wrap to something plausible. 2147483648 is one more
  // than an int32_t holds; 4294967297 is 2^32 + 1, which cut to 32 bits would pass as 1, and
  // 4294967296 would pass as 0. 1e39 is beyond a float's largest value, about 3.4e38. Where the
  // name itself is unreadable, the message calls the object 'GameObject'. In TwoDocuments the
  // first document is valid alone, yet the whole file is refused.
  const BadFile cases[] = {
      {"AliasLoop", "objects: &all\n  - name: X\n    children: *all\n",
       "{file}: object 'X', field 'children': an alias makes the object contain itself"},
      {"ListKey",
       "objects:\n  - name: A\n    components:\n      - type: Test.Bell\n        m_Gauge: { ? [a, b] : 1 }\n",
       "{file}: object 'A', component 'Test.Bell', field 'm_Gauge': expected plain names as keys"},
      {"MapKeyOfComponent",
       "objects:\n  - name: A\n    components:\n      - type: Test.Bell\n        ? {x: 1}\n        : 2\n",
       "{file}: object 'A', component 'Test.Bell': expected plain names as keys"},
      {"MapKeyOfObject", "objects:\n  - name: A\n    ? [1]\n    : 2\n",
       "{file}: object 'A': expected plain names as keys"},
      {"Int32TooBig", "objects:\n  - name: A\n    components:\n      - type: Test.Bell\n        m_Count: 2147483648\n",
       "{file}: object 'A', component 'Test.Bell', field 'm_Count': expected a whole number from -2147483648 to "
       "2147483647"},
      {"ByteNegative", "objects:\n  - name: A\n    components:\n      - type: Test.Bell\n        m_Small: -1\n",
       "{file}: object 'A', component 'Test.Bell', field 'm_Small': expected a whole number from 0 to 255"},
      {"NestedTooBig",
       "objects:\n  - name: A\n    components:\n      - type: Test.Bell\n        m_Gauge: { level: 4294967297 }\n",
       "{file}: object 'A', component 'Test.Bell', field 'm_Gauge.level': expected a whole number from -2147483648 to "
       "2147483647"},
      {"CellTooBig",
       "objects:\n  - name: A\n    components:\n      - type: Test.Bell\n        m_Cell: [1, 4294967296]\n",
       "{file}: object 'A', component 'Test.Bell', field 'm_Cell': expected a list of 2 whole numbers from -2147483648 "
       "to 2147483647"},
      {"BoxTooBig",
       "objects:\n  - name: A\n    components:\n      - type: Test.Bell\n        m_Box: { x: 3000000000 }\n",
       "{file}: object 'A', component 'Test.Bell', field 'm_Box': 'x' is not a whole number from -2147483648 to "
       "2147483647"},
      {"FloatTooBig", "objects:\n  - name: A\n    components:\n      - type: Test.Bell\n        m_Scale: 1e39\n",
       "{file}: object 'A', component 'Test.Bell', field 'm_Scale': expected a number"},
      {"LayerTooBig", "objects:\n  - name: A\n    layer: 99999999999\n",
       "{file}: object 'A', field 'layer': expected a whole number from -2147483648 to 2147483647"},
      {"PositionTooBig", "objects:\n  - name: A\n    position: [0, 1e39, 0]\n",
       "{file}: object 'A', field 'position': expected a list of 3 numbers"},
      {"NameNotText", "objects:\n  - name: [A]\n", "{file}: object 'GameObject', field 'name': expected a text"},
      {"TwoDocuments", "objects: []\n---\nobjects:\n  - name: Dropped\n", "{file}: more than one YAML document"},
      {"AbstractComponent", "objects:\n  - name: A\n    components:\n      - type: Engine.Drawable\n",
       "{file}: object 'A': component type 'Engine.Drawable' is abstract"},
  };
  // Each call captures the log afresh, so a message from one case can't satisfy the next.
  for (const BadFile& c : cases) ExpectSceneRefused(c);
}

// These files give no name, so the messages call the object by its file name without the
// extension: ListKey.asset is 'ListKey'.
TEST_F(HostileDataTest, OddAssetsAreReportedAndSkippedWithoutACrash) {
  const BadFile cases[] = {
      {"ListKey.asset", "type: Test.Dial\nm_Gauge: { ? [a, b] : 1 }\n",
       "{file}: object 'ListKey', field 'm_Gauge': expected plain names as keys"},
      {"TopKey.asset", "type: Test.Dial\n? [a]\n: 1\n", "{file}: object 'TopKey': expected plain names as keys"},
      {"TooBig.asset", "type: Test.Dial\nm_Count: -2147483649\n",
       "{file}: object 'TooBig', field 'm_Count': expected a whole number from -2147483648 to 2147483647"},
      {"Abstract.asset", "type: Test.Sketch\n", "{file}: asset type 'Test.Sketch' is abstract"},
  };
  // All files are written before the one Index() below, as a file added later wouldn't be found by
  // name.
  for (const BadFile& c : cases) Write(c.name, c.text);
  // The largest values that must still be accepted: the top of int32_t and of uint8_t, and a float
  // just inside its range. They catch a bounds check that is one too strict.
  Write("Fine.asset", "type: Test.Dial\nm_Count: 2147483647\nm_Small: 255\nm_Scale: -3.4e38\n");
  Index();
  for (const BadFile& c : cases) ExpectAssetRefused(c);
  // Looked up after the refused loads, so it also shows that bad files beside it don't stop a good
  // one.
  Dial* fine = AssetDatabase::Get().Find<Dial>("Fine");
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(fine->count, 2147483647);
  EXPECT_EQ(fine->small, 255);
  EXPECT_FLOAT_EQ(fine->scale, -3.4e38f);
}

TEST_F(HostileDataTest, AHugeAngleGivesARotationNotNaN) {
  // 1e300 degrees is a whole number of turns plus some angle: what matters is a unit rotation.
  Write("Spin.scene", "objects:\n  - name: A\n    rotation: 1e300\n");
  Scene* scene = World::Get().LoadScene("Spin");
  ASSERT_NE(scene, nullptr);
  Quaternion q = scene->GetRootGameObjects()[0]->transform().localRotation;
  // Dot(q, q) is the squared length, 1 for a unit rotation. A NaN fails this check too, since no
  // comparison with NaN holds.
  EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
}

TEST_F(HostileDataTest, NamesOutsideTheDataFolderAreNotRead) {
  // A scene and an asset beside the data folder, reachable only by climbing out of it.
  std::ofstream(Outside() / "Outside.scene") << "objects:\n  - name: Secret\n";
  // Both files exist and are well formed, so a load that did climb out would succeed and fail the
  // test.
  std::ofstream(Outside() / "Outside.asset") << "type: Test.Dial\nm_Count: 1\n";
  Write("Scenes/Level..2.scene", "objects:\n  - name: Dots\n");
  Write("Dials/Near.asset", "type: Test.Dial\nm_Count: 5\n");
  Index();
  World& w = World::Get();
  // One name climbs out, one is absolute and one is empty. All three give the same message as a
  // scene that doesn't exist.
  for (const std::string& name : {std::string("../Outside"), (Outside() / "Outside").string(), std::string("")}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_EQ(w.LoadScene(name, LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(log.Contains(Format("Scene '{0}' couldn't be loaded because it was not found", name), LogLevel::Error));
  }
  // Unlike scenes, assets are named with their extension, and a name that leads out has a message
  // of its own.
  for (const std::string& name : {std::string("../Outside.asset"), (Outside() / "Outside.asset").string()}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_EQ(AssetDatabase::Get().Load(name), nullptr);
    EXPECT_TRUE(log.Contains(Format("Asset path '{0}' leaves the data folder", name), LogLevel::Error));
  }
  // Two dots inside a name are not a way out; another spelling of a path is the same asset.
  EXPECT_NE(w.LoadScene("Scenes/Level..2", LoadSceneMode::Additive), nullptr);
  Asset* near = AssetDatabase::Get().Load("Dials/Near.asset");
  ASSERT_NE(near, nullptr);
  // Pointer equality is the point: the path is normalised before the lookup, so
  // "Dials/./Near.asset" gives the object already loaded, not a second copy.
  EXPECT_EQ(AssetDatabase::Get().Load("Dials/./Near.asset"), near);
  // One asset after four loads: the two refused names left nothing behind and the second spelling
  // added nothing.
  EXPECT_EQ(AssetDatabase::Get().loadedCount(), 1u);
}

}  // namespace
}  // namespace engine
