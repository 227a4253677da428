// The skinned message box and the about window: their texts, the buttons
// that end them with OK or Cancel, a message longer than 255 characters
// shown whole, and an about window without its about-text file.
#include <minizip/zip.h>

#include <map>
#include <regex>

#include "platform/Paths.h"
#include "shell/CopyRightDlg.h"
#include "shell/MsgWnd.h"
#include "windows_fixture.h"

using namespace shelltest;

namespace {

// "<missing>" stands for three cases: the host has no skin window, the window has no such control,
// or the control's text is null. A test that expects "" therefore fails when the control itself is
// absent.
std::string TextOf(HWND host, const char* name) {
  duWindow* w = duWindowManager::Instance()->duGetWindow(host);
  duPlugin* p = w ? w->FindPlugin(name) : nullptr;
  return p && p->get_text() ? p->get_text() : "<missing>";
}

// Waits until the dialog shows, paints it and keeps a picture of the screen.
void ShowAndPicture(CWnd& dialog, const std::string& picture) {
  // After a minute without a visible window this fails, but ASSERT returns from this helper only;
  // the calling lambda goes on.
  ASSERT_TRUE(PumpUntil([&] { return dialog.GetSafeHwnd() && IsWindowVisible(dialog.GetSafeHwnd()); }));
  InvalidateRect(dialog.GetSafeHwnd(), nullptr, TRUE);
  UpdateWindow(dialog.GetSafeHwnd());
  qm::win::PumpMessages();
  if (!picture.empty()) Screenshot(picture);
}

class WindowsDialogs : public SkinnedWindowTest {};

// DoModal blocks until the dialog ends, so the probe is posted first and runs inside the modal
// loop. It copies texts and rectangles into locals while the window exists, and clicks OK last,
// which lets DoModal return. The checks come after that, with Ran() showing that the probe was
// reached at all. The other dialog tests here follow the same pattern.
TEST_F(WindowsDialogs, AMessageLongerThan255CharactersIsShownWhole) {
  std::string text = "The model could not be saved because the folder is write-protected. ";
  // size() counts bytes, not characters. In UTF-8 the opening sentence has 68 bytes and each round
  // adds 110 (21 Chinese characters of three bytes and 47 ASCII ones), so 14 rounds end at 1608
  // bytes, or 1020 characters.
  while (text.size() < 1600)
    text += "装配模型无法保存，请检查文件夹的写入权限。 Check the folder's permissions and try again. ";
  CMessageBoxDlg box(0, text);
  std::string shown, caption, ok, cancel;
  int needed = 0;
  RECT textRect{}, okRect{}, client{};
  RunInLoop probe([&] {
    ShowAndPicture(box, "msg_window");
    HWND h = box.GetSafeHwnd();
    shown = TextOf(h, "msg_text");
    // The whole text fits in its control, above the buttons, inside the box.
    needed = CMessageBoxDlg::MeasureTextHeight(Control(h, "msg_text"), text);
    Control(h, "msg_text")->GetRect(&textRect);
    Control(h, "button_ok")->GetRect(&okRect);
    GetClientRect(h, &client);
    ok = TextOf(h, "button_ok");
    cancel = TextOf(h, "button_cancel");
    duWindow* w = duWindowManager::Instance()->duGetWindow(h);
    caption = w && w->get_text() ? w->get_text() : "<none>";
    ClickControl(h, w ? w->FindPlugin("button_ok") : nullptr);
  });
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_TRUE(probe.Ran());
  EXPECT_EQ(shown, text);
  // Guards the fit checks below: with a short text they could pass without the control ever having
  // to grow.
  EXPECT_GT(needed, 120) << "the text needs more room than the layout gives it";
  EXPECT_GE(textRect.bottom - textRect.top, needed);
  EXPECT_LE(textRect.bottom, okRect.top);
  EXPECT_LE(okRect.bottom, client.bottom);
  EXPECT_EQ(caption, "Assembly training");
  EXPECT_EQ(ok, "OK");
  EXPECT_EQ(cancel, "Cancel");
}

// ShowSkinMessageBox makes its box internally, so the probe has no object to ask and must find the
// window through the active handle. The caption's close button is expected to answer like Cancel.
TEST_F(WindowsDialogs, EachButtonEndsTheMessageBoxWithItsResult) {
  const struct {
    const char* button;
    int result;
  } cases[] = {{"button_ok", IDOK}, {"button_cancel", IDCANCEL}, {"sysClose", IDCANCEL}};
  for (const auto& c : cases) {
    CWnd* shownBox = nullptr;
    RunInLoop probe([&] {
      // The box ShowSkinMessageBox made is the active window.
      ASSERT_TRUE(PumpUntil([&] {
        HWND active = GetActiveWindow();
        // Until the box is up, the active window may be null or have no skin window, so both are
        // tested before FindPlugin is called. Having msg_text is what identifies the message box.
        return active && duWindowManager::Instance()->duGetWindow(active) &&
               duWindowManager::Instance()->duGetWindow(active)->FindPlugin("msg_text");
      }));
      HWND h = GetActiveWindow();
      // As in MFC, the permanent lookup finds only an object already attached to the handle, so a
      // non-null result shows that the box has a CWnd of its own.
      shownBox = CWnd::FromHandlePermanent(h);
      ClickControl(h, duWindowManager::Instance()->duGetWindow(h)->FindPlugin(c.button));
    });
    EXPECT_EQ(ShowSkinMessageBox("Replace the part?"), c.result) << c.button;
    EXPECT_TRUE(probe.Ran()) << c.button;
    EXPECT_NE(shownBox, nullptr) << c.button;
  }
}

TEST_F(WindowsDialogs, TheCaptionAndButtonTextsAreCutTo255Bytes) {
  std::string longText;
  while (longText.size() < 400) longText += "é";  // two bytes each: a cut at 255 would split one
  env_->langText.SetValue("MESSAGEBOX", "TITLE", longText);
  env_->langText.SetValue("MESSAGEBOX", "OK", longText);
  CMessageBoxDlg box(0, "Short");
  std::string caption, ok;
  RunInLoop probe([&] {
    ShowAndPicture(box, "");
    duWindow* w = duWindowManager::Instance()->duGetWindow(box.GetSafeHwnd());
    ASSERT_NE(w, nullptr);
    caption = w->get_text();
    ok = TextOf(box.GetSafeHwnd(), "button_ok");
    box.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(box.DoModal(), IDCANCEL);
  // The text is 200 letters of two bytes each. 255 bytes would hold 127 letters and half of the
  // next, so the cut falls back to 254 bytes and leaves whole letters.
  EXPECT_EQ(caption, longText.substr(0, 254));
  EXPECT_EQ(ok, longText.substr(0, 254));
}

// No probe is posted because no box may open: the call has to return by itself, and a box that did
// open would wait in its modal loop for a click.
TEST_F(WindowsDialogs, WithoutItsLayoutTheMessageBoxAnswersCancel) {
  CloseSkin();
  EXPECT_EQ(ShowSkinMessageBox("No skin"), IDCANCEL);
}

// A skin archive whose message box layout holds only the given controls.
std::string ArchiveWithMessageBox(const qmtest::TempDir& dir, const std::string& controls) {
  // The plugin list names the control types the layout uses, so controls passed in should be
  // static or button unless another plugin line is added.
  const std::string xml =
      "<?xml version=\"1.0\"?><ruriveri><theme /><dsplugin>"
      "<plugin type=\"duwindow\" dll=\"qmasm\" proc=\"duCreateObject\" />"
      "<plugin type=\"static\" dll=\"qmasm\" proc=\"duCreateObject\" />"
      "<plugin type=\"button\" dll=\"qmasm\" proc=\"duCreateObject\" />"
      "</dsplugin><ducontrol><duwindow name=\"msg_window\" width=\"300\" height=\"200\">" +
      controls + "</duwindow></ducontrol></ruriveri>";
  const std::string path = dir / "gui.dll";
  // Append mode 0 creates a new archive. The entry must be closed before the archive, since
  // closing the archive writes the directory that lists it.
  zipFile z = zipOpen64(path.c_str(), 0);
  zip_fileinfo info{};
  zipOpenNewFileInZip64(z, "config.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
  zipWriteInFileInZip(z, xml.data(), static_cast<unsigned>(xml.size()));
  zipCloseFileInZip(z);
  zipClose(z, nullptr);
  return path;
}

// The first layout lacks msg_icon and the second msg_text; either gap alone must give IDCANCEL.
// The last part is the counter-check: with both controls present, and even without any button, the
// box opens and shows its text.
TEST_F(WindowsDialogs, AMessageBoxLayoutWithoutItsIconOrTextMakesNoBox) {
  for (const char* controls : {"<static name=\"msg_text\" /><button name=\"button_ok\" />",
                               "<static name=\"msg_icon\" /><button name=\"button_ok\" />"}) {
    qmtest::TempDir dir;
    // Drops the skin opened by SetUp, so that the next Instance() starts with this archive alone.
    duWindowManager::DestroyInstance();
    ASSERT_NE(duWindowManager::Instance()->duOpenSkin(ArchiveWithMessageBox(dir, controls).c_str()), nullptr);
    EXPECT_EQ(ShowSkinMessageBox("Text"), IDCANCEL) << controls;
    // A refused box must not leave its window registered with the manager.
    EXPECT_EQ(duWindowManager::Instance()->GetWindowCount(), 0) << controls;
  }
  // With both the box is made.
  qmtest::TempDir dir;
  duWindowManager::DestroyInstance();
  ASSERT_NE(duWindowManager::Instance()->duOpenSkin(
                ArchiveWithMessageBox(dir, "<static name=\"msg_icon\" /><static name=\"msg_text\" />").c_str()),
            nullptr);
  CMessageBoxDlg box(0, "Text");
  std::string shown;
  RunInLoop probe([&] {
    // Only the handle is awaited, not visibility, because the text is read without painting or a
    // picture.
    ASSERT_TRUE(PumpUntil([&] { return box.GetSafeHwnd() != nullptr; }));
    shown = TextOf(box.GetSafeHwnd(), "msg_text");
    box.EndDialog(IDOK);
  });
  EXPECT_EQ(box.DoModal(), IDOK);
  EXPECT_EQ(shown, "Text");
}

TEST_F(WindowsDialogs, TheAboutWindowShowsVersionCompanyAndSupport) {
  CCopyRightDlg about;
  std::map<std::string, std::string> shown;
  std::string caption;
  RunInLoop probe([&] {
    ShowAndPicture(about, "copyright_window");
    HWND h = about.GetSafeHwnd();
    for (const char* name : {"version_info1", "version_info2", "version_info3", "version_info6", "support",
                             "company_name", "company_website_link", "button_ok"})
      shown[name] = TextOf(h, name);
    caption = duWindowManager::Instance()->duGetWindow(h)->get_text();
    ClickControl(h, Control(h, "button_ok"));
  });
  EXPECT_EQ(about.DoModal(), IDOK);
  const CGlobalInfor& s = *g_pGlobalInfor;
  EXPECT_TRUE(std::regex_match(shown["version_info1"], std::regex(R"(Version:\d+\.\d+)"))) << shown["version_info1"];
  EXPECT_EQ(shown["version_info2"], "Built:" + CCopyRightDlg::BuildTime());
  // The version block has just two lines here, Version and Built, so these later slots must be
  // empty rather than "<missing>".
  EXPECT_EQ(shown["version_info3"], "");
  EXPECT_EQ(shown["version_info6"], "");
  EXPECT_EQ(caption, s.m_title);
  EXPECT_EQ(shown["support"], "Technical support: " + s.m_support);
  EXPECT_EQ(shown["company_name"], s.m_company);
  EXPECT_EQ(shown["company_website_link"], s.m_http);
  EXPECT_EQ(shown["button_ok"], "OK");
}

// Differs from the message box, where the same caption button gives IDCANCEL.
TEST_F(WindowsDialogs, TheCaptionsCloseButtonEndsTheAboutWindowWithOk) {
  CCopyRightDlg about;
  RunInLoop probe([&] {
    ShowAndPicture(about, "");
    ClickControl(about.GetSafeHwnd(), Control(about.GetSafeHwnd(), "sysClose"));
  });
  EXPECT_EQ(about.DoModal(), IDOK);
}

TEST_F(WindowsDialogs, WithoutItsAboutFileTheAboutWindowShowsWhatTheSkinDraws) {
  // A data root whose language list names the languages but holds no
  // about-text files.
  qmtest::TempDir root;
  std::string list;
  ASSERT_TRUE(qm::ReadWholeFile(std::string(QM_TEST_DATA_ROOT) + "/lang/lantool.ini", list));
  root.Write("lang/lantool.ini", list);
  // Set before the dialog is constructed, so that both its construction and its opening see the
  // data root without about texts.
  SetLanIniPath(root.path());
  CCopyRightDlg about;
  std::string version, company, caption;
  RunInLoop probe([&] {
    ShowAndPicture(about, "");
    HWND h = about.GetSafeHwnd();
    version = TextOf(h, "version_info1");
    company = TextOf(h, "company_name");
    caption = duWindowManager::Instance()->duGetWindow(h)->get_text();
    about.EndDialog(IDOK);
  });
  about.DoModal();
  // Put back before the checks, so that later code does not look for language files in this test's
  // temporary folder.
  SetLanIniPath(QM_TEST_DATA_ROOT);
  EXPECT_EQ(version, "");
  EXPECT_EQ(company, "");
  EXPECT_EQ(caption, "About");
}

TEST(WindowsAboutTexts, TheBuildTimeHasTheCompilersForm) {
  const struct {
    int y, mo, d, h, mi, s;
    const char* text;
  } cases[] = {
      {2026, 12, 26, 19, 5, 9, "Dec 26 2026 19:05:09"},
      {2027, 1, 3, 0, 0, 0, "Jan  3 2027 00:00:00"},
      {2026, 9, 10, 23, 59, 59, "Sep 10 2026 23:59:59"},
      {2026, 13, 1, 1, 1, 1, "???  1 2026 01:01:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(CCopyRightDlg::FormatBuildTime(c.y, c.mo, c.d, c.h, c.mi, c.s), c.text);
  // The class [ 123] takes the first place of the day, so " 3" and "26" match but "03" does not.
  EXPECT_TRUE(
      std::regex_match(CCopyRightDlg::BuildTime(), std::regex(R"([A-Z][a-z]{2} [ 123]\d \d{4} \d{2}:\d{2}:\d{2})")))
      << CCopyRightDlg::BuildTime();
}

// Each label is joined to its value with a colon and the result is split at line breaks, with
// empty lines dropped. "Product\n\nVersion" with "2.100" thus gives "Product" and "Version:2.100".
// Empty labels and values still leave ":", which counts as a line.
TEST(WindowsAboutTexts, TheVersionBlockKeepsItsLinesThatAreNotEmpty) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(CCopyRightDlg::VersionLines("Version", "1.000", "Built", "Dec 26 2026 19:05:09"),
            (Lines{"Version:1.000", "Built:Dec 26 2026 19:05:09"}));
  EXPECT_EQ(CCopyRightDlg::VersionLines("", "", "", ""), (Lines{":", ":"}));
  EXPECT_EQ(CCopyRightDlg::VersionLines("Product\n\nVersion", "2.100", "Built", "x"),
            (Lines{"Product", "Version:2.100", "Built:x"}));
  // Seven lines come from the first label, the last being "g:1", and "h:2" makes eight; the block
  // is held to six.
  EXPECT_EQ(CCopyRightDlg::VersionLines("a\nb\nc\nd\ne\nf\ng", "1", "h", "2").size(), 6u);
}

}  // namespace
