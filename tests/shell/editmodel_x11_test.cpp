// The edit-model dialog: created modeless from its template, it fills its
// own part list from the document's model and gives it 65 % of its width.
#include "partlist_fixture.h"
#include "shell/EditModelDlg.h"
#include "tests/platform/WinTestUtil.h"

using partlisttest::PartListModel;

namespace {

TEST_F(PartListModel, TheEditModelDialogOpensWithItsPartList) {
  // The skin is opened before the windows are created and closed only after they are destroyed.
  librarytest::OpenSampleSkin();
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600), nullptr, 0));
  CEditModelDlg dialog;
  ASSERT_TRUE(dialog.Create(&frame));
  dialog.ShowWindow(SW_SHOW);
  ASSERT_TRUE(qmtest::WaitExposed(dialog.m_hWnd));

  CListTreeCtrl& list = dialog.PartList();
  ASSERT_TRUE(IsWindow(list.m_hWnd));
  EXPECT_EQ(list.GetDlgCtrlID(), static_cast<int>(CListTreeCtrl::kEditModelId));
  EXPECT_EQ(Rows(list).size(), 19u);
  EXPECT_EQ(list.GetItemText(0, 0), "Pump");
  EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);

  CRect client, placed;
  dialog.GetClientRect(&client);
  list.GetWindowRect(&placed);
  // GetWindowRect gives screen coordinates; converted to the dialog's client area, a left and top
  // of 0 mean the list sits in its corner.
  dialog.ScreenToClient(&placed);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  // The cast drops the fraction: a client width of 501 gives 325.65, so 325 is expected.
  EXPECT_EQ(placed.Width(), static_cast<int>(0.65 * client.Width()));
  EXPECT_EQ(placed.Height(), client.Height());
  EXPECT_TRUE(list.IsWindowVisible());
  shelltest::Screenshot("editmodel");

  // The dialog goes before the frame that was passed to its Create, while both C++ objects are
  // still alive.
  dialog.DestroyWindow();
  frame.DestroyWindow();
  librarytest::CloseSkin();
}

}  // namespace
