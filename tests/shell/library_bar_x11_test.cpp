// The library bar on a skin window of its own (the sample skin's
// "library_test_window": three product tabs of three rows, three tool pages):
// the rebuild table, component counts after a model load, pictures that
// cannot be loaded, fitting a Chinese name, hover tips and the clicks on
// element and tool buttons.
#include <fstream>

#include "library_fixture.h"
#include "platform/ui/Controls.h"
#include "shell/LibraryBar.h"
#include "skin/Buttons.h"
#include "skin/ListBox.h"
#include "skin/Resources.h"
#include "skin/Window.h"
#include "tests/platform/WinTestUtil.h"
#include "windows_fixture.h"

using librarytest::Element;

namespace {

// The tests write a small catalogue, let the bar rebuild itself on a real skin window, and then
// read the result from the skin's controls by name. A rebuild takes the elements from the global
// catalogue, registers their pictures as skin resources and sets the rows, button texts and tab
// counts. Clicks go the other way, from a control to the global library pick. The skin, the
// catalogues and the pick are shared by the whole process, so the fixture sets up the skin and the
// catalogue for each test and takes them down again.
constexpr const char* kLongChinese = "齿轮油泵主动齿轮轴组合件";

class LibraryBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shelltest::EnsureApplication();
    InitLibraryCatalogue();
    // Three rows match the rows the sample skin has on each product tab, so a tab can show at most
    // six elements.
    env.settings->m_partRows = env.settings->m_connRows = env.settings->m_compRows = 3;
    LangText().SetValue("CLibEleSelectBar", "LAB1", "Parts");
    LangText().SetValue("CLibEleSelectBar", "LAB2", "Connections");
    LangText().SetValue("CLibEleSelectBar", "LAB3", "Components");
    package.WriteDefaultPicture();
    librarytest::OpenSampleSkin();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "library", WS_POPUP | WS_VISIBLE, CRect(40, 40, 760, 525), nullptr, 0));
    // The skin window has to be attached to the host before the bar can find its controls through
    // the host's handle.
    ASSERT_TRUE(duWindowManager::Instance()->duAttach(host.m_hWnd, "library_test_window"));
    bar.SetFrameWindow(host.m_hWnd);
  }
  void TearDown() override {
    // The bar's pictures live in the skin's resource manager, so they are released while the skin
    // is still open.
    bar.ReleaseLibraryImages();
    host.DestroyWindow();
    qm::win::PumpMessages();
    librarytest::CloseSkin();
    FreeLibraryCatalogue();
  }

  duPlugin* Control(const std::string& name) const {
    duWindow* w = duFindWindow(host.m_hWnd);
    return w ? w->FindPlugin(name.c_str()) : nullptr;
  }
  duButton* Button(int tab, int column, int row) const {
    // Tabs count from 1 here but from 0 in the control names, while columns and rows count from 0
    // in both. Button(1, 0, 2) looks up ltp_layout_btn_0_0_02.
    return dynamic_cast<duButton*>(Control(qm::FormatText("ltp_layout_btn_%d_%d_0%d", tab - 1, column, row)));
  }
  duPlugin* Row(int tab, int row) const { return Control(qm::FormatText("ltp_layout_%d_0%d", tab - 1, row)); }
  // Unlike the buttons and rows, the tab buttons are numbered from 1 in the skin. The control is
  // used unchecked, so the tab must exist.
  std::string TabText(int tab) const { return Control(qm::FormatText("product_tab_btn_%d", tab))->get_text(); }
  duRadio* Tool(int page, int item) const {
    return dynamic_cast<duRadio*>(Control(qm::FormatText("mtp_btn_%d_%02d", page - 1, item)));
  }
  static duImage* Image(const std::string& name) {
    return dynamic_cast<duImage*>(duWindowManager::Instance()->duGetResManager()->duGetResObj(name.c_str(), 1));
  }
  // The width of the text in the frame window's device context.
  int Measure(const std::string& text) const {
    HDC dc = GetDC(host.m_hWnd);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only computes the rectangle and draws nothing; DT_NOPREFIX keeps an ampersand
    // from being taken as an underline mark.
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    ReleaseDC(host.m_hWnd, dc);
    return r.right - r.left;
  }
  static std::vector<Element> Parts(int n) {
    std::vector<Element> parts;
    for (int k = 1; k <= n; ++k)
      parts.push_back({"p" + std::to_string(k), "P" + std::to_string(k), "pic" + std::to_string(k)});
    return parts;
  }

  // The package keeps a reference to the environment, so the environment is declared first and
  // destroyed last.
  qmtest::CoreEnvironment env;
  librarytest::Package package{env};
  CWnd host;
  CLibraryBar bar;
};

