// qmasm: the program. The owner of the program-wide objects takes the
// single-instance lock and builds them; a second instance ends here without
// showing or writing anything. The application object then runs.
#include <cstdlib>
#include <memory>

#include "platform/Report.h"
#include "platform/ui/App.h"
#include "platform/win/Application.h"
#include "shell/App.h"
#include "shell/ProgramObjects.h"

int main(int argc, char** argv) {
  // Wayland sessions run the program through XWayland.
  setenv("QT_QPA_PLATFORM", "xcb", 0);

  qm::shell::ProgramObjects::Options options;
  options.makeApplication = [] { return std::make_unique<CQuillmarApp>(); };
  // The recorder's state reads the screen: the window layer starts first.
  qm::win::StartApplication(argc, argv);
  qm::SetSystemMessageHandler([](const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONERROR); });
  qm::shell::ProgramObjects objects(std::move(options));
  if (!objects.FirstInstance()) return 0;
  return qm::ui::RunApplication(*objects.Application(), argc, argv);
}
