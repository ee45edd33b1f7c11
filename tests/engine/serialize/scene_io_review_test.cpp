// Odd and hostile data: alias loops, keys that are not names, numbers too big for their fields,
// abstract types, names that leave the data folder, a read that throws half-way; text the writer
// makes that the reader must take back; fields of a base reached through multiple inheritance;
// copies placed before they wake; serialized events whose method destroys their owner.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/assets/asset_catalogue.h"
#include "engine/assets/asset_database.h"
#include "engine/base/log.h"
#include "engine/event/scene_event.h"
#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "tests/engine/serialize/data_folder_test.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Scene, asset and catalogue text goes through the loaders, and the tests check both the objects
// that come out and the errors reported when a load is refused. Bounded gives one set of
// limited-range fields to Dial, read from asset files, and to Bell, read from scene components, so
// the same bad values can be tried by either route. Bell also carries an event with methods that
// can be bound to it, while Brittle and Placed show what happens during construction and waking. A
// typical test writes files, calls Index() again if assets were added, then loads them.
struct Gauge {
  int32_t level = 0;
  static void DeclareFields(Fields<Gauge>& f) { f.Add("level", &Gauge::level); }
};

// Every bounded kind of field, declared once for the asset and the component that carry it (a
// second base, so its fields are reached through multiple inheritance too).
struct Bounded {
  // The width of the type sets the accepted range: 2147483647 is stored, while 2147483648 and
  // -2147483649 are refused.
  int32_t count = 0;
  // 255 is stored and -1 is refused. A plain conversion would wrap -1 round to 255, a wrong value
  // that looks valid.
  uint8_t small = 0;
  // 1e39 fits a double but not a float, whose largest value is about 3.4e38, so it is refused
  // rather than stored as infinity.
  float scale = 0;
  // A nested struct is read through its own DeclareFields, and an error inside it gives the whole
  // path, 'm_Gauge.level'. The test value 4294967297 is 2^32 + 1, which would become 1 if cut down
  // to 32 bits.
  Gauge gauge;
  // The parts of a vector have the same 32-bit limit. The test value 4294967296 is 2^32, which
  // would turn into 0 if it were cut down.
  Vector2Int cell;
  // Read from a map, so its error names the key at fault. 3000000000 would wrap to -1294967296 in
  // 32 bits.
  RectInt box;
  // C is the class being registered, but the member pointers belong to Bounded. Add therefore has
  // to find the Bounded part inside a C, where it lies behind the Asset or Component part.
  template <class C>
  static void Declare(Fields<C>& f) {
    f.Add("m_Count", &Bounded::count).Add("m_Small", &Bounded::small).Add("m_Scale", &Bounded::scale);
    f.Add("m_Gauge", &Bounded::gauge).Add("m_Cell", &Bounded::cell).Add("m_Box", &Bounded::box);
  }
};

// Has no fields of its own, so whatever an asset file sets on it goes through the Bounded base.
class Dial : public Asset, public Bounded {
  PF_OBJECT(Dial, Asset)
 public:
  static void DeclareFields(Fields<Dial>& f) { Bounded::Declare(f); }
};
PF_REGISTER_TYPE(Dial, "Review.Dial", Asset)

class Bell : public Component, public Bounded {
  PF_OBJECT(Bell, Component)
 public:
  SceneEvent onRing;
  // Not declared as a field, so it is neither read nor written. A Bell made by a load starts at 0
  // and counts just the calls made on itself.
  int rings = 0;
  void Ring() { ++rings; }
  // Destroys the owner at once, so when onRing calls this, the event being raised goes away while
  // Raise() is still running.
  void Vanish() { DestroyImmediate(gameObject()); }
  static void DeclareFields(Fields<Bell>& f) {
    Bounded::Declare(f);
    // The names given to Method are the ones FindMethod looks up, and a binding refers to its
    // method by the same name.
    f.Add("m_OnRing", &Bell::onRing).Method("Ring", &Bell::Ring).Method("Vanish", &Bell::Vanish);
  }
};
PF_REGISTER_TYPE(Bell, "Review.Bell", Component)

