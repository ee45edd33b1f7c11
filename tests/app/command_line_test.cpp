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

  // A size on the command line is known as given, so the saved window does not replace it.
  EXPECT_FALSE(defaults.sizeGiven);
  AppOptions sized;
  ASSERT_EQ(ParseCommandLine({"--size", "1000x500"}, sized, error), ParseStatus::Run);
  EXPECT_EQ(sized.width, 1000);
  EXPECT_EQ(sized.height, 500);
  EXPECT_TRUE(sized.sizeGiven);

  struct Case {
    std::vector<std::string> args;
    ParseStatus status;
  };
  const Case cases[] = {
      {{"--help"}, ParseStatus::Help},           {{"--sdk-panel", "--frames", "x"}, ParseStatus::Error},
      {{"--sdk-panel=1"}, ParseStatus::Error},   {{"--size", "1000"}, ParseStatus::Error},
      {{"--size", "0x500"}, ParseStatus::Error},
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
