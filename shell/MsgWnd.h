#pragma once
// The skinned message box: a modal dialog whose face is the skin layout
// "msg_window", with a caption, an icon ("msg_icon"), the message text
// ("msg_text", shown whole however long) and the OK and Cancel buttons.
// It ends with IDOK or IDCANCEL.
#include <cstdint>
#include <string>

#include "platform/ui/Dialog.h"
#include "skin/HostEvents.h"

class duPlugin;
class duWindow;

class CMessageBoxDlg : public CDialog {
 public:
  static constexpr UINT IDD = 133;
  static constexpr const char* kLayoutName = "msg_window";

  CMessageBoxDlg(int icon, std::string text, CWnd* parent = nullptr);
  ~CMessageBoxDlg() override;

  // The height the control's text style needs for the text at the
  // control's width (word-wrapped).
  static int MeasureTextHeight(duPlugin* control, const std::string& text);

  int GetIcon() const { return m_icon; }
  const std::string& GetText() const { return m_text; }

  // The skin's event handlers (public for the event table).
  void OnOkClicked(duPlugin* source, std::intptr_t first, std::intptr_t second);
  void OnCancelClicked(duPlugin* source, std::intptr_t first, std::intptr_t second);

 protected:
  DECLARE_MESSAGE_MAP()
  int OnCreate(CREATESTRUCT* cs);
  void OnDestroy();
  LRESULT OnSkinNotify(WPARAM wParam, LPARAM lParam);

 private:
  duWindow* SkinWindow() const;
  // Makes the box and its text control taller when the text needs it
  // (within the work area).
  void GrowToText(duPlugin* text);

  int m_icon = 0;
  std::string m_text;
  static const duEventRow<CMessageBoxDlg> kEvents[];
};

// Shows the text in a skinned message box with icon 0 and waits for it;
// IDOK or IDCANCEL (IDCANCEL also when the box cannot be made).
int ShowSkinMessageBox(const std::string& text, CWnd* parent = nullptr);
