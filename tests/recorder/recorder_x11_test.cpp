// The recorder on the real (Xvfb) display: a window that paints a moving
// pattern is recorded, saved and read back; whole-screen and fixed-size
// areas; a second start during a recording; interrupted and failed
// recordings; the flashing frame; the settings dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/media/Frame.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/ResourceLoader.h"
#include "recorder/CamSettingDlg.h"
#include "recorder/FlashingWnd.h"
#include "recorder/RegionWnd.h"
#include "recorder/VscapWnd.h"
#include "tests/platform/WinTestUtil.h"
#include "tests/recorder/AviReadBack.h"
#include "tests/support/XKeys.h"

using namespace qmtest;
using namespace recorder;
namespace fs = std::filesystem;

namespace {

// The odd size makes the rounding visible: 162 x 122 is recorded as 160 x 120.
constexpr int kX = 300, kY = 200, kW = 162, kH = 122;  // not multiples of 4
// The channels are either 0 or 255, so the colours can still be told apart after lossy
// compression.
const COLORREF kColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
// Counts timer ticks and is reduced modulo 4 where it is used; SetUp sets it back to 0.
int g_shift = 0;
// The pointer lies inside the pattern, away from the points its colours are
// read at.
constexpr int kCursorX = kX + 10, kCursorY = kY + 10;

// Quarters in four colours that turn by one every timer tick.
bool PatternAnswer(HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
  if (m == WM_TIMER) {
    ++g_shift;
    // No erase is asked for, since the four quarters cover the whole window and a cleared
    // background could be caught in a recording.
    InvalidateRect(h, nullptr, FALSE);
    return true;
  }
  if (m != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  for (int q = 0; q < 4; ++q) {
    // Multiplying before dividing makes the quarters meet without a gap: across they span 0 to 81
    // and 81 to 162, down 0 to 61 and 61 to 122.
    RECT rc{(q % 2) * kW / 2, (q / 2) * kH / 2, (q % 2 + 1) * kW / 2, (q / 2 + 1) * kH / 2};
    HBRUSH b = CreateSolidBrush(kColours[(q + g_shift) % 4]);
    FillRect(dc, &rc, b);
    DeleteObject(b);
  }
  EndPaint(h, &ps);
  return true;
}

// The bitmap's pixels, row by row.
std::vector<COLORREF> Pixels(HBITMAP bitmap) {
  BITMAP info;
  // A null handle or one that is not a bitmap gives an empty list, which the callers can test for.
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return {};
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < info.bmHeight; ++y)
    for (int x = 0; x < info.bmWidth; ++x) pixels.push_back(GetPixel(dc, x, y));
  // The bitmap must leave the DC before its owner can delete it or select it elsewhere. Pixels
  // does not delete it, so it also works on a bitmap that a control still uses.
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels;
}

std::vector<COLORREF> ResourcePixels(int id) {
  HBITMAP bitmap = qm::ui::LoadResourceBitmap(id);
  std::vector<COLORREF> pixels = Pixels(bitmap);
  DeleteObject(bitmap);
  return pixels;
}

// Collects the texts of the message boxes raised during a test. The lock allows a box to be added
// on one thread while the test looks on another, and Get returns a copy so that the caller reads
// it without the lock.
struct Boxes {
  std::mutex lock;
  std::vector<std::string> texts;
  void Add(const char* t) {
    std::lock_guard<std::mutex> g(lock);
    texts.push_back(t);
  }
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> g(lock);
    return texts;
  }
};
Boxes& TheBoxes() {
  static Boxes b;
  return b;
}
// The answer given to each box. IDNO declines the offer of the default compressor unless a test
// sets IDYES.
int g_boxAnswer = IDNO;
// Takes the place of the message box and returns at once, so a test does not hang on a box nobody
// closes.
int RecordBox(HWND, const char* text, const char*, UINT) {
  TheBoxes().Add(text);
  return g_boxAnswer;
}

// The rotation of the pattern a decoded frame shows, or -1.
int RotationOf(const qm::test::DecodedFrame& f, int ox, int oy) {
  // Compares the centre of each quarter with the four possible rotations. (ox, oy) is the
  // pattern's origin in the frame: zero when the pattern alone was recorded, its screen position
  // when the whole screen was.
  for (int shift = 0; shift < 4; ++shift) {
    bool all = true;
    for (int q = 0; q < 4 && all; ++q) {
      // Quarter 3 is read at x = 81 + 40 = 121 and y = 61 + 30 = 91, which is still inside the 160
      // x 120 frame.
      const int x = ox + (q % 2) * kW / 2 + kW / 4, y = oy + (q / 2) * kH / 2 + kH / 4;
      const COLORREF c = kColours[(q + shift) % 4];
      const std::uint8_t* p = f.At(x, y);
      // The codec is lossy, so a channel may be off by up to 11.
      all = std::abs(p[0] - GetRValue(c)) < 12 && std::abs(p[1] - GetGValue(c)) < 12 &&
            std::abs(p[2] - GetBValue(c)) < 12;
    }
    if (all) return shift;
  }
  return -1;
}

