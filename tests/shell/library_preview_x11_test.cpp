// The library bar's 3-D panes on the sample gear pump: the preview of a
// part, a component and a tool, the warning rows for unknown and ambiguous
// names, and the teaching view's groups with their hover texts.
#include <AIS_ListOfInteractive.hxx>
#include <AIS_Shape.hxx>

#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "core/KvtModel.h"
#include "shell/LibraryBar.h"
#include "tests/platform/WinTestUtil.h"
#include "views/ThreeDWnd.h"
#include "windows_fixture.h"

namespace {

class LibraryPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shelltest::EnsureApplication();
    ASSERT_TRUE(env.HasContext()) << "no graphic device (is DISPLAY set?)";
    ASSERT_EQ(env.doc->LoadAssemblyModel(), 1);
    docSlot.emplace(g_pAssemblyDoc, env.doc.get());
    LangText().SetValue("CMainFrm", "ERRORMSG1", "both %s");
    LangText().SetValue("CMainFrm", "ERRORMSG2", "none %s");
    ModelText().SetValue("HTML", "12", "Casing");
    ASSERT_TRUE(host.CreateEx(0, nullptr, "panes", WS_POPUP | WS_VISIBLE, CRect(0, 0, 640, 320), nullptr, 0));
    ASSERT_TRUE(preview.Create(host.m_hWnd, RECT{0, 0, 320, 320}));
    ASSERT_TRUE(teaching.Create(host.m_hWnd, RECT{320, 0, 640, 320}));
    bar.SetPreviewView(&preview);
    bar.SetTeachingView(&teaching);
    frame.calls.clear();
  }
  void TearDown() override {
    preview.Destroy();
    teaching.Destroy();
    host.DestroyWindow();
    docSlot.reset();
  }
  // The shapes shown (the view's own overlay not counted).
  static int Displayed(const C3DWnd& view) {
    AIS_ListOfInteractive shown;
    view.Context()->DisplayedObjects(shown);
    int shapes = 0;
    for (const Handle(AIS_InteractiveObject) & object : shown)
      shapes += object->IsKind(STANDARD_TYPE(AIS_Shape)) ? 1 : 0;
    return shapes;
  }
  // One more part, named like a component.
  void AddPartCalled(const char* id, const char* name) {
    env.doc->m_model.m_parts.push_back(new KVT::ModelPart(id, name, "", nullptr, 0, 0, nullptr));
  }
  int PartsOf(const char* componentId) const {
    std::vector<KVT::ModelPart*> parts;
    env.doc->m_model.FindComponentById(componentId)->CollectParts(parts);
    return static_cast<int>(parts.size());
  }

  qmtest::RecordingFrame frame;
  qmtest::SampleEnvironment env{&frame};
  std::optional<qm::ScopedOverride<CAssemblyDoc>> docSlot;
  CWnd host;
  C3DWnd preview;
  C3DWnd teaching;
  CLibraryBar bar;
};

TEST_F(LibraryPreviewTest, ThePreviewShowsAPartAComponentOrAToolAndWarnsOtherwise) {
  AssemblyModel& model = env.doc->m_model;
  ASSERT_FALSE(model.m_tools.empty());
  struct Case {
    std::string name;
    int shown;
    std::string warning;
  };
  const Case cases[] = {
      {"housing", 1, ""},
      {"drive_unit", PartsOf("drive_unit"), ""},
      {model.m_tools.front()->m_id, 1, ""},
      {"no such thing", -1, "none no such thing"},
      {"50%s", -1, "none 50%s"},  // the filled text is not a format again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frame.calls.clear();
    preview.RemoveAll();
    bar.ShowItemInPreview(c.name);
    EXPECT_EQ(frame.MessageText(), c.warning.empty() ? "" : c.warning + "\n");
    if (c.shown >= 0) EXPECT_EQ(Displayed(preview), c.shown);
  }

  // A name that is both a part's and a component's: a warning, nothing shown.
  AddPartCalled("drive_unit", "Twin");
  preview.RemoveAll();
  frame.calls.clear();
  bar.ShowItemInPreview("drive_unit");
  EXPECT_EQ(frame.MessageText(), "both drive_unit\n");
  EXPECT_EQ(Displayed(preview), 0);
}

TEST_F(LibraryPreviewTest, TeachingGroupsShareTheirHoverTextAndAnAmbiguousNameStops) {
  bar.ShowTeachingParts(" housing#12 , plug ; ; bolt, ,nut");
  EXPECT_EQ(frame.MessageText(), "");
  // housing and plug with the text of key 12; the bolts and nuts (by their
  // library ids) with the name of the bolt's library part. The empty group
  // in the middle and the blank name are skipped.
  const int bolts = static_cast<int>(env.doc->m_model.CollectPartsByLibraryId("bolt").size());
  const int nuts = static_cast<int>(env.doc->m_model.CollectPartsByLibraryId("nut").size());
  EXPECT_EQ(Displayed(teaching), 2 + bolts + nuts);
  EXPECT_EQ(teaching.HoverNameCount(), static_cast<size_t>(2 + bolts + nuts));

  // A new call starts from an empty view.
  bar.ShowTeachingParts("drive_unit");
  EXPECT_EQ(Displayed(teaching), PartsOf("drive_unit"));

  AddPartCalled("twin", "gear_set");
  bar.ShowTeachingParts("housing;gear_set;cover");
  EXPECT_EQ(frame.MessageText(), "both gear_set\n");
  EXPECT_EQ(Displayed(teaching), 1);  // housing stays, cover is never reached

  frame.calls.clear();
  bar.ShowTeachingParts("housing,ghost,cover");
  EXPECT_EQ(frame.MessageText(), "none ghost\n");
  EXPECT_EQ(Displayed(teaching), 1);
  ASSERT_TRUE(qmtest::WaitExposed(host.m_hWnd));
  shelltest::Screenshot("library_preview");
}

}  // namespace
