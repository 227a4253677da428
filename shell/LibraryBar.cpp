/*
 * Keeps the skin's library buttons in step with the catalogue and turns clicks on them back into
 * catalogue picks. A reload frees and loads the catalogue, then rebuilds the tabs; a rebuild makes
 * the images, shortens the labels, stores the full text of a shortened one for the tooltip and
 * records the element counts. Control names carry the position in both directions: RebuildTab
 * composes them from tab, row and column, and the click handlers read the numbers back. Images
 * made here are listed in m_imageNames so that they can be deleted later.
 */
#include "shell/LibraryBar.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/LibraryCatalogue.h"
#include "platform/Format.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/ui/Controls.h"
#include "skin/Buttons.h"
#include "skin/ListBox.h"
#include "skin/Resources.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {

constexpr int kImageType = 1;
const char* const kEllipsis = "...";

// The decimal number at the start of the text (the C library's conversion).
int NumberOf(const char* text) { return std::atoi(text); }

// The text after the last '_' of a name; the whole name without one.
const char* AfterLastUnderscore(const char* name) {
  const char* last = std::strrchr(name, '_');
  return last ? last + 1 : name;
}

// Row, column and tab of an element button "ltp_layout_btn_<i>_<c>_0<r>" in
// a tab page whose name ends in "_<t>"; false when the name does not fit.
bool ReadElementButton(const duPlugin* control, int& row, int& column, int& kind) {
  // For "ltp_layout_btn_0_1_012" the last '_' stands before "012": skipping the fixed '0' gives
  // row 12, and the single character before the '_' gives column 1. The tab comes from the
  // grandparent, as the button's own name holds it counted from 0.
  const char* name = control->get_name();
  const char* last = std::strrchr(name, '_');
  if (!last || last == name || !last[1]) return false;
  row = NumberOf(last + 2);
  column = NumberOf(std::string(1, last[-1]).c_str());
  const duPlugin* row_layout = control->GetParent();
  const duPlugin* page = row_layout ? row_layout->GetParent() : nullptr;
  if (!page) return false;
  kind = NumberOf(AfterLastUnderscore(page->get_name()));
  return true;
}

int TabRowsFromSettings(int tab) {
  if (!g_pGlobalInfor) return 0;
  switch (tab) {
    case 1:
      return g_pGlobalInfor->m_partRows;
    case 2:
      return g_pGlobalInfor->m_connRows;
    default:
      return g_pGlobalInfor->m_compRows;
  }
}

std::string Format(const char* format, auto... args) { return qm::FormatText(format, args...); }

// The width of the text drawn on one line with the context's font.
int TextWidth(HDC dc, const std::string& text) {
  RECT r{0, 0, 0, 0};
  // DT_CALCRECT only measures and draws nothing; DT_NOPREFIX makes an '&' count as a plain
  // character.
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return r.right - r.left;
}

}  // namespace

std::size_t Utf8PrefixBytes(const std::string& text, std::size_t characters) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < characters && at < text.size(); ++n) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The lead byte tells the length: 0xC3 shifted right by 5 is 6, so two bytes. A stray
    // continuation byte matches none of the patterns and counts as one.
    std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut short or broken counts its lead byte alone.
    for (std::size_t k = 1; k < len; ++k) {
      if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
        len = 1;
        break;
      }
    }
    at += len;
  }
  return at;
}

std::size_t Utf8Length(const std::string& text) {
  std::size_t n = 0;
  // Four bytes hold the longest sequence, and the prefix of a non-empty text is at least one byte,
  // so the loop moves on.
  for (std::size_t at = 0; at < text.size(); ++n) at += Utf8PrefixBytes(text.substr(at, 4), 1);
  return n;
}

CLibraryBar::~CLibraryBar() { ReleaseLibraryImages(); }

duWindow* CLibraryBar::SkinWindow() const { return m_frame ? duFindWindow(m_frame) : nullptr; }

duPlugin* CLibraryBar::Find(const std::string& name) const {
  duWindow* skin = SkinWindow();
  return skin ? skin->FindPlugin(name.c_str()) : nullptr;
}

int CLibraryBar::ElementCount(int tab) const { return tab >= 1 && tab <= kTabCount ? m_elementCounts[tab - 1] : 0; }

void CLibraryBar::ZeroElementCounts() {
  for (int& n : m_elementCounts) n = 0;
}

void CLibraryBar::InvalidateMainView(bool erase) const {
  if (m_mainView) InvalidateRect(m_mainView, nullptr, erase ? TRUE : FALSE);
}

void CLibraryBar::RebuildProductTabs(bool reset) {
  duWindow* skin = SkinWindow();
  if (!skin) return;
  if (reset) {
    // Old images must go before new ones are made: EnsureLibraryImage accepts a known name without
    // looking at the path, so a changed picture would not be loaded.
    m_hoverTexts.clear();
    ReleaseLibraryImages();
  }
  std::string defaultPath, defaultName;
  GetPictureFolderInfo(defaultPath, defaultName);
  // The default picture stands in for a picture that fails to load, so without it no tab is
  // touched.
  if (!EnsureLibraryImage(defaultName, defaultPath)) return;
  for (int tab = 1; tab <= kTabCount; ++tab) RebuildTab(skin, tab, reset, defaultName);
  InvalidateMainView(true);
}

