// The message list: the store keeps every message newest first while the
// rows show those that pass the filter; appending to the top row, relabelling
// the columns, and the paint probe of the list and of its skinned header
// (with the skin image, without it, and with images smaller and larger than
// the header).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TempDir.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "shell/QNListCtrl.h"
#include "skin/Resources.h"
#include "skin/WindowManager.h"
#include "tests/platform/WinTestUtil.h"

using namespace qmtest;

namespace {

// The time, pick and tool are fixed, so cases vary just the type and the text. The literal "\\" is
// a single backslash.
AssemblyMsg Msg(int type, const std::string& text) {
  AssemblyMsg m;
  m.time = "2026/01/02 03:04";
  m.type = type;
  m.pick = "\\";
  m.tool = "\\";
  m.message = text;
  return m;
}

// Swaps the global language texts and settings for local objects and opens a 900 by 300 parent
// window. The list is left to MakeList, so a test can change texts or install a skin image before
// the control is created.
class MessageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    // The labels have to be in place before MakeList, because creating the list reads them into
    // its columns. The keys count from 1 while column indexes count from 0, so LIST_COL4 labels
    // column 3.
    for (int i = 1; i <= 4; ++i)
      texts.SetValue("CMessageBar", "LIST_COL" + std::to_string(i), "Col" + std::to_string(i));
    settings.m_msgNormalColor = RGB(0, 100, 0);
    settings.m_msgWarningColor = RGB(200, 120, 0);
    settings.m_msgErrorColor = RGB(180, 0, 0);
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 300), nullptr, 0));
  }
  void TearDown() override {
    // The list goes before the parent window that holds it. Pumping comes last, while the
    // overridden texts and settings are still alive, since the members are destroyed after
    // TearDown returns.
    list.reset();
    parent.DestroyWindow();
    PumpFor(5);
  }
  void MakeList() {
    list = std::make_unique<CQNListCtrl>();
    ASSERT_TRUE(list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 900, 300), &parent, 2));
  }
  // Reads column 3, the message text as the rows hold it. Comparing this with Stored() reveals
  // text that is in a row but not in the store, or records that the filter hides.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, 3));
    return rows;
  }
  std::vector<std::string> Stored() const {
    std::vector<std::string> out;
    for (const AssemblyMsg& m : list->Messages()) out.push_back(m.message);
    return out;
  }
  // Paints the list and its header and reads a pixel of the window.
  static COLORREF PixelOf(HWND hwnd, int x, int y) {
    // Invalidating and then updating makes the window paint before the call returns, so GetPixel
    // reads the current state and not an older picture.
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    HDC dc = GetDC(hwnd);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
  }

  // The order of these members matters. The folder comes first because the environment override
  // and the settings take its path, and destruction runs in reverse, so each override ends before
  // the object it points to is gone.
  TempDir folder;
  ScopedEnv xdg{"XDG_DATA_HOME", folder.path()};
  CIniFile texts;
  qm::ScopedOverride<CIniFile> textSlot{g_pLangText, &texts};
  CGlobalInfor settings{folder.path()};
  qm::ScopedOverride<CGlobalInfor> settingsSlot{g_pGlobalInfor, &settings};
  CWnd parent;
  std::unique_ptr<CQNListCtrl> list;
};

TEST_F(MessageListTest, CreationSetsUpFourCentredColumnsFromTheTexts) {
  MakeList();
  CHeaderCtrl* header = list->GetHeaderCtrl();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header, &list->Header());  // the skinned header is the list's own
  ASSERT_EQ(header->GetItemCount(), 4);
  // The widths add up to 760, which leaves 140 of the 900 pixels to the right of the last column.
  // The header paint tests probe that strip.
  const int widths[] = {120, 120, 120, 400};
  for (int i = 0; i < 4; ++i) {
    char text[64] = {};
    LVCOLUMN c;
    // The mask selects the fields GetColumn fills in. With LVCF_TEXT the caller must supply the
    // buffer and its size, as the text is copied into it.
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    c.pszText = text;
    c.cchTextMax = sizeof text;
    ASSERT_TRUE(list->GetColumn(i, &c));
    EXPECT_EQ(std::string(text), "Col" + std::to_string(i + 1));
    EXPECT_EQ(c.cx, widths[i]);
    // The two low bits of the format hold the alignment; the mask drops any other flags before the
    // comparison.
    EXPECT_EQ(c.fmt & 3, LVCFMT_CENTER);
  }
  // MakeList does not pass this style, so the control must have added it itself.
  EXPECT_TRUE(list->GetStyle() & LVS_OWNERDRAWFIXED);
}

