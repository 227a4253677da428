// The control wrappers inside the framework: owner-drawn list rows reach
// the list's own DrawItem, the HTML view's own handlers decide about a
// link, a tree's label edit comes back as an edit object, and tooltips
// take tools of framework windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "WinTestUtil.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HtmlView.h"

using namespace qmtest;

namespace {

// Drives the list, HTML view, tree and tooltip wrappers through live windows and checks what they
// report back. RowPainter and Page override the wrappers' virtual handlers and record the calls in
// vectors, which the tests compare after the action. The fixture starts the application and makes
// a visible popup before each test, and the controls are created on that popup, so a test needs
// the fixture's window before anything else.
class RowPainter : public CListCtrl {
 public:
  std::vector<UINT> drawn;
  // The row height is decided here; the test reads the same 18 back through GetItemRect.
  void MeasureItem(MEASUREITEMSTRUCT* mi) override { mi->itemHeight = 18; }
  void DrawItem(DRAWITEMSTRUCT* di) override {
    drawn.push_back(di->itemID);
    HBRUSH b = CreateSolidBrush(RGB(0, 128, 0));
    FillRect(di->hDC, &di->rcItem, b);
    // FillRect does not take over the brush, so each call frees the one it made.
    DeleteObject(b);
  }
};

class Wrappers : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    // A fatal failure here makes gtest skip the test body, so the tests may rely on the parent
    // window.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  // The wrappers local to the test body are already destroyed at this point, while parent, a
  // member of the fixture, still exists.
  void TearDown() override { PumpFor(5); }
  CWnd parent;
};

TEST_F(Wrappers, OwnerDrawnRowsReachTheListsOwnDrawItem) {
  RowPainter list;
  // The parent is a plain CWnd with no drawing code of its own, so green rows can only come from
  // RowPainter::DrawItem.
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 300, 200), &parent, 2));
  EXPECT_EQ(list.InsertColumn(0, "Name", LVCFMT_LEFT, 120), 0);
  EXPECT_EQ(list.InsertColumn(1, "State", LVCFMT_CENTER, 60), 1);
  EXPECT_EQ(list.InsertItem(0, "gear"), 0);
  list.SetItemText(0, 1, "+");
  list.SetItemData(0, 77);
  EXPECT_EQ(list.GetItemText(0, 1), "+");
  EXPECT_EQ(list.GetItemData(0), 77u);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);
  // Grabbing the widget renders it at once, so drawn and the pixel colour are checked only after
  // this line.
  const QImage shot = qm::win::WidgetOf(list.m_hWnd)->grab().toImage();
  RECT r;
  ASSERT_TRUE(list.GetItemRect(0, &r, LVIR_BOUNDS));
  EXPECT_EQ(r.bottom - r.top, 18);
  ASSERT_FALSE(list.drawn.empty());
  EXPECT_EQ(list.drawn[0], 0u);
  // DrawItem writes no text, so a point 4 pixels in from the row's corner shows the bare fill
  // colour.
  EXPECT_EQ(QColor(shot.pixel(r.left + 4, r.top + 4)), QColor(0, 128, 0));
}

class Page : public CHtmlView {
 public:
  // While this is true each offered link is cancelled; the test switches it off for the second
  // click.
  bool refuse = true;
  std::vector<std::string> offered, shown;
  void OnBeforeNavigate2(const char* url, BOOL* cancel) override {
    offered.push_back(url);
    *cancel = refuse;
  }
  void OnNavigateComplete2(const char* url) override { shown.push_back(url); }
};

