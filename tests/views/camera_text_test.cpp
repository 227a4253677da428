// The camera text on the clipboard keeps C-locale numbers whatever locale
// the user's desktop sets.
#include "GermanLocale.h"
#include "views/StoredCamera.h"

#include <gtest/gtest.h>

#include <charconv>
#include <sstream>
#include <string>

namespace {

// How many blank-separated words of the text read whole as C-locale numbers.
int CLocaleNumbers(const std::string& text) {
  int count = 0;
  std::istringstream words(text);
  std::string word;
  // Splitting at blanks keeps a decimal comma inside its word, where the check below finds it.
  while (words >> word) {
    double v = 0;
    // from_chars ignores the locale and stops at the first character that does not fit. "0,000"
    // would read as 0 with `end` at the comma, so the test for the whole word fails.
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    EXPECT_TRUE(ec == std::errc() && end == word.data() + word.size()) << "not a C-locale number: " << word;
    // A word that failed the check is counted too; the failure is reported by the expectation
    // above.
    ++count;
  }
  return count;
}

TEST(CameraText, CLocaleNumbersInAGermanLocale) {
  qmtest::GermanLocale german;
  QM_REQUIRE_GERMAN_LOCALE(german);
  struct Case {
    qm::StoredCamera camera;
    const char* text;
  };
  // The second row has the rounding cases: -0.0004 keeps its sign as "-0.000", 0.0005 becomes
  // "0.001", and large numbers get no grouping marks.
  const Case cases[] = {
      {{{0, 0, 0}, {0, 0, 1}, 0, -1.5, -1, 1, 1, {0, 0, 10}},
       "0.000 0.000 0.000 0.000 0.000 1.000 0.000 -1.500 -1.000 1.000 1.000 0.000 0.000 10.000"},
      {{{1234567.891, -0.0004, 0.0005},
        {0.57735, -0.57735, 0.57735},
        6.2831853,
        -2500.25,
        -1875.125,
        2500.25,
        1875.125,
        {12345.6789, -98765.4321, 1e6}},
       "1234567.891 -0.000 0.001 0.577 -0.577 0.577 6.283 -2500.250 -1875.125 2500.250 1875.125 12345.679 "
       "-98765.432 1000000.000"},
  };
  for (const Case& c : cases) {
    const std::string text = qm::FormatStoredCamera(c.camera);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(CLocaleNumbers(text), 14);
  }
}

}  // namespace
