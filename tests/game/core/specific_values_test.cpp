// Platform- and quality-specific values: which element is read on which platform and at which
// quality level, values made from a single value, empty lists, and the authored form.
#include <gtest/gtest.h>

#include "engine/runtime/application.h"
#include "game/core/platform_specific_value.h"
#include "game/core/quality_specific_value.h"
#include "game/host/game_manager.h"
#include "tests/support/manager_host_fixture.h"

using engine::Application;
using engine::RuntimePlatform;

namespace {

using IntByPlatform = PlatformSpecificValue<int>;

// Zero in onAndroid or onLinux means that no element matches, because a value without a match
// reads as T's default. The authored numbers are all non-zero so the two outcomes can't be
// confused.
struct PlatformCase {
  const char* name;
  std::vector<IntByPlatform::TargetElement> elements;
  int onAndroid;
  int onLinux;
};

TEST(PlatformSpecificValueTest, FirstElementSharingABitWithTheRunningPlatformWins) {
  const PlatformCase cases[] = {
      {"mobile, then all", {{PlatformTarget::Mobile, 30}, {PlatformTarget::All, 60}}, 30, 60},
      {"standalone, then all", {{PlatformTarget::Standalone, 30}, {PlatformTarget::All, 60}}, 60, 30},
      {"standalone alone", {{PlatformTarget::Standalone, 30}}, 0, 30},
      {"a set of two", {{PlatformTarget::Android | PlatformTarget::StandaloneLinux64, 7}}, 7, 7},
      {"empty", {}, 0, 0},
  };
  for (const PlatformCase& row : cases) {
    SCOPED_TRACE(row.name);
    IntByPlatform value(row.elements);
    EXPECT_EQ(value.elementCount(), int(row.elements.size()));
    // The platform is switched after the value is built and the same object is read twice, so the
    // element has to be chosen at read time. One read uses the int conversion and the other
    // GetValue, so both ways in are covered.
    Application::SetPlatform(RuntimePlatform::Android);
    EXPECT_EQ(int(value), row.onAndroid);
    Application::SetPlatform(RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(value.GetValue(), row.onLinux);
  }
}

TEST(PlatformSpecificValueTest, SingleValueHoldsOnEveryPlatform) {
  // The std::string is spelled out because copy-initialisation allows only one user-defined
  // conversion, and a bare literal would need two.
  PlatformSpecificValue<std::string> value = std::string("abc");
  EXPECT_EQ(value.elementCount(), 1);
  for (RuntimePlatform p : {RuntimePlatform::LinuxPlayer, RuntimePlatform::Android, RuntimePlatform::PS5}) {
    Application::SetPlatform(p);
    EXPECT_EQ(value.GetValue(), "abc");
  }
  // The platform is process-wide state. The authored-form test below expects Linux results without
  // setting the platform itself, so it must not be left on PS5.
  Application::SetPlatform(RuntimePlatform::LinuxPlayer);
}

TEST(PlatformSpecificValueTest, AuthoredFormTakesNumbersOrFlagNamesAndRefusesUnknownNames) {
  struct Case {
    const char* yaml;
    bool ok;
    int onLinux;
  };
  // In the second row 16 shares no bit with Linux, while -1 has every bit set, so the read falls
  // through to 9. In the last row one unknown name fails the whole read and the value still reads
  // 0.
  const Case cases[] = {
      {"m_Elements:\n  - platformTarget: Mobile | StandaloneLinux64\n    targetObject: 5\n", true, 5},
      {"m_Elements:\n  - platformTarget: 16\n    targetObject: 5\n  - platformTarget: -1\n    targetObject: 9\n", true,
       9},
      {"m_Elements:\n  - platformTarget: Mobile | Linux\n    targetObject: 5\n", false, 0},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.yaml);
    IntByPlatform value;
    engine::ReadContext ctx;
    ctx.file = "test.asset";
    EXPECT_EQ(engine::Codec<IntByPlatform>::Read(YAML::Load(row.yaml), value, ctx, "startTargetFrameRate"), row.ok);
    EXPECT_EQ(value.GetValue(), row.onLinux);
    if (!row.ok) {
      // An ASSERT, since the next line indexes errors[0].
      ASSERT_EQ(ctx.errors.size(), 1u);
      EXPECT_NE(ctx.errors[0].find("unknown flag 'Linux'"), std::string::npos) << ctx.errors[0];
    }
  }
}

// Quality values read the game manager's quality, so they run with the host.
class QualitySpecificValueTest : public ManagerHostTest {
 protected:
  // GlobalManagers::CreateInstance is left to each test, so a value can also be read before any
  // game manager exists.
  void SetUp() override {
    ManagerHostTest::SetUp();
    WriteManagers();
    StartDriver();
  }
  // The value read at quality indices 0, 1 and 2.
  template <class T>
  std::vector<T> ReadAtEachLevel(const QualitySpecificValue<T>& value) {
    std::vector<T> out;
    for (int q = 0; q < 3; ++q) {
      // Needs CreateInstance to have run, as the manager is dereferenced here.
      GlobalManagers::gameManager()->SetQuality(q);
      out.push_back(value.GetValue());
    }
    return out;
  }
};

TEST_F(QualitySpecificValueTest, FirstElementContainingTheCurrentLevelWins) {
  // Index 0 is Low and skips to the second element, giving false; indices 1 and 2 match the
  // combined first element, giving true.
  QualitySpecificValue<bool> value({{QualityTarget::Medium | QualityTarget::High, true}, {QualityTarget::Low, false}});
  QualitySpecificValue<bool> none;
  QualitySpecificValue<int> lowOnly({{QualityTarget::Low, 4}});
  EXPECT_FALSE(value.GetValue()) << "no game manager yet: nothing matches";
  GlobalManagers::CreateInstance();
  EXPECT_EQ(ReadAtEachLevel(value), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(ReadAtEachLevel(none), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(ReadAtEachLevel(lowOnly), (std::vector<int>{4, 0, 0}));
}

TEST_F(QualitySpecificValueTest, SingleValueHoldsAtEveryLevel) {
  QualitySpecificValue<float> value = 2.5f;
  GlobalManagers::CreateInstance();
  EXPECT_EQ(ReadAtEachLevel(value), (std::vector<float>{2.5f, 2.5f, 2.5f}));
}

TEST_F(QualitySpecificValueTest, DefaultQualityMediumSelectsTheMediumElements) {
  // The fixture has already written the default managers and started the driver. Start over with
  // the base SetUp only, so the authored defaultQuality is on disk before the driver starts again.
  TearDown();
  ManagerHostTest::SetUp();
  WriteManagers({{"GameManager",
                  "type: Project.GameManager\n"
                  "defaultQuality:\n  m_Elements:\n    - platformTarget: All\n      targetObject: Medium\n"}});
  StartDriver();
  GlobalManagers::CreateInstance();
  EXPECT_EQ(GlobalManagers::gameManager()->quality(), 1);
  QualitySpecificValue<int> value({{QualityTarget::Low, 1}, {QualityTarget::Medium, 2}, {QualityTarget::High, 3}});
  EXPECT_EQ(value.GetValue(), 2);
}

}  // namespace
