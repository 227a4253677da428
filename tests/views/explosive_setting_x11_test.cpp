// The exploded-view offsets dialog on a copy of the sample data root: the
// spin controls move the selected part by 2 units a step, Reset drops its
// path, and Save writes VIEWEXPLODE keys that the model reader reads back.
#include <gtest/gtest.h>
#include <optional>

#include <QApplication>

#include <filesystem>
#include <memory>

#include "RecordingFrame.h"
#include "SampleEnvironment.h"
#include "TempDir.h"
#include "core/KvtModel.h"
#include "core/ScopedOverride.h"
#include "core/Shapes.h"
#include "platform/ui/ControlsApi.h"
#include "views/ExplosiveSettingDlg.h"

namespace {

// Every test runs on its own recursive copy of the sample data, because Save writes into the model
// file and a shared folder would carry one test's offsets into the next.
class ExplosiveSettingTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "explosive_setting_x11_test";
    static char* argv[] = {name, nullptr};
    // Left undeleted for the life of the process; argc and argv are static because QApplication
    // keeps referring to them.
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    std::filesystem::copy(QM_TEST_DATA_ROOT, m_root.path(), std::filesystem::copy_options::recursive);
    m_env = std::make_unique<qmtest::SampleEnvironment>(&m_frame, m_root.path());
    ASSERT_TRUE(m_env->HasContext()) << "no graphic device (is DISPLAY set?)";
    // The global document pointer is redirected before the load, since the load and Model() both
    // go through g_pAssemblyDoc.
    docSlot.emplace(g_pAssemblyDoc, m_env->doc.get());
    ASSERT_EQ(g_pAssemblyDoc->LoadAssemblyModel(), 1);
    g_pGlobalInfor->m_disassembly = true;
    Model().RewindDisassembly();
    ASSERT_TRUE(m_dialog.Create(nullptr));
  }
  void TearDown() override {
    // The window goes first, while its document still exists; docSlot is reset before m_env
    // because it was given m_env's document.
    m_dialog.DestroyWindow();
    docSlot.reset();
    m_env.reset();
  }
  AssemblyModel& Model() { return g_pAssemblyDoc->m_model; }
  void Select(KVT::ModelPart* part) {
    // Clearing first leaves this part as the sole selection, so a spin cannot move one chosen
    // earlier.
    Model().m_context->ClearSelected(false);
    Model().m_context->AddOrRemoveSelected(part->m_shape, false);
  }
  // One click on a spin control's arrow: delta -1 or +1.
  void Spin(int id, int delta) {
    NMUPDOWN change;
    change.hdr.hwndFrom = m_dialog.GetDlgItem(id)->GetSafeHwnd();
    change.hdr.idFrom = static_cast<UINT_PTR>(id);
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    // A reply of 0 to UDN_DELTAPOS lets the change go ahead; a nonzero one would cancel it.
    EXPECT_EQ(
        SendMessage(m_dialog.GetSafeHwnd(), WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&change)), 0);
  }
  void Click(int id) {
    SendMessage(m_dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                reinterpret_cast<LPARAM>(m_dialog.GetDlgItem(id)->GetSafeHwnd()));
  }
  // Reads the transformation of the displayed shape, not the stored path, so the tests notice a
  // path that changes without moving the part.
  static gp_XYZ Shown(const KVT::ModelPart* part) { return part->m_shape->LocalTransformation().TranslationPart(); }

  qmtest::TempDir m_root;
  qmtest::RecordingFrame m_frame;
  std::unique_ptr<qmtest::SampleEnvironment> m_env;
  CExplosiveSettingDlg m_dialog;
  std::optional<qm::ScopedOverride<CAssemblyDoc>> docSlot;
};

TEST_F(ExplosiveSettingTest, SpinsMoveTheSelectedPartTwoUnitsAStep) {
  KVT::ModelPart* part = Model().m_parts.front();
  KVT::ModelPart* other = Model().m_parts.back();
  // Cleared before start is read, because Reset empties the path and the part can return to start
  // only if start held no offset.
  part->ClearExplodePath();
  const gp_XYZ start = Shown(part), otherStart = Shown(other);
  Select(part);
  struct Step {
    int id, delta;
    gp_XYZ moved;  // from the start, after the step
  };
  // Offsets add up from row to row and run against the delta: 1001 is X, 1002 is Y and 1003 is Z,
  // and -1 adds 2 while +1 subtracts 2. Two clicks of -1 on 1001 give X = 4, then +1 on 1002 gives
  // Y = -2.
  const Step steps[] = {{1001, -1, {2, 0, 0}}, {1001, -1, {4, 0, 0}}, {1002, 1, {4, -2, 0}}, {1003, -1, {4, -2, 2}}};
  for (const Step& s : steps) {
    Spin(s.id, s.delta);
    const gp_XYZ moved = Shown(part) - start;
    EXPECT_NEAR(moved.X(), s.moved.X(), 1e-9) << s.id;
    EXPECT_NEAR(moved.Y(), s.moved.Y(), 1e-9) << s.id;
    EXPECT_NEAR(moved.Z(), s.moved.Z(), 1e-9) << s.id;
  }
  EXPECT_TRUE(Shown(other).IsEqual(otherStart, 1e-9)) << "an unselected part stays";
  EXPECT_EQ(Model().m_hasExplodedView, 1);

  Click(1004);
  EXPECT_TRUE(part->m_explodePath.atoms.empty());
  EXPECT_TRUE(Shown(part).IsEqual(start, 1e-9));
}

TEST_F(ExplosiveSettingTest, SavedOffsetsAreReadBackByTheModelReader) {
  for (KVT::ModelPart* p : Model().m_parts) p->ClearExplodePath();
  KVT::ModelPart* part = Model().m_parts[1];
  const std::string id = part->m_id;
  Select(part);
  Spin(1001, -1);
  Spin(1003, 1);
  Click(1005);
  // Keys count from 1, so m_parts[1] is MODEL2. rfind with position 0 tests the prefix alone: 0 on
  // a match, npos otherwise.
  EXPECT_EQ(ModelFile().GetValue("MODEL2", "VIEWEXPLODE1").rfind("TRANS ", 0), 0u)
      << ModelFile().GetValue("MODEL2", "VIEWEXPLODE1");
  EXPECT_TRUE(ModelFile().GetValue("MODEL1", "VIEWEXPLODE1").empty());

  // The model in memory is dropped, so the offsets checked below can come only from the saved
  // file.
  g_pAssemblyDoc->ClearAssemblyModel();
  ASSERT_EQ(g_pAssemblyDoc->LoadAssemblyModel(), 1);
  ASSERT_GT(Model().m_parts.size(), 1u);
  KVT::ModelPart* again = Model().m_parts[1];
  ASSERT_EQ(again->m_id, id);
  // Summing the atoms keeps the check independent of how many the path is split into: -1 on 1001
  // gives X = 2 and +1 on 1003 gives Z = -2.
  gp_Vec sum(0, 0, 0);
  for (const KVT::TrafsAtom& a : again->m_explodePath.atoms) sum += a.translation;
  EXPECT_NEAR(sum.X(), 2, 1e-9);
  EXPECT_NEAR(sum.Y(), 0, 1e-9);
  EXPECT_NEAR(sum.Z(), -2, 1e-9);
  EXPECT_EQ(Model().m_hasExplodedView, 1);
  EXPECT_TRUE(Model().m_parts[0]->m_explodePath.atoms.empty());
}

}  // namespace
