// The tree view: items with images and data, the walks (siblings,
// children, visible order), selection and expansion notifications with
// their veto, label editing vetoed and accepted, hit tests, ensure
// visible and sorting.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>
#include <cstring>

#include "ControlsTestUtil.h"
#include "platform/ui/ControlsImageList.h"

using namespace qmtest;

namespace {

// Builds small trees and checks them by walking them with the same messages a program would use.
// The fixture makes one tree view for each test and wraps the insert, walk, text and rectangle
// messages, so the tests deal in item handles and strings. Where the owner has a say, a hook
// answers WM_NOTIFY: non-zero refuses a selection, an expansion or the start of an edit, but
// accepts the text at its end. Two tests replace the tree's window procedure, and their procedures
// forward through the shared g_treeProc. User input arrives as Qt events sent to the inner widget.
class Trees : public ControlsTest {
 protected:
  // The base fixture is set up first because Make relies on it. If the assertion fails here, the
  // test body does not run.
  void SetUp() override {
    ControlsTest::SetUp();
    tree =
        Make(WC_TREEVIEW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS, 135, "", {0, 0, 300, 200});
    ASSERT_TRUE(tree);
  }
  // By default an item goes last among its siblings. The one image index is used for both the
  // normal and the selected state, so an item made here looks the same when selected.
  HTREEITEM Add(HTREEITEM parent, const char* text, LPARAM data = 0, HTREEITEM after = TVI_LAST, int image = 0) {
    TVINSERTSTRUCT ins;
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = const_cast<char*>(text);
    ins.item.lParam = data;
    ins.item.iImage = ins.item.iSelectedImage = image;
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  // Relations such as child or parent need an item, while the root, the caret and the first and
  // last visible items are asked for with nullptr. A null answer ends a walk.
  HTREEITEM Next(HTREEITEM item, UINT code) {
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  std::string TextOf(HTREEITEM item) {
    // Starts zeroed, so a query that writes nothing gives an empty string. Texts are limited to
    // this size through cchTextMax.
    char buf[128] = {};
    TVITEM tv;
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buf;
    tv.cchTextMax = sizeof buf;
    SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
    return buf;
  }
  // Starts at the item given and follows its later siblings. A null start, as for an item without
  // children, gives an empty list.
  std::vector<std::string> Level(HTREEITEM first) {
    std::vector<std::string> out;
    for (HTREEITEM i = first; i; i = Next(i, TVGN_NEXT)) out.push_back(TextOf(i));
    return out;
  }
  std::vector<std::string> VisibleOrder() {
    std::vector<std::string> out;
    // The next visible item may be a child, a sibling or a parent's sibling, so this single loop
    // covers the levels that are expanded.
    for (HTREEITEM i = Next(nullptr, TVGN_ROOT); i; i = Next(i, TVGN_NEXTVISIBLE)) out.push_back(TextOf(i));
    return out;
  }
  RECT LabelRect(HTREEITEM item) {
    RECT r;
    // The message takes the handle in the memory of the rectangle. Copying bytes avoids writing a
    // pointer through an object of another type.
    std::memcpy(static_cast<void*>(&r), &item, sizeof item);  // the item goes in, the rectangle comes out
    // TRUE asks for the rectangle of the label alone, not of the full row.
    EXPECT_TRUE(SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    return r;
  }
  HWND tree = nullptr;
};

TEST_F(Trees, ItemsDataAndTheWalks) {
  HTREEITEM a = Add(TVI_ROOT, "A", 1);
  HTREEITEM a1 = Add(a, "a1", 11);
  HTREEITEM a2 = Add(a, "a2", 12);
  HTREEITEM b = Add(TVI_ROOT, "B", 2);
  // Added last but placed first among the children of A. The next call names a1 as its predecessor
  // and so lands between a1 and a2.
  HTREEITEM a0 = Add(a, "a0", 10, TVI_FIRST);
  HTREEITEM ax = Add(a, "a1.5", 15, a1);
  ASSERT_TRUE(a && a1 && a2 && b && a0 && ax);
  EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 6);
  EXPECT_EQ(Level(Next(a, TVGN_CHILD)), (std::vector<std::string>{"a0", "a1", "a1.5", "a2"}));
  EXPECT_EQ(Next(a1, TVGN_PARENT), a);
  // A top-level item has no parent to report: the answer is null, not TVI_ROOT.
  EXPECT_EQ(Next(a, TVGN_PARENT), nullptr);
  EXPECT_EQ(Next(a2, TVGN_PREVIOUS), ax);
  TVITEM tv;
  // The mask names the fields to be filled in; the text is not asked for, so no buffer is needed.
  tv.mask = TVIF_PARAM | TVIF_CHILDREN;
  tv.hItem = ax;
  SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
  EXPECT_EQ(tv.lParam, 15);
  EXPECT_EQ(tv.cChildren, 0);
  // Collapsed children are not in the visible order.
  EXPECT_EQ(VisibleOrder(), (std::vector<std::string>{"A", "B"}));
  SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
  EXPECT_EQ(VisibleOrder(), (std::vector<std::string>{"A", "a0", "a1", "a1.5", "a2", "B"}));
  EXPECT_EQ(Next(nullptr, TVGN_LASTVISIBLE), b);
  EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED), TVIS_EXPANDED);

