#pragma once
// The library bar of the main window: the model's parts, connections and
// components on three product tabs (one button each with a picture, a name
// and the number of instances left), the hand tools on three tool pages,
// their hover texts, the clicks that pick from them, and the two small 3-D
// panes that show a library item (the preview below the part list and the
// teaching page's view).
//
// The bar works on the skin window attached to the frame window it is given
// (duFindWindow of that handle) and measures texts with that window's device
// context, so it can be driven without the whole main frame.
//
// Skin elements the bar looks up by name in the frame's skin window ("mainframe"),
// t = tab 1..3, i = t - 1, r = row, c = column 0 or 1, p = tool page 1..3:
//   "product_tab_btn_%d" (t)          duButton  the tab button; its text becomes "<title>(<available>)"
//   "ltp_layout_%d_0%d" (i, r)        duLayout  one row of two element buttons; the bar sets its top
//                                               to 115 * r and shows or hides it. Rows of tab t are
//                                               numbered from 0 up to the settings' PARTROW,
//                                               CONNROW or COMPROW less one; row 12 of tab 1 is
//                                               "ltp_layout_0_012".
//   "ltp_layout_btn_%d_%d_0%d" (i, c, r)  duButton  an element button, a child of row (i, r); its
//                                               parent's parent is the tab page whose name ends in
//                                               "_<t>" (e.g. "ltp_page_1"). Text "<name>(<count>)",
//                                               icon the picture's image name.
//   "tabpage_%d" (p)                  duLayout  a tool page; its children are the tool buttons
//   "mtp_btn_%d_%02d" (p - 1, item)   duRadio   a tool button, a child of "tabpage_<p>"
//   "ltp_1"                           duListBoxEx  the bar's list; its hot, selected and pressed
//                                               item are cleared on reload (optional)
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Wnd.h"

class C3DWnd;
class CToolTipCtrl;
class duPlugin;
class duWindow;

class CLibraryBar {
 public:
  static constexpr int kTabCount = 3;
  // Distance in pixels between the tops of two rows of a tab.
  static constexpr int kRowPitch = 115;
  // Margin kept free around a fitted text.
  static constexpr int kTextMargin = 4;

  CLibraryBar() = default;
  // Deletes the image resources the bar created.
  ~CLibraryBar();
  CLibraryBar(const CLibraryBar&) = delete;
  CLibraryBar& operator=(const CLibraryBar&) = delete;

  // The frame window whose skin window holds the bar's elements.
  void SetFrameWindow(HWND frame) { m_frame = frame; }
  HWND FrameWindow() const { return m_frame; }
  // The main 3-D view's window, invalidated after a rebuild (may be null).
  void SetMainViewWindow(HWND view) { m_mainView = view; }
  // The preview pane and the teaching page's 3-D view (may be null).
  void SetPreviewView(C3DWnd* view) { m_preview = view; }
  void SetTeachingView(C3DWnd* view) { m_teaching = view; }

  // Relabels the whole bar from the catalogue; with reset the hover texts
  // and image resources are dropped first and every component count is
  // zeroed in the catalogue.
  void RebuildProductTabs(bool reset);
  // Reloads the catalogue (pictures and tool bars) and rebuilds with reset.
  void ReloadLibraryBar();
  // Clears the hot, selected and pressed item of "ltp_1" and invalidates the
  // main 3-D view.
  void ClearLibraryListSelection();
  // Makes sure an image resource of that name exists, loading the picture
  // file; false when there is no resource manager or the picture cannot be
  // loaded (then no resource is left behind).
  bool EnsureLibraryImage(const std::string& name, const std::string& path);
  // Deletes every image resource the bar created.
  void ReleaseLibraryImages();
  // Shortens the UTF-8 text with "..." to fit the width less the margin, as
  // measured with the frame window's device context; true when shortened.
  // Never cuts inside a character; a width narrower than "..." leaves "...".
  bool FitTextToWidth(int width, std::string& text);

  // Hover texts: the full text of a shortened label under its control name.
  void SetHoverText(const std::string& control, const std::string& text);
  // Adds a tool with the stored text of the control to the tooltip, for the
  // frame window; false (nothing done) when the control has no stored text.
  bool ShowStoredHoverText(const duPlugin* control, CToolTipCtrl& tip, CWnd* frame) const;

  // Input from the skin: a left click on an element button (catalogue set)
  // or tool button (catalogue clear), a right button press on an element
  // button, and unchecking the tool buttons of every page other than kind
  // (-1 for all pages).
  void OnLibraryButtonClick(duPlugin* control, bool catalogue);
  void NoteComponentUnderPointer(duPlugin* control);
  void UncheckToolButtons(int kind);

  // Shows the part, component or tool of that name in the preview pane; a
  // warning row when the name is ambiguous or unknown.
  void ShowItemInPreview(const std::string& name);
  // Shows the groups of a teaching item's part list ("a#key,b;c") in the
  // teaching page's view.
  void ShowTeachingParts(const std::string& partList);

  // The number of elements of tab 1..3 at the last rebuild (0 outside).
  int ElementCount(int tab) const;
  // Every tab's element count back to 0 (a new model).
  void ZeroElementCounts();
  const std::map<std::string, std::string>& HoverTexts() const { return m_hoverTexts; }
  // The image resources the bar created, in creation order.
  const std::vector<std::string>& ImageNames() const { return m_imageNames; }

 private:
  duWindow* SkinWindow() const;
  duPlugin* Find(const std::string& name) const;
  void RebuildTab(duWindow* skin, int tab, bool reset, const std::string& defaultPicture);
  void InvalidateMainView(bool erase) const;

  HWND m_frame = nullptr;
  HWND m_mainView = nullptr;
  C3DWnd* m_preview = nullptr;
  C3DWnd* m_teaching = nullptr;
  int m_elementCounts[kTabCount] = {0, 0, 0};
  std::map<std::string, std::string> m_hoverTexts;
  std::vector<std::string> m_imageNames;
};

// The byte length of the longest prefix of the UTF-8 text that holds at most
// `characters` characters (a malformed byte counts as one character).
std::size_t Utf8PrefixBytes(const std::string& text, std::size_t characters);
// The number of characters of the UTF-8 text.
std::size_t Utf8Length(const std::string& text);