void CLibraryBar::RebuildTab(duWindow* skin, int tab, bool reset, const std::string& defaultPicture) {
  const int i = tab - 1;
  const int n = static_cast<int>(CatalogueElements(tab).size());
  m_elementCounts[i] = n;
  // Two elements share a row: five give three rows, and the last row's right button is hidden.
  // Element 4 sits at row 2, column 0.
  const int rows = (n + 1) / 2;
  int available = 0;
  for (int r = 0; r < rows; ++r) {
    duPlugin* layout = skin->FindPlugin(Format("ltp_layout_%d_0%d", i, r).c_str());
    if (!layout) continue;
    layout->put_visible(TRUE);
    layout->put_pos_top(kRowPitch * r);
    layout->Resize(nullptr);  // the row and its buttons move now, not at the next relayout
    for (int c = 0; c < 2; ++c) {
      auto* button = dynamic_cast<duButton*>(skin->FindPlugin(Format("ltp_layout_btn_%d_%d_0%d", i, c, r).c_str()));
      if (!button) continue;
      if (c == 1 && r == rows - 1 && n % 2 == 1) {
        button->put_visible(FALSE);
        continue;
      }
      button->put_visible(TRUE);
      const int index = 2 * r + c;
      std::string name = GetElementDisplayName(index, tab);
      const std::string full = name;
      if (FitTextToWidth(button->get_width(), name)) SetHoverText(button->get_name(), full);
      std::string pictureName, picturePath;
      GetElementPicture(tab, index, pictureName, picturePath);
      if (!EnsureLibraryImage(pictureName, picturePath)) pictureName = defaultPicture;
      int count = GetElementCount(tab, index);
      // On reset the components start at 0 in the catalogue as well, so none of them counts as
      // available in the tab title.
      if (reset && tab == 3) {
        if (count != 0) ClearElementCount(index, 3);
        count = 0;
      } else if (count != 0) {
        ++available;
      }
      button->put_text(Format("%s(%d)", name, count).c_str());
      button->put_icon(count > 0 ? pictureName.c_str() : defaultPicture.c_str());
      button->Redraw();
    }
  }
  const int rowLimit = TabRowsFromSettings(tab);
  // Rows left from a longer list are hidden. With seven rows in the settings and three in use
  // these are rows 3 to 6; the first row the skin lacks ends the loop.
  for (int r = rows; r < rowLimit; ++r) {
    duPlugin* layout = skin->FindPlugin(Format("ltp_layout_%d_0%d", i, r).c_str());
    if (!layout) break;
    layout->put_visible(FALSE);
  }
  std::string title = LangText().GetValueNoMark("CLibEleSelectBar", Format("LAB%d", tab));
  duPlugin* tabButton = skin->FindPlugin(Format("product_tab_btn_%d", tab).c_str());
  if (!tabButton) return;
  const std::string fullTitle = title;
  if (FitTextToWidth(tabButton->get_width(), title)) SetHoverText(tabButton->get_name(), fullTitle);
  tabButton->put_text(Format("%s(%d)", title, available).c_str());
  tabButton->Redraw();
}

void CLibraryBar::ReloadLibraryBar() {
  GetLibraryPick().toolBitmapPath.clear();
  ClearLibraryListSelection();
  FreePictureCatalogues();
  LoadPictureCatalogues();
  LoadToolbarCatalogue();
  RebuildProductTabs(true);
}

void CLibraryBar::ClearLibraryListSelection() {
  if (auto* list = dynamic_cast<duListBoxEx*>(Find("ltp_1"))) {
    list->SetHotItem(nullptr);
    list->SetSelItem(nullptr);
    list->SetPressItem(nullptr);
  }
  InvalidateMainView(false);
}

bool CLibraryBar::EnsureLibraryImage(const std::string& name, const std::string& path) {
  for (const std::string& known : m_imageNames) {
    if (qm::EqualsNoCase(known, name)) return true;
  }
  if (!duWindowManager::Exists()) return false;
  duResManager* res = duWindowManager::Instance()->duGetResManager();
  if (!res || name.empty()) return false;
  // An image the skin itself holds under that name serves as it is.
  if (res->duGetResObj(name.c_str(), kImageType)) return true;
  // The image is owned here until the manager has taken it, so the early returns below free it.
  std::unique_ptr<duResBase> made(res->duCreateResObj(name.c_str(), kImageType));
  auto* image = dynamic_cast<duImage*>(made.get());
  // A picture that cannot be read registers nothing: the caller shows the
  // default picture instead of an empty image.
  if (!image || !image->LoadFile(path.c_str()) || image->GetWidth() <= 0) return false;
  if (!res->duAddResObj(made.get())) return false;
  // The manager holds the image from here on, so the pointer lets go. ReleaseLibraryImages deletes
  // by the recorded name; an image the skin already held is not recorded and so is left alone.
  made.release();
  m_imageNames.push_back(name);
  return true;
}

