/*
 * Builds a theme's fonts, cursors, pictures, style groups and regions from XML and paints the
 * pictures into a 24-bit pixel buffer. The theme loader makes an empty object for each element,
 * lets it read its own attributes and hands it to a two-level map keyed by type and name, which
 * then owns it. Picture and cursor bytes come from the skin archive through the window manager, so
 * that must exist before a theme is loaded. The paint modes cut their rectangles into pieces that
 * end in one shared copy routine. Hue changes work from a kept table of colours, which has to be
 * filled first and is dropped when the picture is replaced.
 */
#include "skin/Resources.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/Paths.h"
#include "skin/Styles.h"
#include "skin/WindowManager.h"

namespace {

// The result only tells whether the attribute exists. Text other than true or false still returns
// true but leaves the field as it was.
bool ReadBool(const char* v, int& field) {
  if (!v) return false;
  if (qm::EqualsNoCase(v, "true"))
    field = 1;
  else if (qm::EqualsNoCase(v, "false"))
    field = 0;
  return true;
}

// An empty string stands for an empty name, an absent window manager and an entry that gave no
// bytes alike, so callers need just one test.
std::string ReadEntry(const std::string& name) {
  std::string bytes;
  if (!name.empty() && duWindowManager::Exists()) duWindowManager::Instance()->duReadSkinFile(name.c_str(), bytes);
  return bytes;
}

}  // namespace

std::string RandomResourceName() {
  static const char kChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Seeded with the time and a counter: two clones in one tick differ too.
  static unsigned counter = 0;
  std::mt19937 gen(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) + ++counter);
  // Both bounds are inclusive: 0 to 61 covers the 62 characters and leaves out the terminating
  // zero of kChars.
  std::uniform_int_distribution<int> pick(0, 61);
  std::string s(100, '0');
  for (char& c : s) c = kChars[pick(gen)];
  return s;
}

// ---------------------------------------------------------------------------
// Font

duFont::~duFont() {
  if (m_hFont) DeleteObject(m_hFont);
}

// Setting the handle already held must not delete it, or the font would keep a dead handle; hence
// the comparison.
void duFont::put_hFont(HFONT f) {
  if (m_hFont && m_hFont != f) DeleteObject(m_hFont);
  m_hFont = f;
}

bool duFont::LoadFromXml(TiXmlElement* e) {
  if (!e) return false;
  // A missing height or weight reads as 0 (the system's default).
  m_height = du::ParseInt(e->Attribute("height"));
  // Height and weight are overwritten even when absent, so the defaults of the fields do not
  // survive a load. The flags and the face below keep their value when their attribute is missing.
  m_weight = du::ParseInt(e->Attribute("weight"));
  ReadBool(e->Attribute("italic"), m_italic);
  ReadBool(e->Attribute("underline"), m_underline);
  ReadBool(e->Attribute("strikeout"), m_strikeout);
  if (const char* f = e->Attribute("fontface")) m_face = du::CutText(f);
  CreateFont();
  return true;
}

// The setters of height, weight and so on only store values; this call makes them take effect. It
// destroys the old handle, so a copy taken earlier from get_hFont must no longer be used.
HFONT duFont::CreateFont() {
  put_hFont(nullptr);
  // The leading :: is needed because the member function hides the GDI function of the same name.
  m_hFont = ::CreateFont(m_height, 0, 0, 0, m_weight, m_italic, m_underline, m_strikeout, DEFAULT_CHARSET, 0, 0,
                         ANTIALIASED_QUALITY, 0, m_face.c_str());
  return m_hFont;
}

// ---------------------------------------------------------------------------
// Image

bool duImage::LoadFromXml(TiXmlElement* e) {
  if (!e) return false;
  put_value(e->Attribute("value"));
  return true;
}

// The name is stored first because GetFormat reads the extension from m_value. When the entry is
// missing, the name stays and the picture is empty.
void duImage::put_value(const char* value) {
  m_value = du::CutText(value ? value : "");
  m_image.Clear();
  // The kept colours were those of the old picture.
  FreeHLS();
  std::string bytes = ReadEntry(m_value);
  if (bytes.empty()) return;
  m_image.Decode(bytes, GetFormat());
}

// The extension after the last dot decides, compared with case: "a.png" is recognised, "a.PNG"
// gives 0 like a name without a dot.
int duImage::GetFormat() const {
  std::size_t dot = m_value.rfind('.');
  if (dot == std::string::npos) return 0;
  std::string ext = m_value.substr(dot + 1);
  if (ext == "png") return qm::kImageFormatPng;
  if (ext == "ico") return qm::kImageFormatIco;
  if (ext == "bmp") return qm::kImageFormatBmp;
  if (ext == "gif") return qm::kImageFormatGif;
  if (ext == "jpg" || ext == "jpeg") return qm::kImageFormatJpg;
  return 0;
}

