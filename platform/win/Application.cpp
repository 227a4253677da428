#include "platform/win/Application.h"

#include <QApplication>

#include <cstdlib>

namespace qm::win {

void StartApplication(int& argc, char** argv) {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  new QApplication(argc, argv);  // lives as long as the process
}

bool ApplicationStarted() { return QCoreApplication::instance() != nullptr; }

}  // namespace qm::win