class RecorderX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    // The skip leaves SetUp here but TearDown still runs, which is why that one checks pattern_
    // before destroying it.
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the X display";
    dir_ = fs::temp_directory_path() / ("qm_rec_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "root");
    fs::create_directories(dir_ / "prog");
    fs::create_directories(dir_ / "saved");
    settings_ = std::make_unique<CGlobalInfor>((dir_ / "prog").string());
    // Set before InitRecorderState, which is given these settings; tests that need playing or
    // flashing turn it on in state_.
    settings_->m_camPlayFile = 0;
    settings_->m_camFlashRect = 0;
    TheBoxes().texts.clear();
    g_boxAnswer = IDNO;
    qm::win::SetMessageBoxHandler(&RecordBox);
    InitRecorderState(state_, *settings_, (dir_ / "root").string());
    wnd_ = std::make_unique<CVscapWnd>(state_, *settings_);
    ASSERT_TRUE(wnd_->CreateRecorderWindows());
    // Answers in place of the save dialog. The entries of firstAnswers_ are used up first, then
    // saveAs_ is given, and an empty saveAs_ counts as a cancel. asked_ is raised before
    // whileAsking_ runs, so it includes the question still open.
    wnd_->SetSaveChooser([this](const std::string& initial) -> std::optional<std::string> {
      initialFolders_.push_back(initial);
      ++asked_;
      if (whileAsking_) whileAsking_();
      if (!firstAnswers_.empty()) {
        std::string a = firstAnswers_.front();
        firstAnswers_.erase(firstAnswers_.begin());
        return a;
      }
      if (saveAs_.empty()) return std::nullopt;
      return saveAs_;
    });
    // The command "true" exits at once without output, so a saved file starts no viewer.
    wnd_->SetPlayer({"true"});
    // Installed before the window is made, so that its first paint already draws the pattern.
    Answer() = PatternAnswer;
    g_shift = 0;
    pattern_ = MakeTop(RecClass(), kX, kY, kW, kH, WS_POPUP | WS_VISIBLE);
    // Topmost, because the recorder captures the screen and a window lying above would end up in
    // the frames.
    SetWindowPos(pattern_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(WaitExposed(pattern_));
    SetCursorPos(kCursorX, kCursorY);
  }
  void TearDown() override {
    Answer() = nullptr;
    if (pattern_) DestroyWindow(pattern_);
    // The recorder window was built on state_ and *settings_, so it goes before the settings are
    // released.
    wnd_.reset();
    settings_.reset();
    qm::win::SetMessageBoxHandler(nullptr);
    fs::remove_all(dir_);
  }
  // Lists the temporary folder. The tests use it as a sign: a file there means that a recording is
  // under way or waits to be saved, an empty folder that it was copied or discarded.
  std::vector<fs::path> TmpFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(state_.tempFolder)) out.push_back(e.path());
    return out;
  }
  // Records for about ms milliseconds, stops with the stop command and waits
  // until the recording has been handled.
  void RecordFor(int ms) {
    // A test may record several times, so the wait is for one more question than before and not
    // for a fixed count.
    const int before = asked_;
    wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(state_.recording);
    PumpFor(ms);
    wnd_->OnRecorderCommand(ID_RECORD_STOP, nullptr);
    // The question comes up while messages are pumped, after the recording has ended. Tests read
    // the saved file right after this returns.
    ASSERT_TRUE(PumpUntil([&] { return asked_ > before; }, 10000));
  }

  fs::path dir_;
  std::unique_ptr<CGlobalInfor> settings_;
  RecorderState state_;
  std::unique_ptr<CVscapWnd> wnd_;
  HWND pattern_ = nullptr;
  std::string saveAs_;
  std::vector<std::string> firstAnswers_;  // given before saveAs_
  std::function<void()> whileAsking_;      // what the trainee does while the save dialog is up
  int asked_ = 0;
  std::vector<std::string> initialFolders_;
};

