// The teaching tree: the course read into the tree and its rows, expanded
// after a reload, titles of the loaded model, a selection handing over the
// row's page and parts, rows leaving with their items, the wait for a late
// menutree.xml, the keyboard commands of the editable tree, and the package
// run without holding up the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include <QTreeWidget>

#include "PackageScript.h"
#include "TempDir.h"
#include "core/GlobalInfor.h"
#include "core/LanguageTexts.h"
#include "core/ScopedOverride.h"
#include "platform/ui/Controls.h"
#include "teaching/TeachHtmlView.h"
#include "teaching/TeachTreeView.h"
#include "tests/platform/WinTestUtil.h"

using namespace qmtest;

namespace {

// Six of these items load: Intro, Gears, Steps, L1, L2 and L3. NoIcon has no IconIndex and is left
// out together with its child Lost. Steps has an empty WebAddr, for which the tree answers
// welcome.html, and L1 to L3 give a chain of nested levels.
constexpr char kCourse[] =
    "<XML><Items>"
    "<Item IconIndex=\"1\" Title=\"Intro\" WebAddr=\"intro.html\" PartList=\"Body;Gear1,Gear2\">"
    "<Item IconIndex=\"3\" Title=\"Gears\" WebAddr=\"sub/gears.html\" PartList=\"Gear1\"/>"
    "<Item Title=\"NoIcon\" WebAddr=\"x.html\"><Item IconIndex=\"1\" Title=\"Lost\"/></Item>"
    "</Item>"
    "<Item IconIndex=\"2\" Title=\"Steps\" WebAddr=\"\">"
    "<Item IconIndex=\"4\" Title=\"L1\" WebAddr=\"l1.html\"><Item IconIndex=\"4\" Title=\"L2\" WebAddr=\"l2.html\">"
    "<Item IconIndex=\"5\" Title=\"L3\" WebAddr=\"l3.html\" PartList=\"Cover\"/></Item></Item>"
    "</Item>"
    "</Items></XML>";

// Records what the tree hands over, in order.
struct Recorder : ITeachTreeOwner {
  // One list for both kinds of call, told apart by their prefix, so a test can check their order
  // too.
  std::vector<std::string> calls;
  void Navigate(const std::string& a) override { calls.push_back("page " + a); }
  void ShowPartList(const std::string& p) override { calls.push_back("parts " + p); }
};

// Hosts a real tree view in a popup parent, with its folders inside a temporary one. No
// menutree.xml exists until a test calls WriteCourse, so each test decides whether the file is
// there before, during or after a reload.
class TeachTree : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    qm::ui::RegisterControlClasses();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 500), nullptr, 0));
    ASSERT_TRUE(view.Create(&parent, CRect(0, 0, 300, 480), 1));
    view.SetFolders({dir / "course", dir / "root", "English"});
    // Titles pass through unchanged, so Find can look items up by their XML titles. The test of
    // localized titles replaces this with null.
    tree().SetTitleLocalizer([](const std::string& t) { return t; });
  }
  void TearDown() override {
    // The child window goes before its parent, while both C++ objects still exist.
    view.DestroyWindow();
    parent.DestroyWindow();
    PumpFor(5);
  }
  CEditTreeCtrlEx& tree() { return view.Tree(); }
  // "text/image[children]" of the items in tree order.
  std::string Shape(HTREEITEM first) {
    std::string out;
    for (HTREEITEM i = first; i; i = tree().GetNextSiblingItem(i)) {
      // The two start values differ, so an item whose images could not be read also gets the "!"
      // mark, as does one whose selected image is not its normal one.
      int image = -1, selected = -2;
      tree().GetItemImage(i, image, selected);
      out += tree().GetItemText(i) + "/" + std::to_string(image) + (image == selected ? "" : "!") + " ";
      // Children follow their parent in brackets, so Intro with its one child gives "Intro/1
      // [Gears/3 ] ".
      if (HTREEITEM c = tree().GetChildItem(i)) out += "[" + Shape(c) + "] ";
    }
    return out;
  }
  // Searches depth first, a parent before its children and these before its next sibling, and
  // returns the first item with exactly this text. The result is null when there is none, which
  // some tests expect.
  HTREEITEM Find(const std::string& text) {
    std::function<HTREEITEM(HTREEITEM)> walk = [&](HTREEITEM first) -> HTREEITEM {
      for (HTREEITEM i = first; i; i = tree().GetNextSiblingItem(i)) {
        if (tree().GetItemText(i) == text) return i;
        if (HTREEITEM f = walk(tree().GetChildItem(i))) return f;
      }
      return nullptr;
    };
    return walk(tree().GetRootItem());
  }
  bool Expanded(HTREEITEM item) { return (tree().GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; }
  void WriteCourse(const char* xml = kCourse) { dir.Write("course/menutree.xml", xml); }

  TempDir dir;
  CWnd parent;
  CTeachTreeView view;
};