// A missing or empty file returns before anything is changed, so the old picture and its kept
// colours stay. Once bytes were read, both are given up even if decoding fails.
BOOL duImage::LoadFile(const char* path) {
  if (!path || !*path) return FALSE;
  std::string bytes;
  if (!qm::ReadWholeFile(qm::ResolvePath(path), bytes) || bytes.empty()) return FALSE;
  // GetFormat looks only at m_value, so the path is put there for one call and the archive name is
  // then restored. get_value therefore does not report the file.
  std::string saved = m_value;
  m_value = du::CutText(path);
  int format = GetFormat();
  m_value = saved;
  // The picture is replaced (or emptied when the bytes do not decode).
  FreeHLS();
  return m_image.Decode(bytes, format) ? TRUE : FALSE;
}

// The pixels are copied, so the bitmap remains the caller's. The copy is built in a local picture
// and moved in at the end; a failure on the way leaves the present picture untouched.
BOOL duImage::LoadBitmap(HBITMAP bitmap) {
  if (!bitmap) return FALSE;
  qm::DibBuffer* dib = qm::DibOf(bitmap);
  if (!dib || dib->Empty()) return FALSE;
  qm::Image img;
  if (!img.Create(dib->Width(), dib->Height(), false)) return FALSE;
  for (int y = 0; y < dib->Height(); ++y)
    for (int x = 0; x < dib->Width(); ++x) img.SetPixelColor(x, y, dib->GetPixel(x, y));
  m_image = std::move(img);
  FreeHLS();
  return TRUE;
}

BOOL duImage::LoadIcon(HICON icon) {
  // Icons of the window layer carry no readable pixels.
  return FALSE;
}

std::uint8_t* duImage::GetRowBits(int row) { return m_image.GetRow(row); }

// The caller owns the copy; an empty picture gives null. The archive name is not copied, so ToHLS
// on the clone starts from its grey pixels and not from the coloured entry.
duImage* duImage::CloneImage() const {
  if (!m_image.IsValid()) return nullptr;
  auto* copy = new duImage;
  copy->put_name(RandomResourceName().c_str());
  copy->m_image = m_image;
  qm::Image& img = copy->m_image;
  for (int row = 0; row < img.GetHeight(); ++row) {
    std::uint8_t* p = img.GetRow(row);
    for (int x = 0; x < img.GetWidth(); ++x, p += 3) {
      // Stored pixels are blue, green, red.
      int g = (306 * p[2] + 601 * p[1] + 117 * p[0]) / 1024;
      // The weights add up to 1024, so white stays 255 and the result fits a byte. Pure red gives
      // 306 * 255 / 1024 = 76.
      p[0] = p[1] = p[2] = static_cast<std::uint8_t>(g);
    }
  }
  return copy;
}

// Hue runs round a circle of 255 with the three primaries a third apart. For (255, 0, 0) lightness
// is 65280 / 510 = 128, saturation 255, and the distances rd, gd, bd are 0, 42, 42, so hue is 0.
// Pure green gives 85 and pure blue 170.
void duRgbToHls(int r, int g, int b, int& h, int& s, int& l) {
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  l = ((mx + mn) * 255 + 255) / 510;
  if (mx == mn) {
    s = 0;
    // duHlsToRgb ignores the hue while saturation is 0. A positive saturation offset in AdjustHLS
    // makes this value count, and greys then take their tint from it.
    h = 170;  // undefined
    return;
  }
  const int sum = mx + mn, diff = mx - mn;
  // Neither divisor can be zero: the channels differ here, so their sum is above 0 and below 510.
  // The added halves round to the nearest value.
  if (l <= 127)
    s = (diff * 255 + sum / 2) / sum;
  else
    s = (diff * 255 + (510 - sum) / 2) / (510 - sum);
  // Each distance from the largest channel is scaled to 0..42, about a sixth of the hue circle.
  const int rd = ((mx - r) * 42 + diff / 2) / diff;
  const int gd = ((mx - g) * 42 + diff / 2) / diff;
  const int bd = ((mx - b) * 42 + diff / 2) / diff;
  if (r == mx)
    h = bd - gd;
  else if (g == mx)
    h = 85 + rd - bd;
  else
    h = 170 + gd - rd;
  // Hues just below red come out negative: (255, 0, 128) has gd 42 and bd 21, so -21 becomes 234.
  if (h < 0) h += 255;
  if (h > 255) h -= 255;
}

namespace {

// Gives one channel for a position on the hue circle: it rises from n1 to n2 up to 42, holds n2 up
// to 127, falls back until 170 and stays at n1. One wrap is enough because callers pass a hue of
// 0..255 shifted by at most 85.
int HueToChannel(int n1, int n2, int hue) {
  if (hue < 0) hue += 255;
  if (hue > 255) hue -= 255;
  if (hue < 42) return n1 + ((n2 - n1) * hue + 21) / 42;
  if (hue < 127) return n2;
  if (hue < 170) return n1 + ((n2 - n1) * (170 - hue) + 21) / 42;
  return n1;
}

}  // namespace