TEST_F(RecorderX11, RecordingOfAMovingPatternReadsBackWithCodecSizeRateCountAndPicture) {
  // The pattern turns every 150 ms, about ten times in the recording, so all four rotations should
  // come by.
  SetTimer(pattern_, 1, 150, nullptr);
  // The rectangle names its last pixel, hence the - 1: 300 to 461 is 162 pixels.
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  saveAs_ = (dir_ / "saved" / "one.avi").string();
  QElapsedTimer clock;
  clock.start();
  RecordFor(1500);
  // This includes the time to stop and save, so it is a little longer than the recording. The
  // tolerance of 3 frames below allows for 150 ms of that; 1500 ms alone make 30 frames.
  const long long ms = clock.elapsed();
  KillTimer(pattern_, 1);

  ASSERT_TRUE(fs::exists(saveAs_));
  EXPECT_TRUE(TmpFiles().empty());  // the temporary file went after the copy
  const auto back = qm::test::ReadAvi(saveAs_);
  ASSERT_TRUE(back.ok);
  EXPECT_EQ(back.codec, "msvideo1");
  EXPECT_EQ(back.width, 160);
  EXPECT_EQ(back.height, 120);
  EXPECT_EQ(back.rate.num, 20);
  EXPECT_EQ(back.rate.den, 1);
  // The stream covers the recording's time at 20 frames a second.
  EXPECT_NEAR(static_cast<double>(back.containerFrames), ms * 20.0 / 1000.0, 3.0);
  ASSERT_FALSE(back.frames.empty());
  // Samples rise one by one or with gaps, never twice the same.
  for (std::size_t i = 1; i < back.pts.size(); ++i) EXPECT_GT(back.pts[i], back.pts[i - 1]);
  // Every frame shows the pattern, and it moves.
  std::set<int> rotations;
  for (const auto& f : back.frames) {
    const int r = RotationOf(f, 0, 0);
    // A frame that shows no rotation puts -1 into the set, so one count after the loop covers all
    // the frames.
    rotations.insert(r);
  }
  EXPECT_EQ(rotations.count(-1), 0u);
  EXPECT_GE(rotations.size(), 3u);
  // The cursor is drawn where the pointer was: near it some pixels are not
  // the quarter's colour.
  const auto& first = back.frames.front();
  int notPattern = 0;
  for (int y = 10; y < 22; ++y)
    for (int x = 10; x < 18; ++x) {
      const std::uint8_t* p = first.At(x, y);
      const COLORREF c = kColours[RotationOf(first, 0, 0) % 4];
      // The comparison comes before the +=, so a pixel adds 1 when its three channel differences
      // sum to more than 60. The area starts at the pointer's place, 10 pixels into the pattern.
      notPattern += std::abs(p[0] - GetRValue(c)) + std::abs(p[1] - GetGValue(c)) + std::abs(p[2] - GetBValue(c)) > 60;
    }
  EXPECT_GT(notPattern, 0);
  // With nothing saved yet, the dialog starts in the program folder.
  EXPECT_EQ(initialFolders_.front(), settings_->m_programFolder);
}

// Yellow pixels of the title's place in a frame.
int TitlePixels(const qm::test::DecodedFrame& f) {
  int n = 0;
  // The area starts at column 120 and row 3. In the unturned pattern that is the green quarter, so
  // yellow there can come only from the title.
  for (int y = 3; y < std::min(f.height, 30); ++y)
    for (int x = 120; x < f.width; ++x) {
      const std::uint8_t* p = f.At(x, y);
      // Decoded frames are red, green, blue, the reverse of Frame24. Blue may reach 59 because
      // compression blurs the thin letters.
      n += p[0] > 200 && p[1] > 200 && p[2] < 60;
    }
  return n;
}

TEST_F(RecorderX11, TheTitleIsDrawnIntoEveryFrameAndAnEmptyOneDrawsNothing) {
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  for (const std::string title : {"WWWWWWWW", ""}) {
    state_.title = title;
    // The title's length names the file, title8.avi and title0.avi, so the second recording does
    // not replace the first.
    saveAs_ = (dir_ / "saved" / ("title" + std::to_string(title.size()) + ".avi")).string();
    RecordFor(150);
    const auto back = qm::test::ReadAvi(saveAs_);
    ASSERT_FALSE(back.frames.empty());
    for (const auto& f : back.frames) {
      if (title.empty())
        EXPECT_EQ(TitlePixels(f), 0);
      else
        EXPECT_GT(TitlePixels(f), 10);
    }
  }
}

TEST_F(RecorderX11, WholeScreenCommandRecordsTheScreen) {
  wnd_->OnRecorderCommand(ID_RECORD_SCREEN, nullptr);
  // The whole screen needs no choice, so the window for picking an area stays hidden.
  EXPECT_FALSE(IsWindowVisible(state_.regionWnd));
  saveAs_ = (dir_ / "saved" / "screen.avi").string();
  RecordFor(300);
  const auto back = qm::test::ReadAvi(saveAs_);
  ASSERT_TRUE(back.ok);
  // Clearing the two low bits rounds down to a multiple of 4: 1366 becomes 1364, while 1024 stays.
  EXPECT_EQ(back.width, GetSystemMetrics(SM_CXSCREEN) & ~3);
  EXPECT_EQ(back.height, GetSystemMetrics(SM_CYSCREEN) & ~3);
  ASSERT_FALSE(back.frames.empty());
  // The frame covers the screen, so the pattern is looked for at its screen position.
  EXPECT_GE(RotationOf(back.frames.back(), kX, kY), 0);
  // A second save starts in the folder of the first.
  RecordFor(100);
  EXPECT_EQ(initialFolders_.back(), (dir_ / "saved").string());
}

