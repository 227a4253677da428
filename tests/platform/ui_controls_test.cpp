// Edits, statics and buttons driven through their messages: texts,
// selections, check states, colour requests and the notifications to the
// parent in order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include "ControlsTestUtil.h"

using namespace qmtest;

namespace {

// Exercises edits, statics and buttons from two sides: as the program, through window messages,
// and as the user, through Qt events sent to the inner widget. Type is the user's keyboard: it
// sends one key press per character, with key code 0 and just the text, so the input passes the
// widget's own limit and read-only handling. Delivery is synchronous, so results can be read right
// after it. Tests share the log from Notes and the callback from Hook, and those that lend a brush
// or bitmap to a control destroy the control before deleting the object.
void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(w, &press);
  }
}

using Edits = ControlsTest;

struct EditCase {
  const char* name;
  DWORD style;
  const char* text;  // set with SetWindowText, read back the same
  // Positions count characters, not bytes. In "héllo", 1 to 3 covers "él" and leaves "hXYlo",
  // although "é" takes two bytes in UTF-8. An end of -1 means the end of the text.
  int selStart, selEnd;
  const char* replaced;  // the text after replacing the selection with "XY"
};

TEST_F(Edits, TextSelectionAndReplacementOfEachKind) {
  // In the multi-line row the line break counts as two positions, so 3 to 5 covers exactly "\r\n"
  // and the lines join. The read-only row shows that the style stops the user but not the program:
  // "fixed" from 4 to the end becomes "fixeXY".
  const EditCase cases[] = {
      {"single", ES_AUTOHSCROLL, "héllo wörld", 1, 3, "hXYlo wörld"},
      {"password", ES_PASSWORD, "secret", 0, 2, "XYcret"},
      {"read-only", ES_READONLY, "fixed", 4, -1, "fixeXY"},
      {"multi-line", ES_MULTILINE | ES_AUTOVSCROLL, "one\r\ntwo", 3, 5, "oneXYtwo"},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    HWND e = Make(WC_EDIT, c.style);
    ASSERT_TRUE(e);
    SetWindowText(e, c.text);
    EXPECT_EQ(Text(e), c.text);
    SendMessage(e, EM_SETSEL, c.selStart, c.selEnd);
    DWORD s = 0, t = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(static_cast<int>(s), c.selStart);
    // An end of -1 is not read back as -1, so it is compared only where the case names a real
    // position.
    if (c.selEnd >= 0) {
      EXPECT_EQ(static_cast<int>(t), c.selEnd);
    }
    SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("XY"));
    EXPECT_EQ(Text(e), c.replaced);
    DestroyWindow(e);
  }
}

TEST_F(Edits, ABorderDrawsAFrame) {
  // A QLineEdit has a frame by default, so without WS_BORDER the frame must have been switched
  // off.
  EXPECT_FALSE(Inner<QLineEdit>(Make(WC_EDIT, ES_AUTOHSCROLL, 1))->hasFrame());
  EXPECT_TRUE(Inner<QLineEdit>(Make(WC_EDIT, WS_BORDER, 2, "", {10, 50, 100, 70}))->hasFrame());
  // A multi-line edit sits on another widget class, which expresses its frame as a shape instead
  // of a flag.
  EXPECT_NE(Inner<QPlainTextEdit>(Make(WC_EDIT, ES_MULTILINE | WS_BORDER, 3, "", {10, 80, 100, 150}))->frameShape(),
            QFrame::NoFrame);
}

TEST_F(Edits, LimitStopsTypingAndReadOnlyRefusesIt) {
  HWND e = Make(WC_EDIT, 0);
  // The limit counts characters, and typing stops at it: of "abcdef" the first four stay.
  SendMessage(e, EM_SETLIMITTEXT, 4, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 4);
  Type(Inner<QLineEdit>(e), "abcdef");
  EXPECT_EQ(Text(e), "abcd");
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  // The message must also be reflected in the window's style bits, since code may read the state
  // from there.
  EXPECT_TRUE(GetWindowLongPtr(e, GWL_STYLE) & ES_READONLY);
  Type(Inner<QLineEdit>(e), "x");
  EXPECT_EQ(Text(e), "abcd");

  // QPlainTextEdit has no maximum length of its own, so for the multi-line kind the limit must be
  // enforced outside the Qt widget.
  HWND m = Make(WC_EDIT, ES_MULTILINE);
  SendMessage(m, EM_SETLIMITTEXT, 3, 0);
  Type(Inner<QPlainTextEdit>(m), "12345");
  EXPECT_EQ(Text(m), "123");
}

