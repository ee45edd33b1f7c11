/*
 * Checks the object basics: weak references, runtime type lookup, numbered text formatting and log
 * filtering. Small classes declared with PF_OBJECT and registered with PF_DEFINE_TYPE give the
 * registry a chain from Cat through Animal to Object, plus an abstract Shape. The reference test
 * uses the same classes, letting a target go out of scope while references to it remain.
 */
#include <gtest/gtest.h>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/base/object.h"
#include "engine/base/type_registry.h"

namespace engine {
namespace {

class Animal : public Object {
  PF_OBJECT(Animal, Object)
};
class Cat : public Animal {
  PF_OBJECT(Cat, Animal)
};
// The short name is what follows the last dot, so Test.Zoo.Cat is also found as Cat.
PF_DEFINE_TYPE(Animal, "Test.Animal", Object)
PF_DEFINE_TYPE(Cat, "Test.Zoo.Cat", Animal)

TEST(Ref, ReadsNullOnceTargetIsGone) {
  Ref<Cat> ref;
  Ref<Animal> base;
  {
    Cat cat;
    ref = &cat;
    base = ref;
    EXPECT_EQ(ref.Get(), &cat);
    EXPECT_EQ(base.Get(), &cat);
    EXPECT_TRUE(ref.As<Animal>());
  }
  EXPECT_FALSE(ref);
  EXPECT_EQ(base.Get(), nullptr);
  // WasSet tells a reference whose target has died from one that was never assigned, though both
  // read as null.
  EXPECT_TRUE(ref.WasSet());
  EXPECT_FALSE(Ref<Cat>().WasSet());
}

TEST(TypeRegistry, FindsByFullAndShortNameAndKnowsBases) {
  const TypeInfo* cat = TypeRegistry::Get().Find("Test.Zoo.Cat");
  ASSERT_NE(cat, nullptr);
  EXPECT_EQ(cat, TypeRegistry::Get().Find("Cat"));
  EXPECT_EQ(cat->shortName, "Cat");
  EXPECT_TRUE(cat->IsA(TypeOf<Animal>()));
  EXPECT_TRUE(cat->IsA(TypeOf<Object>()));
  EXPECT_FALSE(TypeOf<Animal>().IsA(*cat));
  // The factory returns a raw pointer that the caller owns.
  std::unique_ptr<Object> made(cat->create());
  EXPECT_EQ(&made->GetType(), cat);
  EXPECT_EQ(TypeRegistry::Get().Find("Nope"), nullptr);
  EXPECT_FALSE(cat->IsAbstract());
}

class Shape : public Object {
  PF_OBJECT(Shape, Object)
 public:
  virtual float Area() const = 0;
};
PF_DEFINE_TYPE(Shape, "Test.Shape", Object)

TEST(TypeRegistry, AbstractTypesHaveNoFactory) {
  EXPECT_TRUE(TypeOf<Shape>().IsAbstract());
  EXPECT_EQ(TypeOf<Shape>().create, nullptr);
}

TEST(Format, FillsNumberedPlaceholdersAndSurvivesBadText) {
  EXPECT_EQ(Format("Can't find '{0}' in {1}", "A", 3), "Can't find 'A' in 3");
  EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
  // A number with no matching argument stays in the text as written, as does an unclosed brace.
  EXPECT_EQ(Format("{2} missing", 1), "{2} missing");
  EXPECT_EQ(Format("broken {", 1), "broken {");
}

TEST(Log, CaptureKeepsLevelsAndFilterDrops) {
  LogCapture capture;
  Log::Warning("Map dirty called more than {0} times", 5);
  Log::Debug("hidden?");
  EXPECT_TRUE(capture.Contains("Map dirty called more than 5 times", LogLevel::Warning));
  EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
  Log::SetLevel(LogLevel::Error);
  Log::Warning("dropped");
  // The level belongs to Log as a whole and outlives the capture, so it has to be lowered again
  // before the test ends.
  Log::SetLevel(LogLevel::Debug);
  EXPECT_FALSE(capture.Contains("dropped"));
  LogLevel level;
  EXPECT_TRUE(Log::ParseLevel("warning", level));
  EXPECT_EQ(level, LogLevel::Warning);
  EXPECT_FALSE(Log::ParseLevel("loud", level));
}

}  // namespace
}  // namespace engine