// Checks the loader on the tree itself, without the view's reload around it: first the shape, then
// the rows kept beside the items, then two files that must be refused.
TEST_F(TeachTree, LoaderGivesTreeShapeAndRows) {
  WriteCourse();
  ASSERT_TRUE(tree().LoadMenuTreeXml(dir / "course/menutree.xml"));
  EXPECT_EQ(Shape(tree().GetRootItem()), "Intro/1 [Gears/3 ] Steps/2 [L1/4 [L2/4 [L3/5 ] ] ] ");
  // One row for each item in the shape above; the two items left out have none.
  ASSERT_EQ(tree().Rows().size(), 6u);
  const auto& r = tree().Rows()[0];
  EXPECT_EQ(r.Title, "Intro");
  EXPECT_EQ(r.WebAddr, "intro.html");
  EXPECT_EQ(r.IconIndex, 1);
  // The handle in the row is what ties it to its tree item.
  EXPECT_EQ(r.item, Find("Intro"));
  EXPECT_EQ(r.PartList, "Body;Gear1,Gear2");
  EXPECT_EQ(tree().WebAddrOf(Find("Steps")), "welcome.html");
  EXPECT_EQ(tree().PartListOf(Find("L3")), "Cover");
  EXPECT_TRUE(Expanded(Find("Intro")));
  EXPECT_EQ(Find("NoIcon"), nullptr);
  EXPECT_EQ(Find("Lost"), nullptr);

  // The first text breaks off inside a tag, the second is well formed but has another root
  // element. Each is read after the good course, or after a failed load, and must leave neither
  // items nor rows behind.
  for (const char* bad : {"<XML><Items><Item IconIndex=\"1\"", "<Other><Items/></Other>"}) {
    SCOPED_TRACE(bad);
    WriteCourse(bad);
    EXPECT_FALSE(tree().LoadMenuTreeXml(dir / "course/menutree.xml"));
    EXPECT_EQ(tree().GetCount(), 0u);
    EXPECT_TRUE(tree().Rows().empty());
  }
}

// The four titles are the items that have children; Gears and L3 are leaves and have nothing to
// expand. The welcome page must exist in the course folder before the reload, which then shows it.
TEST_F(TeachTree, ReloadExpandsEveryItemAndShowsTheWelcomePage) {
  WriteCourse();
  dir.Write("course/welcome.html", "<p>welcome</p>");
  view.ReloadMenuTree();
  for (const char* t : {"Intro", "Steps", "L1", "L2"}) {
    SCOPED_TRACE(t);
    ASSERT_NE(Find(t), nullptr);
    EXPECT_TRUE(Expanded(Find(t)));
  }
  EXPECT_EQ(view.LastPage().target, dir / "course/welcome.html");
}

TEST_F(TeachTree, TitlesComeFromTheLoadedModel) {
  // The section [Other] holds a text for both titles, so a lookup that ignores the current model's
  // name would show "wrong".
  dir.Write("root/lang/model.ini", "[GearPump]\nIntro=\xE6\x8E\xA5\xE8\xA7\xA6\n[Other]\nIntro=wrong\nSteps=wrong\n");
  ScopedEnv xdg{"XDG_DATA_HOME", dir / "user"};  // the settings are written back there or to exe/
  std::filesystem::create_directories(dir / "exe");
  CGlobalInfor settings(dir / "exe");
  // Declared after the settings and so undone before they are destroyed, which keeps the global
  // pointer from outliving its object. The variable set above outlives both.
  qm::ScopedOverride<CGlobalInfor> settingsSlot(g_pGlobalInfor, &settings);
  settings.SetCurrentModel("GearPump", "gearpump");
  ModelText().SetPath(dir / "root/lang/model.ini");
  ASSERT_TRUE(ModelText().ReadFile());
  // Without a localizer the tree uses its own rule: the title, a space, then the text found for
  // the model.
  tree().SetTitleLocalizer(nullptr);
  EXPECT_EQ(tree().LocalizedTitle("Intro"), "Intro \xE6\x8E\xA5\xE8\xA7\xA6");
  // The model's section has no entry for Steps, so the text is empty and the title ends with the
  // space.
  EXPECT_EQ(tree().LocalizedTitle("Steps"), "Steps ");
  WriteCourse();
  view.ReloadMenuTree();
  EXPECT_NE(Find("Intro \xE6\x8E\xA5\xE8\xA7\xA6"), nullptr);
  EXPECT_NE(Find("Steps "), nullptr);
}

// Each selection hands over the page first and then the parts. The owner is set before the reload,
// so the list also shows that the reload itself hands over nothing.
TEST_F(TeachTree, SelectionShowsThePageThenTheParts) {
  Recorder rec;
  tree().SetOwner(&rec);
  WriteCourse();
  view.ReloadMenuTree();
  tree().SelectItem(Find("Gears"));
  tree().SelectItem(Find("Steps"));
  // Steps has neither an address nor parts: the page becomes welcome.html, and the parts call
  // still comes, with an empty list, after those of Gears.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"page sub/gears.html", "parts Gear1", "page welcome.html", "parts "}));
  rec.calls.clear();
  ASSERT_TRUE(tree().DispatchKey(VK_INSERT, true, false));  // a child without a row
  // TRUE cancels the edit, so the item keeps its default text. It is now the selected item, but
  // without a row it hands over nothing.
  tree().EndEditLabelNow(TRUE);
  EXPECT_EQ(tree().GetItemText(tree().GetSelectedItem()), "New Item");
  EXPECT_TRUE(rec.calls.empty());
}

