/*
 * Offers the window manager, the resource manager, style drawing and timer ids as C functions
 * under two sets of names, plain ones for C++ callers and decorated ones for lookup by symbol.
 * Both sets lead to the same helpers, the same manager instance and the same timer counter, so it
 * does not matter which one a caller uses. The control factory has a plain name only and picks the
 * class from a table of type names.
 */
#include "skin/Exports.h"

#include <atomic>
#include <cstring>
#include <string>

#include "skin/Buttons.h"
#include "skin/ComboBox.h"
#include "skin/Containers.h"
#include "skin/Edit.h"
#include "skin/HwndObj.h"
#include "skin/ListBox.h"
#include "skin/MenuBar.h"
#include "skin/Resources.h"
#include "skin/ScrollBar.h"
#include "skin/Splitter.h"
#include "skin/TabCtrl.h"
#include "skin/Window.h"

// These are names only. CreateBuiltIn searches its own table, so a new type needs a row there as
// well; lookup does not depend on the order of either table.
const char* const kBuiltInControlTypes[] = {
    "duwindow",   "button",    "checkbox", "radio",     "layout",    "static",      "progress",
    "grouppanel", "scrollbar", "slider",   "listbox",   "listboxex", "impanelnode", "hwndobj",
    "edit",       "combobox",  "menubar",  "tabbutton", "tabctrl",   "splitter",
};
const int kBuiltInControlTypeCount = static_cast<int>(sizeof kBuiltInControlTypes / sizeof kBuiltInControlTypes[0]);

