#pragma once
// The program's resources as data compiled into it: dialog templates, menus,
// the string table, bitmaps, cursors and the version record. The framework
// layer (platform/ui) turns them into windows, menus and drawing objects.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/ControlsApi.h"

// Dialog template styles.
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

namespace qm::res {

// One control of a dialog template; places are in dialog units.
struct DialogItem {
  const char* className;
  const char* text;
  int id;  // -1: no id of its own
  DWORD style;
  DWORD exStyle;
  int x, y, cx, cy;
};

struct DialogTemplate {
  int id;
  DWORD style;
  DWORD exStyle;
  int x, y, cx, cy;
  const char* caption;
  int pointSize;  // the font; 0: none given (8-point "Tahoma")
  int weight;
  bool italic;
  const char* face;
  std::span<const DialogItem> items;  // in template (tab) order
};
const DialogTemplate* FindDialogTemplate(int id);

// A menu item: text null is a separator; a non-empty popup makes the item
// open that sub-menu.
struct MenuItem {
  const char* text;
  UINT id;
  std::span<const MenuItem> popup;
};
// The items of a menu resource's bar (each usually a popup); empty when none.
std::span<const MenuItem> FindMenu(int id);

// The string table; null for an id without a string.
const char* FindString(UINT id);

// A picture drawn by code: 0xRRGGBB pixels, rows top-down.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
};
// Bitmap resources; false for an unknown id.
bool DrawBitmap(int id, Picture* out);

// Cursor and icon resources: a picture whose pixels of the colour
// kCursorTransparent are transparent, and the hot spot.
constexpr std::uint32_t kCursorTransparent = 0xFF00FF;
struct CursorPicture {
  Picture picture;
  int hotX = 0;
  int hotY = 0;
};
bool DrawCursor(int id, CursorPicture* out);

// The version record: file and product version (major, minor, patch,
// build) and the texts of the string file information.
struct VersionRecord {
  std::uint16_t fileVersion[4];
  std::uint16_t productVersion[4];
  const char* companyName;
  const char* fileDescription;
  const char* fileVersionText;
  const char* internalName;
  const char* legalCopyright;
  const char* originalFileName;
  const char* productName;
  const char* productVersionText;
};
const VersionRecord& Version();

}  // namespace qm::res
