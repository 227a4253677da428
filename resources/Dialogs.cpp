// The dialog templates. Places and sizes are dialog units; every control is
// a visible child unless its style says otherwise.
#include <array>

#include "resources/ResourceData.h"

namespace qm::res {
namespace {

// Base style of controls that are shown at once but skipped by the Tab key, such as labels, group
// boxes and up-downs. The styles added to it in a row depend on the control's class: BS_ bits are
// meant for a button and SS_ bits for a static, so changing a row's class means changing those
// too.
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
// Adds a stop for the Tab key. Stops follow the order of the rows, so in kCamSettings the key goes
// from 406 to 407, 409, 408, 410, IDOK and IDCANCEL, and moving a row moves its stop. Radio B in
// kShowcase goes without one: Radio A opens the group with WS_GROUP, and the arrow keys move
// between the two.
constexpr DWORD kTab = kShown | WS_TABSTOP;
// Created but not visible until code shows the control; a hidden control that should take the Tab
// key adds WS_TABSTOP itself, as 803 does. In kPaper the visible 808 spans y 37 to 191 and
// overlaps the hidden 800, 801, 802, 803 and 811, so showing those together with it makes them
// collide. The hidden 804 starts at x 327 in a dialog 328 units wide, so it needs a wider window
// to be seen.
constexpr DWORD kHidden = WS_CHILD;
// WS_SYSMENU needs WS_CAPTION, since the menu sits in the title bar. WS_VISIBLE is absent here and
// in the rows that spell out their own style, so a modeless dialog made from one stays hidden
// until it is shown. Template 210 leaves out the modal frame and takes WS_THICKFRAME so that it
// can be resized.
constexpr DWORD kPopupCaption = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Dialog units are scaled from the font, so another face here can change the pixel size of every
// dialog that uses it.
constexpr const char* kSansSerif = "Microsoft Sans Serif";

// Explode offsets.
constexpr std::array kExplode = {
    DialogItem{UPDOWN_CLASS, "", 1001, kShown | UDS_HORZ | UDS_ARROWKEYS, 0, 27, 2, 18, 11},
    DialogItem{UPDOWN_CLASS, "", 1002, kShown | UDS_HORZ | UDS_ARROWKEYS, 0, 27, 18, 18, 11},
    DialogItem{UPDOWN_CLASS, "", 1003, kShown | UDS_HORZ | UDS_ARROWKEYS, 0, 27, 34, 18, 11},
    DialogItem{WC_STATIC, "X\n\nY\n\nZ", -1, kShown | SS_LEFT, 0, 15, 3, 8, 47},
    DialogItem{WC_BUTTON, "Reset", 1004, kTab | BS_PUSHBUTTON, 0, 73, 12, 50, 14},
    DialogItem{WC_BUTTON, "Save", 1005, kTab | BS_PUSHBUTTON, 0, 73, 29, 50, 14},
};

// Recording settings.
constexpr std::array kCamSettings = {
    DialogItem{WC_BUTTON, "录制区域", 411, kShown | BS_GROUPBOX, 0, 9, 5, 197, 53},
    DialogItem{WC_STATIC, "宽", 412, kShown | SS_RIGHT, 0, 10, 23, 32, 8},
    DialogItem{WC_STATIC, "高", 413, kShown | SS_RIGHT, 0, 10, 40, 32, 8},
    DialogItem{WC_EDIT, "", 406, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 47, 20, 40, 14},
    DialogItem{WC_EDIT, "", 407, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 47, 37, 40, 14},
    DialogItem{WC_BUTTON, "拾取", 409, kTab | BS_PUSHBUTTON, 0, 115, 29, 54, 14},
    DialogItem{WC_BUTTON, "保存文件后，播放此文件", 408, kTab | BS_AUTOCHECKBOX, 0, 10, 63, 179, 10},
    DialogItem{WC_BUTTON, "录制中，录制区域闪烁", 410, kTab | BS_AUTOCHECKBOX, 0, 10, 77, 185, 10},
    DialogItem{WC_STATIC, "", 405, kHidden | WS_DISABLED | SS_BITMAP | SS_NOTIFY, 0, 174, 0, 21, 19},
    DialogItem{WC_BUTTON, "确定", IDOK, kTab | BS_DEFPUSHBUTTON, 0, 33, 94, 50, 14},
    DialogItem{WC_BUTTON, "取消", IDCANCEL, kTab | BS_PUSHBUTTON, 0, 120, 94, 50, 14},
};

// Exam paper.
constexpr std::array kPaper = {
    DialogItem{WC_STATIC, "", 805, kShown | SS_LEFT, 0, 4, 6, 218, 25},
    DialogItem{WC_STATIC, "", 812, kShown | SS_RIGHT, 0, 212, 23, 112, 8},
    DialogItem{WC_BUTTON, "", 818, kTab | BS_AUTOCHECKBOX | BS_PUSHLIKE, 0, 269, 4, 54, 14},
    DialogItem{WC_STATIC, "", 800, kHidden | SS_LEFT, 0, 7, 37, 150, 8},
    DialogItem{WC_STATIC, "", 801, kHidden | SS_LEFT, 0, 164, 37, 150, 8},
    DialogItem{WC_EDIT, "", 802, kHidden | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 4, 53, 320, 106},
    DialogItem{WC_STATIC, "", 811, kHidden | SS_LEFT, 0, 4, 170, 150, 8},
    DialogItem{WC_EDIT, "", 803, kHidden | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN, 0, 3,
               179, 322, 60},
    DialogItem{WC_EDIT, "", 808, kShown | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 3, 37, 322, 154},
    DialogItem{WC_STATIC, "", 804, kHidden | SS_BITMAP, 0, 327, 6, 200, 233},
    DialogItem{WC_BUTTON, "", 806, kHidden | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, 7, 242, 50, 14},
    DialogItem{WC_BUTTON, "", 807, kHidden | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0, 62, 242, 50, 14},
    DialogItem{WC_BUTTON, "", 810, kTab | WS_DISABLED | BS_PUSHBUTTON, 0, 127, 242, 50, 14},
    DialogItem{WC_BUTTON, "", 813, kHidden | WS_TABSTOP | BS_PUSHBUTTON, 0, 207, 242, 50, 14},
    DialogItem{WC_BUTTON, "", 809, kTab | BS_DEFPUSHBUTTON, 0, 270, 242, 50, 14},
};

// Examinee details beside the exam paper.
constexpr std::array kExaminee = {
    DialogItem{WC_STATIC, "", 465, kShown | SS_RIGHT, 0, 4, 9, 50, 8},
    DialogItem{WC_EDIT, "", 469, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 58, 7, 100, 13},
    DialogItem{WC_STATIC, "", 466, kShown | SS_RIGHT, 0, 4, 27, 50, 8},
    DialogItem{WC_EDIT, "", 470, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 58, 25, 100, 13},
    DialogItem{WC_STATIC, "", 467, kShown | SS_RIGHT, 0, 4, 45, 50, 8},
    DialogItem{WC_EDIT, "", 471, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 58, 43, 100, 13},
    DialogItem{WC_STATIC, "", 468, kShown | SS_RIGHT, 0, 4, 63, 50, 8},
    DialogItem{WC_EDIT, "", 472, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 58, 61, 100, 13},
};

// Exercise.
constexpr std::array kExercise = {
    DialogItem{WC_STATIC, "", 1522, kShown | SS_LEFT, 0, 0, 1, 271, 39},
    DialogItem{WC_STATIC, "", 1523, kShown | SS_CENTER, 0, 280, 0, 95, 40},
    DialogItem{WC_STATIC, "", 1521, kShown | SS_BITMAP, 0, 0, 42, 378, 170},
    DialogItem{WC_EDIT, "", 1525, kTab | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 0,
               214, 378, 130},
    DialogItem{WC_BUTTON, "", 1524, kHidden | BS_PUSHBUTTON, 0, 150, 346, 50, 14},
    DialogItem{WC_BUTTON, "", 1526, kTab | BS_PUSHBUTTON, 0, 0, 346, 50, 14},
    DialogItem{WC_BUTTON, "", 1527, kTab | BS_PUSHBUTTON, 0, 310, 345, 50, 14},
};

// The translucent one-line selection popup.
constexpr std::array kGeneralSelect = {
    DialogItem{WC_COMBOBOX, "", 3001, kTab | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0, 105, 83},
};

// Every control kind once, for looking at them.
constexpr std::array kShowcase = {
    DialogItem{WC_BUTTON, "Group", 9001, kShown | BS_GROUPBOX, 0, 4, 2, 232, 148},
    DialogItem{WC_STATIC, "Plain <b>x</b>", 9002, kShown | SS_LEFT, 0, 10, 14, 60, 8},
    DialogItem{WC_EDIT, "Edit", 9003, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, 74, 12, 70, 12},
    DialogItem{WC_BUTTON, "Check", 9004, kTab | BS_AUTOCHECKBOX, 0, 150, 12, 60, 10},
    DialogItem{WC_BUTTON, "Radio A", 9005, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 0, 10, 28, 50, 10},
    DialogItem{WC_BUTTON, "Radio B", 9006, kShown | BS_AUTORADIOBUTTON, 0, 62, 28, 50, 10},
    DialogItem{WC_COMBOBOX, "", 9007, kTab | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 120, 26, 80, 60},
    DialogItem{WC_LISTBOX, "", 9008, kTab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 0, 10, 42, 60, 40},
    DialogItem{WC_LISTVIEW, "", 9009, kTab | WS_BORDER | LVS_REPORT, 0, 74, 42, 80, 40},
    DialogItem{WC_TREEVIEW, "", 9010, kTab | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES, 0, 158, 42, 72, 40},
    DialogItem{WC_EDIT, "", 9011, kTab | WS_BORDER, 0, 10, 88, 30, 12},
    DialogItem{UPDOWN_CLASS, "", 9012, kShown | UDS_ARROWKEYS, 0, 40, 88, 10, 12},
    DialogItem{TRACKBAR_CLASS, "", 9013, kTab, 0, 56, 88, 80, 14},
    DialogItem{PROGRESS_CLASS, "", 9014, kShown | WS_BORDER, 0, 140, 90, 90, 10},
    DialogItem{WC_SCROLLBAR, "", 9015, kShown | SBS_HORZ, 0, 10, 108, 220, 10},
    DialogItem{WC_EDIT, "Multi-line\r\nedit", 9016, kTab | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 0, 10, 122, 120,
               24},
    DialogItem{WC_BUTTON, "OK", IDOK, kTab | BS_DEFPUSHBUTTON, 0, 126, 154, 50, 14},
    DialogItem{WC_BUTTON, "Cancel", IDCANCEL, kTab | BS_PUSHBUTTON, 0, 182, 154, 50, 14},
};

// A row without controls ends in {}. Sizes turn into pixels through the row's font: with a base
// unit of 6 x 13 pixels, a 50 x 14 button is 50 * 6 / 4 = 75 wide and 14 * 13 / 8 = 22.75, about
// 23, high. 480 and 481 both use 10 points, so their units match each other but not those of the
// 8-point rows. Template 3000 is 12 units high though its combo box is 83, because a combo box's
// height counts its dropped list.
constexpr DialogTemplate kTemplates[] = {
    {133, kPopupCaption, 0, 0, 0, 270, 142, "Dialog", 8, 400, false, "MS Shell Dlg", {}},
    {134, kPopupCaption, 0, 0, 0, 186, 95, "Dialog", 8, 400, false, kSansSerif, {}},
    {151, kPopupCaption, 0, 0, 0, 495, 268, "Dialog", 8, 400, false, kSansSerif, {}},
    {210, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, 0, 0, 380, 362, "习题", 8, 400, false,
     kSansSerif, kExercise},
    {400, kPopupCaption, 0, 0, 0, 127, 51, "Explosive Setting", 8, 400, false, kSansSerif, kExplode},
    {404, kPopupCaption, 0, 0, 0, 211, 114, "录制参数", 8, 400, false, kSansSerif, kCamSettings},
    {480, kPopupCaption | WS_MINIMIZEBOX, 0, 0, 0, 328, 260, "试卷", 10, 400, false, kSansSerif, kPaper},
    {481, DS_SETFONT | WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, 0, 0, 164, 80, "Dialog", 10, 400, false, kSansSerif,
     kExaminee},
    {3000, DS_SETFONT | WS_POPUP, 0, 0, 0, 104, 12, "", 8, 400, false, kSansSerif, kGeneralSelect},
    {9000, kPopupCaption, 0, 0, 0, 240, 172, "Controls", 8, 400, false, kSansSerif, kShowcase},
};

}  // namespace

// Returns a pointer into the constant table, valid for the whole run and not to be freed. The ids
// are unique; if two rows shared one, the first would win and the second could not be reached.
const DialogTemplate* FindDialogTemplate(int id) {
  // Taken by reference, since the address of a loop copy would dangle after the return.
  for (const auto& t : kTemplates)
    if (t.id == id) return &t;
  // An id without a row, such as 135, gives null, so callers have to test the result.
  return nullptr;
}

}  // namespace qm::res