TEST_F(LibraryBarTest, RebuildShowsOneRowPerTwoElementsAndHidesTheRest) {
  struct Case {
    int elements;
    int shownRows;
    bool lastSecondShown;  // the second button of the last shown row
    int available;         // buttons that exist in the three-row layout
  };
  // Two buttons share a row: five elements need three rows and leave the last second button
  // hidden. Seven exceed the six buttons, so the tab text says 6 while ElementCount still reports
  // 7.
  const Case cases[] = {{0, 0, false, 0}, {1, 1, false, 1}, {4, 2, true, 4},
                        {5, 3, false, 5}, {6, 3, true, 6},  {7, 3, true, 6}};
  // A row moved elsewhere comes back to its place.
  Row(1, 1)->put_pos_top(7);
  // The row is moved out of place on purpose, so that the position check in the loop fails unless
  // the rebuild puts it back.
  Row(1, 1)->Resize(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    package.Write(Parts(c.elements));
    bar.RebuildProductTabs(true);
    EXPECT_EQ(bar.ElementCount(1), c.elements);
    for (int r = 0; r < 3; ++r) {
      ASSERT_NE(Row(1, r), nullptr);
      EXPECT_EQ(Row(1, r)->get_visible() != FALSE, r < c.shownRows) << "row " << r;
      // The position of a hidden row does not matter, so only shown rows are measured.
      if (r >= c.shownRows) continue;
      RECT row, page;
      Row(1, r)->GetRect(&row);
      Row(1, r)->GetParent()->GetRect(&page);
      // The row is compared with its page, not with the window, so the check does not depend on
      // where the page lies.
      EXPECT_EQ(row.top - page.top, CLibraryBar::kRowPitch * r);
      RECT button;
      Button(1, 0, r)->GetRect(&button);
      EXPECT_EQ(button.top, row.top + 4);
    }
    if (c.shownRows > 0) {
      EXPECT_EQ(Button(1, 1, c.shownRows - 1)->get_visible() != FALSE, c.lastSecondShown);
      EXPECT_STREQ(Button(1, 0, 0)->get_text(), "P1(1)");
      EXPECT_STREQ(Button(1, 0, 0)->get_icon(), "pic1");
    }
    EXPECT_EQ(TabText(1), "Parts(" + std::to_string(c.available) + ")");
    EXPECT_EQ(TabText(2), "Connections(0)");
  }
}

TEST_F(LibraryBarTest, AModelLoadShowsEveryComponentWithCountZeroAndTheDefaultPicture) {
  package.Write(Parts(1), {{"bolt", "Bolt", "bolt", 2}}, {{"unit", "Unit", "unit"}, {"frame", "Frame", "frame"}});
  // The count is raised to 1 first, so that there is something for the rebuild with true to clear.
  UnlockComponentElement("unit");
  ASSERT_EQ(GetElementCount(3, 0), 1);

  bar.RebuildProductTabs(true);
  EXPECT_EQ(GetElementCount(3, 0), 0);  // zeroed in the catalogue
  EXPECT_STREQ(Button(3, 0, 0)->get_text(), "Unit(0)");
  EXPECT_STREQ(Button(3, 0, 0)->get_icon(), "default");
  EXPECT_EQ(TabText(3), "Components(0)");
  EXPECT_STREQ(Button(2, 0, 0)->get_text(), "Bolt(2)");
  // The tab counts elements that are available, not their copies: Bolt has two copies but adds
  // one. Unit and Frame stand at zero and add nothing to their tab.
  EXPECT_EQ(TabText(2), "Connections(1)");

  // A built component comes back with one instance and its own picture.
  UnlockComponentElement("unit");
  // Passing false keeps the counts in the catalogue, so the component unlocked just before stays
  // at one.
  bar.RebuildProductTabs(false);
  EXPECT_STREQ(Button(3, 0, 0)->get_text(), "Unit(1)");
  EXPECT_STREQ(Button(3, 0, 0)->get_icon(), "unit");
  EXPECT_EQ(TabText(3), "Components(1)");
}

