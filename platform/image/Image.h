#pragma once
// A decoded picture for the skin engine: 24-bit BGR pixels stored bottom-up
// like a device-independent bitmap (each row padded to 4 bytes), an optional
// 8-bit alpha channel (bottom-up, one byte per pixel), an optional
// transparent colour and an overall alpha. Paletted pictures are expanded
// when they are decoded, so there is no palette to consult.
//
// Decoders read BMP, GIF (first frame), ICO, CUR, JPEG and PNG from memory.
// Every decoder checks its header against the bytes it was given and refuses
// pictures larger than kMaxImageSide on a side or kMaxImagePixels in all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Color.h"

namespace qm {

// Format codes as the skin's image resources pass them.
enum ImageFormat : int {
  kImageFormatUnknown = 0,  // decided from the bytes themselves
  kImageFormatBmp = 1,
  kImageFormatGif = 2,
  kImageFormatJpg = 3,
  kImageFormatPng = 4,
  kImageFormatIco = 5,  // icons and cursors (the directory tells them apart)
  kImageFormatCur = 6,
};

constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

// The format that the bytes start with, or kImageFormatUnknown.
int DetectImageFormat(const std::uint8_t* data, std::size_t size);

class Image {
 public:
  Image() = default;

  // Replaces the picture by the decoded bytes; false (and an empty picture)
  // when they are not a readable picture of that format. Format 0 detects
  // the format from the bytes.
  bool Decode(const std::uint8_t* data, std::size_t size, int format);
  bool Decode(const std::string& bytes, int format) {
    return Decode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), format);
  }

  // A blank (black, opaque) picture of that size; false for a size out of
  // bounds.
  bool Create(int width, int height, bool withAlpha);
  // Copies pixels from a 24-bit buffer of the same layout (bottom-up, rows
  // padded to 4 bytes).
  bool CreateFromDib(const std::uint8_t* bits, int width, int height);
  void Clear();

  bool IsValid() const { return m_width > 0 && m_height > 0; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  // The format the picture was decoded from (0 when created).
  int GetFormat() const { return m_format; }
  // Bytes per stored row: ((width * 24 + 31) / 32) * 4.
  std::size_t GetStride() const { return m_stride; }
  std::size_t GetImageSize() const { return m_stride * static_cast<std::size_t>(m_height); }

  std::uint8_t* GetBits() { return m_bits.empty() ? nullptr : m_bits.data(); }
  const std::uint8_t* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
  // The pixels of stored row `row` (0 is the bottom row); null past the end.
  std::uint8_t* GetRow(int row);
  const std::uint8_t* GetRow(int row) const;

  bool HasAlpha() const { return !m_alpha.empty(); }
  std::uint8_t* GetAlpha() { return m_alpha.empty() ? nullptr : m_alpha.data(); }
  const std::uint8_t* GetAlpha() const { return m_alpha.empty() ? nullptr : m_alpha.data(); }
  void DropAlpha() { m_alpha.clear(); }

  bool HasTransparentColor() const { return m_hasTransparent; }
  COLORREF GetTransparentColor() const { return m_transparent; }
  void SetTransparentColor(COLORREF c) {
    m_transparent = c;
    m_hasTransparent = true;
  }
  void ClearTransparentColor() { m_hasTransparent = false; }

  // 0..255, multiplied into every pixel's alpha when drawn.
  int GetOverallAlpha() const { return m_overallAlpha; }
  void SetOverallAlpha(int a) { m_overallAlpha = a < 0 ? 0 : (a > 255 ? 255 : a); }

  // Hot spot of a decoded cursor (0, 0 for anything else).
  int GetHotSpotX() const { return m_hotX; }
  int GetHotSpotY() const { return m_hotY; }

  // Pixel access in picture coordinates (y = 0 is the top row); out-of-range
  // points give 0.
  COLORREF GetPixelColor(int x, int y) const;
  std::uint8_t GetPixelAlpha(int x, int y) const;
  void SetPixelColor(int x, int y, COLORREF c);
  void SetPixelAlpha(int x, int y, std::uint8_t a);

  // Why the last Decode failed (for debugging output only).
  const std::string& GetLastError() const { return m_error; }

  // Used by the decoders.
  bool Allocate(int width, int height, bool withAlpha);
  void SetHotSpot(int x, int y) {
    m_hotX = x;
    m_hotY = y;
  }
  void SetFormat(int f) { m_format = f; }
  bool Fail(const std::string& why);

 private:
  int m_width = 0;
  int m_height = 0;
  int m_format = 0;
  std::size_t m_stride = 0;
  std::vector<std::uint8_t> m_bits;
  std::vector<std::uint8_t> m_alpha;
  bool m_hasTransparent = false;
  COLORREF m_transparent = 0;
  int m_overallAlpha = 255;
  int m_hotX = 0;
  int m_hotY = 0;
  std::string m_error;
};

// The individual decoders; each fills `out` or returns false.
bool DecodeBmp(const std::uint8_t* data, std::size_t size, Image& out);
bool DecodeGif(const std::uint8_t* data, std::size_t size, Image& out);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Image& out);
bool DecodePng(const std::uint8_t* data, std::size_t size, Image& out);
bool DecodeIconFile(const std::uint8_t* data, std::size_t size, Image& out);  // ICO and CUR
// A DIB without file header (BITMAPINFOHEADER first); `iconMask` reads the
// height as doubled and applies the AND mask that follows the colour bits.
bool DecodeDib(const std::uint8_t* data, std::size_t size, bool iconMask, Image& out);

}  // namespace qm
