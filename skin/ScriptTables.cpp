// The script tables of the manager, the resource manager, resources, styles
// and the control classes that exist. Members that would hand the script
// ownership of raw memory (factory procedures, bitmap and font handles put
// from a number, window procedures called with pointer parameters, a window
// object registered under a second handle) are left out.
#include "skin/Buttons.h"
#include "skin/ComboBox.h"
#include "skin/Containers.h"
#include "skin/Edit.h"
#include "skin/HwndObj.h"
#include "skin/ListBox.h"
#include "skin/MenuBar.h"
#include "skin/Resources.h"
#include "skin/ScriptTable.h"
#include "skin/ScrollBar.h"
#include "skin/Splitter.h"
#include "skin/Styles.h"
#include "skin/TabCtrl.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {

// Tells the script engine, class by class, which names it may use on a skin object and which C++
// function answers each one. A row ties a name and a numeric id to value kinds and to a getter and
// setter or a method; a table joins a class's rows to the function that yields its parent's table.
// GetDispTable gives the table of an object's class, and the chain runs from there through the
// parents until a null parent. The tables are const and hold nothing about a single object. A new
// class needs rows closed by DU_END, a table and a GetDispTable.
constexpr std::uint16_t I = DU_SCRIPT_INT;
constexpr std::uint16_t O = DU_SCRIPT_OBJECT;
constexpr std::uint16_t B = DU_SCRIPT_BOOL;
constexpr std::uint16_t S = DU_SCRIPT_STRING;
// These one-letter names fill the result column of the DU_METHOD rows, N where a call such as
// Redraw gives the script nothing back. The argument column that follows is one string made by
// joining adjacent literals: DU_T_INT DU_T_STRING, with no comma between, means a number and then
// a string, as in duAttach. A comma there would split the list into two macro arguments. An empty
// list is written u"".
constexpr std::uint16_t N = DU_SCRIPT_NONE;

// The script gives `Resize` a number; a control is laid out in its parent's
// rectangle.
void ScriptResize(duPlugin* p, int) { p->Resize(nullptr); }

// ---------------------------------------------------------------------------
// The end of the chains of the manager, the resource manager, resources and
// styles: no rows.

const duDispRow kNoRows[] = {DU_END};
// The null parent stops the walk here. The row array still needs its DU_END, since a table is
// given no row count and the end row is what marks where reading must stop.
const duDispTable kDispatchImplTable = {nullptr, kNoRows};
// A table names its parent through a function like this one, not through the table's address. Just
// the tables that serve as a parent have such a function, so the first subclass of a leaf such as
// the edit's table needs one written for it.
const duDispTable* DispatchImplTable() { return &kDispatchImplTable; }

// ---------------------------------------------------------------------------
// The manager

const duDispRow kManagerRows[] = {
    DU_METHOD("duOpenSkin", 1, O, DU_T_STRING, &duWindowManager::duOpenSkin),
    DU_METHOD("duAttach", 2, B, DU_T_INT DU_T_STRING, &duWindowManager::duAttach),
    DU_METHOD("duGetSkinPath", 3, S, u"", &duWindowManager::duGetSkinPath),
    DU_METHOD("duDeleteWindow", 4, B, DU_T_INT, &duWindowManager::duDeleteWindow),
    DU_METHOD("duGetWindow", 5, O, DU_T_INT, &duWindowManager::duGetWindow),
    DU_METHOD("duGlobalLock", 6, N, u"", &duWindowManager::duGlobalLock),
    DU_METHOD("duReleaseLock", 7, N, u"", &duWindowManager::duReleaseLock),
    DU_METHOD("duGetResManager", 8, O, u"", &duWindowManager::duGetResManager),
    DU_METHOD("duCreatePlugin", 9, O, DU_T_STRING, &duWindowManager::duCreatePlugin),
    DU_METHOD("duClone", 10, O, DU_T_OBJECT DU_T_OBJECT DU_T_INT, &duWindowManager::duClone),
    DU_METHOD("OutputDebugString", 11, N, DU_T_STRING, &duWindowManager::OutputDebugString),
    DU_METHOD("ShowWindow", 12, B, DU_T_INT DU_T_INT, &duWindowManager::ShowWindow),
    DU_METHOD("DestroyWindow", 13, B, DU_T_INT, &duWindowManager::DestroyWindow),
    DU_METHOD("PostQuitMessage", 14, N, DU_T_INT, &duWindowManager::PostQuitMessage),
    DU_METHOD("SetWindowPos", 15, B, DU_T_INT DU_T_INT DU_T_INT DU_T_INT DU_T_INT DU_T_INT DU_T_INT,
              &duWindowManager::SetWindowPos),
    DU_METHOD("GetRed", 16, I, DU_T_INT, &duWindowManager::GetRed),
    DU_METHOD("GetGreen", 17, I, DU_T_INT, &duWindowManager::GetGreen),
    DU_METHOD("GetBlue", 18, I, DU_T_INT, &duWindowManager::GetBlue),
    DU_METHOD("ChangeSkin", 19, B, DU_T_STRING DU_T_BOOL, &duWindowManager::ChangeSkin),
    DU_METHOD("GetWindowCount", 20, I, u"", &duWindowManager::GetWindowCount),
    DU_METHOD("GetWindowAt", 21, O, DU_T_INT, &duWindowManager::GetWindowAt),
    DU_END};
// The chain is two steps long: these rows, then the empty end table. The ids 1 to 21 therefore
// meet no inherited ids. The same low numbers appear again in the resource manager's rows without
// a clash, because the two tables are never in one chain.
const duDispTable kManagerTable = {DispatchImplTable, kManagerRows};

// ---------------------------------------------------------------------------
// The resource manager and resources

const duDispRow kResManagerRows[] = {
    DU_METHOD("duAddResObj", 1, B, DU_T_OBJECT, &duResManager::duAddResObj),
    DU_METHOD("duDeleteResObj", 2, B, DU_T_STRING DU_T_INT, &duResManager::duDeleteResObj),
    DU_METHOD("duGetResObj", 3, O, DU_T_STRING DU_T_INT, &duResManager::duGetResObj),
    DU_METHOD("duCreateResObj", 4, O, DU_T_STRING DU_T_INT, &duResManager::duCreateResObj),
    DU_METHOD("duCreateStyle", 5, O, DU_T_INT, &duResManager::duCreateStyle),
    DU_METHOD("duGetResObjCount", 6, I, DU_T_INT, &duResManager::duGetResObjCount),
    DU_METHOD("duGetResObjByIndex", 7, O, DU_T_INT DU_T_INT, &duResManager::duGetResObjByIndex),
    DU_END};
// Most lookups here take a number next to the name or index: duGetResObj and duDeleteResObj take a
// string and then a number, duGetResObjByIndex takes two numbers. The order in the argument string
// must match the C++ parameter order, and two numbers swapped by mistake would still have matching
// kinds.
const duDispTable kResManagerTable = {DispatchImplTable, kResManagerRows};

// The rows that the font, image, cursor, region and style group tables share through
// ResourceTable. They use ids 1 and 2, and the tables built on them start at 10, so 3 to 9 are
// free for further shared rows.
const duDispRow kResourceRows[] = {DU_PROP("name", 1, DU_SCRIPT_STRING, &duResBase::get_name, &duResBase::put_name),
                                   DU_METHOD("GetType", 2, I, u"", &duResBase::GetType), DU_END};
// Serves two purposes: it is the whole table of a plain duResBase, and the second link for the
// resource classes below. A row added here becomes part of each of those chains at once, so its
// name and id must not be one they already use.
const duDispTable kResourceTable = {DispatchImplTable, kResourceRows};
// Handed as the parent to the five resource tables that follow. Styles do not use it; they hang
// directly from the end table and so have no "name" row.
const duDispTable* ResourceTable() { return &kResourceTable; }

