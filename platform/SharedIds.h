#pragma once
// Numbers that several subsystems share: message ids, registered message
// names, command ids, state values and timer ids.

namespace qm {

// Skin notification sent synchronously to a host window; lParam points to
// three pointer-sized integers {event id, first argument, second argument}.
constexpr unsigned kWmSkinNotify = 0x400 + 0x188;  // 0x588

// Registered window messages of the screen recorder.
inline constexpr const char* kMsgRecordStart = "WM_USER_RECORDSTART_MSG";
inline constexpr const char* kMsgRecordInterrupted = "WM_USER_RECORDINTERRUPTED_MSG";
inline constexpr const char* kMsgSaveCursor = "WM_USER_SAVECURSOR_MSG";
inline constexpr const char* kMsgGeneric = "WM_USER_GENERIC_MSG";

// Run modes of the settings object.
constexpr int kRunModeNetwork = 1;
constexpr int kRunModeStandAlone = 4;

// Main frame modes.
constexpr int kModeTeaching = 0;
constexpr int kModePractice = 1;
constexpr int kModeExplodedView = 2;

// Message-list row types.
constexpr int kMsgTypeNormal = 1;
constexpr int kMsgTypeWarning = 2;
constexpr int kMsgTypeError = 3;

// Timers of the main 3-D view.
constexpr unsigned kTimerPlayback = 1;
constexpr unsigned kTimerAssembly = 2;
constexpr unsigned kTimerTakeOff = 4;
constexpr unsigned kTimerExplode = 5;
constexpr unsigned kTimerFlight = 100;

// Playback states of the main view: its last playback command.
constexpr int kPlaybackPlay = 4227;
constexpr int kPlaybackPause = 4228;
constexpr int kPlaybackStop = 4229;
constexpr int kPlaybackPrevious = 4230;
constexpr int kPlaybackNext = 4231;
constexpr int kPlaybackEnterAuto = 4300;
constexpr int kPlaybackLeaveAuto = 4301;

// Menu resource and its commands.
constexpr unsigned kMenuMain = 144;
constexpr unsigned kCmdAux1 = 32771;
constexpr unsigned kCmdAux2 = 32772;
constexpr unsigned kCmdAnim1 = 32776;
constexpr unsigned kCmdAnim2 = 32774;
constexpr unsigned kCmdAnim3 = 32775;
constexpr unsigned kCmdLoadComp = 32785;
constexpr unsigned kCmdUnloadComp = 32786;
constexpr unsigned kCmdExam1 = 32787;
constexpr unsigned kCmdExam2 = 32788;
constexpr unsigned kCmdRecord1 = 793;
constexpr unsigned kCmdRecord2 = 794;
constexpr unsigned kCmdCaptureArea1 = 32789;
constexpr unsigned kCmdCaptureArea2 = 790;
constexpr unsigned kCmdCaptureArea3 = 791;
constexpr unsigned kCmdCaptureArea4 = 792;

// Skin control state bits.
constexpr unsigned kStateNormal = 1;
constexpr unsigned kStateOver = 2;
constexpr unsigned kStatePress = 4;
constexpr unsigned kStateFocus = 8;
constexpr unsigned kStateDisable = 16;
constexpr unsigned kStateChecked = 256;
constexpr unsigned kStateCheckedOver = 1024;
constexpr unsigned kStateCheckedPress = 2048;
constexpr unsigned kStateCheckedFocus = 4096;
constexpr unsigned kStateCheckedDisable = 8192;
constexpr unsigned kStateCheckedMask = 0xFF00;

}  // namespace qm
