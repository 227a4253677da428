// The OpenGL main view on the sample gear pump: its bars' hits and commands,
// releases on a bar, the directions, both sample procedures played through
// the bar's commands with the step progress, and a picture of the view kept
// in the build's screenshots folder.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

#include "SampleViewFixture.h"
#include "core/KvtModel.h"
#include "platform/SharedIds.h"
#include "views/QMAssemblyView.h"

namespace {

// The view with its click placement noted instead of run.
class BarsView : public CAssemblyOpenglView {
 public:
  int placements = 0;
  int selections = 0;

 protected:
  // Neither override calls the base class, so a click that gets past the bars is only counted and
  // the model stays as it was.
  void ClickPlace(int, int) override { ++placements; }
  void InputEvent(int, int) override { ++selections; }
};

class OpenglViewTest : public qmtest::SampleViewTest {
 protected:
  void SetUp() override {
    SetUpSample(800, 600);
    // A fatal assertion inside SetUpSample returns only from that function, so SetUp has to stop
    // by itself before it uses a missing window or document.
    if (HasFatalFailure()) return;
    RECT r;
    SetRect(&r, 0, 0, 800, 600);
    ASSERT_TRUE(m_view.Create(m_top, r, &Doc()));
    // Questions are answered from m_answer and their texts kept, so no dialog waits for a user and
    // a test can tell whether it was asked.
    m_view.SetQuestionHandler([this](const std::string& text) {
      m_questions.push_back(text);
      return m_answer;
    });
    // Messages left by the creation are handled before the bars are laid out, because the click
    // points are computed from the bars' position fields.
    qm::win::PumpMessages();
    m_view.LayoutBars();
  }
  void TearDown() override {
    // The view goes before the base class takes down the sample it was created on.
    m_view.Destroy();
    SampleViewTest::TearDown();
  }
  // The centre of a bar button in window pixels.
  static POINT ButtonCentre(const CGLMenuBar& bar, int i) {
    // Buttons repeat every icon width plus gap. Bars measure y up from the bottom and the mouse
    // measures it down from the top, hence the subtraction from the view height. With a gap of 2,
    // icons of 32, a view height of 600 and a bottom of 10, y is 600 - 10 - 2 - 16 = 572.
    const int x = bar.m_left + bar.m_gap + i * (bar.m_iconWidth + bar.m_gap) + bar.m_iconWidth / 2 + 1;
    const int y = bar.m_viewHeight - bar.m_bottom - bar.m_gap - bar.m_iconHeight / 2;
    return POINT{x, y};
  }
  void Click(POINT p, WPARAM keys = 0) {
    // MK_LBUTTON is set for the press and absent from the release, as Windows reports the buttons
    // still held after each event.
    SendMessage(m_view.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
    SendMessage(m_view.GetSafeHwnd(), WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
  }
  void ClickButton(CGLMenuBar& bar, int i) {
    const POINT p = ButtonCentre(bar, i);
    // The hit is checked first, so a misplaced bar is reported here and not as a command that had
    // no effect. A failure leaves only this helper; the calling test runs on.
    ASSERT_EQ(bar.HitTest(p.x, p.y), i);
    Click(p);
  }
  // Runs the playback timer's messages (and the flights between steps) until
  // the timer stops.
  void RunPlayback() {
    // Timer messages are sent directly, so playback does not wait for real time. The bound keeps a
    // playback that never ends from hanging the test; the caller then finds the timer still
    // running.
    for (int i = 0; i < 100000 && m_view.IsAnimationTimerRunning(qm::kTimerPlayback); ++i) {
      // During a flight the flight timer is served in place of the playback timer, so the flight
      // can finish before the next step is played.
      const UINT_PTR id = m_view.IsFlying() ? qm::kTimerFlight : qm::kTimerPlayback;
      SendMessage(m_view.GetSafeHwnd(), WM_TIMER, id, 0);
    }
  }
  gp_Dir ViewDirection() const {
    // The camera's direction points from the eye into the scene, so a view from above reads (0, 0,
    // -1).
    gp_Dir d = m_view.View()->Camera()->Direction();
    return d;
  }

  BarsView m_view;
  std::vector<std::string> m_questions;
  bool m_answer = true;
};

TEST_F(OpenglViewTest, OperationBarHitsAndCommands) {
  CGLMenuBar& bar = m_view.OperationBar();
  ASSERT_EQ(bar.ButtonCount(), CAssemblyOpenglView::kManualButtons);
  struct Row {
    int button;
    std::function<void()> check;
  };
  // The rows run in order on one view and build on each other: the second click on 4 undoes the
  // first, 0 ends the pan mode set just before it, and the second click on 6 turns translucency
  // off again. Reordering them changes the expected results.
  const std::vector<Row> table = {
      {1, [&] { EXPECT_EQ(m_view.GetNavigationMode(), CAssemblyView::kNavWindowZoom); }},
      {2, [&] { EXPECT_EQ(m_view.GetNavigationMode(), CAssemblyView::kNavZoom); }},
      {3, [&] { EXPECT_EQ(m_view.GetNavigationMode(), CAssemblyView::kNavPan); }},
      {4, [&] { EXPECT_EQ(m_view.GetNavigationMode(), CAssemblyView::kNavRotate); }},
      {4, [&] { EXPECT_EQ(m_view.GetNavigationMode(), CAssemblyView::kNavNone) << "a second click unchecks"; }},
      {3, [&] { EXPECT_EQ(m_view.GetNavigationMode(), CAssemblyView::kNavPan); }},
      {0, [&] { EXPECT_EQ(m_view.GetNavigationMode(), CAssemblyView::kNavNone); }},
      {6,
       [&] {
         EXPECT_TRUE(m_view.IsTranslucent());
         // The button shows image 7 while the model is translucent and goes back to 6 afterwards.
         EXPECT_EQ(bar.m_images[6], 7);
       }},
      {6,
       [&] {
         EXPECT_FALSE(m_view.IsTranslucent());
         EXPECT_EQ(bar.m_images[6], 6);
       }},
      {7, [&] { EXPECT_TRUE(ViewDirection().IsEqual(gp_Dir(0, 0, -1), 1e-6)); }},
      {8, [&] { EXPECT_TRUE(ViewDirection().IsEqual(gp_Dir(0, 1, 0), 1e-6)); }},
      {9, [&] { EXPECT_TRUE(ViewDirection().IsEqual(gp_Dir(1, 0, 0), 1e-6)); }},
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.button);
    ClickButton(bar, row.button);
    row.check();
  }
  // Buttons count from 0, so the manual count used as an index is the place just past the last
  // one.
  const POINT past = ButtonCentre(bar, CAssemblyOpenglView::kManualButtons);
  EXPECT_EQ(bar.HitTest(past.x, past.y), -1) << "the playback buttons show in automatic mode only";
}

TEST_F(OpenglViewTest, ReleaseOnABarPlacesAndSelectsNothing) {
  // A part name is pending for the first half, where placements are watched; it is emptied for the
  // second half, where selections are.
  m_view.SetPendingPartName(Model().m_libraryParts.front()->m_id);
  const POINT onBar = ButtonCentre(m_view.OperationBar(), 5);
  Click(onBar);
  EXPECT_EQ(m_view.placements, 0);
  // Pressed elsewhere, released on the bar.
  SendMessage(m_view.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onBar.x, onBar.y - 100));
  SendMessage(m_view.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(onBar.x, onBar.y));
  EXPECT_EQ(m_view.placements, 0);
  m_view.SetPendingPartName("");
  Click(onBar);
  EXPECT_EQ(m_view.selections, 0);
  // A click away from the bars goes on to the view.
  Click(POINT{400, 200});
  // This also proves that the counter works, without which the zero before it would mean little.
  EXPECT_EQ(m_view.selections, 1);
}

TEST_F(OpenglViewTest, DirectionsAskWhenWorkWouldBeLost) {
  CGLMenuBar& modes = m_view.ModeBar();
  // On the mode bar, 0 switches automatic mode, 1 chooses assembly and 2 disassembly.
  ClickButton(modes, 2);  // disassembly before anything was assembled
  EXPECT_TRUE(m_questions.empty());
  EXPECT_TRUE(g_pGlobalInfor->m_disassembly);
  EXPECT_EQ(modes.m_states[2], CGLMenuBar::Checked);
  EXPECT_EQ(modes.m_states[1], CGLMenuBar::Normal);
  int done = 0, total = 0;
  // Takes the finished count first and the total second, the reverse of GetPlaybackProgress used
  // further down.
  Model().GetAssembledRatio(done, total);
  EXPECT_EQ(m_view.Progress().m_caption, std::to_string(done) + "/" + std::to_string(total));
  EXPECT_EQ(m_view.Progress().m_pos, 0);

  m_answer = false;  // the switch back is refused
  ClickButton(modes, 1);
  ASSERT_EQ(m_questions.size(), 1u);
  // The expected text comes from the language table, so the test does not depend on the wording.
  EXPECT_EQ(m_questions[0], LangText().GetValueNoMark("CQMAssemblyView", "MSG_QUERY_QUIT_CUR_DISASS"));
  EXPECT_TRUE(g_pGlobalInfor->m_disassembly);
  EXPECT_EQ(modes.m_states[2], CGLMenuBar::Checked) << "the buttons show the unchanged direction";
  EXPECT_EQ(modes.m_states[1], CGLMenuBar::Normal);

  m_answer = true;
  ClickButton(modes, 1);
  EXPECT_FALSE(g_pGlobalInfor->m_disassembly);
  // The total is the one read in the disassembly direction; changing direction restarts the count
  // but keeps the total.
  EXPECT_EQ(m_view.Progress().m_caption, "0/" + std::to_string(total));
  EXPECT_EQ(modes.m_states[1], CGLMenuBar::Checked);
}

TEST_F(OpenglViewTest, BothSampleProceduresPlayThroughTheBarCommands) {
  ASSERT_GE(Model().m_procedures.size(), 2u);
  // Automatic mode has to come first, since buttons 10 and 12 do not exist on the manual bar.
  ClickButton(m_view.ModeBar(), 0);  // automatic mode
  ASSERT_TRUE(g_pGlobalInfor->m_autoMode);
  EXPECT_EQ(m_view.OperationBar().ButtonCount(), CAssemblyOpenglView::kAutoButtons);
  // The same button now carries the message for leaving, which is why clicking it again at the end
  // restores manual mode.
  EXPECT_EQ(m_view.ModeBar().m_messages[0], CAssemblyOpenglView::kMsgLeaveAuto);
  // The operation bar has a different number of buttons now, so it is laid out again before click
  // points are taken from it.
  m_view.LayoutBars();
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    ASSERT_TRUE(Model().SelectProcedure(p));
    // Each pass starts from a rewound procedure; otherwise the caption would not begin at 0.
    Model().RewindAssembly();
    m_view.UpdateStepProgress(false);
    int total = 0, played = 0;
    Model().GetPlaybackProgress(total, played);
    ASSERT_GT(total, 0);
    EXPECT_EQ(m_view.Progress().m_caption, "0/" + std::to_string(total));
    ClickButton(m_view.OperationBar(), 10);  // play
    EXPECT_TRUE(m_view.IsAnimationTimerRunning(qm::kTimerPlayback));
    RunPlayback();
    EXPECT_FALSE(m_view.IsAnimationTimerRunning(qm::kTimerPlayback));
    EXPECT_EQ(m_view.Progress().m_caption, std::to_string(total) + "/" + std::to_string(total));
    EXPECT_EQ(m_view.Progress().m_pos, 100);
    ClickButton(m_view.OperationBar(), 12);  // stop rewinds
    EXPECT_EQ(m_view.Progress().m_pos, 0);
  }
  ClickButton(m_view.ModeBar(), 0);  // back to manual mode
  EXPECT_FALSE(g_pGlobalInfor->m_autoMode);
  EXPECT_EQ(m_view.OperationBar().ButtonCount(), CAssemblyOpenglView::kManualButtons);
}