// hFont is a DU_GET row, which has a getter and no setter, so the script can read the font handle
// as a number but has no row for putting one in. The face and its attributes are changed through
// the DU_PROP rows, and CreateFont takes no arguments from the script.
const duDispRow kFontRows[] = {DU_PROP("height", 10, DU_SCRIPT_INT, &duFont::get_height, &duFont::put_height),
                               DU_PROP("weight", 11, DU_SCRIPT_INT, &duFont::get_weight, &duFont::put_weight),
                               DU_PROP("italic", 12, DU_SCRIPT_BOOL, &duFont::get_italic, &duFont::put_italic),
                               DU_PROP("underline", 13, DU_SCRIPT_BOOL, &duFont::get_underline, &duFont::put_underline),
                               DU_PROP("strikeout", 14, DU_SCRIPT_BOOL, &duFont::get_strikeout, &duFont::put_strikeout),
                               DU_PROP("font", 15, DU_SCRIPT_STRING, &duFont::get_font, &duFont::put_font),
                               DU_GET("hFont", 16, DU_SCRIPT_INT, &duFont::get_hFont),
                               DU_METHOD("CreateFont", 17, I, u"", &duFont::CreateFont),
                               DU_END};
// On a font the script can use the rows above and, one link further, "name" and GetType. For
// example "height" is found here as id 10, while "name" is not and comes from the parent as id 1.
const duDispTable kFontTable = {ResourceTable, kFontRows};

// The two loaders differ in what the script passes: LoadFile takes a string, LoadIcon a number.
// Both answer with a bool, unlike the cursor's LoadCursor, which is declared to answer with a
// number. Width, height and format are methods without a setter, so they are read by a call and
// cannot be assigned.
const duDispRow kImageRows[] = {DU_PROP("value", 10, DU_SCRIPT_STRING, &duImage::get_value, &duImage::put_value),
                                DU_METHOD("GetWidth", 11, I, u"", &duImage::GetWidth),
                                DU_METHOD("GetHeight", 12, I, u"", &duImage::GetHeight),
                                DU_METHOD("GetFormat", 13, I, u"", &duImage::GetFormat),
                                DU_METHOD("LoadFile", 14, B, DU_T_STRING, &duImage::LoadFile),
                                DU_METHOD("LoadIcon", 15, B, DU_T_INT, &duImage::LoadIcon),
                                DU_END};
const duDispTable kImageTable = {ResourceTable, kImageRows};

// Built like the font's rows: the handle can be read through hCursor but has no setter, while
// "value" can be read and written as a string. Keep hCursor a DU_GET row, because putting handles
// from a number is ruled out for these tables.
const duDispRow kCursorRows[] = {DU_PROP("value", 10, DU_SCRIPT_STRING, &duCursor::get_value, &duCursor::put_value),
                                 DU_GET("hCursor", 11, DU_SCRIPT_INT, &duCursor::get_hCursor),
                                 DU_METHOD("LoadCursor", 12, I, DU_T_STRING, &duCursor::LoadCursor), DU_END};
const duDispTable kCursorTable = {ResourceTable, kCursorRows};

// "type" is a string property of the region and is separate from the inherited GetType, which
// answers with a number. The names differ, so both stay reachable on the same object. GetHRgn
// needs four numbers from the script, one DU_T_INT for each parameter.
const duDispRow kRgnRows[] = {DU_PROP("type", 10, DU_SCRIPT_STRING, &duRgn::get_type, &duRgn::put_type),
                              DU_PROP("roundx", 11, DU_SCRIPT_INT, &duRgn::get_roundx, &duRgn::put_roundx),
                              DU_PROP("roundy", 12, DU_SCRIPT_INT, &duRgn::get_roundy, &duRgn::put_roundy),
                              DU_METHOD("GetHRgn", 13, I, DU_T_INT DU_T_INT DU_T_INT DU_T_INT, &duRgn::GetHRgn),
                              DU_END};
const duDispTable kRgnTable = {ResourceTable, kRgnRows};

// AddStyle and GetStyle pass styles as objects, so what the script gets back from GetStyle is
// described by a style table, not by a resource table. The group itself is a resource and still
// has "name". There is no row here for taking a style out of the group.
const duDispRow kStyleGroupRows[] = {DU_METHOD("AddStyle", 10, B, DU_T_OBJECT, &duStyleGroup::AddStyle),
                                     DU_METHOD("GetStyleCount", 11, I, u"", &duStyleGroup::GetStyleCount),
                                     DU_METHOD("GetStyle", 12, O, DU_T_INT, &duStyleGroup::GetStyle), DU_END};
const duDispTable kStyleGroupTable = {ResourceTable, kStyleGroupRows};

// ---------------------------------------------------------------------------
// Styles

const duDispRow kStyleRows[] = {DU_METHOD("GetType", 1, I, u"", &duStyleBase::GetType),
                                DU_PROP("left", 2, DU_SCRIPT_INT, &duStyleBase::get_left, &duStyleBase::put_left),
                                DU_PROP("top", 3, DU_SCRIPT_INT, &duStyleBase::get_top, &duStyleBase::put_top),
                                DU_PROP("right", 4, DU_SCRIPT_INT, &duStyleBase::get_right, &duStyleBase::put_right),
                                DU_PROP("bottom", 5, DU_SCRIPT_INT, &duStyleBase::get_bottom, &duStyleBase::put_bottom),
                                DU_PROP("width", 6, DU_SCRIPT_INT, &duStyleBase::get_width, &duStyleBase::put_width),
                                DU_PROP("height", 7, DU_SCRIPT_INT, &duStyleBase::get_height, &duStyleBase::put_height),
                                DU_PROP("state", 8, DU_SCRIPT_INT, &duStyleBase::get_state, &duStyleBase::put_state),
                                DU_END};
// This table is used directly for a plain duStyleBase and as a link for the image, text and
// rectangle styles. The shared rows take ids 1 to 8 and the derived rows begin at 10, which leaves
// 9 as the one free number between them.
const duDispTable kStyleTable = {DispatchImplTable, kStyleRows};
// The way the three derived style tables reach the shared geometry and state rows without
// repeating them. It returns the address of a static table, so the result stays valid for the life
// of the program and must not be freed.
const duDispTable* StyleTable() { return &kStyleTable; }

// The names here are chosen apart from the shared ones, so nothing inherited is hidden. Reading
// "left_part" finds id 10 in these rows; reading "left" finds no row here and goes on to id 2 in
// the style table. Both pairs of numbers exist side by side on one image style.
const duDispRow kImageStyleRows[] = {
    DU_PROP("left_part", 10, DU_SCRIPT_INT, &duImageStyle::get_left_part, &duImageStyle::put_left_part),
    DU_PROP("top_part", 11, DU_SCRIPT_INT, &duImageStyle::get_top_part, &duImageStyle::put_top_part),
    DU_PROP("right_part", 12, DU_SCRIPT_INT, &duImageStyle::get_right_part, &duImageStyle::put_right_part),
    DU_PROP("bottom_part", 13, DU_SCRIPT_INT, &duImageStyle::get_bottom_part, &duImageStyle::put_bottom_part),
    DU_PROP("selectleft", 14, DU_SCRIPT_INT, &duImageStyle::get_selectleft, &duImageStyle::put_selectleft),
    DU_PROP("selecttop", 15, DU_SCRIPT_INT, &duImageStyle::get_selecttop, &duImageStyle::put_selecttop),
    DU_PROP("selectwidth", 16, DU_SCRIPT_INT, &duImageStyle::get_selectwidth, &duImageStyle::put_selectwidth),
    DU_PROP("selectheight", 17, DU_SCRIPT_INT, &duImageStyle::get_selectheight, &duImageStyle::put_selectheight),
    DU_PROP("picfile", 18, DU_SCRIPT_STRING, &duImageStyle::get_picfile, &duImageStyle::put_picfile),
    DU_PROP("paintmode", 19, DU_SCRIPT_STRING, &duImageStyle::get_paintmode, &duImageStyle::put_paintmode),
    DU_END};
const duDispTable kImageStyleTable = {StyleTable, kImageStyleRows};

// Font and alignment travel as strings, the colour as a number. "font" takes text and not a font
// object, so the script cannot assign the result of a resource lookup to it directly. GetHFont is
// a method without a setter, in keeping with handles being readable and not writable from a
// number.
const duDispRow kTextStyleRows[] = {
    DU_METHOD("GetHFont", 10, I, u"", &duTextStyle::GetHFont),
    DU_PROP("font", 11, DU_SCRIPT_STRING, &duTextStyle::get_font, &duTextStyle::put_font),
    DU_PROP("textcolor", 12, DU_SCRIPT_INT, &duTextStyle::get_textcolor, &duTextStyle::put_textcolor),
    DU_PROP("bsingleline", 13, DU_SCRIPT_BOOL, &duTextStyle::get_bsingleline, &duTextStyle::put_bsingleline),
    DU_PROP("halign", 14, DU_SCRIPT_STRING, &duTextStyle::get_halign, &duTextStyle::put_halign),
    DU_PROP("valign", 15, DU_SCRIPT_STRING, &duTextStyle::get_valign, &duTextStyle::put_valign),
    DU_END};