TEST_F(RecorderX11, FixedSizeBandIsPlacedWithTheMouseAndClampedToTheScreen) {
  settings_->m_camWidth = 320;
  settings_->m_camHeight = 200;
  wnd_->OnRecorderCommand(ID_RECORD_FIXED, nullptr);
  HWND region = state_.regionWnd;
  ASSERT_TRUE(IsWindowVisible(region));
  const int sw = GetSystemMetrics(SM_CXSCREEN);
  // Centred here, the 320 x 200 band would reach past the right and the top edge. On a screen 1024
  // wide it is pushed back to 704 to 1023 across and 0 to 199 down.
  SendMessage(region, WM_MOUSEMOVE, 0, MAKELPARAM(sw - 24, 10));
  SendMessage(region, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sw - 24, 10));
  SendMessage(region, WM_LBUTTONUP, 0, MAKELPARAM(sw - 24, 10));
  EXPECT_FALSE(IsWindowVisible(region));
  const RECT r = state_.recordRect;
  EXPECT_EQ(r.left, sw - 320);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, sw - 1);
  EXPECT_EQ(r.bottom, 199);

  // Recording it gives frames of its size.
  saveAs_ = (dir_ / "saved" / "fixed.avi").string();
  RecordFor(200);
  // 320 and 200 are multiples of 4, so nothing is rounded off.
  const auto back = qm::test::ReadAvi(saveAs_);
  EXPECT_EQ(back.width, 320);
  EXPECT_EQ(back.height, 200);
}

TEST_F(RecorderX11, DraggedRegionBecomesTheRecordRectangleAndAClickKeepsIt) {
  wnd_->OnRecorderCommand(ID_RECORD_REGION, nullptr);
  HWND region = state_.regionWnd;
  ASSERT_TRUE(IsWindowVisible(region));
  // Dragged from the bottom right to the top left; the stored rectangle has its corners in order
  // all the same.
  SendMessage(region, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 400));
  SendMessage(region, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 100));
  SendMessage(region, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
  RECT r = state_.recordRect;
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right, 500);
  EXPECT_EQ(r.bottom, 400);

  wnd_->OnRecorderCommand(ID_RECORD_REGION, nullptr);
  // Press and release at one point make an empty band, which must leave the earlier rectangle as
  // it was.
  SendMessage(region, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
  SendMessage(region, WM_LBUTTONUP, 0, MAKELPARAM(50, 50));
  r = state_.recordRect;
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 500);
}

TEST_F(RecorderX11, SecondStartDuringARecordingIsIgnored) {
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  saveAs_ = (dir_ / "saved" / "once.avi").string();
  wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);
  // Waits for the temporary file, so that the second start meets a recording that is well under
  // way.
  ASSERT_TRUE(PumpUntil([&] { return !TmpFiles().empty(); }));
  wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);  // returns at once
  PumpFor(200);
  EXPECT_EQ(TmpFiles().size(), 1u);
  wnd_->OnRecorderCommand(ID_RECORD_STOP, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return asked_ == 1; }, 10000));
  // Pumps on after the first question, to catch a second one that a doubled recording would bring.
  PumpFor(100);
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(fs::exists(saveAs_));
}

TEST_F(RecorderX11, EscapeDiscardsTheRecordingWithoutADialog) {
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !TmpFiles().empty(); }));
  // Posts the interruption straight to the recorder window, so this test does not depend on the
  // key grab; the next one presses the key.
  PostMessage(wnd_->GetSafeHwnd(), RegisterRecorderMessages().interrupted, kInterruptEscape, 0);
  ASSERT_TRUE(PumpUntil([&] { return TmpFiles().empty(); }, 10000));
  // Gives a wrongly raised save dialog time to appear before asked_ is checked.
  PumpFor(100);
  EXPECT_FALSE(state_.recording);
  EXPECT_EQ(asked_, 0);
  // The recorder records again.
  saveAs_ = (dir_ / "saved" / "after.avi").string();
  RecordFor(100);
  EXPECT_TRUE(fs::exists(saveAs_));
}

TEST_F(RecorderX11, EscapeKeyIsGrabbedWhileRecordingAndDiscardsTheRecording) {
  // Fails early when some other program already holds the key, since the checks below could not
  // tell the two apart.
  ASSERT_FALSE(qm::test::KeyGrabbedOnDisplay("Escape"));
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);
  // Polled, because the grab need not be in place when the start command returns.
  ASSERT_TRUE(PumpUntil([&] { return qm::test::KeyGrabbedOnDisplay("Escape"); }));
  // The event goes through the X server, so it reaches the recorder by its grab although no window
  // of the recorder needs the focus.
  ASSERT_TRUE(qm::test::PressKeyOnDisplay("Escape"));
  ASSERT_TRUE(PumpUntil([&] { return !state_.recording && TmpFiles().empty(); }, 10000));
  EXPECT_EQ(state_.interruptCode, kInterruptEscape);
  PumpFor(100);
  EXPECT_EQ(asked_, 0);
  EXPECT_FALSE(qm::test::KeyGrabbedOnDisplay("Escape"));

  // The stop command gives the key back as well.
  RecordFor(100);
  EXPECT_FALSE(qm::test::KeyGrabbedOnDisplay("Escape"));
}

