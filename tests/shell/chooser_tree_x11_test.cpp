// The model chooser on a real tree: the sample model list with its folders,
// titles and icons, the folder of each model, the model of user.ini brought
// into view, picks reported to the owner, and a list that cannot be read
// leaving the tree, its document and the model index as they were.
#include <fstream>

#include "XPointer.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/PopUpTreeCtrl.h"
#include "shell/UserSettings.h"
#include "windows_fixture.h"

using namespace shelltest;

namespace {

class ChooserTree : public SkinnedWindowTest {
 protected:
  void SetUp() override {
    SkinnedWindowTest::SetUp();
    ASSERT_TRUE(chooser_.CreateChooser(WS_EX_TOOLWINDOW, WS_POPUP, CRect(1, 1, 1, 1), nullptr));
    chooser_.SetSelectionCallback([this](const std::string& title) { picks_.push_back(title); });
  }
  void TearDown() override {
    chooser_.DestroyWindow();
    SkinnedWindowTest::TearDown();
  }
  static void WriteUserModel(const std::string& model) {
    CIniFile user(qm::shell::UserIniPath());
    user.SetValue("SETTINGS", "MODEL", model);
    qm::MakeDirectories(qm::ToSlashes(GetUserDataDir()));
    ASSERT_TRUE(user.WriteFile());
  }
  std::string Write(const std::string& name, const std::string& xml) { return dir_.Write(name, xml); }
  // The tree's items as text: title[icon] with children in parentheses.
  std::string Tree(HTREEITEM parent = TVI_ROOT) {
    CTreeCtrl& tree = chooser_.GetTree();
    std::string out;
    for (HTREEITEM i = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); i;
         i = tree.GetNextSiblingItem(i)) {
      if (!out.empty()) out += ",";
      int image = -1, selected = -1;
      tree.GetItemImage(i, image, selected);
      out += tree.GetItemText(i) + "[" + std::to_string(image) + "]";
      if (tree.ItemHasChildren(i)) out += "(" + Tree(i) + ")";
    }
    return out;
  }
  // A real click on the item's text.
  void ClickItem(HTREEITEM item) {
    CTreeCtrl& tree = chooser_.GetTree();
    RECT r{};
    ASSERT_TRUE(tree.GetItemRect(item, &r, TRUE));
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree.GetSafeHwnd(), &at);
    EXPECT_TRUE(qmtest::ClickOnScreen(at.x, at.y));
  }
  HTREEITEM ItemNamed(const std::string& name) {
    const ModelIndexEntry* e = chooser_.GetModelIndex().FindByName(name);
    return e ? e->item : nullptr;
  }

  qmtest::TempDir dir_;
  CPopUpTreeCtrl chooser_;
  std::vector<std::string> picks_;
};

TEST_F(ChooserTree, TheSampleListShowsItsFoldersAndTheGearPump) {
  WriteUserModel("GEARPUMP");
  const std::string list = std::string(QM_TEST_DATA_ROOT) + "/model/assembly.xml";
  ASSERT_TRUE(chooser_.LoadModelTree(list, CPopUpTreeCtrl::kImageBitmap));
  const std::string title = ModelText().GetValueNoMark("GENERAL", "gearpump");
  ASSERT_FALSE(title.empty());
  EXPECT_EQ(Tree(), title + "[2],Training models[0](Pumps[0](" + title + "[2]))");
  ASSERT_EQ(chooser_.GetModelIndex().Entries().size(), 4u);
  EXPECT_EQ(chooser_.GetModelIndex().Entries()[0].name, "gearpump");
  EXPECT_EQ(chooser_.GetModelIndex().Entries()[1].name, "FOLDER_TRAINING");
  EXPECT_EQ(chooser_.GetModelIndex().Entries()[3].name, "gearpump");
  // The model of user.ini is brought into view (not selected) and reported.
  EXPECT_EQ(picks_, (std::vector<std::string>{title}));
  EXPECT_EQ(chooser_.GetTree().GetSelectedItem(), nullptr);
  EXPECT_EQ(chooser_.GetSelectedModelName(), "GEARPUMP");
  // Both gear pump entries lead to its package; by name, the later one.
  const std::string folder = chooser_.GetModelFolder(nullptr, "gearpump");
  EXPECT_EQ(folder, ".\\.\\.\\gearpump");
  EXPECT_EQ(chooser_.GetModelFolder(chooser_.GetModelIndex().Entries()[0].item, ""), ".\\gearpump\\");
  for (const std::string& f : {folder, chooser_.GetModelFolder(chooser_.GetModelIndex().Entries()[0].item, "")})
    EXPECT_TRUE(qm::PathExists(qm::ResolvePath(std::string(QM_TEST_DATA_ROOT) + "/model/" + f + "/model.bin"))) << f;
  EXPECT_EQ(chooser_.GetModelFolder(nullptr, ""), folder) << "the model of user.ini";

  // Shown where an owner drops it.
  chooser_.MoveWindow(200, 160, 260, 10);
  chooser_.ShowBelow();
  EXPECT_TRUE(chooser_.IsShown());
  HTREEITEM training = chooser_.GetModelIndex().Entries()[1].item;
  chooser_.GetTree().Expand(training, TVE_EXPAND);
  chooser_.GetTree().Expand(chooser_.GetTree().GetChildItem(training), TVE_EXPAND);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(chooser_.GetTree().GetSafeHwnd()) != 0; }));
  CRect placed;
  chooser_.GetWindowRect(&placed);
  EXPECT_EQ(placed, CRect(200, 160, 460, 160 + CPopUpTreeCtrl::kDropHeight));
  qm::win::PumpMessages();
  Screenshot("model_chooser");
  chooser_.HideChooser();
  EXPECT_FALSE(chooser_.IsShown());
  EXPECT_FALSE(IsWindowVisible(chooser_.GetSafeHwnd()));
}

