// Fonts, text drawing and measuring; regions and clip regions.
#include <QFontMetrics>
#include <QTextLayout>
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/win/GdiInternal.h"
#include "platform/win/WinInternal.h"

namespace qm::win::gdi {

namespace {

// Turns LOGFONT descriptions into QFonts, measures and paints text with them, and keeps regions as
// QRegion values behind handles. Measuring and drawing both take the font from FontOf and use
// ascent plus descent as the line height, so measured and painted extents agree. Painting runs
// from BeginPainter through the painter's end to MarkDrawn. Region functions work on copies
// fetched by RegionGet and store results with RegionSet or RegionNew. Clip regions are held in the
// context state in device coordinates, so the rectangle-based clip functions add or subtract the
// origin.
void InstallSubstitutions() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Windows face names the program's data asks for, mapped onto the fonts
    // a Debian desktop has (fontconfig falls back further by itself).
    const QStringList latin = {"DejaVu Sans", "Liberation Sans", "WenQuanYi Zen Hei"};
    const QStringList cjk = {"WenQuanYi Zen Hei", "Noto Sans CJK SC", "DejaVu Sans"};
    for (const char* n : {"Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "MS Sans Serif", "Tahoma", "Arial",
                          "Verdana", "Segoe UI", "System", "Times New Roman", "Courier New"})
      QFont::insertSubstitutions(QString::fromUtf8(n), latin);
    for (const char* n : {"宋体", "新宋体", "黑体", "微软雅黑", "楷体", "仿宋", "SimSun", "NSimSun", "SimHei",
                          "Microsoft YaHei", "KaiTi", "FangSong"})
      QFont::insertSubstitutions(QString::fromUtf8(n), cjk);
  });
}

// The pixel size found for a cell height, kept per face, height and the
// fields that change the glyphs' extent: the search asks the font database
// up to a dozen times, and a skin opens with the same few fonts every time.
class CellSizeCache {
 public:
  using Key = std::tuple<QString, int, int, bool, bool>;
  // Reads the finished QFont rather than the LOGFONT, so defaults are already applied: a weight of
  // 0 and one of FW_NORMAL share an entry. Underline and strikeout are left out because they do
  // not alter ascent or descent.
  static Key KeyOf(const QFont& f, int height) {
    return {f.family(), height, f.weight(), f.italic(), f.styleStrategy() == QFont::NoAntialias};
  }
  // Leaves px untouched on a miss.
  bool Find(const Key& key, int& px) {
    std::lock_guard lock(m_mutex);
    auto it = m_sizes.find(key);
    if (it == m_sizes.end()) return false;
    px = it->second;
    return true;
  }
  // The lock is not held during the search, so two threads may both miss and measure the same key.
  // emplace then keeps the first entry and ignores the second.
  void Keep(const Key& key, int px) {
    std::lock_guard lock(m_mutex);
    m_sizes.emplace(key, px);
  }

 private:
  std::mutex m_mutex;
  std::map<Key, int> m_sizes;
};

// A function-local static is built on first use and its initialisation is thread-safe, so fonts
// can be made during static start-up too.
CellSizeCache& CellSizes() {
  static CellSizeCache cache;
  return cache;
}

}  // namespace