// One operation on the list.
struct Op {
  enum Kind { kAdd, kFilter, kClear, kAppend, kRelabel };
  // The defaults and the implicit conversion let the table write {Op::kClear} for an operation
  // that needs no type or text.
  Op(Kind k, int t = 0, std::string s = {}) : kind(k), type(t), text(std::move(s)) {}
  Kind kind;
  int type;  // message type, or the filter
  std::string text;
};

struct StoreCase {
  const char* name;
  std::vector<Op> ops;
  std::vector<std::string> rows;    // message column, top first
  std::vector<std::string> stored;  // newest first
};

// Each case runs on a fresh fixture, so no rows, filter or relabelled columns carry over from one
// case to the next.
class MessageStoreTable : public MessageListTest, public ::testing::WithParamInterface<StoreCase> {};

// Runs the operations in order and compares once at the end, so a case describes the final rows
// and store and not the steps between.
TEST_P(MessageStoreTable, RowsFollowTheStoreAndTheFilter) {
  MakeList();
  for (const Op& op : GetParam().ops) {
    switch (op.kind) {
      case Op::kAdd:
        list->AddMessage(Msg(op.type, op.text));
        break;
      case Op::kFilter:
        // The rebuild after SetFilter brings existing rows in line with the filter. Messages added
        // later are checked by AddMessage itself, without another rebuild.
        list->SetFilter(op.type);
        list->RebuildMessageRows();
        break;
      case Op::kClear:
        // ClearMessages is called just for a store that holds something, while the rebuild runs
        // either way. The ClearEmptyStore case therefore exercises a rebuild from an empty store.
        if (!list->Messages().empty()) list->ClearMessages();
        list->RebuildMessageRows();
        break;
      case Op::kAppend:
        list->AppendToFirstRow(op.text);
        break;
      case Op::kRelabel:
        list->SetupMessageColumns();
        break;
    }
  }
  EXPECT_EQ(Rows(), GetParam().rows);
  EXPECT_EQ(Stored(), GetParam().stored);
  // Still four after kRelabel: setting up the columns again must replace the old ones, not add to
  // them.
  EXPECT_EQ(list->GetHeaderCtrl()->GetItemCount(), 4);
}

