// Scene-object helpers: named children, components that must exist, hide flags down a tree,
// safe destruction, root-object searches, hierarchy paths, list rotation, "x,y" parsing, the
// development text area and the render-texture bit table.
#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

#include "engine/scene/world.h"
#include "game/core/scene_object_utils.h"

using engine::Component;
using engine::GameObject;
using engine::HideFlags;
using engine::Rect;
using engine::Ref;
using engine::TextAnchor;
using engine::TypeOf;
using engine::Vector2;
using engine::Vector2Int;
using engine::World;

namespace {

// Exercises the scene-object helpers against a real World, then the helpers that need no scene:
// list rotation, parsing, text placement and the bit table. Two small component types serve as
// things to find, add or mismatch. The fixture's tests create objects in the shared World, which
// is shut down after each of them. The drawing test instead makes its own ImGui context, runs
// whole frames in it and reads back the vertices, so it depends on the order of context, font
// atlas, frame and drawing.
class Marker : public Component {
  PF_OBJECT(Marker, Component)
 public:
  int id = 0;
};
PF_DEFINE_TYPE(Marker, "Test.Core.Marker", Component)

class OtherMarker : public Component {
  PF_OBJECT(OtherMarker, Component)
};
PF_DEFINE_TYPE(OtherMarker, "Test.Core.OtherMarker", Component)

class SceneObjectUtilsTest : public ::testing::Test {
 protected:
  // The World is one shared instance, so objects left by one test would otherwise still be there
  // for the next.
  void TearDown() override { World::Get().Shutdown(); }