// saveAs_ is left empty, so the chooser answers with a cancel.
TEST_F(RecorderX11, CancelledSaveRemovesTheTemporaryFile) {
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  RecordFor(100);
  EXPECT_TRUE(TmpFiles().empty());
}

TEST_F(RecorderX11, FailedCopyAsksAgainKeepsTheFileAndDoesNotPlay) {
  // The script adds a line with its argument at each launch, so the marker shows how often the
  // player ran and with which file.
  const auto marker = dir_ / "played";
  const auto script = dir_ / "player.sh";
  { std::ofstream(script) << "#!/bin/sh\necho \"$1\" >> '" << marker.string() << "'\n"; }
  fs::permissions(script, fs::perms::owner_all);
  wnd_->SetPlayer({script.string()});
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  // The first answer cannot be written; the dialog comes back for the file
  // still there, and the second answer is saved.
  firstAnswers_ = {(dir_ / "no-such-folder" / "x.avi").string()};
  saveAs_ = (dir_ / "saved" / "x.avi").string();
  // First round without playing: the marker must not exist yet when the second round begins.
  state_.playAfterSave = false;
  RecordFor(100);
  // A start while the dialog is up (again) records nothing.
  whileAsking_ = [&] { wnd_->OnRecorderCommand(ID_RECORD_START, nullptr); };
  // The second question comes from a later message, so it needs pumping of its own. During it
  // whileAsking_ tries a start, which must be ignored.
  ASSERT_TRUE(PumpUntil([&] { return asked_ == 2; }));
  whileAsking_ = nullptr;
  EXPECT_FALSE(state_.recording);
  ASSERT_EQ(TheBoxes().Get().size(), 1u);
  EXPECT_EQ(TheBoxes().Get()[0], "File Creation Error. Unable to rename/copy file.");
  EXPECT_TRUE(fs::exists(saveAs_));
  EXPECT_TRUE(TmpFiles().empty());

  // With playing on, a failed copy plays nothing; the saved file is played.
  state_.playAfterSave = true;
  firstAnswers_ = {(dir_ / "no-such-folder" / "y.avi").string()};
  saveAs_ = (dir_ / "saved" / "y.avi").string();
  RecordFor(100);
  // Both rounds ask twice, once for the failed answer and once for the good one, which makes 4.
  ASSERT_TRUE(PumpUntil([&] { return asked_ == 4; }));
  // The player is a process of its own, so its output arrives some time after the save.
  ASSERT_TRUE(PumpUntil([&] { return fs::exists(marker) && fs::file_size(marker) > 0; }, 5000));
  // Leaves time for an unwanted second launch to write its line; the list must then hold exactly
  // the one saved path.
  PumpFor(200);
  std::ifstream in(marker);
  std::vector<std::string> played;
  for (std::string line; std::getline(in, line);) played.push_back(line);
  EXPECT_EQ(played, std::vector<std::string>{saveAs_});
}

TEST_F(RecorderX11, AFrameThatCannotBeHadEndsTheRecordingWithAMessage) {
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  // Copied into a string, because the pointer from getenv may not outlive the setenv that follows.
  const std::string display = std::getenv("DISPLAY");
  ::setenv("DISPLAY", ":9999", 1);  // the record thread's capture finds no display
  wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);
  // The result is kept and asserted only after DISPLAY is restored; a failing ASSERT here would
  // leave the wrong display to the tests that follow.
  const bool told = PumpUntil([&] { return !TheBoxes().Get().empty(); }, 10000);
  ::setenv("DISPLAY", display.c_str(), 1);
  ASSERT_TRUE(told);
  EXPECT_EQ(TheBoxes().Get()[0], "Error reading a frame!");
  EXPECT_FALSE(state_.recording);
  EXPECT_TRUE(TmpFiles().empty());
  EXPECT_EQ(asked_, 0);
  // The program goes on and records again.
  saveAs_ = (dir_ / "saved" / "again.avi").string();
  RecordFor(100);
  EXPECT_TRUE(fs::exists(saveAs_));
}

TEST_F(RecorderX11, FlashingFrameShowsCornerMarksAroundTheRecordingAndTakesNoInput) {
  HWND flash = state_.flashingWnd;
  // A transparent window lets the mouse through to what lies below, so the frame does not get in
  // the way of the recorded program.
  EXPECT_TRUE(GetWindowLongPtr(flash, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  EXPECT_TRUE(GetWindowLongPtr(flash, GWL_EXSTYLE) & WS_EX_TOPMOST);
  state_.flash = true;
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(flash) != FALSE; }));
  RECT at;
  GetWindowRect(flash, &at);
  // The frame lies outside the recorded rectangle, 4 pixels before it, and so stays out of the
  // picture.
  EXPECT_EQ(at.left, kX - 4);
  EXPECT_EQ(at.top, kY - 4);
  // GetWindowRgn copies into a region that already exists, so an empty one is made first. Its
  // points count from the window's corner.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(GetWindowRgn(flash, rgn), 0);
  EXPECT_TRUE(PtInRegion(rgn, 1, 1));
  EXPECT_FALSE(PtInRegion(rgn, kW / 2, kH / 2));
  // (81, 1) is the middle of the top side, which is cut away between the corner marks.
  EXPECT_FALSE(PtInRegion(rgn, kW / 2, 1));
  DeleteObject(rgn);
  // Waiting for yellow shows that the colour really changes while the recording runs.
  ASSERT_TRUE(PumpUntil([&] { return wnd_->FlashingWindow().Colour() == RGB(255, 255, 0); }));
  wnd_->OnRecorderCommand(ID_RECORD_STOP, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return asked_ == 1; }, 10000));
  EXPECT_FALSE(IsWindowVisible(flash));
}

