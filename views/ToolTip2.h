#pragma once
// A multi-line hover tip that a 3-D window shows beside the cursor, in the
// system's tooltip colours, with its bottom edge at the point it is given
// (in the owner's client pixels). The tip is a small tool window owned by
// the 3-D window's top-level window rather than a child of the 3-D window:
// a child would be hidden under the native OpenGL window, which nothing
// paints over. So that it still behaves like a child, the tip lets the
// mouse through to the view, and a shown tip follows its 3-D window: it
// moves when the window moves and is hidden when the window is hidden,
// minimised or destroyed.
#include "platform/win/Gdi.h"
#include "platform/win/WinApi.h"

#include <string>
#include <vector>

class CToolTip2 {
 public:
  CToolTip2() = default;
  ~CToolTip2();
  CToolTip2(const CToolTip2&) = delete;
  CToolTip2& operator=(const CToolTip2&) = delete;

  // Creates the (hidden) tip window for the parent; false on failure.
  bool CreateTip(HWND parent);
  // Stores the text without trailing white space and splits it at line
  // feeds.
  void SetText(const std::string& text);
  // Shows the tip with its bottom edge at the point (parent client pixels);
  // false, and nothing changes, for an empty text or the point shown last.
  bool ShowAt(POINT point);
  void HideTip();

  // The text split as SetText does it.
  static std::vector<std::string> SplitText(const std::string& text);
  // The tip's rectangle in the parent's client pixels for a point, the
  // widest line's width, the line height and the number of lines.
  static RECT TipRect(POINT point, int textWidth, int lineHeight, int lines);

  HWND GetSafeHwnd() const { return m_hWnd; }
  bool IsShown() const { return m_shown; }
  POINT GetPoint() const { return m_point; }
  const std::vector<std::string>& GetLines() const { return m_lines; }
  const std::string& GetText() const { return m_text; }

 private:
  static LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void DrawTip(int x, int y);
  // Moves a shown tip after its 3-D window, or hides it with the window.
  void Follow();
  void Paint(HDC dc);
  void Measure(HDC dc, int& textWidth, int& lineHeight) const;

  std::vector<std::string> m_lines;
  std::string m_text;
  HWND m_parent = nullptr;
  HWND m_hWnd = nullptr;
  bool m_shown = false;
  POINT m_point{0, 0};
  POINT m_origin{0, 0};  // the parent's client origin on the screen when placed
  HFONT m_font = nullptr;
};
