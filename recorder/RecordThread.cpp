/*
 * Records the screen rectangle into a temporary AVI file on a thread of its own. Start copies what
 * the thread needs into a Job, Run owns the file and reports the outcome, and Record does the
 * grabbing and writing in between. The caller must have set state_.recording, since Record's loop
 * lasts only while it is true and nothing here turns it on. Failure text goes into the state
 * before the message that announces it is posted.
 */
#include "recorder/RecordThread.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/media/AviWriter.h"
#include "platform/media/ScreenCapture.h"
#include "recorder/TempAvi.h"
#include "recorder/TitleMask.h"

namespace recorder {

namespace {

constexpr int kKeyFrameInterval = 20;
constexpr const char* kFrameError = "Error reading a frame!";
constexpr const char* kAviError = "Error recording AVI file: ";

}  // namespace

// What the thread reads of the state, taken when it starts.
struct RecordThread::Job {
  RECT rect;
  std::string compressor;
  bool flash;
  bool drawCursor;
  std::string tempFolder;
  HWND recorderWnd;
  HWND flashingWnd;
  TitleMask title;
};

// The division rounds down: 149 ms gives 149 * 20 / 1000 = 2.
long SampleNumber(long long ms) { return static_cast<long>(ms * kRecordFps / 1000); }

void RecordThread::Start() {
  // Assigning to a std::thread that is still joinable would end the program.
  Join();
  const RECT& r = state_.recordRect;
  // The title is drawn here: text drawing belongs to the main thread.
  Job job{r,
          state_.compressor,
          state_.flash,
          state_.drawCursor.load(),
          state_.tempFolder,
          state_.recorderWnd,
          state_.flashingWnd,
          RenderTitleMask(state_.title, r.right - r.left + 1 - kTitleX, r.bottom - r.top + 1 - kTitleY)};
  // Set before the thread exists; set afterwards, it could overwrite the false of a thread that
  // had already failed.
  running_ = true;
  thread_ = std::thread([this, job] { Run(job); });
}

void RecordThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void RecordThread::Run(const Job& job) {
  const auto& messages = RegisterRecorderMessages();
  TempAvi temp = CreateTempAvi(job.tempFolder);
  bool ok = temp.fd >= 0;
  if (!ok) {
    state_.SetFailure(kAviError + temp.error);
  } else {
    state_.tempPath = temp.path;
    ok = Record(job, temp.fd);
    // close stands first so that it runs even after a failed recording; its own failure also makes
    // the recording fail.
    ok = ::close(temp.fd) == 0 && ok;
  }
  if (ok) {
    // Goes off before the post, so that whoever handles the message does not find the thread still
    // marked as running.
    running_ = false;
    PostMessage(job.recorderWnd, messages.generic, 0, 0);
    return;
  }
  // A failed recording is of no use: its file goes, the flag goes off and
  // the recorder window tells the user.
  if (!temp.path.empty()) {
    std::error_code ec;
    std::filesystem::remove(temp.path, ec);
  }
  state_.recording = false;
  PostMessage(job.recorderWnd, messages.interrupted, 0, 0);
  // The question comes up only for another compressor, so a failure with the default one cannot
  // lead to endless retries. The thread waits here for the answer, and so does a Join.
  const bool again = job.compressor != kDefaultCompressor &&
                     MessageBox(nullptr, "Error recording AVI file using current compressor. Use default compressor ? ",
                                "", MB_YESNO | MB_ICONWARNING) == IDYES;
  if (again) state_.compressor = kDefaultCompressor;
  running_ = false;
  if (again) PostMessage(job.recorderWnd, messages.recordStart, 0, 0);
}

bool RecordThread::Record(const Job& job, int fd) {
  const auto& messages = RegisterRecorderMessages();
  qm::media::ScreenCapture capture;
  qm::media::Frame24 frame;
  const int width = qm::media::RoundFrameSize(job.rect.right - job.rect.left + 1);
  const int height = qm::media::RoundFrameSize(job.rect.bottom - job.rect.top + 1);
  // This trial grab finds an unreadable screen before the writer is opened or the flashing frame
  // shown; its picture is not written.
  if (!capture.Open() || !frame.Allocate(width, height) || !capture.Grab(job.rect.left, job.rect.top, frame, false)) {
    state_.SetFailure(kFrameError);
    return false;
  }
  qm::media::AviWriter writer;
  if (!writer.Open(fd, width, height, kRecordFps, job.compressor, kKeyFrameInterval)) {
    state_.SetFailure(kAviError + writer.Error());
    return false;
  }
  qm::media::InterruptKeys keys;
  if (job.flash) PostMessage(job.flashingWnd, kFlashShowMsg, 1, 0);

  bool ok = true;
  const auto start = std::chrono::steady_clock::now();
  long last = -1;
  while (state_.recording) {
    if (!keys.Grabbed()) keys.Grab();  // another program may have held the key a moment
    // A key press is only reported. The loop goes on until state_.recording is turned off.
    if (const int code = keys.Poll()) PostMessage(job.recorderWnd, messages.interrupted, static_cast<WPARAM>(code), 0);
    if (job.flash) PostMessage(job.flashingWnd, kFlashPaintMsg, RGB(0, 0, 255), 0);
    if (!capture.Grab(job.rect.left, job.rect.top, frame, job.drawCursor)) {
      state_.SetFailure(kFrameError);
      ok = false;
      break;
    }
    DrawTitle(frame, job.title, kTitleX, kTitleY);
    if (job.flash) PostMessage(job.flashingWnd, kFlashPaintMsg, RGB(255, 255, 0), 0);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    // The first frame is sample 0 however long its grab took. Passes at 0, 52, 95 and 160 ms give
    // samples 0, 1, 1 and 3: the third is dropped and number 2 is left out, so numbers keep rising
    // and follow real time.
    const long sample = last < 0 ? 0 : SampleNumber(ms.count());
    if (sample > last) {
      if (!writer.Write(frame, sample)) {
        state_.SetFailure(kAviError + writer.Error());
        ok = false;
        break;
      }
      last = sample;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kGrabIntervalMs));
  }
  // Errors in the loop break instead of returning, so that the frame is hidden and the writer
  // closed on that way out too.
  if (job.flash) PostMessage(job.flashingWnd, kFlashShowMsg, 0, 0);
  // A close error is stored only when nothing failed earlier, so the first cause is kept.
  if (!writer.Close() && ok) {
    state_.SetFailure(kAviError + writer.Error());
    ok = false;
  }
  return ok;
}

}  // namespace recorder
