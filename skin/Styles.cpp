#include "skin/Styles.h"

#include <tinyxml.h>

#include <cstring>

#include "platform/Paths.h"
#include "skin/Resources.h"
#include "skin/WindowManager.h"

namespace {

duResBase* FindRes(const std::string& name, int type) {
  if (name.empty() || !duWindowManager::Exists()) return nullptr;
  duResManager* res = duWindowManager::Instance()->duGetResManager();
  return res ? res->duGetResObj(name.c_str(), type) : nullptr;
}

void ReadInt(const TiXmlElement* e, const char* name, int& field) { field = du::ParseInt(e->Attribute(name)); }

void ReadText(const TiXmlElement* e, const char* name, std::string& field) {
  if (const char* v = e->Attribute(name)) field = du::CutText(v);
}

void ReadFlag(const TiXmlElement* e, const char* name, int& field) {
  const char* v = e->Attribute(name);
  if (!v) return;
  if (qm::EqualsNoCase(v, "true"))
    field = 1;
  else if (qm::EqualsNoCase(v, "false"))
    field = 0;
}

// A missing colour reads as white.
COLORREF ReadColor(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? du::ParseColor(v) : RGB(255, 255, 255);
}

}  // namespace

int duStateMaskFromName(const char* name) {
  static const struct {
    const char* name;
    int mask;
  } kMasks[] = {{"normal", 1},
                {"over", 2},
                {"press", 4},
                {"focus", 8},
                {"disable", 16},
                {"normalall", 31},
                {"checked", 256},
                {"checkedover", 1024},
                {"checkedpress", 2048},
                {"checkedfocus", 4096},
                {"checkeddisable", 8192},
                {"checkedall", 0x3D00},
                {"all", 0x3D1F}};
  if (!name) return 1;
  for (const auto& m : kMasks)
    if (qm::EqualsNoCase(name, m.name)) return m.mask;
  return 1;
}

RECT PlaceStyleRect(int left, int top, int right, int bottom, int width, int height, const RECT& r) {
  RECT o;
  o.left = left >= 0 ? r.left + left : r.right + left;
  o.top = top >= 0 ? r.top + top : r.bottom + top;
  o.right = r.right + right;
  o.bottom = r.bottom + bottom;
  if (width != 0) o.right = o.left + width;
  if (height != 0) o.bottom = o.top + height;
  if (o.right == o.left && o.bottom == o.top) return r;
  return o;
}

COLORREF duGreyOf(COLORREF c) {
  int g = (306 * GetRValue(c) + 601 * GetGValue(c) + 117 * GetBValue(c)) / 1024;
  return RGB(g, g, g);
}

bool duStyleBase::LoadFromXml(TiXmlElement* e) {
  if (!e) return false;
  ReadInt(e, "left", m_left);
  ReadInt(e, "top", m_top);
  ReadInt(e, "right", m_right);
  ReadInt(e, "bottom", m_bottom);
  ReadInt(e, "width", m_width);
  ReadInt(e, "height", m_height);
  m_state = duStateMaskFromName(e->Attribute("state"));
  return true;
}

// ---------------------------------------------------------------------------

bool duImageStyle::LoadFromXml(TiXmlElement* e) {
  if (!duStyleBase::LoadFromXml(e)) return false;
  ReadInt(e, "left_part", m_leftPart);
  ReadInt(e, "top_part", m_topPart);
  ReadInt(e, "right_part", m_rightPart);
  ReadInt(e, "bottom_part", m_bottomPart);
  ReadInt(e, "selectleft", m_selLeft);
  ReadInt(e, "selecttop", m_selTop);
  ReadInt(e, "selectwidth", m_selWidth);
  ReadInt(e, "selectheight", m_selHeight);
  ReadText(e, "picfile", m_picFile);
  ReadText(e, "paintmode", m_paintMode);
  return true;
}