// A negative height sets the em size directly, while a positive one is a cell height and needs a
// search, because Qt takes only em sizes. Style, weight and slant must be set before that search,
// since they affect both the metrics and the cache key.
QFont MakeQFont(const LOGFONT& lf) {
  InstallSubstitutions();
  // One byte longer than the field and zeroed, so a name that fills all LF_FACESIZE bytes is still
  // terminated.
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, lf.lfFaceName, LF_FACESIZE);
  QFont f(face[0] ? QString::fromUtf8(face) : QStringLiteral("Microsoft Sans Serif"));
  f.setStyleStrategy(lf.lfQuality == 3 /* NONANTIALIASED */ ? QFont::NoAntialias : QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  // Zero means no preference and becomes normal; other values are held to 100 to 900, so 1000
  // becomes 900.
  int weight = lf.lfWeight == 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 900);
  f.setWeight(static_cast<QFont::Weight>(weight));
  f.setItalic(lf.lfItalic != 0);
  f.setUnderline(lf.lfUnderline != 0);
  f.setStrikeOut(lf.lfStrikeOut != 0);
  int h = lf.lfHeight == 0 ? -12 : lf.lfHeight;
  if (h < 0) {
    f.setPixelSize(std::max(1, -h));  // character height: the em size
    return f;
  }
  // Cell height: the largest pixel size whose ascent + descent fit.
  const CellSizeCache::Key key = CellSizeCache::KeyOf(f, h);
  int px = 0;
  if (CellSizes().Find(key, px)) {
    f.setPixelSize(px);
    return f;
  }
  px = std::max(1, h);
  f.setPixelSize(px);
  int cell = QFontMetrics(f).ascent() + QFontMetrics(f).descent();
  // Scales the first guess by the measured cell, rounded to nearest: for h = 16 and a cell of 19
  // at 16 pixels, (256 + 9) / 19 gives 13.
  if (cell > 0) px = std::max(1, (h * px + cell / 2) / cell);
  // Metrics do not grow evenly with size, so the guess is corrected a pixel at a time: down while
  // the cell is too tall, up while the next size still fits. The limit of 8 rounds ends the search
  // in any case.
  for (int i = 0; i < 8; ++i) {
    f.setPixelSize(px);
    QFontMetrics fm(f);
    cell = fm.ascent() + fm.descent();
    if (cell > h && px > 1) {
      --px;
      continue;
    }
    f.setPixelSize(px + 1);
    QFontMetrics up(f);
    if (up.ascent() + up.descent() <= h) {
      ++px;
      continue;
    }
    break;
  }
  CellSizes().Keep(key, px);
  // The last probe may have left the font at px + 1, so the chosen size is set again.
  f.setPixelSize(px);
  return f;
}

// A handle that does not resolve to a font falls back to a default LOGFONT, so text calls have a
// font to work with in either case.
QFont FontOf(Dc* d) {
  if (Font* f = As<Font>(d->st.font, OBJ_FONT)) return f->qfont;
  LOGFONT lf;
  return MakeQFont(lf);
}

}  // namespace qm::win::gdi

using namespace qm::win::gdi;
namespace det = qm::win::detail;

// The QFont is made once here and stored beside the LOGFONT, so drawing with the handle does not
// repeat the size search. The caller's structure is copied and need not outlive the call.
HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto* f = new Font;
  f->type = OBJ_FONT;
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  f->qfont = MakeQFont(f->lf);
  return static_cast<HFONT>(Register(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with zero before narrowing, since a plain cast to BYTE would turn a value such as 256
  // into 0.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (face) {
    // Cut at a character boundary within 31 bytes.
    std::size_t n = std::min<std::size_t>(std::strlen(face), LF_FACESIZE - 1);
    while (n > 0 && (static_cast<unsigned char>(face[n]) & 0xC0) == 0x80) --n;
    // face[n] is the first byte left out; while it is a UTF-8 continuation byte the cut moves
    // back. Eleven three-byte characters (33 bytes) are first cut at 31, then at 30, which keeps
    // ten whole ones.
    std::memcpy(lf.lfFaceName, face, n);
    lf.lfFaceName[n] = 0;
  }
  return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
  Dc* d = DcOf(dc);
  if (!d || !tm) return FALSE;
  QFont f = FontOf(d);
  QFontMetrics fm(f);
  *tm = TEXTMETRIC{};
  tm->tmAscent = fm.ascent();
  tm->tmDescent = fm.descent();
  tm->tmHeight = fm.ascent() + fm.descent();
  // The part of the cell beyond the em size: ascent 13 and descent 3 with a pixel size of 14 leave
  // 2. It is held at zero for faces whose cell is smaller than the em.
  tm->tmInternalLeading = std::max(0, tm->tmHeight - f.pixelSize());
  tm->tmExternalLeading = std::max(0, fm.leading());
  tm->tmAveCharWidth = fm.averageCharWidth();
  tm->tmMaxCharWidth = fm.maxWidth();
  tm->tmWeight = f.weight();
  tm->tmItalic = f.italic();
  tm->tmUnderlined = f.underline();
  tm->tmStruckOut = f.strikeOut();
  return TRUE;
}

