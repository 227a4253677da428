// Device contexts, drawing objects, shapes and blits on QPainter and on the
// pixels of the surfaces directly; painting of windows.
#include <QGuiApplication>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/win/GdiInternal.h"
#include "platform/win/WinInternal.h"

namespace qm::win::gdi {

namespace {

// One mutex guards both the object registry and the context table. It is not recursive, so code
// that holds it must not call Register, Lookup, DcOf, Hold or Drop, which take it themselves. Each
// holder keeps it just for one map operation.
std::mutex& RegMu() {
  static std::mutex m;
  return m;
}
// The map is allocated once and not destroyed, so handles can still be looked up while static
// objects are torn down at exit.
std::unordered_map<void*, Object*>& Reg() {
  static auto* r = new std::unordered_map<void*, Object*>;
  return *r;
}
std::unordered_map<void*, Dc*>& Dcs() {
  static auto* r = new std::unordered_map<void*, Dc*>;
  return *r;
}

Object* Stock(int index);

// Brushes named by a system colour index + 1, as window classes give them.
Brush* SysBrushFor(void* h) {
  // A handle of 1 to 32 is not an address but an index plus one: the value 6 gives system colour
  // 5. Zero and anything above 32 give null, so real object addresses fall through.
  auto v = reinterpret_cast<std::uintptr_t>(h);
  if (v == 0 || v > 32) return nullptr;
  return static_cast<Brush*>(GetSysColorBrush(static_cast<int>(v) - 1) ? Lookup(GetSysColorBrush(int(v) - 1))
                                                                       : nullptr);
}

}  // namespace

// The handle is the object's own address; being a key in the map is what makes it valid. The
// registry does not own the object: FreeObject takes it out and deletes it.
void* Register(Object* o) {
  std::lock_guard lock(RegMu());
  Reg()[o] = o;
  return o;
}

// The handle is only compared with the map's keys and not dereferenced, so a stale or made-up
// value gives null. The lock ends with the search, so it does not keep the returned object alive.
Object* Lookup(void* h) {
  if (!h) return nullptr;
  {
    std::lock_guard lock(RegMu());
    auto it = Reg().find(h);
    if (it != Reg().end()) return it->second;
  }
  return nullptr;
}

Dc* DcOf(HDC dc) {
  std::lock_guard lock(RegMu());
  auto it = Dcs().find(dc);
  return it == Dcs().end() ? nullptr : it->second;
}

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The image borrows the surface's memory, so drawing on it changes the pixels directly and the
// surface must outlive it. Rows are taken in memory order, so a bottom-up surface appears upside
// down here; BeginPainter turns it over.
QImage Surface::Wrap() const {
  QImage::Format f = bpp == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32;
  return QImage(bits, w, h, stride, f);
}

// Finds the pixels behind a context: a window's backing image, or else the selected bitmap. The
// surface only borrows the pointer, so it must be fetched anew for each drawing call and not kept
// across a resize or a bitmap change. False means that there is nothing to draw on.
bool SurfaceOf(Dc* d, Surface* s) {
  if (d->window) {
    auto* w = qm::win::detail::Find(d->hwnd);
    if (!w || w->backing.isNull()) return false;
    s->bits = w->backing.bits();
    s->w = w->backing.width();
    s->h = w->backing.height();
    s->stride = static_cast<int>(w->backing.bytesPerLine());
    s->bpp = 32;
    s->bottomUp = false;
    return true;
  }
  Bitmap* b = As<Bitmap>(d->bitmap, OBJ_BITMAP);
  if (!b || b->dib.Empty()) return false;
  s->bits = b->dib.Bits();
  s->w = b->dib.Width();
  s->h = b->dib.Height();
  s->stride = b->dib.Stride();
  s->bpp = b->dib.BitsPerPixel();
  s->bottomUp = b->dib.BottomUp();
  return true;
}

// The clip is in surface pixels, with the viewport origin already counted in. It starts from the
// surface's bounds, so a loop over its rectangles can write pixels without further range checks;
// FillSolid, Blit and PatBlt rely on this.
QRegion EffectiveClip(Dc* d, const Surface& s) {
  QRegion r(0, 0, s.w, s.h);
  if (d->hasPaintClip) r &= d->paintClip;
  if (d->st.hasClip) r &= d->st.clip;
  return r;
}

// The caller supplies the image because the painter draws on it and it must live until the painter
// has ended. On success the painter takes logical coordinates: the origin, the clip and the row
// order are set up.
bool BeginPainter(Dc* d, QImage& img, QPainter& p) {
  Surface s;
  if (!SurfaceOf(d, &s)) return false;
  img = s.Wrap();
  if (!p.begin(&img)) return false;
  // Maps y to h - y. With a height of 10, picture row 0 covers 0 to 1 and lands on 9 to 10, the
  // last row in memory, where a bottom-up bitmap keeps its top row.
  if (s.bottomUp) p.setTransform(QTransform(1, 0, 0, -1, 0, s.h));
  // The clip goes in after the flip, so that it is flipped too, and before the origin is applied,
  // because it is already in surface pixels. Set after the translation, it would be shifted by the
  // origin a second time.
  p.setClipRegion(EffectiveClip(d, s));
  p.translate(d->st.org);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  return true;
}

// Shows what was drawn into a window's backing image. A native window shows
// no backing image, and a Qt update of it would come back as an exposure,
// that is, as the next WM_PAINT: its drawing marks nothing.
void MarkDrawn(Dc* d) {
  if (!d->window) return;
  if (auto* w = qm::win::detail::Find(d->hwnd); w && w->widget && !w->widget->testAttribute(Qt::WA_PaintOnScreen))
    w->widget->update();
}

namespace {

Object* MakeStock(int index) {
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH: {
      static const COLORREF c[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                   RGB(0, 0, 0)};
      auto* b = new Brush;
      b->type = OBJ_BRUSH;
      // The stock index is used directly as the table index, so the five solid brush constants
      // must run from 0 to 4 in the order of the colours.
      b->color = c[index];
      return b;
    }
    case NULL_BRUSH: {
      auto* b = new Brush;
      b->type = OBJ_BRUSH;
      b->kind = Brush::kNull;
      return b;
    }
    case DC_BRUSH: {
      auto* b = new Brush;
      b->type = OBJ_BRUSH;
      b->kind = Brush::kDc;
      return b;
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN: {
      auto* p = new Pen;
      p->type = OBJ_PEN;
      p->color = index == WHITE_PEN ? RGB(255, 255, 255) : 0;
      p->style = index == NULL_PEN ? PS_NULL : PS_SOLID;
      // CreatePen raises negative widths to 0, so a pen made there cannot be mistaken for this
      // one. ToQPen and LineTo test for a width below 0 and then take the colour from the context.
      if (index == DC_PEN) p->width = -1;  // marks the DC pen
      return p;
    }
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT: {
      auto* f = new Font;
      f->type = OBJ_FONT;
      f->lf.lfHeight = -12;
      f->lf.lfWeight = FW_NORMAL;
      std::strcpy(f->lf.lfFaceName, "Microsoft Sans Serif");
      f->qfont = MakeQFont(f->lf);
      return f;
    }
    default:
      return nullptr;
  }
}

// Stock objects are made on first use and shared from then on; an index that MakeStock does not
// know gives null. The table's mutex is held while Register takes the registry mutex, so the two
// must not be taken in the opposite order.
Object* Stock(int index) {
  static std::mutex m;
  static Object* table[32] = {};
  if (index < 0 || index >= 32) return nullptr;
  std::lock_guard lock(m);
  if (!table[index]) {
    table[index] = MakeStock(index);
    if (table[index]) {
      // The flag is set before the object is registered, so that it cannot be found by its handle
      // while DeleteObject would still free it.
      table[index]->stock = true;
      Register(table[index]);
    }
  }
  return table[index];
}

// The handle leaves the registry before the memory is freed, so that a lookup cannot return an
// object that is already gone.
void FreeObject(Object* o) {
  {
    std::lock_guard lock(RegMu());
    Reg().erase(o);
  }
  delete o;
}

// Counts the places that use an object: contexts it is selected into and states kept by SaveDC.
// Each Hold needs one matching Drop; unknown and null handles are ignored by both.
void Hold(void* h) {
  if (Object* o = Lookup(h)) ++o->selected;
}
void Drop(void* h) {
  Object* o = Lookup(h);
  if (!o) return;
  // The last user to let go carries out a deletion that DeleteObject had put off. An object held
  // once and marked for deletion goes from 1 to 0 here and is freed, so the handle must not be
  // used after a Drop without a new lookup.
  if (--o->selected <= 0 && o->deletePending) FreeObject(o);
}

// Every context starts with stock objects that are held like any others, so FreeDc and
// SelectObject can drop them without a special case. No bitmap is set here; CreateCompatibleDC
// adds one.
Dc* NewDc() {
  auto* d = new Dc;
  d->st.pen = static_cast<HPEN>(static_cast<void*>(Stock(BLACK_PEN)));
  d->st.brush = static_cast<HBRUSH>(static_cast<void*>(Stock(WHITE_BRUSH)));
  d->st.font = static_cast<HFONT>(static_cast<void*>(Stock(SYSTEM_FONT)));
  Hold(d->st.pen);
  Hold(d->st.brush);
  Hold(d->st.font);
  // Taken only now, because Stock and Hold above need the same mutex.
  std::lock_guard lock(RegMu());
  Dcs()[d] = d;
  return d;
}

// Gives back every hold of the context: the current objects, the bitmap, and the pen, brush and
// font of each state still saved. Contexts with unmatched SaveDC calls therefore leak no objects.
// The bitmap is not part of the saved state, so it is dropped once.
void FreeDc(Dc* d) {
  {
    std::lock_guard lock(RegMu());
    Dcs().erase(d);
  }
  Drop(d->st.pen);
  Drop(d->st.brush);
  Drop(d->st.font);
  if (d->bitmap) Drop(d->bitmap);
  for (auto& s : d->saved) {
    Drop(s.pen);
    Drop(s.brush);
    Drop(s.font);
  }
  delete d;
}

Brush* BrushOf(HBRUSH h) {
  // Registered brushes are tried first; only a value that is no registered brush is read as a
  // system colour number.
  if (Brush* b = As<Brush>(h, OBJ_BRUSH)) return b;
  return SysBrushFor(h);
}

// Fills a painter path (or rect) with a GDI brush.
QBrush ToQBrush(Dc* d, Brush* b) {
  if (!b || b->kind == Brush::kNull) return Qt::NoBrush;
  switch (b->kind) {
    case Brush::kSolid:
      return QBrush(ToQColor(b->color));
    case Brush::kDc:
      // The colour is read when drawing, so SetDCBrushColor also takes effect on a brush that is
      // already selected. Without a context the brush is white.
      return QBrush(ToQColor(d ? d->st.dcBrush : 0xFFFFFF));
    case Brush::kHatch: {
      static const Qt::BrushStyle st[] = {Qt::HorPattern,   Qt::VerPattern,   Qt::FDiagPattern,
                                          Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      // The hatch style is the index, so the table must keep the order of the HS_ constants, from
      // HS_HORIZONTAL to HS_DIAGCROSS.
      return QBrush(ToQColor(b->color), st[std::clamp(b->hatch, 0, 5)]);
    }
    case Brush::kPattern:
      return QBrush(b->pattern);
    default:
      return Qt::NoBrush;
  }
}

QPen ToQPen(Dc* d) {
  Pen* p = As<Pen>(d->st.pen, OBJ_PEN);
  if (!p || p->style == PS_NULL) return Qt::NoPen;
  QColor c = ToQColor(p->width < 0 ? d->st.dcPen : p->color);
  // In Qt a width of 0 is a cosmetic pen, one pixel wide under any transform. Widths 0 and 1
  // become that, and so does the -1 of the DC pen.
  QPen pen(c, p->width <= 1 ? 0 : p->width);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (p->style == PS_DASH) pen.setStyle(Qt::DashLine);
  if (p->style == PS_DOT) pen.setStyle(Qt::DotLine);
  return pen;
}

void FillWithBrush(Dc* d, QPainter& p, const QPainterPath& path, Brush* b) {
  if (!b || b->kind == Brush::kNull) return;
  // Qt's hatch patterns paint only the lines. In OPAQUE mode the gaps must show the background
  // colour, so it is laid down first; in TRANSPARENT mode the old pixels stay visible between the
  // lines.
  if (b->kind == Brush::kHatch && d->st.bkMode == OPAQUE) p.fillPath(path, ToQColor(d->st.bk));
  p.fillPath(path, ToQBrush(d, b));
}

// Applies the binary raster mode of the context for pens.
void ApplyRop2(Dc* d, QPainter& p) {
  // Modes other than these two leave the painter's normal drawing in force. R2_NOT inverts what is
  // there and ignores the pen's colour.
  if (d->st.rop2 == R2_XORPEN) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  if (d->st.rop2 == R2_NOT) p.setCompositionMode(QPainter::RasterOp_NotDestination);
}

// Pixel access on surfaces (picture coordinates).
inline void GetPx(const Surface& s, int x, int y, std::uint8_t out[4]) {
  // The bytes come out as blue, green, red, alpha. A 24-bit surface has no fourth byte, so its
  // pixels are reported as opaque.
  const std::uint8_t* p = s.Row(y) + x * (s.bpp / 8);
  out[0] = p[0];
  out[1] = p[1];
  out[2] = p[2];
  out[3] = s.bpp == 32 ? p[3] : 255;
}
// There is no range check: callers must pass a pixel inside the surface, normally one taken from
// EffectiveClip. The row is counted from the top of the picture; Row finds where it lies in
// memory.
inline std::uint8_t* PxPtr(const Surface& s, int x, int y) { return s.Row(y) + x * (s.bpp / 8); }

enum class Op { kCopy, kPaint, kAnd, kInvert, kAlpha, kKey };

// One destination row of a blit: `cols` holds the source byte offset of
// each destination pixel (-1 where the source has none).
struct RowBlit {
  Op op;
  // Only 3 and 4 occur. The first three bytes are blue, green and red in both, so formats can be
  // mixed and just the fourth byte needs care.
  int sb, db;  // bytes per pixel of source and destination
  int ca;      // constant alpha
  bool srcAlpha;
  COLORREF key;
  bool contiguous;  // the source pixels of a row follow each other, all inside the source

  template <class F>
  void Each(const std::uint8_t* srow, std::uint8_t* d, const int* cols, int n, F f) const {
    // The destination pointer moves on for skipped pixels too, otherwise everything after a column
    // without a source would shift to the left.
    for (int i = 0; i < n; ++i, d += db)
      if (cols[i] >= 0) f(srow + cols[i], d);
  }

  void Run(const std::uint8_t* srow, std::uint8_t* d, const int* cols, int n) const {
    // The operation is chosen once for a row, not for each pixel; every case hands Each its own
    // small function to inline. The or, and and xor cases leave the destination's fourth byte
    // alone.
    switch (op) {
      case Op::kCopy:
        Each(srow, d, cols, n, [this](const std::uint8_t* s, std::uint8_t* p) {
          p[0] = s[0], p[1] = s[1], p[2] = s[2];
          // Alpha is carried over between two 32-bit surfaces; a 24-bit source has none, so its
          // pixels arrive opaque.
          if (db == 4) p[3] = sb == 4 ? s[3] : 255;
        });
        break;
      case Op::kPaint:
        Each(srow, d, cols, n,
             [](const std::uint8_t* s, std::uint8_t* p) { p[0] |= s[0], p[1] |= s[1], p[2] |= s[2]; });
        break;
      case Op::kAnd:
        Each(srow, d, cols, n,
             [](const std::uint8_t* s, std::uint8_t* p) { p[0] &= s[0], p[1] &= s[1], p[2] &= s[2]; });
        break;
      case Op::kInvert:
        Each(srow, d, cols, n,
             [](const std::uint8_t* s, std::uint8_t* p) { p[0] ^= s[0], p[1] ^= s[1], p[2] ^= s[2]; });
        break;
      case Op::kKey:
        Each(srow, d, cols, n, [this](const std::uint8_t* s, std::uint8_t* p) {
          // Builds a COLORREF, which has red in the low byte, from the blue, green, red order in
          // memory. The bytes 255, 0, 128 give 0xFF0080, and a pixel equal to the key is left out.
          // The high byte is zero here, so the key must have it cleared too.
          if (static_cast<COLORREF>(s[2] | (s[1] << 8) | (s[0] << 16)) == key) return;
          p[0] = s[0], p[1] = s[1], p[2] = s[2];
          if (db == 4) p[3] = 255;
        });
        break;
      case Op::kAlpha:
        // With per-pixel alpha the source colours count as premultiplied and take their own path.
        // Without it the constant alone decides, and a constant of 0 would change nothing, so the
        // row is skipped.
        if (srcAlpha)
          Premultiplied(srow, d, cols, n);
        else if (ca > 0)
          Each(srow, d, cols, n, [this](const std::uint8_t* s, std::uint8_t* p) {
            for (int c = 0; c < 3; ++c) p[c] = BlendConstant(s[c], p[c], ca);
          });
        break;
    }
  }

  // dst = src * ca + dst * (1 - srcA * ca) for a premultiplied 32-bit
  // source. A source pixel of all zeros leaves the destination as it is;
  // at full constant alpha an opaque span is copied as it stands (the
  // blend gives the source bytes there). Rows whose source pixels follow
  // each other are walked without the column table.
  void Premultiplied(const std::uint8_t* srow, std::uint8_t* d, const int* cols, int n) const {
    // A contiguous row has a valid first column, so the offset cannot be -1. From here on pixel i
    // lies at i * 4 and the table is no longer needed.
    if (contiguous) srow += cols[0];
    const bool full = ca == 255;
    if (db == 4 && contiguous)
      full ? PremultipliedRow<4, true, true>(srow, d, cols, n) : PremultipliedRow<4, true, false>(srow, d, cols, n);
    else if (db == 4)
      full ? PremultipliedRow<4, false, true>(srow, d, cols, n) : PremultipliedRow<4, false, false>(srow, d, cols, n);
    else if (contiguous)
      full ? PremultipliedRow<3, true, true>(srow, d, cols, n) : PremultipliedRow<3, true, false>(srow, d, cols, n);
    else
      full ? PremultipliedRow<3, false, true>(srow, d, cols, n) : PremultipliedRow<3, false, false>(srow, d, cols, n);
  }

  // One row at a destination of DB bytes a pixel; Full: constant alpha 255.
  template <int DB, bool Contiguous, bool Full>
  void PremultipliedRow(const std::uint8_t* srow, std::uint8_t* d, const int* cols, int n) const {
    const int ca = Full ? 255 : this->ca;  // a local: the byte stores below may alias any member
    // Works out the address only. In the table variant the column must be known to be 0 or more
    // before this is called for reading.
    auto source = [&](int i) -> const std::uint8_t* { return Contiguous ? srow + std::size_t(i) * 4 : srow + cols[i]; };
    for (int i = 0; i < n;) {
      if (!Contiguous && cols[i] < 0) {
        ++i;
        continue;
      }
      const std::uint8_t* s = source(i);
      std::uint8_t* p = d + std::size_t(i) * DB;
      if (Full && s[3] == 255) {
        // Extends the span while the next source pixel is adjacent and opaque. With alphas 255,
        // 255, 255, 0 it ends at k = 3 and 12 bytes are copied at once. A column of -1 can't equal
        // its valid neighbour plus 4, so the test stops before such a pixel is read.
        int k = i + 1;
        while (k < n && (Contiguous || cols[k] == cols[k - 1] + 4) && source(k)[3] == 255) ++k;
        if (DB == 4) {
          std::memcpy(p, s, std::size_t(k - i) * 4);
        } else {
          for (int j = i; j < k; ++j, s += 4, p += 3) p[0] = s[0], p[1] = s[1], p[2] = s[2];
        }
        i = k;
        continue;
      }
      ++i;
      // All four bytes are tested, not just alpha: a premultiplied pixel with alpha 0 but some
      // colour still adds that colour to the destination.
      if ((s[0] | s[1] | s[2] | s[3]) == 0) continue;
      const int f = Full ? s[3] : SourceCover(s[3], ca);  // the cover at 255 is the pixel alpha
      // At full constant alpha, a source value of 100 with pixel alpha 128 over a destination of
      // 200 gives about 100 + 200 * 127 / 255, or 200.
      for (int c = 0; c < 3; ++c) p[c] = BlendPremultiplied(s[c], p[c], ca, f);
      if (DB == 4) p[3] = BlendCoverage(p[3], f);
    }
  }
};

bool Blit(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, Op op, BLENDFUNCTION bf = {},
          COLORREF key = 0) {
  // Both contexts are resolved to surfaces, negative sizes are turned into mirror flags, and the
  // target is cut to the clip. An unscaled plain copy then goes row by row; everything else runs
  // through RowBlit with a column table. Target pixels whose source lies outside the source
  // surface stay as they are.
  Dc* d = DcOf(dst);
  Dc* sd = DcOf(src);
  if (!d || !sd || w == 0 || h == 0 || sw == 0 || sh == 0) return FALSE;
  Surface ds, ss;
  // Declared out here because the source surface points into its pixels until the function ends.
  QImage screenShot;
  if (!SurfaceOf(d, &ds)) return FALSE;
  if (sd->screen) {
    // Reading the screen context copies from the screen itself.
    QScreen* sc = QGuiApplication::primaryScreen();
    if (!sc || sw <= 0 || sh <= 0) return FALSE;
    screenShot = sc->grabWindow(0, sx + sd->st.org.x(), sy + sd->st.org.y(), sw, sh)
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
    if (screenShot.isNull()) return FALSE;
    ss.bits = screenShot.bits();
    ss.w = screenShot.width();
    ss.h = screenShot.height();
    ss.stride = static_cast<int>(screenShot.bytesPerLine());
    ss.bpp = 32;
    ss.bottomUp = false;
    // The grab already began at the source point, so that point must become column 0 of the
    // picture. The origin is added again below: with an origin of 5, sx is set to -5 and sx0 comes
    // out as 0.
    sx = -sd->st.org.x();  // the picture starts at the source point
    sy = -sd->st.org.y();
  } else if (!SurfaceOf(sd, &ss)) {
    return FALSE;
  }
  // Negative sizes mirror, as in StretchBlt.
  const bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
  // The signs have been compared by now, so the rectangle can be made positive: x = 30 with w =
  // -10 becomes x = 20 with w = 10. When both the source and the target width are negative, the
  // two mirrorings cancel out.
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  if (sw < 0) {
    sx += sw;
    sw = -sw;
  }
  if (sh < 0) {
    sy += sh;
    sh = -sh;
  }
  const int dx0 = x + d->st.org.x(), dy0 = y + d->st.org.y();
  const int sx0 = sx + sd->st.org.x(), sy0 = sy + sd->st.org.y();
  // The region lies inside both the surface and the target rectangle, so the writes below stay in
  // memory and column offsets counted from dx0 stay inside the table.
  QRegion clip = EffectiveClip(d, ds) & QRect(dx0, dy0, w, h);
  // A copy inside one surface must not read what it has just written.
  std::vector<std::uint8_t> copy;
  Surface readS = ss;
  // Equal base pointers mean one shared surface. The whole of its memory is copied, so the stride
  // and row order still apply and only the base pointer for reading is replaced.
  if (ss.bits == ds.bits) {
    copy.assign(ss.bits, ss.bits + std::size_t(ss.stride) * ss.h);
    readS.bits = copy.data();
  }
  const int ca = bf.SourceConstantAlpha;
  // Per-pixel alpha needs a fourth byte. With a 24-bit source the flag is ignored and the constant
  // alpha alone is used.
  const bool srcAlpha = (bf.AlphaFormat & AC_SRC_ALPHA) && ss.bpp == 32;
  const COLORREF kr = key;
  if (op == Op::kCopy && w == sw && h == sh && !flipX && !flipY) {
    // The common case (a paint buffer to its window): row by row.
    const int sb = ss.bpp / 8, db = ds.bpp / 8;
    for (const QRect& r : clip) {
      for (int py = r.top(); py <= r.bottom(); ++py) {
        const int syy = sy0 + (py - dy0);
        if (syy < 0 || syy >= ss.h) continue;
        int x0 = r.left(), x1 = r.right();
        const int sxOff = sx0 - dx0;
        // A source column is the target column plus sxOff. With sx0 = 0, dx0 = 10 and a source 50
        // wide, sxOff is -10 and the span is cut to target columns 10 to 59, the ones that have a
        // source pixel.
        x0 = std::max(x0, -sxOff);
        x1 = std::min(x1, ss.w - 1 - sxOff);
        if (x0 > x1) continue;
        const std::uint8_t* sp = readS.Row(syy) + (x0 + sxOff) * sb;
        std::uint8_t* dp = PxPtr(ds, x0, py);
        const int n = x1 - x0 + 1;
        if (sb == db) {
          std::memmove(dp, sp, std::size_t(n) * sb);
        } else {
          for (int i = 0; i < n; ++i, sp += sb, dp += db) {
            dp[0] = sp[0], dp[1] = sp[1], dp[2] = sp[2];
            if (db == 4) dp[3] = 255;
          }
        }
      }
    }
    MarkDrawn(d);
    return TRUE;
  }
  // Source byte offsets of the destination columns from the blit's left
  // edge (-1: outside the source), worked out once for all rows.
  std::vector<int> cols(static_cast<std::size_t>(w));
  for (int rx = 0; rx < w; ++rx) {
    const int fx = flipX ? w - 1 - rx : rx;
    // Takes the nearest source column by rounding down, with a 64-bit product so that large sizes
    // don't overflow. Stretching 2 columns to 4 reads 0, 0, 1, 1; mirrored, it reads 1, 1, 0, 0.
    const int sxx = sx0 + static_cast<int>((static_cast<long long>(fx) * sw) / w);
    cols[std::size_t(rx)] = (sxx < 0 || sxx >= ss.w) ? -1 : sxx * (ss.bpp / 8);
  }
  // True only if each column follows the one before by exactly one pixel and the first is inside
  // the source. That rules out scaling, mirroring and columns cut off at an edge; a single valid
  // column counts as contiguous.
  bool contiguous = w > 0 && cols[0] >= 0;
  for (int rx = 1; rx < w && contiguous; ++rx)
    contiguous = cols[std::size_t(rx)] == cols[std::size_t(rx) - 1] + ss.bpp / 8;
  const RowBlit row{op, ss.bpp / 8, ds.bpp / 8, ca, srcAlpha, kr, contiguous};
  for (const QRect& r : clip) {
    for (int py = r.top(); py <= r.bottom(); ++py) {
      int ry = py - dy0;
      // Rows are scaled like the columns but worked out one at a time: mirror first, then scale,
      // then skip if the source has no such row.
      if (flipY) ry = h - 1 - ry;
      const int syy = sy0 + static_cast<int>((static_cast<long long>(ry) * sh) / h);
      if (syy < 0 || syy >= ss.h) continue;
      // The table begins at the blit's left edge, so a clip rectangle that starts further right
      // enters it at the matching column.
      row.Run(readS.Row(syy), PxPtr(ds, r.left(), py), cols.data() + (r.left() - dx0), r.width());
    }
  }
  MarkDrawn(d);
  return TRUE;
}

}  // namespace

}  // namespace qm::win::gdi

using namespace qm::win::gdi;
namespace det = qm::win::detail;

// ---------------------------------------------------------------------------
// Contexts

HDC GetDC(HWND hwnd) {
  Dc* d = nullptr;
  // A null or desktop handle gives a context for the screen. It has neither window nor bitmap, so
  // SurfaceOf finds no pixels; as a blit source it is handled by grabbing the screen.
  if (!hwnd || hwnd == GetDesktopWindow()) {
    d = NewDc();
    d->screen = true;
    return reinterpret_cast<HDC>(d);
  }
  if (!det::Find(hwnd) || !det::OnMainThread()) return nullptr;
  d = NewDc();
  d->window = true;
  d->hwnd = hwnd;
  // Goes through SelectObject so that the window's font is held and the default font dropped, as
  // in any other selection.
  if (auto* w = det::Find(hwnd); w && w->font) SelectObject(reinterpret_cast<HDC>(d), w->font);
  return reinterpret_cast<HDC>(d);
}

HDC GetWindowDC(HWND hwnd) { return GetDC(hwnd); }

int ReleaseDC(HWND, HDC dc) {
  Dc* d = DcOf(dc);
  // Memory contexts are refused here and must be ended with DeleteDC.
  if (!d || (!d->window && !d->screen)) return 0;
  MarkDrawn(d);
  FreeDc(d);
  return 1;
}

// Takes over the window's invalid region as the clip of a new context and asks the window to erase
// its background if that is due. Each successful call needs an EndPaint, which releases the
// context.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  auto* w = det::Find(hwnd);
  if (!w || !ps) return nullptr;
  QRegion inv;
  bool erase;
  {
    std::lock_guard lock(det::S().mu);
    // The region is read and cleared in one step under the lock, before any painting. Whatever is
    // invalidated while the handler paints is therefore kept for the next round. The cut to the
    // backing image matters when the window has shrunk since.
    inv = w->invalid & QRect(0, 0, w->backing.width(), w->backing.height());
    erase = w->eraseNeeded;
    w->invalid = QRegion();
    w->eraseNeeded = false;
    ++w->validations;
  }
  HDC dc = GetDC(hwnd);
  Dc* d = DcOf(dc);
  if (!d) return nullptr;
  // Set before the erase message goes out, so that erasing is confined to the invalid area as
  // well.
  d->paintClip = inv;
  d->hasPaintClip = true;
  QRect b = inv.boundingRect();
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  // A RECT excludes its right and bottom edges, whereas QRect::right() is the last column inside.
  // For left 10 and width 5, right() is 14 but the RECT needs 15.
  ps->rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  ps->fErase = FALSE;
  // The lock has been released by now, because the handler may call functions such as
  // InvalidateRect that take it. A zero answer means that the background was not erased, and
  // fErase passes that duty on to the painter.
  if (erase && !inv.isEmpty())
    ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

HDC CreateCompatibleDC(HDC) {
  Dc* d = NewDc();
  // A new memory context gets a bitmap of one pixel until a real one is selected. The hold must
  // come before DeleteObject: without it the bitmap would be freed at once instead of being marked
  // for later.
  HBITMAP one = CreateCompatibleBitmap(nullptr, 1, 1);
  d->bitmap = one;
  Hold(one);
  DeleteObject(one);  // freed with the context (or when another bitmap is selected)
  return reinterpret_cast<HDC>(d);
}

BOOL DeleteDC(HDC dc) {
  Dc* d = DcOf(dc);
  if (!d) return FALSE;
  if (d->window) {
    MarkDrawn(d);
  }
  FreeDc(d);
  return TRUE;
}

HWND WindowFromDC(HDC dc) {
  Dc* d = DcOf(dc);
  return (d && d->window) ? d->hwnd : nullptr;
}

BOOL GdiFlush() { return TRUE; }

int SaveDC(HDC dc) {
  Dc* d = DcOf(dc);
  if (!d) return 0;
  // The copy refers to the same pen, brush and font, so they are held a second time; deleting one
  // of them while it is saved only marks it. The selected bitmap and the paint clip are not part
  // of the saved state.
  d->saved.push_back(d->st);
  Hold(d->st.pen);
  Hold(d->st.brush);
  Hold(d->st.font);
  return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
  Dc* d = DcOf(dc);
  if (!d || d->saved.empty()) return FALSE;
  int n = static_cast<int>(d->saved.size());
  // Positive numbers are the levels SaveDC returned, counted from 1; negative ones count back from
  // the newest. With three states saved, -1 gives index 2 and 1 gives index 0. A zero gives -1 and
  // is refused.
  int idx = saved < 0 ? n + saved : saved - 1;
  if (idx < 0 || idx >= n) return FALSE;
  Drop(d->st.pen);
  Drop(d->st.brush);
  Drop(d->st.font);
  d->st = d->saved[idx];
  // States saved after the restored one are discarded, so their holds are given back here.
  for (int i = idx + 1; i < n; ++i) {
    Drop(d->saved[i].pen);
    Drop(d->saved[i].brush);
    Drop(d->saved[i].font);
  }
  d->saved.resize(idx);  // the restored state's holds move to the context
  return TRUE;
}

// ---------------------------------------------------------------------------
// Objects

HGDIOBJ GetStockObject(int index) { return Stock(index); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  Dc* d = DcOf(dc);
  if (!d) return nullptr;
  Object* o = Lookup(obj);
  if (!o) {
    // Brush handles may also be small system colour numbers. The number is replaced by the real
    // brush, so that the context stores a handle that can be held and dropped.
    if (Brush* b = SysBrushFor(obj)) o = b;
    if (!o) return nullptr;
    obj = o;
  }
  void* old = nullptr;
  switch (o->type) {
    case OBJ_PEN:
      old = d->st.pen;
      d->st.pen = static_cast<HPEN>(obj);
      break;
    case OBJ_BRUSH:
      old = d->st.brush;
      d->st.brush = static_cast<HBRUSH>(obj);
      break;
    case OBJ_FONT:
      old = d->st.font;
      d->st.font = static_cast<HFONT>(obj);
      break;
    case OBJ_BITMAP:
      // The pixels of a window or screen context are fixed, so a bitmap can be selected into
      // memory contexts only.
      if (d->window || d->screen) return nullptr;
      old = d->bitmap;
      d->bitmap = static_cast<HBITMAP>(obj);
      break;
    case OBJ_REGION: {
      // A region becomes the clip instead of a selected object: it is not held here, and the
      // result is a region type, not a previous handle.
      SelectClipRgn(dc, static_cast<HRGN>(obj));
      return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(SIMPLEREGION));
    }
    default:
      return nullptr;
  }
  // Hold comes before Drop in case the same object is selected again. If its deletion was pending
  // and this was its only hold, dropping first would free it while the context still refers to it.
  Hold(obj);
  Drop(old);
  // The drop may have freed the old object, so its handle is returned only if it is still
  // registered. The first bitmap selected into a context from CreateCompatibleDC, for example,
  // frees the one-pixel bitmap and returns null.
  return Lookup(old) ? old : nullptr;
}