TEST_F(OpenglViewTest, ProcedureListInAutomaticMode) {
  const CProcedureListPopup& list = m_view.ProcedureList();
  ASSERT_NE(list.GetSafeHwnd(), nullptr);
  EXPECT_FALSE(IsWindowVisible(list.GetSafeHwnd()));
  // Exactly two are required, because other is computed as 1 - current, which swaps 0 and 1 and
  // nothing else.
  ASSERT_EQ(Model().m_procedures.size(), 2u);
  ClickButton(m_view.ModeBar(), 0);
  ASSERT_TRUE(IsWindowVisible(list.GetSafeHwnd()));
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetSelection(), Model().m_currentProcedureIndex);
  RECT view, popup;
  GetWindowRect(m_view.GetSafeHwnd(), &view);
  GetWindowRect(list.GetSafeHwnd(), &popup);
  // The list sits 2 pixels inside the bottom-right corner of the view, compared in screen
  // coordinates.
  EXPECT_EQ(popup.right, view.right - 2);
  EXPECT_EQ(popup.bottom, view.bottom - 2);

  const int current = Model().m_currentProcedureIndex, other = 1 - current;
  ClickButton(m_view.OperationBar(), 10);  // play
  ASSERT_TRUE(m_view.IsAnimationTimerRunning(qm::kTimerPlayback));
  m_view.OnProcedureSelected(other);
  EXPECT_EQ(Model().m_currentProcedureIndex, current) << "no change while playing";
  // A refused choice must also put the list's own selection back, or it would show a procedure
  // that is not the one playing.
  EXPECT_EQ(list.GetSelection(), current);
  // Playback has to run out first, because the same call is accepted only once the timer has
  // stopped.
  RunPlayback();
  m_view.OnProcedureSelected(other);
  EXPECT_EQ(Model().m_currentProcedureIndex, other);
  int total = 0, played = 0;
  Model().GetPlaybackProgress(total, played);
  EXPECT_EQ(played, 0) << "the chosen procedure is rewound";

  std::vector<char> keys;
  m_view.SetFrameShortcutHandler([&](char key) { keys.push_back(key); });
  EXPECT_TRUE(m_view.HandleShortcut('E', false)) << "Ctrl+E in automatic mode too";
  EXPECT_EQ(keys, std::vector<char>{'E'});

  ClickButton(m_view.ModeBar(), 0);  // manual mode
  EXPECT_FALSE(IsWindowVisible(list.GetSafeHwnd()));
}

