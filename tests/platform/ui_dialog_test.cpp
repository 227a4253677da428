// Dialogs from the program's templates: control places from dialog units,
// modal results of buttons and keys, modeless dialogs shown again, data
// exchange, tab order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "WinTestUtil.h"
#include "platform/ui/App.h"
#include "platform/ui/ControlsApi.h"
#include "platform/ui/Dialog.h"
#include "resources/ResourceData.h"

namespace {

// Builds dialogs from numbered resource templates and checks their layout, modal results, data
// exchange, tab order and destruction. Modal tests go through RunWith, which queues an action and
// then enters DoModal, so the action works on the live dialog from inside its loop and leaves its
// findings in locals for checks afterwards. TypeKey sends keys straight to the Qt widget behind a
// window handle. Message boxes are diverted to RecordBox, which appends to the list kept here;
// SetUp empties that list before each test.
std::vector<std::string>& Boxes() {
  static std::vector<std::string> b;
  return b;
}

// Answers at once with IDOK, so no box waits for a user. An entry reads "caption: text", as in
// "Quillmar: Please enter an integer."
int RecordBox(HWND, const char* text, const char* caption, UINT) {
  Boxes().push_back(std::string(caption) + ": " + text);
  return IDOK;
}

// The recording settings dialog's values.
class CamDialog : public CDialog {
 public:
  CamDialog() : CDialog(404) {}
  int width = 320;
  int height = 240;
  int play = 1;
  int flash = 0;
  // The same list serves both directions: it fills the controls from the members when the dialog
  // opens, and reads them back on OK or UpdateData(TRUE).
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 406, width);
    DDX_Text(dx, 407, height);
    DDX_Check(dx, 408, play);
    DDX_Check(dx, 410, flash);
  }
};

class UiDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qmtest::WinApp();
    // The list is static and outlives a test, so old entries would otherwise show up in the next
    // comparison.
    Boxes().clear();
    qm::win::SetMessageBoxHandler(&RecordBox);
  }
  void TearDown() override {
    // The handler is set for the whole process, so it is taken out again before messages still
    // waiting are run.
    qm::win::SetMessageBoxHandler(nullptr);
    qm::win::PumpMessages();
  }
  // A key typed into the Qt widget of a control (or of the window itself).
  static void TypeKey(HWND h, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* w = qm::win::WidgetOf(h);
    // A control's window widget can pass its focus to an inner Qt widget; the key has to go to
    // that one, as real typing would.
    if (w && w->focusProxy()) w = w->focusProxy();
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(w, &release);
  }
  // Runs the dialog modally; the action runs inside its loop.
  static INT_PTR RunWith(CDialog& dlg, std::function<void()> action) {
    // A zero timer fires only once an event loop runs, which here is the loop inside DoModal. The
    // action is copied into the timer, but dlg is held by reference and must outlive the call.
    QTimer::singleShot(0, [&dlg, action] {
      // Without a window there is nothing to act on, so the action is skipped.
      if (dlg.m_hWnd) action();
    });
    return dlg.DoModal();
  }
};

struct Place {
  int templateId;
  int controlId;
  int x, y, cx, cy;  // dialog units
  // A drop-down combo box's window is as high as its field; the template's
  // height is that of the open list.
  bool height = true;
};

