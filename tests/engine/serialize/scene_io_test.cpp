// Scene and asset files: a table of malformed files each giving its exact error and no crash,
// references by local id and asset name, serialized events, and a write/read round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/event/scene_event.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Text files become live objects whose fields, references and events are checked, then written
// back or copied and checked again. Palette is an asset type and Lamp a component type, and
// together they cover numbers, text, vectors, a nested struct, references and events. The fixture
// puts a palette called Warm in the data folder, which kGoodScene relies on by name. Malformed
// scenes are tried row by row, while malformed assets are loaded together with Warm to show that
// it survives them.
class Palette : public Asset {
  PF_OBJECT(Palette, Asset)
 public:
  Color tint;
  int level = 0;
  static void DeclareFields(Fields<Palette>& f) { f.Add("m_Tint", &Palette::tint).Add("m_Level", &Palette::level); }
};
PF_REGISTER_TYPE(Palette, "Test.Palette", Asset)

struct Spring {
  float stiffness = 0;
  std::vector<int> stops;
  // Declaring its own fields lets the struct be used as a field of Lamp, written as a map with the
  // keys 'stiffness' and 'stops'.
  static void DeclareFields(Fields<Spring>& f) { f.Add("stiffness", &Spring::stiffness).Add("stops", &Spring::stops); }
};

class Lamp : public Component {
  PF_OBJECT(Lamp, Component)
 public:
  float brightness = 1;
  bool lit = false;
  std::string label;
  Vector2 offset;
  Vector2Int cell;
  Spring spring;
  Rect area;
  // Given in the file as a local id, and the type is checked: an id that belongs to a GameObject
  // is refused here, though holder would take it.
  Ref<Lamp> partner;
  Ref<GameObject> holder;
  // Given by asset name, not by local id, because the palette lives in a file of its own.
  Ref<Palette> palette;
  SceneEvent onLit;
  // Passes the raised value on to the bound method, so its binding to SetLit needs no argument in
  // the file.
  SceneEventOf<bool> onToggled;
  // This and lastSound are not declared as fields. They only record which bound methods were
  // called.
  int litCalls = 0;
  std::string lastSound;

  void Light() { ++litCalls; }
  void SetLit(bool v) { lit = v; }
  // Takes a text that onLit doesn't supply, so a binding to it must carry an argument. One without
  // is refused when the scene is read.
  void Play(std::string sound) { lastSound = std::move(sound); }

  static void DeclareFields(Fields<Lamp>& f) {
    // The strings are the keys used in scene text and are separate from the C++ names. Changing
    // one makes text with the old key fail as an unknown field.
    f.Add("m_Brightness", &Lamp::brightness)
        .Add("m_Lit", &Lamp::lit)
        .Add("m_Label", &Lamp::label)
        .Add("m_Offset", &Lamp::offset)
        .Add("m_Cell", &Lamp::cell)
        .Add("m_Spring", &Lamp::spring)
        .Add("m_Area", &Lamp::area)
        .Add("m_Partner", &Lamp::partner)
        .Add("m_Holder", &Lamp::holder)
        .Add("m_Palette", &Lamp::palette)
        .Add("m_OnLit", &Lamp::onLit)
        .Add("m_OnToggled", &Lamp::onToggled)
        .Method("Light", &Lamp::Light)
        .Method("SetLit", &Lamp::SetLit)
        .Method("Play", &Lamp::Play);
  }
};
PF_REGISTER_TYPE(Lamp, "Test.Lamp", Component)

class SceneFilesTest : public DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    // Must be written before Index() so that 'm_Palette: Warm' can be found by name.
    Write("Palettes/Warm.asset", "type: Test.Palette\nm_Tint: [1, 0.5, 0, 1]\nm_Level: 3\n");
    Index();
  }
};

// The lamp with id 3 refers to id 4, which comes later in the text, so references can be resolved
// only once the objects they name exist. The area leaves out its height to test the default. The
// lamp with id 4 is disabled and on an inactive object, yet it is the target of the events.
constexpr const char* kGoodScene = R"(objects:
  - name: Stand
    id: 1
    position: [1, 2, 0]
    children:
      - name: Bulb
        id: 2
        rotation: 90
        components:
          - type: Test.Lamp
            id: 3
            m_Brightness: 0.25
            m_Label: "front"
            m_Offset: [0.5, -1]
            m_Cell: [3, -4]
            m_Spring: { stiffness: 2.5, stops: [1, 2, 3] }
            m_Area: { x: 1, y: -2, width: 3.5 }
            m_Partner: 4
            m_Holder: 1
            m_Palette: Warm
            m_OnLit:
              - { target: 4, method: Light }
              - { target: 4, method: Play, argument: "Lamp/On" }
            m_OnToggled:
              - { target: 4, method: SetLit }
  - name: Other
    active: false
    components:
      - type: Test.Lamp
        id: 4
        enabled: false
)";