TEST_F(RecorderX11, AnotherCompressorThatFailsOffersTheDefaultOne) {
  state_.recordRect = {kX, kY, kX + kW - 1, kY + kH - 1};
  state_.compressor = "ZZZZ";
  wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);
  // Two boxes are expected: the error itself and the offer to use the default compressor.
  ASSERT_TRUE(PumpUntil([&] { return TheBoxes().Get().size() == 2; }, 10000));
  auto boxes = TheBoxes().Get();
  // Sorted, so the check does not depend on the order of the boxes. The offer comes first, because
  // the blank after "file" sorts before the colon.
  std::sort(boxes.begin(), boxes.end());
  EXPECT_EQ(boxes[0], "Error recording AVI file using current compressor. Use default compressor ? ");
  // Looking for the text at position 0 alone tests for a prefix; the reason after it may vary.
  EXPECT_EQ(boxes[1].rfind("Error recording AVI file: ", 0), 0u) << boxes[1];
  EXPECT_EQ(state_.compressor, "ZZZZ");  // answered no
  EXPECT_FALSE(state_.recording);
  EXPECT_TRUE(TmpFiles().empty());

  // Answered yes: the default compressor records at once.
  TheBoxes().texts.clear();
  g_boxAnswer = IDYES;
  wnd_->OnRecorderCommand(ID_RECORD_START, nullptr);
  // Yes both changes the compressor and starts recording without another command, so the test
  // waits for the two together.
  ASSERT_TRUE(PumpUntil([&] { return state_.compressor == kDefaultCompressor && state_.recording; }, 10000));
  saveAs_ = (dir_ / "saved" / "default.avi").string();
  wnd_->OnRecorderCommand(ID_RECORD_STOP, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return asked_ == 1; }, 10000));
  EXPECT_EQ(qm::test::ReadAvi(saveAs_).codec, "msvideo1");
}

// A picture of the screen (or of a part of it) in the build's screenshots
// folder, kept as an artefact of the test run.
QImage Screenshot(const std::string& name, int x = 0, int y = 0, int w = -1, int h = -1) {
  // Lets the X server finish what was drawn before the picture is taken.
  QGuiApplication::sync();
  // A width and height of -1 take everything from (x, y) to the screen's far edges.
  QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, x, y, w, h).toImage();
  const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
  fs::create_directories(folder);
  shot.save(QString::fromStdString(folder + "/" + name));
  return shot;
}