void duImageStyle::Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, const char*) {
  if (!dc || !area || !bits || !rect) return;
  auto* img = static_cast<duImage*>(FindRes(m_picFile, DU_RES_IMAGE));
  if (!img) return;
  RECT dst = Place(*rect);
  RECT src{m_selLeft, m_selTop, m_selLeft + m_selWidth, m_selTop + m_selHeight};
  if (m_selWidth <= 0 || m_selHeight <= 0) src = RECT{0, 0, img->GetWidth(), img->GetHeight()};
  const std::string& m = m_paintMode;
  if (m == "normal")
    img->DrawNormal(dc, area, bits, &dst, &src);
  else if (m == "tile")
    img->DrawTile(dc, area, bits, &dst, &src);
  else if (m == "stretch")
    img->DrawStretch(dc, area, bits, &dst, &src);
  else if (m == "stretchvert")
    img->DrawStretchVert(dc, area, bits, &dst, &src, m_topPart, m_bottomPart);
  else if (m == "stretchhorz")
    img->DrawStretchHorz(dc, area, bits, &dst, &src, m_leftPart, m_rightPart);
  else if (m == "stretchpartall")
    img->DrawStretchPartAll(dc, area, bits, &dst, &src, m_leftPart, m_topPart, m_rightPart, m_bottomPart);
}

// ---------------------------------------------------------------------------

bool duTextStyle::LoadFromXml(TiXmlElement* e) {
  if (!duStyleBase::LoadFromXml(e)) return false;
  ReadText(e, "font", m_font);
  m_textColor = ReadColor(e, "textcolor");
  ReadFlag(e, "bsingleline", m_singleLine);
  ReadText(e, "halign", m_halign);
  ReadText(e, "valign", m_valign);
  return true;
}

HFONT duTextStyle::GetHFont() const {
  auto* f = static_cast<duFont*>(FindRes(m_font, DU_RES_FONT));
  return f ? f->get_hFont() : nullptr;
}

UINT duTextStyle::GetFormat() const {
  UINT fmt = DT_WORDBREAK;
  if (m_halign == "right")
    fmt |= DT_RIGHT;
  else if (m_halign == "center")
    fmt |= DT_CENTER;
  if (m_valign == "center")
    fmt |= DT_VCENTER;
  else if (m_valign == "bottom")
    fmt |= DT_BOTTOM;
  if (m_singleLine) fmt |= DT_SINGLELINE;
  return fmt;
}

void duTextStyle::Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, const char* text) {
  if (!dc || !area || !bits || !rect || !text || !*text) return;
  auto* font = static_cast<duFont*>(FindRes(m_font, DU_RES_FONT));
  if (!font) return;
  HGDIOBJ f = font->get_hFont() ? static_cast<HGDIOBJ>(font->get_hFont()) : GetStockObject(DEFAULT_GUI_FONT);
  HGDIOBJ old = SelectObject(dc, f);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, m_textColor);
  RECT r = Place(*rect);
  DrawText(dc, text, -1, &r, GetFormat());
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  if (old) SelectObject(dc, old);
}

