/*
 * Turns a pixel function into the bytes of a picture file held in a string. The bitmap and icon
 * containers are built field by field with Put16 and Put32, while libpng, libjpeg and giflib
 * produce the other formats. MakeDib gives a bare bitmap that MakeBmpFile wraps into a file, and
 * an icon entry carries its image bytes as they are. A pixel function must give the same answer
 * each time, since a masked bitmap asks for its pixels twice.
 */
#pragma once
// Small encoders that write test pictures into memory, so that the decoders
// can be checked against pixels known exactly.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace qmtest {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// A picture as a function of (x, y), top row first.
using PixelFn = std::function<Rgba(int x, int y)>;

// Low byte first whatever the host's order, so 0x1234 becomes 34 12; bits above 16 are dropped.
inline void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// BITMAPINFOHEADER and pixels (24 or 32 bits, no compression) without a file
// header; `heightField` lets a test write what it likes into the height.
inline std::string MakeDib(int w, int h, int bpp, const PixelFn& px, bool topDown = false, bool andMask = false) {
  std::string s;
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(w));
  // With a mask the header's height counts colour rows and mask rows together: a picture 16 high
  // is written as 32.
  int hf = andMask ? 2 * h : h;
  // A negative height marks rows stored top down; the cast keeps its two's complement bits.
  Put32(s, static_cast<std::uint32_t>(topDown ? -hf : hf));
  Put16(s, 1);
  Put16(s, static_cast<unsigned>(bpp));
  Put32(s, 0);
  Put32(s, 0);
  Put32(s, 2835);
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);
  // Rows are padded to a multiple of 4 bytes: at 24 bits a width of 3 needs 9 bytes and takes 12.
  std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
  for (int i = 0; i < h; ++i) {
    int y = topDown ? i : h - 1 - i;
    std::string row;
    for (int x = 0; x < w; ++x) {
      Rgba c = px(x, y);
      row += static_cast<char>(c.b);
      row += static_cast<char>(c.g);
      row += static_cast<char>(c.r);
      if (bpp == 32) row += static_cast<char>(c.a);
    }
    row.resize(stride, '\0');
    s += row;
  }
  if (andMask) {
    // One bit a pixel, again padded to 4 bytes: a width of 33 takes 8 bytes.
    std::size_t mstride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    for (int i = 0; i < h; ++i) {
      int y = h - 1 - i;
      std::string row(mstride, '\0');
      // A set bit means transparent, and the leftmost pixel is the highest bit: x = 10 sets 0x20
      // in byte 1. Only alpha 0 counts; partial alpha leaves the bit clear.
      for (int x = 0; x < w; ++x)
        if (px(x, y).a == 0) row[x >> 3] = static_cast<char>(row[x >> 3] | (0x80 >> (x & 7)));
      s += row;
    }
  }
  return s;
}

// Expects a bitmap with a 40-byte header. paletteBytes only moves the pixel offset, which is 54
// without a palette; the palette itself must already be in dib.
inline std::string MakeBmpFile(const std::string& dib, std::size_t paletteBytes = 0) {
  std::string s = "BM";
  Put32(s, static_cast<std::uint32_t>(14 + dib.size()));
  Put32(s, 0);
  Put32(s, static_cast<std::uint32_t>(14 + 40 + paletteBytes));
  return s + dib;
}

// An icon (type 1) or cursor (type 2) file holding the given entries.
struct IconEntry {
  int w, h;
  std::string data;
  // Written only for cursors, in the two directory fields where an icon has its planes and bit
  // depth.
  int hotX = 0, hotY = 0;
  int bpp = 32;
};
inline std::string MakeIconFile(int type, const std::vector<IconEntry>& entries) {
  std::string s;
  Put16(s, 0);
  Put16(s, static_cast<unsigned>(type));
  Put16(s, static_cast<unsigned>(entries.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry, so at 38 for two entries;
  // each entry's size then moves the offset on, in the order the data is appended below.
  std::uint32_t off = static_cast<std::uint32_t>(6 + 16 * entries.size());
  for (const auto& e : entries) {
    // The size field is one byte, and 0 stands for 256.
    s += static_cast<char>(e.w >= 256 ? 0 : e.w);
    s += static_cast<char>(e.h >= 256 ? 0 : e.h);
    s += '\0';
    s += '\0';
    Put16(s, static_cast<unsigned>(type == 2 ? e.hotX : 1));
    Put16(s, static_cast<unsigned>(type == 2 ? e.hotY : e.bpp));
    Put32(s, static_cast<std::uint32_t>(e.data.size()));
    Put32(s, off);
    off += static_cast<std::uint32_t>(e.data.size());
  }
  for (const auto& e : entries) s += e.data;
  return s;
}

inline std::string MakePng(int w, int h, bool alpha, const PixelFn& px) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  int ch = alpha ? 4 : 3;
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(w) * h * ch);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = px(x, y);
      std::uint8_t* p = &buf[(static_cast<std::size_t>(y) * w + x) * ch];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      if (alpha) p[3] = c.a;
    }
  png_alloc_size_t size = 0;
  // Without a buffer this call only reports the size needed; the second call writes and sets the
  // size used. Row stride 0 means tightly packed rows.
  png_image_write_to_memory(&img, nullptr, &size, 0, buf.data(), 0, nullptr);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, buf.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