// A negative length reads up to the terminator; otherwise the length counts UTF-8 bytes, not
// characters. Null text becomes an empty string.
static QString Text(const char* text, int length) {
  if (!text) return QString();
  return length < 0 ? QString::fromUtf8(text) : QString::fromUtf8(text, length);
}

// The height comes from the font alone, so an empty string still reports a full line height with a
// width of 0.
BOOL GetTextExtentPoint32(HDC dc, const char* text, int length, SIZE* size) {
  Dc* d = DcOf(dc);
  if (!d || !size) return FALSE;
  QFontMetrics fm(FontOf(d));
  size->cx = fm.horizontalAdvance(Text(text, length));
  size->cy = fm.ascent() + fm.descent();
  return TRUE;
}

// The given y is the top of the cell, whereas drawText wants the baseline, so the ascent is added.
// In opaque mode the background must be filled first or it would cover the glyphs.
BOOL TextOut(HDC dc, int x, int y, const char* text, int length) {
  Dc* d = DcOf(dc);
  if (!d) return FALSE;
  QString s = Text(text, length);
  // Declared before the painter so that it is destroyed after it; a QPainter must not outlive the
  // image it paints on.
  QImage img;
  QPainter p;
  if (!BeginPainter(d, img, p)) return FALSE;
  QFont f = FontOf(d);
  QFontMetrics fm(f);
  p.setFont(f);
  if (d->st.bkMode == OPAQUE)
    p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.ascent() + fm.descent()), ToQColor(d->st.bk));
  p.setPen(ToQColor(d->st.text));
  p.drawText(QPoint(x, y + fm.ascent()), s);
  p.end();
  MarkDrawn(d);
  return TRUE;
}

namespace {

// Breaks a paragraph into lines no wider than `width` at the places Unicode
// allows (spaces, between CJK characters).
QStringList WrapParagraph(const QString& para, const QFont& f, int width) {
  QStringList out;
  // An empty paragraph still yields one line, so blank lines keep their height in the drawn block.
  if (para.isEmpty()) {
    out << QString();
    return out;
  }
  QTextLayout layout(para, f);
  QTextOption opt;
  // Breaks fall only between words, so a single word wider than the limit stays whole on its own
  // line.
  opt.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(opt);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    // A rectangle of zero or negative width is treated as one pixel wide.
    line.setLineWidth(std::max(1, width));
    QString part = para.mid(line.textStart(), line.textLength());
    while (part.endsWith(QLatin1Char(' '))) part.chop(1);
    out << part;
  }
  layout.endLayout();
  return out;
}

}  // namespace