// Throws from its constructor when asked: a component type whose making fails half-way through a read.
class Brittle : public Component {
  PF_OBJECT(Brittle, Component)
 public:
  // Static because the reader makes components from their type name and has no way to pass a
  // constructor argument. A test that sets it must clear it after the load, or later Brittle
  // objects throw too.
  static inline bool s_Throw = false;
  Brittle() {
    if (s_Throw) throw std::runtime_error("brittle");
  }
};
PF_REGISTER_TYPE(Brittle, "Review.Brittle", Component)

// Remembers where it was when it woke.
class Placed : public Component {
  PF_OBJECT(Placed, Component)
 public:
  Vector3 awakePosition;
  // Differs from the 90 degrees the test expects, so an Awake that never ran is noticed.
  float awakeDegrees = -1;

 protected:
  // Reads world values, not local ones, and keeps them as they are at this moment. An object moved
  // into place only after waking would leave the wrong position here.
  void Awake() override {
    awakePosition = transform().position();
    awakeDegrees = transform().rotation().ZDegrees();
  }
};
PF_REGISTER_TYPE(Placed, "Review.Placed", Component)

class Sketch : public Asset {
  PF_OBJECT(Sketch, Asset)
 public:
  // The pure virtual method means the type is registered by name but can't be constructed. That is
  // why the expected error says 'is abstract' and not 'unknown asset type'.
  virtual void Draw() = 0;
};
PF_REGISTER_TYPE(Sketch, "Review.Sketch", Asset)

// A base with declared fields, reached from a class whose Object part is not at its start.
class Counter : public Component {
  PF_OBJECT(Counter, Component)
 public:
  int32_t baseValue = 0;
  static void DeclareFields(Fields<Counter>& f) { f.Add("m_BaseValue", &Counter::baseValue); }
};
PF_REGISTER_TYPE(Counter, "Review.Counter", Component)
struct Padding {
  // Known values that no file sets, so a field written to the wrong address may show up as a
  // change here.
  double pad[3] = {1, 2, 3};
  std::string note = "padding";
};
class PaddedCounter : public Padding, public Counter {
  PF_OBJECT(PaddedCounter, Counter)
 public:
  float own = 0;
  // m_BaseValue is not repeated here: it is found through Counter, named as the base in the
  // registration. Padding is not registered, so its note has to be declared by this class.
  static void DeclareFields(Fields<PaddedCounter>& f) {
    f.Add("m_Own", &PaddedCounter::own).Add("m_Note", &Padding::note);
  }
};
PF_REGISTER_TYPE(PaddedCounter, "Review.PaddedCounter", Counter)

class SceneIoReviewTest : public DataFolderTest {
 protected:
  // The base set-up runs before Index(). Tests that add only a scene can load it without indexing
  // again, while those that add assets or templates call Index() once more before looking them up.
  void SetUp() override {
    DataFolderTest::SetUp();
    Index();
  }
};