TEST_F(UiDialogTest, EveryControlStandsWhereItsDialogUnitsSay) {
  // Expected places in dialog units, for the four templates in the loop below. The combo box 3001
  // is the one entry whose height is not compared.
  const Place places[] = {
      {404, 411, 9, 5, 197, 53},          {404, 412, 10, 23, 32, 8},        {404, 413, 10, 40, 32, 8},
      {404, 406, 47, 20, 40, 14},         {404, 407, 47, 37, 40, 14},       {404, 409, 115, 29, 54, 14},
      {404, 408, 10, 63, 179, 10},        {404, 410, 10, 77, 185, 10},      {404, 405, 174, 0, 21, 19},
      {404, IDOK, 33, 94, 50, 14},        {404, IDCANCEL, 120, 94, 50, 14}, {210, 1522, 0, 1, 271, 39},
      {210, 1523, 280, 0, 95, 40},        {210, 1525, 0, 214, 378, 130},    {210, 1526, 0, 346, 50, 14},
      {210, 1527, 310, 345, 50, 14},      {400, 1001, 27, 2, 18, 11},       {400, 1002, 27, 18, 18, 11},
      {400, 1003, 27, 34, 18, 11},        {400, 1004, 73, 12, 50, 14},      {400, 1005, 73, 29, 50, 14},
      {3000, 3001, 0, 0, 105, 83, false},
  };
  for (int templateId : {404, 210, 400, 3000}) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(static_cast<UINT>(templateId))) << templateId;
    // The base units of an 8-point sans-serif face at 96 dpi.
    const SIZE base = dlg.BaseUnits();
    // The exact base units depend on the font the machine supplies, so they are checked against a
    // range, and the places below are computed from the measured values.
    EXPECT_GE(base.cx, 5);
    EXPECT_LE(base.cx, 9);
    EXPECT_GE(base.cy, 11);
    EXPECT_LE(base.cy, 17);
    // A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
    // height. Adding 0.5 before the cast rounds to the nearest pixel: with a base width of 7, 47
    // units are 82.25 and become 82.
    auto px = [&](int units, bool horizontal) {
      return static_cast<int>(units * static_cast<double>(horizontal ? base.cx : base.cy) / (horizontal ? 4 : 8) + 0.5);
    };
    RECT client;
    dlg.GetClientRect(&client);
    const auto* t = dlg.Template();
    EXPECT_EQ(client.right, px(t->cx, true)) << templateId;
    EXPECT_EQ(client.bottom, px(t->cy, false)) << templateId;
    for (const Place& p : places) {
      if (p.templateId != templateId) continue;
      HWND c = ::GetDlgItem(dlg.m_hWnd, p.controlId);
      ASSERT_NE(c, nullptr) << p.controlId;
      // GetWindowRect answers in screen coordinates; mapping the rectangle's two corners into the
      // dialog's client area makes them comparable with the template.
      RECT r;
      ::GetWindowRect(c, &r);
      ::MapWindowPoints(nullptr, dlg.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
      EXPECT_EQ(r.left, px(p.x, true)) << p.controlId;
      EXPECT_EQ(r.top, px(p.y, false)) << p.controlId;
      // The right edge is the rounded sum, not the sum of rounded parts. With a base width of 7,
      // the OK button at 33 with width 50 ends at 145 (83 units are 145.25), while 58 + 88 would
      // give 146.
      EXPECT_EQ(r.right, px(p.x + p.cx, true)) << p.controlId;
      if (p.height) {
        EXPECT_EQ(r.bottom, px(p.y + p.cy, false)) << p.controlId;
      }
      // Each listed control must carry the dialog's font, since the units were measured from it.
      EXPECT_EQ(::SendMessage(c, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(dlg.DialogFont())) << p.controlId;
    }
    dlg.DestroyWindow();
  }
}

TEST_F(UiDialogTest, EveryTemplateOfTheProgramBecomesADialogWithAllItsControls) {
  for (int id : {133, 134, 151, 210, 400, 404, 480, 481, 3000, 9000}) {
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(static_cast<UINT>(id))) << id;
    int children = 0;
    // Walks the sibling chain from the first child, so only direct children are counted, one for
    // each template item.
    for (HWND c = GetWindow(dlg.m_hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
    EXPECT_EQ(children, static_cast<int>(dlg.Template()->items.size())) << id;
  }
}

TEST_F(UiDialogTest, TemplateStylesTextsAndTheDefaultButtonComeThrough) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(404));
  EXPECT_EQ(dlg.GetWindowText(), "录制参数");
  EXPECT_EQ(dlg.GetDlgItemText(409), "拾取");
  EXPECT_FALSE(::IsWindowVisible(dlg.m_hWnd));  // no WS_VISIBLE in the template
  HWND finder = ::GetDlgItem(dlg.m_hWnd, 405);
  // The style bit is read because IsWindowVisible is false for any child of a hidden dialog and
  // would say nothing about the finder itself.
  EXPECT_FALSE(::GetWindowLong(finder, GWL_STYLE) & WS_VISIBLE);
  EXPECT_FALSE(::IsWindowEnabled(finder));
  // DM_GETDEFID packs two answers into one result: the button's id in the low word and DC_HASDEFID
  // in the high word.
  EXPECT_EQ(LOWORD(dlg.SendMessage(DM_GETDEFID)), IDOK);
  EXPECT_EQ(HIWORD(dlg.SendMessage(DM_GETDEFID)), DC_HASDEFID);
  EXPECT_EQ(dlg.GetFont(), dlg.DialogFont());  // the dialog's own font is the template's
  CDialog paper;
  ASSERT_TRUE(paper.Create(480));
  EXPECT_EQ(paper.GetDefID(), 809u);  // the exit button is the template's default
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(paper.m_hWnd, 806)));
  EXPECT_EQ(paper.BaseUnits().cy > dlg.BaseUnits().cy, true);  // a 10-point font against 8 points
}