BOOL DeleteObject(HGDIOBJ obj) {
  Object* o = Lookup(obj);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  // A selected object stays usable and keeps its handle until the last context or saved state lets
  // go of it. The call still reports success, as it does for stock objects, which are left alone.
  if (o->selected > 0) {
    o->deletePending = true;
    return TRUE;
  }
  FreeObject(o);
  return TRUE;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  Dc* d = DcOf(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return d->st.pen;
    case OBJ_BRUSH:
      return d->st.brush;
    case OBJ_FONT:
      return d->st.font;
    case OBJ_BITMAP:
      return d->bitmap;
    default:
      return nullptr;
  }
}

DWORD GetObjectType(HGDIOBJ obj) {
  Object* o = Lookup(obj);
  return o ? o->type : 0;
}

int GetObject(HGDIOBJ obj, int size, void* out) {
  Object* o = Lookup(obj);
  if (!o) return 0;
  if (o->type == OBJ_BITMAP) {
    // Without a buffer the call returns the size needed; with one that is too small it writes
    // nothing and returns 0. Only bitmaps and fonts are described.
    if (!out) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    auto* b = static_cast<Bitmap*>(o);
    BITMAP bm;
    bm.bmWidth = b->dib.Width();
    bm.bmHeight = b->dib.Height();
    bm.bmWidthBytes = b->dib.Stride();
    bm.bmBitsPixel = static_cast<WORD>(b->dib.BitsPerPixel());
    // This points at the live pixels, not at a copy, so it is good only as long as the bitmap
    // exists.
    bm.bmBits = b->dib.Bits();
    std::memcpy(out, &bm, sizeof bm);
    return sizeof(BITMAP);
  }
  if (o->type == OBJ_FONT) {
    if (!out) return sizeof(LOGFONT);
    if (size < static_cast<int>(sizeof(LOGFONT))) return 0;
    std::memcpy(out, &static_cast<Font*>(o)->lf, sizeof(LOGFONT));
    return sizeof(LOGFONT);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Bitmaps

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD) {
  // Cleared before any check, so the caller finds null after each kind of failure.
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const auto& h = info->bmiHeader;
  if (h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32)) return nullptr;
  // Negated in 64 bits, because the smallest 32-bit height has no positive counterpart. A negative
  // height means that the rows run from the top down.
  const long long w = h.biWidth, ht = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
  // Besides the limit for each side there is one for the area: 16384 by 16384 is exactly 268435456
  // pixels and passes, while 32768 by 32768 is refused.
  if (w <= 0 || ht <= 0 || w > 32768 || ht > 32768 || w * ht > 256LL * 1024 * 1024) return nullptr;
  auto* b = new Bitmap;
  b->type = OBJ_BITMAP;
  b->dib = qm::DibBuffer(static_cast<int>(w), static_cast<int>(ht), h.biBitCount, h.biHeight > 0);
  Register(b);
  if (bits) *bits = b->dib.Bits();
  return static_cast<HBITMAP>(static_cast<void*>(b));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768) return nullptr;
  auto* b = new Bitmap;
  b->type = OBJ_BITMAP;
  // The bitmap is 24-bit and bottom-up whatever context is given. Blits between it and a 32-bit
  // window surface therefore convert pixel by pixel.
  b->dib = qm::DibBuffer(width, height, 24, true);
  Register(b);
  return static_cast<HBITMAP>(static_cast<void*>(b));
}