const duDispTable kTextStyleTable = {StyleTable, kTextStyleRows};

// The brush and pen come out as numbers through GetFillHBrush and GetBorderHPen, and no row puts
// one in. ReCreateHBrush and ReCreateHPen take no arguments, so whatever they build can depend on
// the object's own values but on nothing passed in the call.
const duDispRow kRectStyleRows[] = {
    DU_PROP("fillcolor", 10, DU_SCRIPT_INT, &duRectStyle::get_fillcolor, &duRectStyle::put_fillcolor),
    DU_PROP("bordercolor", 11, DU_SCRIPT_INT, &duRectStyle::get_bordercolor, &duRectStyle::put_bordercolor),
    DU_PROP("bfill", 12, DU_SCRIPT_BOOL, &duRectStyle::get_bfill, &duRectStyle::put_bfill),
    DU_PROP("bborder", 13, DU_SCRIPT_BOOL, &duRectStyle::get_bborder, &duRectStyle::put_bborder),
    DU_PROP("bordertype", 14, DU_SCRIPT_STRING, &duRectStyle::get_bordertype, &duRectStyle::put_bordertype),
    DU_METHOD("GetFillHBrush", 15, I, u"", &duRectStyle::GetFillHBrush),
    DU_METHOD("GetBorderHPen", 16, I, u"", &duRectStyle::GetBorderHPen),
    DU_PROP("borderwidth", 17, DU_SCRIPT_INT, &duRectStyle::get_borderwidth, &duRectStyle::put_borderwidth),
    DU_METHOD("ReCreateHBrush", 18, N, u"", &duRectStyle::ReCreateHBrush),
    DU_METHOD("ReCreateHPen", 19, N, u"", &duRectStyle::ReCreateHPen),
    DU_END};
const duDispTable kRectStyleTable = {StyleTable, kRectStyleRows};

// ---------------------------------------------------------------------------
// Controls

constexpr int kResizeId = 41;

// Rows shared by the control tables. Properties use ids 1 to 23 and methods 30 to 43, with 24 to
// 29 and 40 unused. Resize sits at kResizeId, 41, because several classes repeat that row and have
// to agree on the number. ScriptResize drops the number the script passes: Resize(0) and Resize(5)
// both become Resize(nullptr). The argument still has to be listed, since the wrapper has an int
// parameter.
const duDispRow kControlRows[] = {
    DU_PROP("name", 1, DU_SCRIPT_STRING, &duPlugin::get_name, &duPlugin::put_name),
    DU_PROP("style", 2, DU_SCRIPT_STRING, &duPlugin::get_style, &duPlugin::put_style),
    DU_PROP("text", 3, DU_SCRIPT_STRING, &duPlugin::get_text, &duPlugin::put_text),
    DU_PROP("cursor", 4, DU_SCRIPT_STRING, &duPlugin::get_cursor, &duPlugin::put_cursor),
    DU_PROP("visible", 5, DU_SCRIPT_BOOL, &duPlugin::get_visible, &duPlugin::put_visible),
    DU_PROP("focus", 6, DU_SCRIPT_BOOL, &duPlugin::get_focus, &duPlugin::put_focus),
    DU_PROP("disable", 7, DU_SCRIPT_BOOL, &duPlugin::get_disable, &duPlugin::put_disable),
    DU_PROP("hwnd", 8, DU_SCRIPT_INT, &duPlugin::get_hwnd, &duPlugin::put_hwnd),
    DU_PROP("state", 9, DU_SCRIPT_INT, &duPlugin::get_state, &duPlugin::put_state),
    DU_PROP("left", 10, DU_SCRIPT_INT, &duPlugin::get_left, &duPlugin::put_left),
    DU_PROP("top", 11, DU_SCRIPT_INT, &duPlugin::get_top, &duPlugin::put_top),
    DU_PROP("right", 12, DU_SCRIPT_INT, &duPlugin::get_right, &duPlugin::put_right),
    DU_PROP("bottom", 13, DU_SCRIPT_INT, &duPlugin::get_bottom, &duPlugin::put_bottom),
    DU_PROP("width", 14, DU_SCRIPT_INT, &duPlugin::get_width, &duPlugin::put_width),
    DU_PROP("height", 15, DU_SCRIPT_INT, &duPlugin::get_height, &duPlugin::put_height),
    DU_PROP("pos_left", 16, DU_SCRIPT_INT, &duPlugin::get_pos_left, &duPlugin::put_pos_left),
    DU_PROP("pos_top", 17, DU_SCRIPT_INT, &duPlugin::get_pos_top, &duPlugin::put_pos_top),
    DU_PROP("pos_right", 18, DU_SCRIPT_INT, &duPlugin::get_pos_right, &duPlugin::put_pos_right),
    DU_PROP("pos_bottom", 19, DU_SCRIPT_INT, &duPlugin::get_pos_bottom, &duPlugin::put_pos_bottom),
    DU_PROP("pos_horzanchor", 20, DU_SCRIPT_INT, &duPlugin::get_pos_horzanchor, &duPlugin::put_pos_horzanchor),
    DU_PROP("pos_vertanchor", 21, DU_SCRIPT_INT, &duPlugin::get_pos_vertanchor, &duPlugin::put_pos_vertanchor),
    DU_PROP("pos_width", 22, DU_SCRIPT_INT, &duPlugin::get_pos_width, &duPlugin::put_pos_width),
    DU_PROP("pos_height", 23, DU_SCRIPT_INT, &duPlugin::get_pos_height, &duPlugin::put_pos_height),
    DU_METHOD("GetType", 30, S, u"", &duPlugin::GetType),
    DU_METHOD("GetZorder", 31, I, u"", &duPlugin::GetZorder),
    DU_METHOD("GetParent", 32, O, u"", &duPlugin::GetParent),
    DU_METHOD("GetFirstChild", 33, O, u"", &duPlugin::GetFirstChild),
    DU_METHOD("GetLastChild", 34, O, u"", &duPlugin::GetLastChild),
    DU_METHOD("GetPreSibling", 35, O, u"", &duPlugin::GetPreSibling),
    DU_METHOD("GetNextSibling", 36, O, u"", &duPlugin::GetNextSibling),
    DU_METHOD("GetChildCount", 37, I, u"", &duPlugin::GetChildCount),
    DU_METHOD("GetPluginByName", 38, O, DU_T_STRING, &duPlugin::GetPluginByName),
    DU_METHOD("Redraw", 39, N, u"", &duPlugin::Redraw),
    DU_METHOD("Resize", kResizeId, N, DU_T_INT, &ScriptResize),
    DU_METHOD("GetResObj", 42, O, DU_T_STRING DU_T_INT, &duPlugin::GetResObj),
    DU_METHOD("Clone", 43, O, DU_T_OBJECT DU_T_INT, &duPlugin::Clone),
    DU_END};
// The control chain ends here directly, without passing through DispatchImplTable. The effect is
// the same as for the other chains, as that table would add no rows.
const duDispTable kControlTable = {nullptr, kControlRows};
// Parent function of the window and of the control tables below, apart from the edit's, which
// comes here by way of HwndObjTable. A row added to kControlRows shows up in all of them, so check
// its name and id against their own rows first.
const duDispTable* ControlTable() { return &kControlTable; }

