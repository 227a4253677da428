#pragma once
// Starts the application object the window layer runs on. Programs and test
// programs call it once before the first window; later calls do nothing.
// The X11 platform is used unless QT_QPA_PLATFORM names another (tests run
// with "offscreen").
namespace qm::win {

void StartApplication(int& argc, char** argv);
bool ApplicationStarted();

}  // namespace qm::win
