#pragma once
// Input that Qt delivers straight to the Qt widget inside a control (a line
// edit, a push button, a text browser) never passes the window layer's
// queue. A Qt event filter of the framework offers it to PreTranslateMessage
// (the control's window, its parents, the application) as the window
// message it stands for, before the widget sees it: key presses as
// WM_KEYDOWN with the layer's virtual-key codes, mouse button presses,
// releases and double clicks as WM_xBUTTONxxx with the point in the
// control's client coordinates. A message taken there never reaches the
// widget. Input for an open popup (a drop-down list, a menu) is left alone.
// Every key press and release Qt gives a widget other than the layer's own
// goes into the layer's key state first, so GetKeyState answers for the key
// being offered and for the keys held since.
#include <optional>

namespace qm::ui {

// Installs the filter once the Qt application exists (every window object
// made by the framework asks for it).
void InstallQtInputFilter();

// While such a key is offered: whether Shift is held (the layer's key state
// has not seen the key).
std::optional<bool> TypedShiftState();

}  // namespace qm::ui
