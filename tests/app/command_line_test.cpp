// The command line's flags, its defaults and its refusals.
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(CommandLineTest, FlagsSetTheirOptionsAndBadOnesAreRefusedWithAReason) {
  AppOptions defaults;
  std::string error;
  ASSERT_EQ(ParseCommandLine({}, defaults, error), ParseStatus::Run);
  EXPECT_FALSE(defaults.sdkPanel) << "the panel is a development overlay, off unless asked for";

  AppOptions panel;
  ASSERT_EQ(ParseCommandLine({"--sdk-panel", "--headless"}, panel, error), ParseStatus::Run);
  EXPECT_TRUE(panel.sdkPanel);
  EXPECT_TRUE(panel.headless);

  struct Case {
    std::vector<std::string> args;
    ParseStatus status;
  };
  const Case cases[] = {
      {{"--help"}, ParseStatus::Help},
      {{"--sdk-panel", "--frames", "x"}, ParseStatus::Error},
      {{"--sdk-panel=1"}, ParseStatus::Error},
  };
  for (const Case& c : cases) {
    AppOptions out;
    error.clear();
    EXPECT_EQ(ParseCommandLine(c.args, out, error), c.status) << c.args.back();
    if (c.status == ParseStatus::Error) {
      EXPECT_FALSE(error.empty());
    }
  }
  EXPECT_NE(Usage().find("--sdk-panel"), std::string::npos);
}

}  // namespace
}  // namespace app