  Notes().clear();
  EXPECT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(a)));
  // Deleting A takes its four children along, which leaves 6 - 5 = 1 item.
  EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(CodesFrom(tree).size(), 5u);  // TVN_DELETEITEM for each of the five
  EXPECT_EQ(Next(nullptr, TVGN_ROOT), b);
  TVITEM gone;
  gone.mask = TVIF_PARAM;
  gone.hItem = a1;
  // A handle kept after the deletion must make the query fail instead of reaching another item.
  EXPECT_FALSE(SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&gone)));  // handles are not reused
  // Added right after the deletion, when reuse would be most likely. If C got an old handle, code
  // still holding that handle would act on C.
  HTREEITEM c = Add(TVI_ROOT, "C");
  EXPECT_NE(c, a);
  EXPECT_NE(c, a1);
}

TEST_F(Trees, SelectionAndExpansionNotificationsWithVeto) {
  HTREEITEM a = Add(TVI_ROOT, "A", 1);
  HTREEITEM a1 = Add(a, "a1", 11);
  HTREEITEM b = Add(TVI_ROOT, "B", 2);
  // Read by the hook through a reference, so setting it switches all later answers.
  bool refuse = false;
  std::vector<std::pair<LPARAM, LPARAM>> changed;  // old, new item data
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (m != WM_NOTIFY) return false;
    auto* nm = reinterpret_cast<NMTREEVIEW*>(lp);
    // Both kinds of request are answered here before the change happens. TVN_SELCHANGED comes
    // afterwards and is only recorded.
    if (nm->hdr.code == TVN_SELCHANGING || nm->hdr.code == TVN_ITEMEXPANDING) {
      *r = refuse ? TRUE : FALSE;
      return true;
    }
    if (nm->hdr.code == TVN_SELCHANGED) changed.emplace_back(nm->itemOld.lParam, nm->itemNew.lParam);
    return false;
  };
  Notes().clear();
  EXPECT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b)));
  EXPECT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(CodesFrom(tree), (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED, TVN_SELCHANGING, TVN_SELCHANGED}));
  // The first pair has 0 as its old data because nothing was selected before B. The second goes
  // from B with 2 to A with 1.
  EXPECT_EQ(changed, (std::vector<std::pair<LPARAM, LPARAM>>{{0, 2}, {2, 1}}));
  EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
  EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_SELECTED), TVIS_SELECTED);

  refuse = true;
  Notes().clear();
  // A refused selection answers FALSE, keeps the caret on A and sends no TVN_SELCHANGED.
  EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b)));
  EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
  EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a)));
  EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED), 0);
  EXPECT_EQ(CodesFrom(tree), (std::vector<UINT>{TVN_SELCHANGING, TVN_ITEMEXPANDING}));

  refuse = false;
  Notes().clear();
  // The child a1 lies inside the collapsed A, so showing it means expanding A, with the same pair
  // of notifications as a direct expansion.
  EXPECT_TRUE(SendMessage(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(a1)));
  EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(a), TVIS_EXPANDED), TVIS_EXPANDED);
  EXPECT_EQ(CodesFrom(tree), (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
}

struct LabelCase {
  const char* name;
  LRESULT beginAnswer;  // non-zero refuses the edit
  const char* typed;
  WPARAM endKey;      // VK_RETURN accepts, VK_ESCAPE cancels
  LRESULT endAnswer;  // non-zero keeps the new text
  bool expectEdit;
  bool expectNullText;  // the end notification carries no text
  const char* after;
};

TEST_F(Trees, LabelEditingVetoedAndAccepted) {
  // Each row ends the edit another way. In the Escape row the owner answers TRUE, yet "old" stays,
  // because a cancelled edit has no text to accept. In the third row the text arrives and the
  // answer FALSE drops it.
  const LabelCase cases[] = {
      {"refused at the start", TRUE, "", VK_RETURN, TRUE, false, false, "old"},
      {"accepted", FALSE, "new <b>name</b>", VK_RETURN, TRUE, true, false, "new <b>name</b>"},
      {"refused at the end", FALSE, "other", VK_RETURN, FALSE, true, false, "old"},
      {"cancelled with Escape", FALSE, "other", VK_ESCAPE, TRUE, true, true, "old"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting TVI_ROOT empties the tree, so each case starts with a single item.
    SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    HTREEITEM item = Add(TVI_ROOT, "old", 7);
    std::vector<UINT> codes;
    bool nullText = false;
    std::string beginText;
    // Installed before the edit starts, because the begin notification is sent while TVM_EDITLABEL
    // is still running.
    Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT* r) {
      if (m != WM_NOTIFY) return false;
      auto* di = reinterpret_cast<NMTVDISPINFO*>(lp);
      if (di->hdr.code == TVN_BEGINLABELEDIT) {
        codes.push_back(di->hdr.code);
        beginText = di->item.pszText ? di->item.pszText : "";
        EXPECT_EQ(di->item.lParam, 7);
        *r = c.beginAnswer;
        return true;
      }
      if (di->hdr.code == TVN_ENDLABELEDIT) {
        codes.push_back(di->hdr.code);
        nullText = di->item.pszText == nullptr;
        *r = c.endAnswer;
        return true;
      }
      return false;
    };
    // The answer is the edit window, or null if the owner refused.
    HWND edit = reinterpret_cast<HWND>(SendMessage(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
    EXPECT_EQ(edit != nullptr, c.expectEdit);
    EXPECT_EQ(beginText, "old");
    if (edit) {
      EXPECT_EQ(SendMessage(tree, TVM_GETEDITCONTROL, 0, 0), reinterpret_cast<LRESULT>(edit));
      EXPECT_EQ(GetFocus(), edit);
      // Replaces the content as typing would, and the key sent next ends the edit.
      SetWindowText(edit, c.typed);
      SendMessage(edit, WM_KEYDOWN, c.endKey, 1);
      // The key must have finished the edit completely: the window is gone, the end was notified
      // once, and the focus is back on the tree.
      EXPECT_FALSE(IsWindow(edit));
      EXPECT_EQ(codes, (std::vector<UINT>{TVN_BEGINLABELEDIT, TVN_ENDLABELEDIT}));
      EXPECT_EQ(nullText, c.expectNullText);
      EXPECT_EQ(GetFocus(), tree);
    } else {
      EXPECT_EQ(codes, (std::vector<UINT>{TVN_BEGINLABELEDIT}));
    }
    EXPECT_EQ(TextOf(item), c.after);
    // No edit may stay registered with the tree, whichever way the case ended.
    EXPECT_EQ(SendMessage(tree, TVM_GETEDITCONTROL, 0, 0), 0);
  }
}

// Losing the focus ends the edit like Return does: the text goes to the owner, whose TRUE keeps
// it.
TEST_F(Trees, LeavingTheLabelEditKeepsTheText) {
  HTREEITEM item = Add(TVI_ROOT, "old");
  HWND other = Make(WC_EDIT, 0, 101, "", {0, 210, 100, 230});
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT* r) {
    if (m != WM_NOTIFY || reinterpret_cast<NMHDR*>(lp)->code != TVN_ENDLABELEDIT) return false;
    *r = TRUE;
    return true;
  };
  HWND edit = reinterpret_cast<HWND>(SendMessage(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
  ASSERT_TRUE(edit);
  SetWindowText(edit, "kept");
  // Moving the focus is the only trigger here, since no key is sent to the edit.
  SetFocus(other);
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(TextOf(item), "kept");
}

TEST_F(Trees, HitTestsRectanglesAndFirstVisible) {
  std::vector<HTREEITEM> items;
  // Forty rows are more than a tree 200 high can show, which the scrolling part below needs.
  for (int i = 0; i < 40; ++i) items.push_back(Add(TVI_ROOT, ("item " + std::to_string(i)).c_str()));
  const RECT label = LabelRect(items[2]);
  TVHITTESTINFO hit;
  // Two pixels inside the left edge and half way down the row, so the point is clearly on the
  // label.
  hit.pt = POINT{label.left + 2, (label.top + label.bottom) / 2};
  EXPECT_EQ(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), reinterpret_cast<LRESULT>(items[2]));
  EXPECT_EQ(hit.flags, TVHT_ONITEMLABEL);
  // Still in the same row but 30 past the end of the label, which has to be told apart from the
  // label itself.
  hit.pt = POINT{label.right + 30, (label.top + label.bottom) / 2};
  SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  EXPECT_EQ(hit.flags, TVHT_ONITEMRIGHT);
  hit.pt = POINT{10, -5};
  // A point above the client area hits no item, and the flags say on which side it lies.
  EXPECT_EQ(SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 0);
  EXPECT_EQ(hit.flags, TVHT_ABOVE);

  const int perPage = static_cast<int>(SendMessage(tree, TVM_GETVISIBLECOUNT, 0, 0));
  EXPECT_GT(perPage, 3);
  EXPECT_LT(perPage, 40);
  EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[0]);
  // With this code the message scrolls instead of selecting. Item 20 can reach the top only
  // because enough rows follow it to fill a page.
  SendMessage(tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(items[20]));
  EXPECT_EQ(Next(nullptr, TVGN_FIRSTVISIBLE), items[20]);
  EXPECT_EQ(Next(nullptr, TVGN_CARET), nullptr);  // scrolled to, not selected
}

TEST_F(Trees, SortingOneLevelOrAllBelow) {
  HTREEITEM r = Add(TVI_ROOT, "root");
  HTREEITEM c = Add(r, "charlie");
  Add(c, "zulu");
  Add(c, "Yankee");
  Add(r, "Alpha");
  Add(r, "bravo");
  // Expanded before sorting, to show that moving an item keeps its expansion.
  SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(c));
  // FALSE sorts only the direct children of the root item, so "zulu" stays ahead of "Yankee" one
  // level down. TRUE, further below, sorts that level too.
  SendMessage(tree, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(r));
  EXPECT_EQ(Level(Next(r, TVGN_CHILD)), (std::vector<std::string>{"Alpha", "bravo", "charlie"}));
  EXPECT_EQ(Level(Next(c, TVGN_CHILD)), (std::vector<std::string>{"zulu", "Yankee"}));
  EXPECT_EQ(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(c), TVIS_EXPANDED), TVIS_EXPANDED);
  SendMessage(tree, TVM_SORTCHILDREN, TRUE, reinterpret_cast<LPARAM>(r));
  EXPECT_EQ(Level(Next(c, TVGN_CHILD)), (std::vector<std::string>{"Yankee", "zulu"}));

  // By the caller's comparison of the item data: descending.
  HTREEITEM x = Add(TVI_ROOT, "x");
  for (int i = 1; i <= 3; ++i) Add(x, std::to_string(i).c_str(), i);
  TVSORTCB cb;
  cb.hParent = x;
  // A negative result puts the first item ahead. For 3 and 1 it is 1 - 3 = -2, so 3 comes first.
  // The lambda captures nothing, which lets it serve as a plain function pointer.
  cb.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(b - a); };
  SendMessage(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&cb));
  EXPECT_EQ(Level(Next(x, TVGN_CHILD)), (std::vector<std::string>{"3", "2", "1"}));
}

