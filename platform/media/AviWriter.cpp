/*
 * Encodes BGR frames into one AVI video stream and passes the muxer's bytes to a descriptor the
 * caller owns. Open builds the chain of I/O context, encoder, stream and pixel converter. Write
 * converts a frame and runs it through Encode, which moves the finished packets into the muxer,
 * and Close drains the codec, writes the trailer and flushes. The FFmpeg objects live in one Impl,
 * whose presence means the writer is open, so a successful Open must come first, and without Close
 * the file gets no trailer.
 */
#include "platform/media/AviWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace qm::media {

namespace {

constexpr int kIoBufferSize = 64 * 1024;

#if LIBAVFORMAT_VERSION_MAJOR >= 61
using IoWriteBuffer = const std::uint8_t*;
#else
using IoWriteBuffer = std::uint8_t*;
#endif

// One write may take fewer bytes than asked, so the loop goes on from done until the block is out;
// an interrupted call is repeated. Errors go back as negative AVERROR codes, the form avio
// expects.
int WriteToFd(void* opaque, IoWriteBuffer buf, int size) {
  const int fd = *static_cast<int*>(opaque);
  int done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, buf + done, static_cast<std::size_t>(size - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return AVERROR(errno);
    }
    done += static_cast<int>(n);
  }
  return size;
}

// The AVI muxer goes back to fill in sizes it learns late. AVSEEK_SIZE asks for the file's length,
// not for a move, so the old position is put back after measuring.
std::int64_t SeekFd(void* opaque, std::int64_t offset, int whence) {
  const int fd = *static_cast<int*>(opaque);
  if (whence == AVSEEK_SIZE) {
    const off_t here = ::lseek(fd, 0, SEEK_CUR);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, here, SEEK_SET);
    return end;
  }
  // FFmpeg may add AVSEEK_FORCE to whence, and lseek knows no such flag.
  const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : at;
}

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// Null when the code is not four characters long, is not in FFmpeg's RIFF table, or names a codec
// this FFmpeg has no encoder for.
const AVCodec* EncoderForFourcc(const std::string& fourcc) {
  if (fourcc.size() != 4) return nullptr;
  if (fourcc == "MSVC" || fourcc == "CRAM") return avcodec_find_encoder(AV_CODEC_ID_MSVIDEO1);
  const unsigned tag = MKTAG(fourcc[0], fourcc[1], fourcc[2], fourcc[3]);
  const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
  const AVCodecID id = av_codec_get_id(tables, tag);
  return id == AV_CODEC_ID_NONE ? nullptr : avcodec_find_encoder(id);
}

}  // namespace

struct AviWriter::Impl {
  int fd = -1;
  AVFormatContext* format = nullptr;
  AVIOContext* io = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;
  SwsContext* scale = nullptr;
  bool headerWritten = false;

  ~Impl() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    av_frame_free(&picture);
    avcodec_free_context(&codec);
    if (io) {
      // FFmpeg may have replaced the buffer given at creation, so the current one is freed through
      // io; freeing the context does not free it.
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (format) avformat_free_context(format);
  }

  // Sends frame (null: the end) and writes every packet the codec returns.
  int Encode(AVFrame* frame) {
    int rc = avcodec_send_frame(codec, frame);
    while (rc >= 0) {
      rc = avcodec_receive_packet(codec, packet);
      // Neither is a failure: EAGAIN means the codec wants another frame first, EOF that it is
      // drained after the null frame.
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
      if (rc < 0) return rc;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      rc = av_interleaved_write_frame(format, packet);
    }
    return rc;
  }
};

AviWriter::AviWriter() = default;
AviWriter::~AviWriter() = default;

