// The teaching page on a real display: the sample gear pump's teaching
// package runs, the tree shows its course, and choosing an item shows its
// page with its picture and its parts in the teaching 3-D view. A picture
// of the page is kept in the build's screenshots folder.
#include <gtest/gtest.h>

#include <AIS_InteractiveContext.hxx>
#include <AIS_Shape.hxx>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QWidget>
#include <filesystem>
#include <sstream>

#include "PackageScript.h"
#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "core/KvtModel.h"
#include "core/Shapes.h"
#include "teaching/TeachHtmlView.h"
#include "teaching/TeachTreeView.h"
#include "tests/platform/WinTestUtil.h"
#include "views/ThreeDWnd.h"

using namespace qmtest;

namespace {

// The names of a part list: groups split at ';', names at ',', keys after
// '#' dropped.
std::vector<std::string> PartNames(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream groups(list);
  for (std::string group; std::getline(groups, group, ';');) {
    std::stringstream names(group);
    for (std::string name; std::getline(names, name, ',');) {
      // Without a '#', find gives npos and substr keeps the whole name. For example, "a#1,b;c"
      // gives a, b, c, and a name that is only a key becomes empty and is skipped.
      name = name.substr(0, name.find('#'));
      if (!name.empty()) out.push_back(name);
    }
  }
  return out;
}

class TeachingPage : public ::testing::Test {
 protected:
  // The frame must exist before the tree, page and 3-D view, which are created inside it side by
  // side: 0 to 240, 240 to 640 and 640 to 1000 pixels.
  void SetUp() override {
    WinApp();
    qm::ui::RegisterControlClasses();
    ASSERT_TRUE(env.HasContext()) << "no graphic device (is DISPLAY set?)";
    ASSERT_EQ(env.doc->LoadAssemblyModel(), 1);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "teaching", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 620), nullptr, 0));
    ASSERT_TRUE(tree.Create(&frame, CRect(0, 0, 240, 620), 1));
    ASSERT_TRUE(html.Create(WS_CHILD | WS_VISIBLE, CRect(240, 0, 640, 620), &frame, CTeachHtmlView::kViewId));
    ASSERT_TRUE(view3d.Create(frame.m_hWnd, {640, 0, 1000, 620}));
    view3d.SetShowHoverNames(true);
    // emptyView is still 0 here, so Displayed returns the plain count, which later calls then
    // subtract.
    emptyView = Displayed();
    tree.SetHtmlView(&html);
    tree.SetFolders({"", QM_TEST_DATA_ROOT, GetLanguageName()});
    // Stands in for the main frame: shows the listed parts of the model.
    tree.SetHost({[this](const std::string& list) { ShowParts(list); }, [](const std::string&) {}, nullptr});
  }
  // The three panes go before the frame that holds them, and the short pump lets events still
  // queued be handled.
  void TearDown() override {
    view3d.Destroy();
    tree.DestroyWindow();
    html.DestroyWindow();
    frame.DestroyWindow();
    PumpFor(5);
  }
  void ShowParts(const std::string& list) {
    shown.clear();
    view3d.RemoveAll();
    // Stays true until a part is really displayed, so a skipped name at the head of the list does
    // not use up the first flag.
    bool first = true;
    for (const std::string& name : PartNames(list)) {
      KVT::ModelPart* part = env.doc->m_model.FindPart(name);
      // A name that is not in the model, or whose shape cannot be bound, is left out of shown as
      // well. Comparing shown with the full list therefore proves that each part was found.
      if (!part || !BindPartShape(part)) continue;
      view3d.DisplayShape(part->m_color, part->m_shape->Shape(), part->m_material, first, part->m_name);
      first = false;
      shown.push_back(name);
    }
    view3d.FitAll();
  }
  HTREEITEM Find(const std::string& prefix) {
    // Matches the start of the text because an item may carry more after its title. The walk
    // covers visible items, so an entry under a collapsed parent is not found and the result is
    // null.
    for (HTREEITEM i = tree.Tree().GetRootItem(); i; i = tree.Tree().GetNextVisibleItem(i))
      if (tree.Tree().GetItemText(i).rfind(prefix, 0) == 0) return i;
    return nullptr;
  }
  // Shapes shown besides what an empty view shows (its logo).
  int Displayed() {
    AIS_ListOfInteractive objects;
    view3d.Context()->DisplayedObjects(objects);
    // Leaves the number of shapes added since the view was empty.
    return objects.Extent() - emptyView;
  }

  // Declared before env, which is built with its address and so must also be destroyed first.
  RecordingFrame recorder;
  SampleEnvironment env{&recorder};
  CWnd frame;
  CTeachTreeView tree;
  CTeachHtmlView html;
  CTeachOpenglView view3d;
  std::vector<std::string> shown;
  int emptyView = 0;
};