namespace {

// A null or empty path gives null without asking the window manager.
__attribute__((noinline)) duWindowManager* LoadStyle(const char* path) {
  if (!path || !*path) return nullptr;
  return duWindowManager::Instance()->duOpenSkin(path);
}

__attribute__((noinline)) duWindowManager* LoadStyleW(const wchar_t* path) {
  if (!path || !*path) return nullptr;
  std::string utf8;
  for (const wchar_t* p = path; *p; ++p) {
    // The unsigned cast turns a negative wchar_t into a huge value. Anything from 0x110000 up
    // matches no branch below and is left out of the result.
    auto c = static_cast<std::uint32_t>(*p);
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes hold 11 bits: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // Three bytes hold 16 bits: 0x20AC gives 0xE2, 0x82, 0xAC.
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
      // Four bytes hold 21 bits: 0x1F600 gives 0xF0, 0x9F, 0x98, 0x80.
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return LoadStyle(utf8.c_str());
}

// The first caller gets 100, the next 101. The counter is atomic, so callers on different threads
// get different ids until the unsigned value wraps round.
std::atomic<UINT> g_nextTimerId{100};

// TRUE means that the style group was found and asked to draw; an empty name, a missing resource
// manager or an unknown group gives FALSE with nothing drawn.
__attribute__((noinline)) BOOL DrawByStyle(const char* styleGroup, HDC dc, const RECT* area, std::uint8_t* bits,
                                           const RECT* rect, int state, const char* text) {
  if (!styleGroup || !*styleGroup) return FALSE;
  duResManager* res = duWindowManager::Instance()->duGetResManager();
  if (!res) return FALSE;
  auto* group = static_cast<duStyleGroup*>(res->duGetResObj(styleGroup, DU_RES_STYLEGROUP));
  if (!group) return FALSE;
  group->Draw(dc, area, bits, rect, state, text);
  return TRUE;
}

// The type must not be null, which duCreateObject checks first. The caller receives a newly
// allocated control.
__attribute__((noinline)) duPlugin* CreateBuiltIn(const char* type) {
  // The control classes join this table as they are written; a type whose
  // class does not exist yet creates nothing, so its elements are skipped.
  struct Maker {
    // Each row pairs a name with a lambda that captures nothing and so converts to a plain
    // function pointer.
    const char* type;
    duPlugin* (*make)();
  };
  static const Maker kMakers[] = {
      {"duwindow", []() -> duPlugin* { return new duWindow; }},
      {"button", []() -> duPlugin* { return new duButton; }},
      {"checkbox", []() -> duPlugin* { return new duCheckBox; }},
      {"radio", []() -> duPlugin* { return new duRadio; }},
      {"static", []() -> duPlugin* { return new duStatic; }},
      {"progress", []() -> duPlugin* { return new duProgress; }},
      {"layout", []() -> duPlugin* { return new duLayout; }},
      {"grouppanel", []() -> duPlugin* { return new duGroupPanel; }},
      {"scrollbar", []() -> duPlugin* { return new duScroll; }},
      {"slider", []() -> duPlugin* { return new duSlider; }},
      {"listbox", []() -> duPlugin* { return new duListBox; }},
      {"listboxex", []() -> duPlugin* { return new duListBoxEx; }},
      {"impanelnode", []() -> duPlugin* { return new duIMPanelNode; }},
      {"tabbutton", []() -> duPlugin* { return new duTabButton; }},
      {"tabctrl", []() -> duPlugin* { return new duTabCtrl; }},
      {"splitter", []() -> duPlugin* { return new duSplitter; }},
      {"hwndobj", []() -> duPlugin* { return new duHwndObj; }},
      {"edit", []() -> duPlugin* { return new duEdit; }},
      {"combobox", []() -> duPlugin* { return new duComboBox; }},
      {"menubar", []() -> duPlugin* { return new duMenuBar; }},
  };
  // The match is exact, including case: "edit" is found, "Edit" is not.
  for (const Maker& m : kMakers)
    if (std::strcmp(type, m.type) == 0) return m.make();
  return nullptr;
}

}  // namespace

extern "C" {

// Bad arguments leave the output untouched, while an unknown type sets it to null; both return
// FALSE.
BOOL duCreateObject(const char* type, duPlugin** out) {
  if (!type || !*type || !out) return FALSE;
  *out = CreateBuiltIn(type);
  return *out != nullptr;
}

duWindowManager* duLoadStyle(const char* path) { return LoadStyle(path); }
duWindowManager* duLoadStyleW(const wchar_t* path) { return LoadStyleW(path); }
duResManager* duGetResManager() { return duWindowManager::Instance()->duGetResManager(); }
UINT duGetUnionTimerId() { return g_nextTimerId++; }
BOOL duDrawByStyle(const char* styleGroup, HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, int state,
                   const char* text) {
  return DrawByStyle(styleGroup, dc, area, bits, rect, state, text);
}
duWindowManager* duGetWinManager() { return duWindowManager::Instance(); }

}  // extern "C"

// The decorated exports. They only forward: the compiler must not split or
// clone them, since derived names cannot be formed from a decorated label.
#define DU_EXPORT __attribute__((noipa, used, visibility("default")))

extern "C" {
// The labels sit on separate declarations because GCC does not accept an asm label on a function
// definition. The number after the @ follows four bytes per argument: one argument gives 4, the
// seven of duDrawByStyle give 28, none gives 0.
DU_EXPORT duWindowManager* duExportLoadStyle(const char* path) __asm__("\"_duLoadStyle@4\"");
DU_EXPORT duWindowManager* duExportLoadStyleW(const wchar_t* path) __asm__("\"_duLoadStyleW@4\"");
DU_EXPORT duResManager* duExportGetResManager() __asm__("\"_duGetResManager@0\"");
DU_EXPORT UINT duExportGetUnionTimerId() __asm__("\"_duGetUnionTimerId@0\"");
DU_EXPORT BOOL duExportDrawByStyle(const char* styleGroup, HDC dc, const RECT* area, std::uint8_t* bits,
                                   const RECT* rect, int state, const char* text) __asm__("\"_duDrawByStyle@28\"");
DU_EXPORT duWindowManager* duExportGetWinManager() __asm__("\"_duGetWinManager@0\"");

// The definitions take their labels and attributes from the declarations above, so the two
// signatures must stay the same.
duWindowManager* duExportLoadStyle(const char* path) { return LoadStyle(path); }
duWindowManager* duExportLoadStyleW(const wchar_t* path) { return LoadStyleW(path); }
duResManager* duExportGetResManager() { return duWindowManager::Instance()->duGetResManager(); }
UINT duExportGetUnionTimerId() { return g_nextTimerId++; }
BOOL duExportDrawByStyle(const char* styleGroup, HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect,
                         int state, const char* text) {
  return DrawByStyle(styleGroup, dc, area, bits, rect, state, text);
}
duWindowManager* duExportGetWinManager() { return duWindowManager::Instance(); }
}