void duHlsToRgb(int h, int s, int l, int& r, int& g, int& b) {
  if (s == 0) {
    r = g = b = l;
    return;
  }
  // m2 is the highest channel value and m1 the lowest, placed evenly around the lightness. Hue 0,
  // saturation 255, lightness 128 gives m2 = 255 and m1 = 1, hence (255, 1, 1): a round trip can
  // differ slightly from the colour it began with.
  int m2 = l <= 127 ? (l * (255 + s) + 127) / 255 : l + s - (l * s + 127) / 255;
  int m1 = 2 * l - m2;
  // The clamp matters. At hue 42 with full saturation and lightness 128, the falling side is 43
  // steps long but divided by 42 and yields 261, which would turn into 5 when stored in a byte.
  r = std::clamp((HueToChannel(m1, m2, h + 85) * 255 + 127) / 255, 0, 255);
  g = std::clamp((HueToChannel(m1, m2, h) * 255 + 127) / 255, 0, 255);
  b = std::clamp((HueToChannel(m1, m2, h - 85) * 255 + 127) / 255, 0, 255);
}

// Fills the table that AdjustHLS needs. A table already present is kept, so the pixels AdjustHLS
// has changed do not become the new starting point; only FreeHLS allows a fresh one.
BOOL duImage::ToHLS() {
  if (!m_hls.empty()) return TRUE;
  if (!m_image.IsValid()) return FALSE;
  // The colours as first decoded: the entry once more, or the picture as it
  // stands when it did not come from the archive.
  qm::Image source;
  std::string bytes = ReadEntry(m_value);
  // The table must have one entry per pixel of the current picture. An entry that decodes to
  // another size is therefore passed over in favour of the current pixels.
  if (bytes.empty() || !source.Decode(bytes, GetFormat()) || source.GetWidth() != m_image.GetWidth() ||
      source.GetHeight() != m_image.GetHeight())
    source = m_image;
  const int w = source.GetWidth(), h = source.GetHeight();
  m_hls.resize(static_cast<std::size_t>(w) * h * 3);
  std::size_t k = 0;
  for (int row = 0; row < h; ++row) {
    const std::uint8_t* p = source.GetRow(row);
    for (int x = 0; x < w; ++x, p += 3) {
      int hh, ss, ll;
      // The bytes go in as stored, blue first, so hues here are those of the colour with red and
      // blue exchanged: a red pixel gets 170. AdjustHLS writes the results back in the same order;
      // change both places together.
      duRgbToHls(p[0], p[1], p[2], hh, ss, ll);
      m_hls[k++] = static_cast<std::uint16_t>(hh);
      m_hls[k++] = static_cast<std::uint16_t>(ss);
      m_hls[k++] = static_cast<std::uint16_t>(ll);
    }
  }
  return TRUE;
}

// Fails until ToHLS has filled the table, or when the table does not match the picture's size.
// Since each call starts from the table, a second call replaces the effect of the first. The alpha
// values are not touched.
BOOL duImage::AdjustHLS(int hue, int saturation, int lightness) {
  const int w = m_image.GetWidth(), h = m_image.GetHeight();
  if (m_hls.empty() || !m_image.IsValid() || m_hls.size() != static_cast<std::size_t>(w) * h * 3) return FALSE;
  std::size_t k = 0;
  for (int row = 0; row < h; ++row) {
    std::uint8_t* p = m_image.GetRow(row);
    for (int x = 0; x < w; ++x, p += 3, k += 3) {
      // The remainder of a negative number is negative in C++, so 256 is added and the remainder
      // taken again: 10 with an offset of -30 gives -20, then 236. Saturation and lightness stop
      // at their ends instead of wrapping.
      int hh = ((m_hls[k] + hue) % 256 + 256) % 256;
      int ss = std::clamp(m_hls[k + 1] + saturation, 0, 255);
      int ll = std::clamp(m_hls[k + 2] + lightness, 0, 255);
      int c0, c1, c2;
      duHlsToRgb(hh, ss, ll, c0, c1, c2);
      p[0] = static_cast<std::uint8_t>(c0);
      p[1] = static_cast<std::uint8_t>(c1);
      p[2] = static_cast<std::uint8_t>(c2);
    }
  }
  return TRUE;
}

