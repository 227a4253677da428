#pragma once
// Writes a video stream into an AVI file through FFmpeg. The file is given
// as an open descriptor, so that the caller decides how it is created; the
// writer never closes it. Frames are numbered by sample: a frame whose number
// does not rise above the last one written is dropped by the caller.
#include <memory>
#include <string>

#include "platform/media/Frame.h"

namespace qm::media {

class AviWriter {
 public:
  AviWriter();
  ~AviWriter();
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  // Starts the file on fd: one video stream of width x height (multiples of
  // 4) at fps frames per second, compressed with the codec of the four-
  // character code (e.g. "MSVC", Microsoft Video 1), a key frame every
  // keyInterval frames. False with Error() set when it cannot.
  bool Open(int fd, int width, int height, int fps, const std::string& fourcc, int keyInterval);
  // Writes one frame of the opened size as sample number sample.
  bool Write(const Frame24& frame, long sample);
  // Flushes the codec and finishes the file's index; false on a write error.
  bool Close();
  const std::string& Error() const { return error_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace qm::media
