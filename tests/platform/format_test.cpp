#include <gtest/gtest.h>

#include <limits>

#include "GermanLocale.h"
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

// Texts of data (camera texts, transforms) are formatted with FormatText too,
// so its numbers are C-locale whatever locale the user runs.
TEST(Format, NumbersAreCLocaleUnderAGermanLocale) {
  qmtest::GermanLocale german;
  QM_REQUIRE_GERMAN_LOCALE(german);
  EXPECT_EQ(FormatText("%.3f", 1.5), "1.500");
  EXPECT_EQ(FormatText("%.1f|%g|%e", 1500.0, 1500.5, 1.5), "1500.0|1500.5|1.500000e+00");
  EXPECT_EQ(FormatText("%.2f", "1.5"), "1.50");  // a text argument is read in the C locale too
  EXPECT_EQ(FormatText("%s", 0.25), "0.25");
  EXPECT_EQ(FormatText("%d", 1500), "1500");
}

TEST(Format, ExtremeNumbersAreConvertedWithoutOverflow) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* format;
    double value;
    std::string expected;
  };
  const Case cases[] = {
      {"%d", 1e308, "9223372036854775807"},  // integers saturate
      {"%d", -1e308, "-9223372036854775808"},
      {"%i", inf, "9223372036854775807"},
      {"%d", nan, "0"},
      {"%u", nan, "0"},
      {"%x", -inf, "8000000000000000"},
      {"%f", inf, "inf"},
      {"%5.1f", -inf, " -inf"},
      {"%e", nan, "nan"},
      {"%g", 1e308, "1e+308"},
      {"%c", nan, std::string(1, '\0')},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatText(c.format, c.value), c.expected) << c.format << " " << c.value;

  std::string huge = FormatText("%f", 1e308);
  EXPECT_EQ(huge.size(), 309u + 7u);
  EXPECT_EQ(huge.substr(0, 5), "10000");
  std::string widest = FormatText("%999.999f", -1e308);
  EXPECT_EQ(widest.size(), 1u + 309u + 1u + 999u);
  EXPECT_EQ(FormatText("%-999.999e", 1e-308).size(), 2u + 999u + 5u);
}