// A stand-alone image list with two solid pictures, red at index 0 and green at index 1, so a
// single pixel tells which one is drawn. Any other index gives a null image.
struct Strip : _IMAGELIST {
  int ImageCount() const override { return 2; }
  SIZE ImageSize() const override { return SIZE{16, 16}; }
  QImage Image(int i) const override {
    if (i < 0 || i >= 2) return QImage();
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(i == 0 ? QColor(255, 0, 0) : QColor(0, 255, 0));
    return img;
  }
};

TEST_F(Trees, TheCaretShowsItsSelectedImage) {
  Strip images;
  SendMessage(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(&images));
  // Filled in by hand because Add uses the same index for both states, and this test needs two
  // different ones.
  TVINSERTSTRUCT ins;
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.pszText = const_cast<char*>("folder");
  ins.item.iImage = 0;
  ins.item.iSelectedImage = 1;
  auto item = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&ins)));
  auto* view = Inner<QTreeWidget>(tree);
  // Fetches the icon anew on each call, so it shows the state after the latest message. The pixel
  // is taken from the middle of the 16 by 16 picture.
  auto colour = [&] { return QColor(view->topLevelItem(0)->icon(0).pixmap(16, 16).toImage().pixel(8, 8)); };
  EXPECT_EQ(colour(), QColor(255, 0, 0));
  SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  EXPECT_EQ(colour(), QColor(0, 255, 0));
}

