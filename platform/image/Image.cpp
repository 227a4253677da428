/*
 * Holds the pixel store of a picture and the decoders for bitmaps, icons and cursors. Decode picks
 * a decoder by format; the decoder sizes the picture through Allocate, writes its rows and reports
 * trouble through Fail, which empties the picture. Bitmap files, bare DIBs and most icon entries
 * meet in DecodeDibAt, while PNG icon entries go to DecodePng. Rows are stored bottom-up, so the
 * pixel accessors flip y. Allocate clears everything first, so format, hot spot and transparent
 * colour have to be set after it.
 */
#include "platform/image/Image.h"

#include <cstring>

namespace qm {

namespace {

// The sides are tested before the product: 16384 x 4096 is exactly kMaxImagePixels and passes,
// 16384 x 4097 is refused.
bool SizeInBounds(long long w, long long h) {
  return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide && w * h <= kMaxImagePixels;
}

}  // namespace

// Each test checks n before it reads a byte, so short input falls through to unknown.
int DetectImageFormat(const std::uint8_t* d, std::size_t n) {
  if (!d) return kImageFormatUnknown;
  if (n >= 2 && d[0] == 'B' && d[1] == 'M') return kImageFormatBmp;
  if (n >= 4 && std::memcmp(d, "GIF8", 4) == 0) return kImageFormatGif;
  if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF) return kImageFormatJpg;
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n >= 8 && std::memcmp(d, kPng, 8) == 0) return kImageFormatPng;
  // Icon files carry no signature text, so the zero reserved word, a type below 256 and a nonzero
  // entry count must all agree before d[2] tells icon from cursor.
  if (n >= 6 && d[0] == 0 && d[1] == 0 && d[3] == 0 && (d[4] | d[5]) != 0) {
    if (d[2] == 1) return kImageFormatIco;
    if (d[2] == 2) return kImageFormatCur;
  }
  return kImageFormatUnknown;
}

// Returns false in every case, so a decoder can leave with "return out.Fail(...)" and no
// half-filled picture remains.
bool Image::Fail(const std::string& why) {
  Clear();
  m_error = why;
  return false;
}

// m_error is left alone: Decode resets it itself, and Fail sets it after clearing.
void Image::Clear() {
  m_width = m_height = 0;
  m_format = 0;
  m_stride = 0;
  m_bits.clear();
  m_alpha.clear();
  m_hasTransparent = false;
  m_transparent = 0;
  m_overallAlpha = 255;
  m_hotX = m_hotY = 0;
}

// A refused size leaves an empty picture, because the old one is cleared before the check.
bool Image::Allocate(int width, int height, bool withAlpha) {
  Clear();
  if (!SizeInBounds(width, height)) return false;
  m_width = width;
  m_height = height;
  // Rounds the row up to whole 32-bit words: width 5 needs 15 bytes, (120 + 31) / 32 = 4 words, so
  // 16 bytes.
  m_stride = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
  m_bits.assign(m_stride * static_cast<std::size_t>(height), 0);
  // The alpha plane has no row padding: its rows are exactly width bytes, unlike those of m_bits.
  if (withAlpha) m_alpha.assign(static_cast<std::size_t>(width) * height, 255);
  return true;
}

bool Image::Create(int width, int height, bool withAlpha) { return Allocate(width, height, withAlpha); }

bool Image::CreateFromDib(const std::uint8_t* bits, int width, int height) {
  if (!bits || !Allocate(width, height, false)) return false;
  // Reads stride * height bytes, so the caller's buffer must include the row padding: 32 bytes for
  // a 5 x 2 picture.
  std::memcpy(m_bits.data(), bits, m_bits.size());
  return true;
}

std::uint8_t* Image::GetRow(int row) {
  if (row < 0 || row >= m_height) return nullptr;
  return m_bits.data() + m_stride * static_cast<std::size_t>(row);
}

const std::uint8_t* Image::GetRow(int row) const {
  if (row < 0 || row >= m_height) return nullptr;
  return m_bits.data() + m_stride * static_cast<std::size_t>(row);
}