TEST_F(LibraryBarTest, APictureThatCannotBeLoadedLeavesNoResourceAndShowsTheDefault) {
  package.Write({{"good", "Good", "good"}, {"gone", "Gone", "missing"}, {"bad", "Bad", "broken"}});
  // This has to follow the package write, which has just put a good picture under the same name.
  // The name "missing" needs no such step, as the fixture writes no file for it.
  env.Write("pictures/m1/parts/broken.png", "not a picture at all");
  bar.RebuildProductTabs(true);

  EXPECT_STREQ(Button(1, 0, 0)->get_icon(), "good");
  EXPECT_STREQ(Button(1, 1, 0)->get_icon(), "default");
  // Elements fill the rows from left to right, so the third one, index 2, is in column 0 of row 1.
  EXPECT_STREQ(Button(1, 0, 1)->get_icon(), "default");
  ASSERT_NE(Image("good"), nullptr);
  EXPECT_EQ(Image("good")->GetWidth(), 64);
  EXPECT_EQ(Image("missing"), nullptr);
  EXPECT_EQ(Image("broken"), nullptr);
  // The default picture is registered once, though two buttons show it, and the two failed names
  // are not listed.
  EXPECT_EQ(bar.ImageNames(), (std::vector<std::string>{"default", "good"}));

  // A rebuild with reset deletes what the bar registered.
  bar.ReleaseLibraryImages();
  EXPECT_EQ(Image("good"), nullptr);
  EXPECT_EQ(Image("default"), nullptr);
  EXPECT_TRUE(bar.ImageNames().empty());
}

TEST_F(LibraryBarTest, AnImageTheSkinHoldsServesAsItIsAndStaysWithTheSkin) {
  package.Write({{"head", "Header", "headerctrl_image"}});
  bar.RebuildProductTabs(true);
  EXPECT_STREQ(Button(1, 0, 0)->get_icon(), "headerctrl_image");
  bar.ReleaseLibraryImages();
  // The bar may delete only images it registered itself; this one belongs to the skin, whose own
  // controls may still draw it.
  EXPECT_NE(Image("headerctrl_image"), nullptr);
}

TEST_F(LibraryBarTest, WithoutTheDefaultPictureNothingIsRelabelled) {
  package.Write(Parts(2));
  std::filesystem::remove(package.DefaultPicture());
  bar.RebuildProductTabs(true);
  // The empty button text and "Tab 1" are what the skin starts with, so the rebuild has to give up
  // before it changes a label.
  EXPECT_STREQ(Button(1, 0, 0)->get_text(), "");
  EXPECT_EQ(TabText(1), "Tab 1");
  EXPECT_EQ(Image("default"), nullptr);
}

TEST_F(LibraryBarTest, FittingAChineseNameNeverCutsInsideACharacter) {
  const std::string full = kLongChinese;
  const int fullWidth = Measure(full);
  ASSERT_GT(fullWidth, 40);
  const int ellipsis = Measure("...");
  struct Case {
    int width;
    bool shortened;
  };
  // The first two widths mark the limit: the full name needs its own width plus 4 pixels, and one
  // pixel less shortens it. The last ones leave no room even for the ellipsis, down to a negative
  // width.
  const Case cases[] = {{fullWidth + 4, false},
                        {fullWidth + 3, true},
                        {fullWidth / 2, true},
                        {ellipsis + 4 + 1, true},
                        {ellipsis, true},
                        {2, true},
                        {0, true},
                        {-10, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    std::string text = full;
    EXPECT_EQ(bar.FitTextToWidth(c.width, text), c.shortened);
    if (!c.shortened) {
      EXPECT_EQ(text, full);
      continue;
    }
    // A shorter text would make size() - 3 wrap around and substr throw, so the test stops here
    // first.
    ASSERT_GE(text.size(), 3u);
    ASSERT_EQ(text.substr(text.size() - 3), "...");
    const std::string kept = text.substr(0, text.size() - 3);
    EXPECT_EQ(full.compare(0, kept.size(), kept), 0);
    // The characters kept are counted and turned back into a byte length of the full name. These
    // Chinese characters take three bytes each, so six bytes kept are two characters and give six
    // again; a cut at seven bytes would not match.
    EXPECT_EQ(Utf8PrefixBytes(full, Utf8Length(kept)), kept.size()) << "cut inside a character";
    // A result that fits needs no further check; one that is too wide is accepted only if no
    // character of the name is left.
    if (c.width - CLibraryBar::kTextMargin >= Measure(text)) continue;
    EXPECT_EQ(kept, "") << "only a bare ellipsis may be wider than the room";
  }
}

TEST_F(LibraryBarTest, AShortenedNameKeepsItsFullTextAsTheButtonsHoverTip) {
  package.Write({{"shaft", kLongChinese, "shaft"}, {"gear", "齿轮", "gear"}});
  bar.RebuildProductTabs(true);
  const std::string shown = Button(1, 0, 0)->get_text();
  // The count is added after the shortening, so it stays readable however long the name is.
  EXPECT_NE(shown.find("...(1)"), std::string::npos) << shown;
  EXPECT_STREQ(Button(1, 1, 0)->get_text(), "齿轮(1)");
  // The map is keyed by control name and holds only shortened names; the gear's name fits and gets
  // no entry.
  EXPECT_EQ(bar.HoverTexts(), (std::map<std::string, std::string>{{"ltp_layout_btn_0_0_00", kLongChinese}}));

  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&host));
  EXPECT_TRUE(bar.ShowStoredHoverText(Button(1, 0, 0), tip, &host));
  EXPECT_EQ(tip.GetToolCount(), 1);
  // A button without a stored text is refused and adds no tool, so the count stays at one.
  EXPECT_FALSE(bar.ShowStoredHoverText(Button(1, 1, 0), tip, &host));
  EXPECT_EQ(tip.GetToolCount(), 1);

  bar.RebuildProductTabs(true);  // the map starts afresh and is filled again
  EXPECT_EQ(bar.HoverTexts().size(), 1u);
  tip.DestroyWindow();
}

