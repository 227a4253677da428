// The whole program as a user runs it: qmasm started on a copy of the
// sample data root with its user folders in temporary places and driven by
// real pointer and key input on the X display only. The user signs in
// stand-alone with the gear pump, reaches the main frame, works in it and
// quits; the files the program writes are checked, and a second start is
// shown to read them back. Pictures of each window are kept in the build's
// screenshots folder.
#include "program_session.h"

using namespace qmprog;

namespace {

TEST_F(ProgramTest, SignInWorkQuitAndTheFilesAreReadBackAtTheNextStart) {
  const fs::path state = fs::path(installation.dataHome.path()) / "pump.qma";
  {
    Session session(installation);
    auto frame = SignIn(session, true, "program_login.png");
    ASSERT_TRUE(frame);
    const SkinLayout frameLayout("mainframe", frame->width, frame->height);
    auto changes = [&](const char* control) { return Watch(frameLayout.Area(*frame, control)); };
    Screenshot(*frame, "program_teaching.png");

    // The practice mode: the library bar, the 3-D view and the message list.
    {
      Watch bar = changes("left_layout"), view = changes("center_panel_preview");
      ASSERT_TRUE(Click(frameLayout.At(*frame, "peixun_btn")));
      ASSERT_TRUE(bar.Changed()) << "the practice mode did not show the library bar";
      ASSERT_TRUE(view.Changed()) << "the practice mode did not show the 3-D view";
    }
    Screenshot(*frame, "program_mainframe.png");
    if (!fs::exists(ScreenshotFolder() / "mainframe.png"))
      fs::copy_file(ScreenshotFolder() / "program_mainframe.png", ScreenshotFolder() / "mainframe.png");

    // The exploded view and back: the right panel goes and comes again.
    {
      Watch panel = changes("right_panel");
      ASSERT_TRUE(Click(frameLayout.At(*frame, "explode_btn")));
      ASSERT_TRUE(panel.Changed()) << "the exploded view kept the right panel";
      Screenshot(*frame, "program_exploded.png");
    }
    {
      Watch panel = changes("right_panel");
      ASSERT_TRUE(Click(frameLayout.At(*frame, "peixun_btn")));
      ASSERT_TRUE(panel.Changed()) << "the practice mode did not bring the right panel back";
    }
    // A part out of order: the pump cover before the housing it sits on is
    // refused with a warning row in the message list.
    {
      Watch messages = changes("center_panel_listctrl");
      ASSERT_TRUE(Click(frameLayout.At(*frame, "ltp_layout_btn_0_1_00")));
      ASSERT_TRUE(Click(frameLayout.At(*frame, "center_panel_preview", 0.5, 0.5)));
      ASSERT_TRUE(messages.Changed()) << "no refusal in the message list";
      Screenshot(*frame, "program_refusal.png");
    }

    // Procedure 1 played to its end: the mode bar's first button in the
    // 3-D view switches to the automatic mode, the operation bar's play
    // button plays; the bars' buttons are 32 pixels with 2 between them, the
    // mode bar 10 pixels from the view's left and 52 from its top, the
    // operation bar centred at its bottom.
    {
      const POINT probe = frameLayout.At(*frame, "center_panel_preview", 0.5, 0.3);
      std::optional<qmtest::ScreenRect> view;
      for (const qmtest::ScreenRect& r : qmtest::MappedChildrenOf(frame->id))
        if (probe.x >= r.x && probe.x < r.x + r.width && probe.y >= r.y && probe.y < r.y + r.height &&
            (!view || r.width * r.height > view->width * view->height))
          view = r;
      ASSERT_TRUE(view) << "no 3-D view on the screen";
      const QRect area(view->x, view->y, view->width, view->height);
      const QRect progress(view->x + view->width - 100, view->y + 4, 90, 14);
      Watch automatic(area);
      ASSERT_TRUE(Click({view->x + 29, view->y + 34}));
      ASSERT_TRUE(automatic.Changed());
      const int left = (view->width - (2 + 34 * 15)) / 2;
      Watch played(progress);
      ASSERT_TRUE(Click({view->x + left + 2 + 10 * 34 + 17, view->y + view->height - 18}));
      ASSERT_TRUE(played.Changed()) << "the procedure did not start";
      ASSERT_TRUE(ComesToRest(area)) << "the procedure did not end";
      Screenshot(*frame, "program_played.png");
      // Back to the manual mode, where Ctrl+S saves (it stops in the other).
      Watch manual(area);
      ASSERT_TRUE(Click({view->x + 29, view->y + 34}));
      ASSERT_TRUE(manual.Changed());
    }

    // Save the state: Ctrl+S in the view opens the save dialog, a path typed.
    // The wheel over the view gives it the keys.
    {
      const POINT inView = frameLayout.At(*frame, "center_panel_preview", 0.5, 0.3);
      ASSERT_TRUE(qmtest::WheelOnScreen(inView.x, inView.y, true));
      ASSERT_TRUE(qmtest::PressChordOnScreen("Control_L", "s"));
      auto dialog = session.WaitForPlacedWindow([&](const qmtest::ShownWindow& w) { return w.id != frame->id; }, 30);
      ASSERT_TRUE(dialog) << "Ctrl+S opened no save dialog";
      Screenshot(*dialog, "program_save.png");
      ASSERT_TRUE(qmtest::TypeOnScreen(state.string()));
      ASSERT_TRUE(qmtest::PressKeyOnScreen("Return"));
      ASSERT_TRUE(WaitUntil([&] { return fs::exists(state) && fs::file_size(state) > 0; })) << state;
      ASSERT_TRUE(session.WaitUntilGone(dialog->id));
    }

    ASSERT_EQ(Quit(session, *frame, frameLayout), 0);
  }
  // The settings are written when the program ends; the login remembers
  // the model and the language.
  const std::string config = ReadFile(installation.ConfigIni());
  ASSERT_EQ(IniValue(config, "GENERAL", "SHOWTIP"), "1") << config;
  const std::string user = ReadFile(installation.UserIni());
  EXPECT_EQ(IniValue(user, "SETTINGS", "MODEL"), "gearpump") << user;
  EXPECT_EQ(IniValue(user, "SETTINGS", "LANGUAGE"), "1") << user;

  // A setting changed in the file between the runs is read at the next
  // start: the program writes it back as it read it.
  {
    std::string changed = config;
    changed.replace(changed.find("SHOWTIP=1"), 9, "SHOWTIP=0");
    std::ofstream(installation.ConfigIni(), std::ios::binary | std::ios::trunc) << changed;
  }
  {
    Session session(installation);
    auto frame = SignIn(session, false);
    ASSERT_TRUE(frame);
    const SkinLayout frameLayout("mainframe", frame->width, frame->height);
    ASSERT_EQ(Quit(session, *frame, frameLayout), 0);
  }
  EXPECT_EQ(IniValue(ReadFile(installation.ConfigIni()), "GENERAL", "SHOWTIP"), "0");
}

}  // namespace