TEST_F(Edits, NotificationsInOrder) {
  HWND e = Make(WC_EDIT, ES_AUTOHSCROLL);
  // A second edit gives the focus somewhere to go, which is what raises EN_KILLFOCUS on the first.
  HWND other = Make(WC_EDIT, 0, 101, "", {10, 50, 210, 80});
  Notes().clear();
  SetFocus(e);
  SetWindowText(e, "a");  // a single-line edit reports a text set by the program
  Type(Inner<QLineEdit>(e), "b");
  SetFocus(other);
  // The first EN_CHANGE comes from SetWindowText and the second from the typed "b". CodesFrom is
  // asked about one window, so the focus code of the other edit is not in the list.
  EXPECT_EQ(CodesFrom(e), (std::vector<UINT>{EN_SETFOCUS, EN_CHANGE, EN_CHANGE, EN_KILLFOCUS}));
  EXPECT_EQ(Text(e), "ab");

  HWND m = Make(WC_EDIT, ES_MULTILINE, 102);
  Notes().clear();
  // Unlike the single-line edit above, a multi-line edit stays silent when the program sets its
  // text.
  SetWindowText(m, "set");
  Type(Inner<QPlainTextEdit>(m), "!");
  EXPECT_EQ(CodesFrom(m), (std::vector<UINT>{EN_CHANGE}));  // only the typing
}

TEST_F(Edits, ColoursComeFromTheParentBeforePainting) {
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  std::vector<UINT> asked;
  // Answers only the two colour requests: the text colour goes into the device context, and the
  // returned brush fills the background.
  Hook() = [&](UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_CTLCOLOREDIT && m != WM_CTLCOLORSTATIC) return false;
    asked.push_back(m);
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 0, 0));
    *r = reinterpret_cast<LRESULT>(green);
    return true;
  };
  HWND e = Make(WC_EDIT, 0, 100, "text");
  HWND ro = Make(WC_EDIT, ES_READONLY, 101, "text", {10, 50, 210, 80});
  // Grabbing paints the widget, which is what makes it ask for its colours. The order of the two
  // grabs therefore fixes the order of the recorded requests.
  const QImage shot = qm::win::WidgetOf(e)->grab().toImage();
  qm::win::WidgetOf(ro)->grab();
  // A read-only edit asks with the message for statics, not with the one for edits.
  EXPECT_EQ(asked, (std::vector<UINT>{WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC}));
  EXPECT_EQ(Inner<QLineEdit>(e)->palette().color(QPalette::Text), QColor(255, 0, 0));
  // Three pixels from the right edge at half height is clear of the short text on the left, so the
  // brush colour shows there.
  EXPECT_EQ(QColor(shot.pixel(shot.width() - 3, shot.height() / 2)), QColor(0, 200, 0));
  // The hook hands out the brush and writes to a local vector, so it is removed before the windows
  // go and the brush is deleted.
  Hook() = nullptr;
  DestroyWindow(e);
  DestroyWindow(ro);
  DeleteObject(green);
}

// A move of the pointer over a control reaches its window (whose procedure
// may be replaced, as hosts do for hover) in client coordinates, while the
// widget goes on handling it.
WNDPROC g_previousEditProc = nullptr;
// A window procedure is a plain function pointer and cannot capture locals, so the log and the
// previous procedure live at namespace level. The test clears the log before use.
std::vector<LPARAM> g_moves;
// Records the raw lParam and then passes every message on; without the forwarding the edit would
// lose its own behaviour.
LRESULT RecordMoves(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_MOUSEMOVE) g_moves.push_back(lp);
  return CallWindowProc(g_previousEditProc, h, m, wp, lp);
}