// JPEG is lossy even at quality 100, and the default settings store colour at reduced resolution,
// so decoded pixels can differ slightly from the function's, most of all at sharp colour edges.
inline std::string MakeJpeg(int w, int h, const PixelFn& px, bool gray = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // Starting from a null pointer, the library allocates the buffer itself. Pointer and size are
  // final only after jpeg_finish_compress, and the caller must free the buffer.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = gray ? 1 : 3;
  c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; quality comes after, as
  // the defaults would reset it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 3);
  while (c.next_scanline < c.image_height) {
    int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < w; ++x) {
      Rgba p = px(x, y);
      if (gray) {
        // Gray takes the red channel alone and uses only the first w bytes of the row.
        row[x] = p.r;
      } else {
        row[x * 3] = p.r;
        row[x * 3 + 1] = p.g;
        row[x * 3 + 2] = p.b;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string out(reinterpret_cast<char*>(mem), size);
  std::free(mem);
  return out;
}

// A one-frame GIF with the given palette and indices (top row first).
inline std::string MakeGif(int w, int h, const std::vector<Rgba>& palette, const std::vector<int>& idx,
                           int transparent = -1, bool interlace = false, int screenW = 0, int screenH = 0, int left = 0,
                           int top = 0) {
  std::string out;
  auto write = [](GifFileType* g, const GifByteType* b, int n) -> int {
    static_cast<std::string*>(g->UserData)->append(reinterpret_cast<const char*>(b), static_cast<std::size_t>(n));
    return n;
  };
  int err = 0;
  GifFileType* g = EGifOpen(&out, write, &err);
  // giflib accepts only power-of-two colour tables, so 5 palette entries get a table of 8.
  int colours = 2;
  while (colours < static_cast<int>(palette.size())) colours *= 2;
  ColorMapObject* map = GifMakeMapObject(colours, nullptr);
  for (int i = 0; i < static_cast<int>(palette.size()); ++i)
    map->Colors[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
  // Selects GIF89a, the version that has the transparency extension.
  EGifSetGifVersion(g, true);
  EGifPutScreenDesc(g, screenW ? screenW : w, screenH ? screenH : h, 8, 0, map);
  if (transparent >= 0) {
    // The first byte is the transparency flag and the last the palette index; the block must
    // precede the image it applies to.
    GifByteType ext[4] = {1, 0, 0, static_cast<GifByteType>(transparent)};
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, 4, ext);
  }
  EGifPutImageDesc(g, left, top, w, h, interlace, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(w));
  auto put = [&](int y) {
    for (int x = 0; x < w; ++x) line[x] = static_cast<GifPixelType>(idx[static_cast<std::size_t>(y) * w + x]);
    EGifPutLine(g, line.data(), w);
  };
  if (interlace) {
    // giflib stores lines in the order given, so the four passes are walked here: for a height of
    // 8, rows 0, 4, 2, 6, 1, 3, 5, 7.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
      for (int y = kStart[p]; y < h; y += kStep[p]) put(y);
  } else {
    for (int y = 0; y < h; ++y) put(y);
  }
  // Closing writes the trailer, so the string is complete only now. The screen descriptor took a
  // copy of the colour map, which leaves this one to be freed here.
  EGifCloseFile(g, &err);
  GifFreeMapObject(map);
  return out;
}

}  // namespace qmtest
