/*
 * Runs a recording from command to saved file. A start fixes the capture rectangle and launches
 * the record thread; a stop clears the shared recording flag; the finish message then joins the
 * thread, asks for a path, copies the temporary file there and may launch a player. busy_ spans
 * this whole path, so a new start is refused until the end has been handled. RecorderState is
 * shared with the thread and the region and flashing windows, and CreateRecorderWindows must
 * succeed before commands are passed in.
 */
#include "recorder/VscapWnd.h"

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <system_error>
#include <thread>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "platform/ui/CommonDialogs.h"
#include "recorder/CamSettingDlg.h"
#include "recorder/FlashingWnd.h"
#include "recorder/HelperWindow.h"
#include "recorder/RegionWnd.h"

extern char** environ;

namespace recorder {

namespace {

constexpr const char* kAviFilter = "AVI Movie Files (*.avi)|*.avi||";

}  // namespace

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp finds the end of the arguments by this null; the other pointers borrow argv's
  // strings, which outlive the call.
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  // Waiting on a separate thread keeps the ended child from staying a zombie without holding up
  // the caller; pid is copied because this function may return first.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

CVscapWnd::CVscapWnd(RecorderState& state, CGlobalInfor& settings)
    : state_(state), settings_(settings), thread_(state) {}

// The flag is cleared before the join, which waits for the thread, and the window is destroyed
// last so that it outlives the thread.
CVscapWnd::~CVscapWnd() {
  state_.recording = false;
  thread_.Join();
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

bool CVscapWnd::CreateRecorderWindows() {
  RegisterRecorderMessages();
  hwnd_ = CreateHelperWindow({kRecorderClassName, CS_SAVEBITS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                              reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_INFOBK + 1)), "CamHideWnd",
                              WS_EX_TOPMOST | WS_EX_TOOLWINDOW, 0, 0},
                             &HelperWindowProc<CVscapWnd>, this);
  if (!hwnd_) return false;
  state_.recorderWnd = hwnd_;
  region_ = std::make_unique<CRegionWnd>(state_);
  flashing_ = std::make_unique<CFlashingWnd>(state_);
  if (!region_->Create() || !flashing_->Create()) return false;
  state_.compressor = kDefaultCompressor;
  return true;
}

LRESULT CVscapWnd::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Registered message numbers are known only at run time, so they are compared here and cannot be
  // case labels.
  const auto& m = RegisterRecorderMessages();
  if (msg == m.recordStart) {
    OnRecordStart();
    return 0;
  }
  if (msg == m.interrupted) {
    OnRecordInterrupted(static_cast<int>(wParam));
    return 0;
  }
  if (msg == m.generic) {
    OnRecordFinished();
    return 0;
  }
  return DefWindowProc(hwnd_, msg, wParam, lParam);
}

bool CVscapWnd::OnRecorderCommand(UINT id, CWnd* owner) {
  switch (id) {
    case ID_RECORD_FIXED:
      state_.captureMode = CaptureMode::FixedSize;
      CopyCamSettings(state_, settings_);
      region_->PrepareCaptureArea();
      return true;
    case ID_RECORD_REGION:
      state_.captureMode = CaptureMode::Region;
      region_->PrepareCaptureArea();
      return true;
    case ID_RECORD_SCREEN:
      state_.captureMode = CaptureMode::WholeScreen;
      region_->PrepareCaptureArea();
      return true;
    case ID_RECORD_SETTINGS: {
      CKtCamSettingDlg dlg(state_, settings_, *region_, owner);
      dlg.DoModal();
      return true;
    }
    case ID_RECORD_START:
      OnRecordStart();
      return true;
    case ID_RECORD_STOP:
      OnRecordInterrupted(0);
      return true;
    default:
      return false;
  }
}

void CVscapWnd::OnRecordStart() {
  // One recording at a time: until its end is handled, a start is ignored.
  if (busy_ || thread_.Running()) return;
  busy_ = true;
  RefreshScreenSize(state_);
  state_.recordRect = NormalizeAndClampRect(state_.recordRect, state_.screenWidth, state_.screenHeight);
  // Clears an Escape left from the previous recording, which would otherwise discard this one.
  state_.interruptCode = 0;
  state_.recording = true;
  thread_.Start();
}

void CVscapWnd::OnRecordInterrupted(int code) {
  state_.recording = false;
  state_.interruptCode = code;
  const std::string failure = state_.TakeFailure();
  // An ordinary stop leaves busy_ set; OnRecordFinished clears it.
  if (failure.empty()) return;
  // The thread has ended with this failure; nothing is left to save.
  busy_ = false;
  MessageBox(hwnd_, failure.c_str(), "", MB_OK | MB_ICONWARNING);
}

void CVscapWnd::RemoveTempFile() {
  // Given an error code, remove does not throw for a file it cannot delete, and the failure is
  // ignored.
  std::error_code ec;
  std::filesystem::remove(state_.tempPath, ec);
}

void CVscapWnd::OnRecordFinished() {
  thread_.Join();
  if (state_.interruptCode == kInterruptEscape) {
    RemoveTempFile();
    busy_ = false;
    return;
  }
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const std::string initial = state_.lastSaveFolder.empty() ? settings_.m_programFolder : state_.lastSaveFolder;
  const auto chosen = ChooseSavePath(initial);
  if (!chosen) {
    RemoveTempFile();
    SetCursor(previous);
    busy_ = false;
    return;
  }
  // Kept before the copy, so after a failed copy the dialog opens in this folder again.
  state_.lastSaveFolder = std::filesystem::path(*chosen).parent_path().string();
  std::error_code ec;
  std::filesystem::copy_file(state_.tempPath, *chosen, std::filesystem::copy_options::overwrite_existing, ec);
  SetCursor(previous);
  if (ec) {
    // The temporary file stays, and the save dialog comes back for it; no
    // recording starts before.
    MessageBox(hwnd_, "File Creation Error. Unable to rename/copy file.", "", MB_OK | MB_ICONWARNING);
    // Posting lets this handler return first; busy_ stays true until a later pass saves or
    // discards the file.
    PostMessage(hwnd_, RegisterRecorderMessages().generic, 0, 0);
    return;
  }
  RemoveTempFile();
  busy_ = false;
  if (state_.playAfterSave) Play(*chosen);
}

std::optional<std::string> CVscapWnd::ChooseSavePath(const std::string& initialFolder) const {
  if (chooser_) return chooser_(initialFolder);
  CFileDialog dialog(FALSE, "*.avi", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kAviFilter);
  // m_ofn keeps bare pointers, so title has to live until DoModal returns.
  const std::string title = LangText().GetValueNoMark("RECORDWND", "SAVE");
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.lpstrInitialDir = initialFolder.c_str();
  if (dialog.DoModal() != IDOK) return std::nullopt;
  return dialog.GetPathName();
}

void CVscapWnd::Play(const std::string& path) const {
  // A copy, so player_ does not grow with each file; the path is one argument, and spaces in it
  // need no quoting.
  std::vector<std::string> argv = player_;
  argv.push_back(path);
  if (!SpawnDetached(argv))
    MessageBox(hwnd_, LangText().GetValueNoMark("RECORDWND", "OPENERR").c_str(), "", MB_OK | MB_ICONWARNING);
}

}  // namespace recorder