namespace {

// Geometry of the target buffer; stride is the number of bytes from one row to the next.
struct BufferView {
  int width = 0, height = 0, stride = 0;
  int originX = 0, originY = 0;  // the buffer's top-left in client coordinates
};

// The size and origin come from area alone; dc is only tested for null. An empty or inverted area
// fails.
bool ViewOf(HDC dc, const RECT* area, std::uint8_t* bits, BufferView& v) {
  if (!dc || !area || !bits) return false;
  v.width = area->right - area->left;
  v.height = area->bottom - area->top;
  if (v.width <= 0 || v.height <= 0) return false;
  // Rows are padded to four bytes: 5 pixels take 15 bytes and get a stride of 16.
  v.stride = ((v.width * 24 + 31) / 32) * 4;
  v.originX = area->left;
  v.originY = area->top;
  return true;
}

// The source rectangle must lie inside the picture.
bool SourceInside(const qm::Image& img, const RECT& s) {
  return s.left >= 0 && s.top >= 0 && s.left < img.GetWidth() && s.top < img.GetHeight() && s.right <= img.GetWidth() &&
         s.bottom <= img.GetHeight() && s.right > s.left && s.bottom > s.top;
}

// The effective alpha of every stored alpha value: scaled by the picture's
// overall alpha, a * (overall + 1) / 256.
using AlphaScale = std::array<int, 256>;

// An overall alpha of 255 leaves each value as it is, 127 turns 255 into 127, and 0 makes the
// picture invisible.
AlphaScale ScaleOf(int overall) {
  AlphaScale scale{};
  for (int v = 0; v < 256; ++v) scale[v] = v * (overall + 1) / 256;
  return scale;
}

inline void Copy3(std::uint8_t* out, const std::uint8_t* s) {
  out[0] = s[0];
  out[1] = s[1];
  out[2] = s[2];
}

// (s * a + d * (255 - a)) / 256 for 0 < a < 255, the sum never negative.
inline void Blend3(std::uint8_t* out, const std::uint8_t* s, int a) {
  // out is both background and result. With s = 200, out = 100 and a = 128 the sum is 38300,
  // shifted to 149. The weights add up to 255 but the division is by 256, so blending 255 over 255
  // gives 254.
  const int rest = 255 - a;
  for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(static_cast<unsigned>(s[c] * a + out[c] * rest) >> 8);
}

// One row of w pixels following one another, with per-pixel alpha: runs of
// opaque pixels are copied at once, transparent ones skipped, the rest
// blended.
void BlendSpans(std::uint8_t* out, const std::uint8_t* in, const std::uint8_t* alpha, const AlphaScale& scale, int w) {
  int j = 0;
  while (j < w) {
    // Runs are sorted by scaled alpha, not stored alpha: a fully opaque pixel in a picture with
    // overall alpha 127 is blended. A run holds at least pixel j, so the loop advances each time.
    const int a = scale[alpha[j]];
    int end = j + 1;
    if (a == 0) {
      while (end < w && scale[alpha[end]] == 0) ++end;
    } else if (a == 255) {
      while (end < w && scale[alpha[end]] == 255) ++end;
      std::memcpy(out + static_cast<std::size_t>(j) * 3, in + static_cast<std::size_t>(j) * 3,
                  static_cast<std::size_t>(end - j) * 3);
    } else {
      while (end < w && static_cast<unsigned>(scale[alpha[end]] - 1) < 254u) ++end;
      // The unsigned test above accepts exactly 1 to 254 in one comparison: 0 wraps to a huge
      // number and 255 becomes 254. That is the range Blend3 requires.
      for (int x = j; x < end; ++x) Blend3(out + x * 3, in + x * 3, scale[alpha[x]]);
    }
    j = end;
  }
}

}  // namespace