TEST_F(Edits, PointerMovesReachTheWindow) {
  HWND e = Make(WC_EDIT, 0, 100, "text");
  g_moves.clear();
  // The call returns the procedure it replaces, which RecordMoves needs for forwarding.
  g_previousEditProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordMoves)));
  QLineEdit* line = Inner<QLineEdit>(e);
  // The inner line edit may sit at an offset within the window's widget. The event uses the line
  // edit's coordinates, the message must use the window's, so the expected point is mapped.
  const QPoint at = line->mapTo(qm::win::WidgetOf(e), QPoint(7, 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(7, 5), line->mapToGlobal(QPointF(7, 5)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QCoreApplication::sendEvent(line, &move);
  // Stops the test here if nothing was recorded, because the next lines read the first entry.
  ASSERT_EQ(g_moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(g_moves[0]), at.x());
  EXPECT_EQ(GET_Y_LPARAM(g_moves[0]), at.y());
  // Puts the old procedure back before destruction, so the closing messages do not run through the
  // recorder.
  SetWindowLongPtr(e, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_previousEditProc));
  DestroyWindow(e);
}

// The parent destroys the control from its notification handler; the
// control must not touch itself afterwards.
TEST_F(Edits, DestroyedByItsOwnNotification) {
  HWND e = Make(WC_EDIT, 0);
  Hook() = [&](UINT m, WPARAM wp, LPARAM, LRESULT*) {
    // IsWindow guards against destroying the edit a second time if another change is reported.
    if (m == WM_COMMAND && HIWORD(wp) == EN_CHANGE && IsWindow(e)) DestroyWindow(e);
    return false;
  };
  const int before = qm::win::WindowCount();
  // "x" raises the change that destroys the window, and "y" is then sent to the same widget
  // pointer. The widget must therefore outlive its window handle for a while.
  Type(Inner<QLineEdit>(e), "xy");
  EXPECT_FALSE(IsWindow(e));
  // Gives postponed clean-up a chance to run before the windows are counted.
  PumpFor(20);
  EXPECT_EQ(qm::win::WindowCount(), before - 1);
  // Only the "x" was reported; the "y" came after the window had gone and must not notify.
  EXPECT_EQ(CodesFrom(e), (std::vector<UINT>{EN_CHANGE}));
}

using Statics = ControlsTest;

// Widths serve as evidence of how the text is drawn: a label that read the tags as markup would be
// about as narrow as the reference label, which does so.
TEST_F(Statics, TextFromDataIsNeverMarkup) {
  HWND s = Make(WC_STATIC, SS_LEFT, 100, "<b>x</b>");
  HWND g = Make(WC_BUTTON, BS_GROUPBOX, 101, "<i>y</i>", {10, 50, 300, 120});
  QLabel rich;
  rich.setText("<b>x</b>");
  auto* label = Inner<QLabel>(s);
  ASSERT_TRUE(label);
  // The angle brackets are drawn: far wider than a rich-text "x".
  EXPECT_GT(label->sizeHint().width(), 3 * rich.sizeHint().width());
  // "&amp;" must survive as typed, both in the label and when the text is read back.
  SetWindowText(s, "<font color=red>a&amp;b</font>");
  EXPECT_EQ(label->text(), "<font color=red>a&amp;b</font>");
  EXPECT_GT(label->sizeHint().width(), 8 * rich.sizeHint().width());
  EXPECT_EQ(Inner<QGroupBox>(g)->title(), "<i>y</i>");
  EXPECT_EQ(Text(s), "<font color=red>a&amp;b</font>");
}

TEST_F(Statics, ColoursComeFromTheParent) {
  HBRUSH dark = CreateSolidBrush(RGB(64, 64, 64));
  Hook() = [&](UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_CTLCOLORSTATIC) return false;
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 0));
    *r = reinterpret_cast<LRESULT>(dark);
    return true;
  };
  HWND s = Make(WC_STATIC, SS_RIGHT, 812, "12:00");
  const QImage shot = qm::win::WidgetOf(s)->grab().toImage();
  EXPECT_EQ(Inner<QLabel>(s)->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  // The text is right-aligned, so a pixel near the upper left corner shows the background brush.
  EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(64, 64, 64));
  Hook() = nullptr;
  DestroyWindow(s);
  DeleteObject(dark);
}

TEST_F(Statics, NotifyStyleReportsClicksAndBitmapsAreShown) {
  HWND s = Make(WC_STATIC, SS_NOTIFY, 100, "click");
  // The press goes straight to the inner label, and SS_NOTIFY is what turns it into a report to
  // the parent.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(Inner<QLabel>(s), &press);
  EXPECT_EQ(CodesFrom(s), (std::vector<UINT>{STN_CLICKED}));

  HWND b = Make(WC_STATIC, SS_BITMAP, 101);
  qm::DibBuffer dib(4, 3);
  dib.Fill(RGB(10, 20, 30));
  HBITMAP bmp = CreateBitmapFromDib(dib);
  // The answer is the image shown before, and there was none.
  EXPECT_EQ(SendMessage(b, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp)), 0);
  EXPECT_EQ(SendMessage(b, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bmp));
  const QImage shown = Inner<QLabel>(b)->pixmap().toImage();
  // The 4 by 3 bitmap is shown unscaled. The size is asserted first because a pixel is read next.
  ASSERT_EQ(shown.size(), QSize(4, 3));
  EXPECT_EQ(QColor(shown.pixel(1, 1)), QColor(10, 20, 30));
  // The test still owns the bitmap, so it deletes it, but only after the control that shows it is
  // gone.
  DestroyWindow(b);
  DeleteObject(bmp);
}

