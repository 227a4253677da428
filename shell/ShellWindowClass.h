#pragma once
// Window classes of the shell's own popup windows (the splash, the model
// chooser): redrawn on resizing, double clicks delivered, the arrow cursor,
// the window colour as background, and the framework's procedure, so that a
// window is bound to its object from its first message on.
namespace qm::shell {

// Registers the class once per process; true when it is there.
bool RegisterShellWindowClass(const char* name);

}  // namespace qm::shell
