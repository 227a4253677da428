/*
 * Wraps the popup's combo box: setters and getters go through List as CB_ messages, and a choice
 * made by the user comes back through the message map to the callback.
 */
#include "views/ProcedureList.h"

#include "platform/ui/ControlsApi.h"

BEGIN_MESSAGE_MAP(CProcedureListPopup, CDialog)
ON_CBN_SELCHANGE(CProcedureListPopup::kListId, OnSelectionChange)
END_MESSAGE_MAP()

BOOL CProcedureListPopup::Create(CWnd* parent) { return CDialog::Create(IDD, parent); }

BOOL CProcedureListPopup::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowLongPtr(m_hWnd, GWL_EXSTYLE, GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  // Takes effect only on a layered window, so the style is set first; 178 of 255 is about 70
  // percent opaque.
  SetLayeredWindowAttributes(m_hWnd, 0, kOpacity, LWA_ALPHA);
  return TRUE;
}

LRESULT CProcedureListPopup::List(UINT msg, WPARAM wParam, LPARAM lParam) const {
  CWnd* list = GetDlgItem(kListId);
  // -1 equals CB_ERR, so a missing list reads as no selection.
  return list ? ::SendMessage(list->GetSafeHwnd(), msg, wParam, lParam) : -1;
}

void CProcedureListPopup::SetItems(const std::vector<std::string>& items) {
  List(CB_RESETCONTENT);
  for (const std::string& item : items) List(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

int CProcedureListPopup::GetCount() const { return static_cast<int>(List(CB_GETCOUNT)); }
int CProcedureListPopup::GetSelection() const { return static_cast<int>(List(CB_GETCURSEL)); }
void CProcedureListPopup::SetSelection(int index) { List(CB_SETCURSEL, static_cast<WPARAM>(index)); }

void CProcedureListPopup::OnSelectionChange() {
  if (m_selected) m_selected(GetSelection());
}