// The procedure that was in place before a test installed its own. Both subclass procedures below
// forward to it, so a test must set it when it subclasses the tree.
WNDPROC g_treeProc = nullptr;
std::vector<WPARAM> g_keysSeen;

// A subclass as the program puts on its tree: it sees every key first and
// keeps Delete for itself.
LRESULT KeySubclass(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_KEYDOWN) {
    // Logged before the decision, so a swallowed key is still counted as seen. Returning 0 without
    // forwarding is what keeps Delete from the tree.
    g_keysSeen.push_back(wp);
    if (wp == VK_DELETE) return 0;
  }
  return CallWindowProc(g_treeProc, h, m, wp, lp);
}

TEST_F(Trees, TypedKeysGoThroughTheWindowsProcedureFirst) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  HTREEITEM b = Add(TVI_ROOT, "B");
  SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  g_keysSeen.clear();
  // Installed after the items and the first selection are in place, so the key log holds only the
  // keys sent below.
  g_treeProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&KeySubclass)));
  SetFocus(tree);
  auto* view = Inner<QTreeWidget>(tree);
  Notes().clear();
  // Sends a press and a release for each key, first the one the subclass keeps and then the one it
  // lets through.
  for (int key : {Qt::Key_Delete, Qt::Key_Down}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &release);
  }
  EXPECT_EQ(Next(nullptr, TVGN_CARET), a);  // queued, not yet seen by the tree
  // The keys arrive as queued messages, so the caret moves to B only once events are pumped.
  EXPECT_TRUE(PumpUntil([&] { return Next(nullptr, TVGN_CARET) == b; }));
  EXPECT_EQ(g_keysSeen, (std::vector<WPARAM>{VK_DELETE, VK_DOWN}));
  // The swallowed Delete never reached the tree; the arrow did.
  EXPECT_EQ(CodesFrom(tree), (std::vector<UINT>{TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}));
  // A key message the program sends reaches the tree as a key.
  SendMessage(tree, WM_KEYDOWN, VK_UP, 1);
  // A sent message takes effect at once, without pumping, and brings the caret back up to A.
  EXPECT_EQ(Next(nullptr, TVGN_CARET), a);
}