TEST_F(Wrappers, TheHtmlViewsOwnHandlersDecideAboutALink) {
  QTemporaryDir dir;
  for (auto [name, body] : {std::pair{"a.html", "<a href=\"b.html\">b</a>"}, std::pair{"b.html", "<p>B</p>"}}) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is flushed and closed when f goes out of scope at the end of the pass, before the
    // page is loaded.
    f.write(body);
  }
  Page page;
  ASSERT_TRUE(page.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 136));
  // This load succeeds although refuse is true, and a.html is not expected in offered: the handler
  // decides about links, not about the program's own Navigate2.
  ASSERT_TRUE(page.Navigate2(dir.filePath("a.html").toUtf8().constData()));
  auto* browser = qm::win::WidgetOf(page.m_hWnd)->findChild<QTextBrowser*>();
  // Tab selects the page's link and Return follows it. sendEvent delivers at once, so the events
  // can live on the stack.
  auto click = [&] {
    browser->setFocus();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(browser, &tab);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(browser, &enter);
  };
  click();
  EXPECT_EQ(page.offered, std::vector<std::string>{dir.filePath("b.html").toStdString()});
  // The refused link was offered with its full path, but the view stays on a.html, so the next
  // click finds the same link again.
  EXPECT_EQ(page.GetLocationURL(), dir.filePath("a.html").toStdString());
  page.refuse = false;
  click();
  EXPECT_EQ(page.GetLocationURL(), dir.filePath("b.html").toStdString());
  // OnNavigateComplete2 reports finished loads only, so the refused attempt leaves no entry
  // between the two pages.
  EXPECT_EQ(page.shown,
            (std::vector<std::string>{dir.filePath("a.html").toStdString(), dir.filePath("b.html").toStdString()}));
}

TEST_F(Wrappers, TreeLabelEditComesBackAsAnEditObject) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 200, 200), &parent, 135));
  HTREEITEM root = tree.InsertItem("root");
  HTREEITEM kid = tree.InsertItem("kid", 1, 2, root);
  tree.SetItemData(kid, 5);
  EXPECT_EQ(tree.GetParentItem(kid), root);
  EXPECT_EQ(tree.GetItemData(kid), 5u);
  int image = 0, selected = 0;
  ASSERT_TRUE(tree.GetItemImage(kid, image, selected));
  EXPECT_EQ(image, 1);
  EXPECT_EQ(selected, 2);
  EXPECT_TRUE(tree.ItemHasChildren(root));
  // The edit object is there only while the label is being edited; after EndEditLabelNow the tree
  // returns null for it.
  CEdit* edit = tree.EditLabel(kid);
  ASSERT_TRUE(edit);
  EXPECT_EQ(tree.GetEditControl(), edit);
  EXPECT_EQ(edit->GetWindowText(), "kid");
  // Nobody answers the end notification: the old text stays.
  tree.EndEditLabelNow(FALSE);
  EXPECT_EQ(tree.GetEditControl(), nullptr);
  EXPECT_EQ(tree.GetItemText(kid), "kid");
  RECT r;
  // TRUE asks for the rectangle of the label's text alone, so a point 2 pixels inside it must hit
  // TVHT_ONITEMLABEL.
  EXPECT_TRUE(tree.GetItemRect(root, &r, TRUE));
  UINT flags = 0;
  EXPECT_EQ(tree.HitTest(POINT{r.left + 2, r.top + 2}, &flags), root);
  EXPECT_EQ(flags, TVHT_ONITEMLABEL);
}

TEST_F(Wrappers, ToolTipShowsForAWindowTool) {
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&parent));
  tips.SetDelayTime(10);
  tips.SetMaxTipWidth(200);
  ASSERT_TRUE(tips.AddTool(&parent, "frame tip"));
  EXPECT_EQ(tips.GetToolCount(), 1);
  // The mouse move is made by hand and passed on with RelayEvent; the point (10, 10) lies inside
  // the 400 by 300 parent.
  MSG m;
  m.hwnd = parent.m_hWnd;
  m.message = WM_MOUSEMOVE;
  m.lParam = MAKELPARAM(10, 10);
  tips.RelayEvent(&m);
  auto* label = qm::win::WidgetOf(tips.m_hWnd)->findChild<QLabel*>();
  ASSERT_TRUE(label);
  // The tip comes up after the delay, from the event loop, so the test pumps messages instead of
  // checking at once.
  EXPECT_TRUE(PumpUntil([&] { return label->isVisible(); }));
  EXPECT_EQ(label->text(), "frame tip");
  tips.UpdateTipText("new tip", &parent);
  // The new text shows in the open tip without another mouse move.
  EXPECT_EQ(label->text(), "new tip");
  tips.DelTool(&parent);
  EXPECT_EQ(tips.GetToolCount(), 0);
  // Removing the tool also hides the tip that was open for it.
  EXPECT_FALSE(label->isVisible());
}

}  // namespace
