// The whole program as a user runs it: qmasm started on a copy of the
// sample data root with its user folders in temporary places and driven by
// real pointer and key input on the X display only. The user signs in
// stand-alone with the gear pump, reaches the main frame, works in it,
// saves the state and quits; or changes a setting in the settings window
// and quits. The files the program writes are checked, and a second start
// is shown to read them back: the state opened again puts the placed part
// back, the settings window shows the setting as it was changed. Pictures
// of each window are kept in the build's screenshots folder.
#include "program_session.h"

using namespace qmprog;

namespace {

// The check box of the settings window for the 3-D view's tooltips.
constexpr const char* kTipBox = "show_tooltip_3d";

// A dialog of the program over the frame: a shown window other than the
// frame, larger than a tooltip.
std::optional<qmtest::ShownWindow> WaitForDialog(const Session& session, const qmtest::ShownWindow& frame) {
  return session.WaitForPlacedWindow(
      [&](const qmtest::ShownWindow& w) { return w.id != frame.id && w.width >= 300 && w.height >= 200; }, 30);
}

// Ctrl with the key opens a file dialog of the frame; the path is typed into
// it and confirmed.
void ChooseFileByKey(const Session& session, const qmtest::ShownWindow& frame, const char* key, const fs::path& path,
                     const std::string& picture) {
  ASSERT_TRUE(qmtest::PressChordOnScreen("Control_L", key));
  auto dialog = WaitForDialog(session, frame);
  ASSERT_TRUE(dialog) << "Ctrl+" << key << " opened no file dialog";
  Screenshot(*dialog, picture);
  ASSERT_TRUE(qmtest::TypeOnScreen(path.string()));
  ASSERT_TRUE(qmtest::PressKeyOnScreen("Return"));
  ASSERT_TRUE(session.WaitUntilGone(dialog->id));
}

// The settings window, opened by the frame's settings button.
std::optional<qmtest::ShownWindow> OpenSettings(const Session& session, const qmtest::ShownWindow& frame,
                                                const SkinLayout& frameLayout) {
  EXPECT_TRUE(Click(frameLayout.At(frame, "shezhi_btn")));
  auto settings = WaitForDialog(session, frame);
  EXPECT_TRUE(settings) << "the settings button opened no settings window";
  return settings;
}

// The tooltip check box as it is drawn with neither the pointer nor the
// focus on it: a click on the general page's title takes both away.
QImage TipBoxAtRest(const SkinLayout& layout, const qmtest::ShownWindow& settings) {
  const POINT away = layout.At(settings, "normal_setting_tabpage", 0.5, 0.06);
  const QRect box = layout.Area(settings, kTipBox);
  EXPECT_TRUE(qmtest::MovePointerOnScreen(away.x, away.y));
  EXPECT_TRUE(ComesToRest(box));
  EXPECT_TRUE(qmtest::ClickOnScreen(away.x, away.y));
  EXPECT_TRUE(ComesToRest(box));
  return Grab(box);
}

// The ids of the parts that a state file holds placed and shown by hand.
std::vector<std::string> PlacedParts(const std::string& state) {
  std::vector<std::string> placed;
  for (int n = 1;; ++n) {
    const std::string section = "PART" + std::to_string(n);
    const std::optional<std::string> id = IniValue(state, section, "ID");
    if (!id) return placed;
    if (IniValue(state, section, "ASSEMBLED") == "1" && IniValue(state, section, "SHOW") == "1") placed.push_back(*id);
  }
}

// The step counter at the top right of the main 3-D view.
QRect StepCounter(const QRect& view) { return QRect(view.right() + 1 - 100, view.y() + 4, 90, 14); }

TEST_F(ProgramTest, WorkSaveTheStateQuitAndOpenItAtTheNextStart) {
  const fs::path state = fs::path(installation.dataHome.path()) / "pump.qma";
  // Pictures of the first run that the second must show again.
  QImage counterPlaced, libraryPlaced;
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
    const std::optional<QRect> found = MainViewArea(*frame, frameLayout);
    ASSERT_TRUE(found) << "no 3-D view on the screen";
    const QRect view = *found;
    const POINT modeButton{view.x() + 29, view.y() + 34};
    {
      Watch automatic(view);
      ASSERT_TRUE(Click(modeButton));
      ASSERT_TRUE(automatic.Changed());
      const int left = (view.width() - (2 + 34 * 15)) / 2;
      Watch played(StepCounter(view));
      ASSERT_TRUE(Click({view.x() + left + 2 + 10 * 34 + 17, view.bottom() + 1 - 18}));
      ASSERT_TRUE(played.Changed()) << "the procedure did not start";
      ASSERT_TRUE(ComesToRest(view)) << "the procedure did not end";
      Screenshot(*frame, "program_played.png");
      // Back to the manual mode, where Ctrl+S saves (it stops in the other).
      // The playback shows its parts by flags of its own: nothing is placed
      // by hand yet.
      Watch manual(view);
      ASSERT_TRUE(Click(modeButton));
      ASSERT_TRUE(manual.Changed());
    }

    // The drive shaft placed by hand, so that the state holds a placed part:
    // a click on its library button picks it and the camera flies to its
    // view; once that is still, a click in the view places it. The step
    // counter counts it and the library has none left. (The part list has
    // no row for it: it lies in a component of a component.)
    const QRect library = frameLayout.Area(*frame, "ltp_layout_btn_0_0_01");
    {
      ASSERT_NO_FATAL_FAILURE(PickAndWaitForTheFlight(frameLayout, *frame, "ltp_layout_btn_0_0_01", view));
      Watch counter(StepCounter(view));
      ASSERT_TRUE(PlacedBy(view, view.center())) << "the click in the view placed nothing";
      ASSERT_TRUE(counter.Changed()) << "the step counter does not count the drive shaft";
      ASSERT_TRUE(ComesToRest(StepCounter(view)));
      ASSERT_TRUE(ComesToRest(library));
      counterPlaced = Grab(StepCounter(view));
      libraryPlaced = Grab(library);
      Screenshot(*frame, "program_placed.png");
    }

    // Save the state: Ctrl+S in the view opens the save dialog, a path typed.
    // The wheel over the view gives it the keys.
    ASSERT_TRUE(qmtest::WheelOnScreen(view.center().x(), view.y() + view.height() * 3 / 10, true));
    ASSERT_NO_FATAL_FAILURE(ChooseFileByKey(session, *frame, "s", state, "program_save.png"));
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(state) && fs::file_size(state) > 0; })) << state;

    ASSERT_EQ(Quit(session, *frame, frameLayout), 0);
  }
  // The settings are written when the program ends; the login remembers
  // the model and the language.
  const std::string config = ReadFile(installation.ConfigIni());
  EXPECT_EQ(IniValue(config, "GENERAL", "SHOWTIP"), "1") << config;
  const std::string user = ReadFile(installation.UserIni());
  EXPECT_EQ(IniValue(user, "SETTINGS", "MODEL"), "gearpump") << user;
  EXPECT_EQ(IniValue(user, "SETTINGS", "LANGUAGE"), "1") << user;
  // The state holds the drive shaft placed and shown by hand, and no other
  // part: what the playback showed is kept apart from it.
  const std::string saved = ReadFile(state);
  EXPECT_EQ(PlacedParts(saved), std::vector<std::string>{"drive_shaft"}) << saved;

  // The saved state opened at the next start: Ctrl+O, a key of the frame
  // wherever the focus is, opens the open dialog. The 3-D view, empty at the
  // start, shows the drive shaft again; the step counter and the library
  // show it placed as the first run did.
  {
    Session session(installation);
    auto frame = SignIn(session, false);
    ASSERT_TRUE(frame);
    const SkinLayout frameLayout("mainframe", frame->width, frame->height);
    const std::optional<QRect> found = EnterPracticeMode(*frame, frameLayout);
    ASSERT_TRUE(found);
    const QRect view = *found;
    const QRect library = frameLayout.Area(*frame, "ltp_layout_btn_0_0_01");
    // The pointer away from the view, which highlights what lies under it.
    ASSERT_TRUE(qmtest::MovePointerOnScreen(frame->x + frame->width / 2, frame->y + 8));
    ASSERT_TRUE(ComesToRest(view));
    const QImage empty = Grab(view);
    ASSERT_NO_FATAL_FAILURE(ChooseFileByKey(session, *frame, "o", state, "program_open.png"));
    // The program may be busy opening for a while after the dialog went,
    // the view still showing what the dialog left there.
    EXPECT_TRUE(WaitUntil([&] { return Grab(StepCounter(view)) == counterPlaced; }))
        << "the step counter does not count the placed part";
    EXPECT_TRUE(WaitUntil([&] { return Grab(library) == libraryPlaced; }))
        << "the library still offers the placed part";
    ASSERT_TRUE(ComesToRest(view));
    const QImage opened = Grab(view);
    EXPECT_NE(opened, empty) << "the 3-D view did not change when the state was opened";
    EXPECT_TRUE(Drawn(opened));
    Screenshot(*frame, "program_opened.png");
    ASSERT_EQ(Quit(session, *frame, frameLayout), 0);
  }
}