// The window's own ids run from 100 to 116, clear of the shared control rows below 44 and of the
// range from 200 that the other controls use. RemovePlugin takes a string, while SetFocusPlugin
// takes the object itself. Resize is the exception in numbering: it keeps the shared id 41.
const duDispRow kWindowRows[] = {
    DU_METHOD("RemovePlugin", 100, N, DU_T_STRING, &duWindow::RemovePlugin),
    DU_METHOD("SetFocusPlugin", 101, N, DU_T_OBJECT, &duWindow::SetFocusPlugin),
    DU_METHOD("GetFocusPlugin", 102, O, u"", &duWindow::GetFocusPlugin),
    DU_METHOD("GetHotPlugin", 103, O, u"", &duWindow::GetHotPlugin),
    DU_METHOD("GetCapturePlugin", 104, O, u"", &duWindow::GetCapturePlugin),
    DU_METHOD("GetWndProc", 105, I, u"", &duWindow::GetWndProc),
    DU_METHOD("GetPluginCount", 106, I, u"", &duWindow::GetPluginCount),
    DU_METHOD("GetPluginAt", 107, O, DU_T_INT, &duWindow::GetPluginAt),
    DU_PROP("captionheight", 108, DU_SCRIPT_INT, &duWindow::get_captionheight, &duWindow::put_captionheight),
    DU_PROP("minwidth", 109, DU_SCRIPT_INT, &duWindow::get_minwidth, &duWindow::put_minwidth),
    DU_PROP("minheight", 110, DU_SCRIPT_INT, &duWindow::get_minheight, &duWindow::put_minheight),
    DU_PROP("maxwidth", 111, DU_SCRIPT_INT, &duWindow::get_maxwidth, &duWindow::put_maxwidth),
    DU_PROP("maxheight", 112, DU_SCRIPT_INT, &duWindow::get_maxheight, &duWindow::put_maxheight),
    DU_PROP("x", 113, DU_SCRIPT_INT, &duWindow::get_x, &duWindow::put_x),
    DU_PROP("y", 114, DU_SCRIPT_INT, &duWindow::get_y, &duWindow::put_y),
    DU_PROP("bordersize", 115, DU_SCRIPT_INT, &duWindow::get_bordersize, &duWindow::put_bordersize),
    DU_PROP("rgn", 116, DU_SCRIPT_STRING, &duWindow::get_rgn, &duWindow::put_rgn),
    // The window lays itself out in its host's client area.
    DU_METHOD("Resize", kResizeId, N, DU_T_INT, &ScriptResize), DU_END};
// A window is treated as a control with extra rows, so "name", "visible", GetFirstChild and the
// rest of the shared rows work on it too. Its position can be given by "x" and "y" from its own
// rows, which do not hide the inherited "left" and "top".
const duDispTable kWindowTable = {ControlTable, kWindowRows};

// The rows every button class has. Each class's table lists them again with
// its own member pointers, since the thunks check the class.
#define DU_BUTTON_ROWS(C)                                                                \
  DU_PROP("autosize", 200, DU_SCRIPT_BOOL, &C::get_autosize, &C::put_autosize),          \
      DU_PROP("fixleft", 201, DU_SCRIPT_INT, &C::get_fixleft, &C::put_fixleft),          \
      DU_PROP("fixright", 202, DU_SCRIPT_INT, &C::get_fixright, &C::put_fixright),       \
      DU_PROP("iconx", 203, DU_SCRIPT_INT, &C::get_iconx, &C::put_iconx),                \
      DU_PROP("icony", 204, DU_SCRIPT_INT, &C::get_icony, &C::put_icony),                \
      DU_PROP("iconwidth", 205, DU_SCRIPT_INT, &C::get_iconwidth, &C::put_iconwidth),    \
      DU_PROP("iconheight", 206, DU_SCRIPT_INT, &C::get_iconheight, &C::put_iconheight), \
      DU_PROP("icon", 207, DU_SCRIPT_STRING, &C::get_icon, &C::put_icon),                \
      DU_METHOD("ResizeByText", 208, N, DU_T_STRING, &C::ResizeByText)

// The macro expands to nine rows with ids 200 to 208. For duButton the first becomes "autosize",
// id 200, with &duButton::get_autosize and &duButton::put_autosize. It ends without a comma, so
// each use has to add one before the next row or DU_END. A row added inside the macro goes to the
// check box and the radio button as well, so it must avoid 209 to 211, which the radio button
// uses.
const duDispRow kButtonRows[] = {DU_BUTTON_ROWS(duButton), DU_END};
// Nothing names this table as its parent. The check box and radio tables go straight to the
// control table and get the button rows by expanding the macro again.
const duDispTable kButtonTable = {ControlTable, kButtonRows};

// "checked" is added to the button rows under id 210, which lies above the macro's last id, 208.
// The radio button uses the same name and number, so the property looks the same on both classes.
const duDispRow kCheckBoxRows[] = {
    DU_PROP("checked", 210, DU_SCRIPT_BOOL, &duCheckBox::get_checked, &duCheckBox::put_checked),
    DU_BUTTON_ROWS(duCheckBox), DU_END};
// The parent is ControlTable and not the button table. If it were the button table, the chain
// would carry the nine button rows twice, the second time bound to duButton.
const duDispTable kCheckBoxTable = {ControlTable, kCheckBoxRows};

// The rows are not in id order: 211, then 210, then 200 to 208 from the macro, then 209. Code that
// reads a row array therefore cannot rely on sorted ids, and the position of a row says nothing
// about its number. "groupid" and "graydisable" are the two rows the check box does not have.
const duDispRow kRadioRows[] = {
    DU_PROP("groupid", 211, DU_SCRIPT_INT, &duRadio::get_groupid, &duRadio::put_groupid),
    DU_PROP("checked", 210, DU_SCRIPT_BOOL, &duRadio::get_checked, &duRadio::put_checked), DU_BUTTON_ROWS(duRadio),
    DU_PROP("graydisable", 209, DU_SCRIPT_BOOL, &duRadio::get_graydisable, &duRadio::put_graydisable), DU_END};
const duDispTable kRadioTable = {ControlTable, kRadioRows};

// "position" is the one property in these tables with the float kind, so the script can give a
// fraction; changing it to the integer kind would no longer match the getter and setter. Ids start
// at 200 again, as in the button rows. That is no clash, because a progress bar and a button never
// share a chain beyond the control rows.
const duDispRow kProgressRows[] = {
    DU_PROP("position", 200, DU_SCRIPT_FLOAT, &duProgress::get_position, &duProgress::put_position),
    DU_PROP("progressstyle", 201, DU_SCRIPT_STRING, &duProgress::get_progressstyle, &duProgress::put_progressstyle),
    DU_PROP("leftborder", 202, DU_SCRIPT_INT, &duProgress::get_leftborder, &duProgress::put_leftborder),
    DU_PROP("topborder", 203, DU_SCRIPT_INT, &duProgress::get_topborder, &duProgress::put_topborder),
    DU_PROP("rightborder", 204, DU_SCRIPT_INT, &duProgress::get_rightborder, &duProgress::put_rightborder),
    DU_PROP("bottomborder", 205, DU_SCRIPT_INT, &duProgress::get_bottomborder, &duProgress::put_bottomborder),
    DU_END};
// With this chain, id 200 means "position" on a progress bar but "autosize" on a button. An id is
// meaningful just together with the class it was found on, so it must not be kept and used on an
// object of another class.
const duDispTable kProgressTable = {ControlTable, kProgressRows};

// "type" is a number here, whereas the region resource has a string under the same name. The
// inherited GetType is a different row again and answers with a string for controls. AdjustChilds
// takes nothing from the script; the spacing and start values are set beforehand through the
// properties.
const duDispRow kLayoutRows[] = {DU_PROP("type", 200, DU_SCRIPT_INT, &duLayout::get_type, &duLayout::put_type),
                                 DU_PROP("startx", 201, DU_SCRIPT_INT, &duLayout::get_startx, &duLayout::put_startx),
                                 DU_PROP("starty", 202, DU_SCRIPT_INT, &duLayout::get_starty, &duLayout::put_starty),
                                 DU_PROP("xspace", 203, DU_SCRIPT_INT, &duLayout::get_xspace, &duLayout::put_xspace),
                                 DU_PROP("yspace", 204, DU_SCRIPT_INT, &duLayout::get_yspace, &duLayout::put_yspace),
                                 DU_METHOD("AdjustChilds", 205, N, u"", &duLayout::AdjustChilds),
                                 DU_END};
const duDispTable kLayoutTable = {ControlTable, kLayoutRows};