TEST_F(UiDialogTest, ModalResultsOfButtonsAndKeys) {
  struct Case {
    const char* name;
    std::function<void(CDialog&)> act;
    INT_PTR result;
  };
  // Enter in an edit presses the default button, but on a push button it presses that button, so
  // Enter on Cancel gives IDCANCEL although OK is the default.
  const Case cases[] = {
      {"OK button", [](CDialog& d) { ::SendMessage(::GetDlgItem(d.m_hWnd, IDOK), BM_CLICK, 0, 0); }, IDOK},
      {"Cancel button", [](CDialog& d) { ::SendMessage(::GetDlgItem(d.m_hWnd, IDCANCEL), BM_CLICK, 0, 0); }, IDCANCEL},
      {"Escape in an edit", [](CDialog& d) { TypeKey(::GetDlgItem(d.m_hWnd, 406), Qt::Key_Escape); }, IDCANCEL},
      {"Enter in an edit", [](CDialog& d) { TypeKey(::GetDlgItem(d.m_hWnd, 406), Qt::Key_Return); }, IDOK},
      {"Enter on the Cancel button", [](CDialog& d) { TypeKey(::GetDlgItem(d.m_hWnd, IDCANCEL), Qt::Key_Return); },
       IDCANCEL},
      {"Close", [](CDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL},
      {"Enter after the default moved to Cancel",
       [](CDialog& d) {
         d.SetDefID(IDCANCEL);
         TypeKey(::GetDlgItem(d.m_hWnd, 406), Qt::Key_Return);
       },
       IDCANCEL},
      {"Enter with a disabled default button, then Escape",
       [](CDialog& d) {
         ::EnableWindow(::GetDlgItem(d.m_hWnd, IDOK), FALSE);
         TypeKey(::GetDlgItem(d.m_hWnd, 406), Qt::Key_Return);  // nothing happens
         // Escape is typed only if the dialog is still open. Had Enter closed it, the result would
         // stay IDOK and the case would fail.
         if (::IsWindowVisible(d.m_hWnd)) TypeKey(::GetDlgItem(d.m_hWnd, 406), Qt::Key_Escape);
       },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    // Each case gets a new dialog, because some of them move the default button or disable it.
    CamDialog dlg;
    EXPECT_EQ(RunWith(dlg, [&] { c.act(dlg); }), c.result) << c.name;
    EXPECT_EQ(dlg.m_hWnd, nullptr) << c.name;  // the modal dialog's window is gone
  }
}

TEST_F(UiDialogTest, EnterStaysWithAMultiLineEditThatWantsIt) {
  // The exercise window's answer box takes Enter; Escape still ends the dialog.
  CDialog dlg(210);
  // This has to be noted inside the loop, because the window is gone once DoModal returns.
  bool stillOpen = false;
  EXPECT_EQ(RunWith(dlg,
                    [&] {
                      TypeKey(::GetDlgItem(dlg.m_hWnd, 1525), Qt::Key_Return);
                      stillOpen = ::IsWindowVisible(dlg.m_hWnd);
                      TypeKey(::GetDlgItem(dlg.m_hWnd, 1525), Qt::Key_Escape);
                    }),
            IDCANCEL);
  EXPECT_TRUE(stillOpen);
}

TEST_F(UiDialogTest, OkTransfersTheValuesAndAWrongNumberKeepsTheDialogOpen) {
  CamDialog dlg;
  std::string shownWidth;
  bool openAfterBadNumber = false;
  int focusAfterBadNumber = 0;
  EXPECT_EQ(RunWith(dlg,
                    [&] {
                      shownWidth = dlg.GetDlgItemText(406);
                      dlg.SetDlgItemText(406, "12x");
                      // Sends the notification a click on OK would send, so the handler runs
                      // before the next line looks at the dialog.
                      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
                      openAfterBadNumber = ::IsWindowVisible(dlg.m_hWnd);
                      focusAfterBadNumber = ::GetDlgCtrlID(::GetFocus());
                      // Blanks around a number are accepted, and so is a minus sign: " 640 "
                      // becomes 640 and "-5" becomes -5. "12x" above is refused because of the
                      // trailing letter.
                      dlg.SetDlgItemText(406, " 640 ");
                      dlg.SetDlgItemText(407, "-5");
                      dlg.CheckDlgButton(408, BST_UNCHECKED);
                      dlg.CheckDlgButton(410, BST_CHECKED);
                      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
                    }),
            IDOK);
  EXPECT_EQ(shownWidth, "320");  // OnInitDialog put the values into the controls
  EXPECT_TRUE(openAfterBadNumber);
  EXPECT_EQ(focusAfterBadNumber, 406);  // the refused number's edit has the focus
  // OK was sent twice but only one box appeared, so the second transfer went through without
  // complaint.
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Quillmar: Please enter an integer."}));
  EXPECT_EQ(dlg.width, 640);
  EXPECT_EQ(dlg.height, -5);
  EXPECT_EQ(dlg.play, 0);
  EXPECT_EQ(dlg.flash, 1);
}

TEST_F(UiDialogTest, AModelessDialogHiddenByCancelKeepsItsValuesWhenShownAgain) {
  CamDialog dlg;
  ASSERT_TRUE(dlg.Create(404));
  dlg.ShowWindow(SW_SHOW);
  dlg.SetDlgItemText(406, "777");
  dlg.CheckDlgButton(410, BST_CHECKED);
  // A modeless dialog has no modal loop to end, so Escape hides the window and leaves the controls
  // with their contents.
  TypeKey(::GetDlgItem(dlg.m_hWnd, 406), Qt::Key_Escape);
  EXPECT_NE(dlg.m_hWnd, nullptr);  // only hidden
  EXPECT_FALSE(::IsWindowVisible(dlg.m_hWnd));
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(dlg.GetDlgItemText(406), "777");
  EXPECT_EQ(dlg.IsDlgButtonChecked(410), BST_CHECKED);
  // The members follow the controls only on this call; it is what brings 777 into width.
  ASSERT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.width, 777);
}

TEST_F(UiDialogTest, TabMovesAlongTheTabStopsInTemplateOrder) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(404));
  dlg.ShowWindow(SW_SHOW);
  dlg.GotoDlgCtrl(::GetDlgItem(dlg.m_hWnd, 406));
  std::vector<int> visited;
  // Seven steps go once round the tab stops, from 406 back to 406. The focus is asked for anew
  // each time, because each key moves it.
  for (int i = 0; i < 7; ++i) {
    TypeKey(::GetFocus(), Qt::Key_Tab);
    visited.push_back(::GetDlgCtrlID(::GetFocus()));
  }
  // Qt reports Shift+Tab as its own key, Key_Backtab. From 406, the first stop, it wraps back to
  // Cancel.
  TypeKey(::GetFocus(), Qt::Key_Backtab, Qt::ShiftModifier);
  visited.push_back(::GetDlgCtrlID(::GetFocus()));
  // The hidden finder and the labels take no focus; the walk wraps round.
  EXPECT_EQ(visited, (std::vector<int>{407, 409, 408, 410, IDOK, IDCANCEL, 406, IDCANCEL}));
}