namespace qm {

// The pointer is borrowed from the bitmap and ends with it; a handle that is not a bitmap gives
// null.
DibBuffer* DibOf(HBITMAP bitmap) {
  auto* b = As<Bitmap>(bitmap, OBJ_BITMAP);
  return b ? &b->dib : nullptr;
}

HBITMAP CreateBitmapFromDib(const DibBuffer& dib) {
  if (dib.Empty()) return nullptr;
  auto* b = new Bitmap;
  b->type = OBJ_BITMAP;
  b->dib = dib;
  Register(b);
  return static_cast<HBITMAP>(static_cast<void*>(b));
}

}  // namespace qm

// ---------------------------------------------------------------------------
// Modes

COLORREF SetTextColor(HDC dc, COLORREF c) {
  Dc* d = DcOf(dc);
  if (!d) return CLR_INVALID;
  // The swap stores the new value and leaves the previous one in the parameter, which is then
  // returned. The setters below work the same way.
  std::swap(d->st.text, c);
  return c;
}
COLORREF GetTextColor(HDC dc) {
  Dc* d = DcOf(dc);
  return d ? d->st.text : CLR_INVALID;
}
COLORREF SetBkColor(HDC dc, COLORREF c) {
  Dc* d = DcOf(dc);
  if (!d) return CLR_INVALID;
  std::swap(d->st.bk, c);
  return c;
}
COLORREF GetBkColor(HDC dc) {
  Dc* d = DcOf(dc);
  return d ? d->st.bk : CLR_INVALID;
}
int SetBkMode(HDC dc, int mode) {
  Dc* d = DcOf(dc);
  // Any other mode is refused and the old one kept; 0 cannot be confused with a previous mode.
  if (!d || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  std::swap(d->st.bkMode, mode);
  return mode;
}
int GetBkMode(HDC dc) {
  Dc* d = DcOf(dc);
  return d ? d->st.bkMode : 0;
}
COLORREF SetDCBrushColor(HDC dc, COLORREF c) {
  Dc* d = DcOf(dc);
  if (!d) return CLR_INVALID;
  std::swap(d->st.dcBrush, c);
  return c;
}
COLORREF SetDCPenColor(HDC dc, COLORREF c) {
  Dc* d = DcOf(dc);
  if (!d) return CLR_INVALID;
  std::swap(d->st.dcPen, c);
  return c;
}
int SetROP2(HDC dc, int mode) {
  Dc* d = DcOf(dc);
  if (!d) return 0;
  // Any mode is stored, but the pen drawing in LineTo and ApplyRop2 treats only R2_XORPEN and
  // R2_NOT specially; the rest draw the plain colour.
  std::swap(d->st.rop2, mode);
  return mode;
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  Dc* d = DcOf(dc);
  if (!d) return FALSE;
  if (old) *old = POINT{d->st.org.x(), d->st.org.y()};
  // The origin is stored and added when something is drawn. The current position stays in logical
  // units, so it moves along with the origin.
  d->st.org = QPoint(x, y);
  return TRUE;
}
BOOL GetViewportOrgEx(HDC dc, POINT* out) {
  Dc* d = DcOf(dc);
  if (!d || !out) return FALSE;
  *out = POINT{d->st.org.x(), d->st.org.y()};
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  Dc* d = DcOf(dc);
  if (!d) return FALSE;
  if (old) *old = POINT{d->st.org.x(), d->st.org.y()};
  d->st.org += QPoint(dx, dy);
  return TRUE;
}
int SetStretchBltMode(HDC dc, int mode) {
  Dc* d = DcOf(dc);
  if (!d) return 0;
  std::swap(d->st.stretch, mode);
  return mode;
}

// ---------------------------------------------------------------------------
// Brushes and pens

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new Brush;
  b->type = OBJ_BRUSH;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreateHatchBrush(int style, COLORREF color) {
  if (style < HS_HORIZONTAL || style > HS_DIAGCROSS) return nullptr;
  auto* b = new Brush;
  b->type = OBJ_BRUSH;
  b->kind = Brush::kHatch;
  b->hatch = style;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(Register(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  auto* bm = As<Bitmap>(bitmap, OBJ_BITMAP);
  if (!bm || bm->dib.Empty()) return nullptr;
  auto* b = new Brush;
  b->type = OBJ_BRUSH;
  b->kind = Brush::kPattern;
  // The pixels are copied into an image of the brush's own, so the bitmap may be changed or
  // deleted afterwards.
  QImage img(bm->dib.Width(), bm->dib.Height(), QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      COLORREF c = bm->dib.GetPixel(x, y);
      img.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  b->pattern = img;
  return static_cast<HBRUSH>(Register(b));
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex m;
  static Brush* table[32] = {};
  if (index < 0 || index >= 32) return nullptr;
  std::lock_guard lock(m);
  if (!table[index]) {
    auto* b = new Brush;
    b->type = OBJ_BRUSH;
    // The colour is read when the brush is first asked for and kept from then on. The stock flag,
    // set before registration, makes DeleteObject leave the shared brush alone.
    b->color = GetSysColor(index);
    b->stock = true;
    Register(b);
    table[index] = b;
  }
  return static_cast<HBRUSH>(static_cast<void*>(table[index]));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* p = new Pen;
  p->type = OBJ_PEN;
  p->style = style;
  // Negative widths are reserved for the stock DC pen, so they are raised to 0, which draws one
  // pixel wide.
  p->width = std::max(0, width);
  p->color = color & 0xFFFFFF;
  return static_cast<HPEN>(Register(p));
}

// ---------------------------------------------------------------------------
// Shapes

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  Dc* d = DcOf(dc);
  if (!d) return FALSE;
  if (old) *old = POINT{d->st.cur.x(), d->st.cur.y()};
  d->st.cur = QPoint(x, y);
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  Dc* d = DcOf(dc);
  if (!d) return FALSE;
  QPoint a = d->st.cur, b(x, y);
  // The position moves before any test, so the next line starts in the right place even if this
  // one draws nothing because of a null pen, zero length or a context without pixels.
  d->st.cur = b;
  if (a == b) return TRUE;
  Pen* pen = As<Pen>(d->st.pen, OBJ_PEN);
  if (!pen || pen->style == PS_NULL) return TRUE;
  Surface s;
  // Thin solid lines are written straight to the pixels; wide, dashed and dotted ones go through
  // the painter below.
  if (pen->width <= 1 && pen->style == PS_SOLID && SurfaceOf(d, &s)) {
    // One-pixel lines by Bresenham, the end point left out, as GDI does.
    const COLORREF c = pen->width < 0 ? d->st.dcPen : pen->color;
    const QRegion clip = EffectiveClip(d, s);
    const QPoint o = d->st.org;
    int x0 = a.x(), y0 = a.y();
    const int dx = std::abs(b.x() - x0), dy = -std::abs(b.y() - y0);
    const int sx = x0 < b.x() ? 1 : -1, sy = y0 < b.y() ? 1 : -1;
    // From (0,0) to (3,1), dx is 3, dy is -1 and err starts at 2. The loop draws (0,0), (1,0) and
    // (2,1), then reaches (3,1) and stops without drawing it.
    int err = dx + dy;
    while (x0 != b.x() || y0 != b.y()) {
      const int px = x0 + o.x(), py = y0 + o.y();
      // The clip already lies inside the surface; the plain comparisons merely spare the region
      // search for points that are off it.
      if (px >= 0 && py >= 0 && px < s.w && py < s.h && clip.contains(QPoint(px, py))) {
        std::uint8_t* q = PxPtr(s, px, py);
        if (d->st.rop2 == R2_XORPEN) {
          // Drawing the same line a second time restores the colours, which suits rubber bands.
          // The fourth byte is left out of it, so alpha doesn't change.
          q[0] ^= GetBValue(c), q[1] ^= GetGValue(c), q[2] ^= GetRValue(c);
        } else if (d->st.rop2 == R2_NOT) {
          q[0] = ~q[0], q[1] = ~q[1], q[2] = ~q[2];
        } else {
          q[0] = GetBValue(c), q[1] = GetGValue(c), q[2] = GetRValue(c);
          if (s.bpp == 32) q[3] = 255;
        }
      }
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x0 += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y0 += sy;
      }
    }
    MarkDrawn(d);
    return TRUE;
  }
  QImage img;
  QPainter p;
  if (!BeginPainter(d, img, p)) return TRUE;
  ApplyRop2(d, p);
  p.setPen(ToQPen(d));
  p.translate(0.5, 0.5);  // pens run through pixel centres (so the flip of a DIB keeps them on their rows)
  p.drawLine(QLineF(a, b));
  p.end();
  MarkDrawn(d);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  // The polyline must not change the current position, but LineTo works from it, so it is saved
  // here and put back at the end. As a thin line leaves out its end point, a shared corner is
  // drawn once, by the next segment, which matters in XOR mode.
  POINT old;
  if (!MoveToEx(dc, pts[0].x, pts[0].y, &old)) return FALSE;
  for (int i = 1; i < count; ++i) LineTo(dc, pts[i].x, pts[i].y);
  MoveToEx(dc, old.x, old.y, nullptr);
  return TRUE;
}

// The fill and the outline are separate paths because a rectangle's border runs through the middle
// of its edge pixels, while its fill covers whole pixels.
static BOOL DrawPath(HDC dc, const QPainterPath& fill, const QPainterPath& outline) {
  Dc* d = DcOf(dc);
  if (!d) return FALSE;
  QImage img;
  QPainter p;
  if (!BeginPainter(d, img, p)) return FALSE;
  FillWithBrush(d, p, fill, BrushOf(d->st.brush));
  QPen pen = ToQPen(d);
  if (pen.style() != Qt::NoPen) {
    // The raster mode and the half-pixel shift are set only after the fill, so they affect the
    // outline alone.
    ApplyRop2(d, p);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.translate(0.5, 0.5);  // through pixel centres
    p.drawPath(outline);
  }
  p.end();
  MarkDrawn(d);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* pts, int count) {
  if (!pts || count < 2) return FALSE;
  QPolygon poly;
  for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
  QPainterPath path;
  // A painter path fills by the odd-even rule unless told otherwise, so areas that overlap twice
  // stay empty.
  path.addPolygon(poly);
  path.closeSubpath();
  return DrawPath(dc, path, path);
}

BOOL Rectangle(HDC dc, int l, int t, int r, int b) {
  if (r < l) std::swap(l, r);
  if (b < t) std::swap(t, b);
  QPainterPath fill, outline;
  fill.addRect(QRectF(l, t, r - l, b - t));
  // The right and bottom edges are excluded. For l = 0 and r = 10 the outline runs from 0 to 9
  // and, after the half-pixel shift in DrawPath, through the centres of columns 0 and 9.
  outline.addRect(QRectF(l, t, r - l - 1, b - t - 1));
  Dc* d = DcOf(dc);
  if (d && As<Pen>(d->st.pen, OBJ_PEN) && As<Pen>(d->st.pen, OBJ_PEN)->style == PS_NULL) {
    // Without a pen GDI leaves the right and bottom edges out.
    fill = QPainterPath();
    fill.addRect(QRectF(l, t, r - l - 1, b - t - 1));
  }
  return DrawPath(dc, fill, outline);
}

BOOL Ellipse(HDC dc, int l, int t, int r, int b) {
  QPainterPath path;
  path.addEllipse(QRectF(l, t, r - l - 1, b - t - 1));
  return DrawPath(dc, path, path);
}

BOOL RoundRect(HDC dc, int l, int t, int r, int b, int ew, int eh) {
  QPainterPath path;
  // The last two arguments are the full width and height of the corner ellipse, whereas Qt wants
  // radii: a width of 8 gives a radius of 4.
  path.addRoundedRect(QRectF(l, t, r - l - 1, b - t - 1), ew / 2.0, eh / 2.0);
  return DrawPath(dc, path, path);
}

// Fills the device rectangle with one colour: each clip rectangle's rows
// from a row of the colour made once.
static void FillSolid(Dc* d, const Surface& s, const QRect& dev, COLORREF color) {
  const int bytes = s.bpp / 8;
  const std::uint8_t px[4] = {static_cast<std::uint8_t>(GetBValue(color)), static_cast<std::uint8_t>(GetGValue(color)),
                              static_cast<std::uint8_t>(GetRValue(color)), 255};
  const QRegion clip = EffectiveClip(d, s) & dev;
  // As long as the clip's whole extent, so it is enough for each of its rectangles. All of them
  // copy from its start, which is always the first byte of a pixel. An empty clip gives an empty
  // row and no copies.
  std::vector<std::uint8_t> line(std::size_t(clip.boundingRect().width()) * bytes);
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = px[i % bytes];
  for (const QRect& r : clip)
    for (int y = r.top(); y <= r.bottom(); ++y)
      std::memcpy(PxPtr(s, r.left(), y), line.data(), std::size_t(r.width()) * bytes);
}

int FillRect(HDC dc, const RECT* rc, HBRUSH brush) {
  Dc* d = DcOf(dc);
  Brush* b = BrushOf(brush);
  if (!d || !rc || !b) return 0;
  // An empty or reversed rectangle is a success with nothing drawn; 0 is kept for real failures,
  // which FrameRect relies on.
  if (rc->right <= rc->left || rc->bottom <= rc->top) return 1;
  if (b->kind == Brush::kSolid || b->kind == Brush::kDc) {
    Surface s;
    if (!SurfaceOf(d, &s)) return 0;
    // Solid fills bypass the painter, so the origin has to be added by hand; the path further down
    // stays in logical units because the painter adds it.
    const QRect dev(rc->left + d->st.org.x(), rc->top + d->st.org.y(), rc->right - rc->left, rc->bottom - rc->top);
    FillSolid(d, s, dev, b->kind == Brush::kSolid ? b->color : d->st.dcBrush);
    MarkDrawn(d);
    return 1;
  }
  QImage img;
  QPainter p;
  if (!BeginPainter(d, img, p)) return 0;
  QPainterPath path;
  path.addRect(QRectF(rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top));
  FillWithBrush(d, p, path, b);
  p.end();
  MarkDrawn(d);
  return 1;
}

int FrameRect(HDC dc, const RECT* rc, HBRUSH brush) {
  if (!rc) return 0;
  // Four strips one pixel thick, all inside the rectangle. For 0,0,10,5 the bottom strip is
  // 0,4,10,5. The corners are covered twice, which does no harm because fills replace the pixels.
  RECT sides[4] = {{rc->left, rc->top, rc->right, rc->top + 1},
                   {rc->left, rc->bottom - 1, rc->right, rc->bottom},
                   {rc->left, rc->top, rc->left + 1, rc->bottom},
                   {rc->right - 1, rc->top, rc->right, rc->bottom}};
  for (auto& s : sides)
    if (!FillRect(dc, &s, brush)) return 0;
  return 1;
}

BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush) {
  Dc* d = DcOf(dc);
  Brush* b = BrushOf(brush);
  QRegion r;
  if (!d || !b || !qm::win::detail::RegionGet(rgn, &r)) return FALSE;
  QImage img;
  QPainter p;
  if (!BeginPainter(d, img, p)) return FALSE;
  QPainterPath path;
  path.addRegion(r);
  FillWithBrush(d, p, path, b);
  p.end();
  MarkDrawn(d);
  return TRUE;
}

BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h) {
  QRegion r;
  if (!qm::win::detail::RegionGet(rgn, &r)) return FALSE;
  // The ring inside the region's edge: the region less the region shrunk.
  QRegion inner = r & r.translated(w, 0) & r.translated(-w, 0) & r.translated(0, h) & r.translated(0, -h);
  // A pixel is inner if its neighbours at distance w to both sides and h above and below all lie
  // in the region. In a region 10 columns wide with w = 1, columns 1 to 8 can be inner, so 0 and 9
  // belong to the ring.
  HRGN ring = qm::win::detail::RegionNew(r - inner);
  BOOL ok = FillRgn(dc, ring, brush);
  DeleteObject(ring);
  return ok;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF c) {
  Dc* d = DcOf(dc);
  Surface s;
  if (!d || !SurfaceOf(d, &s)) return CLR_INVALID;
  const int px = x + d->st.org.x(), py = y + d->st.org.y();
  // A pixel outside the surface or the clip is left alone and reported as CLR_INVALID. GetPixel
  // checks the surface only, so it can read pixels that are clipped away.
  if (px < 0 || py < 0 || px >= s.w || py >= s.h || !EffectiveClip(d, s).contains(QPoint(px, py))) return CLR_INVALID;
  std::uint8_t* p = PxPtr(s, px, py);
  p[0] = GetBValue(c);
  p[1] = GetGValue(c);
  p[2] = GetRValue(c);
  if (s.bpp == 32) p[3] = 255;
  MarkDrawn(d);
  return c & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Dc* d = DcOf(dc);
  Surface s;
  if (!d || !SurfaceOf(d, &s)) return CLR_INVALID;
  const int px = x + d->st.org.x(), py = y + d->st.org.y();
  if (px < 0 || py < 0 || px >= s.w || py >= s.h) return CLR_INVALID;
  std::uint8_t v[4];
  GetPx(s, px, py, v);
  return RGB(v[2], v[1], v[0]);
}