using Buttons = ControlsTest;

struct ButtonCase {
  const char* name;
  DWORD style;
  // The number of entries is also the number of clicks sent in that case.
  std::vector<WPARAM> checkAfterEachClick;
};

TEST_F(Buttons, CheckStatesAfterClicksByKind) {
  const ButtonCase cases[] = {
      {"push", BS_PUSHBUTTON, {BST_UNCHECKED, BST_UNCHECKED}},
      {"default push", BS_DEFPUSHBUTTON, {BST_UNCHECKED}},
      {"auto check box", BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED}},
      {"plain check box: the owner decides", BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED}},
      {"push-like check box", BS_AUTOCHECKBOX | BS_PUSHLIKE, {BST_CHECKED, BST_UNCHECKED}},
      {"auto radio stays checked", BS_AUTORADIOBUTTON, {BST_CHECKED, BST_CHECKED}},
      {"plain radio", BS_RADIOBUTTON, {BST_UNCHECKED}},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // WS_GROUP starts a new group for each button, so the radio cases do not depend on neighbours.
    HWND b = Make(WC_BUTTON, c.style | WS_GROUP, 100, "&Button");
    Notes().clear();
    for (WPARAM expected : c.checkAfterEachClick) {
      SendMessage(b, BM_CLICK, 0, 0);
      EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected));
    }
    // Every click is reported, also where the state stays the same: the automatic radio button
    // gives BN_CLICKED twice while it remains checked.
    EXPECT_EQ(CodesFrom(b), std::vector<UINT>(c.checkAfterEachClick.size(), BN_CLICKED));
    DestroyWindow(b);
  }
}

// Groups follow the order of creation. A, B and C form one, and the WS_GROUP style on the fourth
// button starts the next.
TEST_F(Buttons, RadioGroupsEndAtTheNextGroupStyle) {
  HWND a = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 1, "A", {10, 10, 100, 30});
  HWND b = Make(WC_BUTTON, BS_AUTORADIOBUTTON, 2, "B", {10, 40, 100, 60});
  HWND c = Make(WC_BUTTON, BS_AUTORADIOBUTTON, 3, "C", {10, 70, 100, 90});
  HWND t = Make(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, 4, "TRUE", {120, 10, 200, 30});
  SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(t, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_TRUE(Notes().empty());  // setting a state reports nothing
  // The click moves the check from A to C and must leave the fourth button alone, which was
  // checked beforehand to prove it.
  SendMessage(c, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  EXPECT_EQ(SendMessage(t, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
}

TEST_F(Buttons, DisabledButtonIgnoresClicksAndBitmapReplacesText) {
  HWND b = Make(WC_BUTTON, BS_PUSHBUTTON | BS_BITMAP, 100, "text");
  // A disabled button must ignore BM_CLICK as it would a real click, so nothing reaches the log.
  EnableWindow(b, FALSE);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_TRUE(CodesFrom(b).empty());
  qm::DibBuffer dib(8, 8);
  HBITMAP bmp = CreateBitmapFromDib(dib);
  SendMessage(b, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bmp));
  EXPECT_EQ(SendMessage(b, BM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bmp));
  // With BS_BITMAP the picture takes the place of the caption "text", and the icon keeps the
  // bitmap's own 8 by 8 size.
  EXPECT_TRUE(Inner<QAbstractButton>(b)->text().isEmpty());
  EXPECT_EQ(Inner<QAbstractButton>(b)->iconSize(), QSize(8, 8));
  DestroyWindow(b);
  DeleteObject(bmp);
}

TEST_F(Buttons, DestroyedByItsOwnClickNotification) {
  HWND b = Make(WC_BUTTON, BS_AUTOCHECKBOX);
  Hook() = [&](UINT m, WPARAM wp, LPARAM, LRESULT*) {
    // Runs while the button is still inside its click handling, so nothing after the notification
    // may rely on the window.
    if (m == WM_COMMAND && HIWORD(wp) == BN_CLICKED) DestroyWindow(b);
    return false;
  };
  Inner<QAbstractButton>(b)->click();
  EXPECT_FALSE(IsWindow(b));
  // Runs pending events, so that postponed work on the destroyed button happens within this test.
  PumpFor(20);
}

}  // namespace
