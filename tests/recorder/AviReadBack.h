/*
 * ReadAvi opens the file, picks its best video stream, copies the header's facts into an
 * AviReadBack and then runs that stream's packets through the decoder. Decoded frames are
 * converted to packed RGB and stored together with their timestamps, so pts and frames have the
 * same length and order. ok turns true only at the very end, after the decoder has been flushed.
 * An earlier return may leave some header fields filled, so a caller checks ok first.
 */
#pragma once
// Reads a recorded AVI file back through FFmpeg: the stream's codec, frame
// size, frame rate and frame count, and every frame decoded to RGB.
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace qm::test {

struct DecodedFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // rows top-down, 3 bytes a pixel
  // Rows have no padding: in a frame 160 wide, pixel (10, 2) starts at byte (2 * 160 + 10) * 3 =
  // 990. The caller keeps x and y inside the frame.
  const std::uint8_t* At(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

struct AviReadBack {
  bool ok = false;
  std::string format;
  std::string codec;
  int width = 0;
  int height = 0;
  AVRational rate{0, 1};
  std::int64_t containerFrames = 0;  // the stream header's count
  std::vector<std::int64_t> pts;     // of every decoded frame
  std::vector<DecodedFrame> frames;
};

inline AviReadBack ReadAvi(const std::string& path) {
  AviReadBack out;
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index < 0) {
    avformat_close_input(&format);
    return out;
  }
  AVStream* stream = format->streams[index];
  out.format = format->iformat->name;
  out.codec = avcodec_get_name(stream->codecpar->codec_id);
  out.width = stream->codecpar->width;
  out.height = stream->codecpar->height;
  // A zero numerator means that FFmpeg has no average rate, so the stream's base rate is used
  // instead.
  out.rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
  out.containerFrames = stream->nb_frames;
  const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* codec = avcodec_alloc_context3(decoder);
  avcodec_parameters_to_context(codec, stream->codecpar);
  if (!decoder || avcodec_open2(codec, decoder, nullptr) < 0) {
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    return out;
  }
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // Takes out the frames the decoder has ready; a negative result means it wants more input or has
  // reached its end.
  auto drain = [&] {
    while (avcodec_receive_frame(codec, frame) >= 0) {
      DecodedFrame d;
      d.width = frame->width;
      d.height = frame->height;
      d.rgb.resize(static_cast<std::size_t>(d.width) * d.height * 3);
      // Source and target sizes are equal, so only the pixel format changes.
      SwsContext* sws = sws_getContext(d.width, d.height, static_cast<AVPixelFormat>(frame->format), d.width, d.height,
                                       AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
      std::uint8_t* dst[1] = {d.rgb.data()};
      const int dstStride[1] = {d.width * 3};
      sws_scale(sws, frame->data, frame->linesize, 0, d.height, dst, dstStride);
      sws_freeContext(sws);
      out.pts.push_back(frame->best_effort_timestamp);
      out.frames.push_back(std::move(d));
    }
  };
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == index && packet->size > 0) {
      avcodec_send_packet(codec, packet);
      drain();
    }
    av_packet_unref(packet);
  }
  // A null packet switches the decoder to draining, so frames it still holds come out in the last
  // drain.
  avcodec_send_packet(codec, nullptr);
  drain();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  out.ok = true;
  return out;
}

}  // namespace qm::test
