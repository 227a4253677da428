// The part list: the tree a model gives (components, groups of numbered
// parts, top-level parts), the assembled and transparent marks of rows and
// of collapsed items, and real clicks on its cells.
#include "XPointer.h"
#include "partlist_fixture.h"
#include "tests/platform/WinTestUtil.h"

using partlisttest::PartListModel;

namespace {

class PartListTest : public PartListModel {
 protected:
  void SetUp() override {
    PartListModel::SetUp();
    librarytest::OpenSampleSkin();  // the header's skin image
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parts", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 420), nullptr, 0));
    ASSERT_TRUE(list.Create(CRect(0, 0, 320, 420), &parent, CListTreeCtrl::kMainFrameId));
    list.SetupDefaultColumns();
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
    librarytest::CloseSkin();
    PartListModel::TearDown();
  }
  // Clicks the middle of a cell with the real pointer and waits for the click
  // to arrive.
  void ClickCell(int row, int column, const std::function<bool()>& arrived) {
    RECT r;
    ASSERT_TRUE(list.GetSubItemRect(row, column, LVIR_BOUNDS, &r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list.m_hWnd, &p);
    ASSERT_TRUE(qmtest::ClickOnScreen(p.x, p.y));
    ASSERT_TRUE(qmtest::PumpUntil(arrived, 5000));
  }
  int RowNamed(const std::string& name) const {
    for (int r = 0; r < list.GetItemCount(); ++r) {
      if (list.GetItemText(r, 0) == name) return r;
    }
    return -1;
  }

  CWnd parent;
  CListTreeCtrl list;
};

TEST(NumberedNames, OnlyAPositiveNumberAfterTheLastUnderscoreCounts) {
  struct Case {
    const char* name;
    bool numbered;
    const char* stem;
    int number;
  };
  const Case cases[] = {{"bolt_1", true, "bolt", 1},  {"bolt_12", true, "bolt", 12},  {"m6_bolt_3", true, "m6_bolt", 3},
                        {"bolt_2a", true, "bolt", 2}, {"bolt_0", false, "", 0},       {"bolt_", false, "", 0},
                        {"_5", false, "", 0},         {"bolt_a", false, "", 0},       {"bolt", false, "", 0},
                        {"bolt_-1", false, "", 0},    {"x_99999999999", false, "", 0}};
  for (const Case& c : cases) {
    std::string stem;
    int number = 0;
    EXPECT_EQ(SplitNumberedName(c.name, stem, number), c.numbered) << c.name;
    if (!c.numbered) continue;
    EXPECT_EQ(stem, c.stem) << c.name;
    EXPECT_EQ(number, c.number) << c.name;
  }
}

TEST_F(PartListTest, TheDefaultColumnsStandUntilTheFirstFill) {
  ASSERT_NE(list.GetHeaderCtrl(), nullptr);
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
  EXPECT_EQ(list.GetColumnWidth(0), 120);
  EXPECT_EQ(list.GetColumnWidth(1), 55);
  EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_GRIDLINES);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_NE(list.GetImageList(LVSIL_SMALL), nullptr);
  EXPECT_EQ(list.CheckBoxColumn(), CListTreeCtrl::kTransparentColumn);
}

TEST_F(PartListTest, FillGroupsNumberedPartsUnderTheirComponentOrAtTheRoot) {
  list.FillPartList();
  const std::vector<std::string> expected = {
      "0:Pump:2:No:-",     "1:bolt:1:Yes:-",  "2:bolt_1:1:Yes:-", "2:bolt_2:1:No:-", "2:bolt_2:1:No:-",
      "1:gear:0:No:-",     "1:bolt_0:1:No:-", "1:bolt_:1:No:-",   "1:_5:1:No:-",     "1:bolt_a:1:No:-",
      "0:Cover:2:No:-",    "1:bolt:1:No:-",   "2:bolt_1:1:No:-",  "0:shaft:0:No:-",  "1:shaft_1:0:No:-",
      "1:shaft_2:0:Yes:-", "0:loose:2:No:-",  "0:bolt:1:No:-",    "1:bolt_3:1:No:-",
  };
  EXPECT_EQ(Rows(list), expected);
  LVCOLUMN col{};
  col.mask = LVCF_FMT;
  list.GetColumn(0, &col);
  EXPECT_EQ(col.fmt & 3, LVCFMT_CENTER);

  std::vector<std::string> groups;
  for (const auto& g : list.GroupRecords()) {
    std::string members;
    for (int m : g->m_members) members += std::to_string(m);
    groups.push_back(g->m_name + "@" + std::to_string(g->m_ownerKey) + ":" + members + (g->m_row ? "" : ":norow"));
  }
  // The sub-component's numbered part is recorded under its own index but
  // has no row: a component inside another is not listed.
  EXPECT_EQ(groups, (std::vector<std::string>{"bolt@0:12", "bolt@1:1", "shaft@3:12", "bolt@3:3"}));

  // A second fill starts afresh; an empty model leaves the columns alone.
  list.FillPartList();
  EXPECT_EQ(Rows(list), expected);
  AssemblyModel empty;
  list.FillPartList(&empty);
  EXPECT_EQ(list.GetItemCount(), 0);
  EXPECT_TRUE(list.GroupRecords().empty());
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
}

TEST_F(PartListTest, ChecksFollowNamesAndCollapsedItemsKeepWhatTheyStored) {
  list.FillPartList();
  CTreeItem* pump = RootNamed(list, "Pump");
  ASSERT_NE(pump, nullptr);

  // The row's text changes for any case, the stored text only for the exact name.
  list.SetPartCheck("GEAR", true);
  EXPECT_EQ(list.GetItemText(RowNamed("gear"), 1), "Yes");
  list.Collapse(pump);
  EXPECT_EQ(RowNamed("gear"), -1);
  list.Expand(pump);
  EXPECT_EQ(list.GetItemText(RowNamed("gear"), 1), "No");
  list.SetPartCheck("gear", true);
  list.Collapse(pump);
  list.Expand(pump);
  EXPECT_EQ(list.GetItemText(RowNamed("gear"), 1), "Yes");

  // Whole columns reach collapsed items too.
  CTreeItem* cover = RootNamed(list, "Cover");
  list.Collapse(cover);
  list.SetAllPartsCheck(true);
  list.Expand(cover);
  for (const std::string& row : Rows(list)) EXPECT_EQ(row.back(), '+') << row;
  list.SetAllPartsAssembled(false);
  list.Collapse(pump);
  list.Expand(pump);
  for (int r = 0; r < list.GetItemCount(); ++r) EXPECT_EQ(list.GetItemText(r, 1), "No");

  EXPECT_FALSE(list.SetPartCheckRecursive(nullptr, "nothing", 0, "x"));
  EXPECT_TRUE(list.SetPartCheckRecursive(nullptr, "bolt_2", 0, "x"));
  list.SetPartTransparentMark("BOLT_1", false);
  EXPECT_EQ(list.GetItemText(2, 2), "-");
  EXPECT_EQ(list.GetItemText(RowNamed("gear"), 2), "+");
}

TEST_F(PartListTest, ClicksToggleTransparencyExpandAndShowThePreview) {
  list.FillPartList();
  ASSERT_TRUE(qmtest::WaitExposed(parent.m_hWnd));
  const int gear = RowNamed("gear");
  const KVT::ModelPart* gearPart = doc->m_model.FindPartByName("gear");
  ASSERT_NE(gearPart, nullptr);

  ClickCell(gear, CListTreeCtrl::kTransparentColumn, [&] { return list.GetItemText(gear, 2) == "+"; });
  EXPECT_EQ(gearPart->m_translucent, 1);
  EXPECT_EQ(recorder.previews, (std::vector<std::string>{"gear"}));
  EXPECT_GE(recorder.redraws, 1);
  shelltest::Screenshot("partlist");

  ClickCell(gear, CListTreeCtrl::kTransparentColumn, [&] { return list.GetItemText(gear, 2) == "-"; });
  EXPECT_EQ(gearPart->m_translucent, 0);

  // A component row: the whole component turns transparent.
  ClickCell(RowNamed("Cover"), CListTreeCtrl::kTransparentColumn,
            [&] { return list.GetItemText(RowNamed("Cover"), 2) == "+"; });
  EXPECT_EQ(doc->m_model.FindComponentByName("Cover")->m_parts.front()->m_translucent, 1);

  // The name cell shows the object; a group row shows nothing.
  recorder.previews.clear();
  ClickCell(RowNamed("shaft_1"), 1, [&] { return !recorder.previews.empty(); });
  EXPECT_EQ(recorder.previews, (std::vector<std::string>{"shaft_1"}));
  const int redraws = recorder.redraws;
  ClickCell(RowNamed("shaft"), 1, [&] { return recorder.redraws > redraws; });
  EXPECT_EQ(recorder.previews.size(), 1u);

  // Below the last row: the preview is asked for an empty name.
  recorder.previews.clear();
  RECT last;
  ASSERT_TRUE(list.GetItemRect(list.GetItemCount() - 1, &last, LVIR_BOUNDS));
  POINT below{60, last.bottom + 30};
  ClientToScreen(list.m_hWnd, &below);
  ASSERT_TRUE(qmtest::ClickOnScreen(below.x, below.y));
  ASSERT_TRUE(qmtest::PumpUntil([&] { return !recorder.previews.empty(); }, 5000));
  EXPECT_EQ(recorder.previews, (std::vector<std::string>{""}));

  // The expand box folds a component and opens it again.
  const int rows = list.GetItemCount();
  RECT r;
  ASSERT_TRUE(list.GetItemRect(0, &r, LVIR_BOUNDS));
  POINT box{r.left + CSuperGridCtrl::kIndent / 2, (r.top + r.bottom) / 2};
  ClientToScreen(list.m_hWnd, &box);
  ASSERT_TRUE(qmtest::ClickOnScreen(box.x, box.y));
  ASSERT_TRUE(qmtest::PumpUntil([&] { return list.GetItemCount() == rows - 9; }, 5000));
  ASSERT_TRUE(qmtest::ClickOnScreen(box.x, box.y + 40));  // away, so the next click is no double click
  ASSERT_TRUE(qmtest::ClickOnScreen(box.x, box.y));
  ASSERT_TRUE(qmtest::PumpUntil([&] { return list.GetItemCount() == rows; }, 5000));
}

}  // namespace
