#pragma once
// Plain system message boxes for technical failures ("Fatal Error in graphic
// initialisation"). Code below the user interface reports through this
// hook; the program installs a handler that shows a message box, and until
// it does the text goes to standard error.
#include <functional>
#include <string>

namespace qm {

using SystemMessageHandler = std::function<void(const std::string& text)>;

void ShowSystemMessage(const std::string& text);
// Installs a handler and returns the previous one.
SystemMessageHandler SetSystemMessageHandler(SystemMessageHandler handler);

}  // namespace qm
