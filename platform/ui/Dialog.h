#pragma once
// Dialogs built from the dialog templates of the program's resources.
//
// The template's font (point size at 96 pixels per inch, weight, italic,
// face) is made and measured: the base width is (the width of the 52 letters
// a-z, A-Z / 26 + 1) / 2, the base height the font's height; a place in
// dialog units becomes x * base width / 4 and y * base height / 8 pixels
// (+ 0.5, truncated). The template's size is the dialog's client area; each
// control is created by its class name with the template's id, style and
// text and given the font.
//
// Keys (also those typed into a control's Qt widget): Enter clicks the
// focused push button, else the default button (DM_GETDEFID: the template's
// BS_DEFPUSHBUTTON, else IDOK); a multi-line edit with ES_WANTRETURN keeps
// it. Escape is IDCANCEL. Tab and Shift+Tab move the focus along the visible,
// enabled WS_TABSTOP controls in template order. IDOK runs OnOK (UpdateData,
// then EndDialog(IDOK)), IDCANCEL and WM_CLOSE run OnCancel
// (EndDialog(IDCANCEL)). A modeless dialog's EndDialog only hides it.
#include <string>

#include "platform/ui/Wnd.h"

constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

namespace qm::res {
struct DialogTemplate;
}

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  // The control a transfer works on (remembered for Fail); null when the
  // dialog has none with that id.
  HWND PrepareCtrl(int id);
  // Ends the transfer: the focus goes to the control last prepared and its
  // text is selected; UpdateData returns FALSE.
  [[noreturn]] void Fail();

 private:
  HWND last_ = nullptr;
};

// Text; whole numbers (a text that is not one is refused with the
// framework's message); check states (BST_*).
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
  CDialog() = default;
  explicit CDialog(UINT templateId, CWnd* parent = nullptr) : templateId_(templateId), parent_(parent) {}

  // Modeless: builds the dialog (shown when the template says WS_VISIBLE).
  BOOL Create(UINT templateId, CWnd* parent = nullptr);
  // Modal: builds and shows the dialog, disables its owner (the parent, or
  // the main window) and runs a modal loop; the result of EndDialog, or -1
  // when the dialog could not be built or was destroyed in its loop.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx) {}
  // FALSE when a transfer failed (the controls keep what they have).
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  void SetDefID(UINT id);
  UINT GetDefID() const;
  void NextDlgCtrl();
  void PrevDlgCtrl();
  void GotoDlgCtrl(HWND control);

  // Dialog units to pixels with the template font's base units.
  void MapDialogRect(RECT* r) const;
  SIZE BaseUnits() const { return base_; }
  HFONT DialogFont() const { return font_; }
  const qm::res::DialogTemplate* Template() const { return template_; }

  BOOL PreTranslateMessage(MSG* msg) override;
  ~CDialog() override;

 protected:
  void OnClose();
  DECLARE_MESSAGE_MAP()

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend BOOL IsDialogMessage(HWND, MSG*);
  bool Build(UINT templateId, HWND owner);
  bool CreateControls();
  void MoveFocus(bool forward);

  UINT templateId_ = 0;
  CWnd* parent_ = nullptr;
  const qm::res::DialogTemplate* template_ = nullptr;
  HFONT font_ = nullptr;       // the template's, owned
  HFONT shownFont_ = nullptr;  // the one WM_SETFONT gave last
  SIZE base_{};
  UINT defId_ = IDOK;
  bool modal_ = false;
  bool ended_ = false;
  int result_ = -1;
};

// The dialog's keys (Enter, Escape, Tab) for msg; TRUE when it was one.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

namespace qm::ui {

// The framework's dialog window class ("#32770").
const char* DialogWindowClass();

}  // namespace qm::ui