TEST_F(SceneFilesTest, ReadsFieldsReferencesAssetsAndEvents) {
  Write("Good.scene", kGoodScene);
  Scene* scene = World::Get().LoadScene("Good");
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->rootCount(), 2u);
  GameObject* stand = scene->GetRootGameObjects()[0];
  GameObject* other = scene->GetRootGameObjects()[1];
  ASSERT_EQ(stand->transform().childCount(), 1u);
  Lamp* lamp = stand->transform().GetChild(0)->gameObject()->GetComponent<Lamp>();
  Lamp* partner = other->GetComponent<Lamp>();
  // Checked before use, since the lines below read through both pointers.
  ASSERT_TRUE(lamp && partner);
  EXPECT_FLOAT_EQ(lamp->brightness, 0.25f);
  EXPECT_EQ(lamp->label, "front");
  EXPECT_EQ(lamp->offset, Vector2(0.5f, -1));
  EXPECT_EQ(lamp->cell, Vector2Int(3, -4));
  EXPECT_FLOAT_EQ(lamp->spring.stiffness, 2.5f);
  EXPECT_EQ(lamp->spring.stops, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(lamp->area.x, 1);
  EXPECT_EQ(lamp->area.y, -2);
  EXPECT_EQ(lamp->area.width, 3.5f);
  EXPECT_EQ(lamp->area.height, 0);  // absent keys are 0
  EXPECT_EQ(lamp->partner.Get(), partner);
  EXPECT_EQ(lamp->holder.Get(), stand);
  ASSERT_TRUE(lamp->palette);
  EXPECT_EQ(lamp->palette->level, 3);
  EXPECT_FALSE(other->activeSelf());
  // The component has its own flag, set by 'enabled: false', apart from the inactive state of its
  // object.
  EXPECT_FALSE(partner->enabled());
  // World position of the child: parent at (1, 2), no rotation of its own at the parent.
  EXPECT_EQ(Vector2(lamp->transform().position()), Vector2(1, 2));
  EXPECT_NEAR(lamp->transform().rotation().ZDegrees(), 90, 1e-3);

  // Runs both bindings, although their target is disabled and its object inactive: Light adds one
  // call and Play receives the text stored in the file.
  lamp->onLit.Raise();
  EXPECT_EQ(partner->litCalls, 1);
  EXPECT_EQ(partner->lastSound, "Lamp/On");
  // lit starts false and the scene doesn't set it, so true can only come from the raised value.
  lamp->onToggled.Raise(true);
  EXPECT_TRUE(partner->lit);
}

TEST_F(SceneFilesTest, RoundTripThroughWriteAndRead) {
  Write("Good.scene", kGoodScene);
  Scene* first = World::Get().LoadScene("Good");
  ASSERT_NE(first, nullptr);
  std::string text = WriteScene(*first);
  Write("Copy.scene", text);
  // Loaded beside the first scene, so both sets of objects exist at once and a reference that
  // leads to the wrong one can be told apart.
  Scene* copy = World::Get().LoadScene("Copy", LoadSceneMode::Additive);
  ASSERT_NE(copy, nullptr) << text;
  // Equal text shows that nothing in it is lost or renumbered on the way back. It can't show what
  // the first write left out, so single values are checked below.
  EXPECT_EQ(WriteScene(*copy), text);
  Lamp* lamp = copy->GetRootGameObjects()[0]->transform().GetChild(0)->gameObject()->GetComponent<Lamp>();
  Lamp* partner = copy->GetRootGameObjects()[1]->GetComponent<Lamp>();
  // References of the copy point into the copy, not into the first scene.
  EXPECT_EQ(lamp->partner.Get(), partner);
  EXPECT_EQ(lamp->palette->Name(), "Warm");
  ASSERT_EQ(lamp->onLit.Count(), 2u);
  // Targets of events follow the same rule as plain references and must lead to the copy's own
  // lamp.
  EXPECT_EQ(lamp->onLit.bindings[0].target.Get(), partner);
}

TEST_F(SceneFilesTest, InstantiateCopiesWithInternalReferences) {
  Write("Good.scene", kGoodScene);
  Scene* scene = World::Get().LoadScene("Good");
  ASSERT_NE(scene, nullptr);
  GameObject* stand = scene->GetRootGameObjects()[0];
  // holder names Stand, the root of the copied tree, so it must move to the new root. partner
  // names a lamp outside that tree.
  GameObject* copy = Instantiate(*stand);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, stand);
  Lamp* lamp = copy->transform().GetChild(0)->gameObject()->GetComponent<Lamp>();
  EXPECT_EQ(lamp->holder.Get(), copy);
  // A reference out of the copied tree still names the original object.
  EXPECT_EQ(lamp->partner.Get(), scene->GetRootGameObjects()[1]->GetComponent<Lamp>());
  EXPECT_EQ(Vector2(copy->transform().position()), Vector2(1, 2));
}