TEST_F(TeachTree, DeletedItemTakesItsRow) {
  Recorder rec;
  tree().SetOwner(&rec);
  WriteCourse();
  view.ReloadMenuTree();
  HTREEITEM steps = Find("Steps");
  ASSERT_TRUE(tree().DeleteItem(steps));
  // Steps takes L1, L2 and L3 with it, four rows of the six; Intro and Gears stay.
  EXPECT_EQ(tree().Rows().size(), 2u);
  for (const auto& row : tree().Rows()) EXPECT_NE(row.Title, "L3");
  // Items made afterwards have no row, whatever handle they get.
  for (int i = 0; i < 8; ++i) {
    // Shift+Insert makes a root item. A new item may get the handle of a deleted one, and a row
    // left behind would then show up as its address or parts.
    ASSERT_TRUE(tree().DispatchKey(VK_INSERT, false, true));
    tree().EndEditLabelNow(TRUE);
    HTREEITEM made = tree().GetSelectedItem();
    EXPECT_EQ(tree().WebAddrOf(made), "");
    EXPECT_EQ(tree().PartListOf(made), "");
  }
  // Neither the deletion nor the eight new selections may reach the owner.
  EXPECT_TRUE(rec.calls.empty());
}

// A reload without a menutree.xml starts a wait instead of failing. The file is written only after
// that, so the six items can come from nothing but the wait.
TEST_F(TeachTree, MenuTreeThatAppearsDuringTheWaitIsLoaded) {
  view.ReloadMenuTree();
  EXPECT_TRUE(view.WaitingForMenuTree());
  EXPECT_EQ(tree().GetCount(), 0u);
  WriteCourse();
  EXPECT_TRUE(PumpUntil([&] { return tree().GetCount() == 6; }, 10000));
  EXPECT_FALSE(view.WaitingForMenuTree());
  // The late load also expands the items, as a direct reload does.
  EXPECT_TRUE(Expanded(Find("L2")));
}

TEST_F(TeachTree, MissingMenuTreeEndsTheWaitWithAnEmptyTree) {
  view.ReloadMenuTree();
  // Nothing ever writes the file, so the wait has to end by itself within this limit.
  EXPECT_TRUE(PumpUntil([&] { return !view.WaitingForMenuTree(); }, 15000));
  EXPECT_EQ(tree().GetCount(), 0u);
}

TEST_F(TeachTree, NavigateOpensLocalPagesAndSendsWebAddressesToTheBrowser) {
  CTeachHtmlView html;
  ASSERT_TRUE(html.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, CTeachHtmlView::kViewId));
  std::vector<std::string> opened;
  // The second callback takes the web addresses; the package tests use the third for reports.
  view.SetHost({nullptr, [&](const std::string& url) { opened.push_back(url); }, nullptr});
  view.SetHtmlView(&html);
  dir.Write("course/sub/gears.html", "<p>gears</p>");
  dir.Write("secret.html", "<p>secret</p>");
  view.Navigate("sub/gears.html");
  EXPECT_NE(html.GetLocationURL().find("gears.html"), std::string::npos);
  view.Navigate("../../secret.html");
  EXPECT_NE(html.GetLocationURL().find("gears.html"), std::string::npos);
  EXPECT_EQ(view.LastPage().target, dir / "course/sub/gears.html");
  view.Navigate("https://www.example.com/pump");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.example.com/pump"}));
  // The web address went to the callback alone; the embedded view still shows the local page.
  EXPECT_NE(html.GetLocationURL().find("gears.html"), std::string::npos);
  html.DestroyWindow();
}

// A message for which PreTranslateMessage returns true goes no further, so the right button never
// reaches the page. The left button must pass, or links could not be clicked.
TEST_F(TeachTree, HtmlViewSwallowsRightButtonsAndSendsInternetLinksOut) {
  CTeachHtmlView html;
  ASSERT_TRUE(html.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, CTeachHtmlView::kViewId));
  std::vector<std::string> opened;
  html.SetOpener([&](const std::string& url) { opened.push_back(url); });
  for (UINT m : {WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}) {
    MSG msg{html.m_hWnd, m, 0, 0, 0, {0, 0}};
    EXPECT_TRUE(html.PreTranslateMessage(&msg));
  }
  MSG left{html.m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(html.PreTranslateMessage(&left));
  BOOL cancel = FALSE;
  html.OnBeforeNavigate2("http://www.example.com", &cancel);
  // Cancel stops the page from opening in the embedded view, and the opener gets the address
  // instead.
  EXPECT_TRUE(cancel);
  cancel = FALSE;
  // A local page leaves cancel as it was. The file need not exist, since the handler is called
  // directly.
  html.OnBeforeNavigate2((dir / "course/page2.html").c_str(), &cancel);
  EXPECT_FALSE(cancel);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.example.com"}));
  html.DestroyWindow();
}