// ---------------------------------------------------------------------------
// Blits

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  Dc* d = DcOf(dc);
  Surface s;
  if (!d || !SurfaceOf(d, &s)) return FALSE;
  if (w < 0) {
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  const QRect dev(x + d->st.org.x(), y + d->st.org.y(), w, h);
  QRegion clip = EffectiveClip(d, s) & dev;
  if (rop == PATCOPY) {
    // Stays in logical coordinates, since FillRect adds the origin itself.
    RECT rc{x, y, x + w, y + h};
    return FillRect(dc, &rc, d->st.brush) ? TRUE : FALSE;
  }
  QImage pat;
  if (rop == PATINVERT) {
    // The brush as the target would show it, aligned to the surface.
    pat = QImage(s.w, 1, QImage::Format_RGB32);
    pat = QImage(dev.size(), QImage::Format_RGB32);
    // Black is the neutral value for XOR: wherever the brush paints nothing, the target stays
    // unchanged.
    pat.fill(Qt::black);
    QPainter pp(&pat);
    // Puts the surface's origin at its true place relative to this small image, so hatches and
    // patterns line up between neighbouring calls instead of starting anew at each rectangle.
    pp.translate(-dev.topLeft());
    QPainterPath path;
    path.addRect(dev);
    Brush* b = BrushOf(d->st.brush);
    if (b && b->kind == Brush::kHatch && d->st.bkMode == OPAQUE) pp.fillPath(path, ToQColor(d->st.bk));
    if (b) pp.fillPath(path, ToQBrush(d, b));
    pp.end();
  }
  for (const QRect& r : clip)
    for (int py = r.top(); py <= r.bottom(); ++py)
      for (int px = r.left(); px <= r.right(); ++px) {
        std::uint8_t* p = PxPtr(s, px, py);
        switch (rop) {
          case PATINVERT: {
            QRgb c = pat.pixel(px - dev.left(), py - dev.top());
            p[0] ^= qBlue(c), p[1] ^= qGreen(c), p[2] ^= qRed(c);
            break;
          }
          case DSTINVERT:
            p[0] = ~p[0], p[1] = ~p[1], p[2] = ~p[2];
            break;
          case BLACKNESS:
            p[0] = p[1] = p[2] = 0;
            break;
          case WHITENESS:
            p[0] = p[1] = p[2] = 255;
            break;
          default:
            // The code is the same for all pixels, so an unsupported one is found at the first
            // pixel, before anything has been changed.
            return FALSE;
        }
      }
  MarkDrawn(d);
  return TRUE;
}