TEST_F(LibraryBarTest, ClicksPickElementsAndLeaveOneToolButtonChecked) {
  package.Write(Parts(3), {}, {{"unit", "Unit", "unit"}, {"frame", "Frame", "frame"}});
  bar.RebuildProductTabs(true);

  bar.OnLibraryButtonClick(Button(1, 0, 1), true);  // element 2 of the parts
  EXPECT_TRUE(CatalogueElements(1)[2]->m_selected);
  EXPECT_EQ(GetLibraryPick().kind, 1);

  bool unlocked = false;
  bar.NoteComponentUnderPointer(Button(3, 1, 0));
  EXPECT_EQ(GetSelectedComponentIndex(unlocked), 1);
  bar.NoteComponentUnderPointer(Button(1, 1, 0));  // not a component
  EXPECT_EQ(GetSelectedComponentIndex(unlocked), -1);

  // The three sections belong to tool pages 1 to 3. The ID names a tool, and the key of that name
  // gives its picture: spanner leads to spanner_pic, which is the file name expected in the pick
  // below.
  env.Write("pic/toolbar.ini",
            "[GENERAL]\nTOOLBAENUM=3\n[TOOLBAR0]\nNUM=1\nID0=hammer\nhammer=hammer\n"
            "[TOOLBAR1]\nNUM=2\nID0=spanner\nspanner=spanner_pic\nID1=pliers\npliers=pliers\n"
            "[TOOLBAR2]\nNUM=1\nID0=driver\ndriver=driver\n");
  LoadToolbarCatalogue();
  Tool(1, 0)->put_checked(TRUE);
  Tool(2, 1)->put_checked(TRUE);
  Tool(3, 0)->put_checked(TRUE);
  // The handler reads the state the button has after the click, so the test sets the check itself
  // before calling it.
  Tool(2, 0)->put_checked(TRUE);
  bar.OnLibraryButtonClick(Tool(2, 0), false);
  EXPECT_FALSE(Tool(1, 0)->get_checked());
  EXPECT_FALSE(Tool(3, 0)->get_checked());
  EXPECT_TRUE(Tool(2, 0)->get_checked());  // the page of the chosen kind keeps its buttons
  EXPECT_EQ(GetLibraryPick().toolBitmapPath, env.root.path() + "/pictures/tools/spanner_pic.bmp");

  Tool(2, 0)->put_checked(FALSE);  // clicked again: unchecked, the tool is dropped
  bar.OnLibraryButtonClick(Tool(2, 0), false);
  EXPECT_FALSE(Tool(2, 1)->get_checked());
  EXPECT_EQ(GetLibraryPick().toolBitmapPath, "");
}