  // Names come in sibling order, so comparing the whole list checks the position of each child as
  // well as which children exist.
  static std::vector<std::string> ChildNames(GameObject& parent) {
    std::vector<std::string> names;
    for (auto* t : parent.transform().children()) names.push_back(t->gameObject()->Name());
    return names;
  }
  // A parent with children named A, B, A.
  GameObject* ParentABA() {
    // The name A appears twice on purpose: a lookup by name alone cannot tell the two apart, which
    // lets the tests show what the index argument decides.
    GameObject* parent = GameObject::Create("Parent");
    for (const char* n : {"A", "B", "A"}) GameObject::Create(n, &parent->transform());
    return parent;
  }
};

TEST_F(SceneObjectUtilsTest, NamedChildIsFoundOrMade) {
  GameObject* parent = ParentABA();
  auto& t = parent->transform();
  // Both pointers are taken before anything is inserted, because a later call puts a new child at
  // index 0 and shifts the others.
  GameObject* firstA = t.GetChild(0)->gameObject();
  GameObject* secondA = t.GetChild(2)->gameObject();

  Ref<GameObject> ref;
  // With index -1 the first of the two children named A is taken. The reference is filled and the
  // flags are set even though the child already existed.
  EXPECT_EQ(SceneObjectUtils::MakeSureObjectWithNameExists(t, ref, "A", HideFlags::DontSave, -1), firstA);
  EXPECT_EQ(ref.Get(), firstA);
  EXPECT_EQ(firstA->hideFlags, HideFlags::DontSave);

  Ref<GameObject> atTwo;
  // Index 2 holds the second A, so that one is returned although another A comes earlier.
  EXPECT_EQ(SceneObjectUtils::MakeSureObjectWithNameExists(t, atTwo, "A", HideFlags::None, 2), secondA);
  EXPECT_EQ(ChildNames(*parent), (std::vector<std::string>{"A", "B", "A"}));  // not moved

  Ref<GameObject> c;
  // No child is named C, so one is created at index 0 and the existing three move up by one: A, B,
  // A becomes C, A, B, A.
  GameObject* made = SceneObjectUtils::MakeSureObjectWithNameExists(t, c, "C", HideFlags::NotEditable, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ChildNames(*parent), (std::vector<std::string>{"C", "A", "B", "A"}));
  EXPECT_EQ(made->transform().parent(), &t);
  EXPECT_EQ(made->transform().localPosition, engine::Vector3::zero());
  EXPECT_EQ(made->transform().localScale, engine::Vector3::one());
  EXPECT_EQ(made->hideFlags, HideFlags::NotEditable);

  // Through the other name some callers use.
  Ref<GameObject> b;
  // B started at index 1 and is now at 2, because C was inserted in front.
  EXPECT_EQ(SceneObjectUtils::MakeSureChildObjectWithNameExists(t, b, "B", HideFlags::None),
            t.GetChild(2)->gameObject());
}

TEST_F(SceneObjectUtilsTest, HeldChildIsRenamedNotSearched) {
  GameObject* parent = ParentABA();
  GameObject* old = GameObject::Create("Old", &parent->transform());
  Ref<GameObject> ref(old);
  // The reference already holds a child, so that child takes the new name and stays the same
  // object. The count of four below is the three from ParentABA plus this one.
  EXPECT_EQ(SceneObjectUtils::MakeSureObjectWithNameExists(parent->transform(), ref, "New", HideFlags::None), old);
  EXPECT_EQ(old->Name(), "New");
  EXPECT_EQ(parent->transform().childCount(), 4u);  // nothing created
}

TEST_F(SceneObjectUtilsTest, ComponentsThatMustExist) {
  GameObject* go = GameObject::Create("Holder");
  Marker* first = SceneObjectUtils::MakeSureComponentExists<Marker>(*go, HideFlags::HideInInspector);
  ASSERT_NE(first, nullptr);
  // The second call returns the same component instead of adding another, and its flags replace
  // the earlier ones: None clears HideInInspector.
  EXPECT_EQ(SceneObjectUtils::MakeSureComponentExists<Marker>(*go, HideFlags::None), first);
  EXPECT_EQ(first->hideFlags, HideFlags::None);

  Ref<Marker> ref;
  // An empty reference of the right type leads to the component already on the object, not to a
  // new one.
  EXPECT_EQ(SceneObjectUtils::MakeSureComponentExists(*go, ref, HideFlags::DontSave), first);
  EXPECT_EQ(first->hideFlags, HideFlags::DontSave);

  // A reference already filled keeps its component and still gets the flags.
  Marker* second = go->AddComponent<Marker>();
  // The object now has two Marker components. A search by type could settle on the first, so
  // getting the second back shows that the held reference decides.
  Ref<Marker> held(second);
  EXPECT_EQ(SceneObjectUtils::MakeSureComponentExists(*go, held, HideFlags::NotEditable), second);
  EXPECT_EQ(second->hideFlags, HideFlags::NotEditable);

  // Run-time types: a component of another type leaves a typed reference null.
  Ref<Marker> wrong;
  // The component is made from the run-time type, here OtherMarker, but the reference can only
  // hold a Marker. The result is therefore null although the object has gained a component.
  EXPECT_EQ(SceneObjectUtils::MakeSureComponentExists(*go, TypeOf<OtherMarker>(), wrong, HideFlags::None), nullptr);
  EXPECT_FALSE(wrong);
  EXPECT_NE(go->GetComponent<OtherMarker>(), nullptr);  // it was still added
  Ref<Component> general;
  // A reference to the base type can hold any component, so this call succeeds where the typed one
  // gave null. It returns the OtherMarker that GetComponent finds.
  Component* other =
      SceneObjectUtils::MakeSureComponentExists(*go, TypeOf<OtherMarker>(), general, HideFlags::DontSave);
  EXPECT_EQ(other, go->GetComponent<OtherMarker>());
  EXPECT_EQ(other->hideFlags, HideFlags::DontSave);
}

TEST_F(SceneObjectUtilsTest, HideFlagsDownTheTree) {
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", &root->transform());
  GameObject* a1 = GameObject::Create("A1", &a->transform());
  GameObject* b = GameObject::Create("B", &root->transform());
  // This variant skips the object it is given: the root keeps None while its children and the
  // grandchild A1 change. The call further down includes the root.
  SceneObjectUtils::SetChildrenHideFlagsRecursive(*root, HideFlags::DontSaveInEditor);
  EXPECT_EQ(root->hideFlags, HideFlags::None);
  for (GameObject* o : {a, a1, b}) EXPECT_EQ(o->hideFlags, HideFlags::DontSaveInEditor);
  SceneObjectUtils::SetHideFlagsRecursive(*root, HideFlags::HideAndDontSave);
  for (GameObject* o : {root, a, a1, b}) EXPECT_EQ(o->hideFlags, HideFlags::HideAndDontSave);
}

TEST_F(SceneObjectUtilsTest, DestroyIsDeferredAndNullSafe) {
  GameObject* go = GameObject::Create("Doomed");
  Ref<GameObject> ref(go);
  SceneObjectUtils::DestroyBranched(go);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  // Destruction takes effect only when the deferred list is run, and the reference then reads as
  // empty. Code holding such a reference can still use the object until that point.
  World::Get().RunDeferredDestroys();
  EXPECT_FALSE(ref);
  // These two calls have no result to check; they pass by returning normally on null.
  SceneObjectUtils::DestroyBranched(nullptr);
  SceneObjectUtils::TryDestroyInOnDestroy(nullptr, nullptr);
}

TEST_F(SceneObjectUtilsTest, RootObjectSearches) {
  engine::Scene* scene = World::Get().CreateScene("Scenes/Search");
  // A root without a Marker comes first, so the search has to go on past it to reach R1.
  GameObject* plain = GameObject::Create("Plain", scene);
  GameObject* r1 = GameObject::Create("R1", scene);
  GameObject* r2 = GameObject::Create("R2", scene);
  Marker* m1 = r1->AddComponent<Marker>();
  // A second Marker on the same root. The list expected below is only m1 and m2, so each root
  // contributes its first match and no more.
  r1->AddComponent<Marker>();
  Marker* m2 = r2->AddComponent<Marker>();
  GameObject* deep = GameObject::Create("Deep", &plain->transform());
  deep->AddComponent<Marker>();  // not a root: not found

  EXPECT_EQ(SceneObjectUtils::FindComponentInSceneRootObjects<Marker>(*scene), m1);
  EXPECT_EQ(SceneObjectUtils::FindComponentsInSceneRootObjects<Marker>(*scene), (std::vector<Marker*>{m1, m2}));
  EXPECT_EQ(SceneObjectUtils::FindComponentInSceneRootObjects<OtherMarker>(*scene), nullptr);
  EXPECT_TRUE(SceneObjectUtils::FindComponentsInSceneRootObjects<OtherMarker>(*scene).empty());
}

TEST_F(SceneObjectUtilsTest, HierarchyPath) {
  // The scene name contains a slash, and the paths expected below start with Level1, the part
  // after it.
  engine::Scene* scene = World::Get().CreateScene("Scenes/Level1");
  GameObject* body = GameObject::Create("Body", scene);
  GameObject* arm = GameObject::Create("Arm", &body->transform());
  GameObject* hand = GameObject::Create("Hand", &arm->transform());
  struct Case {
    const engine::Transform* transform;
    bool includeScene;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {&hand->transform(), false, "Body.Arm.Hand"},
      {&hand->transform(), true, "Level1.Body.Arm.Hand"},
      {&body->transform(), false, "Body"},
      {&body->transform(), true, "Level1.Body"},
      {nullptr, true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(SceneObjectUtils::GetHierarchyPath(c.transform, c.includeScene), c.expected);
}

TEST(SceneObjectUtilsLists, RotateAndForEach) {
  struct Case {
    std::vector<char> list;
    int offset;
    std::vector<char> expected;
  };
  // The offset counts how many elements move from the front to the back, and it wraps at the
  // length: 4 on three elements is 4 - 3 = 1, and 3 is a full turn. For -2 on two elements the
  // list must come out unchanged.
  const std::vector<Case> cases = {
      {{'a', 'b', 'c'}, 1, {'b', 'c', 'a'}}, {{'a', 'b', 'c'}, 4, {'b', 'c', 'a'}},
      {{'a', 'b', 'c'}, 3, {'a', 'b', 'c'}}, {{'a'}, 5, {'a'}},
      {{'a', 'b'}, -2, {'a', 'b'}},          {{'a', 'b', 'c'}, 0, {'a', 'b', 'c'}},
  };
  // Each case is copied, because Rotate changes the list in place and the table is const.
  for (auto c : cases) {
    SceneObjectUtils::Rotate(c.list, c.offset);
    EXPECT_EQ(c.list, c.expected) << c.offset;
  }
  std::string visited;
  SceneObjectUtils::ForEach(std::vector<char>{'x', 'y', 'z'}, [&](char ch) { visited += ch; });
  EXPECT_EQ(visited, "xyz");
}

TEST(SceneObjectUtilsParsing, Vector2IntFromString) {
  struct Case {
    std::string text;
    std::optional<Vector2Int> expected;
  };
  // White space around a number and parts after the second are accepted. Anything else that is not
  // a whole 32-bit number on both sides gives no value at all, not a half-filled vector.
  const std::vector<Case> cases = {
      {" 3,-4", Vector2Int(3, -4)},
      {"3,4,5", Vector2Int(3, 4)},
      {"\t+7 , 8\n", Vector2Int(7, 8)},
      {"-2147483648,2147483647", Vector2Int(-2147483648, 2147483647)},
      {"3", std::nullopt},
      {"", std::nullopt},
      {",", std::nullopt},
      {"3,", std::nullopt},
      {"x,4", std::nullopt},
      {"3.5,4", std::nullopt},
      {"3 4,5", std::nullopt},
      {"2147483648,0", std::nullopt},  // past 32 bits
      {"+-3,4", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SceneObjectUtils::Vector2IntFromString(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SceneObjectUtilsScreen, TextArea) {
  const Vector2 screen(800, 600);
  // Half the screen each way: (0 + 1) / 2.
  struct Case {
    TextAnchor anchor;
    Rect expected;
  };
  // Each area is 400 by 300, and the anchor decides where the spare 400 by 300 goes: none before
  // it, half (200, 150) or all of it. An anchor value outside the nine falls back to the upper
  // left.
  const std::vector<Case> cases = {
      {TextAnchor::UpperLeft, {0, 0, 400, 300}},        {TextAnchor::UpperCenter, {200, 0, 400, 300}},
      {TextAnchor::UpperRight, {400, 0, 400, 300}},     {TextAnchor::MiddleLeft, {0, 150, 400, 300}},
      {TextAnchor::MiddleCenter, {200, 150, 400, 300}}, {TextAnchor::MiddleRight, {400, 150, 400, 300}},
      {TextAnchor::LowerLeft, {0, 300, 400, 300}},      {TextAnchor::LowerCenter, {200, 300, 400, 300}},
      {TextAnchor::LowerRight, {400, 300, 400, 300}},   {TextAnchor(42), {0, 0, 400, 300}},
  };
  for (const auto& c : cases) EXPECT_EQ(SceneObjectUtils::GUIGetTextArea(c.anchor, 0, 0, screen), c.expected);
  // The extremes of the size arguments: (-1 + 1) / 2 = 0 of the width and (1 + 1) / 2 = 1 of the
  // height. Aligned to the lower right, x is 800 - 0 and y is 600 - 600.
  EXPECT_EQ(SceneObjectUtils::GUIGetTextArea(TextAnchor::LowerRight, -1, 1, screen), Rect(800, 0, 0, 600));
}

// The development text: after a first empty line, placed by the alignment inside the area, a
// shadow 0.08 of the size right and down in the darker colour under the text in its own.
TEST(SceneObjectUtilsDevelopmentText, DrawsAShadowThenTheLinesInsideTheArea) {
  // ImGui keeps its state in a current context, so this one must exist before any other ImGui call
  // and is destroyed at the end of the test.
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written beside the tests
  io.DisplaySize = ImVec2(800, 600);
  io.DeltaTime = 1.0f / 60;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // Asking for the pixels builds the font atlas, which has to happen before the first frame when
  // no rendering backend does it. The pixels themselves are not used.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  const std::string lines[] = {"v.1", "second"};
  const engine::Color color(0.9f, 0.8f, 0.7f, 0.6f);
  SceneObjectUtils::GUIDrawLinesOfText(Rect(0, 0, 400, 300), color, TextAnchor::UpperLeft, lines);  // no frame yet
  struct Case {
    TextAnchor alignment;
    Rect area;
  };
  const float size = SceneObjectUtils::kDevelopmentTextSize, shift = 0.08f * size;
  for (const Case& c :
       {Case{TextAnchor::UpperLeft, Rect(10, 20, 400, 300)}, Case{TextAnchor::LowerRight, Rect(400, 300, 400, 300)},
        Case{TextAnchor::MiddleCenter, Rect(100, 100, 300, 200)}}) {
    SCOPED_TRACE(int(c.alignment));
    ImGui::NewFrame();
    SceneObjectUtils::GUIDrawLinesOfText(c.area, color, c.alignment, lines);
    const ImDrawList* draw = ImGui::GetForegroundDrawList();
    // The shadow colour is the text colour less 0.5 in red, green and blue (0.9, 0.8, 0.7 become
    // 0.4, 0.3, 0.2), with the alpha of 0.6 kept. Both are packed the way vertices store them, so
    // they can be compared exactly.
    const ImU32 shadow = ImGui::ColorConvertFloat4ToU32(ImVec4(0.4f, 0.3f, 0.2f, 0.6f));
    const ImU32 ink = ImGui::ColorConvertFloat4ToU32(ImVec4(0.9f, 0.8f, 0.7f, 0.6f));
    // Index 0 is the shadow and 1 the text. The bounds start inverted, so the first vertex of each
    // kind sets them.
    ImVec2 lo[2] = {{1e9f, 1e9f}, {1e9f, 1e9f}}, hi[2] = {{-1e9f, -1e9f}, {-1e9f, -1e9f}};
    int counts[2] = {0, 0};
    bool shadowFirst = true, seenInk = false;
    // Vertices are stored in the order they were submitted, and later ones are painted over
    // earlier ones. A shadow vertex after any text vertex would mean the shadow lies on top.
    for (const ImDrawVert& v : draw->VtxBuffer) {
      ASSERT_TRUE(v.col == shadow || v.col == ink);
      const int k = v.col == ink ? 1 : 0;
      seenInk = seenInk || k == 1;
      if (k == 0 && seenInk) shadowFirst = false;
      ++counts[k];
      lo[k] = {std::min(lo[k].x, v.pos.x), std::min(lo[k].y, v.pos.y)};
      hi[k] = {std::max(hi[k].x, v.pos.x), std::max(hi[k].y, v.pos.y)};
    }
    ImGui::EndFrame();
    EXPECT_GT(counts[1], 0);
    EXPECT_EQ(counts[0], counts[1]) << "the shadow is the same text";
    EXPECT_TRUE(shadowFirst) << "the shadow goes under the text";
    // ImGui puts glyphs on whole pixels: the shift is within one.
    EXPECT_NEAR(lo[0].x - lo[1].x, shift, 1.0f);
    EXPECT_NEAR(lo[0].y - lo[1].y, shift, 1.0f);
    // The one-pixel tolerance above could also accept no shift at all if the shift were small, so
    // the shadow must lie strictly to the right.
    EXPECT_GT(lo[0].x, lo[1].x);
    // One text size down from the top of the area, less a pixel for rounding: text starting on the
    // very first line would lie higher.
    EXPECT_GE(lo[1].y, c.area.y + size - 1) << "the first line is empty";
    EXPECT_GE(lo[1].x, c.area.x);
    EXPECT_LE(hi[1].x, c.area.x + c.area.width);
    EXPECT_LE(hi[1].y, c.area.y + c.area.height);
    if (c.alignment == TextAnchor::LowerRight) {
      // For this case the right edge is 400 + 400 = 800, so the longest line must reach past 797;
      // the slack allows for the gap after the last glyph.
      EXPECT_GT(hi[1].x, c.area.x + c.area.width - 3) << "right aligned";
    }
  }
  ImGui::DestroyContext(context);
}

TEST(SceneObjectUtilsRender, ColorFormatBits) {
  struct Case {
    int format, bits;
  };
  // Formats are passed as plain numbers. The lookup must answer 0 for -1 too, as it does for 21
  // and 29, instead of failing.
  const std::vector<Case> cases = {{0, 32}, {4, 16},  {9, 40},  {11, 128}, {16, 8},
                                   {21, 0}, {27, 30}, {28, 16}, {29, 0},   {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(SceneObjectUtils::GetColorFormatBitSize(c.format), c.bits) << c.format;
}

}  // namespace