TEST_F(OpenglViewTest, PictureOfTheMainViewWithTheGearPump) {
  // The direction is set without the mode bar, so the rewind and the progress update that go with
  // it are done by hand.
  g_pGlobalInfor->m_disassembly = true;
  Model().RewindDisassembly();
  m_view.ViewAxonometric();
  m_view.UpdateStepProgress(true);
  Image_PixMap image;
  ASSERT_TRUE(m_view.RenderToImage(image));
  const int w = static_cast<int>(image.SizeX()), h = static_cast<int>(image.SizeY());
  QImage picture(w, h, QImage::Format_RGB888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Components run from 0 to 1; adding 0.5 before the cast rounds to the nearest value, so 0.5
      // becomes 128 where plain truncation would give 127.
      const Quantity_Color c = image.PixelColor(x, y).GetRGB();
      picture.setPixel(x, y,
                       qRgb(static_cast<int>(c.Red() * 255 + 0.5), static_cast<int>(c.Green() * 255 + 0.5),
                            static_cast<int>(c.Blue() * 255 + 0.5)));
    }
  // The picture goes to the build folder, not the sample copy, so it is still there after the
  // test; an existing folder is no error.
  const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(picture.save(QString::fromStdString(folder + "/main_view_gearpump.png")));
  // The logo fills the bottom-right corner; the bar's panel lies over the
  // background at the bottom centre.
  const QRgb corner = picture.pixel(w - 64, h - 64);
  // The comparison sample is taken at the top centre, 5 pixels down, away from both the logo and
  // the bottom bar.
  const QRgb plain = picture.pixel(w / 2, 5);
  EXPECT_NE(corner, plain);
}

}  // namespace
