#pragma once
// The program's resources (resources/) as objects of the window layer.
#include <string>

#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

namespace qm::ui {

// The string of the string table; empty for an unknown id.
std::string LoadResString(UINT id);
// A new 24-bit bitmap of the bitmap resource (the caller deletes it); null
// for an unknown id.
HBITMAP LoadResourceBitmap(int id);
// The cursor (or icon) resource, made once and shared for the whole run
// (never destroy it); null for an unknown id.
HCURSOR LoadResourceCursor(int id);

}  // namespace qm::ui

// The system's names for the program's own resources (the instance is the
// program's; any other gives nothing).
HBITMAP LoadBitmap(HINSTANCE instance, int id);
HICON LoadIcon(HINSTANCE instance, int id);