TEST_F(ChooserTree, TitlesFolderPathsAndPicksOfAListOfItsOwn) {
  const std::string list = Write("list.xml",
                                 "<list>\n"
                                 "  <lathe name=\"lathe\" pdir=\"model\" dir=\"lathe\">\n"
                                 "    <m1 name=\"m1\" dir=\"m1\" img=\"5\"/>\n"
                                 "    <m1again name=\"M1\" dir=\"m1b\" img=\"x\"/>Lathes\n"
                                 "  </lathe>\n"
                                 "  <m2 name=\"m2\" pdir=\"model\" dir=\"m2\" img=\"900\"/>\n"
                                 "  <bad name=\"bad\" pdir=\"/etc\" dir=\"x\"/>\n"
                                 "  <up name=\"up\" pdir=\"model\" dir=\"..\"/>\n"
                                 "  <bare name=\"bare\" dir=\"b\"/>\n"
                                 "</list>\n");
  WriteUserModel("nothing-like-it");
  ASSERT_TRUE(chooser_.LoadModelTree(list, CPopUpTreeCtrl::kImageBitmap));
  // No title in the model texts: the element's text, else its tag name.
  EXPECT_EQ(Tree(), "Lathes[0](m1[7],m1again[2]),m2[2],bad[2],up[2],bare[2]");
  EXPECT_EQ(picks_, (std::vector<std::string>{""})) << "no model of user.ini in the list";

  const struct {
    const char* name;
    const char* folder;
  } cases[] = {
      {"m1", "model\\lathe\\m1b"},  // the later of two entries of that name
      {"m2", "model\\m2\\"},
      {"lathe", "model\\lathe\\"},
      {"bad", ""},
      {"up", ""},
      {"bare", "\\b\\"},
      {"none", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(chooser_.GetModelFolder(nullptr, c.name), c.folder) << c.name;

  // The program's own selecting and the tree's taking the focus pick
  // nothing.
  picks_.clear();
  CTreeCtrl& tree = chooser_.GetTree();
  HTREEITEM m1 = tree.GetChildItem(tree.GetRootItem());
  tree.SelectItem(m1);
  tree.SelectItem(nullptr);
  chooser_.MoveWindow(100, 100, 240, 10);
  chooser_.ShowBelow();
  tree.Expand(tree.GetRootItem(), TVE_EXPAND);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tree.GetSafeHwnd()) != 0; }));
  tree.SetFocus();
  qm::win::PumpMessages();
  EXPECT_TRUE(picks_.empty());

  // The user's moving the selection to a model reports it; to a folder,
  // nothing.
  for (HTREEITEM item : {tree.GetRootItem(), m1, ItemNamed("m2")}) {
    ClickItem(item);
    ASSERT_TRUE(PumpUntil([&] { return tree.GetSelectedItem() == item; }));
    qm::win::PumpMessages();
  }
  EXPECT_EQ(picks_, (std::vector<std::string>{"m1", "m2"}));
  EXPECT_EQ(chooser_.GetSelectedModelName(), "m2");
  EXPECT_EQ(chooser_.GetModelFolder(nullptr, "lathe"), "model\\m2\\") << "the selected item comes first";
  EXPECT_EQ(chooser_.GetModelFolder(m1, ""), "model\\lathe\\m1");

  // A double click on a folder is swallowed (no expanding or collapsing);
  // on a model it reports the pick and goes on as usual.
  auto doubleClick = [&] {
    NMHDR hdr{};
    hdr.hwndFrom = tree.GetSafeHwnd();
    hdr.idFrom = CPopUpTreeCtrl::kTreeId;
    hdr.code = NM_DBLCLK;
    return chooser_.SendMessage(WM_NOTIFY, CPopUpTreeCtrl::kTreeId, reinterpret_cast<LPARAM>(&hdr));
  };
  tree.SelectItem(tree.GetRootItem());
  picks_.clear();
  EXPECT_NE(doubleClick(), 0);
  EXPECT_TRUE(picks_.empty());
  tree.SelectItem(m1);
  picks_.clear();
  EXPECT_EQ(doubleClick(), 0);
  EXPECT_EQ(picks_, (std::vector<std::string>{"m1"}));
}