using S = std::vector<std::string>;
// Filter 0 shows every type. In the case of appending under a filter, w1 has type 2 and gets a
// row; n1 has type 1 and goes to the front of the store without one. The append then extends the
// top visible row, giving "w1, x", while the store stays n1, w1. The closing lambda turns the case
// name into the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageStoreTable,
    ::testing::Values(
        StoreCase{"NewestOnTop",
                  {{Op::kAdd, 1, "a"}, {Op::kAdd, 2, "b"}, {Op::kAdd, 3, "c"}},
                  S{"c", "b", "a"},
                  S{"c", "b", "a"}},
        StoreCase{"FilteredOutIsStoredAndShownLater",
                  {{Op::kFilter, 2}, {Op::kAdd, 1, "n1"}, {Op::kAdd, 2, "w1"}, {Op::kAdd, 1, "n2"}},
                  S{"w1"},
                  S{"n2", "w1", "n1"}},
        StoreCase{"AllAgainInTimeOrder",
                  {{Op::kFilter, 2}, {Op::kAdd, 1, "n1"}, {Op::kAdd, 2, "w1"}, {Op::kAdd, 1, "n2"}, {Op::kFilter, 0}},
                  S{"n2", "w1", "n1"},
                  S{"n2", "w1", "n1"}},
        StoreCase{"FilterErrors",
                  {{Op::kAdd, 3, "e1"}, {Op::kAdd, 1, "n1"}, {Op::kAdd, 3, "e2"}, {Op::kFilter, 3}},
                  S{"e2", "e1"},
                  S{"e2", "n1", "e1"}},
        StoreCase{"ClearEmptyStore", {{Op::kClear}}, S{}, S{}},
        StoreCase{"ClearEverything", {{Op::kAdd, 1, "a"}, {Op::kAdd, 3, "b"}, {Op::kClear}}, S{}, S{}},
        StoreCase{"AppendWithoutRows", {{Op::kAppend, 0, "x"}}, S{}, S{}},
        StoreCase{"AppendShowsOnlyInTheRow",
                  {{Op::kAdd, 1, "a"}, {Op::kAdd, 1, "b"}, {Op::kAppend, 0, "x"}, {Op::kAppend, 0, "y"}},
                  S{"b, x, y", "a"},
                  S{"b", "a"}},
        StoreCase{"AppendLostByRebuild", {{Op::kAdd, 1, "a"}, {Op::kAppend, 0, "x"}, {Op::kFilter, 0}}, S{"a"}, S{"a"}},
        StoreCase{"AppendLostByRelabel",
                  {{Op::kAdd, 1, "a"}, {Op::kAdd, 2, "b"}, {Op::kAppend, 0, "x"}, {Op::kRelabel}},
                  S{"b", "a"},
                  S{"b", "a"}},
        StoreCase{"AppendUnderAFilterExtendsTheNewestOfItsType",
                  {{Op::kAdd, 2, "w1"}, {Op::kFilter, 2}, {Op::kAdd, 1, "n1"}, {Op::kAppend, 0, "x"}},
                  S{"w1, x"},
                  S{"n1", "w1"}},
        StoreCase{"FilterWithoutMatches", {{Op::kAdd, 1, "a"}, {Op::kFilter, 3}}, S{}, S{"a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageListTest, RowsShowTimePickAndToolAndTheCallerKeepsItsRecord) {
  MakeList();
  AssemblyMsg m = Msg(1, "placed");
  // Pick and tool now differ, so swapping columns 1 and 2 would be noticed.
  m.pick = "gear_1";
  list->AddMessage(m);
  // Changing the caller's record after the call shows that the list holds its own copy.
  m.message = "changed afterwards";
  EXPECT_EQ(list->GetItemText(0, 0), "2026/01/02 03:04");
  EXPECT_EQ(list->GetItemText(0, 1), "gear_1");
  EXPECT_EQ(list->GetItemText(0, 2), "\\");
  EXPECT_EQ(list->GetItemText(0, 3), "placed");
  EXPECT_EQ(list->Messages().front().message, "placed");
}

TEST_F(MessageListTest, RelabellingReplacesTheHeadingsAndKeepsTheMessages) {
  MakeList();
  list->AddMessage(Msg(1, "a"));
  list->AddMessage(Msg(2, "b"));
  // The text changes after creation, so the new heading can appear only if SetupMessageColumns
  // reads the texts again.
  texts.SetValue("CMessageBar", "LIST_COL4", "\"Meldung\"");
  list->SetupMessageColumns();
  char text[64] = {};
  LVCOLUMN c;
  c.mask = LVCF_TEXT;
  c.pszText = text;
  c.cchTextMax = sizeof text;
  ASSERT_TRUE(list->GetColumn(3, &c));
  EXPECT_EQ(std::string(text), "Meldung");  // a display text: quote marks go
  EXPECT_EQ(list->GetHeaderCtrl()->GetItemCount(), 4);
  // The inner parentheses keep the macro from splitting the braced list at its comma.
  EXPECT_EQ(Rows(), (S{"b", "a"}));
}

TEST_F(MessageListTest, RowsAreEighteenPixelsHigh) {
  MakeList();
  list->AddMessage(Msg(1, "a"));
  RECT r;
  ASSERT_TRUE(list->GetItemRect(0, &r, LVIR_BOUNDS));
  // The bottom edge of a RECT is exclusive, so the difference is the full height.
  EXPECT_EQ(r.bottom - r.top, CQNListCtrl::kRowHeight);
}

TEST_F(MessageListTest, PaintColoursRowsByTypeFromTheSettings) {
  MakeList();
  list->AddMessage(Msg(1, "normal"));
  list->AddMessage(Msg(2, "warning"));
  // Type 7 is none of the three known types. With the newest on top, the rows are 0 unknown, 1
  // warning and 2 normal, so the selection below falls on the warning.
  list->AddMessage(Msg(7, "unknown"));
  list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  // This point lies well below the three rows, where the list has nothing but its background to
  // paint.
  const COLORREF blank = PixelOf(list->m_hWnd, 450, 250);
  EXPECT_EQ(blank, CQNListCtrl::kRowBackground);
  // The row probes use x 700, near the right end of the message column (360 to 760), and one pixel
  // below the row's top, to stay off the short texts.
  RECT row[3];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(list->GetItemRect(i, &row[i], LVIR_BOUNDS));
  // The selected row: the selection colour whatever its type.
  EXPECT_EQ(PixelOf(list->m_hWnd, 700, row[1].top + 1), CQNListCtrl::kSelectedBackground);
  EXPECT_EQ(PixelOf(list->m_hWnd, 700, row[2].top + 1), CQNListCtrl::kRowBackground);
  // The colours are taken from the settings when rows are drawn.
  EXPECT_EQ(list->TypeColor(AssemblyMsg::kNormal), RGB(0, 100, 0));
  EXPECT_EQ(list->TypeColor(AssemblyMsg::kWarning), RGB(200, 120, 0));
  EXPECT_EQ(list->TypeColor(AssemblyMsg::kError), RGB(180, 0, 0));
  // An unknown type falls back to black.
  EXPECT_EQ(list->TypeColor(7), RGB(0, 0, 0));
  // The frame: one pixel of the border colour along the edges.
  EXPECT_EQ(PixelOf(list->m_hWnd, 0, 150), CQNListCtrl::kBorderColor);
  EXPECT_EQ(PixelOf(list->m_hWnd, 899, 150), CQNListCtrl::kBorderColor);
  EXPECT_EQ(PixelOf(list->m_hWnd, 450, 299), CQNListCtrl::kBorderColor);
}

// The header's skin image: a picture whose left ten columns are red, right
// ten blue and the rest green (when wide enough).
class HeaderPaintTest : public MessageListTest {
 protected:
  void TearDown() override {
    // The base class destroys the list first, while the skin image its header uses still exists.
    // Dropping the manager afterwards keeps the image out of later tests, one of which needs the
    // header to have none.
    MessageListTest::TearDown();
    duWindowManager::DestroyInstance();
  }
  // Called before MakeList, so that the header finds the image when the list is created and
  // painted.
  void InstallImage(int width, int height) {
    auto res = std::make_unique<duResManager>();
    auto* image = new duImage;
    image->put_name("headerctrl_image");
    qm::Image& pic = image->GetImage();
    pic.Create(width, height, false);
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = pic.GetRow(y);
      for (int x = 0; x < width; ++x) {
        // Red is tested first and wins where the bands overlap. A width of 40 gives red 0 to 9,
        // green 10 to 29 and blue 30 to 39; a width of 12 gives ten red columns, two blue and no
        // green.
        const COLORREF c = x < 10 ? RGB(255, 0, 0) : x >= width - 10 ? RGB(0, 0, 255) : RGB(0, 255, 0);
        // Three bytes per pixel, blue first.
        row[3 * x] = GetBValue(c);
        row[3 * x + 1] = GetGValue(c);
        row[3 * x + 2] = GetRValue(c);
      }
    }
    ASSERT_TRUE(res->duAddResObj(image));
    duWindowManager::Instance()->duSetResManager(std::move(res));
  }
  COLORREF HeaderPixel(int x, int y) { return PixelOf(list->Header().m_hWnd, x, y); }
};

TEST_F(HeaderPaintTest, ColumnsAndTheStripAfterThemAreDrawnInThreeSlices) {
  // The caps take 10 columns each, and the 20 green ones between them stretch over the remaining
  // 100 pixels of the first column. So x 2 falls in the left cap, 60 in the middle and 117 in the
  // right cap, 110 to 119.
  InstallImage(40, 22);
  MakeList();
  ASSERT_NE(list->Header().Background(), nullptr);
  CRect rc;
  list->Header().GetWindowRect(&rc);
  EXPECT_EQ(rc.Height(), CQNHeaderCtrl::kHeight);
  // First column, 0..120: caps of 10 and a stretched middle (above the text).
  EXPECT_EQ(HeaderPixel(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(HeaderPixel(60, 1), RGB(0, 255, 0));
  EXPECT_EQ(HeaderPixel(117, 1), RGB(0, 0, 255));
  // The strip after the last column (760..900): caps of 4.
  EXPECT_EQ(HeaderPixel(761, 1), RGB(255, 0, 0));
  // With caps of 4 the left one covers 760 to 763 and the right one 896 to 899, so 830 lies in the
  // stretched middle.
  EXPECT_EQ(HeaderPixel(830, 1), RGB(0, 255, 0));
  EXPECT_EQ(HeaderPixel(898, 1), RGB(0, 0, 255));
}

TEST_F(HeaderPaintTest, WithoutTheImageTheHeaderIsDrawnPlain) {
  MakeList();
  EXPECT_EQ(list->Header().Background(), nullptr);
  const COLORREF c = HeaderPixel(60, 1);
  // GetPixel reports a failed read as CLR_INVALID, which would pass the two inequality checks that
  // follow.
  EXPECT_NE(c, CLR_INVALID);
  EXPECT_NE(c, RGB(0, 0, 0));  // a plain face, not an empty buffer
  EXPECT_NE(c, RGB(0, 255, 0));
}

TEST_F(HeaderPaintTest, AnImageNarrowerThanTheCapsIsNotSliced) {
  // The two caps need 20 columns and the image has 12. Background() is still set, so the missing
  // colours below come from the image's width and not from a failed lookup.
  InstallImage(12, 6);
  MakeList();
  ASSERT_NE(list->Header().Background(), nullptr);
  EXPECT_NE(HeaderPixel(2, 1), RGB(255, 0, 0));
  const COLORREF c = HeaderPixel(60, 1);
  EXPECT_NE(c, RGB(255, 0, 0));
  EXPECT_NE(c, RGB(0, 0, 255));
  EXPECT_NE(c, RGB(0, 255, 0));
}

TEST_F(HeaderPaintTest, AnImageLargerThanTheHeaderIsScaledIntoIt) {
  // Here the middle shrinks: 280 green columns go into the 100 pixels between the caps. The probes
  // at y 18 check the lower part, where an unscaled height of 80 would be cut off.
  InstallImage(300, 80);
  MakeList();
  EXPECT_EQ(HeaderPixel(2, 1), RGB(255, 0, 0));
  EXPECT_EQ(HeaderPixel(60, 18), RGB(0, 255, 0));
  EXPECT_EQ(HeaderPixel(117, 18), RGB(0, 0, 255));
}

TEST(ThreeSlices, NothingWithoutABitmapOrForOneNarrowerThanItsCaps) {
  WinApp();
  qm::DibBuffer target(50, 10);
  // A colour that neither call would draw, so any pixel written shows up.
  target.Fill(RGB(1, 2, 3));
  HBITMAP dst = CreateBitmapFromDib(target);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dst);
  DrawThreeSlices(dc, nullptr, RECT{0, 0, 50, 10}, 10, 10);
  // Each cap of 10 would fit into 15 columns, but both together need 20. Nothing is drawn then,
  // neither in the middle (x 25) nor in the left cap (x 2).
  qm::DibBuffer narrow(15, 10);
  narrow.Fill(RGB(200, 0, 0));
  HBITMAP small = CreateBitmapFromDib(narrow);
  DrawThreeSlices(dc, small, RECT{0, 0, 50, 10}, 10, 10);
  EXPECT_EQ(GetPixel(dc, 25, 5), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(dc, 2, 5), RGB(1, 2, 3));
  // The bitmap must be deselected before it is deleted, as GDI does not delete one still selected
  // into a device context.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(small);
  DeleteObject(dst);
}

}  // namespace