// Text is split into lines, wrapped and shortened before anything is measured or drawn, so
// DT_CALCRECT reports the same lines that painting would produce. A return of 0 means a bad
// context, a null rectangle or a painter that could not start.
int DrawText(HDC dc, const char* text, int length, RECT* rc, UINT format) {
  Dc* d = DcOf(dc);
  if (!d || !rc) return 0;
  QString s = Text(text, length);
  // Done before the split at newlines, which would otherwise leave a carriage return at the end of
  // each line.
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (format & DT_EXPANDTABS) s.replace(QLatin1Char('\t'), QStringLiteral("        "));
  const QFont f = FontOf(d);
  const QFontMetrics fm(f);
  const int lineH = fm.ascent() + fm.descent();
  const int width = rc->right - rc->left;
  const bool single = (format & DT_SINGLELINE) != 0;

  QStringList lines;
  if (single) {
    QString one = s;
    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
    one.remove(QLatin1Char('\r'));
    lines << one;
  } else {
    // Empty parts are kept, so "a\n\nb" makes three lines and empty text makes one.
    for (const QString& para : s.split(QLatin1Char('\n'))) {
      if (format & DT_WORDBREAK)
        lines << WrapParagraph(para, f, width);
      else
        lines << para;
    }
  }
  const UINT ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  if (ellipsis) {
    // The path flag wins when several ellipsis flags are set and cuts in the middle, which keeps
    // both ends of the text; the others cut at the right.
    const Qt::TextElideMode mode = (ellipsis & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
    for (QString& l : lines)
      if (fm.horizontalAdvance(l) > width) l = fm.elidedText(l, mode, std::max(0, width));
  }
  int maxW = 0;
  for (const QString& l : lines) maxW = std::max(maxW, fm.horizontalAdvance(l));
  const int totalH = lineH * static_cast<int>(lines.size());

  // Measuring leaves before a painter is opened and moves only the right and bottom edges; left
  // and top stay as the anchor.
  if (format & DT_CALCRECT) {
    if (single || !(format & DT_WORDBREAK))
      rc->right = rc->left + maxW;
    else
      rc->right = rc->left + std::max(maxW, 0);
    rc->bottom = rc->top + totalH;
    return totalH;
  }
  int top = rc->top;
  // A line of 16 in a rectangle of 30 starts 7 pixels down. A line taller than the rectangle gets
  // a negative offset and starts above it. If DT_BOTTOM is also set, the next line overrides this
  // result.
  if (single && (format & DT_VCENTER)) top = rc->top + ((rc->bottom - rc->top) - lineH) / 2;
  if (single && (format & DT_BOTTOM)) top = rc->bottom - lineH;

  QImage img;
  QPainter p;
  if (!BeginPainter(d, img, p)) return 0;
  // Intersecting keeps the clip that BeginPainter set; replacing it would let text escape the
  // context's own clip region.
  if (!(format & DT_NOCLIP)) p.setClipRect(QRect(rc->left, rc->top, width, rc->bottom - rc->top), Qt::IntersectClip);
  p.setFont(f);
  int y = top;
  for (const QString& l : lines) {
    const int w = fm.horizontalAdvance(l);
    int x = rc->left;
    if (format & DT_CENTER)
      x = rc->left + (width - w) / 2;
    else if (format & DT_RIGHT)
      x = rc->right - w;
    if (d->st.bkMode == OPAQUE && !l.isEmpty()) p.fillRect(QRect(x, y, w, lineH), ToQColor(d->st.bk));
    p.setPen(ToQColor(d->st.text));
    p.drawText(QPoint(x, y + fm.ascent()), l);
    y += lineH;
  }
  p.end();
  MarkDrawn(d);
  // For a vertically placed line the result runs from the rectangle's top to the line's bottom: an
  // offset of 7 and a height of 16 return 23. Otherwise it is the height of all lines.
  return (single && (format & (DT_VCENTER | DT_BOTTOM))) ? (top - rc->top) + lineH : totalH;
}

// ---------------------------------------------------------------------------
// Regions

namespace qm::win::detail {

// Hands out a copy, so callers can alter it without touching the stored region. An unknown handle
// or one of another type returns false and leaves out unchanged.
bool RegionGet(HRGN rgn, QRegion* out) {
  auto* r = As<Region>(rgn, OBJ_REGION);
  if (!r) return false;
  *out = r->rgn;
  return true;
}

bool RegionSet(HRGN rgn, const QRegion& v) {
  auto* r = As<Region>(rgn, OBJ_REGION);
  if (!r) return false;
  r->rgn = v;
  return true;
}

int RegionType(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Each call registers a new object that its user releases with DeleteObject, as the clip functions
// below do with their temporary regions.
HRGN RegionNew(const QRegion& v) {
  auto* r = new Region;
  r->type = OBJ_REGION;
  r->rgn = v;
  return static_cast<HRGN>(Register(r));
}

}  // namespace qm::win::detail

// Accepts corners in either order and treats right and bottom as exclusive: (10, 5, 4, 9) becomes
// left 4, top 5, width 6, height 4.
static QRect Rc(int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  return QRect(l, t, r - l, b - t);
}

HRGN CreateRectRgn(int l, int t, int r, int b) { return det::RegionNew(QRegion(Rc(l, t, r, b))); }

HRGN CreateRectRgnIndirect(const RECT* rc) {
  return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) { return det::RegionNew(QRegion(Rc(l, t, r, b), QRegion::Ellipse)); }

// Joins two crossing bands with an ellipse in each corner. Corner sizes may be negative and are
// capped at the box; below 2 there is no curve left, so a plain rectangle results.
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int ew, int eh) {
  QRect box = Rc(l, t, r, b);
  ew = std::min(std::abs(ew), box.width());
  eh = std::min(std::abs(eh), box.height());
  if (ew < 2 || eh < 2) return det::RegionNew(QRegion(box));
  // For a box 100 wide and ew = 20 this band starts 10 pixels in and is 80 wide, leaving the side
  // strips to the other band and the ellipses.
  QRegion reg(box.adjusted(ew / 2, 0, -(ew / 2), 0));
  reg += QRegion(box.adjusted(0, eh / 2, 0, -(eh / 2)));
  reg += QRegion(QRect(box.left(), box.top(), ew, eh), QRegion::Ellipse);
  // QRect::right() is the last column inside, so 1 is added to reach the edge: with columns 0 to
  // 99 and ew = 20 the ellipse starts at 80.
  reg += QRegion(QRect(box.right() + 1 - ew, box.top(), ew, eh), QRegion::Ellipse);
  reg += QRegion(QRect(box.left(), box.bottom() + 1 - eh, ew, eh), QRegion::Ellipse);
  reg += QRegion(QRect(box.right() + 1 - ew, box.bottom() + 1 - eh, ew, eh), QRegion::Ellipse);
  return det::RegionNew(reg & QRegion(box));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  if (!pts || count < 3) return nullptr;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  return det::RegionNew(QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill));
}