COLORREF Image::GetPixelColor(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // With height 10, y = 0 is stored row 9. The bytes lie as blue, green, red.
  const std::uint8_t* p = GetRow(m_height - 1 - y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

std::uint8_t Image::GetPixelAlpha(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // No alpha plane means opaque, not transparent.
  if (m_alpha.empty()) return 255;
  return m_alpha[static_cast<std::size_t>(m_height - 1 - y) * m_width + x];
}

void Image::SetPixelColor(int x, int y, COLORREF c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  std::uint8_t* p = GetRow(m_height - 1 - y) + 3 * x;
  p[0] = static_cast<std::uint8_t>(GetBValue(c));
  p[1] = static_cast<std::uint8_t>(GetGValue(c));
  p[2] = static_cast<std::uint8_t>(GetRValue(c));
}

void Image::SetPixelAlpha(int x, int y, std::uint8_t a) {
  // A picture without an alpha plane stays without one; the call then does nothing.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_alpha.empty()) return;
  m_alpha[static_cast<std::size_t>(m_height - 1 - y) * m_width + x] = a;
}

bool Image::Decode(const std::uint8_t* data, std::size_t size, int format) {
  Clear();
  m_error.clear();
  if (!data || size == 0) return Fail("no data");
  if (format == kImageFormatUnknown) format = DetectImageFormat(data, size);
  bool ok = false;
  switch (format) {
    case kImageFormatBmp:
      ok = DecodeBmp(data, size, *this);
      break;
    case kImageFormatGif:
      ok = DecodeGif(data, size, *this);
      break;
    case kImageFormatJpg:
      ok = DecodeJpeg(data, size, *this);
      break;
    case kImageFormatPng:
      ok = DecodePng(data, size, *this);
      break;
    case kImageFormatIco:
    case kImageFormatCur:
      ok = DecodeIconFile(data, size, *this);
      break;
    default:
      return Fail("unknown format");
  }
  // The decoder's own reason is kept when it gave one.
  if (!ok) {
    std::string why = m_error.empty() ? "decode failed" : m_error;
    return Fail(why);
  }
  // Set last, because the Clear inside Allocate resets the format to 0.
  m_format = format;
  return true;
}

// ---------------------------------------------------------------------------
// BMP and DIB

namespace {

// Reading byte by byte works at unaligned addresses and on any host byte order.
std::uint32_t Le16(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Extracts a channel given by a bit mask and scales it to 0..255.
struct MaskChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Finds the lowest set bit and the length of the run above it: 0x7C00 gives shift 10 and 5 bits.
  // A zero mask returns early, as the search for a set bit would never end.
  void Set(std::uint32_t m) {
    mask = m;
    shift = 0;
    bits = 0;
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
  }
  std::uint8_t Get(std::uint32_t v) const {
    if (!mask) return 0;
    std::uint32_t x = (v & mask) >> shift;
    std::uint32_t maxv = bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
    if (maxv == 0) return 0;
    // Adding maxv / 2 rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The product is
    // 64-bit because a wide mask times 255 overflows 32 bits.
    return static_cast<std::uint8_t>((static_cast<std::uint64_t>(x) * 255 + maxv / 2) / maxv);
  }
};

}  // namespace

namespace {

// Reads the DIB whose header starts at base + at; `pixelOffset` (from base)
// is where the pixel rows start, or 0 for "right after the palette".
bool DecodeDibAt(const std::uint8_t* base, std::size_t total, std::size_t at, std::size_t pixelOffset, bool iconMask,
                 Image& out) {
  // Subtracting after the first test avoids a sum that could wrap.
  if (at > total || total - at < 12) return out.Fail("truncated header");
  const std::uint8_t* d = base + at;
  std::size_t n = total - at;
  std::uint32_t hdr = Le32(d);
  if (hdr > n || hdr < 12) return out.Fail("bad header size");
  long long width, height;
  int bpp;
  std::uint32_t compression = 0, clrUsed = 0;
  int paletteEntrySize = 4;
  // The 12-byte header has 16-bit sizes and three-byte palette entries without a filler byte.
  if (hdr == 12) {
    width = Le16(d + 4);
    height = static_cast<std::int16_t>(Le16(d + 6));
    bpp = static_cast<int>(Le16(d + 10));
    paletteEntrySize = 3;
  } else if (hdr >= 40) {
    width = static_cast<std::int32_t>(Le32(d + 4));
    height = static_cast<std::int32_t>(Le32(d + 8));
    bpp = static_cast<int>(Le16(d + 14));
    compression = Le32(d + 16);
    clrUsed = Le32(d + 32);
  } else {
    return out.Fail("bad header size");
  }
  bool topDown = height < 0;
  // height is 64-bit, so even -2147483648 can be negated.
  if (topDown) height = -height;
  if (iconMask) {
    if (topDown) return out.Fail("top-down icon");
    // An icon's header counts colour rows plus mask rows: a 32-row icon says 64.
    height /= 2;
  }
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels)
    return out.Fail("size out of bounds");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return out.Fail("unsupported depth");

  MaskChannel rc, gc, bc, ac;
  bool useMasks = false;
  // pos counts from the header start and moves past masks and palette, to where the pixels begin
  // by default.
  std::size_t pos = hdr;
  if (compression == 3 || compression == 6) {  // bit fields
    if (bpp != 16 && bpp != 32) return out.Fail("bit fields need 16 or 32 bits");
    std::uint32_t rm, gm, bm, am = 0;
    // Longer headers hold the masks themselves; after a 40-byte header they follow as separate
    // words, which pos must then skip.
    if (hdr >= 52) {
      rm = Le32(d + 40);
      gm = Le32(d + 44);
      bm = Le32(d + 48);
      if (hdr >= 56) am = Le32(d + 52);
    } else {
      std::size_t masks = compression == 6 ? 16 : 12;
      if (pos + masks > n) return out.Fail("truncated masks");
      rm = Le32(d + pos);
      gm = Le32(d + pos + 4);
      bm = Le32(d + pos + 8);
      if (compression == 6) am = Le32(d + pos + 12);
      pos += masks;
    }
    rc.Set(rm);
    gc.Set(gm);
    bc.Set(bm);
    ac.Set(am);
    useMasks = true;
  } else if (compression != 0) {
    return out.Fail("compressed bitmaps are not supported");
  } else if (bpp == 16) {
    // Without masks, 16-bit pixels are 5-5-5 with blue in the low bits.
    rc.Set(0x7C00);
    gc.Set(0x03E0);
    bc.Set(0x001F);
    useMasks = true;
  } else if (bpp == 32 && hdr >= 56 && Le32(d + 52) != 0) {
    // A V3 or later header may name an alpha mask for plain 32-bit pixels.
    rc.Set(0x00FF0000);
    gc.Set(0x0000FF00);
    bc.Set(0x000000FF);
    ac.Set(Le32(d + 52));
    useMasks = true;
  }

  std::vector<std::uint8_t> palette;  // BGR triples
  if (bpp <= 8) {
    // Zero means a full palette, such as 16 entries at 4 bits; larger counts are cut to that.
    std::uint32_t entries = clrUsed ? clrUsed : (1u << bpp);
    if (entries > (1u << bpp)) entries = 1u << bpp;
    std::size_t bytes = static_cast<std::size_t>(entries) * paletteEntrySize;
    if (pos + bytes > n) return out.Fail("truncated palette");
    // The table always has room for every index the depth can express, so a short palette gives
    // black instead of a read past the end.
    palette.assign(static_cast<std::size_t>(1u << bpp) * 3, 0);
    for (std::uint32_t i = 0; i < entries; ++i) {
      const std::uint8_t* e = d + pos + static_cast<std::size_t>(i) * paletteEntrySize;
      palette[i * 3] = e[0];
      palette[i * 3 + 1] = e[1];
      palette[i * 3 + 2] = e[2];
    }
    pos += bytes;
  }

  // Both sides count from base: in a bitmap file with a 40-byte header and no palette or masks,
  // pixels start at 14 + 40 = 54 or later.
  if (pixelOffset && pixelOffset < at + pos) return out.Fail("pixels overlap the headers");
  std::size_t pixels = pixelOffset ? pixelOffset : at + pos;
  std::size_t srcStride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  std::size_t colourBytes = srcStride * static_cast<std::size_t>(height);
  if (pixels > total || total - pixels < colourBytes) return out.Fail("truncated pixels");
  std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
  // A missing or short mask is no error; the icon then shows by its alpha or is opaque.
  bool haveMask = iconMask && total - pixels - colourBytes >= maskStride * static_cast<std::size_t>(height);

  bool alphaChannel = (bpp == 32 && (iconMask || ac.mask != 0));
  if (!out.Allocate(static_cast<int>(width), static_cast<int>(height), alphaChannel || haveMask))
    return out.Fail("size out of bounds");
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  bool anyAlpha = false;
  for (int row = 0; row < h; ++row) {
    // Stored row `row` counts from the bottom, as in our own layout.
    int srcRow = topDown ? h - 1 - row : row;
    // For a top-down picture of 4 rows, stored row 0 (the bottom) comes from source row 3.
    const std::uint8_t* s = base + pixels + srcStride * static_cast<std::size_t>(srcRow);
    std::uint8_t* o = out.GetRow(row);
    std::uint8_t* a = out.HasAlpha() ? out.GetAlpha() + static_cast<std::size_t>(row) * w : nullptr;
    for (int x = 0; x < w; ++x) {
      std::uint8_t b = 0, g = 0, r = 0, al = 255;
      if (bpp <= 8) {
        int bitPos = x * bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 gives bit 12, so byte 1
        // shifted by 0, its low half.
        int idx = (s[bitPos >> 3] >> (8 - bpp - (bitPos & 7))) & ((1 << bpp) - 1);
        b = palette[idx * 3];
        g = palette[idx * 3 + 1];
        r = palette[idx * 3 + 2];
      } else if (bpp == 24) {
        b = s[x * 3];
        g = s[x * 3 + 1];
        r = s[x * 3 + 2];
      } else {
        std::uint32_t v = bpp == 16 ? Le16(s + x * 2) : Le32(s + x * 4);
        if (useMasks) {
          r = rc.Get(v);
          g = gc.Get(v);
          b = bc.Get(v);
          if (ac.mask) al = ac.Get(v);
        } else {
          b = s[x * 4];
          g = s[x * 4 + 1];
          r = s[x * 4 + 2];
          if (iconMask) al = s[x * 4 + 3];
        }
      }
      o[x * 3] = b;
      o[x * 3 + 1] = g;
      o[x * 3 + 2] = r;
      if (a) a[x] = al;
      if (al) anyAlpha = true;
    }
  }
  // A 32-bit picture whose alpha bytes are all zero predates alpha: for an
  // icon its AND mask alone decides what shows, a bitmap is opaque.
  bool alphaUsable = out.HasAlpha() && bpp == 32 && anyAlpha;
  // Reached also by icons below 32 bits, which have no alpha of their own.
  if (!alphaUsable) {
    if (haveMask) {
      const std::uint8_t* maskBase = base + pixels + colourBytes;
      for (int row = 0; row < h; ++row) {
        const std::uint8_t* m = maskBase + maskStride * static_cast<std::size_t>(row);
        std::uint8_t* a = out.GetAlpha() + static_cast<std::size_t>(row) * w;
        // A set mask bit hides the pixel. Rows match directly, since top-down icons were refused
        // above.
        for (int x = 0; x < w; ++x) a[x] = ((m[x >> 3] >> (7 - (x & 7))) & 1) ? 0 : 255;
      }
    } else {
      out.DropAlpha();
    }
  }
  return true;
}

}  // namespace

bool DecodeDib(const std::uint8_t* d, std::size_t n, bool iconMask, Image& out) {
  if (!d) return out.Fail("no data");
  return DecodeDibAt(d, n, 0, 0, iconMask, out);
}

bool DecodeBmp(const std::uint8_t* d, std::size_t n, Image& out) {
  // 14 bytes of file header plus the smallest DIB header.
  if (!d || n < 14 + 12 || d[0] != 'B' || d[1] != 'M') return out.Fail("not a bitmap file");
  std::size_t offBits = Le32(d + 10);
  if (offBits < 14 + 12 || offBits > n) return out.Fail("bad pixel offset");
  // The file start is passed as base, because offBits counts from there and not from the DIB
  // header.
  return DecodeDibAt(d, n, 14, offBits, false, out);
}

// ---------------------------------------------------------------------------
// ICO and CUR

bool DecodeIconFile(const std::uint8_t* d, std::size_t n, Image& out) {
  if (!d || n < 6) return out.Fail("truncated icon directory");
  std::uint32_t type = Le16(d + 2);
  std::uint32_t count = Le16(d + 4);
  if (Le16(d) != 0 || (type != 1 && type != 2) || count == 0) return out.Fail("not an icon file");
  if (6 + static_cast<std::size_t>(count) * 16 > n) return out.Fail("truncated icon directory");
  // The largest picture wins; among equal sizes the deepest.
  int best = -1;
  long long bestArea = -1;
  int bestDepth = -1;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = d + 6 + i * 16;
    // A side of 256 does not fit in a byte and is stored as 0.
    long long w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    // In a cursor these bytes hold the hot spot's y, so depth only ranks icons, and the first of
    // equally large cursors wins.
    int depth = type == 1 ? static_cast<int>(Le16(e + 6)) : 0;
    std::size_t size = Le32(e + 8), off = Le32(e + 12);
    // An entry that points outside the data is skipped, so the others can still be used.
    if (off > n || size > n - off || size == 0) continue;
    if (w * h > bestArea || (w * h == bestArea && depth > bestDepth)) {
      best = static_cast<int>(i);
      bestArea = w * h;
      bestDepth = depth;
    }
  }
  if (best < 0) return out.Fail("no readable icon entry");
  const std::uint8_t* e = d + 6 + best * 16;
  std::size_t size = Le32(e + 8), off = Le32(e + 12);
  bool ok;
  // An entry holds either a whole PNG file or a DIB with doubled height and no file header.
  if (DetectImageFormat(d + off, size) == kImageFormatPng)
    ok = DecodePng(d + off, size, out);
  else
    ok = DecodeDibAt(d + off, size, 0, 0, true, out);
  if (!ok) return false;
  if (type == 2) {
    int hx = static_cast<int>(Le16(e + 4)), hy = static_cast<int>(Le16(e + 6));
    // Runs after decoding, as Allocate would reset it. The point is kept inside the picture: x =
    // 40 in a width of 32 becomes 31.
    out.SetHotSpot(hx < out.GetWidth() ? hx : out.GetWidth() - 1, hy < out.GetHeight() ? hy : out.GetHeight() - 1);
  }
  return true;
}

}  // namespace qm
