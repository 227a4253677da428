#include <gtest/gtest.h>

#include "platform/Format.h"

using qm::FormatText;

TEST(Format, FillsTheUsualPlaceholders) {
  EXPECT_EQ(FormatText("%s has %d parts", "Pump", 12), "Pump has 12 parts");
  EXPECT_EQ(FormatText("%.3lf %5.1f|%-4d|%04d", 1.23456, 2.25, 7, 42), "1.235   2.2|7   |0042");
  EXPECT_EQ(FormatText("100%% %x %u %c", 255, 3u, 'A'), "100% ff 3 A");
  EXPECT_EQ(FormatText("%02d%02d", 3, 9), "0309");
}

TEST(Format, BadPlaceholdersNeverCrashOrReadPastTheArguments) {
  struct Case {
    const char* format;
    std::string expected;
  };
  const Case cases[] = {
      {"%s %s %s", "a  "},     // more placeholders than arguments
      {"%d", "0"},             // a text where a number is expected: converted
      {"%n%p", ""},            // never written through or printed
      {"tail %", "tail %"},    // a lone percent sign at the end
      {"%q done", "%q done"},  // not a placeholder
      {"%999999999s", "a"},    // absurd width is capped
      {"%.99999f", ""},        // absurd precision is capped (value checked below)
      {"%ls %S", "a "},
  };
  for (const Case& c : cases) {
    std::string out = FormatText(c.format, "a");
    if (std::string(c.format) == "%999999999s") {
      EXPECT_LE(out.size(), 1000u) << c.format;
      EXPECT_NE(out.find('a'), std::string::npos);
    } else if (std::string(c.format) == "%.99999f") {
      EXPECT_LE(out.size(), 1100u) << c.format;
    } else {
      EXPECT_EQ(out, c.expected) << c.format;
    }
  }
  EXPECT_EQ(FormatText("%s", 42), "42");
  EXPECT_EQ(FormatText("%d%%", 2.9), "2%");
}

TEST(Format, PercentInArgumentsIsShownLiterally) {
  EXPECT_EQ(FormatText("%s", "C:\\100%d\\file%s.ini"), "C:\\100%d\\file%s.ini");
}