// "headstate" and "headstyle" stand beside the inherited "state" and "style" and do not replace
// them. A script that writes "state" on a group panel reaches id 9 in the control rows, while
// "headstate" reaches id 200 here.
const duDispRow kGroupPanelRows[] = {
    DU_PROP("headstate", 200, DU_SCRIPT_INT, &duGroupPanel::get_headstate, &duGroupPanel::put_headstate),
    DU_PROP("headheight", 201, DU_SCRIPT_INT, &duGroupPanel::get_headheight, &duGroupPanel::put_headheight),
    DU_PROP("headstyle", 202, DU_SCRIPT_STRING, &duGroupPanel::get_headstyle, &duGroupPanel::put_headstyle),
    DU_PROP("expand", 203, DU_SCRIPT_BOOL, &duGroupPanel::get_expand, &duGroupPanel::put_expand), DU_END};
const duDispTable kGroupPanelTable = {ControlTable, kGroupPanelRows};

// The same words have other numbers on the slider: "pos" is 202 here and 200 there, "vert" is 205
// here and 204 there, though "maxpos" is 201 on both. Id 200 is even a different sort of row, a
// method here and a property there. Do not copy ids from one of the two tables to the other.
const duDispRow kScrollRows[] = {
    DU_METHOD("RefreshScrollBar", 200, N, u"", &duScroll::RefreshScrollBar),
    DU_PROP("maxpos", 201, DU_SCRIPT_INT, &duScroll::get_maxpos, &duScroll::put_maxpos),
    DU_PROP("pos", 202, DU_SCRIPT_INT, &duScroll::get_pos, &duScroll::put_pos),
    DU_PROP("page", 203, DU_SCRIPT_INT, &duScroll::get_page, &duScroll::put_page),
    DU_PROP("arrowheight", 204, DU_SCRIPT_INT, &duScroll::get_arrowheight, &duScroll::put_arrowheight),
    DU_PROP("vert", 205, DU_SCRIPT_BOOL, &duScroll::get_vert, &duScroll::put_vert),
    DU_PROP("step", 206, DU_SCRIPT_INT, &duScroll::get_step, &duScroll::put_step),
    DU_PROP("upstyle", 207, DU_SCRIPT_STRING, &duScroll::get_upstyle, &duScroll::put_upstyle),
    DU_PROP("downstyle", 208, DU_SCRIPT_STRING, &duScroll::get_downstyle, &duScroll::put_downstyle),
    DU_PROP("thumbstyle", 209, DU_SCRIPT_STRING, &duScroll::get_thumbstyle, &duScroll::put_thumbstyle),
    DU_END};
// The scroll bar objects that the list boxes give out through GetVertScrollBar are plain objects
// to the script. If such an object is a duScroll, this is the table that answers for it.
const duDispTable kScrollTable = {ControlTable, kScrollRows};

// Similar in wording to the scroll bar but with its own members: it has "thumbwidth",
// "thumbheight" and "forestyle", and lacks the page, step and arrow rows. There is no refresh
// method here either, so a script written for the scroll bar cannot be used on a slider unchanged.
const duDispRow kSliderRows[] = {
    DU_PROP("pos", 200, DU_SCRIPT_INT, &duSlider::get_pos, &duSlider::put_pos),
    DU_PROP("maxpos", 201, DU_SCRIPT_INT, &duSlider::get_maxpos, &duSlider::put_maxpos),
    DU_PROP("thumbwidth", 202, DU_SCRIPT_INT, &duSlider::get_thumbwidth, &duSlider::put_thumbwidth),
    DU_PROP("thumbheight", 203, DU_SCRIPT_INT, &duSlider::get_thumbheight, &duSlider::put_thumbheight),
    DU_PROP("vert", 204, DU_SCRIPT_BOOL, &duSlider::get_vert, &duSlider::put_vert),
    DU_PROP("forestyle", 205, DU_SCRIPT_STRING, &duSlider::get_forestyle, &duSlider::put_forestyle),
    DU_PROP("thumbstyle", 206, DU_SCRIPT_STRING, &duSlider::get_thumbstyle, &duSlider::put_thumbstyle),
    DU_END};
const duDispTable kSliderTable = {ControlTable, kSliderRows};

// The script gives the list box's Resize a number, as every control's.
void ListBoxResize(duListBox* p, int) { p->Resize(nullptr); }

// Items are addressed by number, so their values are methods and not properties, as a property row
// has no place for an index. From 204 to 219 they come in pairs, the getter on the even id and the
// setter on the next one: GetItemText is 216, SetItemText 217. An item's icon is a number here,
// unlike the tab control, where it is a string.
const duDispRow kListBoxRows[] = {
    DU_METHOD("GetVertScrollBar", 200, O, u"", &duListBox::GetVertScrollBar),
    DU_METHOD("InsertItem", 201, I, DU_T_INT DU_T_STRING, &duListBox::InsertItem),
    DU_METHOD("RemoveAt", 202, B, DU_T_INT DU_T_INT, &duListBox::RemoveAt),
    DU_METHOD("RemoveAll", 203, N, DU_T_INT DU_T_INT, &duListBox::RemoveAll),
    DU_METHOD("GetItemHeight", 204, I, DU_T_INT, &duListBox::GetItemHeight),
    DU_METHOD("SetItemHeight", 205, N, DU_T_INT DU_T_INT, &duListBox::SetItemHeight),
    DU_METHOD("GetItemIconX", 206, I, DU_T_INT, &duListBox::GetItemIconX),
    DU_METHOD("SetItemIconX", 207, N, DU_T_INT DU_T_INT, &duListBox::SetItemIconX),
    DU_METHOD("GetItemIconY", 208, I, DU_T_INT, &duListBox::GetItemIconY),
    DU_METHOD("SetItemIconY", 209, N, DU_T_INT DU_T_INT, &duListBox::SetItemIconY),
    DU_METHOD("GetItemIconWidth", 210, I, DU_T_INT, &duListBox::GetItemIconWidth),
    DU_METHOD("SetItemIconWidth", 211, N, DU_T_INT DU_T_INT, &duListBox::SetItemIconWidth),
    DU_METHOD("GetItemIconHeight", 212, I, DU_T_INT, &duListBox::GetItemIconHeight),
    DU_METHOD("SetItemIconHeight", 213, N, DU_T_INT DU_T_INT, &duListBox::SetItemIconHeight),
    DU_METHOD("GetItemIcon", 214, I, DU_T_INT, &duListBox::GetItemIcon),
    DU_METHOD("SetItemIcon", 215, N, DU_T_INT DU_T_INT, &duListBox::SetItemIcon),
    DU_METHOD("GetItemText", 216, S, DU_T_INT, &duListBox::GetItemText),
    DU_METHOD("SetItemText", 217, N, DU_T_INT DU_T_STRING, &duListBox::SetItemText),
    DU_METHOD("GetItemStyle", 218, S, DU_T_INT, &duListBox::GetItemStyle),
    DU_METHOD("SetItemStyle", 219, N, DU_T_INT DU_T_STRING, &duListBox::SetItemStyle),
    DU_METHOD("SetHotItem", 220, N, DU_T_INT, &duListBox::SetHotItem),
    DU_METHOD("VScroll", 221, I, DU_T_INT DU_T_INT, &duListBox::VScroll),
    DU_METHOD("Resize", kResizeId, N, DU_T_INT, &ListBoxResize),
    DU_END};
// Resize appears both in these rows and in the control rows, under the same name and id 41. The
// chain starts here, so the list box's entry comes first. Its wrapper takes a duListBox pointer,
// so the call to Resize is looked up starting from that class.
const duDispTable kListBoxTable = {ControlTable, kListBoxRows};

