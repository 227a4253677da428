#pragma once
// The recorder's hidden message window ("Quillmar CamWnd"): it starts the
// record thread, stops it when told, and, when the thread has finished,
// offers to save the recording and plays it when asked to.
//
// The main frame owns one CVscapWnd, calls CreateRecorderWindows from its
// own creation and passes its recorder commands to OnRecorderCommand.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SharedIds.h"
#include "recorder/RecordThread.h"
#include "recorder/RecorderState.h"

class CGlobalInfor;
class CWnd;

namespace recorder {

class CFlashingWnd;
class CRegionWnd;

// The main frame's recorder commands.
constexpr UINT ID_RECORD_FIXED = qm::kCmdCaptureArea1;
constexpr UINT ID_RECORD_REGION = qm::kCmdCaptureArea2;
constexpr UINT ID_RECORD_SCREEN = qm::kCmdCaptureArea3;
constexpr UINT ID_RECORD_SETTINGS = qm::kCmdCaptureArea4;
constexpr UINT ID_RECORD_START = qm::kCmdRecord1;
constexpr UINT ID_RECORD_STOP = qm::kCmdRecord2;

constexpr const char* kRecorderClassName = "Quillmar CamWnd";

class CVscapWnd {
 public:
  CVscapWnd(RecorderState& state, CGlobalInfor& settings);
  ~CVscapWnd();
  CVscapWnd(const CVscapWnd&) = delete;
  CVscapWnd& operator=(const CVscapWnd&) = delete;

  // The recorder window, the region window and the flashing frame.
  bool CreateRecorderWindows();
  HWND GetSafeHwnd() const { return hwnd_; }

  // Runs one of the six recorder commands; false for another id. owner is
  // the window the settings dialog belongs to.
  bool OnRecorderCommand(UINT id, CWnd* owner);

  // Starts a recording; ignored while one runs.
  void OnRecordStart();
  // Ends the recording; code 27 discards it.
  void OnRecordInterrupted(int code);
  // The thread has finished: the save dialog, the copy and the playing.
  void OnRecordFinished();

  // Asks where to save: the chosen path, or nothing when cancelled. The
  // save dialog unless replaced (tests).
  using SaveChooser = std::function<std::optional<std::string>(const std::string& initialFolder)>;
  void SetSaveChooser(SaveChooser chooser) { chooser_ = std::move(chooser); }
  // The program that plays a saved file, given the path as its last argument.
  void SetPlayer(std::vector<std::string> argv) { player_ = std::move(argv); }

  CRegionWnd& RegionWindow() { return *region_; }
  CFlashingWnd& FlashingWindow() { return *flashing_; }

 private:
  template <class T>
  friend LRESULT HelperWindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  std::optional<std::string> ChooseSavePath(const std::string& initialFolder) const;
  void RemoveTempFile();
  void Play(const std::string& path) const;

  RecorderState& state_;
  CGlobalInfor& settings_;
  HWND hwnd_ = nullptr;
  bool busy_ = false;  // a recording runs or its end is not handled yet
  RecordThread thread_;
  std::unique_ptr<CRegionWnd> region_;
  std::unique_ptr<CFlashingWnd> flashing_;
  SaveChooser chooser_;
  std::vector<std::string> player_{"xdg-open"};
};

// Starts program (argv[0], looked up in PATH) with the argument vector,
// never through a shell; false when it cannot be started. The child is
// reaped when it ends.
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace recorder