TEST_F(ProgramTest, ASettingChangedInTheSettingsWindowIsWrittenAndShownAtTheNextStart) {
  // One run of the program: the settings window opened by the frame's
  // settings button, looked at and worked in, closed by the button, and the
  // program quit. Once the window is gone config.ini holds the 3-D view's
  // tooltips off.
  auto run = [&](const char* closer, const std::function<void(const qmtest::ShownWindow&, const SkinLayout&)>& work) {
    Session session(installation);
    auto frame = SignIn(session, false);
    ASSERT_TRUE(frame);
    const SkinLayout frameLayout("mainframe", frame->width, frame->height);
    auto settings = OpenSettings(session, *frame, frameLayout);
    ASSERT_TRUE(settings);
    const SkinLayout layout("setting_window", settings->width, settings->height);
    ASSERT_NO_FATAL_FAILURE(work(*settings, layout));
    ASSERT_TRUE(Click(layout.At(*settings, closer)));
    ASSERT_TRUE(session.WaitUntilGone(settings->id));
    EXPECT_TRUE(
        WaitUntil([&] { return IniValue(ReadFile(installation.ConfigIni()), "GENERAL", "SHOWTIP") == "0"; }, 10))
        << closer << " left config.ini without the setting";
    ASSERT_EQ(Quit(session, *frame, frameLayout), 0);
  };

  // The tooltips, on at first, turned off; OK writes config.ini, and so
  // does the program's end.
  QImage tipChecked, tipUnchecked;
  ASSERT_NO_FATAL_FAILURE(run("button_ok", [&](const qmtest::ShownWindow& settings, const SkinLayout& layout) {
    Screenshot(settings, "program_settings.png");
    tipChecked = TipBoxAtRest(layout, settings);
    ASSERT_TRUE(Click(layout.At(settings, kTipBox)));
    tipUnchecked = TipBoxAtRest(layout, settings);
    ASSERT_NE(tipUnchecked, tipChecked) << "the click left the check box as it was";
    Screenshot(settings, "program_settings_changed.png");
  }));
  const std::string config = ReadFile(installation.ConfigIni());
  ASSERT_EQ(IniValue(config, "GENERAL", "SHOWTIP"), "0") << config;

  // At the next start the settings window shows the tooltips off, as the
  // first run left them; Cancel closes it and changes nothing.
  ASSERT_NO_FATAL_FAILURE(run("button_cancel", [&](const qmtest::ShownWindow& settings, const SkinLayout& layout) {
    const QImage tip = TipBoxAtRest(layout, settings);
    Screenshot(settings, "program_settings_read_back.png");
    EXPECT_EQ(tip, tipUnchecked) << "the settings window does not show the changed setting";
    EXPECT_NE(tip, tipChecked) << "the settings window shows the setting as it was before the change";
  }));
  EXPECT_EQ(IniValue(ReadFile(installation.ConfigIni()), "GENERAL", "SHOWTIP"), "0");
}

}  // namespace