TEST_F(ChooserTree, AListThatCannotBeReadLeavesEverythingAsItWas) {
  const std::string list = Write("list.xml", "<list><a name=\"a\" pdir=\"model\" dir=\"a\"/></list>");
  ASSERT_TRUE(chooser_.LoadModelTree(list, CPopUpTreeCtrl::kImageBitmap));
  const CXmlDocument* document = chooser_.GetDocument();
  const std::string before = Tree();
  const std::size_t entries = chooser_.GetModelIndex().Entries().size();
  HTREEITEM a = ItemNamed("a");

  EXPECT_FALSE(chooser_.LoadModelTree((dir_ / "missing.xml"), CPopUpTreeCtrl::kImageBitmap));
  EXPECT_EQ(chooser_.GetDocument(), document);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(chooser_.GetModelIndex().Entries().size(), entries);
  // The items still lead to the elements of the document they came from.
  EXPECT_EQ(reinterpret_cast<CXmlElement*>(chooser_.GetTree().GetItemData(a))->GetAttribute("dir"), "a");
  EXPECT_EQ(chooser_.GetModelFolder(a, ""), "model\\a\\");

  // A list that reads replaces the tree and the index.
  ASSERT_TRUE(chooser_.LoadModelTree(Write("other.xml", "<list><b name=\"b\" pdir=\"p\" dir=\"b\"/></list>"),
                                     CPopUpTreeCtrl::kImageBitmap));
  EXPECT_EQ(Tree(), "b[2]");
  EXPECT_EQ(chooser_.GetModelIndex().FindByName("a"), nullptr);
}

// The login window's chooser is filled before the main frame's: a model
// selected in the first still gives its name and folder afterwards.
TEST_F(ChooserTree, EachChooserKnowsTheItemsOfItsOwnTree) {
  const std::string list = std::string(QM_TEST_DATA_ROOT) + "/model/assembly.xml";
  ASSERT_TRUE(chooser_.LoadModelTree(list, CPopUpTreeCtrl::kImageBitmap));
  CPopUpTreeCtrl second;
  ASSERT_TRUE(second.CreateChooser(WS_EX_TOOLWINDOW, WS_POPUP, CRect(1, 1, 1, 1), nullptr));
  const std::string other = Write("other.xml",
                                  "<list><valve name=\"valve\" pdir=\"v\" dir=\"valve\"/>"
                                  "<gearpump name=\"gearpump\" pdir=\"elsewhere\" dir=\"gp\"/></list>");
  ASSERT_TRUE(second.LoadModelTree(other, CPopUpTreeCtrl::kImageBitmap));
  HTREEITEM pump = chooser_.GetModelIndex().Entries()[0].item;
  chooser_.GetTree().SelectItem(pump);
  EXPECT_EQ(chooser_.GetSelectedModelName(), "gearpump");
  EXPECT_EQ(chooser_.GetModelFolder(nullptr, ""), ".\\gearpump\\");
  EXPECT_EQ(second.GetModelFolder(nullptr, "gearpump"), "elsewhere\\gp\\");
  second.DestroyWindow();
  EXPECT_EQ(chooser_.GetSelectedModelName(), "gearpump");
}

TEST_F(ChooserTree, WithNothingSelectedTheNameComesFromUserIni) {
  WriteUserModel("gearpump");
  CPopUpTreeCtrl fresh;
  EXPECT_EQ(fresh.GetSelectedModelName(), "gearpump");
  const std::string list = Write("list.xml", "<list><x name=\"x\" pdir=\"p\" dir=\"x\"/></list>");
  ASSERT_TRUE(chooser_.LoadModelTree(list, CPopUpTreeCtrl::kImageBitmap));
  chooser_.GetTree().SelectItem(nullptr);
  EXPECT_EQ(chooser_.GetSelectedModelName(), "gearpump");
}

// The owner reads the pick once the chooser's windows are gone (a window
// it owns goes before it): the model picked and its folder are still given,
// not user.ini's.
TEST_F(ChooserTree, APickOutlivesTheChoosersWindows) {
  WriteUserModel("");
  const std::string list = Write("list.xml",
                                 "<list><lathe name=\"lathe\" pdir=\"model\" dir=\"lathe\">"
                                 "<m1 name=\"m1\" dir=\"m1\"/></lathe></list>");
  ASSERT_TRUE(chooser_.LoadModelTree(list, CPopUpTreeCtrl::kImageBitmap));
  chooser_.MoveWindow(200, 160, 260, 10);
  chooser_.ShowBelow();
  CTreeCtrl& tree = chooser_.GetTree();
  HTREEITEM m1 = ItemNamed("m1");
  ASSERT_TRUE(m1);
  tree.Expand(tree.GetRootItem(), TVE_EXPAND);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(tree.GetSafeHwnd()) != 0; }));
  qm::win::PumpMessages();
  picks_.clear();
  ClickItem(m1);
  ASSERT_TRUE(PumpUntil([&] { return !picks_.empty(); }));
  const std::string folder = chooser_.GetModelFolder(nullptr, "m1");
  EXPECT_FALSE(folder.empty());

  chooser_.DestroyWindow();
  EXPECT_EQ(chooser_.GetSelectedModelName(), "m1");
  EXPECT_EQ(chooser_.GetModelFolder(nullptr, "m1"), folder);
}

}  // namespace