TEST_F(TeachTree, PackageRunsWithoutHoldingUpTheProgramAndTheTreeReloads) {
  const std::string tmp = dir / "user/TMP";
  std::filesystem::create_directories(tmp);
  dir.Write("course.xml", kCourse);
  // The script's $1 is the second string given to RunTeachingPackage, the teaching folder. The
  // script does not create it, so the copy works only because the folder is there before the
  // script starts.
  std::string program =
      qmtest::PackageScript(dir, "pack.exe", "cp \"" + (dir / "course.xml") + "\" \"$1/menutree.xml\"\n");
  std::vector<std::string> reports;
  view.SetHost({nullptr, nullptr, [&](const std::string& t) { reports.push_back(t); }});
  const std::string first = tmp + "/teachingfile/English/gear";
  ASSERT_TRUE(view.RunTeachingPackage({program, first}, tmp));
  // Both conditions are needed: the script has ended, and the tree has been reloaded from the file
  // it copied.
  EXPECT_TRUE(PumpUntil([&] { return !view.PackageRunning() && tree().GetCount() == 6; }, 10000));
  EXPECT_TRUE(reports.empty());

  // The next run removes the previous folder; one outside TMP stays.
  const std::string outside = dir / "elsewhere";
  ASSERT_TRUE(view.RunTeachingPackage({program, outside}, tmp));
  // The old folder is gone as soon as the call returns, before the new script has been waited for.
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(PumpUntil([&] { return !view.PackageRunning(); }, 10000));
  // The previous folder is now the one outside TMP, so this run is the one that must leave it in
  // place.
  ASSERT_TRUE(view.RunTeachingPackage({program, first}, tmp));
  EXPECT_TRUE(std::filesystem::exists(outside + "/menutree.xml"));
  EXPECT_TRUE(PumpUntil([&] { return !view.PackageRunning(); }, 10000));

  // No teaching folder: nothing runs and the tree stays.
  EXPECT_FALSE(view.RunTeachingPackage({program, ""}, tmp));
  EXPECT_EQ(tree().GetCount(), 6u);
}

// The package would run for 1000 seconds but gets a limit of 300 milliseconds. It must be stopped,
// no longer count as running, and be reported exactly once.
TEST_F(TeachTree, PackageThatNeverEndsIsStoppedAndReported) {
  const std::string tmp = dir / "user/TMP";
  std::filesystem::create_directories(tmp);
  // With exec the sleep takes the place of the shell, so stopping the process ends the sleep
  // itself and leaves no child behind.
  std::string program = qmtest::PackageScript(dir, "hang.exe", "exec sleep 1000\n");
  std::vector<std::string> reports;
  view.SetHost({nullptr, nullptr, [&](const std::string& t) { reports.push_back(t); }});
  ASSERT_TRUE(
      view.RunTeachingPackage({program, tmp + "/teachingfile/English/gear"}, tmp, std::chrono::milliseconds(300)));
  // The program's own messages keep flowing while the package runs.
  int ticks = 0;
  // With a null callback the timer posts WM_TIMER to the parent about every 10 ms. These messages
  // stand for the program's own work.
  UINT_PTR timer = SetTimer(parent.m_hWnd, 7, 10, nullptr);
  EXPECT_TRUE(PumpUntil(
      [&] {
        // Takes just the parent's timer messages from the queue, on each check of the condition,
        // and counts them. A call that blocked until the package ended would leave no ticks.
        MSG m;
        while (PeekMessage(&m, parent.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) ++ticks;
        return !reports.empty();
      },
      10000));
  KillTimer(parent.m_hWnd, timer);
  EXPECT_GT(ticks, 0);
  EXPECT_FALSE(view.PackageRunning());
  EXPECT_EQ(reports.size(), 1u);
}

// The commands the keys reach, by name.
template <class Base>
class KeyRecorder : public Base {
 public:
  // The overrides below only note their name here and change nothing in the tree, so a test can
  // check which command a key reached.
  std::vector<std::string> ran;
  bool OnRename(HTREEITEM) override { return Ran("rename"); }
  bool OnNewSibling(HTREEITEM) override { return Ran("sibling"); }
  bool OnNewChild(HTREEITEM) override { return Ran("child"); }
  bool OnNewRoot(HTREEITEM) override { return Ran("root"); }
  bool OnDeleteItem(HTREEITEM) override { return Ran("delete"); }
  bool OnSortLevel(HTREEITEM) override { return Ran("sort"); }
  bool OnSortLevelAndBelow(HTREEITEM) override { return Ran("sort below"); }

 private:
  bool Ran(const char* name) {
    ran.push_back(name);
    // True tells DispatchKey that the command ran, and it passes this on to its caller.
    return true;
  }
};

// Select all belongs to the extended tree, so its override cannot be in the template, which also
// wraps the plain one.
class SelectAllRecorder : public KeyRecorder<CEditTreeCtrlEx> {
 public:
  bool OnSelectAll(HTREEITEM) override {
    ran.push_back("select all");
    return true;
  }
};

// Supplies the parent window only. The tests below make their trees as locals through Make, and
// those are gone before TearDown destroys the parent.
class EditTree : public ::testing::Test {
 protected:
  void SetUp() override {
    WinApp();
    qm::ui::RegisterControlClasses();
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0));
  }
  void TearDown() override {
    parent.DestroyWindow();
    PumpFor(5);
  }
  template <class T>
  void Make(T& t) {
    // TVS_EDITLABELS is what lets the label tests open the edit box.
    ASSERT_TRUE(t.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_EDITLABELS, CRect(0, 0, 280, 380), &parent, 135));
  }
  // Walks the siblings from the given item on and does not go down into children, so a test can
  // check the order of one level.
  static std::vector<std::string> Level(CTreeCtrl& t, HTREEITEM first) {
    std::vector<std::string> out;
    for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) out.push_back(t.GetItemText(i));
    return out;
  }
  CWnd parent;
};