TEST_F(SceneIoReviewTest, OddScenesAreReportedAndSkippedWithoutACrash) {
  // A row holds the scene's name, its YAML and the expected error, with {file} in place of the
  // path. In AliasLoop the list is its own descendant, so following 'children' without a check
  // would never end. NameNotText is reported under 'GameObject' because no usable name was read,
  // and TwoDocuments makes sure that a second document isn't dropped in silence.
  const BadFile cases[] = {
      {"AliasLoop", "objects: &all\n  - name: X\n    children: *all\n",
       "{file}: object 'X', field 'children': an alias makes the object contain itself"},
      {"ListKey", "objects:\n  - name: A\n    components:\n      - type: Review.Bell\n        m_Gauge: { ? [a, b] : 1 }\n",
       "{file}: object 'A', component 'Review.Bell', field 'm_Gauge': expected plain names as keys"},
      {"MapKeyOfComponent", "objects:\n  - name: A\n    components:\n      - type: Review.Bell\n        ? {x: 1}\n        : 2\n",
       "{file}: object 'A', component 'Review.Bell': expected plain names as keys"},
      {"MapKeyOfObject", "objects:\n  - name: A\n    ? [1]\n    : 2\n", "{file}: object 'A': expected plain names as keys"},
      {"Int32TooBig", "objects:\n  - name: A\n    components:\n      - type: Review.Bell\n        m_Count: 2147483648\n",
       "{file}: object 'A', component 'Review.Bell', field 'm_Count': expected a whole number from -2147483648 to 2147483647"},
      {"ByteNegative", "objects:\n  - name: A\n    components:\n      - type: Review.Bell\n        m_Small: -1\n",
       "{file}: object 'A', component 'Review.Bell', field 'm_Small': expected a whole number from 0 to 255"},
      {"NestedTooBig", "objects:\n  - name: A\n    components:\n      - type: Review.Bell\n        m_Gauge: { level: 4294967297 }\n",
       "{file}: object 'A', component 'Review.Bell', field 'm_Gauge.level': expected a whole number from -2147483648 to 2147483647"},
      {"CellTooBig", "objects:\n  - name: A\n    components:\n      - type: Review.Bell\n        m_Cell: [1, 4294967296]\n",
       "{file}: object 'A', component 'Review.Bell', field 'm_Cell': expected a list of 2 whole numbers from -2147483648 to 2147483647"},
      {"BoxTooBig", "objects:\n  - name: A\n    components:\n      - type: Review.Bell\n        m_Box: { x: 3000000000 }\n",
       "{file}: object 'A', component 'Review.Bell', field 'm_Box': 'x' is not a whole number from -2147483648 to 2147483647"},
      {"FloatTooBig", "objects:\n  - name: A\n    components:\n      - type: Review.Bell\n        m_Scale: 1e39\n",
       "{file}: object 'A', component 'Review.Bell', field 'm_Scale': expected a number"},
      {"LayerTooBig", "objects:\n  - name: A\n    layer: 99999999999\n",
       "{file}: object 'A', field 'layer': expected a whole number from -2147483648 to 2147483647"},
      {"PositionTooBig", "objects:\n  - name: A\n    position: [0, 1e39, 0]\n",
       "{file}: object 'A', field 'position': expected a list of 3 numbers"},
      {"NameNotText", "objects:\n  - name: [A]\n", "{file}: object 'GameObject', field 'name': expected a text"},
      {"TwoDocuments", "objects: []\n---\nobjects:\n  - name: Dropped\n", "{file}: more than one YAML document"},
      {"AbstractComponent", "objects:\n  - name: A\n    components:\n      - type: Engine.Drawable\n",
       "{file}: object 'A': component type 'Engine.Drawable' is abstract"},
  };
  for (const BadFile& c : cases) ExpectSceneRefused(c);
}

TEST_F(SceneIoReviewTest, OddAssetsAreReportedAndSkippedWithoutACrash) {
  // The object name in these errors is the file name without its extension. The abstract type is
  // reported without an object name.
  const BadFile cases[] = {
      {"ListKey.asset", "type: Review.Dial\nm_Gauge: { ? [a, b] : 1 }\n",
       "{file}: object 'ListKey', field 'm_Gauge': expected plain names as keys"},
      {"TopKey.asset", "type: Review.Dial\n? [a]\n: 1\n", "{file}: object 'TopKey': expected plain names as keys"},
      {"TooBig.asset", "type: Review.Dial\nm_Count: -2147483649\n",
       "{file}: object 'TooBig', field 'm_Count': expected a whole number from -2147483648 to 2147483647"},
      {"Abstract.asset", "type: Review.Sketch\n", "{file}: asset type 'Review.Sketch' is abstract"},
  };
  for (const BadFile& c : cases) Write(c.name, c.text);
  // Values at or just inside the limits, which shows that the range checks don't refuse the last
  // valid number.
  Write("Fine.asset", "type: Review.Dial\nm_Count: 2147483647\nm_Small: 255\nm_Scale: -3.4e38\n");
  // Indexed after the last file is written, so the good asset is looked up with the malformed ones
  // beside it.
  Index();
  for (const BadFile& c : cases) ExpectAssetRefused(c);
  Dial* fine = AssetDatabase::Get().Find<Dial>("Fine");
  ASSERT_NE(fine, nullptr);
  EXPECT_EQ(fine->count, 2147483647);
  EXPECT_EQ(fine->small, 255);
  EXPECT_FLOAT_EQ(fine->scale, -3.4e38f);
}