void CLibraryBar::ReleaseLibraryImages() {
  // The window manager may be gone before the bar is; the names are then just forgotten.
  if (duWindowManager::Exists()) {
    if (duResManager* res = duWindowManager::Instance()->duGetResManager()) {
      for (const std::string& name : m_imageNames) res->duDeleteResObj(name.c_str(), kImageType);
    }
  }
  m_imageNames.clear();
}

bool CLibraryBar::FitTextToWidth(int width, std::string& text) {
  HDC dc = GetDC(m_frame);
  if (!dc) return false;
  const int room = width - kTextMargin;
  bool shortened = false;
  if (TextWidth(dc, text) > room) {
    const int wide = std::max(1, TextWidth(dc, "W"));
    const std::size_t length = Utf8Length(text);
    auto cut = [&](std::size_t chars) { return text.substr(0, Utf8PrefixBytes(text, chars)) + kEllipsis; };
    // The first guess counts in widths of "W", a wide letter, so it is usually short and grows
    // below. With width 104, "..." 12 and "W" 11 it is (104 - 12 - 4) / 11 = 8 characters.
    std::size_t d = static_cast<std::size_t>(std::max(0, (width - TextWidth(dc, kEllipsis) - kTextMargin) / wide));
    for (;;) {
      // The first cut that is too wide ends the search and the next shorter one is taken: if 13
      // characters are too many, 12 remain.
      if (TextWidth(dc, cut(d)) > room) {
        text = cut(d > 0 ? d - 1 : 0);
        shortened = true;
        break;
      }
      if (d + 1 >= length) break;
      ++d;
    }
  }
  ReleaseDC(m_frame, dc);
  return shortened;
}

void CLibraryBar::SetHoverText(const std::string& control, const std::string& text) { m_hoverTexts[control] = text; }

bool CLibraryBar::ShowStoredHoverText(const duPlugin* control, CToolTipCtrl& tip, CWnd* frame) const {
  if (!control) return false;
  const auto it = m_hoverTexts.find(control->get_name());
  if (it == m_hoverTexts.end()) return false;
  tip.AddTool(frame, it->second.c_str());
  return true;
}

void CLibraryBar::OnLibraryButtonClick(duPlugin* control, bool catalogue) {
  if (!control) return;
  const char* name = control->get_name();
  if (catalogue && std::strstr(name, "ltp_layout_btn")) {
    int row = 0, column = 0, kind = 0;
    // Row 3, column 1 is element 7, the reverse of the layout in RebuildTab.
    if (ReadElementButton(control, row, column, kind)) SelectLibraryElement(kind, 2 * row + column, true);
    return;
  }
  if (catalogue || !std::strstr(name, "mtp_btn_")) return;
  // "mtp_btn_0_05" on "tabpage_1" gives item 5 of kind 1; the middle number counts pages from 0
  // and is not used.
  const int item = NumberOf(AfterLastUnderscore(name));
  const duPlugin* page = control->GetParent();
  int kind = page ? NumberOf(AfterLastUnderscore(page->get_name())) : 0;
  auto* radio = dynamic_cast<duRadio*>(control);
  if (radio && radio->get_checked()) {
    SelectLibraryElement(kind, item, false);
  } else {
    // A button clicked off puts the tool down, and -1 matches no page, so the call below clears
    // them all.
    ReleaseCurrentTool();
    kind = -1;
  }
  UncheckToolButtons(kind);
}

void CLibraryBar::NoteComponentUnderPointer(duPlugin* control) {
  if (!control || !std::strstr(control->get_name(), "ltp_layout_btn")) return;
  int row = 0, column = 0, kind = 0;
  if (!ReadElementButton(control, row, column, kind)) return;
  // Cleared before the tab is checked, so pressing a part or connection button drops an earlier
  // component pick; a control that is no element button leaves it as it was.
  SetSelectedComponentIndex(-1);
  const int index = 2 * row + column;
  const int size = static_cast<int>(CatalogueElements(3).size());
  if (kind == 3 && size > 0 && index >= 0 && index < size) SetSelectedComponentIndex(index);
}

void CLibraryBar::UncheckToolButtons(int kind) {
  duWindow* skin = SkinWindow();
  if (!skin) return;
  for (int p = 1; p <= kTabCount; ++p) {
    if (p == kind) continue;
    duPlugin* page = skin->FindPlugin(Format("tabpage_%d", p).c_str());
    if (!page) continue;
    const int children = page->GetChildCount();
    // The child count bounds the item numbers to try; a number without a radio button is skipped.
    for (int j = 0; j < children; ++j) {
      if (auto* radio = dynamic_cast<duRadio*>(skin->FindPlugin(Format("mtp_btn_%d_%02d", p - 1, j).c_str()))) {
        radio->put_checked(FALSE);
        radio->Redraw();
      }
    }
  }
  skin->Redraw();
}
