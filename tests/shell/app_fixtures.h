#pragma once
// Shared pieces of the application tests.
#include "platform/win/Application.h"

namespace qmtest {

// Starts the window layer once for the test program.
inline void StartWindowLayer() {
  static int argc = 1;
  static char arg0[] = "qmtest";
  static char* argv[] = {arg0, nullptr};
  qm::win::StartApplication(argc, argv);
}

}  // namespace qmtest
