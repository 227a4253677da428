// JPEG pictures through libjpeg; its errors come back through longjmp, so
// the decoding state lives in plain structures.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "platform/image/Image.h"

namespace qm {

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
  JpegError* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings (level -1) go on decoding, except the end of the data before the
// end of the picture: libjpeg would fill the missing rows with grey, and a
// truncated file is refused like any damaged one.
void OnJpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnJpegError(cinfo);
}

struct JpegState {
  jpeg_decompress_struct cinfo;
  JpegError err;
  std::vector<std::uint8_t> row;
};

// Returns 0 on success, 1 on a libjpeg error, 2 on a size out of bounds.
int RunJpeg(JpegState& st, const std::uint8_t* data, std::size_t size, Image& out) {
  jpeg_decompress_struct& cinfo = st.cinfo;
  cinfo.err = jpeg_std_error(&st.err.mgr);
  st.err.mgr.error_exit = OnJpegError;
  st.err.mgr.emit_message = OnJpegMessage;
  st.err.message[0] = 0;
  if (setjmp(st.err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return 1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > static_cast<JDIMENSION>(kMaxImageSide) ||
      cinfo.image_height > static_cast<JDIMENSION>(kMaxImageSide) ||
      static_cast<long long>(cinfo.image_width) * cinfo.image_height > kMaxImagePixels) {
    jpeg_destroy_decompress(&cinfo);
    return 2;
  }
  bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&cinfo);
  const int w = static_cast<int>(cinfo.output_width), h = static_cast<int>(cinfo.output_height);
  const int comps = cinfo.output_components;
  if ((comps != 3 && comps != 4) || !out.Allocate(w, h, false)) {
    jpeg_destroy_decompress(&cinfo);
    return 2;
  }
  st.row.resize(static_cast<std::size_t>(w) * comps);
  while (cinfo.output_scanline < cinfo.output_height) {
    int y = static_cast<int>(cinfo.output_scanline);
    JSAMPROW rows[1] = {st.row.data()};
    jpeg_read_scanlines(&cinfo, rows, 1);
    std::uint8_t* o = out.GetRow(h - 1 - y);
    const std::uint8_t* s = st.row.data();
    for (int x = 0; x < w; ++x) {
      if (comps == 3) {
        o[x * 3] = s[x * 3 + 2];
        o[x * 3 + 1] = s[x * 3 + 1];
        o[x * 3 + 2] = s[x * 3];
      } else {
        // Adobe writes CMYK inverted: the stored values are 255 - ink.
        int k = s[x * 4 + 3];
        o[x * 3] = static_cast<std::uint8_t>(s[x * 4 + 2] * k / 255);
        o[x * 3 + 1] = static_cast<std::uint8_t>(s[x * 4 + 1] * k / 255);
        o[x * 3 + 2] = static_cast<std::uint8_t>(s[x * 4] * k / 255);
      }
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return 0;
}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Image& out) {
  if (!data || size < 4) return out.Fail("not a JPEG picture");
  JpegState st;
  int r = RunJpeg(st, data, size, out);
  if (r == 1) return out.Fail(st.err.message[0] ? st.err.message : "JPEG error");
  if (r == 2) return out.Fail("size out of bounds");
  return true;
}

}  // namespace qm
