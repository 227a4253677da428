#pragma once
// The drawing instructions of a style group: an image in one of six paint
// modes, a text, or a filled and framed rectangle, each placed inside the
// control's rectangle and selected by a state mask.
#include <cstdint>
#include <string>

#include "platform/win/Gdi.h"
#include "skin/Dispatch.h"

constexpr int DU_STYLE_IMAGE = 1;
constexpr int DU_STYLE_TEXT = 2;
constexpr int DU_STYLE_RECT = 3;

// The state mask of a "state" name ("normal" ... "all"); 1 for anything else.
int duStateMaskFromName(const char* name);
// The style's own rectangle inside `r` from its offsets and size.
RECT PlaceStyleRect(int left, int top, int right, int bottom, int width, int height, const RECT& r);
// The grey of a colour: (306 r + 601 g + 117 b) / 1024 on all channels.
COLORREF duGreyOf(COLORREF c);

class duStyleBase : public duIDispatchImpl {
 public:
  ~duStyleBase() override = default;
  virtual int GetType() const = 0;
  virtual bool LoadFromXml(TiXmlElement* element);
  virtual void Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, const char* text) = 0;
  const duDispTable* GetDispTable() const override;
  // Whether a style group owns the style (it can join only one).
  bool IsOwned() const { return m_owned; }
  void SetOwned() { m_owned = true; }

  int get_left() const { return m_left; }
  void put_left(int v) { m_left = v; }
  int get_top() const { return m_top; }
  void put_top(int v) { m_top = v; }
  int get_right() const { return m_right; }
  void put_right(int v) { m_right = v; }
  int get_bottom() const { return m_bottom; }
  void put_bottom(int v) { m_bottom = v; }
  int get_width() const { return m_width; }
  void put_width(int v) { m_width = v; }
  int get_height() const { return m_height; }
  void put_height(int v) { m_height = v; }
  int get_state() const { return m_state; }
  void put_state(int v) { m_state = v; }

  RECT Place(const RECT& r) const { return PlaceStyleRect(m_left, m_top, m_right, m_bottom, m_width, m_height, r); }

 protected:
  int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0, m_width = 0, m_height = 0;
  int m_state = 1;

 private:
  bool m_owned = false;
};

class duImageStyle : public duStyleBase {
 public:
  int GetType() const override { return DU_STYLE_IMAGE; }
  const duDispTable* GetDispTable() const override;
  bool LoadFromXml(TiXmlElement* element) override;
  void Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, const char* text) override;

  int get_left_part() const { return m_leftPart; }
  void put_left_part(int v) { m_leftPart = v; }
  int get_top_part() const { return m_topPart; }
  void put_top_part(int v) { m_topPart = v; }
  int get_right_part() const { return m_rightPart; }
  void put_right_part(int v) { m_rightPart = v; }
  int get_bottom_part() const { return m_bottomPart; }
  void put_bottom_part(int v) { m_bottomPart = v; }
  int get_selectleft() const { return m_selLeft; }
  void put_selectleft(int v) { m_selLeft = v; }
  int get_selecttop() const { return m_selTop; }
  void put_selecttop(int v) { m_selTop = v; }
  int get_selectwidth() const { return m_selWidth; }
  void put_selectwidth(int v) { m_selWidth = v; }
  int get_selectheight() const { return m_selHeight; }
  void put_selectheight(int v) { m_selHeight = v; }
  const char* get_picfile() const { return m_picFile.c_str(); }
  void put_picfile(const char* v) { m_picFile = du::CutText(v ? v : ""); }
  const char* get_paintmode() const { return m_paintMode.c_str(); }
  void put_paintmode(const char* v) { m_paintMode = du::CutText(v ? v : ""); }

 private:
  int m_leftPart = 0, m_topPart = 0, m_rightPart = 0, m_bottomPart = 0;
  int m_selLeft = 0, m_selTop = 0, m_selWidth = 0, m_selHeight = 0;
  std::string m_picFile;
  std::string m_paintMode;
};

class duTextStyle : public duStyleBase {
 public:
  int GetType() const override { return DU_STYLE_TEXT; }
  const duDispTable* GetDispTable() const override;
  bool LoadFromXml(TiXmlElement* element) override;
  void Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, const char* text) override;
  HFONT GetHFont() const;
  BOOL GetTextExtent(const char* text, int* width, int* height) const;

  const char* get_font() const { return m_font.c_str(); }
  void put_font(const char* v) { m_font = du::CutText(v ? v : ""); }
  COLORREF get_textcolor() const { return m_textColor; }
  void put_textcolor(COLORREF c) { m_textColor = c; }
  BOOL get_bsingleline() const { return m_singleLine; }
  void put_bsingleline(BOOL v) { m_singleLine = v ? 1 : 0; }
  const char* get_halign() const { return m_halign.c_str(); }
  void put_halign(const char* v) { m_halign = du::CutText(v ? v : ""); }
  const char* get_valign() const { return m_valign.c_str(); }
  void put_valign(const char* v) { m_valign = du::CutText(v ? v : ""); }
  UINT GetFormat() const;

 private:
  std::string m_font;
  COLORREF m_textColor = RGB(255, 255, 255);
  int m_singleLine = 1;
  std::string m_halign = "left";
  std::string m_valign = "top";
};

class duRectStyle : public duStyleBase {
 public:
  ~duRectStyle() override;
  int GetType() const override { return DU_STYLE_RECT; }
  const duDispTable* GetDispTable() const override;
  bool LoadFromXml(TiXmlElement* element) override;
  void Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, const char* text) override;

  COLORREF get_fillcolor() const { return m_fillColor; }
  void put_fillcolor(COLORREF c) { m_fillColor = c; }
  COLORREF get_bordercolor() const { return m_borderColor; }
  void put_bordercolor(COLORREF c) { m_borderColor = c; }
  BOOL get_bfill() const { return m_fill; }
  void put_bfill(BOOL v) { m_fill = v ? 1 : 0; }
  BOOL get_bborder() const { return m_border; }
  void put_bborder(BOOL v) { m_border = v ? 1 : 0; }
  const char* get_bordertype() const { return m_borderType.c_str(); }
  void put_bordertype(const char* v) { m_borderType = du::CutText(v ? v : ""); }
  HBRUSH GetFillHBrush() const { return m_brush; }
  HPEN GetBorderHPen() const { return m_pen; }
  int get_borderwidth() const { return m_borderWidth; }
  void put_borderwidth(int v) { m_borderWidth = v; }
  void ReCreateHBrush();
  void ReCreateHPen();

 private:
  COLORREF m_fillColor = RGB(255, 255, 255);
  COLORREF m_borderColor = RGB(255, 255, 255);
  int m_fill = 1;
  int m_border = 1;
  std::string m_borderType = "solid";
  int m_borderWidth = 1;
  HBRUSH m_brush = nullptr;
  HPEN m_pen = nullptr;
};

// Draws a style group in grey (the disabled look of check boxes and radio
// buttons); the styles are left as they were.
void DrawStyleGroupGrey(std::uint8_t* bits, const RECT* rect, class duStyleGroup* group, HDC dc, const RECT* area,
                        int state, const char* text);