void duImage::Blit(const RECT& clip, std::uint8_t* bits, int stride, const RECT& dst, const RECT& src, bool stretch) {
  // dst is in buffer coordinates (top row 0) and already clipped; rows of
  // the buffer are stored bottom-up.
  const int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  const int sw = src.right - src.left, sh = src.bottom - src.top;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // clip starts at 0, 0, so its bottom is the height of the buffer.
  const int bufH = clip.bottom;
  // At most 10240 columns and rows are written, which bounds the two tables. The scale below still
  // uses the full dw and dh, so the cap cuts the output off and does not squeeze it.
  const int w = std::min(dw, 10240), h = std::min(dh, 10240);
  std::vector<int> cols(static_cast<std::size_t>(w)), rows(static_cast<std::size_t>(h));
  for (int j = 0; j < w; ++j) {
    // Stretching 10 source columns over 20 maps column 7 to 3.5, cut to 3, so each source column
    // shows twice. The clamp keeps rounding from reading past the row.
    int c = stretch ? static_cast<int>(static_cast<float>(j) * (static_cast<float>(sw) / dw)) + src.left : src.left + j;
    cols[j] = std::clamp(c, 0, m_image.GetWidth() - 1);
  }
  // Rows are counted from the destination's bottom row, as both the buffer
  // and the picture store them: destination row k shows stored row
  // k * (sh / dh) + (picture height - source bottom).
  const int firstStored = m_image.GetHeight() - src.bottom;
  for (int k = 0; k < h; ++k) {
    // With a picture 10 rows high and a source from 2 to 6, firstStored is 4. Destination row 0
    // then reads stored row 4, which is row 5 counted from the top, the last one of the source.
    int r = (stretch ? static_cast<int>(static_cast<float>(k) * (static_cast<float>(sh) / dh)) : k) + firstStored;
    rows[k] = std::clamp(r, 0, m_image.GetHeight() - 1);
  }
  // A picture without alpha and transparent colour is copied as it is; its
  // overall alpha counts only together with those.
  const bool opaque = !m_image.HasAlpha() && !m_image.HasTransparentColor();
  const std::uint8_t* alpha = m_image.GetAlpha();
  const AlphaScale scale = ScaleOf(m_image.GetOverallAlpha());
  const COLORREF key = m_image.GetTransparentColor();
  const bool keyed = m_image.HasTransparentColor();
  const int imgW = m_image.GetWidth();
  // The columns are monotonic: they follow one another exactly when the
  // last is w - 1 past the first, and then rows are read as spans.
  const bool contiguous = cols[w - 1] - cols[0] == w - 1;
  for (int k = 0; k < h; ++k) {
    // by counts from the top and is flipped again for the address: in a buffer 100 rows high, a
    // destination bottom of 30 gives by = 29 and stored row 70.
    int by = dst.bottom - 1 - k;
    std::uint8_t* out =
        bits + static_cast<std::size_t>(bufH - 1 - by) * stride + static_cast<std::size_t>(dst.left) * 3;
    int storedRow = rows[k];
    const std::uint8_t* in = m_image.GetRow(storedRow);
    // Alpha has one byte per pixel and its rows follow one another without padding, unlike the
    // colour rows, which are reached through GetRow.
    const std::uint8_t* ain = alpha ? alpha + static_cast<std::size_t>(storedRow) * imgW : nullptr;
    if (opaque && contiguous) {
      std::memcpy(out, in + static_cast<std::size_t>(cols[0]) * 3, static_cast<std::size_t>(w) * 3);
    } else if (contiguous && ain && !keyed) {
      // A picture with a transparent colour cannot use spans, because each pixel has to be
      // compared with that colour first.
      BlendSpans(out, in + static_cast<std::size_t>(cols[0]) * 3, ain + cols[0], scale, w);
    } else {
      for (int j = 0; j < w; ++j, out += 3) {
        const std::uint8_t* s = in + cols[j] * 3;
        if (opaque) {
          Copy3(out, s);
          continue;
        }
        // The stored order is blue, green, red, so the bytes are reversed to build a COLORREF. A
        // match is skipped whatever its alpha.
        if (keyed && RGB(s[2], s[1], s[0]) == key) continue;
        // Without an alpha plane a pixel counts as 255 before scaling, so the overall alpha still
        // applies to pictures with a transparent colour.
        const int a = scale[ain ? ain[cols[j]] : 255];
        if (a == 255)
          Copy3(out, s);
        else if (a != 0)
          Blend3(out, s, a);
      }
    }
  }
}

// Copies without scaling from the top left of both rectangles, over the smaller of the two sizes:
// a source 20 wide shows its first 12 columns in a destination 12 wide. A destination starting
// outside the buffer is not drawn at all.
void duImage::DrawNormal(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src) {
  BufferView v;
  if (!m_image.IsValid() || !dst || !src || !ViewOf(dc, area, bits, v)) return;
  if (!SourceInside(m_image, *src)) return;
  // Client coordinates become buffer coordinates: with an area starting at x = 100, a left edge of
  // 130 becomes 30.
  RECT d{dst->left - v.originX, dst->top - v.originY, dst->right - v.originX, dst->bottom - v.originY};
  if (d.left < 0 || d.top < 0 || d.left >= v.width || d.top >= v.height) return;
  d.right = std::min<LONG>(d.right, v.width);
  d.bottom = std::min<LONG>(d.bottom, v.height);
  int w = std::min(src->right - src->left, d.right - d.left);
  int h = std::min(src->bottom - src->top, d.bottom - d.top);
  if (w <= 0 || h <= 0) return;
  RECT dd{d.left, d.top, d.left + w, d.top + h};
  RECT ss{src->left, src->top, src->left + w, src->top + h};
  Blit(RECT{0, 0, v.width, v.height}, bits, v.stride, dd, ss, false);
}

// Makes the same checks as DrawNormal but passes the whole source on for scaling. The part modes
// below use it for the pieces that may change size.
void duImage::DrawStretch(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src) {
  BufferView v;
  if (!m_image.IsValid() || !dst || !src || !ViewOf(dc, area, bits, v)) return;
  if (!SourceInside(m_image, *src)) return;
  RECT d{dst->left - v.originX, dst->top - v.originY, dst->right - v.originX, dst->bottom - v.originY};
  if (d.left < 0 || d.top < 0 || d.left >= v.width || d.top >= v.height) return;
  d.right = std::min<LONG>(d.right, v.width);
  d.bottom = std::min<LONG>(d.bottom, v.height);
  Blit(RECT{0, 0, v.width, v.height}, bits, v.stride, d, *src, true);
}