// Items are objects here and not numbers, which changes calls that share a name with duListBox:
// SetHotItem takes an object under id 206, but an index under id 220 there. GetVertScrollBar also
// moves, from 200 to 201, because "itemstyle" holds the first place. Pressed, hot and selected
// items each have a getter and a setter method.
const duDispRow kListBoxExRows[] = {
    DU_PROP("itemstyle", 200, DU_SCRIPT_STRING, &duListBoxEx::get_itemstyle, &duListBoxEx::put_itemstyle),
    DU_METHOD("GetVertScrollBar", 201, O, u"", &duListBoxEx::GetVertScrollBar),
    DU_METHOD("GetHotItem", 202, O, u"", &duListBoxEx::GetHotItem),
    DU_METHOD("GetSelItem", 203, O, u"", &duListBoxEx::GetSelItem),
    DU_METHOD("GetPressItem", 204, O, u"", &duListBoxEx::GetPressItem),
    DU_METHOD("RefreshPane", 205, N, u"", &duListBoxEx::RefreshPane),
    DU_METHOD("SetHotItem", 206, N, DU_T_OBJECT, &duListBoxEx::SetHotItem),
    DU_METHOD("SetSelItem", 207, N, DU_T_OBJECT, &duListBoxEx::SetSelItem),
    DU_METHOD("SetPressItem", 208, N, DU_T_OBJECT, &duListBoxEx::SetPressItem),
    DU_END};
// No Resize row is listed for this class, so the call falls through to the control table's row and
// its ScriptResize wrapper. The same holds for the other controls whose rows leave it out.
const duDispTable kListBoxExTable = {ControlTable, kListBoxExRows};

// The cast around GetItem names one exact signature, the const member that takes an int. An
// overloaded member name has no single type of its own, so the row could not work out its argument
// and result without it. If that signature changes, the cast stops compiling and the DU_T_INT
// beside it has to be changed to match. GetItem works by index, but RemoveItem takes a string.
const duDispRow kPanelNodeRows[] = {
    DU_METHOD("GetItemCount", 200, I, u"", &duIMPanelNode::GetItemCount),
    DU_METHOD("AppendItem", 201, B, DU_T_OBJECT, &duIMPanelNode::AppendItem),
    DU_METHOD("GetItem", 202, O, DU_T_INT,
              static_cast<duPlugin* (duIMPanelNode::*)(int) const>(&duIMPanelNode::GetItem)),
    DU_METHOD("RemoveItem", 203, B, DU_T_STRING, &duIMPanelNode::RemoveItem),
    DU_METHOD("Expand", 204, N, DU_T_BOOL, &duIMPanelNode::Expand),
    DU_METHOD("IsExpand", 205, B, u"", &duIMPanelNode::IsExpand),
    DU_END};
// AppendItem and the inherited tree methods such as GetFirstChild are both available on a node,
// since the chain continues to the control rows. GetItemCount and GetChildCount are separate rows
// bound to separate members, so do not treat one as another name for the other.
const duDispTable kPanelNodeTable = {ControlTable, kPanelNodeRows};

// ---------------------------------------------------------------------------
// Tabs

void TabButtonResize(duTabButton* p, int) { p->Resize(nullptr); }

// Nine of these names are also in the button macro, but with shifted ids: "autosize" is 202 here
// and 200 there. The macro cannot be used in this table, because its ids 200 and 201 would collide
// with "tabpage" and "selected". "tabpage" is a property of the object kind, so the script assigns
// a control to it, not a name.
const duDispRow kTabButtonRows[] = {
    DU_PROP("tabpage", 200, DU_SCRIPT_OBJECT, &duTabButton::get_tabpage, &duTabButton::put_tabpage),
    DU_PROP("selected", 201, DU_SCRIPT_BOOL, &duTabButton::get_selected, &duTabButton::put_selected),
    DU_PROP("autosize", 202, DU_SCRIPT_BOOL, &duTabButton::get_autosize, &duTabButton::put_autosize),
    DU_PROP("fixleft", 203, DU_SCRIPT_INT, &duTabButton::get_fixleft, &duTabButton::put_fixleft),
    DU_PROP("fixright", 204, DU_SCRIPT_INT, &duTabButton::get_fixright, &duTabButton::put_fixright),
    DU_PROP("icon", 205, DU_SCRIPT_STRING, &duTabButton::get_icon, &duTabButton::put_icon),
    DU_PROP("iconx", 206, DU_SCRIPT_INT, &duTabButton::get_iconx, &duTabButton::put_iconx),
    DU_PROP("icony", 207, DU_SCRIPT_INT, &duTabButton::get_icony, &duTabButton::put_icony),
    DU_PROP("iconwidth", 208, DU_SCRIPT_INT, &duTabButton::get_iconwidth, &duTabButton::put_iconwidth),
    DU_PROP("iconheight", 209, DU_SCRIPT_INT, &duTabButton::get_iconheight, &duTabButton::put_iconheight),
    DU_METHOD("ResizeByText", 210, N, DU_T_STRING, &duTabButton::ResizeByText),
    DU_METHOD("Resize", kResizeId, N, DU_T_INT, &TabButtonResize),
    DU_END};
// As with the list box, a Resize row of its own comes before the shared one in the chain.
// TabButtonResize ignores its number and passes a null rectangle.
const duDispTable kTabButtonTable = {ControlTable, kTabButtonRows};

