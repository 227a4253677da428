// Bitmaps from pixels and files, cursors from bitmaps, device capabilities.
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "platform/image/Image.h"
#include "platform/win/GdiInternal.h"
#include "platform/win/WinInternal.h"

using namespace qm::win::gdi;

// Copies caller pixels one at a time into a DibBuffer and decoded files as one block, then reads
// mask and colour bitmaps back through DibOf to compose a QCursor. The functions that make bitmaps
// and cursors answer refused input with null, and test the dimensions or file size they limit
// before allocating or reading. The pixel pointer given for a new bitmap comes without a length,
// so the caller must supply height full rows at the stride computed here.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || planes != 1) return nullptr;
  if (bpp != 1 && bpp != 24 && bpp != 32) return nullptr;
  HBITMAP h = CreateCompatibleBitmap(nullptr, width, height);
  qm::DibBuffer* d = qm::DibOf(h);
  if (!d) return nullptr;
  if (!bits) return h;  // black
  const auto* src = static_cast<const std::uint8_t*>(bits);
  if (bpp == 1) {
    // One-bit rows are padded to 16 bits: a width of 17 gives ((17 + 15) / 16) * 2 = 4 bytes. The
    // leftmost pixel sits in the top bit of its byte, hence the shift by 7 - (x & 7).
    const int stride = ((width + 15) / 16) * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool set = (src[y * stride + x / 8] >> (7 - (x & 7))) & 1;
        d->SetPixel(x, y, set ? RGB(255, 255, 255) : RGB(0, 0, 0));
      }
  } else {
    const int bytes = static_cast<int>(bpp) / 8;
    const int stride = qm::DibBuffer::StrideFor(width, static_cast<int>(bpp));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = src + y * stride + x * bytes;
        // Source bytes run blue, green, red; the fourth byte of a 32-bit pixel is not read.
        d->SetPixel(x, y, RGB(p[2], p[1], p[0]));
      }
  }
  return h;
}

HANDLE LoadImage(HINSTANCE, const char* name, UINT type, int, int, UINT flags) {
  if (!name || !(flags & LR_LOADFROMFILE)) return nullptr;
  if (type == IMAGE_CURSOR) return LoadCursorFromFile(name);
  if (type != IMAGE_BITMAP) return nullptr;
  QFile f(QString::fromUtf8(name));
  if (!f.open(QIODevice::ReadOnly) || f.size() > 256LL * 1024 * 1024) return nullptr;
  QByteArray bytes = f.readAll();
  qm::Image img;
  if (!img.Decode(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
                  0) ||
      !img.IsValid())
    return nullptr;
  // The decoder's rows are the paint buffer's layout already.
  qm::DibBuffer dib(img.GetWidth(), img.GetHeight(), 24, true);
  // The smaller of the two sizes bounds the copy.
  std::memcpy(dib.Bits(), img.GetBits(), std::min(dib.SizeBytes(), img.GetImageSize()));
  return qm::CreateBitmapFromDib(dib);
}

int GetDeviceCaps(HDC, int index) {
  QScreen* sc = QGuiApplication::primaryScreen();
  switch (index) {
    case HORZRES:
      return sc ? sc->geometry().width() : 1024;
    case VERTRES:
      return sc ? sc->geometry().height() : 768;
    case BITSPIXEL:
      return sc ? std::min(sc->depth(), 32) : 24;
    case PLANES:
      return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      // Fixed whatever the screen reports, so 9 points convert to 9 * 96 / 72 = 12 pixels on every
      // display.
      return 96;
    default:
      return 0;
  }
}

HICON CreateIconIndirect(const ICONINFO* info) {
  if (!info || !info->hbmMask) return nullptr;
  qm::DibBuffer* mask = qm::DibOf(info->hbmMask);
  qm::DibBuffer* color = info->hbmColor ? qm::DibOf(info->hbmColor) : nullptr;
  if (!mask || (info->hbmColor && !color)) return nullptr;
  const int w = mask->Width();
  // Without a colour bitmap the mask holds the AND half above the XOR half, so a 32 x 64 mask
  // makes a 32 x 32 cursor.
  const int h = color ? std::min(color->Height(), mask->Height()) : mask->Height() / 2;
  if (w <= 0 || h <= 0 || w > 256 || h > 256) return nullptr;
  QImage img(w, h, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool andBit = mask->GetPixel(x, y) != 0;
      COLORREF c;
      if (color) {
        // Columns the colour bitmap lacks count as black, which turns transparent where the mask
        // bit is set.
        c = x < color->Width() ? color->GetPixel(x, y) : 0;
      } else {
        c = mask->GetPixel(x, y + h) ? RGB(255, 255, 255) : 0;  // XOR half
      }
      if (andBit && c == 0)
        img.setPixel(x, y, qRgba(0, 0, 0, 0));  // transparent
      else if (andBit)
        img.setPixel(x, y, qRgba(0, 0, 0, 255));  // inverted screen: shown black
      else
        img.setPixel(x, y, qRgba(GetRValue(c), GetGValue(c), GetBValue(c), 255));
    }
  // Icons take their centre; a cursor's hotspot is held inside the image, so 40 in a width of 32
  // becomes 31.
  int hx = info->fIcon ? w / 2 : std::clamp<int>(static_cast<int>(info->xHotspot), 0, w - 1);
  int hy = info->fIcon ? h / 2 : std::clamp<int>(static_cast<int>(info->yHotspot), 0, h - 1);
  auto* c = new HICON__{QCursor(QPixmap::fromImage(img), hx, hy), POINT{hx, hy}, false};
  return qm::win::detail::AddCursor(c);
}