// 1e300 fits a double but not a float. Narrowed too early it would be infinity, whose sine and
// cosine are NaN, so the angle has to be reduced first.
TEST_F(SceneIoReviewTest, AHugeAngleGivesARotationNotNaN) {
  // 1e300 degrees is a whole number of turns plus some angle: what matters is a unit rotation.
  Write("Spin.scene", "objects:\n  - name: A\n    rotation: 1e300\n");
  Scene* scene = World::Get().LoadScene("Spin");
  ASSERT_NE(scene, nullptr);
  Quaternion q = scene->GetRootGameObjects()[0]->transform().localRotation;
  // The dot product of a quaternion with itself is its squared length, 1 for a rotation. A NaN
  // fails this check too, as it compares false with everything.
  EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
}

TEST_F(SceneIoReviewTest, NamesOutsideTheDataFolderAreNotRead) {
  // A scene and an asset beside the data folder, reachable only by climbing out of it.
  std::ofstream(m_Root / "Outside.scene") << "objects:\n  - name: Secret\n";
  std::ofstream(m_Root / "Outside.asset") << "type: Review.Dial\nm_Count: 1\n";
  Write("Scenes/Level..2.scene", "objects:\n  - name: Dots\n");
  Write("Dials/Near.asset", "type: Review.Dial\nm_Count: 5\n");
  Index();
  World& w = World::Get();
  // The absolute path needs its own case: std::filesystem drops the folder on the left of '/' when
  // the right side is absolute, so joining alone would not keep it inside.
  for (const std::string& name : {std::string("../Outside"), (m_Root / "Outside").string(), std::string("")}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_EQ(w.LoadScene(name, LoadSceneMode::Additive), nullptr);
    EXPECT_TRUE(log.Contains(Format("Scene '{0}' couldn't be loaded because it was not found", name), LogLevel::Error));
  }
  // Scenes outside the folder are reported as not found, whereas an asset path gets an error of
  // its own.
  for (const std::string& name : {std::string("../Outside.asset"), (m_Root / "Outside.asset").string()}) {
    SCOPED_TRACE(name);
    LogCapture log;
    EXPECT_EQ(AssetDatabase::Get().Load(name), nullptr);
    EXPECT_TRUE(log.Contains(Format("Asset path '{0}' leaves the data folder", name), LogLevel::Error));
  }
  // Two dots inside a name are not a way out; another spelling of a path is the same asset.
  EXPECT_NE(w.LoadScene("Scenes/Level..2", LoadSceneMode::Additive), nullptr);
  Asset* near = AssetDatabase::Get().Load("Dials/Near.asset");
  ASSERT_NE(near, nullptr);
  // The path has to be normalised before loaded assets are searched. Otherwise the second spelling
  // would load another copy and the count below would be 2.
  EXPECT_EQ(AssetDatabase::Get().Load("Dials/./Near.asset"), near);
  EXPECT_EQ(AssetDatabase::Get().loadedCount(), 1u);
}

