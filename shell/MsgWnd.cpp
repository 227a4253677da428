#include "shell/MsgWnd.h"

#include "core/LanguageTexts.h"
#include "platform/SharedIds.h"
#include "skin/SkinCommon.h"
#include "skin/Window.h"
#include "skin/WindowManager.h"

namespace {
constexpr int kEventClick = 1;
constexpr std::size_t kShortTextMax = 255;  // caption and button texts

std::string ShortText(const char* key) {
  return du::CutText(LangText().GetValueNoMark("MESSAGEBOX", key), kShortTextMax);
}
}  // namespace

const duEventRow<CMessageBoxDlg> CMessageBoxDlg::kEvents[] = {
    {"sysClose", kEventClick, &CMessageBoxDlg::OnCancelClicked},
    {"button_cancel", kEventClick, &CMessageBoxDlg::OnCancelClicked},
    {"button_ok", kEventClick, &CMessageBoxDlg::OnOkClicked},
    {nullptr, 0, nullptr},
};

BEGIN_MESSAGE_MAP(CMessageBoxDlg, CDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_MESSAGE(qm::kWmSkinNotify, OnSkinNotify)
END_MESSAGE_MAP()

CMessageBoxDlg::CMessageBoxDlg(int icon, std::string text, CWnd* parent)
    : CDialog(IDD, parent), m_icon(icon), m_text(std::move(text)) {}

CMessageBoxDlg::~CMessageBoxDlg() = default;

duWindow* CMessageBoxDlg::SkinWindow() const {
  return m_hWnd && duWindowManager::Exists() ? duWindowManager::Instance()->duGetWindow(m_hWnd) : nullptr;
}

int CMessageBoxDlg::OnCreate(CREATESTRUCT*) {
  if (Default() == -1) return -1;
  if (!duWindowManager::Exists() || !duWindowManager::Instance()->duAttach(m_hWnd, kLayoutName)) return -1;
  duWindow* window = SkinWindow();
  duPlugin* icon = window ? window->FindPlugin("msg_icon") : nullptr;
  duPlugin* text = window ? window->FindPlugin("msg_text") : nullptr;
  if (!icon || !text) return -1;
  const std::string caption = ShortText("TITLE");
  window->put_visible(TRUE);
  window->put_text(caption.c_str());
  SetWindowText(caption.c_str());
  icon->SetUserData(m_icon);
  // The message is shown whole, however long.
  text->put_text(m_text.c_str());
  if (duPlugin* ok = window->FindPlugin("button_ok")) ok->put_text(ShortText("OK").c_str());
  if (duPlugin* cancel = window->FindPlugin("button_cancel")) cancel->put_text(ShortText("CANCEL").c_str());
  return 0;
}

void CMessageBoxDlg::OnDestroy() {
  if (duWindowManager::Exists()) duWindowManager::Instance()->duDetach(m_hWnd);
  Default();
}

void CMessageBoxDlg::OnOkClicked(duPlugin*, std::intptr_t, std::intptr_t) { EndDialog(IDOK); }

void CMessageBoxDlg::OnCancelClicked(duPlugin*, std::intptr_t, std::intptr_t) { EndDialog(IDCANCEL); }

LRESULT CMessageBoxDlg::OnSkinNotify(WPARAM wParam, LPARAM lParam) {
  return duDispatchSkinNotify(this, kEvents, wParam, lParam);
}

int ShowSkinMessageBox(const std::string& text, CWnd* parent) {
  CMessageBoxDlg box(0, text, parent);
  return box.DoModal() == IDOK ? IDOK : IDCANCEL;
}
