#pragma once
// A windowless field with a drop-down button strip at its right border. A
// click on the strip (or anywhere, when the field is not editable) fires
// "ComboList" so that the host opens its own list; a click on the text of an
// editable field opens a temporary framework edit over the text, whose text
// becomes the field's when the edit loses the focus (no event).
#include <string>

#include "platform/win/Gdi.h"
#include "skin/Plugin.h"

constexpr int DU_EVENT_COMBOLIST = 1;

class duComboBox : public duPlugin {
 public:
  // A temporary edit still open is committed and destroyed first.
  ~duComboBox() override;
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  LRESULT OnNotify(duPlugin* source, HWND hwnd, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) override;
  void OnMouseIn(POINT pt) override;
  void OnMouseLeave(POINT pt) override;
  void OnMouseLDown(POINT pt) override;
  // A quick second click (reopening the list) counts as a press.
  void OnMouseDbClick(POINT pt) override { OnMouseLDown(pt); }
  // Hidden (itself or through an ancestor) while it edits: the edit is
  // committed and goes with the field.
  void OnShow(BOOL visible) override;

  // The rectangle inset by the four borders.
  RECT GetTextArea() const;
  // The rightmost right-border pixels of the rectangle, full height.
  RECT GetButtonStrip() const;
  // The temporary edit, or null while none is open.
  HWND GetEditWindow() const { return m_edit; }
  // Ends the temporary edit: its text (at most 255 characters) becomes the
  // field's text. Nothing without an open edit.
  void CommitEdit();

  BOOL get_editable() const { return m_editable; }
  void put_editable(BOOL v) { m_editable = v ? 1 : 0; }
  int get_leftborder() const { return m_left; }
  void put_leftborder(int v) { m_left = v; }
  int get_topborder() const { return m_top; }
  void put_topborder(int v) { m_top = v; }
  int get_rightborder() const { return m_right; }
  void put_rightborder(int v) { m_right = v; }
  int get_bottomborder() const { return m_bottom; }
  void put_bottomborder(int v) { m_bottom = v; }
  int get_resid() const { return m_resId; }
  void put_resid(int v) { m_resId = v; }
  const char* get_font() const { return m_font.c_str(); }
  void put_font(const char* v) { m_font = du::CutText(v ? v : ""); }
  COLORREF get_textcolor() const { return m_textColor; }
  void put_textcolor(COLORREF v) { m_textColor = v; }

 private:
  static LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void OpenEdit();
  // The text goes to the field; the field is redrawn when asked.
  void EndEdit(bool redraw);
  HFONT TextFont() const;

  int m_editable = 1;
  int m_left = 0;
  int m_top = 0;
  int m_right = 0;
  int m_bottom = 0;
  int m_resId = 0;
  std::string m_font;
  COLORREF m_textColor = 0;
  WNDPROC m_previous = nullptr;
  HWND m_edit = nullptr;
};