TEST_F(LibraryBarTest, AReloadReadsTheCatalogueAgainAndClearsTheListSelection) {
  package.Write(Parts(2));
  bar.RebuildProductTabs(true);
  EXPECT_EQ(TabText(1), "Parts(2)");
  auto* list = dynamic_cast<duListBoxEx*>(Control("ltp_1"));
  ASSERT_NE(list, nullptr);
  // The hot, selected and pressed items are all set, so the null checks after the reload cannot
  // pass by chance.
  list->SetHotItem(Control("ltp_1_entry1"));
  list->SetSelItem(Control("ltp_1_entry2"));
  list->SetPressItem(Control("ltp_1_entry1"));
  GetLibraryPick().toolBitmapPath = "held.bmp";

  package.Write(Parts(4));  // loads the new catalogue; the bar still shows the old one
  // The write has already loaded the new catalogue; freeing it shows that the reload reads the
  // files by itself.
  FreePictureCatalogues();
  bar.ReloadLibraryBar();
  EXPECT_EQ(bar.ElementCount(1), 4);
  EXPECT_EQ(TabText(1), "Parts(4)");
  EXPECT_STREQ(Button(1, 1, 1)->get_icon(), "pic4");
  EXPECT_EQ(list->GetHotItem(), nullptr);
  EXPECT_EQ(list->GetSelItem(), nullptr);
  EXPECT_EQ(list->GetPressItem(), nullptr);
  EXPECT_EQ(GetLibraryPick().toolBitmapPath, "");
}

TEST_F(LibraryBarTest, WithoutASkinWindowTheRebuildDoesNothing) {
  package.Write(Parts(2));
  // This bar is never given a frame window, so it has no controls to work on.
  CLibraryBar detached;
  detached.RebuildProductTabs(true);
  EXPECT_EQ(detached.ElementCount(1), 0);
  EXPECT_TRUE(detached.ImageNames().empty());
}

TEST_F(LibraryBarTest, RowsHiddenByARebuildLeaveTheScreen) {
  package.Write(Parts(6));
  bar.RebuildProductTabs(true);
  ASSERT_TRUE(qmtest::WaitExposed(host.m_hWnd));
  RECT r;
  Button(1, 0, 2)->GetRect(&r);
  // The point lies on the picture of a third-row button: 32 is half the height of the fixture's
  // 64-pixel pictures. The position is kept because the row is hidden later.
  const POINT icon{(r.left + r.right) / 2, r.top + 10 + 32};
  auto pixel = [&] {
    HDC dc = GetDC(host.m_hWnd);
    const COLORREF c = GetPixel(dc, icon.x, icon.y);
    ReleaseDC(host.m_hWnd, dc);
    return c;
  };
  ASSERT_EQ(pixel(), RGB(30, 110, 200));
  package.Write(Parts(1));
  bar.RebuildProductTabs(true);
  // Hiding a row only leads to a repaint once messages are handled, so the pixel is polled while
  // messages are pumped.
  EXPECT_TRUE(qmtest::PumpUntil([&] { return pixel() == RGB(255, 255, 255); }));
}

TEST_F(LibraryBarTest, Screenshot) {
  package.Write({{"gear", "主动齿轮", "gear"}, {"shaft", kLongChinese, "shaft"}, {"cover", "Pump cover", "cover"}},
                {{"bolt", "Hex bolt M6", "bolt", 6}, {"pin", "Dowel pin", "pin", 2}}, {{"unit", "Gear unit", "unit"}});
  UnlockComponentElement("unit");
  bar.RebuildProductTabs(false);
  ASSERT_TRUE(qmtest::WaitExposed(host.m_hWnd));
  // The icons are drawn: a part's own picture, and the default picture for
  // the component whose count a model load cleared.
  RECT r;
  Button(1, 0, 0)->GetRect(&r);
  HDC dc = GetDC(host.m_hWnd);
  EXPECT_EQ(GetPixel(dc, (r.left + r.right) / 2, r.top + 10 + 32), RGB(30, 110, 200));
  Button(2, 0, 0)->GetRect(&r);
  // This is the colour the fixture paints connections in, so the bolt shows its own picture and
  // not the grey default.
  EXPECT_EQ(GetPixel(dc, (r.left + r.right) / 2, r.top + 10 + 32), RGB(214, 140, 20));
  ReleaseDC(host.m_hWnd, dc);
  shelltest::Screenshot("library_bar");
}

}  // namespace
