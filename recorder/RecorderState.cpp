/*
 * Fills the recorder's shared state at start-up and gives its threads common message numbers and a
 * guarded failure text. InitRecorderState takes the settings first, then the screen size, from
 * which it derives the first record rectangle.
 */
#include "recorder/RecorderState.h"

#include <filesystem>
#include <system_error>

#include "core/GlobalInfor.h"
#include "platform/Paths.h"
#include "platform/SharedIds.h"

namespace recorder {

const RecorderMessages& RegisterRecorderMessages() {
  // A function-local static is initialised once, even when the record thread and a window call at
  // the same time.
  static const RecorderMessages messages = [] {
    RecorderMessages m;
    m.interrupted = RegisterWindowMessage(qm::kMsgRecordInterrupted);
    m.saveCursor = RegisterWindowMessage(qm::kMsgSaveCursor);
    m.generic = RegisterWindowMessage(qm::kMsgGeneric);
    m.recordStart = RegisterWindowMessage(qm::kMsgRecordStart);
    return m;
  }();
  return messages;
}

void RecorderState::SetFailure(std::string text) {
  std::lock_guard<std::mutex> lock(failureLock_);
  failure_ = std::move(text);
}

std::string RecorderState::TakeFailure() {
  std::lock_guard<std::mutex> lock(failureLock_);
  // Taking the text also empties it, so one failure is reported once.
  return std::exchange(failure_, std::string());
}

void CopyCamSettings(RecorderState& state, const CGlobalInfor& settings) {
  state.fixedWidth = settings.m_camWidth;
  state.fixedHeight = settings.m_camHeight;
  state.playAfterSave = settings.m_camPlayFile != 0;
  state.flash = settings.m_camFlashRect != 0;
}

void RefreshScreenSize(RecorderState& state) {
  state.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  state.screenHeight = GetSystemMetrics(SM_CYSCREEN);
}

void InitRecorderState(RecorderState& state, const CGlobalInfor& settings, const std::string& dataRoot) {
  CopyCamSettings(state, settings);
  RefreshScreenSize(state);
  // Sides are inclusive: a screen 1024 wide gives right = 1023. The size must be refreshed before
  // this line.
  state.recordRect = {0, 0, state.screenWidth - 1, state.screenHeight - 1};
  state.title = settings.m_title;
  state.tempFolder = GetTmpFolder(dataRoot);
}

std::string GetTmpFolder(const std::string& dataRoot) {
  std::string folder = qm::JoinPath(dataRoot, "tmp");
  std::error_code ec;
  // The error code form does not throw. An error is dropped here and shows up later, when
  // CreateTempAvi cannot open its file.
  std::filesystem::create_directories(folder, ec);
  return folder;
}

}  // namespace recorder