TEST_F(SceneFilesTest, MalformedScenesAreReportedAndSkipped) {
  // The expected texts also fix how a place is named: 'A.B' for a child inside its parent,
  // 'm_OnLit[0]' for an entry in a list of bindings. For a repeated id the second object, B, is
  // the one reported, as the first had already claimed it.
  const BadFile cases[] = {
      {"BadYaml", "objects: [ { name: A\n", "{file}: bad YAML at line 2, column 1: end of map flow not found"},
      {"NoObjects", "things: []\n", "{file}: a scene is a map with an 'objects' list"},
      {"UnknownType", "objects:\n  - name: A\n    components:\n      - type: Test.Nope\n",
       "{file}: object 'A': unknown component type 'Test.Nope'"},
      {"UnknownField", "objects:\n  - name: A\n    components:\n      - type: Test.Lamp\n        m_Glow: 1\n",
       "{file}: object 'A', component 'Test.Lamp', field 'm_Glow': unknown field"},
      {"WrongType",
       "objects:\n  - name: A\n    children:\n      - name: B\n        components:\n          - type: Test.Lamp\n      "
       "      m_Brightness: bright\n",
       "{file}: object 'A.B', component 'Test.Lamp', field 'm_Brightness': expected a number"},
      {"WrongVector", "objects:\n  - name: A\n    components:\n      - type: Test.Lamp\n        m_Cell: [1, 2, 3]\n",
       "{file}: object 'A', component 'Test.Lamp', field 'm_Cell': expected a list of 2 whole numbers"},
      {"WrongRect",
       "objects:\n  - name: A\n    components:\n      - type: Test.Lamp\n        m_Area: {x: 1, depth: 2}\n",
       "{file}: object 'A', component 'Test.Lamp', field 'm_Area': unknown key 'depth' (expected x, y, width and "
       "height)"},
      {"Dangling", "objects:\n  - name: A\n    components:\n      - type: Test.Lamp\n        m_Partner: 7\n",
       "{file}: object 'A', component 'Test.Lamp', field 'm_Partner': no object with local id 7"},
      {"WrongRefType",
       "objects:\n  - name: A\n    id: 1\n    components:\n      - type: Test.Lamp\n        m_Partner: 1\n",
       "{file}: object 'A', component 'Test.Lamp', field 'm_Partner': local id 1 is a Engine.GameObject, not a "
       "Test.Lamp"},
      {"MissingAsset", "objects:\n  - name: A\n    components:\n      - type: Test.Lamp\n        m_Palette: Cold\n",
       "{file}: object 'A', component 'Test.Lamp', field 'm_Palette': no asset 'Cold' of type Test.Palette"},
      {"UnknownMethod",
       "objects:\n  - name: A\n    components:\n      - type: Test.Lamp\n        id: 2\n        m_OnLit: [{target: 2, "
       "method: Explode}]\n",
       "{file}: object 'A', component 'Test.Lamp', field 'm_OnLit[0]': no method 'Explode' on Test.Lamp"},
      {"MissingArgument",
       "objects:\n  - name: A\n    components:\n      - type: Test.Lamp\n        id: 2\n        m_OnLit: [{target: 2, "
       "method: Play}]\n",
       "{file}: object 'A', component 'Test.Lamp', field 'm_OnLit[0]': method 'Play' takes a text: give an argument"},
      {"DuplicateId", "objects:\n  - name: A\n    id: 1\n  - name: B\n    id: 1\n",
       "{file}: object 'B', field 'id': local id 1 is used twice"},
      {"UnknownObjectKey", "objects:\n  - name: A\n    colour: red\n",
       "{file}: object 'A', field 'colour': unknown key of an object"},
  };
  for (const BadFile& c : cases) ExpectSceneRefused(c);
  LogCapture log;
  // A missing file is an error too, with a null result. Its message gives the scene name as asked
  // for and no file path.
  EXPECT_EQ(World::Get().LoadScene("Absent"), nullptr);
  EXPECT_TRUE(log.Contains("Scene 'Absent' couldn't be loaded because it was not found", LogLevel::Error));
}

TEST_F(SceneFilesTest, MalformedAssetsAreReportedAndSkipped) {
  // The files share a folder with Warm, so one LoadAll meets all five. The BadYaml text is only
  // the start of the message, which is enough because Contains looks for a part.
  const BadFile cases[] = {
      {"Palettes/NoType.asset", "m_Level: 1\n", "{file}: an asset is a map with a 'type'"},
      {"Palettes/BadType.asset", "type: Test.Nope\n", "{file}: unknown asset type 'Test.Nope'"},
      {"Palettes/BadField.asset", "type: Test.Palette\nm_Level: high\n",
       "{file}: object 'BadField', field 'm_Level': expected a whole number"},
      {"Palettes/BadYaml.asset", "type: [\n", "{file}: bad YAML at line 2"},
  };
  for (const BadFile& c : cases) Write(c.name, c.text);
  Index();
  // Started after Index() and before LoadAll, so the errors checked below come from loading the
  // assets, not from indexing them.
  LogCapture log;
  std::vector<Palette*> all = AssetDatabase::Get().LoadAll<Palette>("Palettes");
  // Four of the five files are refused, and they are left out of the result instead of appearing
  // as null entries.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->Name(), "Warm");
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(log.Contains(Expected(c.error, c.name), LogLevel::Error));
  }
}

}  // namespace
}  // namespace engine
