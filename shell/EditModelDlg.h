#pragma once
// The edit-model dialog: a modeless dialog (template 151) that shows a second
// part list of the loaded model over 65 % of its width. The main frame
// creates it once, with itself as parent, and shows it on each Ctrl+E in the
// manual mode.
#include "platform/ui/Dialog.h"
#include "shell/ListTreeCtrl.h"

class CEditModelDlg : public CDialog {
 public:
  static constexpr UINT IDD = 151;
  // The part list's share of the client width.
  static constexpr double kListShare = 0.65;

  CEditModelDlg() = default;
  // The modeless dialog from its template.
  BOOL Create(CWnd* parent);
  BOOL OnInitDialog() override;

  CListTreeCtrl& PartList() { return m_list; }

 protected:
  int OnCreate(CREATESTRUCT* create);
  DECLARE_MESSAGE_MAP()

 private:
  CListTreeCtrl m_list;
};
