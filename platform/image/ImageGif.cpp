// GIF pictures through giflib: the first frame on the logical screen, the
// frame's transparent index becoming the picture's transparent colour.
#include <gif_lib.h>

#include <cstring>

#include "platform/image/Image.h"

namespace qm {

namespace {

// Read position over the caller's bytes, which are not copied and must outlive the giflib handle.
struct GifSource {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

int ReadGif(GifFileType* gif, GifByteType* buf, int len) {
  GifSource* src = static_cast<GifSource*>(gif->UserData);
  if (len <= 0) return 0;
  // pos never passes size, so this cannot wrap.
  std::size_t left = src->size - src->pos;
  std::size_t n = static_cast<std::size_t>(len) < left ? static_cast<std::size_t>(len) : left;
  std::memcpy(buf, src->data + src->pos, n);
  src->pos += n;
  // At the end of the data this returns fewer bytes than asked, down to 0, which giflib takes as a
  // read error.
  return static_cast<int>(n);
}

// Closes the handle on every way out of DecodeGif, including the many early failures.
struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int err = 0;
    if (gif) DGifCloseFile(gif, &err);
  }
};

}  // namespace

bool DecodeGif(const std::uint8_t* data, std::size_t size, Image& out) {
  // 13 bytes are the 6-byte signature and the 7-byte screen descriptor.
  if (!data || size < 13) return out.Fail("not a GIF picture");
  GifSource src{data, size, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, ReadGif, &err);
  if (!gif) return out.Fail(GifErrorString(err) ? GifErrorString(err) : "GIF error");
  GifCloser closer{gif};
  const int sw = gif->SWidth, sh = gif->SHeight;
  if (sw <= 0 || sh <= 0 || sw > kMaxImageSide || sh > kMaxImageSide ||
      static_cast<long long>(sw) * sh > kMaxImagePixels)
    return out.Fail("size out of bounds");

  // -1 means no transparent index; it can never equal a pixel index.
  int transparent = -1;
  for (;;) {
    GifRecordType rec;
    if (DGifGetRecordType(gif, &rec) == GIF_ERROR) return out.Fail("truncated GIF");
    if (rec == TERMINATE_RECORD_TYPE) return out.Fail("GIF without a frame");
    if (rec == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) return out.Fail("bad GIF extension");
      // ext[0] is the block length, ext[1] holds the flags and ext[4] the index. A later control
      // block replaces an earlier one.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) transparent = (ext[1] & 1) ? ext[4] : -1;
      // The remaining sub-blocks must be read before the next record type can be.
      while (ext) {
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) return out.Fail("bad GIF extension");
      }
      continue;
    }
    if (rec != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) == GIF_ERROR) return out.Fail("bad GIF frame");
    const GifImageDesc& desc = gif->Image;
    // The frame's own colour table goes before the shared one.
    ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map || !map->Colors || map->ColorCount <= 0) return out.Fail("GIF without colours");
    const int fw = desc.Width, fh = desc.Height;
    if (fw <= 0 || fh <= 0 || fw > kMaxImageSide || fh > kMaxImageSide) return out.Fail("size out of bounds");
    if (!out.Allocate(sw, sh, false)) return out.Fail("size out of bounds");
    // Whatever the frame does not cover shows the background, or nothing
    // when the frame is transparent.
    int fillIndex = transparent >= 0 ? transparent : gif->SBackGroundColor;
    // An index outside the table fills with black.
    GifColorType fill = fillIndex < map->ColorCount ? map->Colors[fillIndex] : GifColorType{0, 0, 0};
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) out.SetPixelColor(x, y, RGB(fill.Red, fill.Green, fill.Blue));
    if (transparent >= 0 && transparent < map->ColorCount) {
      const GifColorType& t = map->Colors[transparent];
      out.SetTransparentColor(RGB(t.Red, t.Green, t.Blue));
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
    auto putLine = [&](int fy) {
      int y = desc.Top + fy;
      // A frame may reach past the screen; the parts outside are dropped, but each line is still
      // read to keep the decoder in step.
      if (y < 0 || y >= sh) return;
      for (int fx = 0; fx < fw; ++fx) {
        int x = desc.Left + fx;
        if (x < 0 || x >= sw) continue;
        int idx = line[fx];
        // Skipped pixels keep the fill, which is the transparent colour itself.
        if (idx == transparent) continue;
        // An index beyond the table takes colour 0 instead of reading past it.
        const GifColorType& c = idx < map->ColorCount ? map->Colors[idx] : map->Colors[0];
        out.SetPixelColor(x, y, RGB(c.Red, c.Green, c.Blue));
      }
    };
    if (desc.Interlace) {
      // Lines arrive in four passes: for 10 rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
      static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int fy = kStart[pass]; fy < fh; fy += kStep[pass]) {
          if (DGifGetLine(gif, line.data(), fw) == GIF_ERROR) return out.Fail("truncated GIF frame");
          putLine(fy);
        }
    } else {
      for (int fy = 0; fy < fh; ++fy) {
        if (DGifGetLine(gif, line.data(), fw) == GIF_ERROR) return out.Fail("truncated GIF frame");
        putLine(fy);
      }
    }
    // Returning after the first frame leaves later ones unread.
    return true;
  }
}

}  // namespace qm