// Ids 200 to 212 are settings of the whole control and are plain properties. From 213 on come the
// methods, most of them with a tab index as first argument. Between 219 and 242 the getter has the
// odd id and its setter the next one: GetTabPadAfter is 241, SetTabPadAfter 242. GetTabShown and
// GetTabState have no setter, so the script can ask for them but not assign them.
const duDispRow kTabCtrlRows[] = {
    DU_PROP("closebuttonleft", 200, DU_SCRIPT_INT, &duTabCtrl::get_closebuttonleft, &duTabCtrl::put_closebuttonleft),
    DU_PROP("closebuttontop", 201, DU_SCRIPT_INT, &duTabCtrl::get_closebuttontop, &duTabCtrl::put_closebuttontop),
    DU_PROP("closebuttonwidth", 202, DU_SCRIPT_INT, &duTabCtrl::get_closebuttonwidth, &duTabCtrl::put_closebuttonwidth),
    DU_PROP("closebuttonheight", 203, DU_SCRIPT_INT, &duTabCtrl::get_closebuttonheight,
            &duTabCtrl::put_closebuttonheight),
    DU_PROP("closebuttonstyle", 204, DU_SCRIPT_STRING, &duTabCtrl::get_closebuttonstyle,
            &duTabCtrl::put_closebuttonstyle),
    DU_PROP("showprenextbutton", 205, DU_SCRIPT_BOOL, &duTabCtrl::get_showprenextbutton,
            &duTabCtrl::put_showprenextbutton),
    DU_PROP("prenextbuttonleft", 206, DU_SCRIPT_INT, &duTabCtrl::get_prenextbuttonleft,
            &duTabCtrl::put_prenextbuttonleft),
    DU_PROP("prenextbuttontop", 207, DU_SCRIPT_INT, &duTabCtrl::get_prenextbuttontop, &duTabCtrl::put_prenextbuttontop),
    DU_PROP("prenextbuttonwidth", 208, DU_SCRIPT_INT, &duTabCtrl::get_prenextbuttonwidth,
            &duTabCtrl::put_prenextbuttonwidth),
    DU_PROP("prenextbuttonheight", 209, DU_SCRIPT_INT, &duTabCtrl::get_prenextbuttonheight,
            &duTabCtrl::put_prenextbuttonheight),
    DU_PROP("prenextbuttonspace", 210, DU_SCRIPT_INT, &duTabCtrl::get_prenextbuttonspace,
            &duTabCtrl::put_prenextbuttonspace),
    DU_PROP("prebuttonstyle", 211, DU_SCRIPT_STRING, &duTabCtrl::get_prebuttonstyle, &duTabCtrl::put_prebuttonstyle),
    DU_PROP("nextbuttonstyle", 212, DU_SCRIPT_STRING, &duTabCtrl::get_nextbuttonstyle, &duTabCtrl::put_nextbuttonstyle),
    // The tabs by index. Inserting (more arguments than a script call takes)
    // and the rectangles (written into the caller's structures) stay with
    // the host.
    DU_METHOD("GetCurSel", 213, I, u"", &duTabCtrl::GetCurSel),
    DU_METHOD("SetCurSel", 214, B, DU_T_INT, &duTabCtrl::SetCurSel),
    DU_METHOD("GetTabCount", 215, I, u"", &duTabCtrl::GetTabCount),
    DU_METHOD("GetDockType", 216, I, u"", &duTabCtrl::GetDockType),
    DU_METHOD("DeleteTab", 217, B, DU_T_INT DU_T_BOOL, &duTabCtrl::DeleteTab),
    DU_METHOD("DeleteAllTabs", 218, N, DU_T_BOOL, &duTabCtrl::DeleteAllTabs),
    DU_METHOD("GetTabPage", 219, O, DU_T_INT, &duTabCtrl::GetTabPage),
    DU_METHOD("SetTabPage", 220, N, DU_T_INT DU_T_OBJECT, &duTabCtrl::SetTabPage),
    DU_METHOD("GetTabText", 221, S, DU_T_INT, &duTabCtrl::GetTabText),
    DU_METHOD("SetTabText", 222, N, DU_T_INT DU_T_STRING, &duTabCtrl::SetTabText),
    DU_METHOD("GetTabStyle", 223, S, DU_T_INT, &duTabCtrl::GetTabStyle),
    DU_METHOD("SetTabStyle", 224, N, DU_T_INT DU_T_STRING, &duTabCtrl::SetTabStyle),
    DU_METHOD("GetTabIcon", 225, S, DU_T_INT, &duTabCtrl::GetTabIcon),
    DU_METHOD("SetTabIcon", 226, N, DU_T_INT DU_T_STRING, &duTabCtrl::SetTabIcon),
    DU_METHOD("GetTabClosable", 227, B, DU_T_INT, &duTabCtrl::GetTabClosable),
    DU_METHOD("SetTabClosable", 228, N, DU_T_INT DU_T_BOOL, &duTabCtrl::SetTabClosable),
    DU_METHOD("GetTabAutoSize", 229, B, DU_T_INT, &duTabCtrl::GetTabAutoSize),
    DU_METHOD("SetTabAutoSize", 230, N, DU_T_INT DU_T_BOOL, &duTabCtrl::SetTabAutoSize),
    DU_METHOD("GetTabIconX", 231, I, DU_T_INT, &duTabCtrl::GetTabIconX),
    DU_METHOD("SetTabIconX", 232, N, DU_T_INT DU_T_INT, &duTabCtrl::SetTabIconX),
    DU_METHOD("GetTabIconY", 233, I, DU_T_INT, &duTabCtrl::GetTabIconY),
    DU_METHOD("SetTabIconY", 234, N, DU_T_INT DU_T_INT, &duTabCtrl::SetTabIconY),
    DU_METHOD("GetTabIconWidth", 235, I, DU_T_INT, &duTabCtrl::GetTabIconWidth),
    DU_METHOD("SetTabIconWidth", 236, N, DU_T_INT DU_T_INT, &duTabCtrl::SetTabIconWidth),
    DU_METHOD("GetTabIconHeight", 237, I, DU_T_INT, &duTabCtrl::GetTabIconHeight),
    DU_METHOD("SetTabIconHeight", 238, N, DU_T_INT DU_T_INT, &duTabCtrl::SetTabIconHeight),
    DU_METHOD("GetTabPadBefore", 239, I, DU_T_INT, &duTabCtrl::GetTabPadBefore),
    DU_METHOD("SetTabPadBefore", 240, N, DU_T_INT DU_T_INT, &duTabCtrl::SetTabPadBefore),
    DU_METHOD("GetTabPadAfter", 241, I, DU_T_INT, &duTabCtrl::GetTabPadAfter),
    DU_METHOD("SetTabPadAfter", 242, N, DU_T_INT DU_T_INT, &duTabCtrl::SetTabPadAfter),
    DU_METHOD("GetTabShown", 243, B, DU_T_INT, &duTabCtrl::GetTabShown),
    DU_METHOD("GetTabState", 244, I, DU_T_INT, &duTabCtrl::GetTabState),
    DU_METHOD("MeasureTab", 245, N, DU_T_INT, &duTabCtrl::MeasureTab),
    DU_METHOD("GetFirstShownTab", 246, I, u"", &duTabCtrl::GetFirstShownTab),
    DU_METHOD("GetLastFitTab", 247, I, u"", &duTabCtrl::GetLastFitTab), DU_END};
// The control has no Resize row of its own, so that call is answered by the control table. Its tab
// rows work by index on this object; the rows of duTabButton belong to another class and are not
// part of this chain.
const duDispTable kTabCtrlTable = {ControlTable, kTabCtrlRows};

// ---------------------------------------------------------------------------
// Splitter

void SplitterResize(duSplitter* p, int) { p->Resize(nullptr); }

// The two panes are object properties, so the script hands over the controls themselves; the type
// of the setter is what limits which objects fit. MoveHorz and MoveVert are separate methods with
// one number each, and the script chooses between them; neither row looks at "bvert" on the way.
const duDispRow kSplitterRows[] = {
    DU_PROP("firstminpixel", 200, DU_SCRIPT_INT, &duSplitter::get_firstminpixel, &duSplitter::put_firstminpixel),
    DU_PROP("secondminpixel", 201, DU_SCRIPT_INT, &duSplitter::get_secondminpixel, &duSplitter::put_secondminpixel),
    DU_PROP("firstplugin", 202, DU_SCRIPT_OBJECT, &duSplitter::get_firstplugin, &duSplitter::put_firstplugin),
    DU_PROP("secondplugin", 203, DU_SCRIPT_OBJECT, &duSplitter::get_secondplugin, &duSplitter::put_secondplugin),
    DU_PROP("bvert", 204, DU_SCRIPT_BOOL, &duSplitter::get_bvert, &duSplitter::put_bvert),
    DU_PROP("dockfirst", 205, DU_SCRIPT_BOOL, &duSplitter::get_dockfirst, &duSplitter::put_dockfirst),
    DU_METHOD("MoveHorz", 206, N, DU_T_INT, &duSplitter::MoveHorz),
    DU_METHOD("MoveVert", 207, N, DU_T_INT, &duSplitter::MoveVert),
    DU_METHOD("Resize", kResizeId, N, DU_T_INT, &SplitterResize),
    DU_END};
// Two links: the splitter's rows, then the control rows. "firstplugin" and "secondplugin" are
// apart from GetFirstChild and GetLastChild, which stay reachable through the second link and are
// bound to duPlugin members.
const duDispTable kSplitterTable = {ControlTable, kSplitterRows};

// ---------------------------------------------------------------------------
// Hosted windows: the script reaches focus and disable through the control's
// own setters; window handles are not taken from numbers.

void HwndObjResize(duHwndObj* p, int) { p->Resize(nullptr); }

// "focus" and "disable" repeat the names and ids 6 and 7 of the control rows, but with duHwndObj's
// own getters and setters. The numbers have to stay equal to those in kControlRows, otherwise a
// lookup by name and one by id could end at different functions. Detach takes the first id of the
// usual control range, 200.
const duDispRow kHwndObjRows[] = {
    DU_PROP("focus", 6, DU_SCRIPT_BOOL, &duHwndObj::get_focus, &duHwndObj::put_focus),
    DU_PROP("disable", 7, DU_SCRIPT_BOOL, &duHwndObj::get_disable, &duHwndObj::put_disable),
    DU_METHOD("Detach", 200, N, u"", &duHwndObj::Detach), DU_METHOD("Resize", kResizeId, N, DU_T_INT, &HwndObjResize),
    DU_END};
// The repeated rows do their work by position in the chain: a walk that begins here meets this
// class's "focus", "disable" and Resize before the control's versions. Moving them into a table
// further along would bring the shared setters back.
const duDispTable kHwndObjTable = {ControlTable, kHwndObjRows};
// Lets the edit's table continue with the hosted-window rows. This makes the edit's chain the
// longest in use here: edit, hosted window, control.
const duDispTable* HwndObjTable() { return &kHwndObjTable; }

// A free function stands in for a member getter, because the row needs something that takes the
// object and returns the text. It passes on the pointer from ReadText as it is, without copying or
// freeing it, so how long the text stays valid is decided by ReadText.
const char* EditText(duEdit* p) { return p->ReadText(); }

