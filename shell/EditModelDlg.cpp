/*
 * Builds the dialog's part list in two steps: OnCreate makes the list window, empty and without a
 * size, and OnInitDialog fills, sizes and shows it.
 */
#include "shell/EditModelDlg.h"

BEGIN_MESSAGE_MAP(CEditModelDlg, CDialog)
ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CEditModelDlg::Create(CWnd* parent) { return CDialog::Create(IDD, parent); }

int CEditModelDlg::OnCreate(CREATESTRUCT* create) {
  if (CDialog::OnCreate(create) == -1) return -1;
  if (!m_list.Create(RECT{0, 0, 0, 0}, this, CListTreeCtrl::kEditModelId)) return -1;
  m_list.SetupDefaultColumns();
  return 0;
}

BOOL CEditModelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.FillPartList();
  m_list.Invalidate();
  CRect client;
  GetClientRect(&client);
  // A client 1001 pixels wide gives a list of 650 pixels, since the cast drops the fraction.
  m_list.SetWindowPos(nullptr, client.left, client.top, static_cast<int>(kListShare * client.Width()), client.Height(),
                      SWP_NOZORDER | SWP_SHOWWINDOW);
  return TRUE;
}
