#pragma once
// Inside the GDI part: drawing objects, device contexts and the surfaces
// they draw on.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win/Gdi.h"

namespace qm::win::gdi {

struct Object {
  UINT type = 0;  // OBJ_*
  bool stock = false;
  int selected = 0;  // contexts that hold it
  bool deletePending = false;
  virtual ~Object() = default;
};
struct Pen : Object {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};
struct Brush : Object {
  enum Kind { kSolid, kNull, kHatch, kPattern, kDc } kind = kSolid;
  COLORREF color = 0;
  int hatch = 0;
  QImage pattern;
};
struct Font : Object {
  LOGFONT lf;
  QFont qfont;
};
struct Bitmap : Object {
  qm::DibBuffer dib;
};
struct Region : Object {
  QRegion rgn;
};

Object* Lookup(void* h);  // null for an unknown handle
template <class T>
T* As(void* h, UINT type) {
  Object* o = Lookup(h);
  return (o && o->type == type) ? static_cast<T*>(o) : nullptr;
}
void* Register(Object* o);

struct Surface {
  std::uint8_t* bits = nullptr;
  int w = 0;
  int h = 0;
  int stride = 0;
  int bpp = 32;
  bool bottomUp = false;
  std::uint8_t* Row(int y) const { return bits + std::size_t(bottomUp ? h - 1 - y : y) * stride; }
  QImage Wrap() const;  // a QImage over the memory (rows as stored)
};

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF text = 0;
  COLORREF bk = 0xFFFFFF;
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  QPoint org;
  bool hasClip = false;
  QRegion clip;  // device coordinates
  QPoint cur;
  COLORREF dcBrush = 0xFFFFFF;
  COLORREF dcPen = 0;
  int stretch = COLORONCOLOR;
};

struct Dc {
  bool window = false;
  bool screen = false;
  HWND hwnd = nullptr;
  HBITMAP bitmap = nullptr;  // memory contexts
  QRegion paintClip;         // BeginPaint: the invalid area
  bool hasPaintClip = false;
  DcState st;
  std::vector<DcState> saved;
};

// Blending arithmetic of AlphaBlend. Every quotient by 255 is a multiply
// and shifts, exact for every dividend up to 4 * 255 * 255 (the blends
// make at most 2 * 255 * 255 + 127).
constexpr std::uint32_t Div255(std::uint32_t x) { return ((x + 1) * 257 + ((x + 1) >> 8)) >> 16; }
// The share of the destination a premultiplied source pixel of alpha
// `alpha` covers at constant alpha `ca`.
constexpr int SourceCover(int alpha, int ca) { return static_cast<int>(Div255(alpha * ca + 127)); }
// A colour channel under a premultiplied source of cover f.
constexpr std::uint8_t BlendPremultiplied(int s, int d, int ca, int f) {
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, Div255(s * ca + d * (255 - f) + 127)));
}
// The destination's alpha byte under a source of cover f.
constexpr std::uint8_t BlendCoverage(int d, int f) {
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(255, f + Div255(d * (255 - f) + 127)));
}
// A colour channel under a source without alpha, weighed by `ca`.
constexpr std::uint8_t BlendConstant(int s, int d, int ca) {
  return static_cast<std::uint8_t>(Div255(s * ca + d * (255 - ca) + 127));
}

Dc* DcOf(HDC dc);
bool SurfaceOf(Dc* d, Surface* out);
// The area drawing may touch, device coordinates (null region: everything).
QRegion EffectiveClip(Dc* d, const Surface& s);
// A painter over the context's surface with flip, clip and origin set.
bool BeginPainter(Dc* d, QImage& img, QPainter& p);
QColor ToQColor(COLORREF c);
QFont FontOf(Dc* d);
void MarkDrawn(Dc* d);
QFont MakeQFont(const LOGFONT& lf);

}  // namespace qm::win::gdi