TEST_F(TeachingPage, SamplePackageShowsItsCourse) {
  const std::string user = GetUserDataDir();
  qm::teaching::TeachingPackage package = qm::teaching::MakeTeachingPackage(
      QM_TEST_DATA_ROOT, user, GetLanguageName(), g_pGlobalInfor->GetModelFolder(), g_pGlobalInfor->GetModelName());
  ASSERT_TRUE(tree.RunTeachingPackage(package, qm::teaching::TeachingTmpRoot(user)));
  // Waits for both the end of the package and the filled tree, since the menu is read from files
  // the package writes. Six is the number of titles checked below.
  ASSERT_TRUE(PumpUntil([&] { return !tree.PackageRunning() && tree.Tree().GetCount() == 6; }, 30000));
  EXPECT_TRUE(std::filesystem::exists(package.folder + "/images/pump.png"));
  // The package's own welcome page is shown first.
  EXPECT_EQ(tree.LastPage().target, package.folder + "/welcome.html");
  for (const char* title : {"Gear pump", "Housing", "Gears", "Drive shaft", "Assembly", "Fastening"}) {
    SCOPED_TRACE(title);
    EXPECT_NE(Find(title), nullptr);
  }

  HTREEITEM housing = Find("Housing");
  ASSERT_NE(housing, nullptr);
  tree.Tree().SelectItem(housing);
  EXPECT_NE(html.GetLocationURL().find("pages/housing.html"), std::string::npos);
  auto* browser = qm::win::WidgetOf(html.m_hWnd)->findChild<QTextBrowser*>();
  ASSERT_NE(browser, nullptr);
  // The address is relative to the page now shown, pages/housing.html, so ../images leads to the
  // images folder beside pages.
  EXPECT_FALSE(browser->loadResource(QTextDocument::ImageResource, QUrl("../images/pump.png")).isNull());
  EXPECT_EQ(shown, (std::vector<std::string>{"housing"}));
  EXPECT_EQ(Displayed(), 1);

  tree.Tree().SelectItem(Find("Fastening"));
  EXPECT_EQ(shown, (std::vector<std::string>{"bolt*1", "nut*1", "washer*1"}));
  EXPECT_EQ(Displayed(), 3);
  // Goes back to the housing, so that the saved picture shows a page and the 3-D view for the same
  // item.
  tree.Tree().SelectItem(housing);

  ASSERT_TRUE(WaitExposed(tree.m_hWnd));
  PumpFor(200);
  QWidget* top = qm::win::WidgetOf(frame.m_hWnd)->window();
  const QRect area = top->geometry();
  // Window 0 means the whole screen, so the grab takes what is really displayed in the frame's
  // area, including what the 3-D view has drawn.
  const QImage picture =
      QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
  const std::string folder = std::string(QM_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(picture.save(QString::fromStdString(folder + "/teaching_page_gearpump.png")));
  // The page's picture (deep blue gear) and the 3-D view differ from the
  // plain page ground.
  EXPECT_NE(picture.pixel(300, 300), picture.pixel(800, 300));
}

}  // namespace

namespace {

TEST_F(TeachingPage, ChinesePackageShowsTheChineseCourse) {
  g_langIndex = 0;
  LoadLanguageList();
  ASSERT_EQ(GetLanguageName(), "Chinese");
  // SetUp passed the language name that was current then, so the folders must be set again after
  // the switch.
  tree.SetFolders({"", QM_TEST_DATA_ROOT, GetLanguageName()});
  const std::string user = GetUserDataDir();
  qm::teaching::TeachingPackage package = qm::teaching::MakeTeachingPackage(
      QM_TEST_DATA_ROOT, user, GetLanguageName(), g_pGlobalInfor->GetModelFolder(), g_pGlobalInfor->GetModelName());
  ASSERT_TRUE(tree.RunTeachingPackage(package, qm::teaching::TeachingTmpRoot(user)));
  ASSERT_TRUE(PumpUntil([&] { return !tree.PackageRunning() && tree.Tree().GetCount() == 6; }, 30000));
  HTREEITEM gears = Find("\xE9\xBD\xBF\xE8\xBD\xAE ");  // "gears" and the blank of no model text
  ASSERT_NE(gears, nullptr);
  tree.Tree().SelectItem(gears);
  EXPECT_NE(html.GetLocationURL().find("pages/gears.html"), std::string::npos);
  // Part names come from the package's part list and stay the same in Chinese; only the titles are
  // translated.
  EXPECT_EQ(shown, (std::vector<std::string>{"drive_gear", "driven_gear"}));
  EXPECT_EQ(Displayed(), 2);
}

}  // namespace

namespace {

TEST_F(TeachingPage, PackageStoppedAfterTheLimitIsReportedInTheLanguage) {
  TempDir dir;
  std::vector<std::string> reports;
  // Replaces the host from SetUp: this test needs only the third callback, which receives the
  // message text.
  tree.SetHost({nullptr, nullptr, [&](const std::string& t) { reports.push_back(t); }});
  const std::string hang = PackageScript(dir, "hang.exe", "exec sleep 1000\n");
  // The script would sleep for 1000 seconds, so the report within the ten seconds below can only
  // come from the 200 millisecond limit.
  ASSERT_TRUE(tree.RunTeachingPackage({hang, dir / "TMP/course"}, dir / "TMP", std::chrono::milliseconds(200)));
  ASSERT_TRUE(PumpUntil([&] { return !reports.empty(); }, 10000));
  // Comparing the whole list also checks that the stop was reported once and not repeated.
  EXPECT_EQ(reports, (std::vector<std::string>{"The teaching package did not finish in time and was stopped."}));
}

}  // namespace
