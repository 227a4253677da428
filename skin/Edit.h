#pragma once
// A single-line edit of the framework layer hosted in a skin slot. The skin
// draws the frame ring (the borders) itself; the edit window sits inside it,
// and the control's children are the frame controls (buttons in the ring).
// The control creates its edit window and destroys it when it goes.
#include <string>

#include "skin/HwndObj.h"

class duEdit : public duHwndObj {
 public:
  ~duEdit() override;
  const duDispTable* GetDispTable() const override;
  void RegisterControlProperty() override;
  void OnCreate() override;
  void Resize(const RECT* parentArea) override;
  void put_text(const char* text) override;
  // The frame ring: the style group over the whole rectangle; the edit
  // window paints the inside itself.
  void DrawObject(HDC dc, const RECT* area, std::uint8_t* bits) override;
  // The edit window's colour requests: the text colour, a transparent
  // text background and, as the background brush, the part of the style
  // group (in the control's state) that the edit window covers, so the edit
  // shows the skin through its background.
  LRESULT OnNotify(duPlugin* source, HWND hwnd, UINT msg, WPARAM first, LPARAM second, BOOL* goOn) override;
  // The brush of the last colour request (null before one, or when the
  // control has no style group); made again only when the state or the
  // size changed.
  HBRUSH BackgroundBrush();
  // The pointer over the edit window itself: the control shows its over
  // state until the pointer leaves the window.
  LRESULT WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override;

  // Reads the edit window's whole text into the control's text.
  const char* ReadText();
  // The frame controls take no input while the edit is read-only.
  BOOL get_readonly() const { return m_readOnly; }
  void put_readonly(BOOL readOnly);
  BOOL get_password() const { return m_password; }
  void put_password(BOOL password);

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
  void put_font(const char* v) { m_font = v ? v : ""; }
  COLORREF get_textcolor() const { return m_textColor; }
  void put_textcolor(COLORREF v) { m_textColor = v; }

 private:
  // Keeps the edit window inside the frame ring.
  void PlaceInside() const;
  void ApplyToFrameControls() const;

  std::string m_font;
  int m_resId = 0;
  int m_left = 0;
  int m_right = 0;
  int m_top = 0;
  int m_bottom = 0;
  COLORREF m_textColor = 0;
  HBRUSH m_brush = nullptr;
  int m_brushState = -1;
  int m_brushWidth = 0;
  int m_brushHeight = 0;
  BOOL m_readOnly = FALSE;
  BOOL m_password = FALSE;
};