void duImage::DrawTile(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src) {
  if (!m_image.IsValid() || !dst || !src) return;
  int dw = dst->right - dst->left, dh = dst->bottom - dst->top;
  int tw = std::min(src->right - src->left, dw), th = std::min(src->bottom - src->top, dh);
  if (tw <= 0 || th <= 0) return;
  // The loops run one step past the whole tiles to cover a remainder: a width of 25 with tiles of
  // 10 gives cells of 10, 10 and 5. With a width of 20 the third cell is empty and is skipped
  // below.
  for (int row = 0; row <= dh / th; ++row)
    for (int col = 0; col <= dw / tw; ++col) {
      RECT cell{dst->left + col * tw, dst->top + row * th, 0, 0};
      cell.right = std::min<LONG>(cell.left + tw, dst->right);
      cell.bottom = std::min<LONG>(cell.top + th, dst->bottom);
      if (cell.right <= cell.left || cell.bottom <= cell.top) continue;
      DrawNormal(dc, area, bits, &cell, src);
    }
}

// tp and bp are pixel heights taken from both rectangles, so the two ends keep their height and
// the middle absorbs the difference. A source 30 high with ends of 5 stretches its middle 20 rows
// over 90 in a destination 100 high. If the ends leave no middle in either rectangle, that piece
// is dropped by DrawStretch or Blit.
void duImage::DrawStretchVert(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src, int tp,
                              int bp) {
  if (!dst || !src || dst->right <= dst->left || dst->bottom <= dst->top || src->right <= src->left ||
      src->bottom <= src->top)
    return;
  RECT d1{dst->left, dst->top, dst->right, dst->top + tp}, s1{src->left, src->top, src->right, src->top + tp};
  RECT d2{dst->left, dst->top + tp, dst->right, dst->bottom - bp},
      s2{src->left, src->top + tp, src->right, src->bottom - bp};
  RECT d3{dst->left, dst->bottom - bp, dst->right, dst->bottom},
      s3{src->left, src->bottom - bp, src->right, src->bottom};
  if (tp > 0) DrawNormal(dc, area, bits, &d1, &s1);
  DrawStretch(dc, area, bits, &d2, &s2);
  if (bp > 0) DrawNormal(dc, area, bits, &d3, &s3);
}

// The same scheme as DrawStretchVert turned sideways: lp and rp keep their width.
// DrawStretchPartAll also uses it for its top and bottom bands.
void duImage::DrawStretchHorz(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src, int lp,
                              int rp) {
  if (!dst || !src || dst->right <= dst->left || dst->bottom <= dst->top || src->right <= src->left ||
      src->bottom <= src->top)
    return;
  RECT d1{dst->left, dst->top, dst->left + lp, dst->bottom}, s1{src->left, src->top, src->left + lp, src->bottom};
  RECT d2{dst->left + lp, dst->top, dst->right - rp, dst->bottom},
      s2{src->left + lp, src->top, src->right - rp, src->bottom};
  RECT d3{dst->right - rp, dst->top, dst->right, dst->bottom}, s3{src->right - rp, src->top, src->right, src->bottom};
  if (lp > 0) DrawNormal(dc, area, bits, &d1, &s1);
  DrawStretch(dc, area, bits, &d2, &s2);
  if (rp > 0) DrawNormal(dc, area, bits, &d3, &s3);
}

// Draws nine pieces. The bands of height tp and bp go through DrawStretchHorz, which keeps the
// corners at their size and stretches between them. The sides between the bands stretch in height,
// and the centre in both directions.
void duImage::DrawStretchPartAll(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* dst, const RECT* src, int lp,
                                 int tp, int rp, int bp) {
  if (!dst || !src) return;
  RECT dTop{dst->left, dst->top, dst->right, dst->top + tp}, sTop{src->left, src->top, src->right, src->top + tp};
  RECT dBot{dst->left, dst->bottom - bp, dst->right, dst->bottom},
      sBot{src->left, src->bottom - bp, src->right, src->bottom};
  if (tp > 0) DrawStretchHorz(dc, area, bits, &dTop, &sTop, lp, rp);
  if (bp > 0) DrawStretchHorz(dc, area, bits, &dBot, &sBot, lp, rp);
  LONG dt = dst->top + tp, db = dst->bottom - bp, st = src->top + tp, sb = src->bottom - bp;
  RECT dl{dst->left, dt, dst->left + lp, db}, sl{src->left, st, src->left + lp, sb};
  RECT dr{dst->right - rp, dt, dst->right, db}, sr{src->right - rp, st, src->right, sb};
  RECT dc2{dst->left + lp, dt, dst->right - rp, db}, sc{src->left + lp, st, src->right - rp, sb};
  if (lp > 0) DrawStretch(dc, area, bits, &dl, &sl);
  if (rp > 0) DrawStretch(dc, area, bits, &dr, &sr);
  DrawStretch(dc, area, bits, &dc2, &sc);
}

// ---------------------------------------------------------------------------
// Cursor