namespace qm {
// Empty or reversed rectangles are skipped, not swapped as Rc would do. A count of zero gives a
// valid empty region; null is returned for a negative count or missing array.
HRGN CreateRegionFromRects(const RECT* rects, int count) {
  if (count < 0 || (count > 0 && !rects)) return nullptr;
  QRegion reg;
  QVector<QRect> list;
  list.reserve(count);
  for (int i = 0; i < count; ++i)
    if (rects[i].right > rects[i].left && rects[i].bottom > rects[i].top)
      list << QRect(rects[i].left, rects[i].top, rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
  for (const QRect& r : list) reg += r;
  return qm::win::detail::RegionNew(reg);
}
}  // namespace qm

HRGN ExtCreateRegion(const void*, DWORD size, const RGNDATA* data) {
  // The size is tested before iType is read, so a block shorter than the header is refused without
  // looking into it.
  if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.iType != 1) return nullptr;
  const std::size_t need = sizeof(RGNDATAHEADER) + std::size_t(data->rdh.nCount) * sizeof(RECT);
  if (need > size) return nullptr;  // the count must fit the bytes given
  const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
  return qm::CreateRegionFromRects(rects, static_cast<int>(data->rdh.nCount));
}

// Both sources are copied before dst is written, so dst may be the same handle as either of them.
// It must already exist, and it keeps its old contents on every error. For RGN_COPY the second
// source is not looked up and may be null.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  QRegion ra, rb;
  if (!det::RegionGet(a, &ra)) return ERROR;
  if (mode != RGN_COPY && !det::RegionGet(b, &rb)) return ERROR;
  QRegion out;
  switch (mode) {
    case RGN_AND:
      out = ra & rb;
      break;
    case RGN_OR:
      out = ra | rb;
      break;
    case RGN_XOR:
      out = ra ^ rb;
      break;
    case RGN_DIFF:
      out = ra - rb;
      break;
    case RGN_COPY:
      out = ra;
      break;
    default:
      return ERROR;
  }
  if (!det::RegionSet(dst, out)) return ERROR;
  return det::RegionType(out);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  QRegion r;
  if (!det::RegionGet(rgn, &r)) return ERROR;
  r.translate(dx, dy);
  det::RegionSet(rgn, r);
  return det::RegionType(r);
}

// An unknown handle gives FALSE, just like a point outside.
BOOL PtInRegion(HRGN rgn, int x, int y) {
  QRegion r;
  return (det::RegionGet(rgn, &r) && r.contains(QPoint(x, y))) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rc) {
  QRegion r;
  if (!rc || !det::RegionGet(rgn, &r)) return FALSE;
  return r.intersects(Rc(rc->left, rc->top, rc->right, rc->bottom)) ? TRUE : FALSE;
}

