// Declared fields of a base class, read and written through a class whose object part is not at
// its start (multiple inheritance).
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/world.h"
#include "engine/serialize/reflect.h"
#include "engine/serialize/scene_io.h"
#include "tests/support/data_folder_test.h"

namespace engine {
namespace {

// A base with declared fields, reached from a class whose Object part is not at its start.
class Counter : public Component {
  PF_OBJECT(Counter, Component)
 public:
  int32_t baseValue = 0;
  static void DeclareFields(Fields<Counter>& f) { f.Add("m_BaseValue", &Counter::baseValue); }
};
PF_REGISTER_TYPE(Counter, "Test.Counter", Component)
struct Padding {
  double pad[3] = {1, 2, 3};
  std::string note = "padding";
};
class PaddedCounter : public Padding, public Counter {
  PF_OBJECT(PaddedCounter, Counter)
 public:
  float own = 0;
  static void DeclareFields(Fields<PaddedCounter>& f) {
    f.Add("m_Own", &PaddedCounter::own).Add("m_Note", &Padding::note);
  }
};
PF_REGISTER_TYPE(PaddedCounter, "Test.PaddedCounter", Counter)

class ReflectedBasesTest : public DataFolderTest {};

TEST_F(ReflectedBasesTest, FieldsOfABaseAreReadAndWrittenThroughMultipleInheritance) {
  Write("Mixed.scene",
        "objects:\n  - name: A\n    components:\n      - type: Test.PaddedCounter\n        m_BaseValue: 41\n"
        "        m_Own: 2.5\n        m_Note: kept\n");
  Scene* scene = World::Get().LoadScene("Mixed");
  ASSERT_NE(scene, nullptr);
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

}  // namespace
}  // namespace engine