// Reading "text" on an edit calls ReadText by way of EditText, whereas the shared control row
// reads through duPlugin::get_text; writing goes to duEdit::put_text. The numbered settings start
// at 201 and not 200, because 200 is already Detach in the parent's rows. Keep new ids clear of
// the hosted-window rows as well as the control rows.
const duDispRow kEditRows[] = {
    DU_PROP("text", 1, DU_SCRIPT_STRING, &EditText, &duEdit::put_text),
    DU_PROP("leftborder", 201, DU_SCRIPT_INT, &duEdit::get_leftborder, &duEdit::put_leftborder),
    DU_PROP("topborder", 202, DU_SCRIPT_INT, &duEdit::get_topborder, &duEdit::put_topborder),
    DU_PROP("rightborder", 203, DU_SCRIPT_INT, &duEdit::get_rightborder, &duEdit::put_rightborder),
    DU_PROP("bottomborder", 204, DU_SCRIPT_INT, &duEdit::get_bottomborder, &duEdit::put_bottomborder),
    DU_PROP("resid", 205, DU_SCRIPT_INT, &duEdit::get_resid, &duEdit::put_resid),
    DU_PROP("font", 206, DU_SCRIPT_STRING, &duEdit::get_font, &duEdit::put_font),
    DU_PROP("textcolor", 207, DU_SCRIPT_INT, &duEdit::get_textcolor, &duEdit::put_textcolor),
    DU_PROP("readonly", 208, DU_SCRIPT_BOOL, &duEdit::get_readonly, &duEdit::put_readonly),
    DU_PROP("password", 209, DU_SCRIPT_BOOL, &duEdit::get_password, &duEdit::put_password),
    DU_END};
// An edit gets its "focus", "disable" and Resize from the hosted-window table, one link before the
// control rows. With ControlTable as the parent, the script would reach the plain duPlugin setters
// instead and lose Detach.
const duDispTable kEditTable = {HwndObjTable, kEditRows};

// Shares most of its names with the edit but not the numbers: "resid" is 201 here and 205 there,
// "leftborder" is 202 here and 201 there. "font" and "textcolor" do agree, on 206 and 207.
// "editable" can take 200 because no Detach row lies in this chain.
const duDispRow kComboBoxRows[] = {
    DU_PROP("editable", 200, DU_SCRIPT_BOOL, &duComboBox::get_editable, &duComboBox::put_editable),
    DU_PROP("resid", 201, DU_SCRIPT_INT, &duComboBox::get_resid, &duComboBox::put_resid),
    DU_PROP("leftborder", 202, DU_SCRIPT_INT, &duComboBox::get_leftborder, &duComboBox::put_leftborder),
    DU_PROP("topborder", 203, DU_SCRIPT_INT, &duComboBox::get_topborder, &duComboBox::put_topborder),
    DU_PROP("rightborder", 204, DU_SCRIPT_INT, &duComboBox::get_rightborder, &duComboBox::put_rightborder),
    DU_PROP("bottomborder", 205, DU_SCRIPT_INT, &duComboBox::get_bottomborder, &duComboBox::put_bottomborder),
    DU_PROP("font", 206, DU_SCRIPT_STRING, &duComboBox::get_font, &duComboBox::put_font),
    DU_PROP("textcolor", 207, DU_SCRIPT_INT, &duComboBox::get_textcolor, &duComboBox::put_textcolor),
    DU_END};
// The parent is the control table, not the hosted-window one. The script therefore has no Detach
// on a combo box, and "focus" and "disable" are answered by the shared duPlugin rows.
const duDispTable kComboBoxTable = {ControlTable, kComboBoxRows};

// ---------------------------------------------------------------------------
// Menu bar: the bar takes the menu put into hmenu (a handle the window layer
// checks, not a pointer).

void MenuBarResize(duMenuBar* p, int) { p->Resize(nullptr); }

// "hmenu" can be both read and written as a number, an exception to the handles on fonts, cursors
// and styles, which have no setter. The item settings are properties of the bar as a whole; there
// is no row for a single item. Resize repeats the shared id 41 with the bar's own wrapper.
const duDispRow kMenuBarRows[] = {
    DU_PROP("itemstyle", 200, DU_SCRIPT_STRING, &duMenuBar::get_itemstyle, &duMenuBar::put_itemstyle),
    DU_PROP("itemfixleft", 201, DU_SCRIPT_INT, &duMenuBar::get_itemfixleft, &duMenuBar::put_itemfixleft),
    DU_PROP("itemfixright", 202, DU_SCRIPT_INT, &duMenuBar::get_itemfixright, &duMenuBar::put_itemfixright),
    DU_PROP("itemstartx", 203, DU_SCRIPT_INT, &duMenuBar::get_itemstartx, &duMenuBar::put_itemstartx),
    DU_PROP("hmenu", 204, DU_SCRIPT_INT, &duMenuBar::get_hmenu, &duMenuBar::put_hmenu),
    DU_METHOD("RefreshMenuBar", 205, N, u"", &duMenuBar::RefreshMenuBar),
    DU_METHOD("Resize", kResizeId, N, DU_T_INT, &MenuBarResize),
    DU_END};
const duDispTable kMenuBarTable = {ControlTable, kMenuBarRows};

}  // namespace

// These definitions sit outside the unnamed namespace because they belong to classes declared in
// the headers, while the tables stay private to this source. A class that uses this table offers
// the script no names.
const duDispTable* duIDispatchImpl::GetDispTable() const { return &kDispatchImplTable; }
// The result is the address of a const static table: nothing is allocated, the caller must not
// free it, and two objects of one class give the same pointer.
const duDispTable* duWindowManager::GetDispTable() const { return &kManagerTable; }
const duDispTable* duResManager::GetDispTable() const { return &kResManagerTable; }
// Gives a bare resource its two rows. The resource classes below return their own tables, and
// those lead back to this one through ResourceTable.
const duDispTable* duResBase::GetDispTable() const { return &kResourceTable; }
const duDispTable* duFont::GetDispTable() const { return &kFontTable; }
const duDispTable* duImage::GetDispTable() const { return &kImageTable; }
const duDispTable* duCursor::GetDispTable() const { return &kCursorTable; }
const duDispTable* duRgn::GetDispTable() const { return &kRgnTable; }
const duDispTable* duStyleGroup::GetDispTable() const { return &kStyleGroupTable; }
const duDispTable* duStyleBase::GetDispTable() const { return &kStyleTable; }
const duDispTable* duImageStyle::GetDispTable() const { return &kImageStyleTable; }
const duDispTable* duTextStyle::GetDispTable() const { return &kTextStyleTable; }
const duDispTable* duRectStyle::GetDispTable() const { return &kRectStyleTable; }
// Answers for a control class that supplies no table of its own. The script then sees the shared
// rows and none of the class's special members.
const duDispTable* duPlugin::GetDispTable() const { return &kControlTable; }
const duDispTable* duWindow::GetDispTable() const { return &kWindowTable; }
const duDispTable* duButton::GetDispTable() const { return &kButtonTable; }
// Check that each function returns the table of its own class when adding one. The return type is
// the same for all of them, so the compiler accepts a wrong table, and the thunks would then be
// asked to check for the wrong class.
const duDispTable* duCheckBox::GetDispTable() const { return &kCheckBoxTable; }
const duDispTable* duRadio::GetDispTable() const { return &kRadioTable; }
const duDispTable* duProgress::GetDispTable() const { return &kProgressTable; }
const duDispTable* duLayout::GetDispTable() const { return &kLayoutTable; }
const duDispTable* duGroupPanel::GetDispTable() const { return &kGroupPanelTable; }
const duDispTable* duScroll::GetDispTable() const { return &kScrollTable; }
const duDispTable* duSlider::GetDispTable() const { return &kSliderTable; }
const duDispTable* duListBox::GetDispTable() const { return &kListBoxTable; }
const duDispTable* duListBoxEx::GetDispTable() const { return &kListBoxExTable; }
const duDispTable* duIMPanelNode::GetDispTable() const { return &kPanelNodeTable; }
const duDispTable* duTabButton::GetDispTable() const { return &kTabButtonTable; }
const duDispTable* duTabCtrl::GetDispTable() const { return &kTabCtrlTable; }
const duDispTable* duSplitter::GetDispTable() const { return &kSplitterTable; }
const duDispTable* duHwndObj::GetDispTable() const { return &kHwndObjTable; }
// Returns the edit's own table and not HwndObjTable's. The walk has to begin at the most specific
// rows for the edit's "text" to be met before the control's.
const duDispTable* duEdit::GetDispTable() const { return &kEditTable; }
const duDispTable* duComboBox::GetDispTable() const { return &kComboBoxTable; }
const duDispTable* duMenuBar::GetDispTable() const { return &kMenuBarTable; }