// Right and bottom are built from width and height because QRect's own right() and bottom() name
// the last pixel inside, one short of the exclusive RECT edge.
int GetRgnBox(HRGN rgn, RECT* box) {
  QRegion r;
  if (!box || !det::RegionGet(rgn, &r)) return ERROR;
  QRect b = r.boundingRect();
  *box = r.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return det::RegionType(r);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  QRegion ra, rb;
  if (!det::RegionGet(a, &ra) || !det::RegionGet(b, &rb)) return ERROR;
  return ra == rb ? TRUE : FALSE;
}

// Replaces the contents behind an existing handle, so contexts or callers holding that handle need
// no new one.
BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
  return det::RegionSet(rgn, QRegion(Rc(l, t, r, b))) ? TRUE : FALSE;
}

int SelectClipRgn(HDC dc, HRGN rgn) { return ExtSelectClipRgn(dc, rgn, RGN_COPY); }

// Stores a copy of the region, so the caller may delete its handle afterwards. A null region is
// accepted only with RGN_COPY and removes the clip.
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode) {
  Dc* d = DcOf(dc);
  if (!d) return ERROR;
  QRegion r;
  if (!rgn) {
    if (mode != RGN_COPY) return ERROR;
    d->st.hasClip = false;
    d->st.clip = QRegion();
    return SIMPLEREGION;
  }
  if (!det::RegionGet(rgn, &r)) return ERROR;
  Surface s;
  // With no clip set, combining starts from the whole surface, so excluding a corner leaves
  // everything else; without a surface it starts from nothing.
  QRegion cur = d->st.hasClip ? d->st.clip : (SurfaceOf(d, &s) ? QRegion(0, 0, s.w, s.h) : QRegion());
  switch (mode) {
    case RGN_AND:
      r = cur & r;
      break;
    case RGN_OR:
      r = cur | r;
      break;
    case RGN_XOR:
      r = cur ^ r;
      break;
    case RGN_DIFF:
      r = cur - r;
      break;
    case RGN_COPY:
      break;
    default:
      return ERROR;
  }
  // Set even when the result is empty: an empty clip shuts out all drawing, whereas a cleared flag
  // means no clip at all. Unknown modes have returned by now, leaving the old clip in place.
  d->st.hasClip = true;
  d->st.clip = r;
  return det::RegionType(r);
}

int IntersectClipRect(HDC dc, int l, int t, int r, int b) {
  Dc* d = DcOf(dc);
  if (!d) return ERROR;
  // Moves logical coordinates to device ones: with the origin at (5, 5), the rectangle 0, 0, 10,
  // 10 becomes 5, 5, 15, 15.
  HRGN rg = CreateRectRgn(l + d->st.org.x(), t + d->st.org.y(), r + d->st.org.x(), b + d->st.org.y());
  int res = ExtSelectClipRgn(dc, rg, RGN_AND);
  DeleteObject(rg);
  return res;
}

// Takes the same route as IntersectClipRect but subtracts, so a context without a clip ends up
// with its whole surface minus the rectangle.
int ExcludeClipRect(HDC dc, int l, int t, int r, int b) {
  Dc* d = DcOf(dc);
  if (!d) return ERROR;
  HRGN rg = CreateRectRgn(l + d->st.org.x(), t + d->st.org.y(), r + d->st.org.x(), b + d->st.org.y());
  int res = ExtSelectClipRgn(dc, rg, RGN_DIFF);
  DeleteObject(rg);
  return res;
}

int GetClipBox(HDC dc, RECT* box) {
  Dc* d = DcOf(dc);
  Surface s;
  if (!d || !box || !SurfaceOf(d, &s)) return ERROR;
  QRegion r = EffectiveClip(d, s);
  // Subtracts the origin to return logical coordinates, the reverse of the shift made when clip
  // rectangles are set.
  QRect b = r.boundingRect().translated(-d->st.org);
  *box = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return det::RegionType(r);
}
