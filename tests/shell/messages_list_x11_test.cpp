// The message list on the screen with the sample skin's header image,
// driven by real clicks: a click selects a row, which is then painted in
// the selection colour, and the pointer over a column makes the header's
// tooltip name that column. A picture is kept in the build's screenshots
// folder.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <filesystem>

#include "TempDir.h"
#include "XPointer.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/Utility.h"
#include "shell/QNListCtrl.h"
#include "skin/WindowManager.h"
#include "tests/platform/WinTestUtil.h"

using namespace qmtest;

namespace {

// Uses the sample language files and skin, not texts and images made up in code, and shows the
// windows on the screen so that clicks travel through the window system.
class MessageListOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    // The path and the language index are set before the list is loaded, and the skin is opened
    // before the control is created, so both are ready when the columns and header are set up.
    SetLanIniPath(QM_TEST_DATA_ROOT);
    g_langIndex = 1;
    LoadLanguageList();
    duWindowManager::SetMessageFunction([](const char*, const char*) {});
    ASSERT_TRUE(duWindowManager::Instance()->duOpenSkin(QM_TEST_DATA_ROOT "/bin/gui.dll"));
    settings.m_msgNormalColor = RGB(0, 128, 0);
    settings.m_msgWarningColor = RGB(214, 140, 20);
    settings.m_msgErrorColor = RGB(196, 40, 40);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "messages", WS_POPUP | WS_VISIBLE, CRect(40, 40, 940, 260), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 900, 220), &parent, 2));
    // Without full-row selection a report list reacts to clicks on the first column's label, and
    // the test clicks at x 600, in the message column.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
    duWindowManager::DestroyInstance();
    PumpFor(5);
  }
  void Add(int type, const char* pick, const char* tool, const char* text) {
    AssemblyMsg m;
    // The store size supplies the last digit of the minutes: 18:40 for the first message, 18:41
    // for the second. This gives a proper time for up to ten messages.
    m.time = "2026/12/26 18:4" + std::to_string(list.Messages().size());
    m.type = type;
    m.pick = pick;
    m.tool = tool;
    m.message = text;
    list.AddMessage(m);
  }
  static void Click(HWND hwnd, int x, int y) {
    // The click is made at a screen position, so the window's own coordinates are converted first.
    POINT pt{x, y};
    ClientToScreen(hwnd, &pt);
    EXPECT_TRUE(ClickOnScreen(pt.x, pt.y));
  }

  TempDir folder;
  ScopedEnv xdg{"XDG_DATA_HOME", folder.path()};
  CGlobalInfor settings{folder.path()};
  qm::ScopedOverride<CGlobalInfor> settingsSlot{g_pGlobalInfor, &settings};
  CIniFile texts;
  qm::ScopedOverride<CIniFile> textSlot{g_pLangText, &texts};
  CWnd parent;
  CQNListCtrl list;
};

TEST_F(MessageListOnScreen, AClickSelectsARowAndThePointerNamesTheColumn) {
  Add(1, "pump_body", "\\", "The pump body is placed on the bench");
  Add(1, "drive_gear", "\\", "The drive gear is assembled");
  Add(2, "bolt_1", "spanner", "Fit the washer before the bolt");
  Add(1, "washer_1", "\\", "The washer is assembled");
  Add(3, "cover", "\\", "The cover cannot be fitted before the gears");
  Add(1, "bolt_1", "spanner", "The bolt is tightened");
  ASSERT_TRUE(WaitExposed(list.m_hWnd));
  ASSERT_NE(list.Header().Background(), nullptr);

  RECT row;
  // Newest first, the six messages put the bolt in row 0, the cover in row 1 and the washer, added
  // fourth, in row 2.
  ASSERT_TRUE(list.GetItemRect(2, &row, LVIR_BOUNDS));
  Click(list.m_hWnd, 600, (row.top + row.bottom) / 2);
  // The click arrives through the event queue, so the test pumps messages until the state changes.
  // The selection can be set before the row is repainted, hence the separate wait for the colour.
  ASSERT_TRUE(PumpUntil([&] { return list.GetItemState(2, LVIS_SELECTED) & LVIS_SELECTED; }));
  ASSERT_TRUE(PumpUntil([&] {
    HDC dc = GetDC(list.m_hWnd);
    const COLORREF c = GetPixel(dc, 700, row.top + 2);
    ReleaseDC(list.m_hWnd, dc);
    return c == CQNListCtrl::kSelectedBackground;
  }));

  RECT column;
  ASSERT_TRUE(list.Header().GetItemRect(3, &column));
  // A click also moves the pointer onto the column, which is what sets the tooltip's column.
  Click(list.Header().m_hWnd, (column.left + column.right) / 2, 10);
  EXPECT_TRUE(PumpUntil([&] { return list.Header().TipColumn() == 3; }));

  ASSERT_TRUE(WaitExposed(list.m_hWnd));
  QWidget* top = qm::win::WidgetOf(parent.m_hWnd)->window();
  const QRect area = top->geometry();
  // Window 0 stands for the whole screen, so the picture is cut from what is really displayed at
  // the parent's position.
  const QImage picture =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  const std::string shots = std::string(QM_BINARY_DIR) + "/screenshots";
  // Saving does not create folders; a folder that already exists is no error here.
  std::filesystem::create_directories(shots);
  EXPECT_TRUE(picture.save(QString::fromStdString(shots + "/message_list.png")));
  // The header shows the skin image, not the plain face.
  EXPECT_NE(picture.pixelColor(5, 3),
            QColor(GetRValue(GetSysColor(COLOR_BTNFACE)), GetGValue(GetSysColor(COLOR_BTNFACE)),
                   GetBValue(GetSysColor(COLOR_BTNFACE))));
}

}  // namespace