// Both trees stay empty, so the commands are reached even with no item selected. The cases include
// the same keys with other modifiers, which must do nothing.
TEST_F(EditTree, KeysReachTheirCommands) {
  KeyRecorder<CEditTreeCtrl> plain;
  SelectAllRecorder ex;
  Make(plain);
  Make(ex);
  struct Case {
    UINT key;
    bool ctrl, shift;
    const char* command;  // null: the key is not used
  };
  // VK_F1 + 1 is F2. Modifiers must match exactly: F2 renames, Ctrl+F2 does nothing, and Insert
  // with both Ctrl and Shift is no command either.
  const Case cases[] = {
      {VK_F1 + 1, false, false, "rename"}, {VK_INSERT, false, false, "sibling"}, {VK_INSERT, true, false, "child"},
      {VK_INSERT, false, true, "root"},    {VK_DELETE, false, false, "delete"},  {'S', true, false, "sort"},
      {'S', true, true, "sort below"},     {'S', false, false, nullptr},         {VK_F1 + 1, true, false, nullptr},
      {VK_DELETE, true, false, nullptr},   {VK_INSERT, true, true, nullptr},     {'A', true, false, "select all"},
      {'A', false, false, nullptr},        {VK_RETURN, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.key) + (c.ctrl ? " ctrl" : "") + (c.shift ? " shift" : ""));
    plain.ran.clear();
    ex.ran.clear();
    const bool selectAll = c.command && std::string(c.command) == "select all";
    // The two trees differ in one case. For Ctrl+A the plain tree returns false and runs nothing,
    // while the extended one returns true and runs "select all".
    EXPECT_EQ(plain.DispatchKey(c.key, c.ctrl, c.shift), c.command && !selectAll);
    EXPECT_EQ(ex.DispatchKey(c.key, c.ctrl, c.shift), c.command != nullptr);
    EXPECT_EQ(plain.ran, c.command && !selectAll ? std::vector<std::string>{c.command} : std::vector<std::string>{});
    EXPECT_EQ(ex.ran, c.command ? std::vector<std::string>{c.command} : std::vector<std::string>{});
  }
}

// During an edit the tree leaves F2 and Delete to the edit box, or Delete would remove the item
// instead of a character. It handles Escape and Return itself: the first drops the typed text, the
// second keeps it.
TEST_F(EditTree, KeysWhileALabelIsEdited) {
  KeyRecorder<CEditTreeCtrl> tree;
  Make(tree);
  HTREEITEM a = tree.InsertItem("a");
  tree.SelectItem(a);
  ASSERT_NE(tree.EditLabel(a), nullptr);
  EXPECT_FALSE(tree.DispatchKey(VK_F1 + 1, false, false));  // to the edit box
  EXPECT_FALSE(tree.DispatchKey(VK_DELETE, false, false));
  EXPECT_TRUE(tree.ran.empty());
  tree.GetEditControl()->SetWindowText("changed");
  EXPECT_TRUE(tree.DispatchKey(VK_ESCAPE, false, false));
  EXPECT_FALSE(tree.IsEditingLabel());
  // "changed" was dropped, so the old label is back.
  EXPECT_EQ(tree.GetItemText(a), "a");
  ASSERT_NE(tree.EditLabel(a), nullptr);
  tree.GetEditControl()->SetWindowText("renamed");
  EXPECT_TRUE(tree.DispatchKey(VK_RETURN, false, false));
  EXPECT_EQ(tree.GetItemText(a), "renamed");
}

