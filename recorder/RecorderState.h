#pragma once
// The recorder's one shared record: read by its windows, its record thread
// and the main frame's recorder commands. The record thread reads the
// rectangle, compressor and flags, which the windows leave alone while it
// runs; the recording flag and the interrupt code are shared atomically.
#include <atomic>
#include <mutex>
#include <string>

#include "platform/win/WinApi.h"

class CGlobalInfor;

namespace recorder {

// The four registered window messages the recorder window answers.
struct RecorderMessages {
  UINT interrupted = 0;  // wParam: interrupt code (27 Escape discards; 0 stop or failure)
  UINT saveCursor = 0;   // unanswered: the cursor drawn is read from the display itself
  UINT generic = 0;      // the recording is finished: offer to save it
  UINT recordStart = 0;  // record again
};
// Registers them, in the start-up order; later calls return the same values.
const RecorderMessages& RegisterRecorderMessages();

enum class CaptureMode { FixedSize = 0, Region = 1, WholeScreen = 2 };

constexpr int kInterruptEscape = 27;
constexpr const char* kDefaultCompressor = "MSVC";

struct RecorderState {
  std::string compressor = kDefaultCompressor;
  int screenWidth = 0;
  int screenHeight = 0;

  HWND recorderWnd = nullptr;
  HWND regionWnd = nullptr;
  HWND flashingWnd = nullptr;
  HWND pickRequester = nullptr;  // the window told when a region pick ends
  bool pickRequested = false;

  CaptureMode captureMode = CaptureMode::FixedSize;
  int fixedWidth = 320;
  int fixedHeight = 200;
  bool playAfterSave = true;
  bool flash = true;

  RECT recordRect{};  // inclusive screen pixels

  std::atomic<bool> recording{false};
  std::atomic<int> interruptCode{0};
  std::atomic<bool> drawCursor{true};

  std::string tempPath;
  std::string lastSaveFolder;
  std::string title;       // drawn into every frame
  std::string tempFolder;  // "tmp" under the data root

  // Why the last recording failed, set by the record thread before it posts
  // the interrupt message; the recorder window shows and clears it.
  void SetFailure(std::string text);
  std::string TakeFailure();

 private:
  std::mutex failureLock_;
  std::string failure_;
};

// The state with its defaults, the recording values copied from the CAM
// settings, the title, the whole screen as record rectangle, and the
// temporary folder of the data root.
void InitRecorderState(RecorderState& state, const CGlobalInfor& settings, const std::string& dataRoot);
// Copies the four CAM settings into the state (the fixed-size command).
void CopyCamSettings(RecorderState& state, const CGlobalInfor& settings);
// Refreshes the screen size from the display.
void RefreshScreenSize(RecorderState& state);

// The folder "tmp" under the data root, created when missing.
std::string GetTmpFolder(const std::string& dataRoot);

}  // namespace recorder