static Op OpFor(DWORD rop, bool* ok) {
  *ok = true;
  switch (rop) {
    case SRCCOPY:
      return Op::kCopy;
    case SRCPAINT:
      return Op::kPaint;
    case SRCAND:
      return Op::kAnd;
    case SRCINVERT:
      return Op::kInvert;
    default:
      *ok = false;
      return Op::kCopy;
  }
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  bool ok;
  Op op = OpFor(rop, &ok);
  // Codes that are not one of the four source operations are tried as pattern operations, which
  // read no source; the source context may then be null.
  if (!ok) return PatBlt(dst, x, y, w, h, rop);
  return Blit(dst, x, y, w, h, src, sx, sy, w, h, op);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  bool ok;
  Op op = OpFor(rop, &ok);
  if (!ok) return FALSE;
  return Blit(dst, x, y, w, h, src, sx, sy, sw, sh, op);
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, BLENDFUNCTION bf) {
  // Negative sizes are refused here because Blit would take them as a request to mirror.
  if (w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
  return Blit(dst, x, y, w, h, src, sx, sy, sw, sh, Op::kAlpha, bf);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, UINT key) {
  if (w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
  // The high byte is cleared because RowBlit compares with a value built from three colour bytes
  // only.
  return Blit(dst, x, y, w, h, src, sx, sy, sw, sh, Op::kKey, {}, key & 0xFFFFFF);
}

// A temporary memory context over a copy of DIB memory.
static HDC DcOverBits(const void* bits, const BITMAPINFO* info, HBITMAP* bm) {
  if (!bits || !info) return nullptr;
  void* mem = nullptr;
  *bm = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &mem, nullptr, 0);
  if (!*bm) return nullptr;
  // Reads the size of the complete picture that the header describes, so the caller's memory must
  // hold all of its rows.
  std::memcpy(mem, bits, qm::DibOf(*bm)->SizeBytes());
  HDC m = CreateCompatibleDC(nullptr);
  SelectObject(m, *bm);
  return m;
}

int StretchDIBits(HDC dst, int x, int y, int w, int h, int sx, int sy, int sw, int sh, const void* bits,
                  const BITMAPINFO* info, UINT, DWORD rop) {
  HBITMAP bm = nullptr;
  HDC m = DcOverBits(bits, info, &bm);
  if (!m) return 0;
  // Source coordinates of DIB functions count from the bottom-left for a
  // bottom-up DIB.
  const int ht = std::abs(info->bmiHeader.biHeight);
  // With a picture 100 rows high, sy = 0 and sh = 30 mean the lowest 30 rows, which start at row
  // 70 from the top.
  const int sTop = info->bmiHeader.biHeight > 0 ? ht - sy - sh : sy;
  BOOL ok = StretchBlt(dst, x, y, w, h, m, sx, sTop, sw, sh, rop);
  // Deleting the context first drops its hold, so the bitmap is then freed at once.
  DeleteDC(m);
  DeleteObject(bm);
  return ok ? sh : 0;
}

int SetDIBitsToDevice(HDC dst, int x, int y, DWORD w, DWORD h, int sx, int sy, UINT startScan, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!info || startScan != 0 || scanLines < static_cast<UINT>(std::abs(info->bmiHeader.biHeight))) {
    if (!info || startScan != 0) return 0;  // banded transfers are not offered
  }
  return StretchDIBits(dst, x, y, static_cast<int>(w), static_cast<int>(h), sx, sy, static_cast<int>(w),
                       static_cast<int>(h), bits, info, usage, SRCCOPY)
             ? static_cast<int>(scanLines)
             : 0;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT) {
  auto* b = As<Bitmap>(bitmap, OBJ_BITMAP);
  if (!b || !info) return 0;
  auto& hdr = info->bmiHeader;
  if (!bits) {  // fill the header only
    hdr = b->dib.Header();
    return 1;
  }
  // Every requested depth other than 32 yields 24-bit rows, and the caller's buffer must be sized
  // for that.
  const int bpp = hdr.biBitCount == 32 ? 32 : 24;
  const int w = b->dib.Width(), h = b->dib.Height();
  const int stride = qm::DibBuffer::StrideFor(w, bpp);
  const bool bottomUp = hdr.biHeight > 0;
  auto* out = static_cast<std::uint8_t*>(bits);
  int copied = 0;
  for (UINT i = 0; i < scanLines; ++i) {
    const int memRow = static_cast<int>(startScan + i);
    if (memRow >= h) break;
    // For a bottom-up request, memory row 0 is the lowest picture row: with a height of 4 it reads
    // picture row 3. Rows are written from the start of the buffer, whatever the first scan is.
    const int y = bottomUp ? h - 1 - memRow : memRow;  // picture row
    std::uint8_t* o = out + std::size_t(i) * stride;
    const std::uint8_t* r = b->dib.Row(y);
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = r + x * b->dib.BytesPerPixel();
      std::uint8_t* q = o + x * (bpp / 8);
      q[0] = p[0], q[1] = p[1], q[2] = p[2];
      if (bpp == 32) q[3] = b->dib.BitsPerPixel() == 32 ? p[3] : 255;
    }
    ++copied;
  }
  hdr.biWidth = w;
  // The size is that of the whole picture, even if fewer rows were copied.
  hdr.biSizeImage = static_cast<DWORD>(stride * h);
  return copied;
}