TEST_F(SceneIoReviewTest, AReadThatThrowsHalfWayLeavesNothingAndTheLifecycleRunning) {
  Write("Brittle.scene",
        "objects:\n  - name: A\n    components:\n      - type: Review.Placed\n  - name: B\n    components:\n"
        "      - type: Review.Placed\n      - type: Review.Brittle\n");
  LogCapture log;
  // Both Placed components come before Brittle in the file, so there are finished objects to clear
  // away when the constructor throws.
  Brittle::s_Throw = true;
  // The exception must not leave LoadScene: it becomes a logged error and a null result.
  Scene* scene = World::Get().LoadScene("Brittle");
  Brittle::s_Throw = false;
  EXPECT_EQ(scene, nullptr);
  EXPECT_TRUE(log.Contains("brittle", LogLevel::Error));
  EXPECT_EQ(World::Get().liveComponentCount(), 0u);
  // The lifecycle is not left suspended: a new component wakes at once.
  Placed* p = GameObject::Create("After")->AddComponent<Placed>();
  EXPECT_TRUE(p->isActiveAndEnabled());
}

// The writer's text reads back, even where a reference leads out of what was written.
TEST_F(SceneIoReviewTest, EventBindingsToObjectsOutsideTheSceneReadBackUnbound) {
  World& w = World::Get();
  Scene* other = w.CreateScene("Other");
  Bell* far = GameObject::Create("Far", other)->AddComponent<Bell>();
  Scene* scene = w.CreateScene("Here");
  Bell* bell = GameObject::Create("Near", scene)->AddComponent<Bell>();
  // Built by hand, the binding needs its method looked up here, since no reader has turned the
  // name into a MethodInfo. This target lies in the other scene, and the next one inside the
  // written scene.
  bell->onRing.bindings.push_back({Ref<Object>(far), "Ring", {}, FindMethod(TypeOf<Bell>(), "Ring")});
  bell->onRing.bindings.push_back({Ref<Object>(bell), "Ring", {}, FindMethod(TypeOf<Bell>(), "Ring")});
  std::string text = WriteScene(*scene);
  Write("Written.scene", text);
  Scene* back = w.LoadScene("Written", LoadSceneMode::Additive);
  ASSERT_NE(back, nullptr) << text;
  Bell* copy = back->GetRootGameObjects()[0]->GetComponent<Bell>();
  // The binding without a target keeps its place in the list, so the count stays 2.
  ASSERT_EQ(copy->onRing.Count(), 2u);
  EXPECT_FALSE(copy->onRing.bindings[0].target);
  // The empty target is passed over and the second binding still runs, hence one ring on the copy
  // and none on far.
  copy->onRing.Raise();
  EXPECT_EQ(copy->rings, 1);
  EXPECT_EQ(far->rings, 0);
  // The outside target was already lost in the first text, so writing the unbound copy gives the
  // same text again.
  EXPECT_EQ(WriteScene(*back), text);
}

TEST_F(SceneIoReviewTest, FieldsOfABaseAreReadAndWrittenThroughMultipleInheritance) {
  Write("Mixed.scene",
        "objects:\n  - name: A\n    components:\n      - type: Review.PaddedCounter\n        m_BaseValue: 41\n"
        "        m_Own: 2.5\n        m_Note: kept\n");
  Scene* scene = World::Get().LoadScene("Mixed");
  ASSERT_NE(scene, nullptr);
  // The search by base type finds the derived component. The static_cast adjusts the pointer from
  // Counter to the whole object and keeps null as null, so the check below still works.
  auto* c = static_cast<PaddedCounter*>(scene->GetRootGameObjects()[0]->GetComponent<Counter>());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->baseValue, 41);
  EXPECT_EQ(c->own, 2.5f);
  EXPECT_EQ(c->note, "kept");
  EXPECT_EQ(c->pad[2], 3);  // the padding in front of the Object part is untouched
  std::string text = WriteScene(*scene);
  EXPECT_NE(text.find("m_BaseValue: 41"), std::string::npos) << text;
  EXPECT_NE(text.find("m_Note: kept"), std::string::npos) << text;
}

