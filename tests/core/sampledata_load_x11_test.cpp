// The generated sample package read by the core's own package readers, with
// the shipped language files: everything loads without a message and every
// shape binds.
#include <gtest/gtest.h>

#include <memory>

#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "core/AssemblyDoc.h"
#include "core/GlobalInfor.h"
#include "core/KvtModel.h"
#include "core/LanguageTexts.h"
#include "core/PackageReaders.h"
#include "core/Shapes.h"
#include "platform/Utility.h"

namespace {

// Runs the core's package readers over the sample data root and checks what ends up in the model.
// The recording frame collects what the readers report, so an empty message text stands for a
// clean load. env takes the frame's address, and settings, doc and model only point into env, so
// the members must keep this order. SetUp stops a test without a graphic context before its body
// runs. The shape set outlives a single test, so TearDown clears it.
struct SamplePackage : ::testing::Test {
  qmtest::RecordingFrame frame;
  qmtest::SampleEnvironment env{&frame};
  CGlobalInfor* settings = env.settings.get();
  std::unique_ptr<CAssemblyDoc>& doc = env.doc;
  AssemblyModel* model = &env.doc->m_model;

  void SetUp() override { ASSERT_TRUE(env.HasContext()) << "no graphic device (is DISPLAY set?)"; }
  void TearDown() override { ClearShapeSet(); }
  std::string Messages() const { return frame.MessageText(); }
};

TEST_F(SamplePackage, SettingsAndTextsComeFromTheDataRoot) {
  EXPECT_EQ(settings->GetProductFolder(), "assembly");
  EXPECT_EQ(settings->GetModelLanguageFile(), "lang_en_model.ini");
  EXPECT_EQ(settings->GetModelTitle(), "Gear pump");
  EXPECT_EQ(LangText().GetValueNoMark("CQMAssemblyView", "AUTO"), "Automatic");
  // The title is read again only after the index has changed, the list is reloaded and the model
  // is set anew; the same package then answers in the other language.
  g_langIndex = 0;
  LoadLanguageList();
  settings->SetCurrentModel("gearpump", ".\\gearpump\\");
  EXPECT_EQ(settings->GetModelTitle(), "齿轮泵");
}

TEST_F(SamplePackage, ToolsLibraryAndViewsLoadWithoutMessages) {
  // The shape set comes first: the tools checked below must already hold their shapes once the
  // readers are done.
  ASSERT_TRUE(ReadShapeSet());
  ASSERT_TRUE(ReadToolFile(*model, ToolPackageFolder()));
  ASSERT_TRUE(ReadModelLibrary(*model, CurrentPackageFolder()));
  ASSERT_TRUE(ReadViewStates(*model, CurrentPackageFolder()));
  EXPECT_EQ(Messages(), "");

  ASSERT_EQ(model->m_tools.size(), 3u);
  for (KVT::ToolObject* t : model->m_tools) {
    EXPECT_FALSE(t->m_shape.IsNull()) << t->m_id;
    EXPECT_FALSE(t->m_name.empty()) << t->m_id;
  }
  ASSERT_NE(model->FindToolModelById("wrench_13x10"), nullptr);
  EXPECT_EQ(model->FindToolModelById("wrench_13x10")->m_workPositions.size(), 2u);

  EXPECT_EQ(model->m_libraryParts.size(), 14u);
  EXPECT_EQ(model->m_libraryRefs.size(), 12u);
  for (KVT::LibraryRef* r : model->m_libraryRefs) EXPECT_FALSE(r->m_shape.IsNull()) << r->m_id;
  for (KVT::LibraryPart* lp : model->m_libraryParts) {
    EXPECT_FALSE(lp->m_name.empty()) << lp->m_id;
    // A temporary part around the library part is enough for BindPartShape, so each library shape
    // is tried without reading the assembly structure.
    KVT::ModelPart part(lp->m_id, lp->m_name, lp->m_tip, nullptr, 0, 0, lp);
    EXPECT_TRUE(BindPartShape(&part)) << lp->m_id;  // from the shape set, the gland from its STEP file
  }
  // Asked a second time because binding can report messages too.
  EXPECT_EQ(Messages(), "");

  EXPECT_EQ(model->m_viewStates.size(), 5u);
  for (const char* name : {"iso", "front", "back", "top", "right"}) EXPECT_NE(model->FindViewState(name), nullptr);
}

}  // namespace