TEST_F(UiDialogTest, AModalDialogDisablesItsOwnerWhileItRuns) {
  CDialog owner;
  ASSERT_TRUE(owner.Create(134));
  owner.ShowWindow(SW_SHOW);
  CDialog dlg(133, &owner);
  bool ownerEnabledInside = true;
  HWND ownerOfDialog = nullptr;
  EXPECT_EQ(RunWith(dlg,
                    [&] {
                      // Read inside the loop, because the owner is enabled again by the time
                      // DoModal returns.
                      ownerEnabledInside = ::IsWindowEnabled(owner.m_hWnd);
                      ownerOfDialog = ::GetParent(dlg.m_hWnd);
                      dlg.EndDialog(IDOK);
                    }),
            IDOK);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_EQ(ownerOfDialog, owner.m_hWnd);
  EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
}

TEST_F(UiDialogTest, AModalDialogDestroyedInItsLoopEndsIt) {
  CDialog owner;
  ASSERT_TRUE(owner.Create(134));
  // No button ends this dialog and EndDialog is not called, so DoModal has no id to return and
  // gives -1, as it does for an unknown template.
  CDialog dlg(133, &owner);
  // Destroying the owner destroys the dialog it owns.
  EXPECT_EQ(RunWith(dlg, [&] { owner.DestroyWindow(); }), -1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// Destroys the pick button from the button's own click notification.
class PickDialog : public CDialog {
 public:
  PickDialog() : CDialog(404) {}
  void OnPick() {
    ++clicks;
    ::DestroyWindow(::GetDlgItem(m_hWnd, 409));
  }
  // Must end at 1: the click is reported once, even though its button disappears during the
  // report.
  int clicks = 0;
  DECLARE_MESSAGE_MAP()
};

// Ties the click notification of control 409 to OnPick; notifications not listed here are looked
// up in CDialog's map.
BEGIN_MESSAGE_MAP(PickDialog, CDialog)
ON_BN_CLICKED(409, OnPick)
END_MESSAGE_MAP()

TEST_F(UiDialogTest, AButtonDestroyedByTheHandlerOfItsOwnClickIsNotTouchedAfterwards) {
  // The click arrives by two routes, the BM_CLICK message and Qt's own signal, and each must
  // survive losing the button midway.
  for (bool byQt : {false, true}) {
    PickDialog dlg;
    ASSERT_TRUE(dlg.Create(404));
    dlg.ShowWindow(SW_SHOW);
    // The handle is kept as a plain value, so IsWindow can still be asked about it after the
    // button is destroyed.
    HWND pick = ::GetDlgItem(dlg.m_hWnd, 409);
    QWidget* w = qm::win::WidgetOf(pick);
    // The QAbstractButton is the focus proxy of the control's widget, not that widget itself.
    auto* button = w ? qobject_cast<QAbstractButton*>(w->focusProxy()) : nullptr;
    ASSERT_NE(button, nullptr);
    if (byQt)
      button->click();  // as a mouse click does: the notification comes from Qt's signal
    else
      ::SendMessage(pick, BM_CLICK, 0, 0);
    // Runs what the click left in the queue before the checks, so a late use of the destroyed
    // button would happen here.
    qm::win::PumpMessages();
    EXPECT_EQ(dlg.clicks, 1) << byQt;
    EXPECT_FALSE(IsWindow(pick)) << byQt;
    EXPECT_TRUE(IsWindow(dlg.m_hWnd)) << byQt;
  }
}

TEST_F(UiDialogTest, TemplateTextsReachTheControlsAsPlainText) {
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(9000));
  EXPECT_EQ(dlg.GetDlgItemText(9002), "Plain <b>x</b>");
  const auto labels = qm::win::WidgetOf(dlg.m_hWnd)->findChildren<QLabel*>();
  ASSERT_FALSE(labels.isEmpty());
  // A QLabel's default format detects markup and would show the x in bold without its tags;
  // PlainText keeps the template's characters as written.
  for (QLabel* label : labels) EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
}

TEST_F(UiDialogTest, AnUnknownTemplateMakesNoDialog) {
  // Constructing with an unknown id does not fail; the missing template shows only when the window
  // is made, as -1 from DoModal and false from Create.
  CDialog dlg(4242);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_FALSE(dlg.Create(4242));
}

}  // namespace