TEST_F(SceneIoReviewTest, ACopyAtTheRootWakesWhereTheOriginalIs) {
  World& w = World::Get();
  Scene* scene = w.CreateScene("Main");
  w.SetActiveScene(scene);
  GameObject* parent = GameObject::Create("Parent", scene);
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().localRotation = Quaternion::AboutZ(90);
  GameObject* child = GameObject::Create("Child", &parent->transform());
  child->transform().localPosition = {1, 0, 0};  // world: (10, 0) + (1, 0) turned 90 degrees = (10, 1)
  child->AddComponent<Placed>();
  // With no parent given, the copy must take the child's world placement as its local one before
  // Awake runs. Keeping the local values would wake it at (1, 0) with no turn.
  GameObject* copy = Instantiate(*child);
  ASSERT_NE(copy, nullptr);
  Placed* placed = copy->GetComponent<Placed>();
  EXPECT_NEAR(placed->awakePosition.x, 10, 1e-4);
  EXPECT_NEAR(placed->awakePosition.y, 1, 1e-4);
  EXPECT_NEAR(placed->awakeDegrees, 90, 1e-3);
  EXPECT_NEAR(copy->transform().position().y, 1, 1e-4);
}

// A bound method that destroys the event's own owner ends the raise safely.
TEST_F(SceneIoReviewTest, ABindingThatDestroysTheEventsOwnerEndsTheRaiseSafely) {
  Bell* bell = GameObject::Create("Bell")->AddComponent<Bell>();
  const MethodInfo* vanish = FindMethod(TypeOf<Bell>(), "Vanish");
  const MethodInfo* ring = FindMethod(TypeOf<Bell>(), "Ring");
  // Vanish comes first on purpose: Raise() still has the Ring binding ahead of it when the list
  // holding both is destroyed.
  bell->onRing.bindings.push_back({Ref<Object>(bell), "Vanish", {}, vanish});
  bell->onRing.bindings.push_back({Ref<Object>(bell), "Ring", {}, ring});
  // Taken before the raise because bell dangles afterwards. The Ref turns false once its object is
  // gone, so it can still be asked.
  Ref<Bell> ref(bell);
  bell->onRing.Raise();
  EXPECT_FALSE(ref);
}

TEST_F(SceneIoReviewTest, ACatalogueThatIsNotAMapIsAnErrorNotACrash) {
  // One plain text and one list: both are valid YAML, so the parser accepts them and the check on
  // the shape has to refuse them.
  for (const char* text : {"just text\n", "- a\n- b\n"}) {
    SCOPED_TRACE(text);
    std::ofstream(Data() / "catalogue.yaml") << text;
    std::string error;
    // Init hands its message back through the parameter, so no log capture is needed here.
    EXPECT_FALSE(AssetCatalogue::Get().Init(error));
    EXPECT_EQ(error, File("catalogue.yaml") + ": expected a map 'addresses' of address: template name");
  }
}

// The catalogue gives up only what it loaded itself: a template the data already used stays.
TEST_F(SceneIoReviewTest, ReleasingACatalogueHandleKeepsATemplateLoadedBeforeIt) {
  Write("Templates/Lamp.template", "object:\n  name: Lamp\n");
  Write("Templates/Spare.template", "object:\n  name: Spare\n");
  Index();
  AssetCatalogue& catalogue = AssetCatalogue::Get();
  catalogue.SetAddress("Lamp", "Lamp");
  catalogue.SetAddress("Spare", "Spare");
  Ref<ObjectTemplate> used(AssetDatabase::Get().Find<ObjectTemplate>("Lamp"));  // as a scene's field would
  auto lamp = catalogue.LoadTemplateAsync("Lamp");
  auto spare = catalogue.LoadTemplateAsync("Spare");
  // The results are read only after Update(), which lets the pending loads finish.
  catalogue.Update();
  ASSERT_TRUE(lamp->result() && spare->result());
  // Both handles are released the same way. Lamp was loaded by Find before the catalogue asked for
  // it, so it stays, while Spare was loaded for its handle alone and goes.
  catalogue.Release(lamp);
  catalogue.Release(spare);
  EXPECT_TRUE(used);
  EXPECT_TRUE(AssetDatabase::Get().IsLoaded("Templates/Lamp.template"));
  EXPECT_FALSE(AssetDatabase::Get().IsLoaded("Templates/Spare.template"));
}

}  // namespace
}  // namespace engine