BOOL duTextStyle::GetTextExtent(const char* text, int* width, int* height) const {
  if (width) *width = 0;
  if (height) *height = 0;
  if (!text || !*text) return TRUE;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return FALSE;
  HFONT f = GetHFont();
  HGDIOBJ old = SelectObject(dc, f ? static_cast<HGDIOBJ>(f) : GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, 0, 0};
  DrawText(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
  if (old) SelectObject(dc, old);
  DeleteDC(dc);
  if (width) *width = r.right - r.left;
  if (height) *height = r.bottom - r.top;
  return TRUE;
}

// ---------------------------------------------------------------------------

duRectStyle::~duRectStyle() {
  if (m_brush) DeleteObject(m_brush);
  if (m_pen) DeleteObject(m_pen);
}

bool duRectStyle::LoadFromXml(TiXmlElement* e) {
  if (!duStyleBase::LoadFromXml(e)) return false;
  m_fillColor = ReadColor(e, "fillcolor");
  m_borderColor = ReadColor(e, "bordercolor");
  ReadFlag(e, "bfill", m_fill);
  ReadFlag(e, "bborder", m_border);
  ReadText(e, "bordertype", m_borderType);
  m_borderWidth = du::ParseInt(e->Attribute("borderwidth"));
  ReCreateHBrush();
  ReCreateHPen();
  return true;
}

void duRectStyle::ReCreateHBrush() {
  if (!m_fill) return;
  if (m_brush) DeleteObject(m_brush);
  m_brush = CreateSolidBrush(m_fillColor);
}

void duRectStyle::ReCreateHPen() {
  if (!m_border) return;
  if (m_pen) DeleteObject(m_pen);
  // The drawing layer knows solid, dash and dot lines; the two dash-dot
  // forms draw as dashes.
  int style = PS_SOLID;
  if (m_borderType == "dash" || m_borderType == "dashdot" || m_borderType == "dashnotdot")
    style = PS_DASH;
  else if (m_borderType == "dot")
    style = PS_DOT;
  m_pen = CreatePen(style, m_borderWidth, m_borderColor);
}

void duRectStyle::Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, const char*) {
  if (!dc || !area || !bits || !rect) return;
  RECT r = Place(*rect);
  if (m_fill && m_brush) FillRect(dc, &r, m_brush);
  if (m_border && m_pen) {
    HGDIOBJ old = SelectObject(dc, m_pen);
    POINT prev;
    MoveToEx(dc, r.left, r.top, &prev);
    LineTo(dc, r.left, r.bottom - 1);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.right - 1, r.top);
    LineTo(dc, r.left, r.top);
    MoveToEx(dc, prev.x, prev.y, nullptr);
    if (old) SelectObject(dc, old);
  }
}

// ---------------------------------------------------------------------------

void DrawStyleGroupGrey(std::uint8_t* bits, const RECT* rect, duStyleGroup* group, HDC dc, const RECT* area, int state,
                        const char* text) {
  if (!group || !duWindowManager::Exists()) return;
  duResManager* res = duWindowManager::Instance()->duGetResManager();
  for (int i = 0; i < group->GetStyleCount(); ++i) {
    duStyleBase* s = group->GetStyle(i);
    if (!(s->get_state() & state)) continue;
    if (s->GetType() == DU_STYLE_TEXT) {
      auto* t = static_cast<duTextStyle*>(s);
      COLORREF keep = t->get_textcolor();
      t->put_textcolor(duGreyOf(keep));
      t->Draw(dc, area, bits, rect, text);
      t->put_textcolor(keep);
    } else if (s->GetType() == DU_STYLE_RECT) {
      auto* r = static_cast<duRectStyle*>(s);
      if (!r->get_bfill() && !r->get_bborder()) continue;
      COLORREF fill = r->get_fillcolor(), border = r->get_bordercolor();
      r->put_fillcolor(duGreyOf(fill));
      r->put_bordercolor(duGreyOf(border));
      r->ReCreateHBrush();
      r->ReCreateHPen();
      r->Draw(dc, area, bits, rect, text);
      r->put_fillcolor(fill);
      r->put_bordercolor(border);
      r->ReCreateHBrush();
      r->ReCreateHPen();
    } else if (s->GetType() == DU_STYLE_IMAGE && res) {
      auto* im = static_cast<duImageStyle*>(s);
      auto* img = static_cast<duImage*>(res->duGetResObj(im->get_picfile(), DU_RES_IMAGE));
      if (!img) continue;
      duImage* grey = img->CloneImage();
      if (!grey) continue;
      std::string greyName = grey->get_name();
      if (!res->duAddResObj(grey)) {
        delete grey;
        continue;
      }
      std::string keep = im->get_picfile();
      im->put_picfile(greyName.c_str());
      im->Draw(dc, area, bits, rect, text);
      im->put_picfile(keep.c_str());
      res->duDeleteResObj(greyName.c_str(), DU_RES_IMAGE);
    }
  }
}