TEST_F(EditTree, InsertCommandsPlaceNewItems) {
  CEditTreeCtrl tree;
  Make(tree);
  ASSERT_TRUE(tree.DispatchKey(VK_INSERT, false, false));  // empty tree: a root item
  EXPECT_TRUE(tree.IsEditingLabel());
  tree.EndEditLabelNow(FALSE);
  // Without an item to stand beside, plain Insert made the first root item.
  HTREEITEM root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(tree.GetItemText(root), "New Item");
  ASSERT_TRUE(tree.DispatchKey(VK_INSERT, true, false));
  tree.EndEditLabelNow(FALSE);
  // A new item becomes the selected one, which is how the test gets hold of it and what the next
  // command starts from.
  HTREEITEM child = tree.GetSelectedItem();
  EXPECT_EQ(tree.GetParentItem(child), root);
  // The child is selected now, so its new sibling also goes under the root item.
  ASSERT_TRUE(tree.DispatchKey(VK_INSERT, false, false));
  tree.EndEditLabelNow(FALSE);
  EXPECT_EQ(tree.GetParentItem(tree.GetSelectedItem()), root);
  // Shift+Insert goes to the top level although the selected item is nested.
  ASSERT_TRUE(tree.DispatchKey(VK_INSERT, false, true));
  tree.EndEditLabelNow(FALSE);
  EXPECT_EQ(tree.GetParentItem(tree.GetSelectedItem()), nullptr);
  // The first root item, its two children and the second root item.
  EXPECT_EQ(tree.GetCount(), 4u);
}

TEST_F(EditTree, SortOnlyTheLevelOrAlsoBelow) {
  CEditTreeCtrl tree;
  Make(tree);
  HTREEITEM c = tree.InsertItem("c");
  tree.InsertItem("a");
  HTREEITEM b = tree.InsertItem("b");
  tree.InsertItem("z", c);
  tree.InsertItem("y", c);
  tree.SelectItem(b);
  // With b selected its own level is sorted, from c, a, b to a, b, c. The children of c keep their
  // order of insertion.
  ASSERT_TRUE(tree.DispatchKey('S', true, false));
  EXPECT_EQ(Level(tree, tree.GetRootItem()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Level(tree, tree.GetChildItem(c)), (std::vector<std::string>{"z", "y"}));
  // This form also sorts below the siblings of the selected item: z and y hang under c, not under
  // b.
  ASSERT_TRUE(tree.DispatchKey('S', true, true));
  EXPECT_EQ(Level(tree, tree.GetChildItem(c)), (std::vector<std::string>{"y", "z"}));
}

// Counts the permission asked for each delete; refuses the named item.
class DeleteGuard : public CEditTreeCtrlEx {
 public:
  std::vector<std::string> asked;
  std::string refuse;
  bool CanDeleteItem(HTREEITEM item) override {
    // Noted before the answer is given, so a refused item is in the list as well.
    asked.push_back(GetItemText(item));
    return GetItemText(item) != refuse;
  }
};

TEST_F(EditTree, DeletingAParentWithItsSelectedChildDeletesItOnce) {
  DeleteGuard tree;
  Make(tree);
  HTREEITEM p = tree.InsertItem("P");
  HTREEITEM c1 = tree.InsertItem("C1", p);
  tree.InsertItem("C2", p);
  HTREEITEM q = tree.InsertItem("Q");
  HTREEITEM r = tree.InsertItem("R");
  tree.Expand(p, TVE_EXPAND);
  tree.SelectItem(p);
  // Setting the state adds to the selection, where SelectItem would replace it.
  tree.SetItemState(c1, TVIS_SELECTED, TVIS_SELECTED);
  tree.SetItemState(r, TVIS_SELECTED, TVIS_SELECTED);
  // P, its child C1 and R; Q is left out so that something remains.
  ASSERT_EQ(tree.SelectedItems().size(), 3u);
  // With several items selected, rename and insert do nothing.
  EXPECT_FALSE(tree.DispatchKey(VK_F1 + 1, false, false));
  EXPECT_FALSE(tree.DispatchKey(VK_INSERT, false, false));
  EXPECT_FALSE(tree.IsEditingLabel());
  EXPECT_EQ(tree.GetCount(), 5u);
  ASSERT_TRUE(tree.DispatchKey(VK_DELETE, false, false));
  // C1 goes with P and is not asked about on its own. Asking or deleting again would use the
  // handle of an item that no longer exists.
  EXPECT_EQ(tree.asked, (std::vector<std::string>{"P", "R"}));
  EXPECT_EQ(Level(tree, tree.GetRootItem()), (std::vector<std::string>{"Q"}));
  EXPECT_EQ(tree.GetRootItem(), q);
}

// A goes, B is refused, and C stays although it is selected and nothing refuses it. What was
// deleted before the refusal is not brought back, and the key still counts as used.
TEST_F(EditTree, DeletingStopsAtTheFirstRefusal) {
  DeleteGuard tree;
  Make(tree);
  HTREEITEM a = tree.InsertItem("A");
  HTREEITEM b = tree.InsertItem("B");
  HTREEITEM c = tree.InsertItem("C");
  tree.refuse = "B";
  tree.SelectItem(a);
  tree.SetItemState(b, TVIS_SELECTED, TVIS_SELECTED);
  tree.SetItemState(c, TVIS_SELECTED, TVIS_SELECTED);
  EXPECT_TRUE(tree.DispatchKey(VK_DELETE, false, false));
  EXPECT_EQ(Level(tree, tree.GetRootItem()), (std::vector<std::string>{"B", "C"}));
}

TEST_F(EditTree, SelectAllSelectsEveryVisibleItem) {
  CEditTreeCtrlEx tree;
  Make(tree);
  HTREEITEM a = tree.InsertItem("A");
  // A is never expanded, so this child is not on screen and must stay out of the selection.
  tree.InsertItem("hidden", a);
  tree.InsertItem("B");
  ASSERT_TRUE(tree.DispatchKey('A', true, false));
  std::vector<std::string> texts;
  for (HTREEITEM i : tree.SelectedItems()) texts.push_back(tree.GetItemText(i));
  EXPECT_EQ(texts, (std::vector<std::string>{"A", "B"}));
}

}  // namespace