duCursor::~duCursor() {
  if (m_cursor) DestroyCursor(m_cursor);
}

// As with fonts, the object owns its cursor handle and destroys the old one unless the same handle
// is set again.
void duCursor::put_hCursor(HCURSOR c) {
  if (m_cursor && m_cursor != c) DestroyCursor(m_cursor);
  m_cursor = c;
}

// Returns true even when the archive entry is missing; a cursor set earlier then stays.
bool duCursor::LoadFromXml(TiXmlElement* e) {
  if (!e) return false;
  if (const char* v = e->Attribute("value")) m_value = du::CutText(v);
  std::string bytes = ReadEntry(m_value);
  // The archive entry is decoded as it is; it stays the cursor's value.
  if (!bytes.empty()) put_hCursor(CreateCursorFromFileBytes(bytes.data(), bytes.size()));
  return true;
}

// The old cursor is destroyed before the file is read, so a failed load returns null and leaves
// none. The value now holds the path as given, not the resolved one.
HCURSOR duCursor::LoadCursor(const char* path) {
  if (!path || !*path) return nullptr;
  m_value = du::CutText(path);
  put_hCursor(nullptr);
  m_cursor = LoadCursorFromFile(qm::ResolvePath(path).c_str());
  return m_cursor;
}

// ---------------------------------------------------------------------------
// Region

bool duRgn::LoadFromXml(TiXmlElement* e) {
  if (!e) return false;
  if (const char* t = e->Attribute("type")) m_type = du::CutText(t);
  // An absent type keeps the earlier one, but absent radii are reset to 0.
  m_roundX = du::ParseInt(e->Attribute("roundx"));
  m_roundY = du::ParseInt(e->Attribute("roundy"));
  return true;
}

// GDI regions leave out their right and bottom edges, so one is added to both and the given edges
// count as inside. An unknown type gives null.
HRGN duRgn::GetHRgn(int left, int top, int right, int bottom) const {
  right += 1;
  bottom += 1;
  if (m_type == "roundrect") return CreateRoundRectRgn(left, top, right, bottom, m_roundX, m_roundY);
  if (m_type != "halfroundrect") return nullptr;
  HRGN rgn = CreateRoundRectRgn(left, top, right, bottom, m_roundX, m_roundY);
  if (!rgn) return nullptr;
  // Two squared patches cover the rounded lower corners, so only the upper ones stay round. For 0,
  // 0, 99, 49 and rounding 10, the left patch is 0, 40, 10, 50.
  HRGN bl = CreateRectRgn(left, bottom - m_roundY, left + m_roundX, bottom);
  HRGN br = CreateRectRgn(right - m_roundX, bottom - m_roundY, right, bottom);
  // Starting at ERROR sends a failed patch through the same cleanup as a failed combination.
  // CombineRgn copies its sources, so both patches are deleted in any case.
  int r = ERROR;
  if (bl && br) {
    CombineRgn(rgn, rgn, bl, RGN_OR);
    r = CombineRgn(rgn, rgn, br, RGN_OR);
  }
  if (bl) DeleteObject(bl);
  if (br) DeleteObject(br);
  if (r == ERROR || r == NULLREGION) {
    DeleteObject(rgn);
    return nullptr;
  }
  return rgn;
}

// ---------------------------------------------------------------------------
// Style group

duStyleGroup::~duStyleGroup() = default;

// Styles are appended in document order, which is also the drawing order, so later ones paint over
// earlier ones. Unknown tags are skipped, and styles already in the group stay.
bool duStyleGroup::LoadFromXml(TiXmlElement* e) {
  if (!e) return false;
  for (TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
    std::unique_ptr<duStyleBase> style;
    std::string tag = c->Value() ? c->Value() : "";
    if (tag == "image")
      style = std::make_unique<duImageStyle>();
    else if (tag == "text")
      style = std::make_unique<duTextStyle>();
    else if (tag == "rect")
      style = std::make_unique<duRectStyle>();
    else
      continue;
    style->LoadFromXml(c);
    m_styles.push_back(std::move(style));
  }
  return true;
}

void duStyleGroup::Draw(HDC dc, const RECT* area, std::uint8_t* bits, const RECT* rect, int state, const char* text) {
  for (auto& s : m_styles)
    if (s->get_state() & state) s->Draw(dc, area, bits, rect, text);
}

// On FALSE the style still belongs to the caller.
BOOL duStyleGroup::AddStyle(duStyleBase* style) {
  // A style belongs to one group once: adding it again would free it twice.
  if (!style || style->IsOwned()) return FALSE;
  style->SetOwned();
  m_styles.emplace_back(style);
  return TRUE;
}

// Destroys the style, so pointers from GetStyle to it become invalid, and later styles move down
// by one index.
BOOL duStyleGroup::RemoveStyle(int index) {
  if (index < 0 || index >= GetStyleCount()) return FALSE;
  m_styles.erase(m_styles.begin() + index);
  return TRUE;
}

