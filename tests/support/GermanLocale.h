#pragma once
// Puts the process into a German locale (decimal comma, "." as thousands
// separator) the way a user's desktop would: the C library's locale, the
// C++ global locale and Qt's default locale all follow LC_ALL=de_DE.UTF-8.
// Numbers in data files, camera texts and on the clipboard must not change.
// The application object is started first, since Qt sets the C locale from
// the environment when it starts.
#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <locale>
#include <string>

#include "platform/win/Application.h"

namespace qmtest {

class GermanLocale {
 public:
  GermanLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    saved_ = old ? old : "C";
    static int argc = 1;
    static char arg0[] = "qmtest";
    static char* argv[] = {arg0, nullptr};
    qm::win::StartApplication(argc, argv);
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (active_) {
      savedCpp_ = std::locale::global(std::locale("de_DE.UTF-8"));
      QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
  }
  ~GermanLocale() {
    if (active_) {
      std::locale::global(savedCpp_);
      QLocale::setDefault(QLocale::c());
    }
    std::setlocale(LC_ALL, saved_.c_str());
  }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;

  // False when the de_DE.UTF-8 locale is not generated on this machine
  // (tools/install-deps generates it).
  bool active() const { return active_; }

 private:
  std::string saved_;
  std::locale savedCpp_;
  bool active_ = false;
};

}  // namespace qmtest

// Fails the test when the German locale is missing: a locale test that
// silently passes in the C locale would prove nothing.
#define QM_REQUIRE_GERMAN_LOCALE(guard) \
  ASSERT_TRUE((guard).active()) << "the de_DE.UTF-8 locale is missing; run tools/install-deps"