namespace {

// Four root items A..D, the second with the children b1 and b2.
class Clicks : public EditTree {
 protected:
  // The base comes first because Make needs its parent window. With B expanded the visible order
  // is A, B, b1, b2, C, D, which the expected selections follow.
  void SetUp() override {
    EditTree::SetUp();
    Make(tree);
    for (const char* t : {"A", "B", "C", "D"}) items[t] = tree.InsertItem(t);
    items["b1"] = tree.InsertItem("b1", items["B"]);
    items["b2"] = tree.InsertItem("b2", items["B"]);
    tree.Expand(items["B"], TVE_EXPAND);
  }
  // Selects the items of `names` (space separated), the first the caret.
  void Start(const std::string& names) {
    std::vector<HTREEITEM> sel;
    for (const std::string& n : Split(names)) sel.push_back(items[n]);
    // SelectItem clears the old selection and sets the caret. The loop then adds the other names,
    // so "D b1" has both selected and D as the caret.
    tree.SelectItem(sel.front());
    for (HTREEITEM i : sel) tree.SetItemState(i, TVIS_SELECTED, TVIS_SELECTED);
  }
  std::string Selection() {
    std::string out;
    for (HTREEITEM i : tree.SelectedItems()) out += (out.empty() ? "" : " ") + tree.GetItemText(i);
    return out;
  }
  // TRUE asks for the rectangle of the text alone, so the middle point hits the label and not the
  // empty part of the row.
  POINT Label(const std::string& name) {
    RECT r;
    EXPECT_TRUE(tree.GetItemRect(items[name], &r, TRUE));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < s.size()) {
      size_t end = s.find(' ', start);
      if (end == std::string::npos) end = s.size();
      out.push_back(s.substr(start, end - start));
      start = end + 1;
    }
    return out;
  }
  CEditTreeCtrlEx tree;
  std::map<std::string, HTREEITEM> items;
};

TEST_F(Clicks, ClicksChooseTheSelection) {
  struct Case {
    const char* before;  // caret first
    const char* click;
    bool ctrl, shift;
    const char* after;  // in visible order
    const char* caret;
  };
  // Shift selects the visible range from the caret to the click and drops the rest: with D and b1
  // selected and D the caret, Shift+A gives A to D. Ctrl changes one item, and clicking the lone A
  // with Ctrl leaves nothing selected while A stays the caret.
  const Case cases[] = {
      {"A", "C", false, false, "C", "C"},
      {"A B C", "B", false, false, "B", "B"},
      {"A C", "A", false, false, "A", "A"},  // the caret's label with several selected
      {"A", "C", true, false, "A C", "C"},
      {"A C", "C", true, false, "A", "A"},  // selected, not the caret: off, caret stays
      {"A C", "A", true, false, "C", "A"},  // the caret's label toggles
      {"A", "A", true, false, "", "A"},
      {"A", "b2", false, true, "A B b1 b2", "b2"},
      {"C", "B", false, true, "B b1 b2 C", "B"},
      {"D b1", "A", false, true, "A B b1 b2 C D", "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " / " + c.click + (c.ctrl ? " ctrl" : "") + (c.shift ? " shift" : ""));
    Start(c.before);
    ASSERT_TRUE(tree.ClickSelect(Label(c.click), c.ctrl, c.shift));
    EXPECT_EQ(Selection(), c.after);
    EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), c.caret);
  }
}

TEST_F(Clicks, QtClicksGoThroughTheRules) {
  Start("A");
  // Qt delivers mouse events of an item view to its viewport, so the label's point is mapped from
  // the tree window into that widget first.
  auto* viewport = qm::win::WidgetOf(tree.m_hWnd)->findChild<QTreeWidget*>()->viewport();
  const QPoint at = viewport->mapFrom(qm::win::WidgetOf(tree.m_hWnd), QPoint(Label("C").x, Label("C").y));
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::ControlModifier);
  QCoreApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::ControlModifier);
  QCoreApplication::sendEvent(viewport, &release);
  // Ctrl added C to A. Without the modifier C alone would be selected.
  EXPECT_EQ(Selection(), "A C");
  LetGoOfTheMouse();
}