// ---------------------------------------------------------------------------
// Window painting

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  auto& s = det::S();
  std::lock_guard lock(s.mu);
  auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == s.windows.end()) return FALSE;
  det::Window* w = it->second.get();
  QRect all(0, 0, w->backing.width(), w->backing.height());
  // A QRect made from two points includes both, while a RECT excludes right and bottom, hence the
  // minus one: right = 10 means that column 9 is the last. A null rectangle stands for the whole
  // window.
  QRect r = rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) & all : all;
  if (!r.isEmpty()) w->invalid += r;
  // The request to erase is remembered until the next BeginPaint, even if this rectangle added
  // nothing to the region.
  if (erase) w->eraseNeeded = true;
  det::Wake();
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  QRegion r;
  if (!det::RegionGet(rgn, &r)) return FALSE;
  auto& s = det::S();
  std::lock_guard lock(s.mu);
  auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == s.windows.end()) return FALSE;
  det::Window* w = it->second.get();
  w->invalid += r & QRect(0, 0, w->backing.width(), w->backing.height());
  if (erase) w->eraseNeeded = true;
  det::Wake();
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  auto& s = det::S();
  std::lock_guard lock(s.mu);
  auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
  if (it == s.windows.end()) return FALSE;
  det::Window* w = it->second.get();
  // Counted even if nothing was invalid, as BeginPaint does, so a change in the number shows that
  // a validation took place.
  ++w->validations;
  if (!rect)
    w->invalid = QRegion();
  else
    w->invalid -= QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  det::Window* w = det::Find(hwnd);
  if (!w || !det::OnMainThread()) return FALSE;
  bool need;
  {
    std::lock_guard lock(det::S().mu);
    need = !w->invalid.isEmpty();
  }
  // A hidden window keeps its invalid region and can be painted once it is visible.
  if (need && w->visible) {
    SendMessage(hwnd, WM_PAINT, 0, 0);
    // The handler may have destroyed the window, so it is looked up again before use. Clearing
    // what is left keeps a handler that skips BeginPaint from leaving the window invalid.
    if ((w = det::Find(hwnd))) {
      std::lock_guard lock(det::S().mu);
      w->invalid = QRegion();
    }
  }
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
  if (!det::Find(hwnd)) return FALSE;
  if (flags & RDW_INVALIDATE) {
    // A region takes precedence over the rectangle; with neither, the whole window is invalidated.
    if (rgn)
      InvalidateRgn(hwnd, rgn, (flags & RDW_ERASE) ? TRUE : FALSE);
    else
      InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
  }
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, rect);
  if (flags & RDW_ALLCHILDREN) {
    // The list is copied because painting a child runs its handlers, which may add or remove
    // windows. Children are redrawn as a whole, and with RDW_UPDATENOW they paint before their
    // parent, whose update follows the loop.
    std::vector<HWND> kids = det::Find(hwnd)->children;
    for (HWND c : kids) RedrawWindow(c, nullptr, nullptr, flags);
  }
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  det::Window* w = det::Find(hwnd);
  if (!w) return FALSE;
  QRect b;
  {
    std::lock_guard lock(det::S().mu);
    // Only reads the region's bounding box; the region itself stays invalid until it is painted or
    // validated.
    b = w->invalid.boundingRect();
  }
  if (rect) *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
  return b.isEmpty() ? FALSE : TRUE;
}