duStyleBase* duStyleGroup::GetStyle(int index) const {
  if (index < 0 || index >= GetStyleCount()) return nullptr;
  return m_styles[static_cast<std::size_t>(index)].get();
}

// The first text style matching the state decides. Empty text succeeds with 0 by 0 even without
// such a style; otherwise a missing style gives FALSE with both sizes zeroed.
BOOL duStyleGroup::GetTextExtent(int state, const char* text, int* width, int* height) const {
  if (width) *width = 0;
  if (height) *height = 0;
  if (!text || !*text) return TRUE;
  for (const auto& s : m_styles)
    if (s->GetType() == DU_STYLE_TEXT && (s->get_state() & state))
      return static_cast<duTextStyle*>(s.get())->GetTextExtent(text, width, height);
  return FALSE;
}

// ---------------------------------------------------------------------------
// Resource manager

duResManager::~duResManager() = default;

// On FALSE the caller keeps the resource and must free it. The name is copied as the key, so a
// later put_name does not change where the resource is found.
BOOL duResManager::duAddResObj(duResBase* res) {
  if (!res || !*res->get_name() || res->IsOwned()) return FALSE;
  auto& byName = m_res[res->GetType()];
  if (byName.count(res->get_name())) return FALSE;
  res->SetOwned();
  byName.emplace(res->get_name(), std::unique_ptr<duResBase>(res));
  return TRUE;
}

// Destroys the resource itself; pointers handed out by duGetResObj must not be used afterwards.
BOOL duResManager::duDeleteResObj(const char* name, int type) {
  if (!name || !*name) return FALSE;
  auto t = m_res.find(type);
  if (t == m_res.end()) return FALSE;
  return t->second.erase(name) ? TRUE : FALSE;
}

duResBase* duResManager::duGetResObj(const char* name, int type) const {
  if (!name || !*name) return nullptr;
  auto t = m_res.find(type);
  if (t == m_res.end()) return nullptr;
  auto r = t->second.find(name);
  return r == t->second.end() ? nullptr : r->second.get();
}

// The caller owns the result until duAddResObj accepts it. A null name becomes an empty one, which
// duAddResObj refuses.
duResBase* duResManager::duCreateResObj(const char* name, int type) const {
  duResBase* r = nullptr;
  switch (type) {
    case DU_RES_IMAGE:
      r = new duImage;
      break;
    case DU_RES_FONT:
      r = new duFont;
      break;
    case DU_RES_CURSOR:
      r = new duCursor;
      break;
    case DU_RES_RGN:
      r = new duRgn;
      break;
    case DU_RES_STYLEGROUP:
      r = new duStyleGroup;
      break;
    default:
      return nullptr;
  }
  r->put_name(name);
  return r;
}

// The caller owns the new style until AddStyle takes it over.
duStyleBase* duResManager::duCreateStyle(int styleType) const {
  switch (styleType) {
    case DU_STYLE_IMAGE:
      return new duImageStyle;
    case DU_STYLE_TEXT:
      return new duTextStyle;
    case DU_STYLE_RECT:
      return new duRectStyle;
    default:
      return nullptr;
  }
}

int duResManager::duGetResObjCount(int type) const {
  auto t = m_res.find(type);
  return t == m_res.end() ? 0 : static_cast<int>(t->second.size());
}

// Indices follow the sorted names, not the order of adding, so adding or deleting a resource can
// shift them.
duResBase* duResManager::duGetResObjByIndex(int type, int index) const {
  auto t = m_res.find(type);
  if (t == m_res.end() || index < 0 || index >= static_cast<int>(t->second.size())) return nullptr;
  auto it = t->second.begin();
  std::advance(it, index);
  return it->second.get();
}

bool duResManager::LoadTheme(TiXmlElement* theme) {
  if (!theme) return false;
  static const struct {
    const char* list;
    int type;
  } kLists[] = {{"dsfont", DU_RES_FONT},
                {"dscursor", DU_RES_CURSOR},
                {"dsimage", DU_RES_IMAGE},
                {"dsstyle", DU_RES_STYLEGROUP},
                {"dsrgn", DU_RES_RGN}};
  // Only the first list element of each kind is read; a missing one is skipped.
  for (const auto& l : kLists) {
    TiXmlElement* list = theme->FirstChildElement(l.list);
    if (!list) continue;
    for (TiXmlElement* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) {
      const char* name = e->Attribute("name");
      std::unique_ptr<duResBase> res(duCreateResObj(name ? name : "", l.type));
      if (!res) continue;
      // A name already present keeps the first resource; nothing is loaded.
      if (duGetResObj(res->get_name(), l.type)) continue;
      res->LoadFromXml(e);
      // The pointer is released only after the manager has accepted the resource. A refused one,
      // such as an element without a name, is freed at the end of the pass.
      if (duAddResObj(res.get())) res.release();
    }
  }
  return true;
}