TEST_F(Clicks, ArrowsMoveOrExtendAndCollapseDeselects) {
  Start("A");
  // The first flag moves down, the second extends. Two steps from A reach b1 and select all three,
  // then a step without extending selects b2 alone.
  ASSERT_TRUE(tree.MoveCaret(true, true));
  ASSERT_TRUE(tree.MoveCaret(true, true));
  EXPECT_EQ(Selection(), "A B b1");
  ASSERT_TRUE(tree.MoveCaret(true, false));
  EXPECT_EQ(Selection(), "b2");
  Start("A b1 b2");
  // Collapsing B hides b1 and b2 and takes them out of the selection; expanding it again does not
  // put them back.
  tree.Expand(items["B"], TVE_COLLAPSE);
  tree.Expand(items["B"], TVE_EXPAND);
  EXPECT_EQ(Selection(), "A");
  EXPECT_FALSE(tree.ClickSelect({1, 379}, false, false));  // empty space
}

}  // namespace

namespace {

TEST_F(Clicks, RubberBandSelectsTheItemsItCovers) {
  Start("D");
  RECT c = {}, d = {}, b1 = {};
  ASSERT_TRUE(tree.GetItemRect(items["C"], &c, TRUE));
  ASSERT_TRUE(tree.GetItemRect(items["D"], &d, TRUE));
  ASSERT_TRUE(tree.GetItemRect(items["b1"], &b1, TRUE));
  // Four pixels under D's label, so a band from here up covers D in full.
  const int below = d.bottom + 4;
  tree.BeginBand({200, below});
  EXPECT_EQ(Selection(), "");
  // From below D up to the middle of b1: b1's bottom-right corner and all
  // of b2, C and D lie inside; the first of them becomes the caret.
  tree.TrackBand({200, below, 0, (b1.top + b1.bottom) / 2});
  EXPECT_EQ(Selection(), "b1 b2 C D");
  EXPECT_EQ(tree.GetItemText(tree.GetSelectedItem()), "b1");
  // One pixel below the top edge of C, so the band touches C but not b2 above it. The selection
  // follows the band as it shrinks.
  tree.TrackBand({0, c.top + 1, 200, below});  // shrunk, corners swapped: C and D
  EXPECT_EQ(Selection(), "C D");
  // The band spans the height of the items but lies to the right of their text, and it is the
  // label that must be touched.
  tree.TrackBand({250, 0, 275, below});  // right of every label: none
  EXPECT_EQ(Selection(), "");
  tree.TrackBand({0, c.top + 1, 200, below});
  // True keeps what the band has selected.
  tree.EndBand(true);
  EXPECT_EQ(Selection(), "C D");
  EXPECT_FALSE(tree.BandActive());
}

TEST_F(Clicks, BandWithoutDragBringsTheSelectionBack) {
  Start("A C");
  // Starting a band clears the selection at once; the old one has to be remembered for an end
  // without a drag.
  tree.BeginBand({250, 300});
  EXPECT_EQ(Selection(), "");
  tree.EndBand(false);
  EXPECT_EQ(Selection(), "A C");
}

TEST_F(Clicks, PressOnEmptySpaceStartsTheBand) {
  Start("A");
  // The point is ten pixels above the bottom of the 380 pixel high tree, below its six items.
  MSG press{tree.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 370), 0, {0, 0}};
  EXPECT_TRUE(tree.PreTranslateMessage(&press));
  EXPECT_TRUE(tree.BandActive());
  // Released without a move, so this counts as no drag and A is selected again.
  tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 370));
  EXPECT_FALSE(tree.BandActive());
  EXPECT_EQ(Selection(), "A");
  LetGoOfTheMouse();
}

}  // namespace

namespace {

// The parent's part: what reaches it of the tree's right clicks.
class Parent : public CWnd {
 public:
  std::vector<UINT> seen;
  // Notes the two messages and then passes them on, so CWnd can still hand the notification back
  // to the tree that sent it.
  BOOL OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override {
    if (message == WM_CONTEXTMENU) seen.push_back(message);
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_RCLICK) seen.push_back(NM_RCLICK);
    return CWnd::OnWndMsg(message, wp, lp, result);
  }
};

TEST(EditTreeRightClick, NeitherTheParentNorAMenuSeesIt) {
  WinApp();
  qm::ui::RegisterControlClasses();
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 200), nullptr, 0));
  CEditTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), &parent, 135));
  NMHDR hdr{tree.m_hWnd, 135, NM_RCLICK};
  // A result of 1 means the right click has been dealt with, so no default handling follows.
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 135, reinterpret_cast<LPARAM>(&hdr)), 1);
  // By default a child window passes WM_CONTEXTMENU up to its parent. The tree must end it, or the
  // parent would see it.
  tree.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(tree.m_hWnd), MAKELPARAM(10, 10));
  EXPECT_EQ(parent.seen, (std::vector<UINT>{NM_RCLICK}));  // its own notification only, answered by the tree
  parent.DestroyWindow();
}

}  // namespace
