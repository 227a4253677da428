#pragma once
// For platform code only (it names Qt types): the Qt widget behind a window
// of the layer.
#include "platform/win/WinApi.h"

class QWidget;

namespace qm::win {

// The widget that backs the window; null for a bad handle.
QWidget* WidgetOf(HWND hwnd);
// The window a widget backs (or the nearest window among its ancestors).
HWND WindowOf(const QWidget* widget);

}  // namespace qm::win
