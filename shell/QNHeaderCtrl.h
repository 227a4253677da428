#pragma once
// The column header of the shell's report lists (the message list and the
// part lists): a header control painted with the skin image
// "headerctrl_image" in three slices per column, with a tooltip that names
// the column under the mouse. Always 20 pixels high.
#include <string>

#include "platform/ui/Controls.h"

class CQNHeaderCtrl : public CHeaderCtrl {
 public:
  static constexpr int kHeight = 20;
  // Caps of the three-slice drawing: a column's, and the strip's after the last column.
  static constexpr int kColumnCap = 10;
  static constexpr int kStripCap = 4;
  // The part of the background stretched under the whole header first.
  static constexpr int kBackWidth = 30;
  static constexpr int kBackHeight = 22;
  static constexpr COLORREF kTextColor = RGB(70, 70, 70);

  CQNHeaderCtrl();
  ~CQNHeaderCtrl() override;

  // Binds this object to the list's own header (once) and skins it; TRUE
  // when the header is attached (now or before).
  BOOL AttachToList(CListCtrl& list);
  // Makes the tooltip, the font and the background bitmap from the skin
  // image; nothing when the bitmap exists already. Without the image (no
  // skin, or no image of that name) there is no bitmap and the header is
  // drawn plain.
  void InitSkin();
  // The background bitmap (a 24-bit DIB of the image's size), or null.
  HBITMAP Background() const { return m_background; }
  // The column under the mouse as the tooltip last named it, -1 for none.
  int TipColumn() const { return m_tipColumn; }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  DECLARE_MESSAGE_MAP()
  void OnPaint();
  BOOL OnEraseBkgnd(HDC dc);
  void OnMouseMove(UINT flags, CPoint point);
  void OnDestroy();
  LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
  void OnCustomDraw(NMHDR* hdr, LRESULT* result);

 private:
  LRESULT DrawColumn(const NMCUSTOMDRAW& cd);
  LRESULT DrawStrip(const NMCUSTOMDRAW& cd);
  void ReleaseSkin();

  CToolTipCtrl m_tip;
  HFONT m_font = nullptr;
  HBITMAP m_background = nullptr;
  int m_tipColumn = -1;
};

// Double-buffered painting of a whole window: validates the update region,
// gives a memory context of the client size, and copies it to the window
// (through the window context's clip) when it goes.
class CBufferedPaint {
 public:
  explicit CBufferedPaint(HWND hwnd);
  ~CBufferedPaint();
  CBufferedPaint(const CBufferedPaint&) = delete;
  CBufferedPaint& operator=(const CBufferedPaint&) = delete;
  // False for an empty client area (nothing to draw).
  bool Ready() const { return m_memory != nullptr; }
  HDC Memory() const { return m_memory; }
  HDC Window() const { return m_window; }
  const RECT& Client() const { return m_client; }

 private:
  HWND m_hwnd;
  RECT m_client{};
  HDC m_window = nullptr;
  HDC m_memory = nullptr;
  HBITMAP m_buffer = nullptr;
  HGDIOBJ m_old = nullptr;
};

// The font of the message list and its header ("Microsoft Sans Serif",
// character height 12, antialiased); the caller owns it.
HFONT CreateListFont();

// Draws the bitmap into the rectangle in three slices: its left `left`
// columns unscaled at the left edge, its right `right` columns at the right
// edge and its middle stretched between them, all at full height. Draws
// nothing when the bitmap is missing or narrower than both caps together; a
// rectangle narrower than both caps gets the whole bitmap stretched over it.
void DrawThreeSlices(HDC dc, HBITMAP bitmap, const RECT& rect, int left, int right);
