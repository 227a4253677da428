#pragma once
// The record thread: grabs the record rectangle about every 50 ms into the
// temporary AVI file until the recording flag goes off, and answers the
// recorder window only by posting its registered messages to it.
#include <atomic>
#include <thread>

#include "recorder/RecorderState.h"

namespace recorder {

// Messages of the flashing frame window, posted by the record thread.
constexpr UINT kFlashShowMsg = WM_USER + 0x120;   // wParam 1: frame the record rectangle and show; 0: hide
constexpr UINT kFlashPaintMsg = WM_USER + 0x121;  // wParam: the colour

constexpr int kRecordFps = 20;
constexpr int kGrabIntervalMs = 50;

// The sample number of a frame grabbed ms milliseconds after the first.
long SampleNumber(long long ms);

class RecordThread {
 public:
  explicit RecordThread(RecorderState& state) : state_(state) {}
  ~RecordThread() { Join(); }
  RecordThread(const RecordThread&) = delete;
  RecordThread& operator=(const RecordThread&) = delete;

  // Starts a recording of the state's record rectangle; the previous
  // thread, which has ended or is ending, is joined first.
  void Start();
  void Join();
  // From Start until the thread has nothing left to do but post its last
  // message (a failed recording may still be asking about the compressor).
  bool Running() const { return running_; }

 private:
  struct Job;
  void Run(const Job& job);
  bool Record(const Job& job, int fd);

  RecorderState& state_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};

}  // namespace recorder
