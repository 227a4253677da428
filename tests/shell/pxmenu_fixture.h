#pragma once
// The popup menus the popup-menu tests track: "Open" (101), "Save" (102), a
// separator, "Print" (103, grayed) and "More", which opens the child menu
// "Zoom in" (201), "Zoom out" (202).
#include "shell/PXMenu.h"

namespace pxmenutest {

// False when the child cannot be attached.
inline bool BuildSampleMenus(CPXMenu& menu, CPXMenu& child) {
  menu.AppendItem("Open", 101, 0, 0);
  menu.AppendItem("Save", 102, 0, 0);
  menu.AppendItem(nullptr, 0, 0, PXMENU_SEPARATOR);
  menu.AppendItem("Print", 103, 0, PXMENU_GRAYED);
  menu.AppendItem("More", 0, 0, 0);
  child.AppendItem("Zoom in", 201, 0, 0);
  child.AppendItem("Zoom out", 202, 0, 0);
  return menu.SetSubMenu(4, &child) != FALSE;
}

}  // namespace pxmenutest