bool AviWriter::Open(int fd, int width, int height, int fps, const std::string& fourcc, int keyInterval) {
  // Failures are reported through Error(); FFmpeg's own notes stay quiet.
  av_log_set_level(AV_LOG_ERROR);
  impl_ = std::make_unique<Impl>();
  auto& m = *impl_;
  m.fd = fd;
  // Dropping impl_ frees whatever was built so far and makes a later Write answer "not open".
  auto fail = [this](const std::string& what) {
    error_ = what;
    impl_.reset();
    return false;
  };
  if (width <= 0 || height <= 0 || width % 4 != 0 || height % 4 != 0) return fail("frame size not a multiple of 4");
  const AVCodec* encoder = EncoderForFourcc(fourcc);
  if (!encoder) return fail("no encoder for compressor " + fourcc);
  if (avformat_alloc_output_context2(&m.format, nullptr, "avi", nullptr) < 0 || !m.format) return fail("no AVI muxer");
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return fail("out of memory");
  // The callbacks get the address of m.fd, which stays valid because Impl does not move. Once this
  // succeeds the buffer belongs to io; before that it must be freed by hand.
  m.io = avio_alloc_context(buffer, kIoBufferSize, 1, &m.fd, nullptr, WriteToFd, SeekFd);
  if (!m.io) {
    av_free(buffer);
    return fail("out of memory");
  }
  m.format->pb = m.io;
  m.format->flags |= AVFMT_FLAG_CUSTOM_IO;

  m.codec = avcodec_alloc_context3(encoder);
  m.stream = avformat_new_stream(m.format, nullptr);
  m.picture = av_frame_alloc();
  m.packet = av_packet_alloc();
  if (!m.codec || !m.stream || !m.picture || !m.packet) return fail("out of memory");
  m.codec->width = width;
  m.codec->height = height;
  // One tick is one frame, so a sample number serves directly as pts: at 10 fps sample 25 plays at
  // 2.5 s.
  m.codec->time_base = AVRational{1, fps};
  m.codec->framerate = AVRational{fps, 1};
  m.codec->gop_size = keyInterval;
  m.codec->pix_fmt = encoder->pix_fmts ? encoder->pix_fmts[0] : AV_PIX_FMT_BGR24;
  // Must be set before avcodec_open2, which is where the codec decides where its headers go.
  if (m.format->oformat->flags & AVFMT_GLOBALHEADER) m.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  int rc = avcodec_open2(m.codec, encoder, nullptr);
  if (rc < 0) return fail("cannot open the encoder: " + AvText(rc));
  // Only a wish: avformat_write_header may choose another time base, which is why Encode rescales
  // each packet.
  m.stream->time_base = m.codec->time_base;
  m.stream->avg_frame_rate = m.codec->framerate;
  if ((rc = avcodec_parameters_from_context(m.stream->codecpar, m.codec)) < 0) return fail(AvText(rc));
  m.picture->format = m.codec->pix_fmt;
  m.picture->width = width;
  m.picture->height = height;
  if ((rc = av_frame_get_buffer(m.picture, 0)) < 0) return fail(AvText(rc));
  m.scale = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, m.codec->pix_fmt, SWS_POINT, nullptr,
                           nullptr, nullptr);
  if (!m.scale) return fail("no pixel conversion to the codec's format");
  if ((rc = avformat_write_header(m.format, nullptr)) < 0) return fail("cannot write the AVI header: " + AvText(rc));
  m.headerWritten = true;
  error_.clear();
  return true;
}

bool AviWriter::Write(const Frame24& frame, long sample) {
  if (!impl_) {
    error_ = "not open";
    return false;
  }
  auto& m = *impl_;
  if (frame.width != m.codec->width || frame.height != m.codec->height) {
    error_ = "frame of the wrong size";
    return false;
  }
  // The codec may still hold a reference to the last picture; this gives the new frame a buffer of
  // its own in that case.
  int rc = av_frame_make_writable(m.picture);
  if (rc >= 0) {
    // The frame's rows are bottom-up: start at the top row, step backwards.
    const std::uint8_t* src[1] = {frame.Row(0)};
    // In a 4 x 4 frame the stride is 12: reading starts at byte 36 and goes on at 24, 12 and 0.
    const int srcStride[1] = {-frame.stride};
    sws_scale(m.scale, src, srcStride, 0, frame.height, m.picture->data, m.picture->linesize);
    m.picture->pts = sample;
    rc = m.Encode(m.picture);
  }
  if (rc < 0) {
    error_ = "cannot write a frame: " + AvText(rc);
    return false;
  }
  return true;
}

// Closing a writer that is not open succeeds. The first error is the one reported, but the
// remaining steps still run and the Impl is freed either way.
bool AviWriter::Close() {
  if (!impl_) return true;
  auto& m = *impl_;
  int rc = m.Encode(nullptr);
  if (m.headerWritten) {
    const int trailer = av_write_trailer(m.format);
    if (rc >= 0) rc = trailer;
  }
  avio_flush(m.io);
  // avio_flush returns nothing, so a write that failed there shows only in io->error.
  if (rc >= 0 && m.io->error < 0) rc = m.io->error;
  impl_.reset();
  if (rc < 0) {
    error_ = "cannot finish the AVI file: " + AvText(rc);
    return false;
  }
  return true;
}

}  // namespace qm::media