// Tells MouseSubclass whether to keep the next press. It is global because a window procedure
// cannot capture a test's locals, so the test sets it before each click.
bool g_keepPress = false;
std::vector<UINT> g_mouseSeen;

// Keeps the left button press for itself when asked, and then captures the
// mouse (as a rubber band does).
LRESULT MouseSubclass(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP) g_mouseSeen.push_back(m);
  if (m == WM_LBUTTONDOWN && g_keepPress) {
    SetCapture(h);
    return 0;
  }
  // Gives up the capture before forwarding, and only if this window holds it, so a release without
  // a kept press changes nothing.
  if (m == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
  return CallWindowProc(g_treeProc, h, m, wp, lp);
}

TEST_F(Trees, ButtonMessagesGoToTheWindowsProcedureFirst) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  HTREEITEM b = Add(TVI_ROOT, "B");
  SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  g_treeProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MouseSubclass)));
  auto* viewport = Inner<QTreeWidget>(tree)->viewport();
  const RECT r = LabelRect(b);
  // The rectangle is relative to the tree's window, but Qt delivers mouse events to the viewport
  // inside it, so the point is converted.
  const QPoint at = viewport->mapFrom(qm::win::WidgetOf(tree), QPoint(r.left + 3, (r.top + r.bottom) / 2));
  auto click = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &press);
    // A release names the button that went up and lists no buttons as still held, unlike the press
    // above.
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &release);
  };
  g_keepPress = true;
  g_mouseSeen.clear();
  click();
  EXPECT_EQ(Next(nullptr, TVGN_CARET), a);  // the press was kept: the tree did not select
  // While captured, the release went through the layer's queue.
  EXPECT_TRUE(PumpUntil([&] { return g_mouseSeen.size() == 2; }));
  EXPECT_EQ(g_mouseSeen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // The subclass gave the capture back when the release came, so the second click starts without
  // it.
  EXPECT_EQ(GetCapture(), nullptr);

  g_keepPress = false;
  g_mouseSeen.clear();
  click();
  // With the press let through, the tree selects B within the click itself, and both messages
  // still passed the subclass first.
  EXPECT_EQ(Next(nullptr, TVGN_CARET), b);
  EXPECT_EQ(g_mouseSeen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

TEST_F(Trees, DestroyedByItsOwnSelectionNotification) {
  HTREEITEM a = Add(TVI_ROOT, "A");
  Hook() = [&](UINT m, WPARAM, LPARAM lp, LRESULT*) {
    // Destroys the tree while its own TVM_SELECTITEM is still running. The guard keeps a further
    // notification from destroying it twice.
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == TVN_SELCHANGED && IsWindow(tree)) DestroyWindow(tree);
    return false;
  };
  SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(a));
  EXPECT_FALSE(IsWindow(tree));
  // Lets postponed clean-up run inside the test, where a late use of the destroyed tree could show
  // itself.
  PumpFor(20);
}

}  // namespace