TEST_F(RecorderX11, ScreenshotOfTheFixedSizeBandWithItsLabel) {
  settings_->m_camWidth = 320;
  settings_->m_camHeight = 200;
  wnd_->OnRecorderCommand(ID_RECORD_FIXED, nullptr);
  HWND region = state_.regionWnd;
  SendMessage(region, WM_MOUSEMOVE, 0, MAKELPARAM(900, 600));
  const RECT band = wnd_->RegionWindow().LastBand();
  // The last pixel is 319 from the first, and half of that rounds down to 159, so the band starts
  // at 741.
  ASSERT_EQ(band.left, 900 - 159);  // centred on the mouse
  ASSERT_EQ(band.right - band.left + 1, 320);
  ASSERT_EQ(band.bottom - band.top + 1, 200);
  ASSERT_TRUE(WaitExposed(region));
  const QImage shot = Screenshot("recorder_region.png");
  // The white label box stands above the band.
  int white = 0;
  // Searches the 25 rows above the band; the label's 18 pixels of height above it fall within
  // them.
  for (int y = band.top - 25; y < band.top; ++y)
    for (int x = band.left; x < band.left + 200; ++x) white += shot.pixel(x, y) == qRgb(255, 255, 255);
  EXPECT_GT(white, 200);
  // The hatched frame changes the pixels along the band's edge.
  int changed = 0;
  // Compares a row on the frame with one 9 pixels further in. More than 20 differing columns point
  // to the hatching and not to chance differences of the background.
  for (int x = band.left; x <= band.right; ++x) changed += shot.pixel(x, band.top + 1) != shot.pixel(x, band.top + 10);
  EXPECT_GT(changed, 20);
  SendMessage(region, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(IsWindowVisible(region));
}

TEST_F(RecorderX11, ScreenshotOfTheSettingsDialog) {
  CIniFile texts;
  // texts is declared before the override, so it is destroyed after it and the global pointer does
  // not outlive its target.
  qm::ScopedOverride<CIniFile> textSlot(g_pLangText, &texts);
  LangText().SetPath(std::string(QM_TEST_DATA_ROOT) + "/lang/lang_en.ini");
  ASSERT_TRUE(LangText().ReadFile());
  CKtCamSettingDlg dlg(state_, *settings_, wnd_->RegionWindow(), nullptr);
  ASSERT_TRUE(dlg.Create(CKtCamSettingDlg::IDD));
  SetWindowPos(dlg.GetSafeHwnd(), HWND_TOPMOST, 600, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  ASSERT_TRUE(WaitExposed(dlg.GetSafeHwnd()));
  RECT r;
  GetWindowRect(dlg.GetSafeHwnd(), &r);
  const QImage shot = Screenshot("recorder_settings.png", r.left, r.top, r.right - r.left, r.bottom - r.top);
  std::set<QRgb> colours;
  // Every second pixel in both directions is enough to count the colours.
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
  EXPECT_GT(colours.size(), 8u);  // controls drawn, not an empty window
}

TEST_F(RecorderX11, FinderMarksOnlyTheWindowUnderTheMouseAndNoneOverTheDialog) {
  CIniFile texts;
  qm::ScopedOverride<CIniFile> textSlot(g_pLangText, &texts);
  LangText().SetPath(std::string(QM_TEST_DATA_ROOT) + "/lang/lang_en.ini");
  ASSERT_TRUE(LangText().ReadFile());
  CKtCamSettingDlg dlg(state_, *settings_, wnd_->RegionWindow(), nullptr);
  ASSERT_TRUE(dlg.Create(CKtCamSettingDlg::IDD));
  HWND d = dlg.GetSafeHwnd();
  SetWindowPos(d, HWND_TOPMOST, 700, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  HWND other = MakeTop(RecClass(), 700, 600, 200, 150, WS_POPUP | WS_VISIBLE);
  HWND inner =
      CreateWindowEx(0, RecClass(), "inner", WS_CHILD | WS_VISIBLE, 20, 20, 60, 40, other, nullptr, nullptr, nullptr);
  ASSERT_TRUE(WaitExposed(d));
  ASSERT_TRUE(WaitExposed(other));
  // The handlers take client coordinates of the dialog, while the windows are placed in screen
  // coordinates.
  auto client = [&](int x, int y) {
    POINT p{x, y};
    ScreenToClient(d, &p);
    return CPoint(p.x, p.y);
  };
  // Pressed over the finder spot at the dialog's top right.
  RECT spot;
  GetWindowRect(GetDlgItem(d, 405), &spot);
  dlg.OnLButtonDown(MK_LBUTTON, client(spot.left + 2, spot.top + 2));
  // The capture keeps mouse messages coming to the dialog once the pointer has left it; without it
  // the finder could not follow to other windows.
  ASSERT_EQ(GetCapture(), d);

  dlg.OnMouseMove(MK_LBUTTON, client(kX + 20, kY + 20));  // the pattern window
  EXPECT_EQ(dlg.MarkedWindow(), pattern_);
  EXPECT_TRUE(dlg.FinderTip().Visible());
  // Right and bottom are the edges just past the window: 300 + 162 = 462 and 200 + 122 = 322.
  EXPECT_EQ(dlg.FinderTip().Text(), "Left 300, right 462, top 200, bottom 322");
  // The child covers 720 to 780 across and 620 to 660 down, so (730, 630) hits it and (850, 700)
  // below hits its parent.
  dlg.OnMouseMove(MK_LBUTTON, client(700 + 30, 600 + 30));  // the child of the other window
  EXPECT_EQ(dlg.MarkedWindow(), inner);
  dlg.OnMouseMove(MK_LBUTTON, client(700 + 150, 600 + 100));  // the other window itself
  EXPECT_EQ(dlg.MarkedWindow(), other);
  dlg.OnMouseMove(MK_LBUTTON, client(710, 110));  // over the dialog: nothing marked
  EXPECT_EQ(dlg.MarkedWindow(), nullptr);
  // Marks the pattern again first, so that the release has a mark and a tip to clear.
  dlg.OnMouseMove(MK_LBUTTON, client(kX + 20, kY + 20));
  dlg.OnLButtonUp(0, client(kX + 20, kY + 20));
  EXPECT_EQ(dlg.MarkedWindow(), nullptr);
  EXPECT_FALSE(dlg.FinderTip().Visible());
  EXPECT_NE(GetCapture(), d);
  DestroyWindow(other);
}

TEST_F(RecorderX11, FinderDoesNotStartAwayFromItsSpot) {
  CKtCamSettingDlg dlg(state_, *settings_, wnd_->RegionWindow(), nullptr);
  ASSERT_TRUE(dlg.Create(CKtCamSettingDlg::IDD));
  // The press is at the dialog's left, while the spot is at its top right; without a capture the
  // move below must mark nothing.
  dlg.OnLButtonDown(MK_LBUTTON, CPoint(5, 100));
  EXPECT_NE(GetCapture(), dlg.GetSafeHwnd());
  dlg.OnMouseMove(MK_LBUTTON, CPoint(-200, -200));
  EXPECT_EQ(dlg.MarkedWindow(), nullptr);
}

// The dialog made and shown on top at the screen's top left, clear of the
// pattern window.
bool ShowAtTopLeft(CKtCamSettingDlg& dlg) {
  if (!dlg.Create(CKtCamSettingDlg::IDD)) return false;
  // The pattern starts at x = 300, y = 200 and is topmost too, so the dialog is placed last and
  // raised above it.
  SetWindowPos(dlg.GetSafeHwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  return WaitExposed(dlg.GetSafeHwnd());
}

TEST_F(RecorderX11, FinderSpotShowsTheTargetAndAnEmptySpotWhileItIsDragged) {
  CKtCamSettingDlg dlg(state_, *settings_, wnd_->RegionWindow(), nullptr);
  ASSERT_TRUE(ShowAtTopLeft(dlg));
  HWND d = dlg.GetSafeHwnd();
  HWND spot = GetDlgItem(d, 405);
  ASSERT_NE(spot, nullptr);
  EXPECT_FALSE(IsWindowVisible(spot));  // hidden, as the template makes it
  const std::vector<COLORREF> target = ResourcePixels(187), empty = ResourcePixels(188);
  ASSERT_FALSE(target.empty());
  // If both pictures were the same, the comparisons below would prove nothing.
  ASSERT_NE(target, empty);
  // Asks the control for the bitmap it shows now. The control goes on using that bitmap, so it is
  // not deleted here.
  auto shown = [&] { return Pixels(reinterpret_cast<HBITMAP>(SendMessage(spot, STM_GETIMAGE, IMAGE_BITMAP, 0))); };
  auto at = [&](int x, int y) {
    POINT p{x, y};
    ScreenToClient(d, &p);
    return MAKELPARAM(p.x, p.y);
  };
  EXPECT_EQ(shown(), target);

  RECT r;
  GetWindowRect(spot, &r);
  // Sent as messages, so the path through the dialog's window procedure is tested as well and not
  // just the handlers.
  SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, at(r.left + 2, r.top + 2));
  ASSERT_EQ(GetCapture(), d);
  EXPECT_EQ(shown(), empty);
  SendMessage(d, WM_MOUSEMOVE, MK_LBUTTON, at(kX + kW - 20, kY + kH - 20));  // the pattern window
  EXPECT_EQ(dlg.MarkedWindow(), pattern_);
  EXPECT_EQ(shown(), empty);
  SendMessage(d, WM_LBUTTONUP, 0, at(kX + kW - 20, kY + kH - 20));
  EXPECT_NE(GetCapture(), d);
  EXPECT_EQ(shown(), target);
}

TEST_F(RecorderX11, APressOverTheHiddenFinderSpotStartsTheFinder) {
  CKtCamSettingDlg dlg(state_, *settings_, wnd_->RegionWindow(), nullptr);
  ASSERT_TRUE(ShowAtTopLeft(dlg));
  HWND d = dlg.GetSafeHwnd();
  RECT r;
  GetWindowRect(GetDlgItem(d, 405), &r);
  // The press comes from the X server. The spot is hidden and gets no mouse input itself, so the
  // dialog has to recognise the place.
  ASSERT_TRUE(qm::test::LeftButtonOnDisplay(r.left + 3, r.top + 3, true));
  // EXPECT and not ASSERT, so that the release below still follows and the button does not stay
  // down for later tests.
  EXPECT_TRUE(PumpUntil([&] { return GetCapture() == d; }));
  ASSERT_TRUE(qm::test::LeftButtonOnDisplay(r.left + 3, r.top + 3, false));
  EXPECT_TRUE(PumpUntil([&] { return GetCapture() != d; }));
}

TEST_F(RecorderX11, RegionWindowTakesTheProgramsCrossAsCursorOthersTheArrow) {
  HCURSOR cross = qm::ui::LoadResourceCursor(380);
  ASSERT_NE(cross, nullptr);
  HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
  // The cross must differ from the arrow, or the table could not show which window has which.
  ASSERT_NE(cross, arrow);
  const struct {
    const char* window;
    HWND hwnd;
    HCURSOR cursor;
  } cases[] = {{"region", wnd_->RegionWindow().GetSafeHwnd(), cross},
               {"flashing frame", wnd_->FlashingWindow().GetSafeHwnd(), arrow},
               {"recorder", wnd_->GetSafeHwnd(), arrow}};
  for (const auto& c : cases) {
    ASSERT_NE(c.hwnd, nullptr) << c.window;
    // Reads the cursor of the window class, so the check needs no pointer over the window.
    EXPECT_EQ(reinterpret_cast<HCURSOR>(GetClassLongPtr(c.hwnd, GCLP_HCURSOR)), c.cursor) << c.window;
  }
}

}  // namespace
